// The demo's daily road: the run command's program, its transfer menu, a demo factory opened and
// its formulas listed.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "app/demo.h"
#include "app/wiring.h"
#include "common/testsupport.h"
#include "common/window_driver.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/main_window_load.h"
#include "foundation/startup/globals.h"
#include "transfer/lists/list_lines.h"

using namespace foundation;

TEST(DemonstrationTransfert, LeMenuTransfertOuvreUneUsineEtListeSesFormules) {
    // The name must be set before the main window is loaded; the process number keeps test
    // processes running side by side from sharing a lock.
    nom_verrou_instance = QStringLiteral("pirandel-demo-transfert-%1").arg(QCoreApplication::applicationPid());
    qputenv("TMPDIR", testsupport::Dossier_test().toUtf8());
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    ASSERT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();

    app::Enregistre_fenetres();
    FRM_menuprin principale;
    ASSERT_EQ(Charge_fenetre_principale(principale, {QStringLiteral("-R") + dossier, QStringLiteral("-T")}),
              Issue_demarrage::Continuer)
        << testsupport::Messages::Textes().join('\n').toStdString();
    principale.show();
    principale.Active();
    auto* menu = principale.findChild<QAction*>(QStringLiteral("MNU_transfert"));
    // Asserted because a disabled action does nothing when triggered: the window would never open
    // and the lists below would stay empty.
    ASSERT_TRUE(menu->isEnabled());

    QString titre, rappel;
    QStringList lignes, etiquettes;
    // The handler is set before menu->trigger(), which returns only once the window has closed.
    // What it reads is kept in the variables above, because the widgets cannot be counted on
    // afterwards.
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        titre = w->windowTitle();
        // The label and both lists are read straight after this click, so opening the factory has
        // to be finished when the click returns.
        w->findChild<QPushButton*>(QStringLiteral("BUT_usine"))->click();  // the preselected factory
        rappel = w->findChild<QLabel*>(QStringLiteral("ZLB_rappel_formules"))->text();
        auto* liste = w->findChild<QListWidget*>(QStringLiteral("LST_formules"));
        for (int i = 0; i < liste->count(); ++i) lignes << liste->item(i)->text();
        auto* a_envoyer = w->findChild<QListWidget*>(QStringLiteral("LST_code_0"));
        for (int i = 0; i < a_envoyer->count(); ++i) etiquettes << a_envoyer->item(i)->text();
        // Queued before the first click on BUT_quitter, since the question about leaving the
        // factory comes up during that click.
        testsupport::Messages::Repondre(platform::Reponse::Oui);
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();  // leave the factory
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();  // close the window
    });
    testsupport::Garde_fou();
    menu->trigger();
    EXPECT_EQ(titre, QStringLiteral("Gestion des Transferts"));
    // SAINT-MALO, the demo's default factory, sends its formulas to its factory's folder.
    EXPECT_EQ(rappel, QStringLiteral("Formules issues de ORBEN et envoyées vers TEXTE (format RJE)"));
    // Without this minimum, an empty list would let the loop below pass without checking a single
    // line.
    ASSERT_GE(lignes.size(), 5);
    for (const QString& l : lignes) {
        // The length is asserted before the line is parsed, so a layout change shows up as a wrong
        // width rather than as puzzling field values.
        ASSERT_EQ(l.size(), 86) << l.toStdString();
        const transfer::Ligne_formule f = transfer::Lit_ligne_formule(l);
        EXPECT_FALSE(f.numero.isEmpty()) << l.toStdString();
        EXPECT_TRUE(f.date.isValid()) << l.toStdString();
        EXPECT_FALSE(f.version_interne.isEmpty()) << l.toStdString();
    }
    // The site's labels, never sent yet: three by product code, three by article code.
    ASSERT_EQ(etiquettes.size(), 6);
    // Either prefix is accepted for each label; the loop does not check that there are three of
    // each kind.
    for (const QString& l : etiquettes) {
        const QString code = transfer::Lit_ligne_etiquette(l).code_produit;
        EXPECT_TRUE(code.startsWith("E21") || code.startsWith("2100")) << code.toStdString();
    }
    // One message is allowed for, the question answered with Oui; a second one fails the test and
    // the texts are printed.
    EXPECT_TRUE(testsupport::Messages::Textes().size() <= 1)
        << testsupport::Messages::Textes().join('\n').toStdString();
}
