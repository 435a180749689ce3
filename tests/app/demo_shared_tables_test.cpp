#include <gtest/gtest.h>

#include "app/demo.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/site_config.h"
#include "transfer/code_upkeep/code_upkeep.h"
#include "transfer/table_copy/table_copy.h"

// The demo's two formulation schemas: the shared tables copy from the demo base into the group's,
// the correction puts right the stale base numbers, and the code upkeep lists the demo site's
// formulas and raw materials.
TEST(DemoTablesPartagees, CopieCorrectionEtCodes) {
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    ASSERT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();
    foundation::configuration_site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    ASSERT_TRUE(foundation::Ouverture_base_oracle(foundation::OraDatabaseOrig, dossier + "FORMULATION.DB",
                                                  QStringLiteral("ORBEN"), QStringLiteral("x")));
    ASSERT_TRUE(foundation::Ouverture_base_oracle(foundation::OraDatabaseDest, dossier + "FORMULATION_GROUPE.DB",
                                                  QStringLiteral("ORBEN"), QStringLiteral("x")));
    const transfer::Bilan_copie bilan =
        transfer::Copie_tables_vestrim(foundation::OraDatabaseOrig, foundation::OraDatabaseDest, true);
    ASSERT_TRUE(bilan.Reussie()) << transfer::Message_bilan(bilan).toStdString();
    EXPECT_GE(bilan.tables[2].copiees, 6);  // three supplemented formulas of each of two sites, at least
    EXPECT_EQ(bilan.tables[4].copiees, 6);  // and their label scales

    // The look-ups follow the current factory's code settings: none here.
    factories::usine = {};
    factories::usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
    const transfer::Bilan_correction correction =
        transfer::Corrige_codes_orben_base(foundation::OraDatabaseDest, QStringLiteral("ORBEN"));
    EXPECT_EQ(correction.erreur, QString());
    EXPECT_GE(correction.corrigees, 2);
    EXPECT_EQ(testsupport::Lignes(foundation::OraDatabaseDest,
                                  QStringLiteral("select count(*) from VESTRIM_FORM_SUPPL where CODE_ORBEN_BASE = "
                                                 "'999999'")),
              QStringList({"0"}));

    factories::usine.UID_ORIGINE = QStringLiteral("ORBEN");
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("21");
    ASSERT_TRUE(foundation::Ouverture_base_oracle(foundation::OraDatabaseOrig, dossier + "FORMULATION.DB",
                                                  QStringLiteral("ORBEN"), QStringLiteral("x")));
    const auto formules = transfer::Liste_codes_formules(false, false);
    ASSERT_TRUE(formules.has_value());
    EXPECT_GE(formules->size(), 20u);
    EXPECT_FALSE(formules->front().code_usine.isEmpty());
    const auto matieres = transfer::Liste_codes_mp(false);
    ASSERT_TRUE(matieres.has_value());
    EXPECT_GE(matieres->size(), 20u);
}
