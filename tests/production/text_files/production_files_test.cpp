// The production files factories drop: the FRMM, LIM and WUP readers on lines written from their
// layouts, the adding of productions into tonnage lines, the archive names, and a retrieval of a
// drop folder from end to end (copies, archives, what is left when something fails).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/text/textfile.h"
#include "production/production_fixture.h"
#include "production/returns_tab/returns_run.h"
#include "production/text_files/production_files.h"

using namespace production;
using platform::Reponse;
using testsupport::Messages;

namespace {

// An FRMM line in factory-code mode: type, day yymmdd, code (4), version (3), 13 unread
// characters, the quantity in hundredths (9).
QString Frmm(const char* jour, const char* code, int version, qlonglong centiemes) {
    return QStringLiteral("1") + QLatin1String(jour) + QLatin1String(code) +
           QStringLiteral("%1").arg(version, 3, 10, QLatin1Char('0')) + QString(13, QLatin1Char(' ')) +
           QStringLiteral("%1").arg(centiemes, 9, 10, QLatin1Char('0'));
}

QString Wup_detail(const char* quantite) { return QString(43, QLatin1Char('.')) + QLatin1String(quantite); }

}  // namespace

TEST(LecteurFrmm, GroupesDeLignesConsecutives) {
    struct Cas {
        const char* nom;
        QStringList lignes;
        bool code_usine, en_tonnes;
        std::vector<Production_fichier> attendu;
    };
    const QDate d1(2026, 12, 1), d2(2026, 12, 2);
    const Cas cas[] = {
        {"deux lignes d'un produit : 150000 + 50000 centièmes de kg",
         {Frmm("261201", "1234", 2, 150000), Frmm("261201", "1234", 2, 50000)},
         true,
         false,
         {{"1234", "", 2, d1, 2}}},
        {"une seule ligne", {Frmm("261201", "1234", 2, 250000)}, true, false, {{"1234", "", 2, d1, 2.5}}},
        {"la dernière ligne commence un groupe",
         {Frmm("261201", "1234", 2, 100000), QString(), Frmm("261201", "1234", 2, 100000),
          Frmm("261202", "1234", 2, 300000)},
         true,
         false,
         {{"1234", "", 2, d1, 2}, {"1234", "", 2, d2, 3}}},
        {"un autre produit entre deux lignes du même",
         {Frmm("261201", "1234", 2, 100000), Frmm("261201", "5678", 1, 100000), Frmm("261201", "1234", 2, 100000)},
         true,
         false,
         {{"1234", "", 2, d1, 1}, {"5678", "", 1, d1, 1}, {"1234", "", 2, d1, 1}}},
        {"centièmes de tonne", {Frmm("261201", "1234", 2, 250)}, true, true, {{"1234", "", 2, d1, 2.5}}},
        {"un groupe de 0 tonne est laissé", {Frmm("261201", "1234", 2, 0)}, true, false, {}},
        // Management-code mode: six characters whose leading zeros go; both code fields are six
        // wide, so the quantity read (the second) sits in columns 32-40.
        {"code gestion",
         {QStringLiteral("1261201001234002001234   200000   200000")},
         false,
         false,
         {{"1234", "", 2, d1, 2}}},
        {"code usine, quantité lue en 28-36",
         {QStringLiteral("126120112340021234   999999   150000")},
         true,
         false,
         {{"1234", "", 2, d1, 1.5}}},
        // A negative quantity is no production: it stands alone, never netted against its group.
        {"une quantité négative reste seule",
         {Frmm("261201", "1234", 2, 100000), QStringLiteral("126120112340021234   999999-00400000"),
          Frmm("261201", "1234", 2, 100000)},
         true,
         false,
         {{"1234", "", 2, d1, 1}, {"1234", "", 2, d1, -4}, {"1234", "", 2, d1, 1}}},
    };
    for (const Cas& c : cas) {
        const Lecture_fichier l = Lit_frmm(c.lignes, c.code_usine, c.en_tonnes, QStringLiteral("FABR.DAT"));
        EXPECT_EQ(l.productions, c.attendu) << c.nom;
        EXPECT_TRUE(l.problemes.isEmpty()) << c.nom;
    }
    // A line without a day, or cut short, is told and the others are read.
    const Lecture_fichier l = Lit_frmm({QStringLiteral("1XXXXXX1234002"), Frmm("261301", "1234", 2, 1),
                                        QStringLiteral("12612011234002"), Frmm("261201", "1234", 2, 100000)},
                                       true, false, QStringLiteral("FABR.DAT"));
    EXPECT_EQ(l.productions, (std::vector<Production_fichier>{{"1234", "", 2, d1, 1}}));
    EXPECT_EQ(l.problemes, (QStringList{"Fichier FABR.DAT, ligne 1 illisible : 1XXXXXX1234002",
                                        "Fichier FABR.DAT, ligne 2 illisible : " + Frmm("261301", "1234", 2, 1),
                                        "Fichier FABR.DAT, ligne 3 illisible : 12612011234002"}));
}

