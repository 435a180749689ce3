/*
 * Checks the command line in two stages. The pure stage goes through Decoupe_ligne_commande and
 * Interprete_ligne_commande, and Resume turns its result into one comparable text. The full stage
 * calls Lecture_ligne_commande, whose outcome is partly the returned value (go on or quit) and
 * partly program-wide variables such as repertoire_ini, REP_TEMP and mode_debogage. The executable
 * folder and the settings file therefore have to be in place before that call, and message replies
 * are queued before it where boxes are expected.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include "common/testsupport.h"
#include "foundation/startup/command_line.h"
#include "foundation/startup/globals.h"
#include "platform/text/ini_profile.h"
#include "platform/ui/application.h"

using namespace foundation;

namespace {
// What a command line given as one text asks for, shown in a row so a table can compare it.
QString Resume(const QString& texte) {
    // The order of the row is fixed by the checks below, not by the line read: "-D
    // -E/tmp/etiq.txt" and a line with its options the other way round would both put D before E=.
    const Options_ligne_commande o = Interprete_ligne_commande(Decoupe_ligne_commande(texte));
    QStringList r;
    // A present option with no value still leaves "U=", while an absent one leaves nothing, so the
    // table can tell the two apart.
    if (o.usine) r << QStringLiteral("U=") + *o.usine;
    if (o.imprimante) r << QStringLiteral("I=") + *o.imprimante;
    if (o.ini) r << QStringLiteral("R=") + *o.ini;
    if (o.modeles) r << QStringLiteral("M=") + *o.modeles;
    if (o.top) r << QStringLiteral("S=") + *o.top;
    if (o.debogage) r << QStringLiteral("D");
    if (o.verbeux) r << QStringLiteral("V");
    if (o.sans_effets) r << QStringLiteral("T");
    if (o.restreint) r << QStringLiteral("L");
    if (o.etiquette) r << QStringLiteral("E=") + *o.etiquette;
    return r.join(QLatin1Char(' '));
}

// A program folder and a settings folder of the test's own.
void Prepare_programme() {
    // Only the program folder is created. The installation folder is just named, and a test that
    // needs it makes it itself.
    QDir().mkpath(testsupport::Chemin("prog"));
    platform::Fixe_dossier_executable(testsupport::Chemin("prog"));
    repertoire_installation = testsupport::Chemin("install");
}
}  // namespace

TEST(LigneCommande, TableDesCas) {
    struct Cas {
        const char* ligne;
        const char* attendu;
    };
    // Options are taken in either case and after "-" or "/". An unknown one ends the reading: "-D
    // -x -T" keeps D and loses T. "-0" is passed over instead, so "-0 -T -L" still gives T and L.
    // "-V" switches debugging on too, hence "D V", and nothing after "-E" is read, hence no T in
    // that row.
    const Cas cas[] = {
        {"-u12 -d", "U=12 D"},
        {"/U12 /D", "U=12 D"},
        {"-U 12 -D", "U="},  // the blank leaves the factory empty and "12" ends the options
        {"-Rd", "R=d/"},     // no drive letters: a one-letter folder name
        {"-R/etc/conf", "R=/etc/conf/"},
        {"-R/etc/conf/", "R=/etc/conf/"},
        {"-RC:\\conf", "R=C:\\conf/"},  // a Windows path is not translated
        {"-R -D", "R=/ D"},             // an empty folder is the root
        {"-R", "R=/"},
        {"-Mmodeles -S/var/top", "M=modeles/ S=/var/top/"},
        {"-I\"HP LaserJet 4 Plus\" -D", "I=HP LaserJet 4 Plus D"},
        {"-I\"HP LaserJet", "I=HP LaserJet"},  // no closing quote: to the end of the line
        {"-IHP -D", "I=HP D"},
        {"-F -D", ""},
        {"-A -D", ""},
        {"-x -D", ""},
        {"-D -x -T", "D"},
        {"-0 -T -L", "T L"},
        {"-V", "D V"},
        {"-D -E/tmp/etiq.txt -T", "D E=/tmp/etiq.txt"},
        {"   -D    -T  ", "D T"},
        {"", ""},
    };
    // The line itself is added to the failure message, since the compared texts alone would not
    // say which row failed.
    for (const Cas& c : cas) EXPECT_EQ(Resume(QString::fromUtf8(c.ligne)), QString::fromUtf8(c.attendu)) << c.ligne;
}

// The arguments go straight to Interprete_ligne_commande as a list. Cutting them again at blanks
// would break "-IHP LaserJet 4" into three pieces.
TEST(LigneCommande, ArgumentsDuSysteme) {
    // The shell has taken the quotes off: each argument is whole, blanks included.
    const auto o = Interprete_ligne_commande(
        {QStringLiteral("-IHP LaserJet 4"), QStringLiteral("-R/home/x/Mes paramètres"), QStringLiteral("-D")});
    EXPECT_EQ(o.imprimante, QStringLiteral("HP LaserJet 4"));
    EXPECT_EQ(o.ini, QStringLiteral("/home/x/Mes paramètres/"));
    EXPECT_TRUE(o.debogage);
    // An option not given is nullopt, not an empty text.
    EXPECT_EQ(o.usine, std::nullopt);
}

TEST(LigneCommande, DossiersParDefautEtRepertoireTemporaire) {
    Prepare_programme();
    const QString programme = testsupport::Chemin("prog");
    // Without "-R" the settings are looked for in the program folder, so the file has to be there
    // before the command line is read.
    testsupport::Ecrit_fichier(programme + "/PIRANDEL.INI",
                               "[SITE]\r\nREP_TEMP=" + testsupport::Chemin("travail/").toUtf8() + "\r\n");
    EXPECT_EQ(Lecture_ligne_commande({QStringLiteral("-U12")}), Issue_ligne_commande::Continuer);
    EXPECT_EQ(repertoire_ini, programme + "/");
    EXPECT_EQ(repertoire_modeles, programme + "/");
    // This variable has no final separator, unlike the three other folders checked around it. Code
    // that joins a file name to it must add one.
    EXPECT_EQ(repertoire_programme, programme);
    EXPECT_EQ(repertoire_top, programme + "/");
    EXPECT_EQ(usine_ligne_commande, QStringLiteral("12"));
    EXPECT_EQ(REP_TEMP, testsupport::Chemin("travail/"));
    // The journal goes to the work folder as soon as that folder is known.
    EXPECT_EQ(repertoire_journal, REP_TEMP);
    // The test never makes this folder: reading the command line does.
    EXPECT_TRUE(QDir(testsupport::Chemin("travail")).exists());
}

// With "Develop" in the executable's path, the folders come from PIRANDEL under
// repertoire_installation and no longer from the executable's own folder.
TEST(LigneCommande, DossierDeDeveloppement) {
    QDir().mkpath(testsupport::Chemin("Develop/prog"));
    platform::Fixe_dossier_executable(testsupport::Chemin("Develop/prog"));
    repertoire_installation = testsupport::Chemin("install");
    QDir().mkpath(repertoire_installation + "/PIRANDEL");
    EXPECT_EQ(Lecture_ligne_commande({}), Issue_ligne_commande::Continuer);
    EXPECT_EQ(repertoire_ini, repertoire_installation + "/PIRANDEL/");
    EXPECT_EQ(repertoire_modeles, repertoire_ini);
    EXPECT_EQ(repertoire_programme, repertoire_installation + "/PIRANDEL");
    EXPECT_EQ(repertoire_top, repertoire_installation + "/PIRANDEL/");
}

TEST(LigneCommande, ModeVerbeuxMontreDeuxMessages) {
    Prepare_programme();
    testsupport::Ecrit_fichier(testsupport::Chemin("PIRANDEL.INI"),
                               "[SITE]\r\nREP_TEMP=" + testsupport::Chemin("travail/").toUtf8() + "\r\n");
    // One reply is queued for each of the five boxes expected below.
    testsupport::Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok,
                                     platform::Reponse::Ok, platform::Reponse::Ok});
    // "-R" moves the settings folder only: the Rep_top message still names the program folder.
    EXPECT_EQ(Lecture_ligne_commande({QStringLiteral("-V"), QStringLiteral("-R") + testsupport::Dossier_test()}),
              Issue_ligne_commande::Continuer);
    // In verbose mode the journal's lines come as boxes too.
    EXPECT_EQ(
        testsupport::Messages::Textes(),
        (QStringList{QStringLiteral("Mode débogage activé ..."), QStringLiteral("Avant Lecture_repertoire_temporaire"),
                     QStringLiteral("Après Lecture_repertoire_temporaire"),
                     QStringLiteral("Rep_top = ") + testsupport::Chemin("prog/"),
                     QStringLiteral("Mode débogage activé, journal dans ") + testsupport::Chemin("travail/") +
                         QStringLiteral("...")}));
    EXPECT_TRUE(mode_debogage);
    EXPECT_TRUE(mode_verbeux);
}

// "-E" hands the file to the installed printing function and then ends the program, whatever the
// result. Only the exit status tells success from failure.
TEST(LigneCommande, OptionEtiquetteTermineLeProgrammeSansLireLaConfiguration) {
    Prepare_programme();
    QStringList imprimees;
    // The label printing reads the file: a missing one is its failure, which ends the program with
    // an exit status of 1.
    Fixe_impression_etiquette_ligne_commande([&](const QString& f) {
        imprimees << f;
        return QFile::exists(f);
    });
    const QString etiquette = testsupport::Chemin("etiq.txt");
    testsupport::Ecrit_fichier(etiquette, "x");

    const QString absent = testsupport::Chemin("absent.txt");
    // "-D" stands after "-E" and must have no effect, which the check on mode_debogage confirms
    // further down.
    EXPECT_EQ(Lecture_ligne_commande({QStringLiteral("-E") + absent, QStringLiteral("-D")}),
              Issue_ligne_commande::Quitter);
    EXPECT_EQ(imprimees, QStringList{absent});
    EXPECT_EQ(code_fin_programme, 1);
    // Put back by hand, so that the 0 checked after the next call is not confused with the 1 left
    // by the missing file.
    code_fin_programme = 0;
    EXPECT_EQ(Lecture_ligne_commande({QStringLiteral("-E") + etiquette}), Issue_ligne_commande::Quitter);
    EXPECT_EQ(imprimees, (QStringList{absent, etiquette}));
    EXPECT_EQ(code_fin_programme, 0);
    // The installed function captures the local list by reference, so it must be taken out before
    // the test returns. The next call also shows that "-E" quits with no printing function
    // installed.
    Fixe_impression_etiquette_ligne_commande(nullptr);
    EXPECT_EQ(Lecture_ligne_commande({QStringLiteral("-E") + etiquette}), Issue_ligne_commande::Quitter);

    EXPECT_FALSE(mode_debogage);
    EXPECT_TRUE(REP_TEMP.isEmpty());  // the work folder was not read
    // Reading the work folder would have created this file with an empty REP_TEMP key, so its
    // absence shows that the settings were left alone.
    EXPECT_FALSE(QFile::exists(testsupport::Chemin("prog/PIRANDEL.INI")));
}

TEST(LigneCommande, DossierDeTravailDUnAutreTermineLeProgramme) {
    Prepare_programme();
    // An empty REP_TEMP stands for the user's private folder under the temporary folder.
    testsupport::Ecrit_fichier(testsupport::Chemin("prog/PIRANDEL.INI"), "[SITE]\r\nREP_TEMP=\r\n");
    // Brings that private folder inside the test's own folder, away from the user's real one.
    testsupport::Variable_environnement tmp("TMPDIR", testsupport::Chemin("tmp").toUtf8());
    // The user's default folder, open to everyone's writing.
    const QString prive = testsupport::Chemin("tmp/pirandel-") + QString::number(getuid());
    // The umask cuts the mode mkpath gives, so the mode is set apart with chmod, which the umask
    // does not touch.
    QDir().mkpath(prive);
    ::chmod(QFile::encodeName(prive).constData(), 0777);
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Lecture_ligne_commande({QStringLiteral("-D")}), Issue_ligne_commande::Quitter);
    // Fatal on purpose: the next check indexes the first message.
    ASSERT_EQ(testsupport::Messages::Textes().size(), 1);
    EXPECT_TRUE(testsupport::Messages::Textes()[0].startsWith(QStringLiteral("Le dossier ") + prive +
                                                              QStringLiteral(" est ouvert en écriture")));
    EXPECT_TRUE(REP_TEMP.isEmpty());
    // Nothing was written into it.
    EXPECT_TRUE(QDir(prive).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}
