/*
 * Ties a grid's column of marks to the mouse and the space bar, sets or clears that column as a
 * whole, and fixes the grid's width from its columns.
 */
#include "label_delivery/representatives/choice_grid_window.h"

#include <QScrollBar>

#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"

namespace label_delivery {

using foundation::Grille;

void Relie_colonne_marques(Grille& grille, int colonne) {
    foundation::Relie_marques_souris(grille, colonne, colonne);
    QObject::connect(&grille, &Grille::Touche_pressee, &grille, [&grille, colonne](int& code) {
        if (code != foundation::touche_espace) return;
        // Zeroed whichever column is current, though only the marks column is toggled.
        code = 0;
        if (grille.Colonne() == colonne) foundation::Bascule_marque(grille, grille.Ligne(), colonne);
    });
}

void Marque_colonne(Grille& grille, int colonne, bool marque) {
    // Starts below the fixed rows, leaving the header's text alone.
    for (int i = grille.Lignes_fixes(); i < grille.Nb_lignes(); ++i)
        grille.Fixe_texte(i, colonne, marque ? foundation::marque_grille : QString());
}

void Fixe_largeur_selon_colonnes(Grille& grille) {
    int largeur = 0;
    for (int c = 0; c < grille.Nb_colonnes(); ++c) largeur += grille.Largeur_colonne(c);
    grille.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Converted once from the total, so rounding does not add up column by column.
    grille.setFixedWidth(foundation::Twips_en_pixels(largeur) + grille.verticalScrollBar()->sizeHint().width() +
                         2 * grille.frameWidth() + 2);
}

}  // namespace label_delivery
