// The label platform on the demo: BREST sends two formulas from the transfer window; their label
// requests reach the demo's exchange folder, the demo's platform answers while the window waits,
// and each computed label is read, written as a label file of BREST's work folder and its answer
// filed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>

#include "app/demo.h"
#include "app/demo_platform.h"
#include "app/wiring.h"
#include "common/testsupport.h"
#include "common/window_driver.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/main_window_load.h"
#include "foundation/startup/globals.h"
#include "platform/database/database.h"
#include "platform/text/textfile.h"
#include "transfer/lists/list_lines.h"

using namespace foundation;
using testsupport::Messages;

// The main window runs with a platform started beforehand, and the whole dialogue happens inside
// the modal handler. The checks afterwards look only at what remains on disk and in the
// formulation database.
TEST(DemonstrationPlateforme, EtiquettesDesFormulesEnvoyeesCalculees) {
    // The process id in the lock name keeps test processes running at the same time from blocking
    // one another.
    nom_verrou_instance = QStringLiteral("pirandel-demo-plateforme-%1").arg(QCoreApplication::applicationPid());
    qputenv("TMPDIR", testsupport::Dossier_test().toUtf8());
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    ASSERT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();
    const QString tavlin = app::Dossier_tavlin_demo(dossier);
    // The platform has to be running before the formulas are sent, because the transfer waits for
    // its answers.
    app::Lance_plateforme_demo(dossier, testsupport::Contexte_test());

    app::Enregistre_fenetres();
    FRM_menuprin principale;
    ASSERT_EQ(Charge_fenetre_principale(principale, {QStringLiteral("-R") + dossier, QStringLiteral("-T")}),
              Issue_demarrage::Continuer);
    principale.show();
    principale.Active();
    QStringList envoyees, messages;
    // Registered before the menu is triggered: trigger() does not return until the transfer window
    // has closed.
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* usines = w->findChild<QComboBox*>(QStringLiteral("CBX_usine"));
        usines->setCurrentIndex(usines->findText(QStringLiteral("BREST")));
        w->findChild<QPushButton*>(QStringLiteral("BUT_usine"))->click();
        auto* liste = w->findChild<QListWidget*>(QStringLiteral("LST_formules"));
        QStringList numeros;
        for (int i = 0; i < liste->count() && numeros.size() < 2; ++i) {
            const auto l = transfer::Lit_ligne_formule(liste->item(i)->text());
            // The list can show several versions of one formula. Skipping a number already taken
            // gives two distinct formulas, each at the first version listed.
            if (numeros.contains(l.numero)) continue;
            numeros << l.numero;
            // This "number_version" key is the base of the file names checked later: "30_" + key +
            // ".xml" for the exchange and key + ".LLB" for the label.
            envoyees << l.numero + QLatin1Char('_') + l.version_interne;
            liste->item(i)->setSelected(true);
        }
        Messages::Efface();
        // Replies are consumed in order: Oui for the confirmation question, then Ok for the box
        // announcing the end.
        Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok});
        w->findChild<QPushButton*>(QStringLiteral("BUT_transfert_0"))->click();
        // Copied before leaving, so that the question asked on quitting does not end up in the
        // comparison.
        messages = Messages::Textes();
        // A reply left over from the transfer would otherwise answer the quitting question in
        // place of the Oui queued next.
        Messages::Reponses_en_attente().clear();
        Messages::Repondre(platform::Reponse::Oui);
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();
        // The first click may leave only the factory. The second is sent only if the window is
        // still open.
        if (QApplication::activeModalWidget() == w) w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();
    });
    testsupport::Garde_fou(60000);
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();
    Messages::Reponses_en_attente().clear();

    ASSERT_EQ(envoyees.size(), 2);
    EXPECT_EQ(messages, (QStringList{"Etes-vous sûr de vouloir transférer ces formules ?", "Transfert terminé !"}));
    // The platform took the requests; their traces stay, the answers read are filed in "old/".
    EXPECT_TRUE(QDir(tavlin + "in").entryList({"*.xml"}, QDir::Files).isEmpty());
    QStringList traces;
    // Traces lie in one subfolder per month, so the files of all of them are gathered; a run
    // crossing the end of a month still finds both.
    for (const QString& mois : QDir(tavlin + "in/trace").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        traces += QDir(tavlin + "in/trace/" + mois).entryList(QDir::Files);
    QStringList anciennes = QDir(tavlin + "out/old").entryList(QDir::Files);
    QStringList attendues;
    for (const QString& e : envoyees) attendues << QStringLiteral("30_") + e + QStringLiteral(".xml");
    attendues.sort();
    traces.sort();
    anciennes.sort();
    EXPECT_EQ(traces, attendues);
    EXPECT_EQ(anciennes, attendues);
    // Each computed label is BREST's label file of the formula version, and nothing waits.
    for (const QString& e : envoyees) {
        const auto lignes = platform::Lit_lignes_windows(dossier + "TEMP/TEMP30/" + e + ".LLB");
        // The reader returns an optional. The ASSERT stops the test on an unreadable or empty file
        // before first() is used on it.
        ASSERT_TRUE(lignes && !lignes->isEmpty()) << e.toStdString();
        EXPECT_TRUE(lignes->first().startsWith(QStringLiteral("9000"))) << lignes->first().toStdString();
    }
    auto formulation = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("FORMULATION.DB"),
                                                                   QStringLiteral("ORBEN"));
    EXPECT_EQ(testsupport::Lignes(formulation, QStringLiteral("SELECT count(*) FROM VESTRIM_ETIQ_SUPPL_ATTENTE")),
              QStringList{"0"});
    // One stored label per formula sent, hence 2.
    EXPECT_EQ(testsupport::Lignes(formulation, QStringLiteral("SELECT count(*) FROM ST_LBL WHERE NR >= 90000000")),
              QStringList{"2"});
}
