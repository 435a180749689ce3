// The label station's list: the entries of each source, their layouts read back by position, the
// mineral-order labels of a folder, and the sorts.
#include "labels/station_list/station_list.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/testsupport.h"
#include "formula/formulation/formulation_fixture.h"
#include "formula/labels/imported_labels.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "labels/label_file/label_file.h"
#include "platform/text/textfile.h"

using namespace labels;
using factories::usine;
using testsupport::Messages;

TEST(ListeStation, DispositionDesEntrees) {
    const Entree_orben orben{QStringLiteral("1050"),
                             QStringLiteral("PORC\r\nCROISSANCE"),
                             QDateTime(QDate(2026, 12, 1), QTime(10, 15)),
                             QStringLiteral("501"),
                             QStringLiteral("12"),
                             QStringLiteral("35000001"),
                             QStringLiteral("NL")};
    const QString e = Entree_liste_orben(orben);
    EXPECT_EQ(e.size(), 184);
    EXPECT_EQ(e.left(12), QStringLiteral("1050        "));
    EXPECT_EQ(e.mid(12, 40).trimmed(), QStringLiteral("PORC  CROISSANCE"));  // one line
    EXPECT_EQ(e.mid(52, 20).trimmed(), QStringLiteral("01/12/26"));
    EXPECT_EQ(e.mid(72, 20).trimmed(), QStringLiteral("501"));
    EXPECT_EQ(e.mid(92, 20).trimmed(), QStringLiteral("12"));
    EXPECT_EQ(e.mid(112, 70).trimmed(), QStringLiteral("35000001"));
    EXPECT_EQ(e.right(2), QStringLiteral("NL"));
    Entree_orben relue = orben;
    relue.nom_produit = QStringLiteral("PORC  CROISSANCE");
    relue.date = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
    EXPECT_EQ(Lit_entree_orben(e), relue);
    EXPECT_EQ(Entree_oubli_code(QStringLiteral("502")), QStringLiteral("Oubli CodeAdm : 502"));
    EXPECT_EQ(Lit_entree_orben(Entree_oubli_code(QStringLiteral("502"))).numero_etiquette, QString());

    const QString feru = Entree_liste_feru({QStringLiteral("E21001"), QStringLiteral("PORC"), QStringLiteral("3")});
    EXPECT_EQ(feru, QStringLiteral("E21001      PORC") + QString(36, ' ') + QStringLiteral("NR        Suppl     3") +
                        QString(9, ' '));
    EXPECT_EQ(Lit_entree_feru(feru), (Entree_feru{"E21001", "PORC", "3"}));

    const QString dossier = Entree_liste_dossier({QStringLiteral("210002_NL"), QStringLiteral("VOLLEDIG\tDIERVOEDER"),
                                                  QDateTime(QDate(2026, 11, 2), QTime(10, 0)), QStringLiteral("NL")});
    EXPECT_EQ(dossier.size(), 112);
    EXPECT_EQ(dossier.left(75), QStringLiteral("210002_NL   VOLLEDIG DIERVOEDER") + QString(21, ' ') +
                                    QStringLiteral("02/11/26") + QString(10, ' ') + QStringLiteral("  (0)"));
    EXPECT_EQ(dossier.mid(75, 35), QString(35, ' '));
    EXPECT_EQ(dossier.right(2), QStringLiteral("NL"));
    EXPECT_EQ(Entree_fichier_incorrect(QStringLiteral("A1")),
              QStringLiteral("A1          FICHIER INCORRECT !!!") + QString(37, ' ') + QStringLiteral("(0)"));
}

