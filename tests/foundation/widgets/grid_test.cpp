#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <algorithm>

#include "common/testsupport.h"
#include "foundation/widgets/grid.h"

using namespace foundation;

namespace {

// A numbered grid: header row "N°", "Code", "Nom"; data rows from `lignes`.
Modele_grille Grille_numerotee(const std::vector<QStringList>& lignes) {
    Modele_grille g(1, 3);
    g.Fixe_texte(0, 0, QStringLiteral("N°"));
    g.Fixe_texte(0, 1, QStringLiteral("Code"));
    g.Fixe_texte(0, 2, QStringLiteral("Nom"));
    for (size_t i = 0; i < lignes.size(); ++i) {
        QStringList cellules{QString::number(i + 1)};
        cellules += lignes[i];
        g.Ajoute_ligne(cellules);
    }
    return g;
}

QStringList Colonne(const Modele_grille& g, int c) {
    QStringList r;
    for (int l = 1; l < g.Nb_lignes(); ++l) r << g.Texte(l, c);
    return r;
}

}  // namespace

// --- Model -------------------------------------------------------------------------------------

TEST(Modele_grille, ValeursDeDepartEtCellulesHorsGrille) {
    Modele_grille g;
    EXPECT_EQ(g.Nb_lignes(), 2);
    EXPECT_EQ(g.Nb_colonnes(), 2);
    EXPECT_EQ(g.Lignes_fixes(), 1);
    EXPECT_EQ(g.Colonnes_fixes(), 1);
    EXPECT_EQ(g.Ligne(), 1);
    EXPECT_EQ(g.Colonne(), 1);
    g.Fixe_texte(5, 5, QStringLiteral("x"));  // outside: ignored
    EXPECT_EQ(g.Texte(5, 5), QString());
    g.Fixe_nb_lignes(4);
    g.Fixe_texte(3, 1, QStringLiteral("d"));
    g.Fixe_cellule(3, 1);
    g.Fixe_nb_lignes(2);  // the current cell follows the shrink
    EXPECT_EQ(g.Ligne(), 1);
    g.Fixe_nb_lignes(4);
    EXPECT_EQ(g.Texte(3, 1), QString());  // rows come back empty
}

TEST(Modele_grille, AjouteEtSupprimeDesLignes) {
    Modele_grille g = Grille_numerotee({{"a", "A"}, {"b", "B"}});
    g.Ajoute_ligne({QStringLiteral("x"), QStringLiteral("X")}, 1);
    EXPECT_EQ(Colonne(g, 0), (QStringList{"x", "1", "2"}));
    g.Supprime_ligne(2);
    EXPECT_EQ(Colonne(g, 1), (QStringList{"X", "b"}));
}

// --- Snapshot ----------------------------------------------------------------------------------

TEST(Grille_controle, CopieEtModifications) {
    Modele_grille g = Grille_numerotee({{"a1", "Alpha"}, {"b2", "Beta"}});
    Modele_grille controle(7, 1);
    Copie_grille_controle(g, controle);
    EXPECT_EQ(controle.Nb_lignes(), 3);
    EXPECT_EQ(controle.Nb_colonnes(), 3);
    EXPECT_EQ(controle.Texte(2, 2), QStringLiteral("Beta"));
    EXPECT_FALSE(Grille_modifiee(g, controle));

    // Retyped identically: unchanged; another case: changed.
    g.Fixe_texte(1, 2, QStringLiteral("Alpha"));
    EXPECT_FALSE(Grille_modifiee(g, controle));
    g.Fixe_texte(1, 2, QStringLiteral("ALPHA"));
    EXPECT_TRUE(Grille_modifiee(g, controle));
    EXPECT_TRUE(Ligne_modifiee(g, 1, controle));
    EXPECT_FALSE(Ligne_modifiee(g, 2, controle));
    g.Fixe_texte(1, 2, QStringLiteral("Alpha"));

    // A trailing blank counts.
    g.Fixe_texte(2, 1, QStringLiteral("b2 "));
    EXPECT_TRUE(Grille_modifiee(g, controle));
    g.Fixe_texte(2, 1, QStringLiteral("b2"));

    // Fixed columns: ignored by the grid test, compared by the row test.
    g.Fixe_texte(2, 0, QStringLiteral("9"));
    EXPECT_FALSE(Grille_modifiee(g, controle));
    EXPECT_TRUE(Ligne_modifiee(g, 2, controle));
    g.Fixe_texte(2, 0, QStringLiteral("2"));

    // Only up to the last column given.
    g.Fixe_texte(2, 2, QStringLiteral("Gamma"));
    EXPECT_FALSE(Grille_modifiee(g, controle, 1));
    EXPECT_FALSE(Ligne_modifiee(g, 2, controle, 1));
    EXPECT_TRUE(Grille_modifiee(g, controle));
}

