/*
 * Asks the platform for printers at each call; the entry appended last means the list is never
 * empty.
 */
#include "foundation/window_common.h"

#include "platform/printing.h"

namespace foundation {

QStringList Liste_choix_imprimantes() {
    QStringList liste = platform::Liste_imprimantes();
    liste << platform::nom_imprimante_courante;
    return liste;
}

}  // namespace foundation
