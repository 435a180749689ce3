/*
 * Drives the small windows as a user would and checks what they show, return and wait for. The
 * modal ones block their caller, so a test first queues its clicks through Dans_la_fenetre_modale,
 * then makes the blocking call and compares results once it returns. Pauses, the clock, the
 * opening of documents and the executable's name are replaced through platform hooks. Pauses land
 * in the shared list attentes, so Sans_attente has to come before the code that waits.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "foundation/main_window/about_window.h"
#include "foundation/main_window/startup_window.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/message_window.h"
#include "platform/system/clock.h"
#include "platform/system/pause.h"
#include "platform/system/system_info.h"
#include "platform/ui/application.h"

using namespace foundation;

namespace {

// Runs `action` on the modal window once it is up; a watchdog closes any window left open.
template <typename F>
void Dans_la_fenetre_modale(F action) {
    // A zero timer fires only when an event loop runs, here the one started by the modal call that
    // follows. Queuing it after that call would be too late, since the call returns only when the
    // window closes. A failed ASSERT_NE leaves just this lambda, not the test.
    QTimer::singleShot(0, testsupport::Contexte_test(), [action] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        action(w);
    });
    // done(0) ends the dialog's own event loop, so a forgotten window gives a failed test and not
    // a run that hangs. With no modal dialog up the cast yields null and nothing happens.
    testsupport::Apres_temps_processeur(5000, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "fenêtre restée ouverte";
            d->done(0);
        }
    });
}

QPushButton* Bouton(QWidget* w, const QString& nom) { return w->findChild<QPushButton*>(nom); }

// Durations in milliseconds of the pauses asked for since the last Sans_attente, in order.
std::vector<int> attentes;
// Records each pause without sleeping, so a test can check the length of a wait that would really
// take seconds.
void Sans_attente() {
    attentes.clear();
    platform::Fixe_attente([](int ms) { attentes.push_back(ms); });
}

}  // namespace

// --- FRM_message ------------------------------------------------------------------------------

TEST(FRM_message, ReponsesSelonLesBoutons) {
    struct Cas {
        int style;
        const char* bouton;
        QStringList legendes;
        int reponse;
    } cas[] = {
        {style_oui_non_abandon, "BUT_command_2", {"Oui", "Non", "Abandon"}, reponse_abandon},
        {style_oui_non_abandon, "BUT_command_0", {"Oui", "Non", "Abandon"}, reponse_oui},
        {style_oui_non, "BUT_command_1", {"Oui", "Non"}, reponse_non},
        {1, "BUT_command_0", {"OK"}, reponse_ok},
        {0, "BUT_command_0", {"OK"}, reponse_ok},
        {9, "BUT_command_0", {"OK"}, reponse_ok},  // an unknown style still gets a way out
    };
    for (const Cas& c : cas) {
        QStringList vues;
        // vues is captured by reference: the lambda runs inside Message_personnalise, while the
        // local still exists. isVisibleTo leaves out the buttons that the style hides, which
        // findChildren also returns.
        Dans_la_fenetre_modale([&vues, nom = QString::fromLatin1(c.bouton)](QWidget* w) {
            EXPECT_EQ(w->objectName(), QStringLiteral("FRM_message"));
            for (auto* b : w->findChildren<QPushButton*>())
                if (b->isVisibleTo(w)) vues << b->text();
            QTest::mouseClick(Bouton(w, nom), Qt::LeftButton);
        });
        EXPECT_EQ(Message_personnalise(QStringLiteral("Voulez-vous continuer ?"), c.style), c.reponse) << c.style;
        EXPECT_EQ(vues, c.legendes) << c.style;
    }
}

TEST(FRM_message, MiseEnPageTitreEtLien) {
    FRM_message f;
    f.Prepare(QStringLiteral("Un message assez long pour élargir la fenêtre au-delà des boutons"),
              style_oui_non_abandon, QStringLiteral("Question"), QString());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Question"));
    // isVisibleTo asks whether the label would appear if f were shown; isVisible would be false
    // for every child here, as f is not shown yet.
    EXPECT_FALSE(f.findChild<QLabel*>(QStringLiteral("ZLB_lien"))->isVisibleTo(&f));
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("ZLB_titre_forme"))->text(), QStringLiteral("FRM_message"));
    // These pointers are used again after the second Prepare, so the test also needs the window to
    // keep its buttons and only hide the spare one.
    const auto boutons = f.Boutons();
    ASSERT_EQ(boutons.size(), 3);
    // Three buttons centred around the middle, 100 twips apart.
    const int milieu = f.width() / 2;
    EXPECT_NEAR(boutons[1]->geometry().center().x(), milieu, 2);
    EXPECT_LT(boutons[0]->geometry().right(), boutons[1]->x());
    EXPECT_NEAR(milieu - boutons[0]->x(), boutons[2]->geometry().right() - milieu, 3);

    // A second question with two buttons hides the third; an empty caption keeps the previous one.
    f.Prepare(QStringLiteral("Court"), style_oui_non, QString(), QStringLiteral("https://exemple.test/aide"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Question"));
    EXPECT_FALSE(boutons[2]->isVisibleTo(&f));
    // Even a short text leaves room for the buttons: 2 * 1315 + 500 = 3130 twips, at 15 twips per
    // pixel, gives 208 after integer division.
    EXPECT_GE(f.width(), (2 * 1315 + 500) / 15);
    auto* lien = f.findChild<QLabel*>(QStringLiteral("ZLB_lien"));
    EXPECT_TRUE(lien->isVisibleTo(&f));
    EXPECT_TRUE(lien->font().underline());

    // The link opens with the hourglass and a pause of five seconds.
    Sans_attente();
    QStringList ouverts;
    platform::Fixe_ouvreur_documents([&](const QString& l) {
        ouverts << l;
        return true;
    });
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTest::mouseClick(lien, Qt::LeftButton);
    // The opener writes to the local ouverts, so it is taken out before that list goes out of
    // scope.
    platform::Fixe_ouvreur_documents(nullptr);
    EXPECT_EQ(ouverts, QStringList{"https://exemple.test/aide"});
    EXPECT_EQ(attentes, std::vector<int>{5000});
    // A null override cursor shows that the hourglass was taken off again after the pause.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(FRM_message, EchapNeFermePas) {
    Dans_la_fenetre_modale([](QWidget* w) {
        // QDialog rejects on Escape by default. Here the window must still be up afterwards, and
        // the answer must come from the second button.
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        QTest::mouseClick(Bouton(w, QStringLiteral("BUT_command_1")), Qt::LeftButton);
    });
    EXPECT_EQ(Message_personnalise(QStringLiteral("Encore ?"), style_oui_non), reponse_non);
}

// --- A_propos -----------------------------------------------------------------------------------

TEST(A_propos, TextesEtChargementUnique) {
    configuration_site.SOCIETE = QStringLiteral("Aliments du Val");
    platform::Fixe_nom_executable(QStringLiteral("Pirandel"));
    Dans_la_fenetre_modale([](QWidget* w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("A_propos"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("A propos de ..."));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
                  QStringLiteral("Réalisé pour Aliments du Val"));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("ZLB_nom_appli"))->text(), QStringLiteral("PIRANDEL"));
        // The test program stands for the executable: found in the program's folder, with its date.
        const QString date = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toString("dd/MM/yyyy");
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("ZLB_version_date"))->text(),
                  QStringLiteral("Version ") + Version_programme() + QStringLiteral(" (") + date + ")");
        EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("Picture2"))->isVisibleTo(w));
        QTest::keyClick(w, Qt::Key_Escape);  // no way out but OK
        EXPECT_TRUE(w->isVisible());
        QTest::mouseClick(Bouton(w, QStringLiteral("But_OK")), Qt::LeftButton);
    });
    Affiche_a_propos(nullptr);
    A_propos* premier = A_propos_charge();
    ASSERT_NE(premier, nullptr);
    EXPECT_FALSE(premier->isVisible());  // hidden, still loaded

    // Shown again: the same window; its set-up did not run again, its activation did.
    configuration_site.SOCIETE = QStringLiteral("Autre");
    platform::Fixe_nom_executable(QStringLiteral("Pirandel2"));
    Dans_la_fenetre_modale([](QWidget* w) {
        // Label2 keeps the first company although SOCIETE is now "Autre", because it is filled at
        // set-up. The program's name is refreshed on activation and put in capitals, "Pirandel2"
        // giving "PIRANDEL2".
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
                  QStringLiteral("Réalisé pour Aliments du Val"));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("ZLB_nom_appli"))->text(), QStringLiteral("PIRANDEL2"));
        QTest::keyClick(w, Qt::Key_Return);  // OK is the default button
    });
    Affiche_a_propos(nullptr);
    EXPECT_EQ(A_propos_charge(), premier);
}

TEST(A_propos, VersionSansExecutable) {
    // An empty path and a path to no file both drop the date in brackets and leave the bare
    // version, which has three parts separated by two dots.
    EXPECT_EQ(Texte_version(QString()), QStringLiteral("Version ") + Version_programme());
    EXPECT_EQ(Texte_version(testsupport::Chemin("absent")), QStringLiteral("Version ") + Version_programme());
    EXPECT_EQ(Version_programme().count('.'), 2);
}

TEST(A_propos, AnimationDesLogos) {
    Sans_attente();
    A_propos a;
    a.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
    // keyClick delivers the key before it returns, so the whole animation has run, with its pauses
    // recorded, when the checks below start.
    QTest::keyClick(&a, Qt::Key_F1, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(attentes.size(), 10u);  // ten waits for the clock's second
    for (int ms : attentes) EXPECT_LE(ms, 1000);
    EXPECT_FALSE(a.findChild<QLabel*>(QStringLiteral("Picture1"))->isVisibleTo(&a));
    EXPECT_FALSE(a.findChild<QLabel*>(QStringLiteral("Picture2"))->isVisibleTo(&a));
    EXPECT_FALSE(a.findChild<QLabel*>(QStringLiteral("Picture3"))->isVisibleTo(&a));
}

// --- Start-up pictures ----------------------------------------------------------------------------

TEST(Decoupe_fenetre, RegionSansLeBlancPur) {
    // Row 0 mixes white with two other pixels, row 1 is all white, row 2 has no white.
    QImage image(6, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(1, 0, qRgb(0, 0, 0));
    image.setPixel(4, 0, qRgb(0xff, 0xff, 0xfe));  // near-white stays
    for (int x = 0; x < 6; ++x) image.setPixel(x, 2, qRgb(10, 20, 30));
    const QRegion r = Region_sans_blanc(image);
    EXPECT_TRUE(r.contains(QPoint(1, 0)));
    EXPECT_TRUE(r.contains(QPoint(4, 0)));
    EXPECT_FALSE(r.contains(QPoint(0, 0)));
    EXPECT_FALSE(r.contains(QPoint(2, 0)));
    for (int x = 0; x < 6; ++x) {
        EXPECT_FALSE(r.contains(QPoint(x, 1)));  // an all-white row is removed entirely
        EXPECT_TRUE(r.contains(QPoint(x, 2)));
    }
}

TEST(FRM_image, ActivationSansAttenteReelle) {
    Sans_attente();
    // The clock stands 300 ms past the second to show the rounding: the target is 08:00:02.000, so
    // the pause is 2000 - 300 = 1700 ms, not 2000.
    platform::Fixe_horloge(QDateTime(QDate(2026, 1, 5), QTime(8, 0, 0, 300)));
    FRM_demarrage demarrage;
    EXPECT_EQ(demarrage.windowTitle(), QStringLiteral("Démarrage en cours..."));
    EXPECT_EQ(demarrage.findChild<QLabel*>(QStringLiteral("ZLB_demarrage"))->text(),
              QStringLiteral("Démarrage de l'application en cours..."));
    demarrage.show();
    FRM_image image(&demarrage);
    image.Active();
    EXPECT_TRUE(image.isVisible());
    EXPECT_FALSE(demarrage.isVisible());
    EXPECT_EQ(attentes, std::vector<int>{1700});  // until two whole seconds later
    EXPECT_EQ(image.size(), image.Image()->pixmap().size());
    EXPECT_FALSE(image.mask().isEmpty());
    EXPECT_FALSE(image.mask().contains(QPoint(0, 0)));  // the white corner is cut away
    EXPECT_TRUE(image.mask().contains(image.rect().center()));
    EXPECT_DOUBLE_EQ(image.windowOpacity(), 1.0);
    EXPECT_TRUE(image.windowFlags() & Qt::WindowStaysOnTopHint);
}
