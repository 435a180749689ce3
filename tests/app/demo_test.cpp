// The run command's path: the demo's folder laid out, then the program started on it.
#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>

#include "app/demo.h"
#include "app/wiring.h"
#include "common/testsupport.h"
#include "common/window_driver.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/main_window_load.h"
#include "foundation/main_window/settings_window.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/text/textfile.h"

using namespace foundation;

TEST(Demonstration, LaFenetrePrincipaleSOuvreSurLesUsinesDeDemonstration) {
    // The process number makes the lock name differ between test processes running at the same
    // time, so one does not take another for an instance already started. It has to be set before
    // the main window is loaded.
    nom_verrou_instance = QStringLiteral("pirandel-demo-test-%1").arg(QCoreApplication::applicationPid());
    // Qt takes its temporary folder from TMPDIR on Unix, so temporary files land in the test's own
    // folder. The variable belongs to the whole process and stays set after this test.
    qputenv("TMPDIR", testsupport::Dossier_test().toUtf8());
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    ASSERT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();

    app::Enregistre_fenetres();
    FRM_menuprin fenetre;
    // The folder follows -R in the same argument, with no space between. Any result but Continuer
    // ends the test here, and the messages shown meanwhile are printed as the reason.
    ASSERT_EQ(Charge_fenetre_principale(fenetre, {QStringLiteral("-R") + dossier, QStringLiteral("-T")}),
              Issue_demarrage::Continuer)
        << testsupport::Messages::Textes().join('\n').toStdString();
    fenetre.show();
    fenetre.Active();
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('\n').toStdString();
    EXPECT_GE(nb_usines, 2);
    // The pointer is asserted before use, so a renamed menu fails with its name instead of
    // crashing the run.
    for (const char* menu : {"MNU_usines", "MNU_transfert", "MNU_options", "MNU_quitter", "MNU_a_propos"}) {
        auto* a = fenetre.findChild<QAction*>(QString::fromLatin1(menu));
        ASSERT_NE(a, nullptr) << menu;
        EXPECT_TRUE(a->isVisible()) << menu;
    }
    // MNU_usines and MNU_transfert are not in this list: this test asks only that they be visible,
    // not that they be enabled.
    for (const char* menu : {"MNU_options", "MNU_quitter", "MNU_a_propos", "MNU_parametres", "MNU_imprimante"})
        EXPECT_TRUE(fenetre.findChild<QAction*>(QString::fromLatin1(menu))->isEnabled()) << menu;
    // The demo user is the site's administrator: the settings and users menus are there.
    EXPECT_TRUE(fenetre.findChild<QAction*>("MNU_parametres")->isVisible());
}

