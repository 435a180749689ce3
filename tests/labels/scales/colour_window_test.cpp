// The colour window driven as a user drives it, over the formulation stand-in's label scale table.
#include <gtest/gtest.h>

#include <QTest>

#include "common/window_driver.h"
#include "labels/scales/colour_window.h"
#include "labels/scales/label_scales.h"
#include "labels/station_list/station_list.h"
#include "scales_fixture.h"

using namespace labels;
using platform::Reponse;
using testsupport::Messages;

namespace {

// Runs the colour window against a real label table: the fixture seeds rows, the tests build the
// window from station entries, click or press keys on its grid, then validate or abandon and check
// the grid, the messages shown and the table. Grid rows follow the order of the entries, so row 1
// is label 101 and row 4 is label 104. Answers to message boxes are queued before the action that
// raises them. The label connection is shared state, which one test swaps for a read-only one to
// make a write fail.
class Fenetre_couleurs : public Echelles {
protected:
    void SetUp() override {
        Echelles::SetUp();
        testsupport::Garde_fou();
        factories::Formulation = QStringLiteral("ORBEN");
        // 101 white (no row), 102 cyan, 103 a word outside the nine, 104 a row without colour.
        ASSERT_TRUE(
            Enregistre_couleur_etiquette(3, QStringLiteral("102"), QStringLiteral("FR"), QStringLiteral("CYAN")));
        // Inserted directly under site 35, the key the writers use for factory 3. This leaves
        // ECHELLE null, where a colour writer creating the row would put 100, so later checks can
        // tell seeded rows from created ones.
        Ligne(QStringLiteral("VESTRIM_ECHELLE_ETIQ"), QStringLiteral("CODE_USINE,CODE_ETIQUETTE,LANGUE,COULEUR"),
              {35, QStringLiteral("103"), QStringLiteral("FR"), QStringLiteral("BLEU")});
        Ligne(QStringLiteral("VESTRIM_ECHELLE_ETIQ"), QStringLiteral("CODE_USINE,CODE_ETIQUETTE,LANGUE"),
              {35, QStringLiteral("104"), QStringLiteral("NL")});
    }
    // Entries of the station's list ("ORBEN" layout: the language last).
    static QString Entree(const QString& code, const QString& nom, const QString& langue) {
        // The language starts after 12 + 40 + 130 = 182 characters. leftJustified pads but does
        // not cut, so a code longer than 12 would push the name out of its column.
        return code.leftJustified(12) + nom.leftJustified(40) + QString(130, QLatin1Char(' ')) + langue;
    }
    QStringList Entrees() const {
        return {Entree("101", "PORC CROISSANCE", "FR"), Entree("102", "PORC FINITION", "FR"),
                Entree("103", "TRUIE GESTANTE", "FR"), Entree("104", "VLEESVARKEN", "NL")};
    }
    static QStringList Colonne(const foundation::Modele_grille& g, int colonne) {
        QStringList t;
        // Starts at 1 because row 0 holds the headings.
        for (int l = 1; l < g.Nb_lignes(); ++l) t << g.Texte(l, colonne);
        return t;
    }
    static void Clic(FRM_couleur& f, int ligne, int colonne) {
        // The cell must be made current first: Clic_cellule takes no position.
        f.GRD_couleur->Fixe_cellule(ligne, colonne);
        f.Clic_cellule();
    }
    static void Touche(FRM_couleur& f, int ligne, char touche) {
        f.GRD_couleur->Fixe_cellule(ligne, FRM_couleur::col_couleur);
        int code = touche;
        // Emits the grid's own signal instead of calling a handler, so the window's connection to
        // it is tested too.
        Q_EMIT f.GRD_couleur->Touche_pressee(code);
    }
};

}  // namespace