TEST(ListeStation, CodeEtLangueDUneEntree) {
    const QString orben = Entree_liste_orben({"1050", "PORC", {}, "501", "12", "35000001", "NL"});
    const struct {
        QString entree;
        const char* formulation;
        const char* code;
        const char* langue;
    } cas[] = {
        {orben, "ORBEN", "1050", "NL"},
        {Entree_liste_dossier({"210002_NL", "VOLLEDIG", {}, "NL"}), "TEXTE", "210002_NL", "NL"},
        {Entree_liste_dossier({"210001", "PORC", {}, "NL"}), "TEXTE", "210001", "FR"},  // no "_"
        {QStringLiteral("B_EN"), "TEXTE", "B_EN", "EN"},                                // a bare entry
        {Entree_liste_feru({"E21001", "PORC", "3"}), "FERU", "E21001", "FR"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(Code_entree(c.entree), QString::fromLatin1(c.code));
        EXPECT_EQ(Langue_entree(c.entree, QString::fromLatin1(c.formulation)), QString::fromLatin1(c.langue))
            << c.entree.toStdString();
    }
}

TEST(ListeStation, TriParCodesDeCaracteres) {
    // The entries sorted by their texts; each keeps its file.
    const auto Trie = [](const QStringList& textes, int depuis) {
        Entrees_station entrees;
        for (const QString& t : textes) entrees << Entree_station{t, t + QStringLiteral(".LLB")};
        Trie_entrees(entrees, depuis);
        for (const Entree_station& e : entrees) EXPECT_EQ(e.fichier, e.texte + QStringLiteral(".LLB"));
        return Textes_entrees(entrees);
    };
    const QStringList entrees{"b", "B", "a", "AB", "A", "10", "9", "é", "Z"};
    QStringList attendu = entrees;
    std::sort(attendu.begin(), attendu.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    const QStringList triees = Trie(entrees, 0);
    EXPECT_EQ(triees, attendu);
    EXPECT_EQ(triees.first(), QStringLiteral("10"));
    EXPECT_EQ(triees.last(), QStringLiteral("é"));

    // From the name on (position 13).
    EXPECT_EQ(Trie({"C1          ZEBU", "A1          PORC", "B1          AGNEAU", "D1"}, 12),
              (QStringList{"D1", "B1          AGNEAU", "A1          PORC", "C1          ZEBU"}));
    EXPECT_TRUE(Trie({}, 0).isEmpty());
}

namespace {

class Sources : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        foundation::OraDatabaseOrigEtiq = base;
    }
    // A current stored label: its version row, its code (10004) and name (10001) sections.
    void Etiquette(int nr, qint64 sp, const QVariant& code, const QString& nom, const QString& maj,
                   const QString& langue = QStringLiteral("FR")) {
        Ligne("SP", "NR,SY_NR", {sp, 35});
        Ligne("ST_LBL", "NR,SP_NR,LBL_VE_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR_PD", {nr, sp, code, langue, maj, 1, 12});
        Ligne("LBL_TAAL", "SP_NR,LBL_VE_NR,ST_LBL_NR_CURR,TAAL_CODE", {sp, code, nr, langue});
        Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,LBL_SEC_TYPE_NR,TXT",
              {nr, 1, 10004, QStringLiteral("E") + QString::number(sp)});
        Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,LBL_SEC_TYPE_NR,TXT", {nr, 2, 10001, nom});
    }
    static QStringList Codes(const QStringList& entrees) {
        QStringList c;
        for (const QString& e : entrees) c << Code_entree(e);
        return c;
    }
    static QStringList Codes(const Entrees_station& entrees) { return Codes(Textes_entrees(entrees)); }
};

}  // namespace