TEST(LecteurLim, ChampsSepares) {
    const Lecture_fichier l =
        Lit_lim({QStringLiteral("A|1234|G|x|y|21000101|2|01/12/2026|2500"),
                 QStringLiteral("A|1234|F|x|y|21000101|2|01.12.2026|500|"),
                 QStringLiteral("A|77|M||||3|02/12/2026|1250,5"), QStringLiteral("A|77|Z||||3|02/12/2026|0"),
                 QStringLiteral("A|88|V||||1|02/12/2026"), QStringLiteral("A|88|Q||||1|2/12/26|100")},
                QStringLiteral("LIM.TXT"));
    EXPECT_EQ(l.productions, (std::vector<Production_fichier>{{"123410", "21000101", 2, QDate(2026, 12, 1), 2.5},
                                                              {"123400", "21000101", 2, QDate(2026, 12, 1), 0.5},
                                                              {"7720", "", 3, QDate(2026, 12, 2), 1.2505}}));
    EXPECT_EQ(l.problemes, (QStringList{"Fichier LIM.TXT, ligne 5 illisible : A|88|V||||1|02/12/2026",
                                        "Fichier LIM.TXT, ligne 6 illisible : A|88|Q||||1|2/12/26|100"}));
}

TEST(LecteurWup, DateDuNomEtProduits) {
    const QDate le_5_janvier(2027, 1, 5);
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PROD3112.TXT"), le_5_janvier), QDate(2026, 12, 31));
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PROD0401.TXT"), le_5_janvier), QDate(2027, 1, 4));
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PROD0501.TXT"), le_5_janvier), QDate(2027, 1, 5));
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PROD2902.TXT"), le_5_janvier), std::nullopt);
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PROD.TXT"), le_5_janvier), std::nullopt);
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PRODAB12.TXT"), le_5_janvier), std::nullopt);

    const QDate jour(2026, 12, 31);
    const Lecture_fichier l =
        Lit_wup({Wup_detail("9"), QStringLiteral("F1234     002"), Wup_detail("1.5"), Wup_detail("2"),
                 QStringLiteral("F5678    001"), QStringLiteral("F9999    001"), Wup_detail("0.25")},
                jour, QStringLiteral("PROD3112.TXT"));
    EXPECT_EQ(l.productions,
              (std::vector<Production_fichier>{{"1234", "", 2, jour, 3.5}, {"9999", "", 1, jour, 0.25}}));
    EXPECT_EQ(l.problemes, QStringList{"Fichier PROD3112.TXT, ligne 1 illisible : " + Wup_detail("9")});
}

TEST(AjoutDesProductions, UneLigneParCle) {
    std::vector<Ligne_tonnage> lignes;
    const auto ligne = [](const char* code, const char* formule, int version, QDate date, double tonnes) {
        Ligne_tonnage l;
        l.code_usine = QString::fromLatin1(code);
        l.formule = QString::fromLatin1(formule);
        l.version = version;
        l.date = date;
        l.tonnes = tonnes;
        return l;
    };
    const QDate d1(2026, 12, 1), d2(2026, 12, 2);
    // By formula, version and day; two codes unknown to the formulation system stay two lines.
    Ajoute_production(lignes, ligne("1234", "1234", 2, d1, 1), false);
    Ajoute_production(lignes, ligne("A1234", "1234", 2, d1, 2), false);
    Ajoute_production(lignes, ligne("1234", "1234", 2, d2, 4), false);
    Ajoute_production(lignes, ligne("AAAA", "", 1, d1, 1), false);
    Ajoute_production(lignes, ligne("BBBB", "", 1, d1, 1), false);
    ASSERT_EQ(lignes.size(), 4u);
    EXPECT_EQ(lignes[0].tonnes, 3);
    EXPECT_EQ(lignes[3].code_usine, QStringLiteral("BBBB"));
    // WUP: by code and version, dated by the first file.
    lignes.clear();
    Ajoute_production(lignes, ligne("1234", "1234", 2, d1, 1), true);
    Ajoute_production(lignes, ligne("1234", "1234", 2, d2, 2), true);
    ASSERT_EQ(lignes.size(), 1u);
    EXPECT_EQ(lignes[0].date, d1);
    EXPECT_EQ(lignes[0].tonnes, 3);
}

TEST(NomArchive, SuffixeQuandLArchiveExiste) {
    const QString dossier = testsupport::Chemin("archives/");
    QDir().mkpath(dossier);
    const QDate jour(2026, 12, 14);
    EXPECT_EQ(Nom_archive(dossier, QStringLiteral("FABR01.DAT"), false, jour), dossier + "FABR01.old");
    EXPECT_EQ(Nom_archive(dossier, QStringLiteral("FABR01.DAT"), true, jour), dossier + "FABR01141226.old");
    EXPECT_EQ(Nom_archive(dossier, QStringLiteral("FABR.01.DAT"), false, jour), dossier + "FABR.01.old");
    EXPECT_EQ(Nom_archive(dossier, QStringLiteral("SANSPOINT"), false, jour), dossier + "SANSPOINT.old");
    testsupport::Ecrit_fichier(dossier + "FABR01.old", "x");
    EXPECT_EQ(Nom_archive(dossier, QStringLiteral("FABR01.DAT"), false, jour), dossier + "FABR01_1.old");
    testsupport::Ecrit_fichier(dossier + "FABR01_1.old", "x");
    EXPECT_EQ(Nom_archive(dossier, QStringLiteral("FABR01.DAT"), false, jour), dossier + "FABR01_2.old");
}

