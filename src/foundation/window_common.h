#pragma once
// What the program's dialogs share: the small italic label with the window's own name at the
// bottom left, and the list of printers offered by the printer combos.
#include <QLabel>
#include <QStringList>

namespace foundation {

// The label ZLB_titre_forme showing `fenetre`'s objectName, small and italic; the caller places it.
QLabel* Cree_titre_forme(QWidget* fenetre);

// Every installed printer's name, then "COURANTE" (the system's default printer).
QStringList Liste_choix_imprimantes();

}  // namespace foundation