// The current stored labels of the site updated within a year, with a label code above 100, in the
// statement's order: by code as text, or by name.
TEST_F(Sources, EtiquettesDeLaFormulation) {
    Etiquette(501, 35000001, 201, QStringLiteral("AGNEAU"), QStringLiteral("2026-12-01 10:00:00"));
    Etiquette(502, 35000002, 1050, QStringLiteral("TRUIE"), QStringLiteral("2026-11-01 10:00:00"), "NL");
    Etiquette(503, 35000003, 100, QStringLiteral("CODE TROP PETIT"), QStringLiteral("2026-11-01 10:00:00"));
    Etiquette(504, 35000004, 301, QStringLiteral("TROP ANCIENNE"), QStringLiteral("2025-12-13 10:00:00"));
    Etiquette(505, 36000005, 401, QStringLiteral("AUTRE SITE"), QStringLiteral("2026-11-01 10:00:00"));
    Etiquette(506, 3500006, 501, QStringLiteral("SITE 3"), QStringLiteral("2026-11-01 10:00:00"));
    Etiquette(507, 312345, 601, QStringLiteral("SIX CHIFFRES"), QStringLiteral("2026-11-01 10:00:00"));

    Choix_liste_station choix{QStringLiteral("ORBEN"), true, false, false, {}, {}};
    const QStringList par_code = Textes_entrees(Liste_etiquettes_station(choix));
    EXPECT_EQ(Codes(par_code), (QStringList{"1050", "201"}));
    EXPECT_EQ(par_code[1], Entree_liste_orben({"201", "AGNEAU", QDateTime(QDate(2026, 12, 1), QTime(10, 0)), "501",
                                               "12", "35000001", "FR"}));
    EXPECT_EQ(Langue_entree(par_code[0], QStringLiteral("ORBEN")), QStringLiteral("NL"));
    choix.tri_code = false;
    choix.tri_nom = false;  // the statement's order by name, whatever the boxes
    EXPECT_EQ(Codes(Liste_etiquettes_station(choix)), (QStringList{"201", "1050"}));

    // The site of a formula number is all but its last six characters, its first character when it
    // has six or fewer; no site: all.
    usine.CODE_USINE_ORBEN = QStringLiteral("3");
    EXPECT_EQ(Codes(Liste_etiquettes_station(choix)), (QStringList{"501", "601"}));
    usine.CODE_USINE_ORBEN = QStringLiteral("31");
    EXPECT_TRUE(Liste_etiquettes_station(choix).isEmpty());
    usine.CODE_USINE_ORBEN.clear();
    EXPECT_EQ(Codes(Liste_etiquettes_station(choix)), (QStringList{"201", "401", "501", "601", "1050"}));

    // A schema name that is no name never reaches the statement.
    const QString schema = usine.BASE_ORIGINE;
    usine.BASE_ORIGINE = QStringLiteral("ORBEN.SP SP, ORBEN.ST_LBL --");
    EXPECT_TRUE(Liste_etiquettes_station(choix).isEmpty());
    usine.BASE_ORIGINE = schema;
    EXPECT_EQ(Liste_etiquettes_station(choix).size(), 5);

    // A statement that fails leaves the list empty, without a message.
    base->Execute(QStringLiteral("drop table LBL_TAAL"));
    EXPECT_TRUE(Liste_etiquettes_station(choix).isEmpty());
    foundation::OraDatabaseOrigEtiq.reset();
    EXPECT_TRUE(Liste_etiquettes_station(choix).isEmpty());
}

