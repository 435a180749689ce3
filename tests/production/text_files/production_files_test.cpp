// The production files factories drop: the FRMM, LIM and WUP line readers on lines written from
// their layouts, a file's whole lines, the adding of what they read into tonnage lines, the archive
// names, and the lines of the error grid given back to a factory's files and read again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <tuple>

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

// A line read as the drop folder takes it: where it stands, its fields and its tonnes.
struct Lue {
    int32_t numero = 0;
    QString code, formule;
    int32_t version = 0;
    QDate date;
    double tonnes = 0;
    bool operator==(const Lue&) const = default;
};
void PrintTo(const Lue& l, std::ostream* os) {
    *os << "ligne " << l.numero << " : " << l.code.toStdString() << " | " << l.formule.toStdString() << " | v"
        << l.version << " | " << l.date.toString(Qt::ISODate).toStdString() << " | " << l.tonnes << " t";
}

// A file's lines as its reader gives them: those read, and the problem list's line of each told.
struct Lecture {
    std::vector<Lue> lues;
    QStringList problemes;
};
Lecture Lecture_de(const std::vector<Ligne_lue>& lignes, const QString& nom_fichier) {
    Lecture l;
    for (const Ligne_lue& lue : lignes) {
        if (!lue.probleme.isEmpty())
            l.problemes << Probleme_ligne(nom_fichier, lue);
        else
            l.lues.push_back({lue.numero, lue.code, lue.formule, lue.version, lue.date, lue.tonnes});
    }
    return l;
}

}  // namespace

// Each line on its own, by its format's layout: the day, the code, the version and the quantity of
// its columns, in tonnes; a blank line gives nothing but keeps its place in the numbering.
TEST(LecteurFrmm, ChaqueLigneLueDeSaDisposition) {
    struct Cas {
        const char* nom;
        QStringList lignes;
        bool code_usine, en_tonnes;
        std::vector<Lue> attendu;
    };
    const QDate d1(2026, 12, 1), d2(2026, 12, 2);
    const Cas cas[] = {
        {"150000 et 50000 centièmes de kg",
         {Frmm("261201", "1234", 2, 150000), Frmm("261201", "1234", 2, 50000)},
         true,
         false,
         {{1, "1234", "", 2, d1, 1.5}, {2, "1234", "", 2, d1, 0.5}}},
        {"une ligne vide, puis un autre jour",
         {Frmm("261201", "1234", 2, 100000), QString(), Frmm("261202", "1234", 2, 300000)},
         true,
         false,
         {{1, "1234", "", 2, d1, 1}, {3, "1234", "", 2, d2, 3}}},
        {"centièmes de tonne", {Frmm("261201", "1234", 2, 250)}, true, true, {{1, "1234", "", 2, d1, 2.5}}},
        // Read as it stands; the drop folder leaves out a line of 0 tonnes, it holds no file back.
        {"0 tonne", {Frmm("261201", "1234", 2, 0)}, true, false, {{1, "1234", "", 2, d1, 0}}},
        // Management-code mode: six characters whose leading zeros go; both code fields are six
        // wide, so the quantity read (the second) sits in columns 32-40.
        {"code gestion",
         {QStringLiteral("1261201001234002001234   200000   200000")},
         false,
         false,
         {{1, "1234", "", 2, d1, 2}}},
        {"code usine, quantité lue en 28-36",
         {QStringLiteral("126120112340021234   999999   150000")},
         true,
         false,
         {{1, "1234", "", 2, d1, 1.5}}},
        {"une quantité négative",
         {QStringLiteral("126120112340021234   999999-00400000")},
         true,
         false,
         {{1, "1234", "", 2, d1, -4}}},
    };
    for (const Cas& c : cas) {
        const Lecture l = Lecture_de(Lignes_frmm(c.lignes, c.code_usine, c.en_tonnes), QStringLiteral("FABR.DAT"));
        EXPECT_EQ(l.lues, c.attendu) << c.nom;
        EXPECT_TRUE(l.problemes.isEmpty()) << c.nom;
    }
    // A line that does not fit the layout is told with its reason and the others are read.
    const Lecture l = Lecture_de(Lignes_frmm({QStringLiteral("1XXXXXX1234002"), Frmm("261301", "1234", 2, 1),
                                              QStringLiteral("12612011234002"), Frmm("261201", "1234", 2, 100000)},
                                             true, false),
                                 QStringLiteral("FABR.DAT"));
    EXPECT_EQ(l.lues, (std::vector<Lue>{{4, "1234", "", 2, d1, 1}}));
    EXPECT_EQ(
        l.problemes,
        (QStringList{"Fichier FABR.DAT, ligne 1 illisible (ligne de 14 caractères au lieu de 36) : 1XXXXXX1234002",
                     "Fichier FABR.DAT, ligne 2 illisible (jour illisible) : " + Frmm("261301", "1234", 2, 1),
                     "Fichier FABR.DAT, ligne 3 illisible (ligne de 14 caractères au lieu de 36) : "
                     "12612011234002"}));
}

