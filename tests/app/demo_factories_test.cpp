#include <gtest/gtest.h>

#include <QFileInfo>

#include "app/demo.h"
#include "common/testsupport.h"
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
    EXPECT_EQ(foundation::REP_TEMP, dossier + QStringLiteral("TEMP/TEMP22/"));
    for (int16_t code : {1, 3}) {
        factories::CODE_USINE = code;
        EXPECT_TRUE(factories::Lit_usine(code));
    }
    EXPECT_FALSE(factories::Lit_usine(4));
}