// What of a file is read again, from what is remembered of a file of its name.
TEST(FichierDejaLu, DebutALire) {
    const QByteArray lu = "ligne 1\r\nligne 2\r\n";
    const Fichier_lu memorise{QStringLiteral("FABR.DAT"), lu.size(), Empreinte(lu), QDateTime()};
    struct Cas {
        const char* nom;
        QByteArray octets;
        std::optional<Fichier_lu> memorise;
        std::optional<qint64> attendu;
    };
    const Cas cas[] = {
        {"jamais lu", lu, std::nullopt, 0},
        {"le même, rien de nouveau", lu, memorise, std::nullopt},
        {"grandi depuis : la suite seulement", lu + "ligne 3\r\n", memorise, lu.size()},
        {"un autre fichier du même nom", "ligne 1\r\nligne 9\r\nligne 3\r\n", memorise, 0},
        {"plus court que ce qui a été lu", "ligne 1\r\n", memorise, 0},
    };
    for (const Cas& c : cas) EXPECT_EQ(Debut_a_lire(c.octets, c.memorise), c.attendu) << c.nom;
}

// An error line given back to an FRMM file reads back as the grid showed it; what the layout cannot
// hold gives nothing.
TEST(LignesRendues, LigneFrmmDUneLigneDErreur) {
    const auto erreur = [](const char* code, const char* version, const char* date, const char* tonnes) {
        Ligne_erreur l;
        l.code_usine = QString::fromLatin1(code);
        l.version = QString::fromLatin1(version);
        l.date = QString::fromLatin1(date);
        l.tonnes = QString::fromLatin1(tonnes);
        l.quantite = l.tonnes;
        return l;
    };
    struct Cas {
        Ligne_erreur ligne;
        bool code_usine, en_tonnes;
        std::optional<Production_fichier> relue;
    };
    const QDate d(2026, 12, 10);
    const Cas cas[] = {
        {erreur("5678", "1", "10/12/2026", "2"), true, false, Production_fichier{"5678", "", 1, d, 2}},
        {erreur("XYZ", "1", "10/12/2026", "0.5"), true, false, Production_fichier{"XYZ ", "", 1, d, 0.5}},
        {erreur("1234", "2", "10/12/2026", "-4"), true, false, Production_fichier{"1234", "", 2, d, -4}},
        {erreur("1234", "12", "10/12/2026", "2.25"), true, true, Production_fichier{"1234", "", 12, d, 2.25}},
        {erreur("1234", "2", "10/12/2026", "1.5"), false, false, Production_fichier{"1234", "", 2, d, 1.5}},
        {erreur("12345", "2", "10/12/2026", "1"), true, false, std::nullopt},
        {erreur("1234", "1000", "10/12/2026", "1"), true, false, std::nullopt},
        {erreur("1234", "2", "32/12/2026", "1"), true, false, std::nullopt},
        {erreur("1234", "2", "10/12/2026", ""), true, false, std::nullopt},
        {erreur("1234", "2", "10/12/2026", "20000"), true, false, std::nullopt},
    };
    for (const Cas& c : cas) {
        const auto ligne = Ligne_frmm_erreur(c.ligne, c.code_usine, c.en_tonnes);
        const std::string nom = Cellules(c.ligne).join('|').toStdString();
        ASSERT_EQ(ligne.has_value(), c.relue.has_value()) << nom;
        if (!ligne) continue;
        const Lecture_fichier l = Lit_frmm({*ligne}, c.code_usine, c.en_tonnes, QStringLiteral("FABR.DAT"));
        EXPECT_EQ(l.productions, std::vector<Production_fichier>{*c.relue}) << nom;
        EXPECT_TRUE(l.problemes.isEmpty()) << nom;
    }
    EXPECT_EQ(Nom_fichier_recuperation(QStringLiteral("FABR*.DAT"), QDate(2026, 12, 14)),
              QStringLiteral("FABR141226.DAT"));
    EXPECT_EQ(Nom_fichier_recuperation(QStringLiteral("FABR*"), QDate(2026, 12, 14)), QStringLiteral("FABR141226"));
    EXPECT_EQ(Nom_fichier_recuperation(QStringLiteral("PRODUCTION.TXT"), QDate(2026, 12, 14)),
              QStringLiteral("PRODUCTION.TXT"));
}

