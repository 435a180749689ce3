/*
 * Runs a modal dialog whose typing is masked and hands back the text exactly as typed, without
 * judging it; a cancel gives nullopt, which the caller can tell from an empty text accepted with
 * OK.
 */
#include "production/components/recalculation_code_window.h"

#include <QInputDialog>
#include <QLineEdit>

#include "platform/ui/messages.h"

namespace production {

std::optional<QString> Demande_code_magique(QWidget* parent) {
    QInputDialog boite(parent);
    boite.setObjectName(QStringLiteral("FRM_code_magique"));
    boite.setWindowTitle(platform::titre_par_defaut);
    boite.setInputMode(QInputDialog::TextInput);
    boite.setTextEchoMode(QLineEdit::Password);
    boite.setLabelText(QStringLiteral("Entrez le code magique pour faire cette opération :"));
    boite.setOkButtonText(QStringLiteral("OK"));
    boite.setCancelButtonText(QStringLiteral("Annuler"));
    if (boite.exec() != QDialog::Accepted) return std::nullopt;
    return boite.textValue();
}

}  // namespace production
