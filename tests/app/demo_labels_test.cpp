#include <gtest/gtest.h>

#include <QDir>
#include <tuple>

#include "app/demo.h"
#include "common/testsupport.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/labels/imported_labels.h"
#include "formula/labels/stored_labels.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "labels/label_file/label_file.h"
#include "labels/simplification/simplification.h"
#include "platform/text/textfile.h"

namespace {

// The demo laid out in the test's folder, SAINT-MALO open with its formulation and label
// connections, the name and code sections of its labels kept.
class DemoEtiquettes : public ::testing::Test {
protected:
    void SetUp() override {
        dossier = testsupport::Chemin("demo/");
        QString erreur;
        ASSERT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();
        auto& site = foundation::configuration_site;
        site.base_usines_access = true;
        site.CHEMIN_BASE_USINES = dossier;
        site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
        foundation::repertoire_ini = dossier;
        foundation::base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));
        factories::CODE_USINE = 1;
        ASSERT_TRUE(factories::Lit_usine(1));
        const auto& u = factories::usine;
        ASSERT_TRUE(foundation::Ouverture_base_oracle(foundation::OraDatabaseOrigEtiq, u.DSN_ORIGINE_ETIQ,
                                                      u.UID_ORIGINE_ETIQ, u.PWD_ORIGINE_ETIQ));
        ASSERT_TRUE(foundation::Ouverture_base_oracle(foundation::OraDatabaseOrig, u.DSN_ORIGINE, u.UID_ORIGINE,
                                                      u.PWD_ORIGINE));
        factories::usine.EXTRACTION_10001_10004[1] = 3;
    }
    QString dossier;
};

}  // namespace

// The demo's labels, reached as a demo factory reaches them: through its label connection.
TEST_F(DemoEtiquettes, SaintMaloLitSesEtiquettesStockeesEtImportees) {
    // The first formula has two label versions, and its first one a Dutch label.
    EXPECT_EQ(formula::Renvoie_etiquette_courante(QStringLiteral("10001"), 2), 610001);
    EXPECT_EQ(formula::Renvoie_langue_etiquette(710001), QStringLiteral("NL"));
    QString systeme;
    EXPECT_EQ(formula::Renvoie_LBL_VE_NR_par_texte(QStringLiteral("10001"), QStringLiteral("F210000S"), systeme), 2);
    QString code;
    ASSERT_TRUE(formula::Lit_etiquette_ORBEN(610001, &code));
    EXPECT_EQ(code, QStringLiteral("F210000S"));
    EXPECT_TRUE(formula::etiquette_recto_verso);
    ASSERT_GT(formula::nb_lignes_etiquette, 8);
    EXPECT_EQ(formula::lignes_etiquette[0].texte, QStringLiteral("TRUIE GESTANTE FARINE SAC 25 KG"));
    EXPECT_EQ(formula::lignes_etiquette[0].type_etiquette, QStringLiteral(" "));
    for (int i = 0; i < formula::nb_lignes_etiquette; ++i)
        EXPECT_NE(formula::lignes_etiquette[size_t(i)].balise, QStringLiteral("@"));

    // The label base holds what the factory received, each import dated, the older release a
    // month before the newer one.
    QStringList dates;
    {
        auto r = foundation::OraDatabaseOrigEtiq->Requete(
            QStringLiteral("SELECT IETIE_DATE FROM IMPORT_ETIQ_ENT WHERE IETIE_CODE = 'F210000' ORDER BY IETIE_IND"));
        for (; !r->Fin(); r->Suivant()) dates << r->Valeur(0).toString();
    }
    EXPECT_EQ(dates, (QStringList{"2026-11-12 07:30:00", "2026-12-12 07:30:00"}));
    for (const QString& d :
         testsupport::Lignes(foundation::OraDatabaseOrigEtiq, QStringLiteral("SELECT IETIE_DATE FROM IMPORT_ETIQ_ENT")))
        EXPECT_TRUE(formula::Date(d).has_value()) << d.toStdString();
    // Read, the newest release first.
    std::vector<formula::Type_ligne_etiquette_simplifiee> lignes;
    int16_t indice = 0;
    ASSERT_GT(formula::Lit_etiquette_importee(QStringLiteral("F210000"), lignes, indice), 5);
    EXPECT_EQ(lignes[0].nom_produit, QStringLiteral("TRUIE GESTANTE FARINE"));
    EXPECT_GT(indice, 0);
    EXPECT_EQ(formula::largeur_etiquette, 100);
    int16_t precedent = int16_t(indice - 1);
    if (precedent > 0) {
        ASSERT_GT(formula::Lit_etiquette_importee(QStringLiteral("F210000"), lignes, precedent), 5);
        EXPECT_EQ(lignes.back().texte, QStringLiteral("Version précédente"));
    }
}

// Stored labels of the demo become the label files the factory receives: the bag version of the
// first formula (its name, code and barcode sections, a line the label keeps for itself, a
// composition over several lines, analysis values padded into a column, two sides), then its
// Dutch label at a factory whose labels hold 40 characters a line. The bytes are those checked by
// hand, fonts and measures included.
TEST_F(DemoEtiquettes, SimplificationDesEtiquettesEnFichiersLlb) {
    foundation::REP_TEMP = testsupport::Chemin(QStringLiteral("TEMP21/"));
    ASSERT_TRUE(QDir().mkpath(foundation::REP_TEMP));
    const QString attendus = testsupport::Dossier_sources() + QStringLiteral("tests/app/fixtures/");
    for (const auto& [numero, fichier, maximum, lignes] :
         {std::tuple{610001, QStringLiteral("F210000S.LLB"), 0, 13},
          std::tuple{710001, QStringLiteral("F210000_NL.LLB"), 40, 8}}) {
        factories::usine.NB_MAX_CAR_ETIQ[1] = int16_t(maximum);
        QString code;
        ASSERT_TRUE(formula::Lit_etiquette_ORBEN(numero, &code));
        labels::Lignes_simplifiees simplifiees;
        EXPECT_EQ(
            labels::Simplifie_etiquette(formula::lignes_etiquette, formula::nb_lignes_etiquette, simplifiees, code),
            lignes)
            << numero;
        const QString chemin = foundation::REP_TEMP + fichier;
        EXPECT_EQ(testsupport::Lit_fichier(chemin), testsupport::Lit_fichier(attendus + fichier))
            << fichier.toStdString();
        // It reads back as it was made.
        labels::Lignes_simplifiees relues;
        EXPECT_EQ(labels::Lit_etiquette_simplifiee(chemin, relues), lignes);
    }
}