// The latest import of each label of the site, by code or by name.
TEST_F(Sources, EtiquettesImportees) {
    formula::Cree_schema_etiquettes_importees(*base);
    const auto Import = [&](const char* code, const char* nom, int indice, const char* quand, const char* site = "35") {
        Ligne("IMPORT_ETIQ_ENT", "IETIE_CUSI,IETIE_CODE,IETIE_LIB,IETIE_IND,IETIE_DATE",
              {QString::fromLatin1(site), QString::fromLatin1(code), QString::fromLatin1(nom), indice,
               QString::fromLatin1(quand)});
    };
    Import("E2", "AGNEAU", 1, "2026-11-01 10:00:00");
    Import("E2", "AGNEAU NOUVEAU", 2, "2026-12-01 10:00:00");
    Import("E1", "TRUIE", 1, "2026-11-01 10:00:00");
    Import("E3", "AUTRE SITE", 1, "2026-11-01 10:00:00", "36");

    Choix_liste_station choix{QStringLiteral("FERU"), true, false, false, {}, {}};
    const QStringList par_code = Textes_entrees(Liste_etiquettes_station(choix));
    EXPECT_EQ(par_code,
              (QStringList{Entree_liste_feru({"E1", "TRUIE", "1"}), Entree_liste_feru({"E2", "AGNEAU NOUVEAU", "2"})}));
    choix.tri_code = false;
    choix.tri_nom = true;
    EXPECT_EQ(Codes(Liste_etiquettes_station(choix)), (QStringList{"E2", "E1"}));

    // Dates compared as dates, as the preview reads the latest label: 09/12/2026 is after
    // 10/11/2026, though its text sorts before. Of two imports of one moment, the higher index.
    Import("E4", "VEAU NOVEMBRE", 1, "10/11/2026 08:00:00");
    Import("E4", "VEAU DECEMBRE", 2, "09/12/2026 08:00:00");
    Import("E5", "VEAU UN", 1, "2026-12-01 10:00:00");
    Import("E5", "VEAU DEUX", 2, "2026-12-01 10:00:00");
    choix.tri_code = true;
    choix.tri_nom = false;
    QStringList entrees = Textes_entrees(Liste_etiquettes_station(choix));
    EXPECT_EQ(entrees.mid(2), (QStringList{Entree_liste_feru({"E4", "VEAU DECEMBRE", "2"}),
                                           Entree_liste_feru({"E5", "VEAU DEUX", "2"})}));
    std::vector<Type_ligne_etiquette_simplifiee> lignes;
    int16_t indice = 0;
    Ligne("IMPORT_ETIQUETTE", "IETIQ_CUSI,IETIQ_CODE,IETIQ_IND,IETIQ_LIGNE,IETIQ_TEXTE",
          {"35", "E4", 2, 1, "DECEMBRE"});
    ASSERT_EQ(formula::Lit_etiquette_importee(QStringLiteral("E4"), lignes, indice), 1);
    EXPECT_EQ(indice, 2);

    // An import date that is none: the product's latest label cannot be known; it is not listed,
    // and the user is told which and where to correct it.
    Import("E3", "AGNEAU MAL DATE", 1, "2026-12-01 10:00:00");
    Import("E3", "AGNEAU MAL DATE", 2, "2026-12--18 07:30:00");
    Messages::Efface();
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Codes(Liste_etiquettes_station(choix)), (QStringList{"E1", "E2", "E4", "E5"}));
    EXPECT_EQ(Messages::Textes(),
              QStringList{"La date d'import de l'étiquette importée « E3 » (indice 2, \"2026-12--18 07:30:00\") "
                          "n'est pas une date : ce produit n'est pas listé, sa dernière étiquette ne pouvant être "
                          "connue. Corrigez ces dates dans la table IMPORT_ETIQ_ENT de la base des étiquettes."});
}

