#include <gtest/gtest.h>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "common/testsupport.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/keys.h"

using namespace foundation;

namespace {

// The rights grid: "N°", hidden code, "USINE", "Ok".
void Prepare(Grille& g) {
    g.Fixe_nb_colonnes(4);
    g.Fixe_nb_lignes(4);
    const int largeurs[] = {600, 0, 2500, 300};
    for (int c = 0; c < 4; ++c) g.Fixe_largeur_colonne(c, largeurs[c]);
    g.Fixe_texte(0, 0, QStringLiteral("N°"));
    g.Fixe_texte(0, 2, QStringLiteral("USINE"));
    g.Fixe_texte(0, 3, QStringLiteral("Ok"));
    const char* usines[] = {"NORD", "SUD", "EST"};
    for (int l = 1; l < 4; ++l) {
        g.Fixe_texte(l, 0, QString::number(l));
        g.Fixe_texte(l, 1, QString::number(10 * l));
        g.Fixe_texte(l, 2, QString::fromLatin1(usines[l - 1]));
    }
}

// The text the table shows.
QString Vu(const Grille& g, int l, int c) {
    const QTableWidgetItem* i = g.item(l, c);
    return i ? i->text() : QStringLiteral("<aucun>");
}

// A window with the grid, focused, and another control to take the focus.
struct Fenetre_grille {
    QWidget fenetre;
    Grille g{&fenetre};
    QLineEdit ailleurs{&fenetre};
    bool Montre() {
        fenetre.resize(600, 300);
        Prepare(g);
        g.setGeometry(10, 10, 500, 200);
        ailleurs.setGeometry(10, 250, 100, 20);
        fenetre.show();
        if (!QTest::qWaitForWindowExposed(&fenetre, testsupport::garde_ms)) return false;
        g.setFocus();
        return true;
    }
};

QPoint Centre(const Grille& g, int l, int c) {
    return QPoint(g.columnViewportPosition(c) + g.columnWidth(c) / 2, g.rowViewportPosition(l) + g.rowHeight(l) / 2);
}

}  // namespace

TEST(Grille, LaTableSuitLeModele) {
    Grille g(nullptr, QStringLiteral("GRD_droit"));
    Prepare(g);
    EXPECT_EQ(g.objectName(), QStringLiteral("GRD_droit"));
    EXPECT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.columnCount(), 4);
    EXPECT_TRUE(g.isColumnHidden(1));
    EXPECT_EQ(g.horizontalHeaderItem(3)->text(), QStringLiteral("Ok"));
    EXPECT_EQ(g.columnWidth(2), 2500 / 15);
    EXPECT_EQ(Vu(g, 2, 2), QStringLiteral("SUD"));
    g.Fixe_couleur_fond(2, 2, Qt::red);
    EXPECT_EQ(g.item(2, 2)->background().color(), QColor(Qt::red));

    g.Ajoute_ligne({QStringLiteral("4"), QStringLiteral("40"), QStringLiteral("OUEST")});
    EXPECT_EQ(Vu(g, 4, 2), QStringLiteral("OUEST"));
    g.Supprime_ligne(1);
    EXPECT_EQ(Vu(g, 1, 2), QStringLiteral("SUD"));

    // While drawing is off the table waits; switching it on shows everything.
    g.Fixe_redessin(false);
    g.Fixe_texte(1, 2, QStringLiteral("CENTRE"));
    EXPECT_EQ(Vu(g, 1, 2), QStringLiteral("SUD"));
    g.Fixe_redessin(true);
    EXPECT_EQ(Vu(g, 1, 2), QStringLiteral("CENTRE"));

    Tri_grille(g, 2);
    EXPECT_EQ(Vu(g, 1, 2), QStringLiteral("CENTRE"));
    EXPECT_EQ(Vu(g, 3, 2), QStringLiteral("OUEST"));

    // The twin can be a bare model.
    Modele_grille controle;
    Copie_grille_controle(g, controle);
    EXPECT_FALSE(Grille_modifiee(g, controle));
    g.Fixe_texte(2, 3, QStringLiteral("X"));
    EXPECT_TRUE(Grille_modifiee(g, controle));
}

