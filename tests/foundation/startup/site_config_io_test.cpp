/*
 * Exercises the site settings in PIRANDEL.INI: finding the work folder, reading the [SITE] section
 * into configuration_site, and saving it again. A start is two calls in a fixed order,
 * Lecture_repertoire_temporaire then Lecture_fichier_ini, which Demarre makes together. Keys
 * missing from the file are in many cases written back with a default, so the tests compare both
 * the memory and the file. Questions and errors come as message boxes whose replies are queued
 * beforehand.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include "common/file_systems.h"
#include "common/testsupport.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "foundation/startup/site_config_io.h"
#include "platform/text/ini_profile.h"
#include "platform/text/textfile.h"
#include "platform/ui/printing.h"

using namespace foundation;
using platform::Reponse;

namespace {

// Gives each test a folder with a usable factory base, a known printer name and a redirected
// TMPDIR. The settings file is not made here, because several tests are about its absence.
class ConfigurationSite : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept so that TearDown can restore it: the environment belongs to the whole process, and
        // later tests would otherwise inherit this test's folder.
        tmpdir_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", testsupport::Chemin("tmp").toUtf8());
        QDir().mkpath(testsupport::Chemin("tmp"));
        repertoire_ini = testsupport::Dossier_test();
        // With a name already held, the print system is not asked for its default printer and the
        // expected file content does not depend on the machine.
        NOM_IMPRIMANTE = QStringLiteral("PDF");
        // The start-up in file mode only goes on when this file exists.
        testsupport::Ecrit_fichier(testsupport::Chemin("USINES.MDB"), "base");
    }
    void TearDown() override {
        // qgetenv gives an empty array for an unset variable, so an empty value is restored by
        // removing the variable.
        if (tmpdir_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir_);
    }
    static QString Ini() { return testsupport::Chemin("PIRANDEL.INI"); }
    // The user's private default work folder in the test's temporary folder.
    static QString Dossier_prive() {
        // The name ends with the user's number, which gives each user of a machine a folder of
        // their own. The final separator is part of the value compared with REP_TEMP.
        return testsupport::Chemin("tmp/pirandel-") + QString::number(getuid()) + QLatin1Char('/');
    }
    // Adds the section header, so the tests pass only the key lines, each closed by its own CR LF.
    static void Ecrit_ini(const QByteArray& lignes) { testsupport::Ecrit_fichier(Ini(), "[SITE]\r\n" + lignes); }
    // Reads the file itself, not configuration_site. "<absente>" means that the key does not
    // exist, an empty text that it exists without a value.
    static QString Cle(const char* cle) {
        return platform::Lit_chaine_profil(Ini(), "SITE", QLatin1String(cle), "<absente>");
    }
    // A start: the command line reads the work folder, the start-up the whole section.
    static Issue_fichier_ini Demarre() {
        // This call comes first and writes the missing REP_TEMP key, which is why that key heads
        // the section after a first start. Its result is not looked at here, so the tests of a
        // refused folder call it directly.
        Lecture_repertoire_temporaire();
        return Lecture_fichier_ini();
    }

private:
    QByteArray tmpdir_;
};

}  // namespace

// The first start fills an empty file with defaults, some of which differ from the values it goes
// on using. The second start reads them back and has to leave the file as it is.
TEST_F(ConfigurationSite, PremierPuisSecondDemarrage) {
    testsupport::Ecrit_fichier(Ini(), "");
    // The only question of a first start. Its answer becomes the last key, ACTIVE_DIRECTORY=OUI.
    testsupport::Messages::Repondre(Reponse::Oui);
    ASSERT_EQ(Demarre(), Issue_fichier_ini::Lu);
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{QStringLiteral("Ce site est-il sous Active Directory ?")});

    const QString ini = testsupport::Dossier_test();
    const QString temp = Dossier_prive();
    // The whole file is compared, order included: a key added to the reading, or moved within it,
    // changes this list.
    EXPECT_EQ(*platform::Lit_lignes_windows(Ini()), (QStringList{"[SITE]",
                                                                 "REP_TEMP=",
                                                                 "SOCIETE=FERU-BRULVEN",
                                                                 "LOGO=",
                                                                 "PASSWORD=",
                                                                 "NOM_FORMULATEUR=Inconnu",
                                                                 "EMAIL_FORMULATEUR=",
                                                                 "REPERTOIRE_ORBEN=/mnt/ORBEN",
                                                                 "TYPE_BASE_USINES=ACCESS",
                                                                 "CHEMIN_BASE_USINES=" + ini,
                                                                 "PROVIDER=OO4O",
                                                                 "VERSION_ORACLE=9",
                                                                 "IMPRIMANTE_GENERIQUE=PDF",
                                                                 "IMPRIMANTE_GENERIQUE_A3=PDF",
                                                                 "WORD_PRESENT=OUI",
                                                                 "UTILISATION_WORD=OUI",
                                                                 "IMPRESSION_PDF=NON",
                                                                 "NOM_SITE=Inconnu",
                                                                 "TYPE_MESSAGERIE=NOTES",
                                                                 "ADRESSE_SMTP=localhost",
                                                                 "USINE_DEFAUT=",
                                                                 "FORMAT_DATE_ODBC=dd/mm/yyyy",
                                                                 "GESTION_ETIQ=OUI",
                                                                 "TYPE_CODE_BARRE=CODE39",
                                                                 "TOLERANCE_ETIQUETTE=1",
                                                                 "MAJ_DATE_PROD_ORBEN=OUI",
                                                                 "GESTION_MULTI_ETIQUETTES=OUI",
                                                                 "AIDE_POURCENTAGE=NON",
                                                                 "BOUTON_RAFRAICHIR=NON",
                                                                 "IMPRESSION_ZEDOVIV=NON",
                                                                 "RAFRAICHISSEMENT_AUTOMATIQUE=OUI",
                                                                 "FTP_DOS=NON",
                                                                 "CALCUL_DELAI_ATTENTE=NON",
                                                                 "ENVOI_SYSTEMATIQUE_RJE=OUI",
                                                                 "ESPECES_DANS_ORBEN=NON",
                                                                 "ALPHA=NON",
                                                                 "ENLEVER_POURCENTAGES=NON",
                                                                 "TRANSFERT_AUTOMATIQUE=NON",
                                                                 "ACTIVE_DIRECTORY=OUI"}));
    // The list of lines does not show how the last one ends, so the final CR LF is checked on the
    // raw bytes.
    EXPECT_TRUE(testsupport::Lit_fichier(Ini()).endsWith("ACTIVE_DIRECTORY=OUI\r\n"));
    EXPECT_TRUE(QDir(temp).exists());

    // The first start runs with the values held, not the ones written.
    const auto& c = configuration_site;
    // The file now says OO4O while the memory holds ORACLE. GESTION_ETIQ shows the same gap: OUI
    // in the file, false in memory.
    EXPECT_EQ(c.PROVIDER, QStringLiteral("ORACLE"));
    EXPECT_FALSE(c.GESTION_ETIQ);
    EXPECT_FALSE(c.RAFRAICHISSEMENT_AUTOMATIQUE);
    EXPECT_EQ(c.NOM_SITE, QStringLiteral("inconnu"));
    EXPECT_EQ(c.REPERTOIRE_ORBEN, QStringLiteral("Inconnu"));
    EXPECT_TRUE(c.base_usines_access);
    EXPECT_TRUE(c.ACTIVE_DIRECTORY);
    EXPECT_EQ(c.TOLERANCE_ETIQUETTE, 1);
    // The file keeps REP_TEMP empty, and only the memory holds the folder it stands for.
    EXPECT_EQ(REP_TEMP, temp);
    EXPECT_EQ(repertoire_journal, temp);

    // The second start reads what the first wrote, and asks nothing.
    const QByteArray ecrit = testsupport::Lit_fichier(Ini());
    // Emptied so that the values checked next can only come from the file. The reference c names
    // the same object and follows the change.
    configuration_site = Type_configuration_site{};
    ASSERT_EQ(Demarre(), Issue_fichier_ini::Lu);
    EXPECT_EQ(c.PROVIDER, QStringLiteral("OO4O"));
    EXPECT_TRUE(c.GESTION_ETIQ);
    EXPECT_TRUE(c.RAFRAICHISSEMENT_AUTOMATIQUE);
    EXPECT_EQ(c.NOM_SITE, QStringLiteral("Inconnu"));
    EXPECT_EQ(c.REPERTOIRE_ORBEN, QStringLiteral("/mnt/ORBEN"));
    EXPECT_EQ(c.VERSION_ORACLE, 9);
    EXPECT_EQ(c.IMPRIMANTE_GENERIQUE, QStringLiteral("PDF"));
    // Byte for byte the same: a second start adds, reorders and rewrites nothing.
    EXPECT_EQ(testsupport::Lit_fichier(Ini()), ecrit);
}

// One file gathers the conversions: the password is put in capitals, a text of 300 characters is
// cut to 254, a number without digits gives 0, and a negative tolerance is accepted. "access" and
// "oui" count in lower case too.
TEST_F(ConfigurationSite, ValeursLues) {
    Ecrit_ini("PASSWORD=secret\r\nTYPE_BASE_USINES=access\r\nNOM_FORMULATEUR=" + QByteArray(300, 'n') +
              "\r\nVERSION_ORACLE=abc\r\nTOLERANCE_ETIQUETTE=-3\r\nADRESSE_SMTP=192.0.2.1\r\n"
              "GESTION_ETIQ=oui\r\nIMPRESSION_ZEDOVIV=OUI\r\nCHEMIN_BASE_USINES=" +
              testsupport::Dossier_test().toUtf8() + "\r\nACTIVE_DIRECTORY=non\r\n");
    ASSERT_EQ(Lecture_fichier_ini(), Issue_fichier_ini::Lu);
    const auto& c = configuration_site;
    EXPECT_EQ(c.PASSWORD, QStringLiteral("SECRET"));
    EXPECT_TRUE(c.base_usines_access);
    EXPECT_EQ(c.NOM_FORMULATEUR, QString(254, QLatin1Char('n')));
    EXPECT_EQ(c.VERSION_ORACLE, 0);
    EXPECT_EQ(c.TOLERANCE_ETIQUETTE, -3);
    EXPECT_TRUE(c.GESTION_ETIQ);
    // Remains false although the file holds OUI, unlike GESTION_ETIQ just above.
    EXPECT_FALSE(c.IMPRESSION_ZEDOVIV);
    EXPECT_FALSE(c.ACTIVE_DIRECTORY);
    // The retired SMTP server is replaced in memory and in the file.
    EXPECT_EQ(c.ADRESSE_SMTP, QStringLiteral("localhost"));
    EXPECT_EQ(Cle("ADRESSE_SMTP"), QStringLiteral("localhost"));
}

// The print system is asked for its default printer only when the settings name no printer: it
// then stands in for both and is written back, and the start keeps it.
TEST_F(ConfigurationSite, ImprimanteParDefautSeulementSansReglage) {
    // The keys common to both readings: they settle the Active Directory question and point at the
    // base made in SetUp, so no box appears.
    const QByteArray reglages = "TYPE_BASE_USINES=access\r\nACTIVE_DIRECTORY=non\r\nCHEMIN_BASE_USINES=" +
                                testsupport::Dossier_test().toUtf8() + "\r\n";
    // Removes the name set by SetUp, which would otherwise hide whether the print system was
    // asked.
    NOM_IMPRIMANTE.clear();
    Ecrit_ini(reglages + "IMPRIMANTE_GENERIQUE=Bureau\r\nIMPRIMANTE_GENERIQUE_A3=Atelier A3\r\n");
    ASSERT_EQ(Lecture_fichier_ini(), Issue_fichier_ini::Lu);
    EXPECT_EQ(configuration_site.IMPRIMANTE_GENERIQUE, QStringLiteral("Bureau"));
    EXPECT_EQ(configuration_site.IMPRIMANTE_GENERIQUE_A3, QStringLiteral("Atelier A3"));
    EXPECT_TRUE(NOM_IMPRIMANTE.isEmpty());  // not asked

    // Only the general printer is missing this time. That is enough to ask the system, and the A3
    // printer named in the file must survive.
    Ecrit_ini(reglages + "IMPRIMANTE_GENERIQUE_A3=Atelier A3\r\n");
    ASSERT_EQ(Lecture_fichier_ini(), Issue_fichier_ini::Lu);
    const QString systeme = platform::Nom_imprimante_defaut();
    // Stops here if the system names no printer, since comparing empty texts below would prove
    // nothing.
    ASSERT_FALSE(systeme.isEmpty());
    EXPECT_EQ(NOM_IMPRIMANTE, systeme);
    EXPECT_EQ(configuration_site.IMPRIMANTE_GENERIQUE, systeme);
    EXPECT_EQ(Cle("IMPRIMANTE_GENERIQUE"), systeme);
    EXPECT_EQ(configuration_site.IMPRIMANTE_GENERIQUE_A3, QStringLiteral("Atelier A3"));
}

TEST_F(ConfigurationSite, NombreHorsLimitesCorrompu) {
    // 99999 is above 32767, the largest value of a signed 16-bit number, so the reading stops at
    // this key.
    Ecrit_ini("SOCIETE=ACME\r\nTOLERANCE_ETIQUETTE=99999\r\n");
    testsupport::Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Lecture_fichier_ini(), Issue_fichier_ini::Echec);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{QStringLiteral("Le fichier '") + testsupport::Dossier_test() +
                          QStringLiteral("PIRANDEL.INI' est corrompu !\nVérifiez avant de relancer.")});
    // What was read before the faulty key stays; what follows it is not read.
    EXPECT_EQ(configuration_site.SOCIETE, QStringLiteral("ACME"));
    // This key comes right after TOLERANCE_ETIQUETTE in the order of reading. Neither its value in
    // memory nor its default in the file may appear once the reading has stopped.
    EXPECT_FALSE(configuration_site.MAJ_DATE_PROD_ORBEN);
    EXPECT_EQ(Cle("MAJ_DATE_PROD_ORBEN"), QStringLiteral("<absente>"));
}

// The number at the start of the text counts and the rest is dropped: "12abc" gives 12 and "2.5"
// gives 2. Without such a number the result is 0, not a failure. Only a value outside -32768 to
// 32767 gives nullopt, so 32767 passes and 32768 does not.
TEST_F(ConfigurationSite, ValeurNumerique) {
    struct Cas {
        const char* texte;
        std::optional<qint16> attendu;
    };
    for (const Cas& c :
         {Cas{"9", 9}, Cas{"12abc", 12}, Cas{"abc", 0}, Cas{"", 0}, Cas{" -3", -3}, Cas{"2.5", 2}, Cas{"32767", 32767},
          Cas{"-32768", -32768}, Cas{"32768", std::nullopt}, Cas{"99999", std::nullopt}})
        EXPECT_EQ(Valeur_entier_16(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
}

TEST_F(ConfigurationSite, BaseAccessAbsenteTermineLeProgramme) {
    // Takes away the base that SetUp made.
    QFile::remove(testsupport::Chemin("USINES.MDB"));
    // Neither the type nor the path of the base is given, so the defaults apply: file mode, and
    // the settings folder, which the message then names.
    Ecrit_ini("ACTIVE_DIRECTORY=OUI\r\n");
    testsupport::Messages::Repondre(Reponse::Ok);
    // A missing base has its own outcome, Fin_programme, distinct from the Echec given for a
    // missing or corrupt settings file.
    EXPECT_EQ(Lecture_fichier_ini(), Issue_fichier_ini::Fin_programme);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{QStringLiteral("Impossible de trouver la bases usines ") + testsupport::Dossier_test() +
                          QStringLiteral("USINES.MDB, je quitte...")});
}

TEST_F(ConfigurationSite, FichierImpossibleACreer) {
    // The proc file system does not let files be created, even by root, so this fails whoever runs
    // the tests.
    repertoire_ini = QStringLiteral("/proc/absent/");
    testsupport::Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Lecture_fichier_ini(), Issue_fichier_ini::Echec);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{QStringLiteral(
                  "Le fichier '/proc/absent/PIRANDEL.INI' est manquant !\nVérifiez avant de relancer.")});
}

// A type other than ACCESS selects the data-source mode, with its own DSN, UID and PWD keys. The
// journal is on during both starts, to check what they write there.
TEST_F(ConfigurationSite, ModeSourceDeDonneesSansMotDePasseAuJournal) {
    mode_debogage = true;
    repertoire_journal = testsupport::Dossier_test();
    // An empty ACTIVE_DIRECTORY is treated as unanswered: the question is asked, and the reply No
    // is stored as NON.
    Ecrit_ini("TYPE_BASE_USINES=MYSQL\r\nPASSWORD=motsite\r\nACTIVE_DIRECTORY=\r\n");
    // One reply serves both starts, because the second finds the stored NON and asks nothing.
    testsupport::Messages::Repondre(Reponse::Non);
    ASSERT_EQ(Lecture_fichier_ini(), Issue_fichier_ini::Lu);
    EXPECT_FALSE(configuration_site.base_usines_access);
    EXPECT_EQ(configuration_site.DSN_USINES, QStringLiteral("USINES"));
    EXPECT_EQ(Cle("DSN_USINES"), QStringLiteral("USINES"));
    // The key exists and is empty: a missing one would read as "<absente>".
    EXPECT_EQ(Cle("UID_USINES"), QString());
    EXPECT_EQ(Cle("PWD_USINES"), QString());
    EXPECT_EQ(Cle("ACTIVE_DIRECTORY"), QStringLiteral("NON"));

    // A second start with a data-source password: neither password reaches the journal.
    platform::Ecrit_chaine_profil(Ini(), "SITE", "PWD_USINES", "motbase");
    ASSERT_EQ(Lecture_fichier_ini(), Issue_fichier_ini::Lu);
    EXPECT_EQ(configuration_site.PWD_USINES, QStringLiteral("motbase"));
    // The journal is stored in the Windows encoding, so it is decoded before the search. It holds
    // the lines of both starts.
    const QString journal = platform::Decode_windows(testsupport::Lit_fichier(Chemin_journal()));
    // Proves that the journal was really written; without it, the two absences below would also
    // hold for an empty journal.
    EXPECT_TRUE(journal.contains(QStringLiteral("Type base USINES : ORACLE ...")));
    // The site password is put in capitals when read, so a search that respects case would miss
    // it.
    EXPECT_FALSE(journal.contains(QStringLiteral("motsite"), Qt::CaseInsensitive));
    EXPECT_FALSE(journal.contains(QStringLiteral("motbase"), Qt::CaseInsensitive));
}

// Follows one work folder through its life: default, saved, typed by hand, then replaced by a
// link. At the start there is no settings file at all, and the first call creates it with its key.
TEST_F(ConfigurationSite, RepertoireTemporaire) {
    // Missing: the key is written empty, which stands for the user's private folder, made 0700.
    EXPECT_TRUE(Lecture_repertoire_temporaire());
    EXPECT_EQ(REP_TEMP, Dossier_prive());
    EXPECT_EQ(repertoire_journal, REP_TEMP);
    EXPECT_EQ(Cle("REP_TEMP"), QString());
    EXPECT_EQ(testsupport::Mode_fichier(REP_TEMP), 0700);
    // Saved, the private folder stays an empty value: another user of the file gets their own.
    testsupport::Messages::Repondre(Reponse::Oui);
    // This reading answers the Active Directory question queued above and fills configuration_site
    // before the save.
    ASSERT_EQ(Lecture_fichier_ini(), Issue_fichier_ini::Lu);
    // An empty code means that no factory is open, so no factory folder is taken off REP_TEMP.
    ASSERT_TRUE(Ecrit_fichier_ini(QString()));
    EXPECT_EQ(Cle("REP_TEMP"), QString());
    // Typed without its final separator: it still names the folder; the file is left as typed.
    platform::Ecrit_chaine_profil(Ini(), "SITE", "REP_TEMP", testsupport::Chemin("Travail"));
    EXPECT_TRUE(Lecture_repertoire_temporaire());
    // The separator is added in memory only. Paths built by joining a file name to REP_TEMP depend
    // on it.
    EXPECT_EQ(REP_TEMP, testsupport::Chemin("Travail/"));
    EXPECT_EQ(repertoire_journal, REP_TEMP);
    EXPECT_EQ(Cle("REP_TEMP"), testsupport::Chemin("Travail"));
    EXPECT_TRUE(QDir(testsupport::Chemin("Travail")).exists());
    // The site's own folder is the user's alone too, and a link planted in its place is refused:
    // the work files (a send's, those waiting for an FTP server) never go where it points.
    EXPECT_EQ(testsupport::Mode_fichier(REP_TEMP), 0700);
    // The link's target is a real folder, so the refusal is due to the link itself and not to a
    // missing target.
    QDir().mkpath(testsupport::Chemin("ailleurs"));
    ASSERT_TRUE(QFile::link(testsupport::Chemin("ailleurs"), testsupport::Chemin("Lien")));
    platform::Ecrit_chaine_profil(Ini(), "SITE", "REP_TEMP", testsupport::Chemin("Lien/"));
    // Clears the boxes already shown, so that the count of 1 below is that of the refusal alone.
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Lecture_repertoire_temporaire());
    // The previous call had left a valid folder here. A refusal must empty it, or work files would
    // go on being written to the old place.
    EXPECT_TRUE(REP_TEMP.isEmpty());
    ASSERT_EQ(testsupport::Messages::Textes().size(), 1);
    EXPECT_TRUE(testsupport::Messages::Textes()[0].contains(QStringLiteral(" est un lien symbolique")));
}

// Takes the default folder through three states: readable by others, which is repaired; writable
// by others, which is refused; and owned by someone else, which is refused too.
TEST_F(ConfigurationSite, DossierDeTravailParDefautReserveALUtilisateur) {
    Ecrit_ini("REP_TEMP=\r\n");
    // Left readable by others (made with the usual mode): repaired.
    const QString prive = Dossier_prive();
    // Made ahead of the program, so that it meets a folder that already exists with a mode it did
    // not choose.
    QDir().mkpath(prive);
    ::chmod(QFile::encodeName(prive).constData(), 0755);
    EXPECT_TRUE(Lecture_repertoire_temporaire());
    // Reading by others is corrected silently: 0755 becomes 0700 and no box is expected.
    EXPECT_EQ(testsupport::Mode_fichier(prive), 0700);

    // Open to others' writing: they may have put files or links there. Refused with a message;
    // nothing points at it, and the folder is left as it was.
    ::chmod(QFile::encodeName(prive).constData(), 0777);
    testsupport::Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Lecture_repertoire_temporaire());
    // Both variables were set by the successful call above, so this shows that they are cleared
    // and not merely left unset.
    EXPECT_TRUE(REP_TEMP.isEmpty());
    EXPECT_TRUE(repertoire_journal.isEmpty());
    // The mode is not repaired in this case: tightening it would not remove what others may
    // already have put inside.
    EXPECT_EQ(testsupport::Mode_fichier(prive), 0777);
    // Affiches gives the icon along with the text, which Textes does not. The count is fatal
    // because the next lines index the first box.
    ASSERT_EQ(testsupport::Messages::Affiches().size(), 1u);
    EXPECT_EQ(testsupport::Messages::Affiches()[0].icone, platform::Icone::Critique);
    // The message names the folder without its final separator, hence chopped(1).
    EXPECT_EQ(testsupport::Messages::Textes()[0],
              QStringLiteral("Le dossier ") + prive.chopped(1) +
                  QStringLiteral(" est ouvert en écriture à d'autres utilisateurs.\nLe dossier de travail doit "
                                 "appartenir à l'utilisateur seul : supprimez-le, ou indiquez-en un autre (REP_TEMP) "
                                 "dans ") +
                  Ini() + QLatin1Char('.'));
    ::chmod(QFile::encodeName(prive).constData(), 0700);

    // Another user's, made before this user's first start: refused the same way.
    if (getuid() != 0) return;  // only root can give a folder away
    // The mode was put back to 0700 just before, so only the owner can explain the refusal. The
    // new owner is simply an id other than root's 0.
    ASSERT_EQ(::chown(QFile::encodeName(prive).constData(), 65534, 65534), 0);
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Lecture_repertoire_temporaire());
    EXPECT_TRUE(REP_TEMP.isEmpty());
    ASSERT_EQ(testsupport::Messages::Textes().size(), 1);
    EXPECT_TRUE(testsupport::Messages::Textes()[0].contains(QStringLiteral(" appartient à un autre utilisateur (")));
}

// Saves after changing two fields, then reads again into an empty configuration to check that the
// change went all the way through the file.
TEST_F(ConfigurationSite, EnregistrementEcritGestionEtiqOuiCommeNon) {
    // \xe9 is "é" in the Windows encoding. The comment line is there to show that a save keeps
    // lines that are not keys.
    Ecrit_ini(
        "; r\xe9glages\r\nPASSWORD=motsite\r\nPROVIDER=OO4O\r\nTOLERANCE_ETIQUETTE=2\r\nGESTION_ETIQ=OUI\r\n"
        "ACTIVE_DIRECTORY=OUI\r\n");
    ASSERT_EQ(Demarre(), Issue_fichier_ini::Lu);
    EXPECT_TRUE(configuration_site.GESTION_ETIQ);
    configuration_site.GESTION_ETIQ = false;
    // The blanks at both ends are dropped on saving, while the one inside the name stays.
    configuration_site.USINE_DEFAUT = QStringLiteral("  Usine 12  ");
    ASSERT_TRUE(Ecrit_fichier_ini(QString()));
    EXPECT_EQ(Cle("GESTION_ETIQ"), QStringLiteral("NON"));
    EXPECT_EQ(Cle("USINE_DEFAUT"), QStringLiteral("Usine 12"));
    // The keys the settings never save keep what the file holds, in their place.
    const QStringList lignes = *platform::Lit_lignes_windows(Ini());
    // PASSWORD still has its lower case although the reading puts it in capitals in memory, so the
    // save did not write it. The keys the save adds must not come between these lines.
    EXPECT_EQ(lignes.mid(0, 5),
              (QStringList{"[SITE]", "; réglages", "PASSWORD=motsite", "PROVIDER=OO4O", "TOLERANCE_ETIQUETTE=2"}));

    // Without this reset, the false set by hand above would still be there and the last check
    // would prove nothing.
    configuration_site = Type_configuration_site{};
    ASSERT_EQ(Lecture_fichier_ini(), Issue_fichier_ini::Lu);
    EXPECT_FALSE(configuration_site.GESTION_ETIQ);
}

TEST_F(ConfigurationSite, EnregistrementGardeLaSourceDeDonneesEnModeFichier) {
    // A site that went back from the data source to the file keeps its data-source settings.
    Ecrit_ini(
        "TYPE_BASE_USINES=ACCESS\r\nACTIVE_DIRECTORY=NON\r\nDSN_USINES=USINES_SQL\r\nUID_USINES=pirandel\r\n"
        "PWD_USINES=secret\r\n");
    ASSERT_EQ(Demarre(), Issue_fichier_ini::Lu);
    // The rest of the first half depends on the file mode, so the test stops if the type was read
    // otherwise.
    ASSERT_TRUE(configuration_site.base_usines_access);
    // In file mode the three data-source keys are left out of the save, whatever the configuration
    // holds for them.
    ASSERT_TRUE(Ecrit_fichier_ini(QString()));
    EXPECT_EQ(Cle("DSN_USINES"), QStringLiteral("USINES_SQL"));
    EXPECT_EQ(Cle("UID_USINES"), QStringLiteral("pirandel"));
    EXPECT_EQ(Cle("PWD_USINES"), QStringLiteral("secret"));

    // The data-source mode saves what it holds.
    configuration_site.base_usines_access = false;
    configuration_site.DSN_USINES = QStringLiteral("AUTRE");
    // Emptied on purpose: in data-source mode an empty value replaces the old one in the file,
    // where the file mode kept it.
    configuration_site.UID_USINES.clear();
    configuration_site.PWD_USINES.clear();
    ASSERT_TRUE(Ecrit_fichier_ini(QString()));
    EXPECT_EQ(Cle("DSN_USINES"), QStringLiteral("AUTRE"));
    EXPECT_EQ(Cle("UID_USINES"), QString());
    EXPECT_EQ(Cle("PWD_USINES"), QString());
}

// An open factory works in a subfolder of the site's work folder, named TEMP followed by its code.
// A save must store the site's folder, or the next start would take one factory's folder for
// everyone's.
TEST_F(ConfigurationSite, EnregistrementSansLeDossierPropreALUsine) {
    Ecrit_ini("ACTIVE_DIRECTORY=OUI\r\n");
    ASSERT_EQ(Demarre(), Issue_fichier_ini::Lu);
    const QString site = testsupport::Chemin("site/");
    struct Cas {
        QString rep_temp;
        QString code;
        QString attendu;
    };
    // The last folder is removed only if its whole name is TEMP plus the code, in either case.
    // With code 12, "TEMP12/" goes, while "TEMP112/" stays although it also ends with 12. With an
    // empty code nothing is removed, not even "TEMP12/".
    for (const Cas& c : {Cas{site + "TEMP12/", "12", site},  // factory 12 open
                         Cas{site + "temp12/", "12", site},  // typed in lower case
                         Cas{site, "", site},                // no factory open
                         Cas{site + "TEMP12/", "", site + "TEMP12/"},
                         Cas{site + "usine12/", "12", site + "usine12/"},  // ends with the code only: kept
                         Cas{site + "TEMP112/", "12", site + "TEMP112/"}}) {
        REP_TEMP = c.rep_temp;
        ASSERT_TRUE(Ecrit_fichier_ini(c.code));
        EXPECT_EQ(Cle("REP_TEMP"), c.attendu) << c.rep_temp.toStdString();
        // The save changes the variable as well as the file, so the program goes on with the
        // site's folder after it.
        EXPECT_EQ(REP_TEMP, c.attendu);
    }
    // Without argument, the factory open is asked for.
    code_usine_orben_courant = [] { return QStringLiteral("7"); };
    REP_TEMP = site + "TEMP7/";
    // The result is kept and checked only after the function has been taken out: a fatal check
    // here would leave the test with factory 7 still installed.
    const bool ecrit = Ecrit_fichier_ini();
    code_usine_orben_courant = nullptr;
    ASSERT_TRUE(ecrit);
    EXPECT_EQ(Cle("REP_TEMP"), site);
}

// A save updates an existing file and does not create one. When it is missing, a box is shown, the
// call returns false, and the file is still absent afterwards.
TEST_F(ConfigurationSite, EnregistrementSansFichierContinue) {
    configuration_site.SOCIETE = QStringLiteral("ACME");
    testsupport::Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Ecrit_fichier_ini(QString()));
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{QStringLiteral("Le fichier '") + testsupport::Dossier_test() +
                          QStringLiteral("PIRANDEL.INI' est manquant !\nVérifiez avant de relancer.")});
    EXPECT_FALSE(QFile::exists(Ini()));
}

TEST_F(ConfigurationSite, ReglagesDesTransportsEtDesPilotes) {
    // Mixes keys that have a value, one that is present but empty (FTP_UTILISATEUR_DEFAUT) and
    // others left out, such as PILOTE_ODBC_SQLSERVER, to compare how each is read.
    Ecrit_ini(
        "ACTIVE_DIRECTORY=NON\r\nFTP_SERVEUR_DEFAUT=ftp.site.test\r\nFTP_MOT_DE_PASSE_DEFAUT=s3cret\r\n"
        "FTP_DELAI_MAXIMAL=45\r\nPILOTE_ODBC_MYSQL=MariaDB\r\nFTP_UTILISATEUR_DEFAUT=\r\n"
        "DSN_COMMANDES=/srv/commandes.db\r\nATTENTE_REPONSE_TAVLIN=1E9\r\nPWD_GESCOM_TOSKAR=QZWXECRVTB\r\n");
    ASSERT_EQ(Demarre(), Issue_fichier_ini::Lu);
    const auto& c = configuration_site;
    EXPECT_EQ(c.FTP_SERVEUR_DEFAUT, QStringLiteral("ftp.site.test"));
    EXPECT_EQ(c.FTP_MOT_DE_PASSE_DEFAUT, QStringLiteral("s3cret"));
    EXPECT_EQ(c.FTP_DELAI_MAXIMAL, 45);
    EXPECT_EQ(c.PILOTE_ODBC_MYSQL, QStringLiteral("MariaDB"));
    EXPECT_EQ(c.DSN_COMMANDES, QStringLiteral("/srv/commandes.db"));
    // The label platform's wait is bounded; site 266's password is the site's, not the program's.
    EXPECT_EQ(c.ATTENTE_REPONSE_TAVLIN, attente_tavlin_plafond);
    EXPECT_EQ(c.PWD_GESCOM_TOSKAR, QStringLiteral("QZWXECRVTB"));
    // An empty or missing key keeps the built-in value, and none is written back.
    EXPECT_EQ(c.FTP_UTILISATEUR_DEFAUT, Type_configuration_site{}.FTP_UTILISATEUR_DEFAUT);
    // Compared with a freshly built configuration, so the test follows the built-in value if it
    // changes.
    EXPECT_EQ(c.PILOTE_ODBC_SQLSERVER, Type_configuration_site{}.PILOTE_ODBC_SQLSERVER);
    // Unlike most of the defaults of a first start, this one is not written: the file shows only
    // what the site chose.
    EXPECT_EQ(Cle("PILOTE_ODBC_SQLSERVER"), QStringLiteral("<absente>"));
}

// Delays beyond an int once overflowed the conversion (found by fuzzing); beyond their ceiling (a
// day for a request, an hour for a connection) they are cut to it, below a second the built-in
// delay stays.
TEST_F(ConfigurationSite, DelaiFtpHorsLimites) {
    // Both delays receive the same text but have their own limits. "86400" is kept for the request
    // and cut to 3600 for the connection; "100000" is cut for both. "0.5", "-5" and "abc" leave
    // the built-in 300 and 30.
    const struct {
        const char* valeur;
        int attendu;
        int attendu_connexion;
    } cas[] = {
        {"45", 45, 45},   {"86400", 86400, 3600}, {"100000", 86400, 3600}, {"1E300", 86400, 3600},
        {"0.5", 300, 30}, {"-5", 300, 30},        {"abc", 300, 30},
    };
    for (const auto& c : cas) {
        // Starts each row from the built-in delays. Otherwise a row that should fall back to 300
        // and 30 would show the values of the row before.
        configuration_site = Type_configuration_site{};
        Ecrit_ini(QByteArray("ACTIVE_DIRECTORY=NON\r\nFTP_DELAI_MAXIMAL=") + c.valeur +
                  "\r\nFTP_DELAI_CONNEXION=" + c.valeur + "\r\n");
        // Fatal, so a failed start ends the test at its row; the text added to the message says
        // which one.
        ASSERT_EQ(Demarre(), Issue_fichier_ini::Lu) << c.valeur;
        EXPECT_EQ(configuration_site.FTP_DELAI_MAXIMAL, c.attendu) << c.valeur;
        EXPECT_EQ(configuration_site.FTP_DELAI_CONNEXION, c.attendu_connexion) << c.valeur;
    }
}

// A settings file that cannot be written (its folder read-only): the start goes on with the
// values in force, and the journal says which key could not be written back, and where.
TEST_F(ConfigurationSite, CleNonEcriteDansUnFichierEnLectureSeuleDiteAuJournal) {
    // A subfolder is used because the journal still has to be written in the test's main folder
    // while this one is read-only.
    const QString dossier = testsupport::Chemin("lecture_seule/");
    QDir().mkpath(dossier);
    repertoire_ini = dossier;
    // ADRESSE_SMTP is left out, so the reading has a default to write back and fails to do so. The
    // base is looked for in the main folder, where SetUp put it.
    const QByteArray reglages = "[SITE]\r\nTYPE_BASE_USINES=access\r\nACTIVE_DIRECTORY=non\r\nCHEMIN_BASE_USINES=" +
                                testsupport::Dossier_test().toUtf8() + "\r\n";
    // Written before the protection below, which would block it.
    testsupport::Ecrit_fichier(dossier + QStringLiteral("PIRANDEL.INI"), reglages);
    mode_debogage = true;
    repertoire_journal = testsupport::Dossier_test();
    // A named object, so that the protection lasts until the end of the test. If it reports that
    // it could not be set up, the test is skipped, since a writable folder would prove nothing.
    const testsupport::Dossier_lecture_seule protection(dossier);
    if (!protection.Erreur().isEmpty()) GTEST_SKIP() << protection.Erreur().toStdString();

    // The failed writes neither stop the start nor show a box: no reply is queued here.
    ASSERT_EQ(Lecture_fichier_ini(), Issue_fichier_ini::Lu);
    EXPECT_EQ(configuration_site.ADRESSE_SMTP, QStringLiteral("localhost"));
    // The file keeps its exact bytes, with no partial write.
    EXPECT_EQ(testsupport::Lit_fichier(dossier + QStringLiteral("PIRANDEL.INI")), reglages);
    const QString journal = platform::Decode_windows(testsupport::Lit_fichier(Chemin_journal()));
    // The journal gives the key, the full path and the consequence: the value holds for this
    // session only, so the next start will have to work it out again.
    EXPECT_TRUE(journal.contains(QStringLiteral("Impossible d'écrire la clé ADRESSE_SMTP dans ") + dossier +
                                 QStringLiteral("PIRANDEL.INI : elle ne vaut que pour cette session.")))
        << journal.toStdString();
}