TEST(Demonstration, SesReglagesSontCompletsEtTenus) {
    nom_verrou_instance = QStringLiteral("pirandel-demo-test-%1").arg(QCoreApplication::applicationPid());
    qputenv("TMPDIR", testsupport::Dossier_test().toUtf8());
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    ASSERT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();
    const QString ini = dossier + QStringLiteral("PIRANDEL.INI");
    // This copy is taken before the program starts, and the file is compared with it twice: after
    // the start and after the settings window has saved.
    const QStringList lignes = *platform::Lit_lignes_windows(ini);

    app::Enregistre_fenetres();
    FRM_menuprin fenetre;
    // Started as the run command starts it: settings and document models in the demo's folder.
    ASSERT_EQ(Charge_fenetre_principale(
                  fenetre, {QStringLiteral("-R") + dossier, QStringLiteral("-M") + dossier, QStringLiteral("-T")}),
              Issue_demarrage::Continuer)
        << testsupport::Messages::Textes().join('\n').toStdString();
    // Every key was there: the start wrote nothing back, and what the demo set is in force.
    EXPECT_EQ(*platform::Lit_lignes_windows(ini), lignes);
    // A reference to the shared settings, which the start has just filled; the values checked
    // below are those in force, not the text of the file.
    const auto& c = configuration_site;
    EXPECT_EQ(c.NOM_FORMULATEUR, QStringLiteral("FORMULATEUR DEMO"));
    EXPECT_EQ(c.REPERTOIRE_ORBEN, dossier + QStringLiteral("ORBEN/"));
    // The folder setting must keep its final slash, since the relative path is appended to it
    // directly.
    EXPECT_TRUE(QFileInfo(c.REPERTOIRE_ORBEN + QStringLiteral("VVD/SP_SEQ.CL")).isFile());
    EXPECT_TRUE(c.GESTION_ETIQ);
    EXPECT_TRUE(c.RAFRAICHISSEMENT_AUTOMATIQUE);
    EXPECT_TRUE(c.WORD_PRESENT);
    // Both names are appended to repertoire_modeles as it stands, the folder given with -M at the
    // start.
    for (const char* modele : {"MODELE_RJE.DOC", "MODELE_LLB.DOC"})
        EXPECT_TRUE(QFileInfo(repertoire_modeles + QString::fromLatin1(modele)).isFile()) << modele;

    // The settings window opens without a warning, and saving it as it stands changes nothing.
    FRM_parametres parametres;
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('\n').toStdString();
    // Execute runs the window and the lambda clicks its button meanwhile. Accepted shows that the
    // click passed the window's checks and closed it; a refusal would print its messages.
    const int r = testsupport::Execute(parametres, [&] { parametres.BUT_valider->click(); });
    EXPECT_EQ(r, QDialog::Accepted) << testsupport::Messages::Textes().join('\n').toStdString();
    // The same lines in the same order: saving must neither add, drop, reorder nor reformat a key.
    EXPECT_EQ(*platform::Lit_lignes_windows(ini), lignes);
}

// L'ISLE takes premix XML files and feeds QUAMBEL: its XML files, recipients, nutrient sequences and
// the demo user's formulation profile are there.
TEST(Demonstration, LIsleRecoitDesFichiersXmlEtNourritQuambel) {
    // This test never starts the program. It opens the prepared database files directly, so it
    // needs no lock name and no windows.
    qputenv("TMPDIR", testsupport::Dossier_test().toUtf8());
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    ASSERT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();
    const auto propre = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));
    // Access stores a true Yes/No value as -1, hence the first column. L'ISLE is number 2 in
    // USINES and DESTINATAIRE_XML but 22 in SEQ_QUAMBERIO, so the queries below cannot share one
    // number.
    EXPECT_EQ(testsupport::Lignes(propre, "SELECT ENVOI_XML, EMAIL_QUAMBEL FROM USINES WHERE CODE_USINE = 2"),
              QStringList{"-1|quambel@demo.invalid"});
    EXPECT_EQ(testsupport::Lignes(propre, "SELECT EMAIL_DESTINATAIRE FROM DESTINATAIRE_XML WHERE CODE_USINE = 2"),
              QStringList{"premix@demo.invalid"});
    EXPECT_EQ(testsupport::Lignes(propre, "SELECT COUNT(*) FROM SEQ_QUAMBERIO WHERE CODE_USINE = 22"),
              QStringList{"15"});
    // With no row found, value(0) gives an empty string where plain indexing would be out of
    // range; the file check below then reports the failure. The stored folder must end with a
    // separator, because the file name is appended directly.
    const QString origine = testsupport::Lignes(propre, "SELECT ORIGINE_XML FROM USINES WHERE CODE_USINE = 2").value(0);
    EXPECT_TRUE(QFileInfo(origine + QStringLiteral("fo_22000001_1.xml")).isFile()) << origine.toStdString();
    const auto formulation = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("FORMULATION.DB"),
                                                                         QStringLiteral("ORBEN"));
    EXPECT_EQ(testsupport::Lignes(formulation, "SELECT COUNT(*) FROM GBR_AUT"), QStringList{"1"});
    EXPECT_EQ(testsupport::Lignes(formulation, "SELECT CODE FROM NU WHERE NR = 13"), QStringList{"13"});
}