// A line that does not fit its format's layout is never read as a production: a line cut short
// (the factory was still writing it: 0.003 t in place of 3 t), two lines run together, a quantity
// or a version that holds a letter.
TEST(LecteurFrmm, UneLigneHorsDeSaDispositionEstDiteJamaisLue) {
    const QString entiere = Frmm("261201", "1234", 2, 300000);
    struct Cas {
        QString ligne;
        const char* raison;  // "" : read
    };
    const Cas cas[] = {
        {entiere, ""},
        {entiere + QStringLiteral("   "), ""},
        {entiere.chopped(3), "ligne de 33 caractères au lieu de 36"},
        {entiere + entiere, "ligne de 72 caractères au lieu de 36"},
        {entiere.left(27) + QStringLiteral("   30O000"), "quantité illisible"},
        {entiere.left(27) + QStringLiteral("   3 0000"), "quantité illisible"},
        {entiere.left(27) + QStringLiteral("--3000000"), "quantité illisible"},
        {entiere.left(11) + QStringLiteral("0A2") + entiere.mid(14), "version illisible"},
        {QStringLiteral("1261232") + entiere.mid(7), "jour illisible"},
    };
    for (const Cas& c : cas) {
        const std::vector<Ligne_lue> l = Lignes_frmm({c.ligne}, true, false);
        ASSERT_EQ(l.size(), 1u) << c.ligne.toStdString();
        EXPECT_EQ(l[0].probleme, QString::fromUtf8(c.raison)) << c.ligne.toStdString();
        if (l[0].probleme.isEmpty()) {
            EXPECT_EQ(l[0].tonnes, 3) << c.ligne.toStdString();
        }
    }
}

TEST(LecteurLim, ChampsSepares) {
    const QDate d1(2026, 12, 1), d2(2026, 12, 2);
    const Lecture l = Lecture_de(
        Lignes_lim({QStringLiteral("A|1234|G|x|y|21000101|2|01/12/2026|2500"),
                    QStringLiteral("A|1234|F|x|y|21000101|2|01.12.2026|500|"),
                    QStringLiteral("A|77|M||||3|02/12/2026|1250,5"), QStringLiteral("A|77|Z||||3|02/12/2026|0"),
                    QStringLiteral("A|88|V||||1|02/12/2026"), QStringLiteral("A|88|Q||||1|2/12/26|100")}),
        QStringLiteral("LIM.TXT"));
    // Kilograms in tonnes; an unknown presentation adds nothing to the code.
    EXPECT_EQ(l.lues, (std::vector<Lue>{{1, "123410", "21000101", 2, d1, 2.5},
                                        {2, "123400", "21000101", 2, d1, 0.5},
                                        {3, "7720", "", 3, d2, 1.2505},
                                        {4, "77", "", 3, d2, 0}}));
    EXPECT_EQ(l.problemes,
              (QStringList{"Fichier LIM.TXT, ligne 5 illisible (8 champ(s) au lieu de 9) : A|88|V||||1|02/12/2026",
                           "Fichier LIM.TXT, ligne 6 illisible (date illisible) : A|88|Q||||1|2/12/26|100"}));
    // A quantity cut short by a line still being written, or that holds a letter, is no quantity.
    for (const char* quantite : {"25O0", "2 500", "", "2500-"})
        EXPECT_FALSE(
            Lignes_lim({QStringLiteral("A|1234|G|x|y|21000101|2|01/12/2026|") + quantite})[0].probleme.isEmpty())
            << quantite;
}