TEST_F(Fenetre_couleurs, ChargementDepuisLaListe) {
    FRM_couleur f(Entrees());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Couleurs d'étiquettes"));
    const auto& g = *f.GRD_couleur;
    EXPECT_EQ(g.Nb_colonnes(), 4);
    EXPECT_EQ(g.Texte(0, 0), QStringLiteral("Code"));
    EXPECT_EQ(g.Texte(0, 2), QStringLiteral("Couleur"));
    // Zero width hides the language from the user, yet its text stays readable in the grid, as
    // checked below.
    EXPECT_EQ(g.Largeur_colonne(FRM_couleur::col_langue), 0);
    EXPECT_EQ(g.Largeur_colonne(FRM_couleur::col_nom), 3000);
    EXPECT_EQ(Colonne(g, FRM_couleur::col_code), (QStringList{"101", "102", "103", "104"}));
    EXPECT_EQ(Colonne(g, FRM_couleur::col_nom),
              (QStringList{"PORC CROISSANCE", "PORC FINITION", "TRUIE GESTANTE", "VLEESVARKEN"}));
    EXPECT_EQ(Colonne(g, FRM_couleur::col_langue), (QStringList{"FR", "FR", "FR", "NL"}));
    // A label without row (101) and a row with a null colour (104) both show as BLANCHE, while the
    // unknown word of 103 is shown as stored.
    EXPECT_EQ(Colonne(g, FRM_couleur::col_couleur), (QStringList{"BLANCHE", "CYAN", "BLEU", "BLANCHE"}));
    EXPECT_EQ(g.Couleur_fond(2, FRM_couleur::col_couleur), QColor(0, 0xFF, 0xFF));
    EXPECT_EQ(g.Couleur_fond(1, FRM_couleur::col_couleur), QColor(Qt::white));
    EXPECT_FALSE(g.Couleur_fond(3, FRM_couleur::col_couleur).isValid());  // the grid's own
    EXPECT_EQ(g.Ligne(), 1);
    EXPECT_EQ(g.Colonne(), FRM_couleur::col_couleur);
}

// Clicks go through the cycle on the colour column only; a word outside the nine stays; keys choose.
TEST_F(Fenetre_couleurs, ClicsEtTouches) {
    FRM_couleur f(Entrees());
    Clic(f, 1, FRM_couleur::col_couleur);
    // Two steps from white: BLANCHE to CYAN, then CYAN to MAGENTA.
    Clic(f, 1, FRM_couleur::col_couleur);
    EXPECT_EQ(f.GRD_couleur->Texte(1, FRM_couleur::col_couleur), QStringLiteral("MAGENTA"));
    EXPECT_EQ(f.GRD_couleur->Couleur_fond(1, FRM_couleur::col_couleur), QColor(0xFF, 0, 0xFF));
    Clic(f, 1, FRM_couleur::col_nom);
    EXPECT_EQ(f.GRD_couleur->Texte(1, FRM_couleur::col_couleur), QStringLiteral("MAGENTA"));
    Clic(f, 3, FRM_couleur::col_couleur);
    EXPECT_EQ(f.GRD_couleur->Texte(3, FRM_couleur::col_couleur), QStringLiteral("BLEU"));

    Touche(f, 4, 'm');
    EXPECT_EQ(f.GRD_couleur->Texte(4, FRM_couleur::col_couleur), QStringLiteral("MARRON"));
    // M serves two colours: from BLANCHE it gives MARRON, and pressed again on MARRON it gives
    // MAGENTA. Upper and lower case count the same.
    Touche(f, 4, 'M');
    EXPECT_EQ(f.GRD_couleur->Texte(4, FRM_couleur::col_couleur), QStringLiteral("MAGENTA"));
    Touche(f, 2, 'B');
    // B alternates too: label 102 goes from CYAN to BLEUE, then to BLANCHE.
    Touche(f, 2, 'B');
    EXPECT_EQ(f.GRD_couleur->Texte(2, FRM_couleur::col_couleur), QStringLiteral("BLANCHE"));
    Touche(f, 2, 'x');
    EXPECT_EQ(f.GRD_couleur->Texte(2, FRM_couleur::col_couleur), QStringLiteral("BLANCHE"));
}

// "&Valider" stores the rows changed only, then says so; with no change it closes silently.
TEST_F(Fenetre_couleurs, ValiderEnregistreLesLignesChangees) {
    {
        // No answer is queued here, since closing without a change must raise no message.
        FRM_couleur f(Entrees());
        f.BUT_valider->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_TRUE(Messages::Textes().isEmpty());
    }
    const QStringList avant = Rangees();
    FRM_couleur f(Entrees());
    // One changed label has no row (101) and the other has one (104), so a single validation
    // covers both the insert and the update.
    Touche(f, 1, 'J');
    Touche(f, 4, 'R');
    Messages::Repondre(Reponse::Ok);
    f.BUT_valider->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Messages::Textes(), QStringList{"Changements enregistrés !"});
    // The new row 101 gets scale 100, whereas 104 keeps its null scale because only its colour is
    // updated.
    EXPECT_EQ(Lignes(QStringLiteral("select CODE_ETIQUETTE, LANGUE, ECHELLE, COULEUR from VESTRIM_ECHELLE_ETIQ order "
                                    "by CODE_ETIQUETTE")),
              (QStringList{"101|FR|100|JAUNE", "102|FR|100|CYAN", "103|FR|<null>|BLEU", "104|NL|<null>|ROUGE"}));
    // Three rows become four: 101 is added and 104 is updated in place.
    EXPECT_EQ(Rangees().size(), avant.size() + 1);
}

