/*
 * Checks the helpers that describe the program's surroundings: system version, login, folders,
 * separators, dates, files and windows. A test first arranges the state a helper reads, through an
 * environment override, a setter, or a real file or widget, then compares the returned text or
 * flag. The separator and date settings are program-wide, so within their test each expectation
 * depends on the setter called before it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>

#include <pwd.h>
#include <unistd.h>

#include "common/testsupport.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/system_folders.h"
#include "foundation/startup/system_services.h"
#include "platform/text/format.h"
#include "platform/ui/application.h"

using namespace foundation;

using testsupport::Variable_environnement;

TEST(ServicesSysteme, NomsDesVersions) {
    struct Cas {
        int plateforme, majeur, mineur;
        const char* produit;
        const char* attendu;
    };
    // The product name decides only for platform 2, version 6.2: "Windows 8.1" comes back as
    // itself, while "Windows 8 Pro" or an empty name gives "Windows 10". Unlisted versions of
    // platform 2, even 10.0, fall back to "Windows NT", and platform 3 gives an empty text.
    for (const Cas& c :
         {Cas{0, 3, 1, "", "Win32s on Windows 3.1"}, Cas{1, 4, 0, "", "Windows 95"}, Cas{1, 4, 90, "", "Windows Me"},
          Cas{1, 4, 10, "", "Windows 98"}, Cas{2, 4, 0, "", "Windows NT 4.0"}, Cas{2, 5, 1, "", "Windows XP"},
          Cas{2, 6, 0, "", "VISTA"}, Cas{2, 6, 2, "Windows 8.1", "Windows 8.1"},
          Cas{2, 6, 2, "Windows 8 Pro", "Windows 10"}, Cas{2, 6, 2, "", "Windows 10"}, Cas{2, 5, 3, "", "Windows NT"},
          Cas{2, 6, 3, "", "Windows NT"}, Cas{2, 10, 0, "", "Windows NT"}, Cas{3, 1, 0, "", ""}})
        EXPECT_EQ(Nom_version_windows(c.plateforme, c.majeur, c.mineur, QString::fromUtf8(c.produit)),
                  QString::fromUtf8(c.attendu))
            << c.plateforme << " " << c.majeur << "." << c.mineur;
    // This system counts as the newest family: the main window fades in.
    EXPECT_EQ(Renvoie_version_windows(), QStringLiteral("Windows NT"));
}

TEST(ServicesSysteme, UtilisateurEtDossiersSpeciaux) {
    // The account of the process, from the system's user database: the environment, which whoever
    // starts the program chooses, does not make someone else of the user.
    const passwd* compte = getpwuid(getuid());
    // getpwuid returns null when the user id has no entry, so the test must stop here before
    // pw_name is read.
    ASSERT_NE(compte, nullptr);
    const QString login = QString::fromLocal8Bit(compte->pw_name);
    EXPECT_EQ(Renvoie_utilisateur_reseau(), login);
    for (const QByteArray& autre : {QByteArray("administrateur"), QByteArray()}) {
        Variable_environnement u("USER", autre);
        Variable_environnement l("LOGNAME", autre);
        EXPECT_EQ(Renvoie_utilisateur_reseau(), login) << autre.toStdString();
    }
    {
        Variable_environnement l("LOGNAME", "administrateur");
        EXPECT_EQ(Renvoie_utilisateur_reseau(), login);
    }
    // XDG_CONFIG_HOME takes precedence over HOME/.config, so moving HOME alone could leave a value
    // inherited from the session in use. Both overrides must live until the end of the test,
    // because the FTP folder is also looked up under them.
    Variable_environnement home("HOME", testsupport::Chemin("maison").toUtf8());
    Variable_environnement xdg("XDG_CONFIG_HOME", testsupport::Chemin("maison/.config").toUtf8());
    EXPECT_EQ(Renvoie_dossier_special(5), testsupport::Chemin("maison/Documents"));
    // Numbers without a folder give an empty text; Qt treats null and empty strings as equal here.
    EXPECT_EQ(Renvoie_dossier_special(15), QString());
    EXPECT_EQ(Renvoie_dossier_special(99), QString());

    // The FTP work folder sits beside the documents, and is created the user's alone: the
    // requests it receives hold passwords.
    EXPECT_EQ(Determine_repertoire_ftp(), testsupport::Chemin("maison/.local/share/Ftp/"));
    // Must follow the call above, which creates the folder. Octal 0700 means read, write and enter
    // for the owner, nothing for group or others.
    EXPECT_EQ(testsupport::Mode_fichier(testsupport::Chemin("maison/.local/share/Ftp")), 0700);
}

TEST(ServicesSysteme, DossiersDuSysteme) {
    // The installation folder is the parent of the executable's: pirandel/bin gives pirandel. That
    // is checked only where the system-wide folder is absent, since the result could otherwise
    // depend on the machine.
    platform::Fixe_dossier_executable(testsupport::Chemin("pirandel/bin"));
    if (!QDir(dossier_installation_systeme).exists()) {
        EXPECT_EQ(Determine_repertoire_installation(), testsupport::Chemin("pirandel"));
    }
    EXPECT_EQ(Determine_repertoire_windows(), QStringLiteral("/etc/"));
}

TEST(ServicesSysteme, ParametresRegionauxDuProgramme) {
    EXPECT_EQ(Renvoie_separateur_format(), QStringLiteral("."));
    Fixe_separateur_decimal(QStringLiteral(","));
    EXPECT_EQ(Renvoie_separateur_decimal(), QStringLiteral(","));
    EXPECT_EQ(Renvoie_separateur_format(), QStringLiteral(","));
    // Puts back the point that the first expectation of this test starts from.
    Fixe_separateur_decimal(QStringLiteral("."));
    EXPECT_EQ(Renvoie_separateur_format(), QStringLiteral("."));

    // Single d and M mean no leading zeros, so 5 March 2026 reads 5/3/2026. The platform's date
    // text must follow the format set here.
    Fixe_format_date_court(QStringLiteral("d/M/yyyy"));
    EXPECT_EQ(Renvoie_format_date_court(), QStringLiteral("d/M/yyyy"));
    EXPECT_EQ(platform::Texte_date_courte(QDate(2026, 3, 5)), QStringLiteral("5/3/2026"));
}

TEST(ServicesSysteme, FichiersEtFenetres) {
    testsupport::Ecrit_fichier(testsupport::Chemin("WIN.INI"), "x");
    QDir().mkpath(testsupport::Chemin("dossier"));
    EXPECT_TRUE(Fichier_existe(testsupport::Chemin("WIN.INI")));
    // Wildcards are accepted and case is ignored, so both win* and win.ini find WIN.INI. A folder,
    // a missing path or an empty name does not count as an existing file.
    EXPECT_TRUE(Fichier_existe(testsupport::Chemin("win*")));
    EXPECT_TRUE(Fichier_existe(testsupport::Chemin("win.ini")));
    EXPECT_FALSE(Fichier_existe(testsupport::Chemin("dossier")));
    EXPECT_FALSE(Fichier_existe(QStringLiteral("/absent/WIN.INI")));
    EXPECT_FALSE(Fichier_existe(QString()));

    EXPECT_FALSE(Fenetre_chargee(QStringLiteral("frm_transfert")));
    {
        QWidget fenetre;  // loaded, not shown
        fenetre.setObjectName(QStringLiteral("FRM_transfert"));
        EXPECT_TRUE(Fenetre_chargee(QStringLiteral("frm_transfert")));
        EXPECT_FALSE(Fenetre_chargee_exacte(QStringLiteral("frm_transfert")));
        EXPECT_TRUE(Fenetre_chargee_exacte(QStringLiteral("FRM_transfert")));
    }
    // The widget was destroyed with its block, so even the exact spelling no longer finds it.
    EXPECT_FALSE(Fenetre_chargee(QStringLiteral("FRM_transfert")));
}