TEST(Grille, TouchesVersLaFenetre) {
    Grille g;
    Prepare(g);
    g.Fixe_cellule(1, 2);
    QList<int> touches_enfoncees;
    QObject::connect(&g, &Grille::Touche_enfoncee, &g, [&](int& code, int majuscules) {
        touches_enfoncees << code * 10 + majuscules;
        if (code == touche_suppr) code = 0;
    });
    QObject::connect(&g, &Grille::Touche_pressee, &g, [&](int& code) { Saisie_cellule(g, code, saisie_chaine, 6); });

    // The first key replaces the cell's value, the next ones edit what is typed.
    QTest::keyClicks(&g, QStringLiteral("Abcdefg"));
    EXPECT_EQ(g.Texte(1, 2), QStringLiteral("Abcdef"));  // at most 6
    QTest::keyClick(&g, Qt::Key_Backspace);
    EXPECT_EQ(g.Texte(1, 2), QStringLiteral("Abcde"));
    QTest::keyClick(&g, Qt::Key_Delete);
    EXPECT_EQ(touches_enfoncees.last(), 460);

    int copie = -1;
    QObject::connect(&g, &Grille::Touche_pressee, &g, [&](int& code) { copie = code; });
    QTest::keyClick(&g, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copie, 3);
    EXPECT_EQ(touches_enfoncees.last(), 67 * 10 + majuscule_ctrl);

    // Arrows move the current cell, which the model follows.
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.Ligne(), 2);
    EXPECT_EQ(g.Colonne(), 2);
}

TEST(Grille, SourisEtCelluleCourante) {
    Grille g;
    Prepare(g);
    g.resize(400, 200);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g, testsupport::garde_ms));
    QSignalSpy clics(&g, &Grille::Click);
    int ligne = -2, colonne = -2;
    QObject::connect(&g, &Grille::Souris_enfoncee, &g, [&](int bouton, int, int x, int y) {
        EXPECT_EQ(bouton, 1);
        Renvoie_cellule_souris(g, x, y, ligne, colonne);
    });
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, Centre(g, 3, 3));
    EXPECT_EQ(g.Ligne(), 3);
    EXPECT_EQ(g.Colonne(), 3);
    EXPECT_EQ(ligne, 3);
    EXPECT_EQ(colonne, 3);
    EXPECT_EQ(clics.count(), 1);

    // The header row stays above the rows; a click on it reaches the window but moves nothing.
    EXPECT_FALSE(g.horizontalHeader()->isHidden());
    EXPECT_EQ(g.horizontalHeaderItem(2)->text(), QStringLiteral("USINE"));
    EXPECT_TRUE(g.isRowHidden(0));
    const QRect entete = g.Rectangle_cellule(0, 2);
    QTest::mouseClick(g.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(g.horizontalHeader()->sectionViewportPosition(2) + 5, entete.height() / 2));
    EXPECT_EQ(ligne, 0);
    EXPECT_EQ(colonne, 2);
    EXPECT_EQ(clics.count(), 2);
    EXPECT_EQ(g.Ligne(), 3);
    EXPECT_EQ(g.Colonne(), 3);

    // Without a single fixed row, row 0 is a shaded cell row; a click on it makes row 1 current.
    g.Fixe_lignes_fixes(2);
    EXPECT_TRUE(g.horizontalHeader()->isHidden());
    EXPECT_FALSE(g.isRowHidden(0));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, Centre(g, 0, 2));
    EXPECT_EQ(ligne, 0);
    EXPECT_EQ(g.Ligne(), 2);
    EXPECT_EQ(g.Colonne(), 2);
    g.Fixe_lignes_fixes(1);

    // The selection by the program shows in the table, and the user's shows in the model.
    g.Fixe_cellule(1, 2);
    g.Fixe_selection(3, 3);
    EXPECT_EQ(g.selectedItems().size(), 6);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, Centre(g, 1, 2));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, Centre(g, 2, 3));
    EXPECT_EQ(g.Ligne(), 1);
    EXPECT_EQ(g.Colonne(), 2);
    EXPECT_EQ(g.Ligne_selection(), 2);
    EXPECT_EQ(g.Colonne_selection(), 3);
    EXPECT_EQ(Texte_presse_papier(g, false, false, false), QStringLiteral("NORD\t\r\nSUD\t\r\n"));

    const QRect r = g.Rectangle_cellule(2, 2);
    EXPECT_EQ(r.width(), g.columnWidth(2));
}

