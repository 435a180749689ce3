#include "formats/database_exports/serial_number_window.h"

#include <QInputDialog>

#include "platform/ui/messages.h"

namespace formats {

std::optional<QString> Boite_numero_serie(const QString& invite) {
    QInputDialog boite(platform::Parent_des_messages());
    boite.setObjectName(QStringLiteral("FRM_numero_serie"));
    boite.setWindowTitle(platform::titre_par_defaut);
    boite.setInputMode(QInputDialog::TextInput);
    boite.setLabelText(invite);
    boite.setOkButtonText(QStringLiteral("OK"));
    boite.setCancelButtonText(QStringLiteral("Annuler"));
    if (boite.exec() != QDialog::Accepted) return std::nullopt;
    return boite.textValue();
}

}  // namespace formats
