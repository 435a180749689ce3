/*
 * Keeps a user's rights as "X" marks in a grid whose row 0 is the header and whose later rows each
 * stand for one factory. The grid is prepared once from the factory list, then ticked from stored
 * codes, toggled, and read back as codes. The hidden code column links the two directions, so it
 * must stay filled for marking and reading to work.
 */
#include "foundation/users/rights_grid.h"

#include <algorithm>

namespace foundation {

void Prepare_grille_droits(Modele_grille& g, const std::vector<Usine_nommee>& usines) {
    g.Fixe_nb_colonnes(4);
    // One more row than factories, for the header: 3 factories give 4 rows, with data in rows 1 to
    // 3.
    g.Fixe_nb_lignes(int(usines.size()) + 1);
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(0);
    g.Fixe_texte(0, 0, QStringLiteral("N°"));
    g.Fixe_texte(0, 2, QStringLiteral("USINE"));
    g.Fixe_texte(0, colonne_droit_ok, QStringLiteral("Ok"));
    g.Fixe_largeur_colonne(0, 600);
    g.Fixe_largeur_colonne(colonne_droit_code, 0);
    g.Fixe_largeur_colonne(2, 2500);
    g.Fixe_largeur_colonne(colonne_droit_ok, 300);
    for (int i = 0; i < int(usines.size()); ++i) {
        g.Fixe_texte(i + 1, 0, QString::number(i + 1));
        g.Fixe_texte(i + 1, colonne_droit_code, QString::number(usines[size_t(i)].code));
        g.Fixe_texte(i + 1, 2, usines[size_t(i)].nom);
        g.Fixe_texte(i + 1, colonne_droit_ok, QString());
    }
}

// A code that matches no row is ignored, and a repeated code ticks the same row again without
// harm.
void Marque_droits(Modele_grille& g, const std::vector<int>& usines) {
    Coche_tous_droits(g, false);
    for (int usine : usines) {
        const QString code = QString::number(usine);
        for (int l = 1; l < g.Nb_lignes(); ++l) {
            // Codes are compared as text, which works because both sides come from
            // QString::number.
            if (g.Texte(l, colonne_droit_code) == code) {
                g.Fixe_texte(l, colonne_droit_ok, QStringLiteral("X"));
                break;
            }
        }
    }
}

void Bascule_droit(Modele_grille& g, int ligne) {
    // Row 0 is the header and must not receive a tick; a row beyond the grid is ignored too.
    if (ligne < 1 || ligne >= g.Nb_lignes()) return;
    g.Fixe_texte(ligne, colonne_droit_ok,
                 g.Texte(ligne, colonne_droit_ok) == QLatin1String("X") ? QString() : QStringLiteral("X"));
}

void Coche_tous_droits(Modele_grille& g, bool coche) {
    for (int l = 1; l < g.Nb_lignes(); ++l) g.Fixe_texte(l, colonne_droit_ok, coche ? QStringLiteral("X") : QString());
}

std::vector<int> Usines_cochees(const Modele_grille& g) {
    std::vector<int> usines;
    for (int l = 1; l < g.Nb_lignes(); ++l)
        if (g.Texte(l, colonne_droit_ok) == QLatin1String("X"))
            usines.push_back(g.Texte(l, colonne_droit_code).toInt());
    return usines;
}

// Puts the anchor and the end of a selection in ascending order and keeps the header out. Dragging
// from row 5 up to row 2 gives 2 to 5, and from row 0 down to row 3 gives 1 to 3.
Plage_lignes Lignes_a_basculer(const Modele_grille& g) {
    if (g.Colonne() != colonne_droit_ok || g.Colonne_selection() != colonne_droit_ok) return {};
    if (g.Ligne() == g.Ligne_selection()) return {};
    return {std::max(1, std::min(g.Ligne(), g.Ligne_selection())), std::max(g.Ligne(), g.Ligne_selection())};
}

}  // namespace foundation
