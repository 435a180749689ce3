#pragma once
// The list of printers the printer combos offer.
#include <QStringList>

namespace foundation {

// Every installed printer's name, then "COURANTE" (the system's default printer).
QStringList Liste_choix_imprimantes();

}  // namespace foundation