// The LIM and WUP lines of an error line read back, by their own readers, to the line's code,
// formula (LIM carries it), version, day and tonnes; a line a format cannot carry gives nothing.
TEST(LignesRendues, LignesLimEtWupDUneLigneDErreur) {
    const auto erreur = [](const char* code, const char* formule, const char* version, const char* date,
                           const char* tonnes) {
        Ligne_erreur l;
        l.code_usine = QString::fromUtf8(code);
        l.formule = QString::fromUtf8(formule);
        l.version = QString::fromLatin1(version);
        l.date = QString::fromLatin1(date);
        l.quantite = QString::fromLatin1(tonnes);
        return l;
    };
    const QDate d(2026, 12, 10);
    struct Cas {
        Ligne_erreur ligne;
        std::optional<Production_fichier> lim, wup;  // read back; nothing: not carried
    };
    const Cas cas[] = {
        {erreur("1234", "1234", "2", "10/12/2026", "-4.000"), Production_fichier{"1234", "1234", 2, d, -4},
         Production_fichier{"1234", "", 2, d, -4}},
        // A LIM code read with its presentation's "10" stays whole; three decimals of tonnes stay.
        {erreur("123410", "21000101", "12", "10/12/2026", "2,345"),
         Production_fichier{"123410", "21000101", 12, d, 2.345}, Production_fichier{"123410", "", 12, d, 2.345}},
        {erreur("ABCDEFGHI", "", "1", "10/12/2026", "1.5"), Production_fichier{"ABCDEFGHI", "", 1, d, 1.5},
         std::nullopt},
        {erreur("12|4", "1234", "1", "10/12/2026", "1"), std::nullopt, Production_fichier{"12|4", "", 1, d, 1}},
        {erreur("1234", "12|34", "1", "10/12/2026", "1"), std::nullopt, Production_fichier{"1234", "", 1, d, 1}},
        {erreur("1234", "1234", "1234567", "10/12/2026", "1"), Production_fichier{"1234", "1234", 1234567, d, 1},
         std::nullopt},
        {erreur("€uro", "1234", "1", "10/12/2026", "1"), Production_fichier{"€uro", "1234", 1, d, 1},
         Production_fichier{"€uro", "", 1, d, 1}},
        {erreur("Ωmega", "1234", "1", "10/12/2026", "1"), std::nullopt, std::nullopt},
        {erreur("1234", "1234", "x", "10/12/2026", "1"), std::nullopt, std::nullopt},
        {erreur("1234", "1234", "1", "32/12/2026", "1"), std::nullopt, std::nullopt},
        {erreur("1234", "1234", "1", "10/12/2026", ""), std::nullopt, std::nullopt},
    };
    for (const Cas& c : cas) {
        const std::string nom = Cellules(c.ligne).join('|').toStdString();
        // Through the file's bytes, as the retrieval reads them.
        const auto relu = [](const QStringList& lignes) {
            return platform::Decode_windows(platform::Octets_windows(lignes)).split(QStringLiteral("\r\n"));
        };
        const auto lim = Ligne_lim_erreur(c.ligne);
        ASSERT_EQ(lim.has_value(), c.lim.has_value()) << nom;
        if (lim) {
            const Lecture_fichier l = Lit_lim(relu({*lim}), QStringLiteral("LIM.TXT"));
            EXPECT_EQ(l.productions, std::vector<Production_fichier>{*c.lim}) << nom << " " << lim->toStdString();
            EXPECT_TRUE(l.problemes.isEmpty()) << nom;
        }
        const auto wup = Lignes_wup_erreur(c.ligne);
        ASSERT_EQ(wup.has_value(), c.wup.has_value()) << nom;
        if (wup) {
            const Lecture_fichier l = Lit_wup(relu(*wup), d, QStringLiteral("PROD1012.TXT"));
            EXPECT_EQ(l.productions, std::vector<Production_fichier>{*c.wup}) << nom;
            EXPECT_TRUE(l.problemes.isEmpty()) << nom;
        }
    }
}

