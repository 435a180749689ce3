/*
 * Checks the steps the database exports share before they write: number formatting, the 100 %
 * test, the merging of repeated raw materials, and the lookup of a formula's current label. The
 * first two tests work on plain values and a formula built in memory; the label test needs a
 * substitute database installed in the globals.
 */
#include "formats/database_exports/export_common.h"

#include "export_fixture.h"
#include "formula/formulation/formulation_schema.h"
#include "formula/labels/stored_labels.h"
#include "foundation/databases/connections.h"

using namespace formats;
using namespace testexport;

TEST(ExportsCommun, NombresAQuinzeChiffres) {
    EXPECT_EQ(Nombre_lie(12.5).toString(), QStringLiteral("12.5"));
    EXPECT_EQ(Nombre_lie(0.1 + 0.2).toString(), QStringLiteral("0.3"));
    EXPECT_EQ(Nombre_lie(125.0).toString(), QStringLiteral("125"));
    // The tolerance narrows as the second argument grows: a gap of 0.005 passes with 100, while a
    // gap of only 0.002 is refused with 500.
    EXPECT_TRUE(Total_a_100(99.995, 100));
    EXPECT_FALSE(Total_a_100(99.994, 100));
    EXPECT_TRUE(Total_a_100(99.9995, 500));
    EXPECT_FALSE(Total_a_100(99.998, 500));
}

// Lines merge by factory code into the first line that has it, which keeps its own name and
// management code: A becomes 10 + 5 + 1 = 16. Lines without a code count as one material too, 7 +
// 3 = 10.
TEST(ExportsCommun, FusionDesMatieresRepetees) {
    auto f = Formule("F", "F", "F", 1,
                     {{10, "A", "GA", "Blé"},
                      {20, "B", "GB"},
                      {5, "A", "GA2", "Blé bis"},
                      {7, "", ""},
                      {3, "", ""},
                      {1, "A", "GA"}});
    Fusionne_matieres_repetees(f);
    ASSERT_EQ(f.nb_lignes, 3);
    EXPECT_EQ(f.lignes[1].code_usine_mp, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(f.lignes[1].pourcentage, 16);
    EXPECT_EQ(f.lignes[1].code_gestion_mp, QStringLiteral("GA"));
    EXPECT_EQ(f.lignes[1].nom_mp, QStringLiteral("Blé"));
    EXPECT_DOUBLE_EQ(f.lignes[2].pourcentage, 20);
    EXPECT_EQ(f.lignes[3].code_usine_mp, QString());
    EXPECT_DOUBLE_EQ(f.lignes[3].pourcentage, 10);
    // The slot after the last kept line must be blank again, so no remains of a merged line stay
    // behind nb_lignes.
    EXPECT_EQ(f.lignes[4], formula::Type_ligne_mp{});
}

class Etiquette_courante : public Exports {};

TEST_F(Etiquette_courante, NumeroZeroOuMoinsUn) {
    auto orben = Substitut(QStringLiteral("FORMULATION.DB"), QStringLiteral("ORBEN"));
    formula::Cree_schema_formulation(*orben);
    foundation::OraDatabaseOrig = orben;
    foundation::parametres_connexion_usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
    // A missing row gives -1, while a row whose current label is NULL gives 0. Version 0 finds
    // 501's label without naming its version 3.
    orben->Execute(
        "INSERT INTO LBL_TAAL (SP_NR, LBL_VE_NR, ST_LBL_NR_CURR, TAAL_CODE) VALUES "
        "(501, 3, 8123, 'FR'), (502, 1, NULL, 'FR')");
    EXPECT_EQ(formula::Renvoie_etiquette_courante(QStringLiteral("501"), 3), 8123);
    EXPECT_EQ(formula::Renvoie_etiquette_courante(QStringLiteral("501"), 0), 8123);
    EXPECT_EQ(formula::Renvoie_etiquette_courante(QStringLiteral("501"), 4), -1);
    EXPECT_EQ(formula::Renvoie_etiquette_courante(QStringLiteral("502"), 1), 0);
    EXPECT_EQ(formula::Renvoie_etiquette_courante(QStringLiteral("503"), 0), -1);
}