namespace {

// A folder of label files and sheets; today is 14/12/2026 (the fixture's clock).
class Dossier_etiquettes : public Sources {
protected:
    void SetUp() override {
        Sources::SetUp();
        // The label sheets are read by the workbook reader the build puts next to the program.
        foundation::repertoire_programme = testsupport::Dossier_programmes();
        dossier = testsupport::Chemin(QStringLiteral("etiquettes/"));
        QDir().mkpath(dossier);
        Type_ligne_etiquette_simplifiee l;
        l.nom_produit = QStringLiteral("PORC CROISSANCE");
        l.code_produit = QStringLiteral("210009");
        l.texte = QStringLiteral("PORC CROISSANCE");
        l.langue = QStringLiteral("NL");
        l.date_etiquette = QDateTime(QDate(2026, 11, 2), QTime(10, 0));
        Fichier(QStringLiteral("B2.LLB"), platform::Octets_windows({Ligne_texte_llb(l)}), QDate(2026, 12, 10));
        // An older writer's line of 14 columns: French, dated by the file.
        Fichier(QStringLiteral("a1.llb"), "0\tZEBU\t210008\t1\tZEBU\tArial\t8\t0\t0\t0\t0\t0\t90\t1\r\n",
                QDate(2026, 12, 1));
        Fichier(QStringLiteral("TINY.LLB"), "123456789", QDate(2026, 12, 1));
        Fichier(QStringLiteral("TEN.LLB"), "1234567890", QDate(2026, 12, 2));
        Fichier(QStringLiteral("CM12.LLB"), platform::Octets_windows({Ligne_texte_llb(l)}), QDate(2026, 11, 19));
        Fichier(QStringLiteral("CM13.LLB"), platform::Octets_windows({Ligne_texte_llb(l)}), QDate(2026, 12, 13));
        Fichier(QStringLiteral("NOTES.TXT"), "pas une étiquette", QDate(2026, 12, 1));
        Feuille(QStringLiteral("ETIQ210001.XLS"), QStringLiteral("ETIQ210001.XLS"));
        Feuille(QStringLiteral("ETIQ210002_NL.XLS"), QStringLiteral("ETIQ210002_NL.XLS"));
        Feuille(QStringLiteral("ETIQ210003.XLS"), QStringLiteral("ETIQCM14.XLS"));
        Feuille(QStringLiteral("ETIQ210003.XLS"), QStringLiteral("XETIQ1.XLS"));
        Fichier(QStringLiteral("ETIQBAD.XLS"), "ceci n'est pas un classeur", QDate(2026, 12, 1));
    }
    void Fichier(const QString& nom, const QByteArray& contenu, const QDate& jour) {
        testsupport::Ecrit_fichier(dossier + nom, contenu);
        Date(nom, jour);
    }
    void Date(const QString& nom, const QDate& jour) {
        QFile f(dossier + nom);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(jour, QTime(8, 0)), QFileDevice::FileModificationTime));
    }
    void Feuille(const QString& source, const QString& nom) {
        ASSERT_TRUE(
            QFile::copy(testsupport::Dossier_sources() + QStringLiteral("tests/labels/spreadsheets/fixtures/") + source,
                        dossier + nom));
        Date(nom, QDate(2026, 12, 5));
    }
    Entrees_station Entrees(bool tri_code = false, bool tri_nom = false, bool mineraux = false) {
        return Liste_etiquettes_station({QStringLiteral("TEXTE"), tri_code, tri_nom, mineraux, dossier, {}});
    }
    QStringList Liste(bool tri_code = false, bool tri_nom = false, bool mineraux = false) {
        return Textes_entrees(Entrees(tri_code, tri_nom, mineraux));
    }
    QString dossier;
};

}  // namespace

TEST_F(Dossier_etiquettes, EntreesDesFichiers) {
    Messages::Repondre(platform::Reponse::Ok);
    const Entrees_station completes = Entrees();
    const QStringList entrees = Textes_entrees(completes);
    EXPECT_EQ(Messages::Textes(), QStringList{"La taille du fichier " + dossier +
                                              "TINY.LLB est trop petite pour être un fichier d'étiquette !"});
    EXPECT_EQ(entrees,
              (QStringList{
                  Entree_liste_dossier({"a1", "ZEBU", QDateTime(QDate(2026, 12, 1), QTime(8, 0)), "FR"}),
                  Entree_liste_dossier({"B2", "PORC CROISSANCE", QDateTime(QDate(2026, 11, 2), QTime(10, 0)), "NL"}),
                  Entree_liste_dossier({"210001", "PORC CROISSANCE", QDateTime(QDate(2026, 12, 5), QTime(8, 0)), ""}),
                  Entree_liste_dossier(
                      {"210002_NL", "VOLLEDIG DIERVOEDER", QDateTime(QDate(2026, 12, 5), QTime(8, 0)), "NL"}),
                  QStringLiteral("BAD"),  // no workbook
                  Entree_liste_dossier({"CM14", "ALIMENT VOLAILLE", QDateTime(QDate(2026, 12, 5), QTime(8, 0)), "FR"}),
                  Entree_liste_dossier({"TEN", "", QDateTime(QDate(2026, 12, 2), QTime(8, 0)), "FR"}),
                  QStringLiteral("TINY"),  // too small
              }));
    EXPECT_EQ(Langue_entree(entrees[3], QStringLiteral("TEXTE")), QStringLiteral("NL"));
    // Each entry keeps its own file's name.
    QStringList fichiers;
    for (const Entree_station& e : completes) fichiers << e.fichier;
    EXPECT_EQ(fichiers, (QStringList{"a1.llb", "B2.LLB", "ETIQ210001.XLS", "ETIQ210002_NL.XLS", "ETIQBAD.XLS",
                                     "ETIQCM14.XLS", "TEN.LLB", "TINY.LLB"}));
}

