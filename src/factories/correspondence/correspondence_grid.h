#pragma once
// The grids of the correspondence window, without the window: one grid a table, a header row
// ("N°", "Format", "Orben", "Tr", "Nom format") and one numbered row a correspondence.
#include <QString>
#include <vector>

#include "factories/correspondence/correspondence_tables.h"

namespace foundation {
class Modele_grille;
}

namespace factories {

inline constexpr int colonne_cor_transfert = 3;

// Lays out the grid and fills it with the table's rows (a header row alone for an empty table).
void Remplit_grille_cor(foundation::Modele_grille& grille, const std::vector<Type_ligne_cor>& table);
// The rows of the grid, columns 1 to 4.
std::vector<Type_ligne_cor> Lignes_grille_cor(const foundation::Modele_grille& grille);
// A "Tr" cell clicked: "1" unless its value is already 1, then "0".
QString Bascule_transfert(const QString& valeur);
// Before saving: the raw-material grid drops its last row when it has more than one and that
// row's name is empty. True when a row went.
bool Retire_derniere_ligne_sans_nom(foundation::Modele_grille& grille);

}  // namespace factories
