/*
 * Runs a modal QInputDialog and waits for its answer; a cancelled box gives nullopt, which callers
 * can tell from an empty text accepted with OK.
 */
#include "foundation/widgets/input_box_window.h"

#include <QInputDialog>

#include "platform/ui/messages.h"

namespace foundation {

std::optional<QString> Boite_saisie(const QString& nom, const QString& invite) {
    QInputDialog boite(platform::Parent_des_messages());
    boite.setObjectName(nom);
    boite.setWindowTitle(platform::titre_par_defaut);
    boite.setInputMode(QInputDialog::TextInput);
    boite.setLabelText(invite);
    boite.setOkButtonText(QStringLiteral("OK"));
    boite.setCancelButtonText(QStringLiteral("Annuler"));
    if (boite.exec() != QDialog::Accepted) return std::nullopt;
    return boite.textValue();
}

}  // namespace foundation
