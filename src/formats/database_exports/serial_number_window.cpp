/*
 * Asks for the serial number through the shared input box, under the identifier FRM_numero_serie.
 */
#include "formats/database_exports/serial_number_window.h"

#include "foundation/widgets/input_box_window.h"

namespace formats {

std::optional<QString> Boite_numero_serie(const QString& invite) {
    return foundation::Boite_saisie(QStringLiteral("FRM_numero_serie"), invite);
}

}  // namespace formats
