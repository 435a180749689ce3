/*
 * Turns a correspondence table into grid text and back. Grid row i holds element i - 1 of the
 * table, below the header, so filling and reading back must keep the same column order. The two
 * small helpers apply the toggle and clean-up rules to cell values alone and touch no table in
 * memory.
 */
#include "factories/correspondence/correspondence_grid.h"

#include "foundation/widgets/grid_model.h"
#include "platform/text/format.h"

namespace factories {

void Remplit_grille_cor(foundation::Modele_grille& g, const std::vector<Type_ligne_cor>& table) {
    g.Fixe_redessin(false);
    g.Fixe_nb_colonnes(5);
    g.Fixe_nb_lignes(int(table.size()) + 1);
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(1);
    const int largeurs[] = {450, 800, 800, 250, 3000};
    const char* const titres[] = {"N°", "Format", "Orben", "Tr", "Nom format"};
    for (int c = 0; c < 5; ++c) {
        g.Fixe_largeur_colonne(c, largeurs[c]);
        g.Fixe_texte(0, c, QString::fromUtf8(titres[c]));
    }
    g.Fixe_alignement_colonne(4, Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 1; i <= int(table.size()); ++i) {
        const Type_ligne_cor& l = table[size_t(i - 1)];
        g.Fixe_texte(i, 0, QString::number(i));
        g.Fixe_texte(i, 1, l.code_format);
        g.Fixe_texte(i, 2, l.numero_orben);
        g.Fixe_texte(i, 3, l.transfert);
        g.Fixe_texte(i, 4, l.libelle);
    }
    g.Fixe_redessin(true);
}

std::vector<Type_ligne_cor> Lignes_grille_cor(const foundation::Modele_grille& g) {
    std::vector<Type_ligne_cor> lignes;
    for (int i = 1; i < g.Nb_lignes(); ++i)
        lignes.push_back({g.Texte(i, 1), g.Texte(i, 2), g.Texte(i, 3), g.Texte(i, 4)});
    return lignes;
}

QString Bascule_transfert(const QString& valeur) {
    // A value that does not read as 1 becomes "1", so "0" and "2" both give "1".
    return platform::Val(valeur) != 1 ? QStringLiteral("1") : QStringLiteral("0");
}

bool Retire_derniere_ligne_sans_nom(foundation::Modele_grille& g) {
    // The header counts as a row: with 2 rows there is a single correspondence, which stays even
    // without a name.
    if (g.Nb_lignes() <= 2 || !g.Texte(g.Derniere_ligne(), 4).isEmpty()) return false;
    g.Supprime_ligne(g.Derniere_ligne());
    return true;
}

}  // namespace factories
