/*
 * Lays the demo out in the test's folder, points the global site settings at it, opens its
 * USINES.MDB as the factory base and reads factory records back. Both tests work on process-wide
 * state: the site settings, the factory connection, CODE_USINE and the record that Lit_usine
 * leaves in factories::usine. Each one therefore goes through the same order: layout, settings and
 * connection, CODE_USINE, Lit_usine, and then the checks on the record and its tables.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <utility>

#include "app/demo.h"
#include "common/testsupport.h"
#include "factories/correspondence/correspondence_tables.h"
#include "factories/prohibitions/prohibitions.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"

TEST(DemoUsines, TroisUsinesLivrantDansLeDossierDeTravail) {
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    ASSERT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();
    ASSERT_TRUE(QFileInfo::exists(dossier + QStringLiteral("USINES.MDB")));

    // Read back as the program reads them.
    auto& site = foundation::configuration_site;
    // The settings file is not read here, so the globals that lead to the demo's base are set by
    // hand. Nothing puts them back afterwards, so the other test sets its own.
    site.base_usines_access = true;
    site.CHEMIN_BASE_USINES = dossier;
    foundation::repertoire_ini = dossier;
    foundation::base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));
    factories::CODE_USINE = 2;
    ASSERT_TRUE(factories::Lit_usine(2));
    EXPECT_EQ(factories::usine.NOM_USINE, QStringLiteral("L'ISLE"));
    const QString livraison = factories::usine.CHEMIN_FICHIER_FORM_DEST_USINE;
    EXPECT_TRUE(livraison.startsWith(dossier + QStringLiteral("TEMP/livraisons/"))) << livraison.toStdString();
    EXPECT_TRUE(QFileInfo(livraison).isDir());
    EXPECT_EQ(factories::nb_nutriments_usine, 10);
    // The test never assigns REP_TEMP: the value has to come out of the calls above.
    EXPECT_EQ(foundation::REP_TEMP, dossier + QStringLiteral("TEMP/TEMP22/"));
    for (int16_t code : {1, 3}) {
        factories::CODE_USINE = code;
        EXPECT_TRUE(factories::Lit_usine(code));
    }
    // 4 falls between codes that exist (3 and 7), so this covers a gap in the numbering.
    EXPECT_FALSE(factories::Lit_usine(4));
    // The versions sent go into production wherever the files reach a press; BREST only gets
    // management files.
    for (const auto& [code, en_production] : {std::pair<int16_t, bool>{1, true}, {2, true}, {3, false}, {7, true}}) {
        factories::CODE_USINE = code;
        ASSERT_TRUE(factories::Lit_usine(code)) << code;
        EXPECT_EQ(factories::usine.MAJ_DATE_PROD, en_production) << code;
    }
}

// The demo's L'ISLE numbers nutrients and raw materials its own way: its correspondence tables
// load as the factory editor loads them; the prohibitions have their comments.
TEST(DemoUsines, TablesDeCorrespondanceEtInterdits) {
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    ASSERT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();
    auto& site = foundation::configuration_site;
    site.base_usines_access = true;
    site.CHEMIN_BASE_USINES = dossier;
    foundation::repertoire_ini = dossier;
    foundation::base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));
    factories::CODE_USINE = 2;
    ASSERT_TRUE(factories::Lit_usine(2));
    ASSERT_TRUE(factories::usine.TABLES_CORRESPONDANCE);
    ASSERT_TRUE(factories::Lit_table_cor_nu());
    ASSERT_TRUE(factories::Lit_table_cor_mp());
    EXPECT_EQ(factories::nb_table_cor_nu, 4);  // one of the five is not sent
    EXPECT_EQ(factories::Renvoie_libelle_cor("1208", factories::nb_table_cor_nu, factories::table_cor_nu),
              QStringLiteral("PROTEINE BRUTE"));
    // The reverse direction: from the factory's own code 410 back to TTSOJA, where the check above
    // goes from a code to its label.
    EXPECT_EQ(factories::Renvoie_code_cor_inverse("410", factories::nb_table_cor_mp, factories::table_cor_mp),
              QStringLiteral("TTSOJA"));
    EXPECT_EQ(factories::Renvoie_texte_interdit(QStringLiteral("FARINES ANIMALES")),
              QStringLiteral("Interdit aux ruminants"));
    // An ingredient with no comment gives an empty text; a null QString and an empty one compare
    // equal.
    EXPECT_EQ(factories::Renvoie_texte_interdit(QStringLiteral("OGM")), QString());
}