TEST(LecteurWup, DateDuNomEtProduits) {
    const QDate le_5_janvier(2027, 1, 5);
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PROD3112.TXT"), le_5_janvier), QDate(2026, 12, 31));
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PROD0401.TXT"), le_5_janvier), QDate(2027, 1, 4));
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PROD0501.TXT"), le_5_janvier), QDate(2027, 1, 5));
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PROD2902.TXT"), le_5_janvier), std::nullopt);
    // The year nearest to the day, six months either side: a file of the new year found on the
    // evening before, one of March found in December is next March's.
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PROD0101.TXT"), QDate(2026, 12, 31)), QDate(2027, 1, 1));
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PROD0103.TXT"), QDate(2026, 12, 14)), QDate(2027, 3, 1));
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PROD1506.TXT"), QDate(2026, 12, 14)), QDate(2026, 6, 15));
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PROD2902.TXT"), QDate(2028, 1, 1)), QDate(2028, 2, 29));
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PROD.TXT"), le_5_janvier), std::nullopt);
    EXPECT_EQ(Date_fichier_wup(QStringLiteral("PRODAB12.TXT"), le_5_janvier), std::nullopt);

    // Each detail line is a line of its product; a product without detail lines gives nothing.
    const QDate jour(2026, 12, 31);
    const std::vector<Ligne_lue> wup =
        Lignes_wup({Wup_detail("9"), QStringLiteral("F1234     002"), Wup_detail("1.5"), Wup_detail("2"),
                    QStringLiteral("F5678    001"), QStringLiteral("F9999    001"), Wup_detail("0.25")},
                   jour);
    const Lecture l = Lecture_de(wup, QStringLiteral("PROD3112.TXT"));
    EXPECT_EQ(l.lues, (std::vector<Lue>{
                          {3, "1234", "", 2, jour, 1.5}, {4, "1234", "", 2, jour, 2}, {7, "9999", "", 1, jour, 0.25}}));
    std::vector<int32_t> produits;
    for (const Ligne_lue& lue : wup) produits.push_back(lue.produit);
    EXPECT_EQ(produits, (std::vector<int32_t>{0, 2, 2, 6}));
    EXPECT_EQ(l.problemes,
              QStringList{"Fichier PROD3112.TXT, ligne 1 illisible (détail avant toute ligne de produit) : " +
                          Wup_detail("9")});
    // Each detail line is read with its product: the product's code and version are the line's.
    const std::vector<Ligne_lue> lues = Lignes_wup(
        {QStringLiteral("F1234     002"), Wup_detail("1.5"), QStringLiteral("F12X4     0A2"), Wup_detail("2")}, jour);
    ASSERT_EQ(lues.size(), 3u);
    EXPECT_EQ((std::tuple{lues[0].code, lues[0].version, lues[0].tonnes, lues[0].numero}),
              (std::tuple{QString("1234"), 2, 1.5, 2}));
    EXPECT_EQ(lues[1].probleme, QStringLiteral("ligne de produit illisible"));
    EXPECT_EQ(lues[2].probleme, QStringLiteral("détail du produit illisible de la ligne 3"));
}