// A WUP file given lines back is named for their day, as its reader finds it in the name.
TEST(LignesRendues, NomDuFichierWupDuJour) {
    const QDate aujourdhui(2026, 12, 14);
    struct Cas {
        const char* masque;
        QDate jour;
        const char* nom;  // empty: no name carries that day
    } const cas[] = {
        {"PROD*.TXT", QDate(2026, 12, 10), "PROD101226.TXT"},
        {"prod*.txt", QDate(2026, 1, 2), "prod020126.txt"},
        {"P*.TXT", QDate(2026, 12, 14), "P000141226.TXT"},
        {"*", QDate(2026, 12, 14), "0000141226"},
        {"PRODUCTION*.TXT", QDate(2026, 12, 10), ""},
        {"PROD*.TXT", QDate(2025, 12, 20), "PROD201225.TXT"},  // still to come this year: last year's
        {"PROD*.TXT", QDate(2025, 12, 10), ""},                // more than a year ago: read as this year's
        {"PROD1012.TXT", QDate(2026, 12, 10), ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Nom_fichier_wup(QString::fromLatin1(c.masque), c.jour, aujourdhui), QString::fromLatin1(c.nom))
            << c.masque << " " << c.jour.toString().toStdString();
}

namespace {

// A factory of site 35 that drops FRMM files (factory codes, kilograms) in `depot/`, archived in
// `archives/`.
class Fichiers : public Production {
protected:
    void SetUp() override {
        Production::SetUp();
        depot = testsupport::Chemin("depot/");
        archives = testsupport::Chemin("archives/");
        QDir().mkpath(depot);
        Usine_production(1, "ALPHA", "35", [this](auto& u) {
            u.FORMAT_RECUP_USINE = QStringLiteral("TEXTE");
            u.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("FRMM");
            u.CHEMIN_RECUP_USINE = depot;
            u.NOM_FICHIER_RECUP_USINE = QStringLiteral("FABR*.DAT");
            u.SUPPRESSION_FICHIERS_USINE = true;
            u.REPERTOIRE_ARCHIVE_USINE = archives;
        });
    }
    void Depose(const QString& nom, const QStringList& lignes) {
        ASSERT_TRUE(platform::Ecrit_fichier_windows(depot + nom, lignes));
    }
    static QStringList Fichiers_de(const QString& dossier) { return QDir(dossier).entryList(QDir::Files, QDir::Name); }
    QString depot, archives;
};

}  // namespace

// Every file of the pattern is copied, archived, removed from the drop folder and read from its
// copy, which goes too; the lines of all files are posted.
TEST_F(Fichiers, LesFichiersDeposesSontArchivesLusEtIntegres) {
    Depose(QStringLiteral("FABR01.DAT"),
           {Frmm("261201", "1234", 2, 400000), Frmm("261201", "1234", 2, 350000), Frmm("261210", "5678", 1, 200000)});
    Depose(QStringLiteral("fabr02.dat"), {Frmm("261201", "1234", 2, 100000), Frmm("261202", "XYZ ", 1, 50000)});
    Depose(QStringLiteral("AUTRE.TXT"), {Frmm("261201", "1234", 2, 100000)});
    QDir().mkpath(archives);
    testsupport::Ecrit_fichier(archives + "FABR01141226.old", "une archive d'un autre jour");
    Ouvre("ALPHA");
    Etat_retours etat;
    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    EXPECT_EQ(Lance_recuperation({}, {}, etat), Issue_recuperation::Terminee);
    EXPECT_EQ(Messages::Textes(), (QStringList{Message_pdf(), "Récupération terminée !"}));
    EXPECT_EQ(Fichiers_de(depot), QStringList{"AUTRE.TXT"});
    EXPECT_EQ(Fichiers_de(archives), (QStringList{"FABR01141226.old", "FABR01141226_1.old", "fabr02141226.old"}));
    EXPECT_EQ(testsupport::Lit_fichier(archives + "fabr02141226.old"),
              platform::Octets_windows({Frmm("261201", "1234", 2, 100000), Frmm("261202", "XYZ ", 1, 50000)}));
    EXPECT_FALSE(QFile::exists(foundation::REP_TEMP + "FABR01.DAT"));
    EXPECT_FALSE(QFile::exists(foundation::REP_TEMP + "fabr02.dat"));
    // 1234 v2 on 01/12 from both files in one line; 5678 out of its version's period; XYZ unknown.
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-01 00:00:00|8.5"});
    ASSERT_EQ(etat.erreurs.size(), 2u);
    EXPECT_EQ(etat.erreurs[0].code_usine, QStringLiteral("5678"));
    EXPECT_EQ(etat.erreurs[1].code_usine, QStringLiteral("XYZ"));
    EXPECT_EQ(etat.erreurs[1].genre, Genre_erreur::Produit_inconnu);
}

// Files archived and removed from the folder they are read in would be gone unread: whatever the
// format, the retrieval stops at its message and the files stay.
TEST_F(Fichiers, DepotEtRepertoireTemporaireConfondus) {
    Ouvre("ALPHA");
    factories::usine.CHEMIN_RECUP_USINE = foundation::REP_TEMP;
    factories::usine.NOM_FICHIER_RECUP_USINE = QStringLiteral("*.DAT");
    ASSERT_TRUE(
        platform::Ecrit_fichier_windows(foundation::REP_TEMP + "PROD0112.DAT", {Frmm("261201", "1234", 2, 100000)}));
    for (const char* format : {"FRMM", "LIM", "WUP"}) {
        factories::usine.FORMAT_RECUP_TEXTE_USINE = QString::fromLatin1(format);
        Etat_retours etat;
        Messages::Efface();
        Messages::Repondre(Reponse::Ok);
        EXPECT_EQ(Lance_recuperation({}, {}, etat), Issue_recuperation::Interrompue) << format;
        EXPECT_EQ(
            Messages::Textes(),
            QStringList{"ATTENTION : le chemin de récup ne doit pas être le même que le répertoire temporaire !"});
        EXPECT_TRUE(QFile::exists(foundation::REP_TEMP + "PROD0112.DAT")) << format;
        EXPECT_FALSE(QDir(archives).exists()) << format;
    }
    // Not archived: the dropped file itself is read, and removed once read.
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    factories::usine.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("FRMM");
    Etat_retours etat;
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Lance_recuperation({}, {}, etat), Issue_recuperation::Terminee);
    EXPECT_FALSE(QFile::exists(foundation::REP_TEMP + "PROD0112.DAT"));
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-01 00:00:00|1"});
}