TEST(Grille_controle, LigneAjouteeApresLaCopie) {
    Modele_grille g = Grille_numerotee({{"a", "A"}});
    Modele_grille controle;
    Copie_grille_controle(g, controle);
    g.Ajoute_ligne({QStringLiteral("2")});
    EXPECT_TRUE(Grille_modifiee(g, controle));  // row counts differ
    EXPECT_TRUE(Ligne_modifiee(g, 2, controle));
    Copie_ligne_controle(g, 2, controle);
    EXPECT_EQ(controle.Nb_lignes(), 3);
    EXPECT_FALSE(Grille_modifiee(g, controle));
}

TEST(Grille_controle, ColonneAjouteeApresLaCopie) {
    Modele_grille g = Grille_numerotee({{"a", "A"}});
    Modele_grille controle;
    Copie_grille_controle(g, controle);
    g.Fixe_nb_colonnes(4);
    EXPECT_FALSE(Grille_modifiee(g, controle));  // the new cells are empty, as the twin's
    g.Fixe_texte(1, 3, QStringLiteral("x"));
    EXPECT_TRUE(Grille_modifiee(g, controle));
}

// A row's hidden data stays the row's through inserts, removals, a sort over the whole row (not
// one over some columns), typing and Escape, and a paste; the twin takes it, so that a row is
// compared with what that very row was loaded as, wherever it stands now.
TEST(Grille_controle, LaDonneeCacheeSuitSaLigne) {
    Modele_grille g = Grille_numerotee({{"c", "Gamma"}, {"a", "Alpha"}, {"b", "Beta"}});
    for (int l = 1; l <= 3; ++l) g.Fixe_donnee_ligne(l, g.Texte(l, 1).toUpper());
    Modele_grille controle;
    Copie_grille_controle(g, controle);
    EXPECT_EQ(controle.Donnee_ligne(2), QVariant(QStringLiteral("A")));
    const auto donnees = [&g] {
        QStringList d;
        for (int l = 1; l < g.Nb_lignes(); ++l) d << g.Donnee_ligne(l).toString();
        return d;
    };

    g.Fixe_texte(2, 2, QStringLiteral("ALPHA"));  // row "a" changed
    Tri_grille(g, 1);
    EXPECT_EQ(Colonne(g, 1), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(donnees(), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(Ligne_modifiee(g, 1, controle));
    EXPECT_FALSE(Ligne_modifiee(g, 2, controle, 2));
    EXPECT_FALSE(Ligne_modifiee(g, 3, controle, 2));
    EXPECT_EQ(Ligne_controle(g, 1, controle), 2);
    // Sorting some columns only moves cells, not rows.
    Tri_grille(g, 2, true, 2, 2);
    EXPECT_EQ(donnees(), (QStringList{"A", "B", "C"}));
    Tri_grille(g, 2, false, 2, 2);

    g.Ajoute_ligne({QStringLiteral("0"), QStringLiteral("z")}, 1);
    g.Supprime_ligne(3);
    EXPECT_EQ(donnees(), (QStringList{"", "A", "C"}));
    EXPECT_TRUE(Ligne_modifiee(g, 1, controle));  // no data: compared with row 1 of the twin, "c"
    EXPECT_EQ(Ligne_controle(g, 3, controle), 1);

    // Typing, Escape and a paste change cells only.
    g.Fixe_cellule(2, 2);
    Saisie_cellule(g, 'x', saisie_chaine, 10);
    g.Annule_saisie();
    Colle_texte(g, QStringLiteral("y\r\nw\r\nv"));
    EXPECT_EQ(donnees(), (QStringList{"", "A", "C", ""}));
    EXPECT_EQ(g.Ligne_de_donnee(QStringLiteral("C")), 3);
    EXPECT_EQ(g.Ligne_de_donnee(QStringLiteral("B")), -1);
    EXPECT_EQ(g.Ligne_de_donnee(QVariant()), -1);
    g.Efface();
    EXPECT_EQ(donnees(), (QStringList{"", "", "", ""}));
}

// A list built again in another order and with a row less: each changed cell goes to the row that
// stands for the same thing, and the rows whose changes found none are given back.
TEST(Grille_controle, ReportDesModificationsDansUneNouvelleListe) {
    Modele_grille avant = Grille_numerotee({{"a", "Alpha"}, {"b", "Beta"}, {"c", "Gamma"}});
    for (int l = 1; l <= 3; ++l) avant.Fixe_donnee_ligne(l, l * 10);
    Modele_grille controle_avant;
    Copie_grille_controle(avant, controle_avant);
    avant.Fixe_texte(1, 2, QStringLiteral("ALPHA"));
    avant.Fixe_texte(3, 2, QStringLiteral("GAMMA"));

    Modele_grille apres = Grille_numerotee({{"b", "Beta"}, {"a", "Alpha"}});
    apres.Fixe_donnee_ligne(1, 20);
    apres.Fixe_donnee_ligne(2, 10);
    Modele_grille controle;
    Copie_grille_controle(apres, controle);
    EXPECT_EQ(Reporte_modifications(avant, controle_avant, apres, 1), std::vector<int>{3});
    EXPECT_EQ(Colonne(apres, 2), (QStringList{"Beta", "ALPHA"}));
    EXPECT_TRUE(Ligne_modifiee(apres, 2, controle));
    EXPECT_FALSE(Ligne_modifiee(apres, 1, controle));
}

// --- Sorting -----------------------------------------------------------------------------------

TEST(Tri_grille, NombresPuisTextes) {
    Modele_grille g = Grille_numerotee({{"10", "a"}, {"9", "b"}, {"", "c"}});
    Tri_grille(g, 1);
    EXPECT_EQ(Colonne(g, 1), (QStringList{"", "9", "10"}));
    EXPECT_EQ(Colonne(g, 2), (QStringList{"c", "b", "a"}));  // the rows move whole
    EXPECT_EQ(Colonne(g, 0), (QStringList{"3", "2", "1"}));
    EXPECT_TRUE(g.Redessin());

    Modele_grille t = Grille_numerotee({{"10", "a"}, {"9", "b"}, {"", "c"}, {"x", "d"}});
    Tri_grille(t, 1);
    EXPECT_EQ(Colonne(t, 1), (QStringList{"", "10", "9", "x"}));

    Tri_grille(g, 1, true);
    EXPECT_EQ(Colonne(g, 1), (QStringList{"10", "9", ""}));
}

TEST(Tri_grille, TextesSelonLeSens) {
    Modele_grille g = Grille_numerotee({{"b", ""}, {"A", ""}, {"a", ""}});
    Tri_grille(g, 1, true);
    EXPECT_EQ(Colonne(g, 1), (QStringList{"b", "a", "A"}));
    Tri_grille(g, 1);
    ASSERT_EQ(Colonne(g, 1).size(), 3);
    EXPECT_EQ(Colonne(g, 1).last(), QStringLiteral("b"));
    EXPECT_EQ(Colonne(g, 1).mid(0, 2).join("").toUpper(), QStringLiteral("AA"));
}

TEST(Tri_grille, Dates) {
    struct Cas {
        std::vector<QStringList> cellules;
        QStringList attendu;  // ascending
    };
    const Cas cas[] = {
        {{{"05/03/2024", ""}, {"", ""}, {"28/02/2024", ""}, {"01/01/2025", ""}},
         {"", "28/02/2024", "05/03/2024", "01/01/2025"}},
        // Two-digit years in the run time's window: 00 to 29 in the 2000s, 30 to 99 in the 1900s.
        {{{"31/01/24", ""}, {"01/01/99", ""}, {"15/06/29", ""}, {"15/06/30", ""}, {"29/02/00", ""}},
         {"15/06/30", "01/01/99", "29/02/00", "31/01/24", "15/06/29"}},
        // Both forms of the year together, and a time.
        {{{"02/01/2024", ""}, {"31/12/23 23:59", ""}, {"01/01/24 08:00:00", ""}, {"31/12/1999", ""}},
         {"31/12/1999", "31/12/23 23:59", "01/01/24 08:00:00", "02/01/2024"}},
    };
    for (const Cas& c : cas) {
        Modele_grille g = Grille_numerotee(c.cellules);
        Tri_grille(g, 1);
        EXPECT_EQ(Colonne(g, 1), c.attendu);
        Tri_grille(g, 1, true);
        QStringList inverse = c.attendu;
        std::reverse(inverse.begin(), inverse.end());
        EXPECT_EQ(Colonne(g, 1), inverse);
    }
}

TEST(Tri_grille, PlagesCouleursEtSecondeColonne) {
    Modele_grille g = Grille_numerotee({{"2", "b"}, {"1", "z"}, {"2", "a"}, {"1", "y"}});
    g.Fixe_couleur_fond(1, 1, Qt::red);
    g.Fixe_couleur_fond(1, 2, Qt::red);
    // Only columns 1 and 2 move: the numbering stays.
    Tri_grille(g, 1, false, 1, 2, 0, 0, true, 2);
    EXPECT_EQ(Colonne(g, 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(Colonne(g, 1), (QStringList{"1", "1", "2", "2"}));
    EXPECT_EQ(Colonne(g, 2), (QStringList{"y", "z", "a", "b"}));
    EXPECT_EQ(g.Couleur_fond(4, 1), QColor(Qt::red));  // the red row went to the end
    EXPECT_EQ(g.Couleur_fond(4, 2), QColor(Qt::red));
    EXPECT_FALSE(g.Couleur_fond(1, 1).isValid());

    // Without the colour flag the colours stay in place; a row range leaves the others alone.
    Modele_grille h = Grille_numerotee({{"3", ""}, {"2", ""}, {"1", ""}});
    h.Fixe_couleur_fond(1, 1, Qt::blue);
    Tri_grille(h, 1, false, 0, 0, 2, 3);
    EXPECT_EQ(Colonne(h, 1), (QStringList{"3", "1", "2"}));
    EXPECT_EQ(h.Couleur_fond(1, 1), QColor(Qt::blue));

    // -1 sorts the header row too.
    Modele_grille e = Grille_numerotee({{"b", ""}, {"a", ""}});
    e.Fixe_texte(0, 1, QStringLiteral("c"));
    Tri_grille(e, 1, false, 0, 0, -1);
    EXPECT_EQ(e.Texte(0, 1), QStringLiteral("a"));
}

// --- Clipboard ---------------------------------------------------------------------------------

TEST(Presse_papier, TexteDeLaGrilleEntiere) {
    Modele_grille g = Grille_numerotee({{"a", "Alpha"}, {"b", "Beta"}, {"", ""}});
    EXPECT_EQ(Texte_presse_papier(g, true, false, false),
              QStringLiteral("N°\tCode\tNom\r\n1\ta\tAlpha\r\n2\tb\tBeta\r\n"));  // last row left out
    g.Fixe_largeur_colonne(1, 0);
    g.Fixe_hauteur_ligne(1, 0);
    EXPECT_EQ(Texte_presse_papier(g, true, false, false), QStringLiteral("N°\tNom\r\n2\tBeta\r\n"));
    EXPECT_EQ(Texte_presse_papier(g, true, true, true),
              QStringLiteral("N°\tCode\tNom\r\n1\ta\tAlpha\r\n2\tb\tBeta\r\n"));
}

TEST(Presse_papier, TexteDeLaSelection) {
    Modele_grille g = Grille_numerotee({{"a", "Alpha"}, {"b", "Beta"}, {"c", "Gamma"}});
    g.Fixe_cellule(3, 2);
    g.Fixe_selection(2, 1);  // selection made upwards
    EXPECT_EQ(Texte_presse_papier(g, false, false, false), QStringLiteral("b\tBeta\r\nc\tGamma\r\n"));
    g.Fixe_cellule(0, 1);
    g.Fixe_selection(2, 1);  // from the header row: its last row is left out
    EXPECT_EQ(Texte_presse_papier(g, false, false, false), QStringLiteral("Code\r\na\r\n"));
}

TEST(Presse_papier, CopiePuisCollageParLePressePapier) {
    Modele_grille source = Grille_numerotee({{"a", "Alpha"}, {"b", "Beta"}});
    source.Fixe_cellule(1, 1);
    source.Fixe_selection(2, 2);
    Copie_presse_papier(source, false);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\tAlpha\r\nb\tBeta\r\n"));

    Modele_grille cible = Grille_numerotee({{"old", "Old"}});
    cible.Fixe_cellule(1, 1);
    Colle_presse_papier(cible);
    EXPECT_EQ(cible.Nb_lignes(), 3);  // the final break adds no row
    EXPECT_EQ(Colonne(cible, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(Colonne(cible, 1), (QStringList{"a", "b"}));
    EXPECT_EQ(Colonne(cible, 2), (QStringList{"Alpha", "Beta"}));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
}

// A paste writes the cells its values cover, from the current cell, and leaves every other cell
// as it was: one value pasted changes one cell.
TEST(Presse_papier, CollageDesSeulesCellulesCouvertesEtColonnesCachees) {
    Modele_grille g(4, 4);
    for (int l = 0; l < 4; ++l)
        for (int c = 0; c < 4; ++c) g.Fixe_texte(l, c, QStringLiteral("v%1%2").arg(l).arg(c));
    g.Fixe_cellule(3, 3);
    Colle_texte(g, QStringLiteral("seul\r\n"));
    EXPECT_EQ(g.Texte(3, 3), QStringLiteral("seul"));
    EXPECT_EQ(g.Nb_lignes(), 4);
    for (int l = 0; l < 4; ++l)
        for (int c = 0; c < 4; ++c) {
            if (l != 3 || c != 3) {
                EXPECT_EQ(g.Texte(l, c), QStringLiteral("v%1%2").arg(l).arg(c)) << l << c;
            }
        }

    g.Fixe_largeur_colonne(2, 0);
    g.Fixe_cellule(2, 1);
    const auto collees = Colle_texte(g, QStringLiteral("x\ty\tz\tdrop\r\n\nw"));
    // Row 2: x, the hidden column skipped, y in column 3, the rest dropped.
    EXPECT_EQ(g.Texte(2, 1), QStringLiteral("x"));
    EXPECT_EQ(g.Texte(2, 2), QStringLiteral("v22"));
    EXPECT_EQ(g.Texte(2, 3), QStringLiteral("y"));
    // An empty line still moves down (its one empty value empties its cell); a row is added and
    // numbered for "w".
    EXPECT_EQ(g.Texte(3, 1), QString());
    EXPECT_EQ(g.Texte(3, 3), QStringLiteral("seul"));
    EXPECT_EQ(g.Nb_lignes(), 5);
    EXPECT_EQ(g.Texte(4, 0), QStringLiteral("4"));
    EXPECT_EQ(g.Texte(4, 1), QStringLiteral("w"));
    EXPECT_EQ(g.Texte(1, 1), QStringLiteral("v11"));
    ASSERT_EQ(collees.size(), 4u);
    EXPECT_EQ(collees[1].colonne, 3);
    EXPECT_EQ(collees[3].ligne, 4);

    // With the flag the hidden column receives its field.
    g.Fixe_cellule(1, 1);
    Colle_texte(g, QStringLiteral("x\ty"), true);
    EXPECT_EQ(g.Texte(1, 2), QStringLiteral("y"));

    // Each value goes through the rule of its cell: refused, the cell keeps its value.
    g.Fixe_cellule(1, 1);
    const auto regle = [](int, int colonne, const QString& t) -> std::optional<QString> {
        if (colonne == 3) return std::nullopt;
        return t.toUpper();
    };
    const auto jugees = Colle_texte(g, QStringLiteral("a\tb"), false, regle);
    EXPECT_EQ(g.Texte(1, 1), QStringLiteral("A"));
    EXPECT_EQ(g.Texte(1, 3), QStringLiteral("v13"));
    ASSERT_EQ(jugees.size(), 2u);
    EXPECT_FALSE(jugees[0].refusee);
    EXPECT_TRUE(jugees[1].refusee);
    EXPECT_EQ(jugees[1].texte, QStringLiteral("b"));
}

// The row of a typing as it was when the typing began: put back by Escape while typing, and by a
// refusal of the cell's rules once it is left; forgotten when rows move.
TEST(Modele_grille, LaLigneDAvantLaSaisie) {
    Modele_grille g = Grille_numerotee({{"a", "Alpha"}, {"b", "Beta"}});
    g.Fixe_cellule(1, 1);
    g.Fixe_saisie_en_cours(true);
    g.Fixe_texte(1, 1, QStringLiteral("x"));
    g.Fixe_texte(1, 2, QStringLiteral("ecrit a cote"));
    EXPECT_EQ(g.Texte_avant_saisie(1, 1), QStringLiteral("a"));
    EXPECT_EQ(g.Annule_saisie(), 1);
    EXPECT_EQ(g.Texte(1, 1), QStringLiteral("a"));
    EXPECT_EQ(g.Texte(1, 2), QStringLiteral("Alpha"));
    EXPECT_FALSE(g.Saisie_en_cours());
    EXPECT_EQ(g.Annule_saisie(), -1);  // nothing typed any more

    // Typing ended by leaving the cell: its rules may still put the row back.
    g.Fixe_saisie_en_cours(true);
    g.Fixe_texte(1, 1, QStringLiteral("y"));
    g.Fixe_cellule(2, 1);
    EXPECT_EQ(g.Annule_saisie(), -1);
    EXPECT_FALSE(g.Retablit_avant_saisie(1, 2));  // not the cell typed in
    EXPECT_TRUE(g.Retablit_avant_saisie(1, 1));
    EXPECT_EQ(g.Texte(1, 1), QStringLiteral("a"));

    // A row removed above or at it: what was kept is no longer that row's.
    g.Fixe_cellule(2, 1);
    g.Fixe_saisie_en_cours(true);
    g.Fixe_texte(2, 1, QStringLiteral("z"));
    g.Supprime_ligne(1);
    EXPECT_EQ(g.Texte_avant_saisie(2, 1), std::nullopt);
    EXPECT_EQ(g.Texte_avant_saisie(1, 1), std::nullopt);
    EXPECT_FALSE(g.Saisie_en_cours());
}

// --- Sizing and scrolling ------------------------------------------------------------------------

TEST(Taille_grille, LargeurHauteurEtCelluleSouris) {
    Modele_grille g(5, 4);
    g.Fixe_largeur_colonne(0, 600);
    g.Fixe_largeur_colonne(1, 0);
    g.Fixe_largeur_colonne(2, 2500);
    g.Fixe_largeur_colonne(3, 300);
    g.Fixe_position(1000, 500);
    g.Fixe_largeur(6000);
    Ajuste_largeur_grille(g);
    EXPECT_EQ(g.Largeur(), 350 + 3400 + 10);
    EXPECT_EQ(g.Gauche(), 4000 - 3750 / 2);
    Ajuste_largeur_grille(g, 3000);  // columns 0 to 2 only: 350 + 600 + 2500 > 3000 stops after 1
    EXPECT_EQ(g.Largeur(), 950 + 10);

    Modele_grille bord(2, 2);
    bord.Fixe_largeur(777);
    Ajuste_largeur_grille(bord);  // at the left edge: unchanged
    EXPECT_EQ(bord.Largeur(), 777);

    Ajuste_hauteur_grille(g, 0);
    EXPECT_EQ(g.Hauteur(), 5 * 255 + 100);
    Ajuste_hauteur_grille(g, 1000);
    EXPECT_EQ(g.Hauteur(), 1000);

    int l = 0, c = 0;
    Renvoie_cellule_souris(g, 700, 300, l, c);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(c, 2);  // hidden column 1 shares its edge with column 2
    Renvoie_cellule_souris(g, -5, -5, l, c);
    EXPECT_EQ(l, -1);
    EXPECT_EQ(c, -1);
    Renvoie_cellule_souris(g, 99999, 99999, l, c);
    EXPECT_EQ(l, 4);
    EXPECT_EQ(c, 3);
}

TEST(Taille_grille, LigneRendueVisible) {
    Modele_grille g(20, 2);
    g.Fixe_hauteur(255 * 5);  // header + 4 rows
    g.Fixe_cellule(10, 1);
    EXPECT_FALSE(g.Ligne_visible(10));
    Rend_ligne_visible(g);
    EXPECT_EQ(g.Premiere_ligne_visible(), 7);
    EXPECT_TRUE(g.Ligne_visible(10));
    g.Fixe_cellule(2, 1);
    Rend_ligne_visible(g);
    EXPECT_EQ(g.Premiere_ligne_visible(), 2);
}

TEST(Taille_grille, ListeDeroulante) {
    QComboBox petite, grande;
    for (int i = 0; i < 5; ++i) petite.addItem(QString::number(i));
    for (int i = 0; i < 30; ++i) grande.addItem(QString::number(i));
    const int avant = petite.maxVisibleItems();
    Agrandit_liste_deroulante(petite, 25);
    EXPECT_EQ(petite.maxVisibleItems(), avant);
    Agrandit_liste_deroulante(grande, 25);
    EXPECT_EQ(grande.maxVisibleItems(), 25);
}

// The mouse rule of the grids of marks: one row or one column between press and release, each cell
// turned over on its own; fixed cells never change.
TEST(Marques_grille, BasculeEntrePressionEtRelachement) {
    Modele_grille g(4, 4);
    g.Fixe_colonnes_fixes(0);
    g.Fixe_texte(1, 1, QStringLiteral("X"));
    Bascule_marques(g, 1, 0, 1, 2);  // one row, columns 0 to 2
    EXPECT_EQ(g.Texte(1, 0), QStringLiteral("X"));
    EXPECT_EQ(g.Texte(1, 1), QString());
    EXPECT_EQ(g.Texte(1, 2), QStringLiteral("X"));
    Bascule_marques(g, 3, 2, 1, 2);  // one column, upwards
    EXPECT_EQ(g.Texte(1, 2), QString());
    EXPECT_EQ(g.Texte(2, 2), QStringLiteral("X"));
    EXPECT_EQ(g.Texte(3, 2), QStringLiteral("X"));
    Bascule_marques(g, 1, 0, 3, 3);  // neither: nothing
    EXPECT_EQ(g.Texte(3, 3), QString());
    Bascule_marques(g, 0, 1, 2, 1);  // the header row stays
    EXPECT_EQ(g.Texte(0, 1), QString());
    EXPECT_EQ(g.Texte(1, 1), QStringLiteral("X"));
    EXPECT_EQ(g.Texte(2, 1), QStringLiteral("X"));
}
