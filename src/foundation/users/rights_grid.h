#pragma once
// The rights grid's rules, over the grid's model alone: one row per factory and a tick column
// that the rights window fills, toggles and reads back.
#include <vector>

#include "foundation/users/users_rights.h"
#include "foundation/widgets/grid_model.h"

namespace foundation {

// The grid's columns: row number, factory code (hidden), factory name, the tick.
inline constexpr int colonne_droit_code = 1;
inline constexpr int colonne_droit_ok = 3;

// One row per factory, numbered from 1, unticked; header "N°", "", "USINE", "Ok".
void Prepare_grille_droits(Modele_grille& grille, const std::vector<Usine_nommee>& usines);
// Clears the ticks, then ticks the rows of these factories.
void Marque_droits(Modele_grille& grille, const std::vector<int>& usines);
// Toggles a row's tick between "X" and empty.
void Bascule_droit(Modele_grille& grille, int ligne);
// Ticks (or clears) every row.
void Coche_tous_droits(Modele_grille& grille, bool coche);
// The factories ticked, in row order.
std::vector<int> Usines_cochees(const Modele_grille& grille);

// The rows a drag of the mouse over the ticks toggles when the button is released, first and
// last: only a selection made in the tick column alone and spanning several rows (a single row
// is left to the click that follows). Empty (first > last) otherwise.
struct Plage_lignes {
    int premiere = 1;
    int derniere = 0;
    bool Vide() const { return premiere > derniere; }
};
Plage_lignes Lignes_a_basculer(const Modele_grille& grille);

}  // namespace foundation
