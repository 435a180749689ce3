/*
 * Exercises the window that chooses the generic printer, from filling its list to saving or giving
 * up the choice. The choice lives in two places, configuration_site in memory and the settings
 * file in the test folder, and both are checked after each way out. The globals and the file must
 * be ready before FRM_imprimante is built, because its controls are read right after construction.
 */
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "foundation/main_window/printer_window.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/text/ini_profile.h"
#include "platform/ui/printing.h"

using namespace foundation;
using testsupport::Controle;

namespace {
QString Ini() { return testsupport::Chemin("PIRANDEL.INI"); }
}  // namespace

// Starts from a printer absent from the list, so the displayed text and the list entries can be
// told apart: ANCIENNE is shown, yet the entries are the known printers followed by COURANTE.
TEST(FenetreImprimante, ListeChoixEtEnregistrement) {
    repertoire_ini = testsupport::Dossier_test();
    testsupport::Ecrit_fichier(Ini(), "[SITE]\r\nIMPRIMANTE_GENERIQUE=ANCIENNE\r\n");
    configuration_site.IMPRIMANTE_GENERIQUE = QStringLiteral("ANCIENNE");
    configuration_site.NOM_SITE = QStringLiteral("SITE");

    FRM_imprimante f;
    auto* liste = Controle<QComboBox>(&f, "CBX_imprimante");
    ASSERT_NE(liste, nullptr);
    ASSERT_NE(Controle<QLabel>(&f, "ZLB_titre_forme"), nullptr);
    EXPECT_EQ(Controle<QLabel>(&f, "ZLB_titre_forme")->text(), QStringLiteral("FRM_imprimante"));
    // The configured printer is shown even when it is not installed; the list ends with COURANTE.
    EXPECT_EQ(liste->currentText(), QStringLiteral("ANCIENNE"));
    QStringList attendus = platform::Liste_imprimantes();
    attendus << QStringLiteral("COURANTE");
    QStringList entrees;
    for (int i = 0; i < liste->count(); ++i) entrees << liste->itemText(i);
    EXPECT_EQ(entrees, attendus);

    // Typing is refused: only a listed entry can be chosen.
    QTest::keyClicks(liste->lineEdit(), "XYZ");
    EXPECT_EQ(liste->currentText(), QStringLiteral("ANCIENNE"));

    liste->setCurrentIndex(liste->findText(platform::nom_imprimante_pdf));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    // The click runs while the dialog is being executed, so its result code can be collected:
    // Accepted here.
    const int r = testsupport::Execute(f, [&] { Controle<QPushButton>(&f, "BUT_valider")->click(); });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{QStringLiteral("Imprimante enregistrée !")});
    EXPECT_EQ(configuration_site.IMPRIMANTE_GENERIQUE, platform::nom_imprimante_pdf);
    EXPECT_EQ(platform::Lit_chaine_profil(Ini(), "SITE", "IMPRIMANTE_GENERIQUE", "?"), platform::nom_imprimante_pdf);
    // The whole configuration is written, not only the printer.
    EXPECT_EQ(platform::Lit_chaine_profil(Ini(), "SITE", "NOM_SITE", "?"), QStringLiteral("SITE"));
}

TEST(FenetreImprimante, AbandonNeChangeRien) {
    repertoire_ini = testsupport::Dossier_test();
    testsupport::Ecrit_fichier(Ini(), "[SITE]\r\nIMPRIMANTE_GENERIQUE=COURANTE\r\n");
    configuration_site.IMPRIMANTE_GENERIQUE = QStringLiteral("COURANTE");
    imprimante_ligne_commande = QStringLiteral("AUTRE");  // does not lock this window
    FRM_imprimante f;
    auto* liste = Controle<QComboBox>(&f, "CBX_imprimante");
    EXPECT_TRUE(liste->isEnabled());
    // Moves the choice away from COURANTE, the last entry, so that giving up has a real change to
    // discard.
    liste->setCurrentIndex(0);
    const int r = testsupport::Execute(f, [&] { Controle<QPushButton>(&f, "BUT_abandon")->click(); });
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_EQ(configuration_site.IMPRIMANTE_GENERIQUE, QStringLiteral("COURANTE"));
    EXPECT_EQ(platform::Lit_chaine_profil(Ini(), "SITE", "IMPRIMANTE_GENERIQUE", "?"), QStringLiteral("COURANTE"));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
}
