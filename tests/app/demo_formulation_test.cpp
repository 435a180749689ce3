/*
 * Checks the demo's formulation base from two sides: as a factory reaches it through its record,
 * and as its generator builds it at a chosen scale. The first test reads factory 1, opens the
 * formulation connection with the origin settings of that record, then follows the site to its
 * formulas, versions, labels and compositions, partly through the program's lookups and partly
 * through direct SQL. The second needs no factory and no global connection: it generates two small
 * bases from one seed and compares them.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "app/demo.h"
#include "app/demo_formulation.h"
#include "common/testsupport.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/schema_lookups.h"
#include "formula/formulation/versions.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"

// The demo's formulation base, reached as a demo factory reaches it: through its own settings.
TEST(DemoFormulation, LesUsinesDeDemonstrationTrouventLeursFormules) {
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    ASSERT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();
    ASSERT_TRUE(QFileInfo::exists(dossier + QStringLiteral("FORMULATION.DB")));

    auto& site = foundation::configuration_site;
    site.base_usines_access = true;
    site.CHEMIN_BASE_USINES = dossier;
    site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    foundation::repertoire_ini = dossier;
    foundation::base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));
    factories::CODE_USINE = 1;
    ASSERT_TRUE(factories::Lit_usine(1));
    const auto& u = factories::usine;
    // The data source, user and password come from the record just read, so Lit_usine has to
    // succeed first. The queries below run on this same global connection.
    ASSERT_TRUE(
        foundation::Ouverture_base_oracle(foundation::OraDatabaseOrig, u.DSN_ORIGINE, u.UID_ORIGINE, u.PWD_ORIGINE));

    // The factory's site, its formulas, their versions and compositions.
    EXPECT_EQ(formula::Renvoie_nom_systeme(u.CODE_USINE_ORBEN.toInt()), QStringLiteral("Usine de SAINT-MALO"));
    const QStringList formules =
        testsupport::Lignes(foundation::OraDatabaseOrig, QStringLiteral("SELECT NR FROM ORBEN.SP WHERE SY_NR = ") +
                                                             u.CODE_USINE_ORBEN + QStringLiteral(" ORDER BY NR"));
    // This must stop the test on failure, as the next checks index formules[0] and formules[1].
    ASSERT_GE(formules.size(), 40);
    // Every formula has its description, which the lists show.
    EXPECT_EQ(formula::Renvoie_description_formule(formules[0]), QStringLiteral("TRUIE GESTANTE FARINE"));
    EXPECT_EQ(formula::Renvoie_description_formule(formules[1]), QStringLiteral("TRUIE ALLAITANTE FARINE"));
    // Counts over all sites, not just this factory's. TRIM makes a description of blanks count as
    // missing, so one such formula would turn the expected 0 into 1.
    EXPECT_EQ(testsupport::Lignes(foundation::OraDatabaseOrig,
                                  QStringLiteral("SELECT COUNT(*) FROM ORBEN.SP WHERE NOT EXISTS (SELECT 1 FROM "
                                                 "ORBEN.SP_TAAL T WHERE T.SP_NR = SP.NR AND TRIM(T.DESCR) <> '')")),
              QStringList{"0"});
    int produites = 0;
    for (const QString& f : formules) {
        const int version = formula::Renvoie_version_en_production(f.toInt());
        // -1 fails the test for any formula, while 0 is accepted and merely leaves the formula out
        // of the count.
        ASSERT_NE(version, -1) << f.toStdString();
        if (version <= 0) continue;
        // The call gets its own variables for the version and the system; neither is looked at
        // afterwards, as the yes or no answer is what counts.
        int32_t interne = version;
        QString systeme;
        if (formula::Verifie_existence_formule(f.toInt(), interne, systeme)) ++produites;
    }
    // Also keeps the loop from passing with nothing in production: at least 30 of the 40 or more
    // formulas must have a version that is found.
    EXPECT_GE(produites, 30);
    // Stored labels of the newest versions, with their identity sections, and the bag and Dutch
    // labels of the first formula.
    EXPECT_EQ(testsupport::Lignes(foundation::OraDatabaseOrig,
                                  QStringLiteral("SELECT COUNT(*) FROM ST_LBL L JOIN ST_LBL_LN N ON N.ST_LBL_NR = L.NR "
                                                 "WHERE N.LBL_SEC_TYPE_NR IN (10001, 10004, 10006)")),
              QStringList{"132"});  // 30 labels, and 3 of formulas numbered after each of the 4 sites
    // Every composition adds up to 100 %.
    EXPECT_EQ(testsupport::Lignes(foundation::OraDatabaseOrig,
                                  QStringLiteral("SELECT COUNT(*) FROM (SELECT SP_NR, VE_NR, SUM(AANDEEL) S FROM "
                                                 "ST_PFO_GS GROUP BY SP_NR, VE_NR) WHERE ABS(S - 100) > 0.0001")),
              QStringList{"0"});
}

TEST(DemoFormulation, LaMemeGraineDonneLaMemeBaseEtLEchelleSuit) {
    app::Echelle_formulation petite;
    petite.formules = 12;
    petite.versions_max = 1;
    // Equal minimum and maximum leave nothing to the draw, so the row totals checked below can be
    // worked out exactly. The nutrients are pinned the same way.
    petite.lignes_min = petite.lignes_max = 100;
    petite.matieres = 110;
    petite.nutriments = petite.nutriments_min = 300;
    QString erreur;
    const QString a = testsupport::Chemin("a.db"), b = testsupport::Chemin("b.db");
    ASSERT_TRUE(app::Cree_formulation_demo(a, petite, 7, erreur)) << erreur.toStdString();
    ASSERT_TRUE(app::Cree_formulation_demo(b, petite, 7, erreur)) << erreur.toStdString();
    auto ba = platform::Connexion::Ouvre_fichier(a), bb = platform::Connexion::Ouvre_fichier(b);
    // The sort on formula, version and material fixes the row order, without which two equal bases
    // could list their rows differently. The share is compared too, though not sorted on.
    const QString contenu = QStringLiteral("SELECT SP_NR, VE_NR, GS_NR, AANDEEL FROM ST_PFO_GS ORDER BY 1, 2, 3");
    EXPECT_EQ(testsupport::Lignes(ba, contenu), testsupport::Lignes(bb, contenu));
    // 12 formulas x 1 version x 100 lines = 1200 composition rows.
    EXPECT_EQ(testsupport::Lignes(ba, QStringLiteral("SELECT COUNT(*) FROM ST_PFO_GS")), QStringList{"1200"});
    // 12 formulas x 1 version x 300 nutrients = 3600 rows.
    EXPECT_EQ(testsupport::Lignes(ba, QStringLiteral("SELECT COUNT(*) FROM ST_PFO_NU")), QStringList{"3600"});
    EXPECT_EQ(app::Echelle_banc_essai().formules, 1000);
}