// The first key typed into a cell just reached replaces its value, whichever way the cell was
// reached: an arrow, a click (on the current cell too), Enter, Tab back into the grid; the window
// moving the current cell; a paste. Backspace as the first key edits the value.
TEST(Grille, LaPremiereToucheDUneCelluleAtteinteRemplaceSaValeur) {
    Fenetre_grille f;
    ASSERT_TRUE(f.Montre());
    Grille& g = f.g;
    QLineEdit& ailleurs = f.ailleurs;
    // A quantity column whose Enter the window leaves where it is.
    QObject::connect(&g, &Grille::Touche_pressee, &g, [&](int& code) {
        if (code != touche_entree) Saisie_cellule(g, code, saisie_reel, 8.1);
    });
    for (int l = 1; l < 4; ++l) g.Fixe_texte(l, 2, QStringLiteral("6150"));

    const auto tape_sur = [&](const char* comment, auto atteint, const QString& touches, const QString& attendu) {
        atteint();
        QTest::keyClicks(&g, touches);
        EXPECT_EQ(g.Texte_courant(), attendu) << comment;
    };
    g.Fixe_cellule(1, 2);
    tape_sur(
        "la fenêtre place la cellule", [] {}, QStringLiteral("6200"), QStringLiteral("6200"));
    tape_sur(
        "sans quitter la cellule", [] {}, QStringLiteral("5"), QStringLiteral("62005"));
    tape_sur(
        "flèche", [&] { QTest::keyClick(&g, Qt::Key_Down); }, QStringLiteral("71"), QStringLiteral("71"));
    tape_sur(
        "clic sur la cellule courante", [&] { QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, Centre(g, 2, 2)); },
        QStringLiteral("8"), QStringLiteral("8"));
    tape_sur(
        "clic sur une autre", [&] { QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, Centre(g, 3, 2)); },
        QStringLiteral("9.5"), QStringLiteral("9.5"));
    tape_sur(
        "Entrée", [&] { QTest::keyClick(&g, Qt::Key_Return); }, QStringLiteral("4"), QStringLiteral("4"));
    tape_sur(
        "retour par Tab",
        [&] {
            ailleurs.setFocus();
            QTest::keyClick(&ailleurs, Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_TRUE(g.hasFocus());
        },
        QStringLiteral("3"), QStringLiteral("3"));
    tape_sur(
        "retour arrière en premier",
        [&] {
            g.Fixe_texte(3, 2, QStringLiteral("6150"));
            g.Fixe_cellule(3, 2);
            QTest::keyClick(&g, Qt::Key_Backspace);
        },
        QStringLiteral("1"), QStringLiteral("6151"));

    // A refused first key leaves the value, and the next key still replaces it.
    g.Fixe_cellule(1, 2);
    QTest::keyClicks(&g, QStringLiteral("x"));
    EXPECT_EQ(g.Texte(1, 2), QStringLiteral("62005"));
    QTest::keyClicks(&g, QStringLiteral("1"));
    EXPECT_EQ(g.Texte(1, 2), QStringLiteral("1"));
    // A paste and a row removed end the value typed.
    Colle_texte(g, QStringLiteral("77"));
    QTest::keyClicks(&g, QStringLiteral("2"));
    EXPECT_EQ(g.Texte(1, 2), QStringLiteral("2"));
    g.Fixe_texte(2, 2, QStringLiteral("55"));
    g.Supprime_ligne(1);
    QTest::keyClicks(&g, QStringLiteral("6"));
    EXPECT_EQ(g.Texte(1, 2), QStringLiteral("6"));
}

