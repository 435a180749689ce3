#include <gtest/gtest.h>

#include <QFile>

#include "app/demo.h"
#include "common/odbc_sources.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formula/recoding/recoding.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/site_config.h"
#include "transfer/code_upkeep/code_upkeep.h"
#include "transfer/table_copy/table_copy.h"

// The demo's two formulation schemas, reached by the data-source names the table copy proposes
// (the demo's odbc.ini): the shared tables copy from the demo base into the group's, the
// correction puts right the stale base numbers, the demo's recoding file renumbers L'ISLE's
// supplemented formulas, and the code upkeep lists the demo site's formulas and raw materials.
TEST(DemoTablesPartagees, CopieCorrectionRecodificationEtCodes) {
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    ASSERT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();
    // The run command names the demo's odbc.ini in ODBCINI; the tests have their own file, which
    // takes the demo's data sources.
    {
        QFile sources(testsupport::Fichier_sources_odbc());
        ASSERT_TRUE(sources.open(QIODevice::Append));
        sources.write("\n" + testsupport::Lit_fichier(dossier + "odbc.ini"));
    }
    foundation::configuration_site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    ASSERT_TRUE(foundation::Ouverture_base_oracle(foundation::OraDatabaseOrig, QStringLiteral("ORBEN_FRISCAVEN"),
                                                  QStringLiteral("ORBEN"), QStringLiteral("x")));
    ASSERT_TRUE(foundation::Ouverture_base_oracle(foundation::OraDatabaseDest, QStringLiteral("ORBEN_GROUPE"),
                                                  QStringLiteral("ORBEN"), QStringLiteral("x")));
    EXPECT_EQ(foundation::OraDatabaseDest->Chemin_fichier(), dossier + "FORMULATION_GROUPE.DB");
    const transfer::Bilan_copie bilan =
        transfer::Copie_tables_vestrim(foundation::OraDatabaseOrig, foundation::OraDatabaseDest, true);
    ASSERT_TRUE(bilan.Reussie()) << transfer::Message_bilan(bilan).toStdString();
    EXPECT_GE(bilan.tables[2].copiees, 6);  // three supplemented formulas of each of two sites, at least
    // Their label scales, and PONTIVY's three labels flagged for the representatives.
    EXPECT_EQ(bilan.tables[4].copiees, 9);

    // The look-ups follow the code settings of each site's demo factory, in the own database,
    // whatever the current factory (none here).
    factories::usine = {};
    factories::usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
    foundation::configuration_site.base_usines_access = true;
    foundation::base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));
    const transfer::Bilan_correction correction =
        transfer::Corrige_codes_orben_base(foundation::OraDatabaseDest, QStringLiteral("ORBEN"));
    EXPECT_EQ(correction.erreur, QString());
    EXPECT_GE(correction.corrigees, 2);
    EXPECT_EQ(testsupport::Lignes(foundation::OraDatabaseDest,
                                  QStringLiteral("select count(*) from VESTRIM_FORM_SUPPL where CODE_ORBEN_BASE = "
                                                 "'999999'")),
              QStringList({"0"}));
    // Each base number is its base formula's, whatever factory was opened last.
    EXPECT_EQ(testsupport::Lignes(foundation::OraDatabaseDest,
                                  QStringLiteral("select count(*) from VESTRIM_FORM_SUPPL where CODE_ORBEN_BASE <> "
                                                 "CODE_USINE_BASE")),
              QStringList({"0"}));
    EXPECT_TRUE(transfer::Message_correction(correction)
                    .startsWith(QString::number(correction.corrigees) + " code(s) de base ORBEN corrigé(s)"));

    // The recoding file of the settings folder fits L'ISLE's supplemented formulas.
    const QString formules_22 =
        QStringLiteral("select CODE_GESCOM from VESTRIM_FORM_SUPPL where CODE_USINE = 22 order by CODE_GESCOM");
    const QStringList avant = testsupport::Lignes(foundation::OraDatabaseDest, formules_22);
    ASSERT_EQ(avant.size(), 3);
    ASSERT_TRUE(formula::Recodification_possible(formula::Dossier_recodification(dossier)));
    EXPECT_EQ(
        formula::Recodifie(foundation::OraDatabaseDest, formula::Dossier_recodification(dossier), QStringLiteral("22")),
        QString());
    QStringList attendu;
    for (const QString& code : avant) attendu << QLatin1Char('G') + code;
    EXPECT_EQ(testsupport::Lignes(foundation::OraDatabaseDest, formules_22), attendu);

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