TEST(AjoutDesProductions, UneLigneParCle) {
    std::vector<Ligne_tonnage> lignes;
    Index_productions index;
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
    Ajoute_production(lignes, ligne("1234", "1234", 2, d1, 1), false, index);
    Ajoute_production(lignes, ligne("A1234", "1234", 2, d1, 2), false, index);
    Ajoute_production(lignes, ligne("1234", "1234", 2, d2, 4), false, index);
    Ajoute_production(lignes, ligne("AAAA", "", 1, d1, 1), false, index);
    Ajoute_production(lignes, ligne("BBBB", "", 1, d1, 1), false, index);
    ASSERT_EQ(lignes.size(), 4u);
    EXPECT_EQ(lignes[0].tonnes, 3);
    EXPECT_EQ(lignes[3].code_usine, QStringLiteral("BBBB"));
    // WUP: by code, version and day: two days' productions are each posted at their own day.
    lignes.clear();
    index.clear();
    Ajoute_production(lignes, ligne("1234", "1234", 2, d1, 1), true, index);
    Ajoute_production(lignes, ligne("1234", "1234", 2, d2, 2), true, index);
    Ajoute_production(lignes, ligne("1234", "1234", 2, d1, 0.1), true, index);
    Ajoute_production(lignes, ligne("1234", "1234", 2, d1, 0.2), true, index);
    ASSERT_EQ(lignes.size(), 2u);
    EXPECT_EQ((std::pair{lignes[0].date, lignes[0].tonnes}), (std::pair{d1, 1.3}));
    EXPECT_EQ((std::pair{lignes[1].date, lignes[1].tonnes}), (std::pair{d2, 2.0}));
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

// Only whole lines are read: what follows the last line end is a line still being written.
TEST(LignesEntieres, CeQuiSuitLaDerniereFinDeLigneAttend) {
    struct Cas {
        const char* nom;
        QByteArray octets;
        QStringList lignes;
        qint64 fin;
        bool reste;
    };
    const Cas cas[] = {
        {"vide", "", {}, 0, false},
        {"CR LF", "ligne 1\r\nligne 2\r\n", {"ligne 1", "ligne 2"}, 18, false},
        {"LF seul", "ligne 1\nligne 2\n", {"ligne 1", "ligne 2"}, 16, false},
        {"la dernière en cours d'écriture", "ligne 1\r\nlig", {"ligne 1"}, 9, true},
        {"sa fin de ligne à moitié écrite", "ligne 1\r\nligne 2\r", {"ligne 1"}, 9, true},
        {"une seule ligne sans fin", "ligne 1", {}, 0, true},
        {"des blancs ou la marque de fin d'un vieux fichier", "ligne 1\r\n  \x1a", {"ligne 1"}, 9, false},
        {"une ligne vide au milieu", "a\r\n\r\nb\r\n", {"a", "", "b"}, 8, false},
    };
    for (const Cas& c : cas) {
        const Lignes_entieres l = Decoupe_lignes_entieres(c.octets);
        EXPECT_EQ(l.lignes, c.lignes) << c.nom;
        EXPECT_EQ(l.fin, c.fin) << c.nom;
        EXPECT_EQ(l.reste, c.reste) << c.nom;
    }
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
        std::optional<Lue> relue;
    };
    const QDate d(2026, 12, 10);
    const Cas cas[] = {
        {erreur("5678", "1", "10/12/2026", "2"), true, false, Lue{1, "5678", "", 1, d, 2}},
        {erreur("XYZ", "1", "10/12/2026", "0.5"), true, false, Lue{1, "XYZ ", "", 1, d, 0.5}},
        {erreur("1234", "2", "10/12/2026", "-4"), true, false, Lue{1, "1234", "", 2, d, -4}},
        {erreur("1234", "12", "10/12/2026", "2.25"), true, true, Lue{1, "1234", "", 12, d, 2.25}},
        {erreur("1234", "2", "10/12/2026", "1.5"), false, false, Lue{1, "1234", "", 2, d, 1.5}},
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
        const Lecture l = Lecture_de(Lignes_frmm({*ligne}, c.code_usine, c.en_tonnes), QStringLiteral("FABR.DAT"));
        EXPECT_EQ(l.lues, std::vector<Lue>{*c.relue}) << nom;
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
        std::optional<Lue> lim, wup;  // read back (WUP: the detail under its product line); nothing: not carried
    };
    const Cas cas[] = {
        {erreur("1234", "1234", "2", "10/12/2026", "-4.000"), Lue{1, "1234", "1234", 2, d, -4},
         Lue{2, "1234", "", 2, d, -4}},
        // A LIM code read with its presentation's "10" stays whole; three decimals of tonnes stay.
        {erreur("123410", "21000101", "12", "10/12/2026", "2,345"), Lue{1, "123410", "21000101", 12, d, 2.345},
         Lue{2, "123410", "", 12, d, 2.345}},
        {erreur("ABCDEFGHI", "", "1", "10/12/2026", "1.5"), Lue{1, "ABCDEFGHI", "", 1, d, 1.5}, std::nullopt},
        {erreur("12|4", "1234", "1", "10/12/2026", "1"), std::nullopt, Lue{2, "12|4", "", 1, d, 1}},
        {erreur("1234", "12|34", "1", "10/12/2026", "1"), std::nullopt, Lue{2, "1234", "", 1, d, 1}},
        {erreur("1234", "1234", "1234567", "10/12/2026", "1"), Lue{1, "1234", "1234", 1234567, d, 1}, std::nullopt},
        {erreur("€uro", "1234", "1", "10/12/2026", "1"), Lue{1, "€uro", "1234", 1, d, 1}, Lue{2, "€uro", "", 1, d, 1}},
        {erreur("Ωmega", "1234", "1", "10/12/2026", "1"), std::nullopt, std::nullopt},
        {erreur("1234", "1234", "x", "10/12/2026", "1"), std::nullopt, std::nullopt},
        {erreur("1234", "1234", "1", "32/12/2026", "1"), std::nullopt, std::nullopt},
        {erreur("1234", "1234", "1", "10/12/2026", ""), std::nullopt, std::nullopt},
    };
    for (const Cas& c : cas) {
        const std::string nom = Cellules(c.ligne).join('|').toStdString();
        // Through the file's bytes, as the retrieval reads them: its whole lines.
        const auto relu = [](const QStringList& lignes) {
            const Lignes_entieres entieres = Decoupe_lignes_entieres(platform::Octets_windows(lignes));
            EXPECT_FALSE(entieres.reste);
            return entieres.lignes;
        };
        const auto lim = Ligne_lim_erreur(c.ligne);
        ASSERT_EQ(lim.has_value(), c.lim.has_value()) << nom;
        if (lim) {
            const Lecture l = Lecture_de(Lignes_lim(relu({*lim})), QStringLiteral("LIM.TXT"));
            EXPECT_EQ(l.lues, std::vector<Lue>{*c.lim}) << nom << " " << lim->toStdString();
            EXPECT_TRUE(l.problemes.isEmpty()) << nom;
        }
        const auto wup = Lignes_wup_erreur(c.ligne);
        ASSERT_EQ(wup.has_value(), c.wup.has_value()) << nom;
        if (wup) {
            const Lecture l = Lecture_de(Lignes_wup(relu(*wup), d), QStringLiteral("PROD1012.TXT"));
            EXPECT_EQ(l.lues, std::vector<Lue>{*c.wup}) << nom;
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
        {"prod*.txt", QDate(2026, 7, 2), "prod020726.txt"},
        {"prod*.txt", QDate(2026, 1, 2), ""},  // more than six months ago: read as next January's
        {"P*.TXT", QDate(2026, 12, 14), "P000141226.TXT"},
        {"*", QDate(2026, 12, 14), "0000141226"},
        {"PRODUCTION*.TXT", QDate(2026, 12, 10), ""},
        {"PROD*.TXT", QDate(2027, 1, 2), "PROD020127.TXT"},  // next year's, a few days on
        {"PROD*.TXT", QDate(2025, 12, 20), ""},              // a year ago: read as this year's
        {"PROD1012.TXT", QDate(2026, 12, 10), ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Nom_fichier_wup(QString::fromLatin1(c.masque), c.jour, aujourdhui), QString::fromLatin1(c.nom))
            << c.masque << " " << c.jour.toString().toStdString();
}
