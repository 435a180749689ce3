#pragma once
// What the formula and raw-material code windows (formulas_window.h, raw_materials_window.h) do
// alike: the same grid of listed codes (number, name, then the typed code columns from column 2),
// the same keys, the same printed list and the same leave-without-saving question.
#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <vector>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/window_helpers.h"

namespace transfer {

// The wait cursor while the list is read or saved.
// The bold label `ZLB_code` that shows the current site's code.
QLabel* Cree_etiquette_systeme(QWidget* parent);

// Headers, widths (twips; the last column, 0 wide, is the hidden "OK" one) and a width that shows
// every visible column without a horizontal scroll bar.
void Prepare_grille_codes(foundation::Grille& grille, const QStringList& entetes, const std::vector<int>& largeurs);

// Makes the grid hold `nb` listed rows (one empty row at the least, cleared).
void Dimensionne_grille_codes(foundation::Grille& grille, size_t nb);

// A key on the grid: Enter moves right up to `derniere_colonne`, then to the next row's first code
// (back to the top after the last row); other keys type into the code cells (columns 2 to
// `derniere_colonne`) of the `nb_lignes` listed rows only. The key is always consumed.
void Touche_grille_codes(foundation::Grille& grille, int& code, int derniere_colonne, size_t nb_lignes);

// Asks `question`, then prints the grid's rows with their columns 0 to largeurs.size() - 2 under
// `titre` (`largeurs` in millimetres, the row-label column first); `echec` when printing failed.
void Imprime_grille_codes(const foundation::Grille& grille, const QString& question, const QString& titre,
                          const std::vector<int>& largeurs, const QString& echec);

// The clean-up of the save on the two code columns (Nettoie_code_saisi).
void Nettoie_codes_grille(foundation::Grille& grille);

// Closes the window, once the user agreed to lose what was typed when the grid was changed.
void Quitte_grille_codes(QDialog& fenetre, const foundation::Grille& grille, const foundation::Modele_grille& controle);

}  // namespace transfer
