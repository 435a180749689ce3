#pragma once
// Driving a grid and its window as the user does, in the tests of the programs that link the
// foundation: a click on a cell, the window minimised and restored by the window system.
#include <QTest>
#include <QWidget>

#include "foundation/widgets/grid_widget.h"

namespace testsupport {

// A left click on cell (`ligne`, `colonne`), at its centre.
inline void Clique_cellule(foundation::Grille& grille, int ligne, int colonne) {
    QTest::mouseClick(grille.viewport(), Qt::LeftButton, {},
                      grille.visualItemRect(grille.item(ligne, colonne)).center());
}

// The window put in the task bar and brought back, as the window system does it: it is hidden
// then shown again by the system (spontaneous events), with its children.
inline void Minimise_et_restaure(QWidget* fenetre) {
    fenetre->showMinimized();
    QCoreApplication::processEvents();
    fenetre->showNormal();
    QCoreApplication::processEvents();
}

}  // namespace testsupport
