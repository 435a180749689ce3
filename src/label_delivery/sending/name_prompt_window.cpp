/*
 * Asks for one line of text in a modal box and returns it as typed, untrimmed; an accepted empty
 * text comes back as an empty string, distinct from the nullopt of a cancelled box.
 */
#include "label_delivery/sending/name_prompt_window.h"

#include <QInputDialog>

#include "platform/ui/messages.h"

namespace label_delivery {

std::optional<QString> Boite_nom_fichier(const QString& invite) {
    QInputDialog boite(platform::Parent_des_messages());
    boite.setObjectName(QStringLiteral("FRM_nom_fichier_etiquettes"));
    boite.setWindowTitle(platform::titre_par_defaut);
    boite.setInputMode(QInputDialog::TextInput);
    boite.setLabelText(invite);
    boite.setOkButtonText(QStringLiteral("OK"));
    boite.setCancelButtonText(QStringLiteral("Annuler"));
    if (boite.exec() != QDialog::Accepted) return std::nullopt;
    return boite.textValue();
}

}  // namespace label_delivery
