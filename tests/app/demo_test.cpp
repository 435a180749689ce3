// The run command's path: the demo's folder laid out, then the program started on it.
#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>

#include "app/demo.h"
#include "app/wiring.h"
#include "common/testsupport.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/main_window_load.h"
#include "foundation/own_database/own_database.h"

using namespace foundation;

TEST(Demonstration, LaFenetrePrincipaleSOuvreSurLesUsinesDeDemonstration) {
    nom_verrou_instance = QStringLiteral("pirandel-demo-test-%1").arg(QCoreApplication::applicationPid());
    qputenv("TMPDIR", testsupport::Dossier_test().toUtf8());
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    ASSERT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();

    app::Enregistre_fenetres();
    FRM_menuprin fenetre;
    ASSERT_EQ(Charge_fenetre_principale(fenetre, {QStringLiteral("-R") + dossier, QStringLiteral("-T")}),
              Issue_demarrage::Continuer)
        << testsupport::Messages::Textes().join('\n').toStdString();
    fenetre.show();
    fenetre.Active();
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('\n').toStdString();
    EXPECT_GE(nb_usines, 2);
    for (const char* menu : {"MNU_usines", "MNU_transfert", "MNU_options", "MNU_quitter", "MNU_a_propos"}) {
        auto* a = fenetre.findChild<QAction*>(QString::fromLatin1(menu));
        ASSERT_NE(a, nullptr) << menu;
        EXPECT_TRUE(a->isVisible()) << menu;
    }
    for (const char* menu : {"MNU_options", "MNU_quitter", "MNU_a_propos", "MNU_parametres", "MNU_imprimante"})
        EXPECT_TRUE(fenetre.findChild<QAction*>(QString::fromLatin1(menu))->isEnabled()) << menu;
    // The demo user is the site's administrator: the settings and users menus are there.
    EXPECT_TRUE(fenetre.findChild<QAction*>("MNU_parametres")->isVisible());
}