// A file that cannot be archived stays in the drop folder, unread, and the problem list and the
// report say so; an empty folder has nothing to retrieve.
TEST_F(Fichiers, UnFichierNonArchiveResteDansLeDepot) {
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261201", "1234", 2, 400000)});
    testsupport::Ecrit_fichier(archives.chopped(1), "un fichier à la place du dossier d'archives");
    Ouvre("ALPHA");
    Etat_retours etat;
    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    EXPECT_EQ(Lance_recuperation({}, {}, etat), Issue_recuperation::Rien);
    EXPECT_EQ(Messages::Textes(), (QStringList{Message_pdf(), "Rien à récupérer ce jour !"}));
    EXPECT_EQ(Fichiers_de(depot), QStringList{"FABR01.DAT"});
    EXPECT_EQ(etat.messages, QStringList{"Le fichier FABR01.DAT n'a pu être archivé dans " + archives +
                                         " : il n'est pas lu et reste dans " + depot});
    EXPECT_TRUE(platform::Lit_lignes_windows(foundation::REP_TEMP + "PB_RECUP.TXT")->contains(etat.messages[0]));
    EXPECT_TRUE(Tonnages().isEmpty());
}

// A factory that leaves its files in the drop folder (not archived) has them read at every
// retrieval: what was taken is not posted again, only the lines added to a file since, or a new
// file under an old name.
TEST_F(Fichiers, UneRecuperationRelanceeNIntegreRienDeNouveau) {
    foundation::mode_debogage = true;  // the journal says which files are not read again
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261201", "1234", 2, 400000), Frmm("261210", "1234", 2, 100000)});
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const auto recupere = [&](Issue_recuperation attendue) {
        Etat_retours etat;
        Messages::Efface();
        Messages::Repondre(Reponse::Ok);
        EXPECT_EQ(Lance_recuperation({}, {}, etat), attendue) << Messages::Textes().join('|').toStdString();
        return etat;
    };
    recupere(Issue_recuperation::Terminee);
    const QStringList premiere{"1234|12|35|2026-12-01 00:00:00|4", "1234|12|35|2026-12-10 00:00:00|1"};
    EXPECT_EQ(Tonnages(), premiere);
    EXPECT_EQ(Fichiers_de(depot), QStringList{"FABR01.DAT"});

    recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Messages::Textes(), QStringList{"Rien à récupérer ce jour !"});
    EXPECT_EQ(Tonnages(), premiere);
    EXPECT_TRUE(platform::Lit_lignes_windows(foundation::Chemin_journal())
                    .value_or(QStringList())
                    .filter(QStringLiteral("Fichier FABR01.DAT déjà intégré le 14/12/2026"))
                    .value(0)
                    .endsWith(QStringLiteral(" : il n'est pas relu")));

    // The factory adds a line to its file: that line alone is posted.
    ASSERT_TRUE(platform::Ajoute_lignes_windows(depot + "FABR01.DAT", {Frmm("261211", "1234", 2, 300000)}));
    recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-01 00:00:00|4", "1234|12|35|2026-12-10 00:00:00|1",
                                       "1234|12|35|2026-12-11 00:00:00|3"}));
    recupere(Issue_recuperation::Rien);

    // A new file under the old name is read whole.
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261212", "1234", 2, 200000)});
    recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages().size(), 4);
    EXPECT_EQ(Tonnages().last(), QStringLiteral("1234|12|35|2026-12-12 00:00:00|2"));
    recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages().size(), 4);
}