// Escape while typing gives the value typed up: the cell, and what the window wrote beside it as
// the keys came, take back what they held; the window is told, and sees no Escape. Escape with
// nothing typed reaches the window; focus taken by another control ends the typing.
TEST(Grille, EchapAnnuleLaSaisie) {
    Fenetre_grille f;
    ASSERT_TRUE(f.Montre());
    Grille& g = f.g;
    QLineEdit& ailleurs = f.ailleurs;
    // Column 2 a quantity whose text the window also writes in column 3.
    QList<int> recus;
    QObject::connect(&g, &Grille::Touche_pressee, &g, [&](int& code) {
        recus << code;
        if (code == touche_entree) return;
        const QString texte = Saisie_courante(g, code, saisie_reel, 8.3);
        g.Fixe_texte_courant(texte);
        g.Fixe_texte(g.Ligne(), 3, texte);
    });
    QSignalSpy annulees(&g, &Grille::Saisie_annulee);
    g.Fixe_texte(1, 2, QStringLiteral("3.82"));
    g.Fixe_texte(1, 3, QStringLiteral("3.82"));
    g.Fixe_cellule(1, 2);
    QTest::keyClicks(&g, QStringLiteral("4.4"));
    ASSERT_EQ(g.Texte(1, 3), QStringLiteral("4.4"));
    recus.clear();
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Texte(1, 2), QStringLiteral("3.82"));
    EXPECT_EQ(g.Texte(1, 3), QStringLiteral("3.82"));
    EXPECT_EQ(Vu(g, 1, 2), QStringLiteral("3.82"));
    EXPECT_TRUE(recus.isEmpty());
    ASSERT_EQ(annulees.size(), 1);
    EXPECT_EQ(annulees[0][0].toInt(), 1);
    // Nothing typed any more: Escape is the window's.
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(recus, QList<int>{touche_echap});
    EXPECT_EQ(g.Texte(1, 2), QStringLiteral("3.82"));
    // The next key starts a new value; Escape mid-way gives it up too.
    QTest::keyClicks(&g, QStringLiteral("7"));
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Texte(1, 2), QStringLiteral("3.82"));

    // A value typed then left with Enter is done with: Escape keeps it.
    QTest::keyClicks(&g, QStringLiteral("5"));
    QTest::keyClick(&g, Qt::Key_Return);
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Texte(1, 2), QStringLiteral("5"));
    // Another control clicked: the value typed stays, and Escape back in the grid keeps it.
    QTest::keyClicks(&g, QStringLiteral("6"));
    QTest::mouseClick(&ailleurs, Qt::LeftButton);
    ASSERT_TRUE(ailleurs.hasFocus());
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Texte(1, 2), QStringLiteral("6"));
    EXPECT_EQ(annulees.size(), 2);
}

