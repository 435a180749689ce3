#pragma once
// What the representatives' windows of choices share: a grid with one column of "X" marks ("OK"),
// as wide as its columns.
#include "foundation/widgets/grid_widget.h"

namespace label_delivery {

// The mouse rule of a grid of marks on the column `colonne` (a click, or a drag down or up the
// column), and the space bar turning the current row's mark over when that column is current.
void Relie_colonne_marques(foundation::Grille& grille, int colonne);
// Every row's mark of the column set ("&Tous", "&Toutes") or cleared ("&Aucun", "&Aucunes").
void Marque_colonne(foundation::Grille& grille, int colonne, bool marque);
// Fixes the grid's width to that of its columns, with a vertical scroll bar always shown.
void Fixe_largeur_selon_colonnes(foundation::Grille& grille);

}  // namespace label_delivery
