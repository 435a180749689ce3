/*
 * Drives the password window with simulated keys and clicks, and checks the outcome it reports.
 * One test builds the window directly to examine its key filter; the others go through
 * Demande_password, with a callback that acts on the modal window while that call is waiting. The
 * outcome depends on two shared settings, the executable name and configuration_site.PASSWORD, so
 * these must be set before the window is asked for.
 */
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "foundation/startup/site_config.h"
#include "foundation/users/password_window.h"
#include "platform/ui/application.h"

using namespace foundation;
using testsupport::Controle;

namespace {
// Types `touches` into the password box of the open window, then presses OK (or Abandon).
Issue_mot_de_passe Saisit(const QString& touches, bool abandon = false, bool entree = false) {
    QString vu;
    // Registered before Demande_password, which does not return until the window is closed.
    // Capturing by reference is sound because the locals outlive that call.
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* zone = Controle<QLineEdit>(w, "TXT_motpasse");
        QTest::keyClicks(zone, touches);
        vu = zone->text();
        // Abandon takes priority over Enter when both flags are set.
        if (abandon)
            Controle<QPushButton>(w, "BUT_abandon")->click();
        else if (entree)
            QTest::keyClick(zone, Qt::Key_Return);
        else
            Controle<QPushButton>(w, "BUT_OK")->click();
    });
    testsupport::Garde_fou();
    const Issue_mot_de_passe issue = Demande_password();
    return issue;
}
}  // namespace

TEST(FenetreMotDePasse, FiltreDesTouches) {
    FRM_demande_password f;
    auto* zone = Controle<QLineEdit>(&f, "TXT_motpasse");
    ASSERT_NE(zone, nullptr);
    // Digits, blanks and signs never reach the box; a ninth character is refused.
    QTest::keyClicks(zone, "ab1 .c-D+2");
    EXPECT_EQ(zone->text(), QStringLiteral("ab.cD"));
    // The box already holds five characters, so only e, f and g fit under the limit of eight; h, i
    // and j are dropped.
    QTest::keyClicks(zone, "efghij");
    EXPECT_EQ(zone->text(), QStringLiteral("ab.cDefg"));
    QTest::keyClick(zone, Qt::Key_Backspace);
    EXPECT_EQ(zone->text(), QStringLiteral("ab.cDef"));
    // Masking affects only the display: text() still returns the real characters, which the
    // comparisons above rely on.
    EXPECT_EQ(zone->echoMode(), QLineEdit::Password);
    // Code 8 is Backspace, which must pass the filter or typing could not be corrected. Enter (13)
    // and the accented é (0xE9) are not accepted as characters.
    for (int code : {int('A'), int('z'), int('.'), 8}) EXPECT_TRUE(Touche_password_acceptee(code)) << code;
    for (int code : {int('0'), int(' '), int('-'), 0xE9, 13}) EXPECT_FALSE(Touche_password_acceptee(code)) << code;
}

TEST(FenetreMotDePasse, SousLeProgrammeLErreurTermine) {
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
    // Exactly eight characters, the most the box takes. The leading space typed below is filtered
    // out, so it neither uses up a place nor spoils the match.
    configuration_site.PASSWORD = QStringLiteral("SECRET.X");

    // Lower-case letters and a point are compared in capitals; Enter presses OK.
    EXPECT_EQ(Saisit(QStringLiteral(" secret.x"), false, true), Issue_mot_de_passe::Accepte);
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());

    // The reply is prepared first because the error message appears while Saisit is still running.
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Saisit(QStringLiteral("faux")), Issue_mot_de_passe::Fin_programme);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{QStringLiteral("Mot de passe incorrect, impossible de continuer !")});

    // Abandoning without typing ends the program just as a wrong password does.
    EXPECT_EQ(Saisit(QString(), true), Issue_mot_de_passe::Fin_programme);
}

TEST(FenetreMotDePasse, MotDePasseVideLaFenetreReste) {
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
    configuration_site.PASSWORD = QStringLiteral("ABC");
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    QStringList etapes;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        Controle<QPushButton>(w, "BUT_OK")->click();
        // Read between the two attempts: OK on an empty box must show the message and leave the
        // window open for another try. The second click, with abc matching ABC, then closes it.
        etapes << (w->isVisible() ? "ouverte" : "fermee");
        QTest::keyClicks(Controle<QLineEdit>(w, "TXT_motpasse"), "abc");
        Controle<QPushButton>(w, "BUT_OK")->click();
    });
    testsupport::Garde_fou();
    EXPECT_EQ(Demande_password(), Issue_mot_de_passe::Accepte);
    EXPECT_EQ(etapes, QStringList{"ouverte"});
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{QStringLiteral("Saisissez le mot de passe !")});
}

TEST(FenetreMotDePasse, SousUnAutreNomLaFenetreNeTerminePas) {
    // Same mistakes as under PIRANDEL, but any other name yields Refuse instead of Fin_programme.
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL_ETIQ"));
    configuration_site.PASSWORD = QStringLiteral("ABC");
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Saisit(QStringLiteral("xyz")), Issue_mot_de_passe::Refuse);
    EXPECT_EQ(Saisit(QString(), true), Issue_mot_de_passe::Refuse);

    // The windows that guard themselves ask only under another name and with a password.
    EXPECT_EQ(Saisit(QStringLiteral("abc")), Issue_mot_de_passe::Accepte);
    // Access is granted without asking when either condition is missing: first no password, then
    // the name PIRANDEL with a password set. No callback is registered for these two calls, as no
    // window is expected.
    configuration_site.PASSWORD.clear();
    EXPECT_EQ(Controle_acces_fenetre(), Issue_mot_de_passe::Accepte);
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
    configuration_site.PASSWORD = QStringLiteral("ABC");
    EXPECT_EQ(Controle_acces_fenetre(), Issue_mot_de_passe::Accepte);
}

TEST(FenetreMotDePasse, UnMotDePasseAvecChiffresNePeutPasEtreSaisi) {
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL_ETIQ"));
    configuration_site.PASSWORD = QStringLiteral("AB12");
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    // The filter drops 1 and 2, so AB is compared with AB12 and refused.
    EXPECT_EQ(Saisit(QStringLiteral("ab12")), Issue_mot_de_passe::Refuse);
}
