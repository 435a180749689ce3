/*
 * Builds the printer list afresh at each call, with the name for the current printer last.
 */
#include "foundation/main_window/printer_choices.h"

#include "platform/ui/printing.h"

namespace foundation {

QStringList Liste_choix_imprimantes() {
    QStringList liste = platform::Liste_imprimantes();
    liste << platform::nom_imprimante_courante;
    return liste;
}

}  // namespace foundation