// The mineral-order labels leave the list; the file dated more than 20 days back moves to
// ArchivesCM, with its date. Shown on request, or at site 55, both stay where they are.
TEST_F(Dossier_etiquettes, EtiquettesMinerales) {
    const auto Avec_cm = [](const QStringList& entrees) {
        QStringList cm;
        for (const QString& e : entrees)
            if (e.startsWith(QLatin1String("CM"))) cm << Code_entree(e);
        return cm;
    };
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Avec_cm(Liste(false, false, true)), (QStringList{"CM12", "CM13", "CM14"}));
    usine.CODE_USINE_ORBEN = QStringLiteral("55");
    EXPECT_EQ(Avec_cm(Liste()), (QStringList{"CM12", "CM13", "CM14"}));
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("CM12.LLB")));

    usine.CODE_USINE_ORBEN = QStringLiteral("35");
    EXPECT_EQ(Avec_cm(Liste()), QStringList{"CM14"});  // a sheet: no .LLB file
    EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("CM12.LLB")));
    const QFileInfo archive(dossier + QStringLiteral("ArchivesCM/CM12.LLB"));
    EXPECT_TRUE(archive.exists());
    EXPECT_EQ(archive.lastModified().date(), QDate(2026, 11, 19));
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("CM13.LLB")));
    EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("ArchivesCM/CM13.LLB")));
}

// Sorted by the whole entry or from the name on, by character codes; no box ticked: the folder's
// order.
TEST_F(Dossier_etiquettes, Tris) {
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Sources::Codes(Liste(true)),
              (QStringList{"210001", "210002_NL", "B2", "BAD", "CM14", "TEN", "TINY", "a1"}));
    const QStringList par_nom = Liste(false, true);
    EXPECT_EQ(par_nom.size(), 8);
    for (int i = 1; i < par_nom.size(); ++i)
        EXPECT_LE(QStringView(par_nom[i - 1]).mid(12).compare(QStringView(par_nom[i]).mid(12)), 0) << i;
    // The bare entries first, then by name; two equal names by what follows (the date).
    EXPECT_EQ(Sources::Codes(par_nom.mid(2)), (QStringList{"TEN", "CM14", "B2", "210001", "210002_NL", "a1"}));

    // Another origin lists the folder without sorting.
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Sources::Codes(Liste_etiquettes_station({QStringLiteral("AUTRE"), true, false, false, dossier, {}})),
              (QStringList{"a1", "B2", "210001", "210002_NL", "BAD", "CM14", "TEN", "TINY"}));
    // No folder lists nothing, never the program's current folder.
    EXPECT_TRUE(Liste_etiquettes_station({QStringLiteral("TEXTE"), true, false, false, QString(), {}}).isEmpty());
}

