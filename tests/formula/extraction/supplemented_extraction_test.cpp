// The extraction of a base formula with its supplemented formulas and mineral orders.
#include <gtest/gtest.h>

#include "formula/extraction/extraction.h"
#include "formula/reader/formula_reader.h"
#include "formula/rje/rje_file.h"
#include "formula/supplementation/supplementation_fixture.h"
#include "foundation/databases/connections.h"

using namespace formula;

namespace {

// Each test extracts formula 200 of site 35 and checks what follows it in the file: first its
// active supplemented formulas, then the mineral formulas made from recent orders. The return
// value counts all the formulas written, the base included.
class Extraction_supplementee : public Supplementations {
protected:
    void SetUp() override {
        Supplementations::SetUp();
        auto& usine = factories::usine;
        usine.GESTION_SUPPL = true;
        usine.GESTION_SUPPL_FORM = true;
        usine.CREATION_FORMULE_MINERALE = true;
        // The shares expected below hold under this mode: a supplement of 2 takes its place inside
        // the 100, so 70 falls to 68.6.
        usine.MODE_CALCUL_SUPPL = 1;
        chemin = testsupport::Chemin(QStringLiteral("RJE35_2.TMP"));
        // Materials 42 and 43 are the supplements; they are recognised in the file by their
        // factory codes C42 and C43.
        Matiere(42, "CUIVRE", "C42");
        Matiere(43, "ZINC", "C43");
        Formule(200, {70, 30});
        Supplementation(35, "M1", "Médicament", true, {{"42", "CUIVRE", 2}});
        Supplementation(35, "Z1", "Zinc", false, {{"43", "ZINC", 1}});
        // Site 36 has its own M1, so that a supplemented formula of that factory can also be
        // resolved when it is the one that manufactures.
        Supplementation(36, "M1", "Médicament", true, {{"42", "CUIVRE", 2}});
    }
    // A mineral order line on base factory code U200.
    void Commande(const QString& commande, int ligne, const QString& creation, const QStringList& mineraux,
                  const QString& code = QStringLiteral("FM1"), int site = 35) {
        QString colonnes = QStringLiteral(
            "CODE_USINE,CODE_COMMANDE,NO_LIGNE,CODE_USINE_BASE,QUANTITE_BASE,NOM_FORMULE_MINERALE,CODE_GESCOM,"
            "CODE_FORMULE_USINE,DATE_CREATION");
        // These values must stay in the order of the columns above. The commercial code is built
        // from the factory code: FM1 gives GMFM1.
        QVariantList valeurs{site, commande, ligne, "U200", 1000, "F200+MINERAUX", "GM" + code, code, creation};
        for (int i = 0; i < mineraux.size(); ++i) {
            // An empty entry leaves its columns null but keeps its rank: {"42", "", "43"} fills
            // minerals 1 and 3, with quantities 20 and 60, and nothing for 2.
            if (mineraux[i].isEmpty()) continue;
            // Both markers take the same rank. Two columns are added here and two values just
            // below, so the insert stays in step.
            colonnes += QStringLiteral(",CODE_MINERAL_%1,QTE_MINERAL_%1").arg(i + 1);
            valeurs << mineraux[i] << 20 * (i + 1);
        }
        Ligne(QStringLiteral("VESTRIM_FORM_MIN"), colonnes, valeurs);
    }
    QString chemin;
};

TEST_F(Extraction_supplementee, BaseSupplementeesPuisMinerales) {
    Formule_supplementee({.base = "200",
                          .supplementation = "M1",
                          .code_gescom = "G200M1",
                          .code_usine = "S20001",
                          .nom = "F200 MEDICAMENTEUX",
                          .code_usine_base = "U200",
                          .code_gescom_base = "G200"});
    Formule_supplementee({.base = "200",
                          .supplementation = "Z1",
                          .code_gescom = "G200Z1",
                          .code_usine = "S20002",
                          .nom = "F200 ZINC",
                          .code_usine_base = "U200",
                          .code_gescom_base = "G200"});
    // Same base and supplementation as the row before, but inactive: it must not be counted.
    Formule_supplementee({.base = "200", .supplementation = "Z1", .code_gescom = "OFF", .active = 0});
    // The same base at another factory: its supplemented formula is not this factory's.
    Formule_supplementee(
        {.site = 36, .base = "200", .supplementation = "M1", .code_gescom = "G36", .code_usine = "S36"});
    Commande("C1", 1, "2026-12-13 08:00:00", {"42"});
    Commande("C1", 2, "2026-12-13 08:00:00", {"42"}, "FM2");  // a second line of the same order
    Commande("C0", 1, "2026-12-09 08:00:00", {"43"}, "FM0");  // five days ago
    // Recent enough, but ordered for site 36, so it stays out as well.
    Commande("C9", 1, "2026-12-13 08:00:00", {"43"}, "FM9", 36);

    // Four formulas: the base, M1, Z1 and one mineral formula. Of four supplemented rows, the
    // inactive one and that of site 36 drop out; of four order lines, the second line of C1, the
    // order dated before 10/12 and that of site 36 do.
    EXPECT_EQ(Extrait_formule_rje(200, 1, chemin, false, QString(), false, false), 4);
    ASSERT_EQ(Decharge_fichier_rje(chemin), 4);
    const auto& f = formules_lues;
    EXPECT_EQ(f[0].code_usine, QStringLiteral("U200"));
    EXPECT_EQ(f[0].nb_lignes, 2);

    EXPECT_EQ(f[1].nom, QStringLiteral("F200 MEDICAMENTEUX"));
    EXPECT_EQ(f[1].code_usine, QStringLiteral("S20001"));
    EXPECT_EQ(f[1].code_gestion, QStringLiteral("G200M1"));
    EXPECT_EQ(f[1].code_usine_base, QStringLiteral("U200"));
    EXPECT_EQ(f[1].code_supplementation, QStringLiteral("M1"));
    // The supplement comes after the two base lines, at index 3 since lines count from 1; without
    // three lines the checks below would mean nothing.
    ASSERT_EQ(f[1].nb_lignes, 3);
    EXPECT_EQ(f[1].lignes[3].code_usine_mp, QStringLiteral("C42"));
    EXPECT_DOUBLE_EQ(f[1].lignes[3].pourcentage, 2);
    // The base line is scaled to make room for the supplement: 70 x (100 - 2) / 100 = 68.6.
    EXPECT_DOUBLE_EQ(f[1].lignes[1].pourcentage, 68.6);

    EXPECT_EQ(f[2].code_usine, QStringLiteral("S20002"));
    EXPECT_EQ(f[2].code_supplementation, QStringLiteral("Z1"));

    EXPECT_EQ(f[3].nom, QStringLiteral("F200+MINERAUX"));
    EXPECT_EQ(f[3].code_usine, QStringLiteral("FM1"));
    EXPECT_EQ(f[3].code_gestion, QStringLiteral("GMFM1"));
    ASSERT_EQ(f[3].nb_lignes, 3);
    EXPECT_EQ(f[3].lignes[3].code_usine_mp, QStringLiteral("C42"));
    // A mineral is added on top of the base and the whole brought back to 100: 20 for 1000 is 2
    // per 100, hence 2 x 100 / 102, about 1.961. This differs from the supplemented formula above,
    // where the share stays 2.
    EXPECT_NEAR(f[3].lignes[3].pourcentage, 2 * 100 / 102.0, 1e-3);
}

// The extraction rewrites the names in the table, yet the file carries the name the row had when
// it was read.
TEST_F(Extraction_supplementee, NomsRafraichisMaisEcritsCommeLus) {
    auto& usine = factories::usine;
    usine.MODE_ATTRIBUTION_NGS = 1;
    usine.MODE_ATTRIBUTION_NUS = 0;
    Formule_supplementee({.base = "200",
                          .supplementation = "Z1",
                          .code_gescom = "G200Z1",
                          .code_usine = "S20002",
                          .nom = "ANCIEN NOM",
                          .code_gescom_base = "G200",
                          .nom_gescom_base = QStringLiteral("ALIMENT D'ETE")});
    EXPECT_EQ(Extrait_formule_rje(200, 1, chemin, false, QString(), false, false), 2);
    ASSERT_EQ(Decharge_fichier_rje(chemin), 2);
    EXPECT_EQ(formules_lues[1].nom, QStringLiteral("ANCIEN NOM"));
    // One row comes back, its columns joined by a bar. Under the two modes set above, the first
    // name ends with the supplementation's name and the factory name with its code. The apostrophe
    // reaches the table unchanged.
    EXPECT_EQ(Lignes("SELECT Nom_formule_supplementee, Nom_formule_supplementee_usine FROM VESTRIM_FORM_SUPPL"),
              QStringList{"ALIMENT D'ETE+Zinc|ALIMENT D'ETE+Z1"});
}

TEST_F(Extraction_supplementee, MineralManquantEtCommandeDeTroisMineraux) {
    Commande("C2", 1, "2026-12-14 07:00:00", {"42", "", "43"});
    EXPECT_EQ(Extrait_formule_rje(200, 1, chemin, false, QString(), false, false), 2);
    ASSERT_EQ(Decharge_fichier_rje(chemin), 2);
    // Three minerals: 42 (20), an empty second one, 43 (60) of a base of 1000.
    const Type_formule& m = formules_lues[1];
    // The codes are collected first, so the test does not depend on the order in which the two
    // minerals are written.
    QStringList codes;
    for (int i = 1; i <= m.nb_lignes; ++i) codes << m.lignes[size_t(i)].code_usine_mp;
    EXPECT_TRUE(codes.contains(QStringLiteral("C42")));
    EXPECT_TRUE(codes.contains(QStringLiteral("C43")));
}

// The supplemented formulas of the factory that manufactures this one's formulas.
TEST_F(Extraction_supplementee, SiteDeFabrication) {
    // The factory table links internal codes to formulation sites: 1 is 35 and 2 is 36. The
    // current factory is 1 but 2 manufactures for it, so supplemented formulas are looked up under
    // site 36.
    auto& site = foundation::configuration_site;
    site.base_usines_access = true;
    foundation::base_usines = platform::Connexion::Cree_fichier(testsupport::Chemin(QStringLiteral("USINES.MDB")));
    foundation::base_usines->Execute("Create table USINES (CODE_USINE Int, CODE_USINE_ORBEN Text)");
    foundation::base_usines->Execute("Insert into USINES values (1, '35'), (2, '36')");
    factories::CODE_USINE = 1;
    factories::usine.CODE_USINE_FABRICATION = 2;
    Formule_supplementee({.base = "200", .supplementation = "M1", .code_gescom = "G35", .code_usine = "S35"});
    Formule_supplementee(
        {.site = 36, .base = "200", .supplementation = "M1", .code_gescom = "G36", .code_usine = "S36"});
    EXPECT_EQ(Extrait_formule_rje(200, 1, chemin, false, QString(), false, false), 2);
    ASSERT_EQ(Decharge_fichier_rje(chemin), 2);
    // S36 and not S35: the manufacturing site replaces the factory's own, it is not added to it,
    // which is why the count is 2 and not 3.
    EXPECT_EQ(formules_lues[1].code_usine, QStringLiteral("S36"));
}

// An active supplemented formula and a recent order both exist, so three formulas would be
// possible. With an origin other than ORBEN only the base formula is written.
TEST_F(Extraction_supplementee, UsineHorsFormulationUneSeuleFormule) {
    Formule_supplementee({.base = "200", .supplementation = "M1", .code_gescom = "G35", .code_usine = "S35"});
    Commande("C1", 1, "2026-12-13 08:00:00", {"42"});
    factories::usine.TYPE_ORIGINE = QStringLiteral("FICHIER");
    EXPECT_EQ(Extrait_formule_rje(200, 1, chemin, false, QString(), false, false), 1);
}

}  // namespace