// The window stores a colour under the language the station reads it by, whatever the source.
TEST_F(Fenetre_couleurs, MemeLangueQueLaStation) {
    struct Cas {
        const char* formulation;
        QString entree;
        const char* langue;
    };
    // XY is a decoy: FERU must take NL from the code 202_NL, and TEXTE must fall back to FR
    // because 203 has no underscore.
    for (const Cas& c :
         {Cas{"ORBEN", Entree("201", "PORC", "NL"), "NL"}, Cas{"FERU", Entree("202_NL", "PORC", "XY"), "NL"},
          Cas{"TEXTE", Entree("203", "PORC", "XY"), "FR"}}) {
        SCOPED_TRACE(c.formulation);
        // Changes only how entries are read. The label origin stays ORBEN, so all three cases
        // write to the same table.
        factories::Formulation = QLatin1String(c.formulation);
        const QString code = Code_entree(c.entree);
        ASSERT_EQ(Langue_entree(c.entree, factories::Formulation), QLatin1String(c.langue));
        FRM_couleur f({c.entree});
        Touche(f, 1, 'J');
        Messages::Repondre(Reponse::Ok);
        f.BUT_valider->click();
        // Reads back with the station's language; a colour stored under another one would not be
        // found.
        EXPECT_EQ(Renvoie_couleur_etiquette(3, code, QLatin1String(c.langue)), QStringLiteral("JAUNE"));
        // Shown again from the same row.
        FRM_couleur encore({c.entree});
        EXPECT_EQ(encore.GRD_couleur->Texte(1, FRM_couleur::col_couleur), QStringLiteral("JAUNE"));
    }
}

// A colour that cannot be stored keeps the window open, says which label, and is tried again.
TEST_F(Fenetre_couleurs, EchecDEnregistrement) {
    FRM_couleur f(Entrees());
    // A dialog never shown is not visible, so without this the isVisible check below could not
    // pass.
    f.show();
    Touche(f, 2, 'V');
    // Swapped after the window has loaded its colours, so that only the write fails.
    Connexion_en_lecture_seule();
    Messages::Repondre(Reponse::Ok);
    f.Valider();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Messages::Textes(), QStringList{"La couleur n'a pas pu être enregistrée pour l'étiquette 102 : vérifiez "
                                              "l'accès à la base."});
    foundation::OraDatabaseOrigEtiq = base;
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    // No key is pressed again: the failed row must still count as changed for this second attempt
    // to store VERTE.
    f.Valider();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Renvoie_couleur_etiquette(3, QStringLiteral("102"), QStringLiteral("FR")), QStringLiteral("VERTE"));
}

// "&Abandon" asks only when something changed; No keeps the window open.
TEST_F(Fenetre_couleurs, Abandon) {
    {
        FRM_couleur f(Entrees());
        f.show();
        f.BUT_abandon->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(Messages::Textes().isEmpty());
    }
    FRM_couleur f(Entrees());
    f.show();
    Clic(f, 1, FRM_couleur::col_couleur);
    // Answers are used in order: No for the first click on Abandon, Yes for the second.
    Messages::Repondre({Reponse::Non, Reponse::Oui});
    f.BUT_abandon->click();
    EXPECT_TRUE(f.isVisible());
    f.BUT_abandon->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Messages::Textes(), (QStringList{"Etes-vous sûr de vouloir quitter sans enregistrer ?",
                                               "Etes-vous sûr de vouloir quitter sans enregistrer ?"}));
    // An empty colour shows that the CYAN set by the click never reached the table.
    EXPECT_EQ(Renvoie_couleur_etiquette(3, QStringLiteral("101"), QStringLiteral("FR")), QString());
}