// Files whose names the list cannot show whole: codes longer than 12 characters or agreeing on
// their first 12, names holding a line break, a TAB or leading blanks, a name that is not UTF-8.
// Each entry keeps its own file (never one looked up by the entry's code), the files sharing one
// code and language in the list are named, and the unreadable name is listed as incorrect, said,
// with no file.
TEST_F(Dossier_etiquettes, NomsQueLaListeNeMontrePasEntiers) {
    const QString noms = testsupport::Chemin(QStringLiteral("noms/"));
    QDir().mkpath(noms);
    const auto Etiquette = [](const QString& nom) {
        Type_ligne_etiquette_simplifiee l;
        l.nom_produit = nom;
        l.code_produit = QStringLiteral("210001");
        l.texte = nom;
        return platform::Octets_windows({Ligne_texte_llb(l)});
    };
    const struct {
        const char* fichier;
        const char* produit;
    } fichiers[] = {
        {"123456789012.LLB", "DOUZE"},   {"123456789012_NL.LLB", "DOUZE NL"},
        {"1234567890123.LLB", "TREIZE"}, {"A1.LLB", "A UN"},
        {"  A1.LLB", "DEUX BLANCS"},     {"A\n2.LLB", "SAUT DE LIGNE"},
        {"A\r\n3.LLB", "CR LF"},         {"A\t4.LLB", "TABULATION"},
    };
    for (const auto& f : fichiers)
        testsupport::Ecrit_fichier(noms + QString::fromUtf8(f.fichier), Etiquette(f.produit));
    // A name that is not UTF-8, made as its bytes (and removed so: the test's folder cannot list it).
    const QByteArray illisible = QFile::encodeName(noms) + "E4\xFF\xFE.LLB";
    const std::unique_ptr<const char, int (*)(const char*)> efface(illisible.constData(), std::remove);
    QFile brut;
    ASSERT_TRUE(brut.open(fopen(illisible.constData(), "wb"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    brut.write(Etiquette(QStringLiteral("ILLISIBLE")));
    brut.close();

    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    const Entrees_station entrees = Liste_etiquettes_station({QStringLiteral("TEXTE"), false, false, false, noms, {}});
    ASSERT_EQ(entrees.size(), 9);
    for (const auto& f : fichiers) {
        const QString nom = QString::fromUtf8(f.fichier);
        const auto e =
            std::find_if(entrees.begin(), entrees.end(), [&](const Entree_station& x) { return x.fichier == nom; });
        ASSERT_NE(e, entrees.end()) << f.fichier;
        EXPECT_EQ(e->texte.mid(12, 40).trimmed(), QString::fromUtf8(f.produit)) << f.fichier;
        EXPECT_FALSE(e->texte.contains(QLatin1Char('\n')) || e->texte.contains(QLatin1Char('\r')) ||
                     e->texte.contains(QLatin1Char('\t')));
    }
    EXPECT_EQ(entrees.last(), (Entree_station{Entree_fichier_incorrect(QStringLiteral("E4\\xFF\\xFE")), {}}));
    EXPECT_EQ(
        Messages::Textes(),
        (QStringList{QStringLiteral("Le nom de ces fichiers de ") + noms +
                         QStringLiteral(" n'est pas lisible (il n'est pas écrit en UTF-8), ils ne peuvent pas "
                                        "être lus : renommez-les pour imprimer leur étiquette.\nE4\\xFF\\xFE.LLB"),
                     QStringLiteral("Ces fichiers de ") + noms +
                         QStringLiteral(" ont le même code et la même langue dans la liste, où un code tient en "
                                        "12 caractères. Chacun s'imprime depuis son propre fichier, mais ils "
                                        "partagent l'échelle, le masque et la couleur retenus pour ce code :\n"
                                        "A1 (FR) : «   A1.LLB », « A1.LLB »\n"
                                        "123456789012 (FR) : « 123456789012.LLB », « 1234567890123.LLB », "
                                        "« 123456789012_NL.LLB »")}));
}