// A negative quantity is not posted: its line waits in the error grid with its reason, the lines
// around it are posted, and ticked it is posted as it is.
TEST_F(Fichiers, UneQuantiteNegativeEstRetenueAvecSaRaison) {
    Depose(QStringLiteral("FABR01.DAT"),
           {Frmm("261210", "1234", 2, 500000), QStringLiteral("126121012340021234   999999-00400000")});
    Ouvre("ALPHA");
    Etat_retours etat;
    Messages::Repondre({Reponse::Ok, Reponse::Ok});  // the report's PDF, "Récupération terminée !"
    EXPECT_EQ(Lance_recuperation({}, {}, etat), Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-10 00:00:00|5"});
    ASSERT_EQ(etat.erreurs.size(), 1u);
    const Ligne_erreur& l = etat.erreurs[0];
    EXPECT_EQ(l.genre, Genre_erreur::Quantite_negative);
    EXPECT_EQ((QStringList{l.code_usine, l.formule, l.version, l.date, l.quantite, l.tonnes}),
              (QStringList{"1234", "1234", "2", "10/12/2026", "-4.000", "-4"}));
    EXPECT_EQ(etat.messages,
              (QStringList{"Quantité négative sur la formule ORBEN de code usine 1234 : ligne retenue, cochez-la "
                           "pour l'intégrer telle quelle",
                           "   (version 2, fabriquée le 10/12/2026 pour -4 tonnes)"}));
    EXPECT_TRUE(platform::Lit_lignes_windows(foundation::REP_TEMP + "PB_RECUP.TXT")->contains(etat.messages[0]));

    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    Reprend_lignes_cochees(etat, {});
    // Posted: its reason leaves the problem list, which has nothing left to print.
    EXPECT_EQ(Messages::Textes(), QStringList{"Données mise à jour !"});
    EXPECT_EQ(etat.messages, QStringList());
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-10 00:00:00|-4", "1234|12|35|2026-12-10 00:00:00|5"}));
}

// The lines held back go back into the factory's file when it is left, after the lines the factory
// dropped there since: the next retrieval posts the factory's and holds the same line once.
TEST_F(Fichiers, LesLignesRetenuesRetournentDansLeFichierDeLUsine) {
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261201", "1234", 2, 400000), Frmm("261210", "5678", 1, 200000)});
    Ouvre("ALPHA");
    Etat_retours etat;
    Messages::Repondre({Reponse::Ok, Reponse::Ok});  // the report's PDF, "Récupération terminée !"
    EXPECT_EQ(Lance_recuperation({}, {}, etat), Issue_recuperation::Terminee);
    ASSERT_EQ(etat.erreurs.size(), 1u);
    EXPECT_EQ(etat.erreurs[0].code_usine, QStringLiteral("5678"));
    // Today's file of the mask, dropped by the factory after the retrieval.
    const QString nouvelle = Frmm("261213", "1234", 2, 100000);
    Depose(QStringLiteral("FABR141226.DAT"), {nouvelle});

    EXPECT_TRUE(Rend_lignes_a_l_usine(etat.erreurs));
    const QString rendue = QStringLiteral("126121056780015678   200000   200000");
    EXPECT_EQ(testsupport::Lit_fichier(depot + "FABR141226.DAT"), platform::Octets_windows({nouvelle, rendue}));

    Etat_retours suivante;
    Messages::Efface();
    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    EXPECT_EQ(Lance_recuperation({}, {}, suivante), Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-01 00:00:00|4", "1234|12|35|2026-12-13 00:00:00|1"}));
    ASSERT_EQ(suivante.erreurs.size(), 1u);
    EXPECT_EQ(Cellules(suivante.erreurs[0]).mid(0, 7), Cellules(etat.erreurs[0]).mid(0, 7));

    // A factory that keeps a production base, or no line: nothing is written.
    EXPECT_TRUE(Rend_lignes_a_l_usine({}));
    factories::usine.FORMAT_RECUP_USINE = QStringLiteral("MYSQL");
    EXPECT_TRUE(Rend_lignes_a_l_usine(suivante.erreurs));
    EXPECT_FALSE(QFile::exists(depot + "FABR141226.DAT"));
}

// A LIM or a WUP factory's held lines go back into a file of its own format when it is left: the
// next retrieval holds them again, once, and posts nothing twice; so does the one after.
TEST_F(Fichiers, LesLignesRetenuesLimEtWupRetournentDansLeurFormat) {
    // The product line: the code in 8 characters, the version right-aligned in 6; the detail line's
    // tonnes from its 44th character.
    const QString produit_rendu = QStringLiteral("F1234") + QString(9, QLatin1Char(' ')) + QStringLiteral("2");
    const QString wup_rendu = QString(43, QLatin1Char(' '));
    struct Cas {
        const char* format;
        const char* masque;
        const char* depose;  // 5 t and -4 t of 1234 v2 on 10/12
        QStringList lignes;
        QStringList posees;  // WUP finds products by their factory code: 1234 is unknown there
        const char* rendu;   // the file given the held lines back, and its lines
        QStringList lignes_rendues;
    };
    const Cas cas[] = {
        {"LIM",
         "LIM*.TXT",
         "LIM01.TXT",
         {"A|1234||||1234|2|10/12/2026|5000", "A|1234||||1234|2|10/12/2026|-4000"},
         {"1234|12|35|2026-12-10 00:00:00|5"},
         "LIM141226.TXT",
         {"|1234||||1234|2|10/12/2026|-4000.000"}},
        {"WUP",
         "PROD*.TXT",
         "PROD1012.TXT",
         {"F1234     002", Wup_detail("5"), "F1234     002", Wup_detail("-4")},
         {},
         "PROD101226.TXT",
         {produit_rendu, wup_rendu + QStringLiteral("5.000000").leftJustified(50), produit_rendu,
          wup_rendu + QStringLiteral("-4.000000").leftJustified(50)}},
    };
    const auto textes = [](const Etat_retours& etat) {
        QStringList t;
        for (const Ligne_erreur& e : etat.erreurs) t << Cellules(e).mid(0, 7).join('|');
        return t;
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.format);
        for (const QString& f : Fichiers_de(depot)) QFile::remove(depot + f);
        Formulation()->Execute(QStringLiteral("DELETE FROM ST_PFO_TON"));
        Ouvre("ALPHA");
        factories::usine.FORMAT_RECUP_TEXTE_USINE = QString::fromLatin1(c.format);
        factories::usine.NOM_FICHIER_RECUP_USINE = QString::fromLatin1(c.masque);
        Depose(QString::fromLatin1(c.depose), c.lignes);
        const auto recupere = [&](Etat_retours& etat) {
            Messages::Efface();
            Messages::Repondre({Reponse::Ok, Reponse::Ok});
            EXPECT_EQ(Lance_recuperation({}, {}, etat), Issue_recuperation::Terminee)
                << Messages::Textes().join('|').toStdString();
        };
        Etat_retours etat;
        recupere(etat);
        EXPECT_EQ(Tonnages(), c.posees);
        const QStringList retenues = textes(etat);
        ASSERT_EQ(retenues.size(), c.lignes_rendues.size() / (c.format == QLatin1String("WUP") ? 2 : 1));
        EXPECT_TRUE(retenues.last().contains(QStringLiteral("|-4.000|-4"))) << retenues.join(' ').toStdString();
        EXPECT_TRUE(Fichiers_de(depot).isEmpty());

        EXPECT_TRUE(Rend_lignes_a_l_usine(etat.erreurs));
        EXPECT_EQ(Fichiers_de(depot), QStringList{QString::fromLatin1(c.rendu)});
        EXPECT_EQ(testsupport::Lit_fichier(depot + c.rendu), platform::Octets_windows(c.lignes_rendues));

        for (int fois = 0; fois < 2; ++fois) {
            Etat_retours suivante;
            recupere(suivante);
            EXPECT_EQ(Tonnages(), c.posees);
            EXPECT_EQ(textes(suivante), retenues);
            EXPECT_TRUE(Rend_lignes_a_l_usine(suivante.erreurs, Depart_lignes::Nouvelle_recuperation));
        }
    }
}

// A held line its format cannot carry (a WUP mask whose names cannot tell its day) is asked about:
// No keeps it in the grid and stops; Yes lets it go, journaled, and writes nothing.
TEST_F(Fichiers, UneLigneQueLeFormatNePeutPorterEstDemandee) {
    Ouvre("ALPHA");
    factories::usine.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("WUP");
    factories::usine.NOM_FICHIER_RECUP_USINE = QStringLiteral("PRODUCTION*.TXT");
    Ligne_erreur l;
    l.code_usine = QStringLiteral("1234");
    l.formule = QStringLiteral("1234");
    l.version = QStringLiteral("2");
    l.date = QStringLiteral("10/12/2026");
    l.quantite = QStringLiteral("-4.000");
    for (const auto& [depart, fin] : {std::pair{Depart_lignes::Usine_quittee, "quitter l'usine ?"},
                                      std::pair{Depart_lignes::Nouvelle_recuperation, "lancer la récupération ?"}}) {
        Messages::Efface();
        Messages::Repondre(Reponse::Non);
        EXPECT_FALSE(Rend_lignes_a_l_usine({l}, depart));
        EXPECT_EQ(Messages::Textes(),
                  QStringList{QStringLiteral("La ligne 1 (1234 du 10/12/2026) ne peut être réécrite dans le fichier "
                                             "de récupération de l'usine et sera perdue, voulez-vous quand même ") +
                              QString::fromUtf8(fin)});
    }
    Messages::Efface();
    Messages::Repondre(Reponse::Oui);
    EXPECT_TRUE(Rend_lignes_a_l_usine({l}));
    EXPECT_TRUE(Fichiers_de(depot).isEmpty());
}

// Lines of two days go into two WUP files; when the second cannot be written (a folder in its
// place), the first is put back as it was: the lines are all in the grid and in no file.
TEST_F(Fichiers, UnFichierWupNonEcritRemetLesAutres) {
    Ouvre("ALPHA");
    factories::usine.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("WUP");
    factories::usine.NOM_FICHIER_RECUP_USINE = QStringLiteral("PROD*.TXT");
    const auto ligne = [](const char* date) {
        Ligne_erreur l;
        l.code_usine = QStringLiteral("1234");
        l.version = QStringLiteral("2");
        l.date = QString::fromLatin1(date);
        l.quantite = QStringLiteral("-4.000");
        return l;
    };
    const QStringList avant{"F5678       1", Wup_detail("3")};
    Depose(QStringLiteral("PROD091226.TXT"), avant);
    QDir().mkpath(depot + "PROD101226.TXT");
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Rend_lignes_a_l_usine({ligne("09/12/2026"), ligne("10/12/2026")}));
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith("Les lignes non intégrées n'ont pu être réécrites dans " + depot +
                                                 "PROD101226.TXT ("));
    EXPECT_EQ(testsupport::Lit_fichier(depot + "PROD091226.TXT"), platform::Octets_windows(avant));
}