// The cell left is told whoever moves the user: a click, or the window itself (Enter, a function
// key); it is where its row stands when rows were inserted or removed above it since, and nothing
// is told once its row is gone or the grid forgot it (a paste, a grid filled anew), until a key
// typed or a move makes the user's cell known again.
TEST(Grille, LaCelluleQuitteeEstDiteQuiQueCeSoitQuiDeplace) {
    Fenetre_grille f;
    ASSERT_TRUE(f.Montre());
    Grille& g = f.g;
    QSignalSpy quittees(&g, &Grille::Cellule_quittee);
    const auto derniere = [&quittees] {
        return quittees.isEmpty() ? std::pair(-9, -9)
                                  : std::pair(quittees.last().at(0).toInt(), quittees.last().at(1).toInt());
    };
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, Centre(g, 2, 2));
    EXPECT_EQ(derniere(), std::pair(1, 1));  // the first cell current
    quittees.clear();
    g.Fixe_cellule(3, 2);  // the window moves the user
    EXPECT_EQ(derniere(), std::pair(2, 2));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, Centre(g, 1, 3));
    EXPECT_EQ(derniere(), std::pair(3, 2));
    g.Fixe_cellule(1, 3);  // where he is already: nothing
    EXPECT_EQ(quittees.size(), 2);

    g.Ajoute_ligne({QStringLiteral("0")}, 1);
    EXPECT_EQ(std::pair(g.Ligne_entree(), g.Colonne_entree()), std::pair(2, 3));
    g.Fixe_cellule(4, 2);
    EXPECT_EQ(derniere(), std::pair(2, 3));
    g.Supprime_ligne(4);
    EXPECT_EQ(g.Ligne_entree(), -1);
    g.Fixe_cellule(1, 2);
    EXPECT_EQ(quittees.size(), 3);

    g.Oublie_saisie();
    g.Fixe_cellule(2, 2);
    EXPECT_EQ(quittees.size(), 3);
    g.Oublie_saisie();
    Saisie_cellule(g, 'x', saisie_chaine, 10);  // typing makes the cell known again
    g.Fixe_cellule(3, 2);
    EXPECT_EQ(derniere(), std::pair(2, 2));
}

TEST(Grille, GlisserDansUneColonne) {
    Grille g;
    Prepare(g);
    g.Fixe_nb_lignes(7);
    g.resize(400, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g, testsupport::garde_ms));
    // At the release the window reads where the drag started and where it ended.
    int debut = -1, fin = -1;
    QObject::connect(&g, &Grille::Souris_relachee, &g, [&](int, int, int, int) {
        debut = g.Ligne();
        fin = g.Ligne_selection();
    });
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, Centre(g, 2, 3));
    QTest::mouseMove(g.viewport(), Centre(g, 4, 3));
    QTest::mouseMove(g.viewport(), Centre(g, 5, 3));
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, Centre(g, 5, 3));
    EXPECT_EQ(debut, 2);
    EXPECT_EQ(fin, 5);
    EXPECT_EQ(g.Colonne(), 3);
    EXPECT_EQ(g.Colonne_selection(), 3);
}

TEST(Grille, BoiteFlottanteSurUneCellule) {
    QWidget fenetre;
    fenetre.resize(600, 300);
    Grille g(&fenetre);
    Prepare(g);
    g.setGeometry(30, 20, 500, 200);
    QWidget boite(&fenetre);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre, testsupport::garde_ms));
    Place_sur_cellule(&boite, g, 2, 2);
    const QPoint coin = g.viewport()->mapTo(&fenetre, QPoint(g.columnViewportPosition(2), g.rowViewportPosition(2)));
    EXPECT_EQ(boite.pos(), coin + QPoint(4, 2));
    EXPECT_EQ(boite.width(), g.columnWidth(2) - 4);
}

TEST(Grille, PlacementEnTwips) {
    QWidget fenetre;
    fenetre.resize(800, 600);
    Grille g(&fenetre);
    Prepare(g);
    g.Fixe_position(1500, 300);
    g.Fixe_largeur(6000);
    g.Fixe_hauteur(3000);
    EXPECT_EQ(g.geometry(), QRect(100, 20, 400, 200));
    EXPECT_EQ(g.Gauche(), 1500);
    Ajuste_largeur_grille(g);
    EXPECT_EQ(g.Largeur(), Pixels_en_twips(Twips_en_pixels(350 + 3400 + 10)));
}
