/*
 * Exports one hand-built formula to two outside destinations and checks what arrives. The factory
 * record is read first, because it supplies the credentials of the destination connection. The
 * same formula then goes through the global list of formulas read into the import table, and
 * directly into an RJE file whose writing also produces a text file on the share. The connections
 * and settings are globals, so they must be set before the calls that use them.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "app/demo.h"
#include "app/wiring.h"
#include "common/testsupport.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "formats/database_exports/nutriciel_export.h"
#include "formula/rje/rje_file.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"

// The demo factory that takes its formulas into MOVANE's import tables, reached through its own
// settings as the transfer window opens it.
TEST(DemoBasesExterieures, UneUsineLivreDansMovane) {
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    ASSERT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();
    auto& site = foundation::configuration_site;
    site.base_usines_access = true;
    site.CHEMIN_BASE_USINES = dossier;
    foundation::repertoire_ini = dossier;
    foundation::base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));
    // The current factory code is a global apart from the record that Lit_usine fills, so both are
    // given the same number.
    factories::CODE_USINE = 7;
    ASSERT_TRUE(factories::Lit_usine(7));
    const auto& u = factories::usine;
    EXPECT_EQ(u.TYPE_DEST, QStringLiteral("NUTRICIEL"));
    ASSERT_TRUE(foundation::Ouverture_base_oracle(foundation::OraDatabaseDest, u.DSN_DEST, u.UID_DEST, u.PWD_DEST));

    formula::Type_formule f;
    f.code_usine = f.code_gestion = QStringLiteral("PV1001");
    f.nom = QStringLiteral("Porc charcutier");
    // Version 2 appears as "0002" in the import table and as plain "2" at the end of the text
    // file's name.
    f.indice_version = 2;
    for (const char* mp : {"BLE", "ORGE"}) {
        formula::Type_ligne_mp l;
        l.pourcentage = 50;
        l.code_usine_mp = l.code_gestion_mp = QString::fromLatin1(mp);
        formula::Ajoute_ligne(f, l);
    }
    formula::formules_lues = {f};
    // The formulas are not passed as an argument: the exporter takes them from formules_lues,
    // filled just above.
    formats::Exporte_formules_NUTRICIEL(1, foundation::OraDatabaseDest);
    EXPECT_EQ(testsupport::Lignes(foundation::OraDatabaseDest, QStringLiteral("SELECT * FROM movane.impform")),
              QStringList{"PV1001|0002|PV1001|0002|Porc charcutier"});

    // The KAPLUND files go to the share the demo's settings name.
    app::Enregistre_fenetres();
    // This tests that the hook is set, without calling it; the file expected at the end depends on
    // it.
    ASSERT_TRUE(formula::Ecrit_fichier_KAPLUND);
    ASSERT_TRUE(formula::Ecrit_formule_rje(f, dossier + QStringLiteral("TEMP/ENVOI.RJE"), false, 0, 0, true, true));
    EXPECT_TRUE(QFileInfo::exists(dossier + QStringLiteral("TEMP/partage/programmes/kaplund/formule_PV1001_2.txt")));
}
