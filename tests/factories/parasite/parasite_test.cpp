// The parasite formulas of the current factory and their window, on a formulation stand-in.
#include <gtest/gtest.h>

#include <QTest>

#include "common/testsupport.h"
#include "factories/parasite/parasite_formulas.h"
#include "factories/parasite/parasite_window.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"

using namespace factories;
using platform::Reponse;
using testsupport::Messages;

namespace {

// The code under test reaches the formulation through the global connection, which is the one kept
// here, so Lignes sees what that code writes. The current factory is site 35.
class Parasites : public ::testing::Test {
protected:
    void SetUp() override {
        base = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin("FORMULATION.DB"), "ORBEN");
        foundation::OraDatabaseOrig = base;
        usine.CODE_USINE_ORBEN = QStringLiteral("35");
        // Must run before Code, which inserts into this table.
        foundation::Verifie_existence_table_parasite(base);
    }
    // Inserts directly and for any site, which lets a test plant another factory's codes.
    void Code(int site, const QString& code) {
        base->Execute("INSERT INTO VESTRIM_FORMULE_PARASITE (CODE_USINE, CODE_FORMULE_USINE) VALUES (?, ?)",
                      {site, code});
    }
    QStringList Lignes(const QString& sql) { return testsupport::Lignes(base, sql); }
    platform::Connexion_ptr base;
};

TEST_F(Parasites, VerificationEtNettoyage) {
    Code(35, "A1");
    Code(36, "B2");
    EXPECT_TRUE(Verifie_formule_parasite("A1"));
    EXPECT_FALSE(Verifie_formule_parasite("B2"));  // another factory's
    // The quotes are part of the code looked up; read as SQL, the condition would hold and the
    // result would be true.
    EXPECT_FALSE(Verifie_formule_parasite("A1' or '1'='1"));
    // Blanks go inside a code as well as around it, and entries left empty are dropped.
    EXPECT_EQ(Nettoie_codes_parasites({" A 1 ", "", "  ", "B2"}), (QStringList{"A1", "B2"}));
    // When nothing remains, one empty entry is kept instead of an empty list.
    EXPECT_EQ(Nettoie_codes_parasites({"", " "}), QStringList{""});
    EXPECT_EQ(Cherche_doublon({"A", "B", "C", "B", "A"}), std::make_optional(std::make_pair(1, 5)));
    EXPECT_EQ(Cherche_doublon({"A", "B"}), std::nullopt);
    // Writing replaces the codes of the current site: A1 goes, the empty entry is skipped, and B2
    // of site 36 is left alone.
    Ecrit_formules_parasites({"X'1", "", "Y"});
    EXPECT_EQ(Lignes("SELECT CODE_USINE, CODE_FORMULE_USINE FROM VESTRIM_FORMULE_PARASITE ORDER BY 1, 2"),
              (QStringList{"35|X'1", "35|Y", "36|B2"}));
}

TEST_F(Parasites, FenetreVideEtSaisie) {
    FRM_parasite fenetre;
    fenetre.show();
    auto& g = *fenetre.GRD_parasite;
    // Row 0 is the header and row 1 an empty line to type in; column 0 numbers the lines and
    // column 1 holds the code.
    ASSERT_EQ(g.Nb_lignes(), 2);
    EXPECT_EQ(g.Texte(1, 0), "1");
    EXPECT_EQ(g.Texte(0, 1), "Code");
    // Enter on an empty last row adds nothing.
    g.setFocus();
    g.Fixe_cellule(1, 1);
    QTest::keyClick(&g, Qt::Key_Return);
    EXPECT_EQ(g.Nb_lignes(), 2);
    QTest::keyClicks(&g, "a 1");
    EXPECT_EQ(g.Texte(1, 1), "a 1");
    // With the last row filled, Enter adds a row and moves to it, so the next keys land in row 2.
    QTest::keyClick(&g, Qt::Key_Return);
    ASSERT_EQ(g.Nb_lignes(), 3);
    EXPECT_EQ(g.Texte(2, 0), "2");
    QTest::keyClicks(&g, " a1");
    // Two codes equal once their blanks are gone: refused with their lines, the window stays.
    Messages::Repondre(Reponse::Ok);
    fenetre.BUT_ok->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Doublon entre les lignes 1 et 2 !"});
    EXPECT_TRUE(fenetre.isVisible());
    // The cleaned codes are put back into the grid even when the save is refused.
    EXPECT_EQ(g.Texte(1, 1), "a1");
    Messages::Efface();
    // The Delete key removes the current row; on the only row it empties it.
    g.Fixe_cellule(2, 1);
    // With the double gone only "a1" is left, and the next OK can save.
    QTest::keyClick(&g, Qt::Key_Delete);
    EXPECT_EQ(g.Nb_lignes(), 2);
    Messages::Repondre(Reponse::Ok);
    fenetre.BUT_ok->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Changements enregistrés !"});
    EXPECT_FALSE(fenetre.isVisible());
    EXPECT_EQ(Lignes("SELECT CODE_USINE, CODE_FORMULE_USINE FROM VESTRIM_FORMULE_PARASITE"), QStringList{"35|a1"});
}

TEST_F(Parasites, ToutEffacerEtAbandon) {
    Code(35, "B");
    Code(35, "A");
    Code(36, "C");
    {
        FRM_parasite fenetre;
        fenetre.show();
        // Sorted, although B was inserted first, and without C, which belongs to site 36.
        EXPECT_EQ(fenetre.Codes(), (QStringList{"A", "B"}));
        // Unchanged: OK closes without writing.
        fenetre.BUT_ok->click();
        EXPECT_FALSE(fenetre.isVisible());
    }
    {
        FRM_parasite fenetre;
        fenetre.show();
        auto& g = *fenetre.GRD_parasite;
        g.setFocus();
        g.Fixe_cellule(1, 1);
        QTest::keyClick(&g, Qt::Key_Delete);
        // Answering No to the question about abandoning keeps the window and its unsaved change.
        Messages::Repondre(Reponse::Non);
        fenetre.BUT_abandon->click();
        EXPECT_TRUE(fenetre.isVisible());
        // The first Delete took A away, so B is now the only row: this one empties it and the row
        // stays.
        QTest::keyClick(&g, Qt::Key_Delete);
        EXPECT_EQ(fenetre.Codes(), QStringList{""});
        Messages::Repondre(Reponse::Ok);
        fenetre.BUT_ok->click();
        // Saving a single empty entry deletes both codes of site 35 and writes none.
        EXPECT_EQ(Lignes("SELECT CODE_USINE, CODE_FORMULE_USINE FROM VESTRIM_FORMULE_PARASITE"), QStringList{"36|C"});
    }
}

}  // namespace
