/*
 * Runs the program's start-up from command line and settings file to its outcome, Fin or
 * Continuer, and checks what the user sees on the way. The fixture gives each test its own folder,
 * lock name and main window; a test writes the settings file if it needs one, queues the answers
 * to the expected message boxes, then calls Lance. Several tests hold the instance lock beforehand
 * to cut the start-up short. Two smaller tests check the window title and the short date format by
 * themselves.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "common/testsupport.h"
#include "foundation/databases/connections.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/main_window_load.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/system/pause.h"
#include "platform/system/single_instance.h"
#include "platform/text/textfile.h"
#include "platform/ui/application.h"

using namespace foundation;
using platform::Reponse;

namespace {
// The date of the running executable's file, as the caption shows it.
QString Date_executable_attendue() {
    // Read from the running file, so the expected title follows each build instead of a fixed
    // date.
    return QFileInfo(QCoreApplication::applicationFilePath())
        .lastModified()
        .date()
        .toString(QStringLiteral("dd/MM/yyyy"));
}

// A start-up in the test's folder: the settings folder is given with -R.
class Demarrage : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test name keep the lock apart from that of another test or of
        // a run going on at the same time.
        nom_verrou_instance = QStringLiteral("pirandel-test-%1-%2")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Qt on Unix takes its temporary folder from TMPDIR, so temporary files land in the test's
        // folder.
        qputenv("TMPDIR", testsupport::Dossier_test().toUtf8());
    }
    Issue_demarrage Lance(QStringList arguments) {
        arguments.prepend(QStringLiteral("-R") + testsupport::Dossier_test());
        return Charge_fenetre_principale(fenetre, arguments);
    }
    // Call it before Lance, which reads the file during the start-up.
    void Ini(const QByteArray& contenu) { testsupport::Ecrit_fichier(testsupport::Chemin("PIRANDEL.INI"), contenu); }
    FRM_menuprin fenetre;
};
}  // namespace

TEST_F(Demarrage, UneSecondeCopieEstRefuseeAvantLaLectureDuFichierIni) {
    // Takes the lock under the name the start-up will ask for, so the start-up finds it held.
    platform::Verrou_instance premiere(nom_verrou_instance);
    ASSERT_TRUE(premiere.Acquiert());
    testsupport::Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Lance({QStringLiteral("-T")}), Issue_demarrage::Fin);
    ASSERT_EQ(testsupport::Messages::Affiches().size(), 1u);
    const auto& m = testsupport::Messages::Affiches()[0];
    EXPECT_EQ(m.texte, QStringLiteral("Cette application est déjà active!"));
    EXPECT_EQ(m.titre, QStringLiteral("PIRANDEL"));
    EXPECT_EQ(m.icone, platform::Icone::Critique);
    // Only the work folder, read with the command line, reached the settings file.
    EXPECT_FALSE(testsupport::Lit_fichier(testsupport::Chemin("PIRANDEL.INI")).contains("SOCIETE"));
}

TEST_F(Demarrage, BaseUsinesAbsenteEnModeAccess) {
    // The bases/ folder is given but not created, so the start-up has no USINES.MDB to find and
    // must name the full path it tried.
    Ini("[SITE]\r\nTYPE_BASE_USINES=ACCESS\r\nACTIVE_DIRECTORY=NON\r\nCHEMIN_BASE_USINES=" +
        testsupport::Chemin("bases/").toUtf8() + "\r\n");
    testsupport::Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Lance({QStringLiteral("-T")}), Issue_demarrage::Fin);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{QStringLiteral("Impossible de trouver la bases usines ") + testsupport::Chemin("bases/") +
                          QStringLiteral("USINES.MDB, je quitte...")});
}

TEST_F(Demarrage, FichierIniCorrompu) {
    Ini("[SITE]\r\nTOLERANCE_ETIQUETTE=99999\r\n");
    // Two boxes are expected, in this order: the corrupt file, then the refusal to start. Each
    // needs its answer queued.
    testsupport::Messages::Repondre({Reponse::Ok, Reponse::Ok});
    EXPECT_EQ(Lance({QStringLiteral("-T")}), Issue_demarrage::Fin);
    const QString ini = testsupport::Dossier_test() + QStringLiteral("PIRANDEL.INI");
    EXPECT_EQ(testsupport::Messages::Textes(),
              (QStringList{QStringLiteral("Le fichier '") + ini +
                               QStringLiteral("' est corrompu !\nVérifiez avant de relancer."),
                           QStringLiteral("Problème pour lire & ") + ini +
                               QStringLiteral("\rImpossible de lancer cette application !")}));
}

TEST_F(Demarrage, SansEffetsPasDImagePasDeFonduEtUtilisateurIdentifie) {
    // With the lock held, the start-up stops early; the checks below bear on what it has done by
    // then, so the outcome of Lance is not looked at.
    platform::Verrou_instance premiere(nom_verrou_instance);
    ASSERT_TRUE(premiere.Acquiert());
    testsupport::Messages::Repondre(Reponse::Ok);
    Lance({QStringLiteral("-T")});
    EXPECT_FALSE(login_windows.isEmpty());
    EXPECT_EQ(login_identifie, login_windows);
    // The fade timer must be idle and the window fully opaque, otherwise -T would have left the
    // window partly transparent.
    EXPECT_FALSE(fenetre.findChild<QTimer*>("TIM_transparence")->isActive());
    EXPECT_DOUBLE_EQ(fenetre.windowOpacity(), 1.0);
}

TEST(DemarrageTitre, TitreSelonLeDossierDuProgramme) {
    struct Cas {
        QString dossier_programme;
        QString titre;
    };
    // The title depends on whether repertoire_programme is the executable's own folder: if so it
    // carries the name, version and file date, otherwise the version alone.
    const Cas cas[] = {
        {platform::Dossier_executable(),
         QString::fromUtf8("Pirandel -  version " PIRANDEL_VERSION_ATTENDUE " (") + Date_executable_attendue() + ')'},
        {testsupport::Chemin("ailleurs"), QString::fromUtf8("Version " PIRANDEL_VERSION_ATTENDUE)},
    };
    for (const Cas& c : cas) {
        repertoire_programme = c.dossier_programme;
        EXPECT_EQ(Titre_fenetre_principale(), c.titre) << c.dossier_programme.toStdString();
    }
}

TEST_F(Demarrage, LesImagesDeDemarrageSontPeintesAvantLAttente) {
    // The splash waits without letting the window system work: whatever is not on the screen by
    // then stays blank for the whole wait.
    struct Peintures : QObject {
        QStringList fenetres;
        // Returning false lets the event go on to its widget; true would stop the painting being
        // observed. A child's paint is counted for the window that holds it.
        bool eventFilter(QObject* objet, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                if (auto* w = qobject_cast<QWidget*>(objet)) fenetres << w->window()->objectName();
            return false;
        }
    } peintures;
    QStringList peintes_avant_attente;
    int attentes = 0;
    // Replaces the real wait, and copies the list at the moment the wait begins: a window painted
    // later is missing from the copy, which is what the test must detect.
    platform::Fixe_attente([&](int) {
        ++attentes;
        peintes_avant_attente = peintures.fenetres;
    });
    // A filter on the application object sees the events of the widgets Lance creates, which the
    // test could not reach beforehand.
    qApp->installEventFilter(&peintures);
    // A second copy stops right after the pictures.
    platform::Verrou_instance premiere(nom_verrou_instance);
    ASSERT_TRUE(premiere.Acquiert());
    testsupport::Messages::Repondre(Reponse::Ok);
    // No -T here, since that argument suppresses the pictures.
    EXPECT_EQ(Lance({}), Issue_demarrage::Fin);
    qApp->removeEventFilter(&peintures);
    EXPECT_EQ(attentes, 1);
    EXPECT_TRUE(peintes_avant_attente.contains(QStringLiteral("FRM_demarrage")))
        << peintes_avant_attente.join(' ').toStdString();
    EXPECT_TRUE(peintes_avant_attente.contains(QStringLiteral("FRM_image")))
        << peintes_avant_attente.join(' ').toStdString();
}

TEST(DemarrageFormatDate, NormalisationDuFormatCourt) {
    // For example d/M/yyyy gets its day and month doubled, dd/MM/yy gets a four-digit year, and
    // yyyy-MM-dd comes back unchanged.
    const std::pair<const char*, const char*> cas[] = {
        {"d/M/yyyy", "dd/MM/yyyy"},
        {"yyyy-MM-dd", "yyyy-MM-dd"},
        {"yy/MM/dd", "dd/MM/dddd"},
        {"dd/MM/yy", "dd/MM/yyyy"},
    };
    for (const auto& [avant, apres] : cas)
        EXPECT_EQ(Normalise_format_date_court(QString::fromLatin1(avant)), QString::fromLatin1(apres)) << avant;
}

TEST_F(Demarrage, PremierDemarrageJusquALaFenetrePrincipale) {
    Ini("[SITE]\r\nTYPE_BASE_USINES=ACCESS\r\nACTIVE_DIRECTORY=NON\r\n");
    // The folder must be set before Prepare_fichier_usines, and the factory file must be ready
    // before Lance: without it the start-up ends in Fin, as BaseUsinesAbsenteEnModeAccess shows.
    configuration_site.CHEMIN_BASE_USINES = testsupport::Dossier_test();
    ASSERT_TRUE(Prepare_fichier_usines());
    ASSERT_EQ(Lance({QStringLiteral("-T")}), Issue_demarrage::Continuer);
    // Started from the program's folder: the version and the date of the executable's file.
    EXPECT_EQ(fenetre.windowTitle(), QString::fromUtf8("Pirandel -  version " PIRANDEL_VERSION_ATTENDUE " (") +
                                         Date_executable_attendue() + QLatin1Char(')'));
    ASSERT_TRUE(base_usines && base_usines->Ouverte());
    // The patches brought the file to the current schema and the current user exists.
    EXPECT_TRUE(base_usines->Tables().contains(QStringLiteral("UTILISATEUR"), Qt::CaseInsensitive));
    EXPECT_GT(CODE_UTILISATEUR, 0);
    // The registered opener fails the test if it is called: with no factory, the menu entry must
    // stop at the message.
    Enregistre_fenetre(Fenetre_menu::Transfert, [](QWidget*) { ADD_FAILURE() << "transfert ouvert sans usine"; });
    fenetre.Active();
    EXPECT_EQ(nb_usines, 0);
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    fenetre.findChild<QAction*>("MNU_transfert")->trigger();
    // Stops the test here if no box was shown, because last() may not be called on an empty list.
    ASSERT_FALSE(testsupport::Messages::Textes().isEmpty());
    EXPECT_EQ(testsupport::Messages::Textes().last(),
              QStringLiteral("Commencez par créer les usines dans le menu USINES !"));
}

// The data source's password, given alone or inside a connection string, reaches neither a
// message nor the journal when the data source cannot be opened, in debug mode or not.
TEST_F(Demarrage, SourceDeDonneesInjoignableSansMotDePasseNiALEcranNiAuJournal) {
    // Lives to the end of the test, so that the port number stays unreachable through the four
    // passes.
    const testsupport::Port_ferme ferme;
    const QString port = QString::number(ferme.Numero());
    // Both ways of naming the source, each with and without debug mode. The password in the
    // connection string differs from the one in PWD_USINES, so a failure tells which of the two
    // came through.
    const struct {
        QString dsn;
        bool debogage;
    } cas[] = {
        {QStringLiteral("SOURCE_ABSENTE"), false},
        {QStringLiteral("SOURCE_ABSENTE"), true},
        {QStringLiteral("DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=") + port +
             QStringLiteral(";UID=u;PWD=Secret_dsn"),
         false},
        {QStringLiteral("DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=") + port +
             QStringLiteral(";UID=u;PWD=Secret_dsn"),
         true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.dsn.toStdString() + (c.debogage ? " (débogage)" : ""));
        Ini("[SITE]\r\nTYPE_BASE_USINES=SQL\r\nACTIVE_DIRECTORY=NON\r\nREP_TEMP=" +
            testsupport::Dossier_test().toUtf8() + "\r\nDSN_USINES=" + c.dsn.toUtf8() +
            "\r\nUID_USINES=admin\r\nPWD_USINES=Secret_pwd\r\n");
        // What is read from the journal afterwards must come from this pass alone.
        QFile::remove(Chemin_journal());
        // Lets go of the lock a previous pass may have left in this global; still held, it would
        // make the next start-up end as a second copy, before the data source is tried.
        verrou_instance.reset();
        testsupport::Messages::Efface();
        // Under its own name the program shows the opener's box too; in debug mode the opener
        // leaves the failure to the opening, which names the data source.
        platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
        testsupport::Messages::Repondre({Reponse::Ok, Reponse::Ok});
        QStringList arguments{QStringLiteral("-T")};
        if (c.debogage) arguments << QStringLiteral("-D");
        EXPECT_EQ(Lance(arguments), Issue_demarrage::Fin);

        const QString messages = testsupport::Messages::Textes().join('\n');
        // A journal that does not exist counts as empty, as may happen in the passes without debug
        // mode.
        const QString journal = platform::Lit_lignes_windows(Chemin_journal()).value_or(QStringList()).join('\n');
        EXPECT_TRUE(messages.contains(QStringLiteral("Impossible d'ouvrir le DSN "))) << messages.toStdString();
        // Proves that the journal was written and read, so that the search for the passwords below
        // is not made on an empty text.
        if (c.debogage) {
            EXPECT_TRUE(journal.contains(QStringLiteral("Impossible d'ouvrir le DSN "))) << journal.toStdString();
        }
        // Both passwords are looked for in each pass, although the SOURCE_ABSENTE cases contain
        // only Secret_pwd.
        for (const char* secret : {"Secret_pwd", "Secret_dsn"}) {
            EXPECT_FALSE(messages.contains(QLatin1String(secret))) << messages.toStdString();
            EXPECT_FALSE(journal.contains(QLatin1String(secret))) << journal.toStdString();
        }
    }
}
