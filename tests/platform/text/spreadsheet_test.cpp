// Workbooks read through libfreexl: the cell kinds of the first worksheet as texts, and the files
// that are no workbook. The sheets are made by tests/labels/spreadsheets/fixtures/make_sheets.py.
#include "platform/text/spreadsheet.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <tuple>
#include <vector>

#include "common/testsupport.h"

using platform::Classeur_tableur;

namespace {

QString Feuille(const QString& nom) {
    return testsupport::Dossier_sources() + QStringLiteral("tests/labels/spreadsheets/fixtures/") + nom;
}

}  // namespace

TEST(Tableur, CellulesDeLaPremiereFeuille) {
    Classeur_tableur::Ouverture etat = Classeur_tableur::Ouverture::Illisible;
    const auto c = Classeur_tableur::Ouvre(Feuille(QStringLiteral("CELLULES.XLS")), &etat);
    ASSERT_TRUE(c);
    EXPECT_EQ(etat, Classeur_tableur::Ouverture::Ouvert);
    EXPECT_EQ(c->Nb_lignes(), 3);
    EXPECT_EQ(c->Nb_colonnes(), 5);
    const struct {
        int ligne, colonne;
        const char* texte;
    } cas[] = {
        {1, 1, "Blé € œ"},
        {1, 2, "12"},
        {1, 3, "10.5"},
        {1, 4, "14/12/2026"},
        {1, 5, "14/12/2026 09:30:05"},
        {2, 1, ""},
        {3, 1, "après une ligne vide"},
        {3, 2, "-3"},
        {3, 3, "1234567"},
        {3, 4, ""},  // an empty cell
        {4, 1, ""},
        {1, 6, ""},
        {0, 1, ""},
        {1, 0, ""},  // outside the sheet
    };
    for (const auto& k : cas)
        EXPECT_EQ(c->Cellule(k.ligne, k.colonne), QString::fromUtf8(k.texte)) << k.ligne << "," << k.colonne;
    EXPECT_EQ(platform::Lit_cellule_tableur(1, 1, *c), QStringLiteral("Blé € œ"));
}

TEST(Tableur, FichiersQuiNeSontPasDesClasseurs) {
    Classeur_tableur::Ouverture etat = Classeur_tableur::Ouverture::Ouvert;
    EXPECT_FALSE(Classeur_tableur::Ouvre(testsupport::Chemin(QStringLiteral("ABSENT.XLS")), &etat));
    EXPECT_EQ(etat, Classeur_tableur::Ouverture::Introuvable);
    EXPECT_FALSE(Classeur_tableur::Ouvre(testsupport::Dossier_test(), &etat));  // a folder
    EXPECT_EQ(etat, Classeur_tableur::Ouverture::Introuvable);

    // A text file, and a workbook cut short.
    testsupport::Ecrit_fichier(testsupport::Chemin(QStringLiteral("TEXTE.XLS")), "Code;Nom\r\n210001;PORC\r\n");
    EXPECT_FALSE(Classeur_tableur::Ouvre(testsupport::Chemin(QStringLiteral("TEXTE.XLS")), &etat));
    EXPECT_EQ(etat, Classeur_tableur::Ouverture::Illisible);
    const QByteArray entier = testsupport::Lit_fichier(Feuille(QStringLiteral("ETIQ210001.XLS")));
    testsupport::Ecrit_fichier(testsupport::Chemin(QStringLiteral("COUPE.XLS")), entier.left(entier.size() / 2));
    EXPECT_FALSE(Classeur_tableur::Ouvre(testsupport::Chemin(QStringLiteral("COUPE.XLS")), &etat));
    EXPECT_EQ(etat, Classeur_tableur::Ouverture::Illisible);
}

namespace {

// A child's answer with the cells given as "<row> <column> <kind> <bytes>".
QByteArray Reponse(int lignes, int colonnes, const std::vector<std::tuple<int, int, char, QByteArray>>& cellules) {
    QByteArray r = "PIRANDEL-TABLEUR 1\n0\n" + QByteArray::number(lignes) + ' ' + QByteArray::number(colonnes) + '\n';
    for (const auto& [i, j, genre, octets] : cellules)
        r += QByteArray::number(i) + ' ' + QByteArray::number(j) + ' ' + genre + ' ' +
             QByteArray::number(octets.size()) + '\n' + octets + '\n';
    return r + "FIN\n";
}

}  // namespace

// The library runs in a child process only: the cells come back through the pipe as the program's
// own reading gives them, and a reading done in this process (the fuzz target's) gives the same.
TEST(Tableur, LuDansUnProcessusEnfant) {
    const QString chemin = Feuille(QStringLiteral("CELLULES.XLS"));
    const auto enfant = Classeur_tableur::Ouvre(chemin);
    ASSERT_TRUE(enfant);
    platform::tableur_lu_dans_le_processus = true;
    const auto ici = Classeur_tableur::Ouvre(chemin);
    platform::tableur_lu_dans_le_processus = false;
    ASSERT_TRUE(ici);
    EXPECT_EQ(Classeur_tableur::Cellules_transmises(QFile::encodeName(chemin)).left(22),
              QByteArray("PIRANDEL-TABLEUR 1\n0\n3"));
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 5; ++j) EXPECT_EQ(enfant->Cellule(i, j), ici->Cellule(i, j)) << i << "," << j;

    // The reading is another process's: its process number is not this one's.
    platform::lecteur_classeur = [](const QByteArray&) {
        return Reponse(1, 1, {{1, 1, 'I', QByteArray::number(qint64(getpid()))}});
    };
    const auto autre = Classeur_tableur::Ouvre(chemin);
    ASSERT_TRUE(autre);
    EXPECT_NE(autre->Cellule(1, 1), QString::number(qint64(getpid())));
    EXPECT_FALSE(autre->Cellule(1, 1).isEmpty());
}

// A reading that dies, overruns its time, answers nothing sensible or too much refuses the workbook.
TEST(Tableur, LectureInterrompue) {
    const QString chemin = Feuille(QStringLiteral("CELLULES.XLS"));
    platform::delai_lecture_tableur_ms = 500;
    const struct {
        const char* nom;
        platform::Lecteur_classeur lecteur;
    } cas[] = {
        {"plantage",
         [](const QByteArray&) {
             raise(SIGSEGV);
             return QByteArray();
         }},
        {"sortie en échec", [](const QByteArray&) -> QByteArray { _exit(3); }},
        {"sans fin",
         [](const QByteArray&) {
             for (;;) pause();
             return QByteArray();
         }},
        {"réponse coupée",
         [](const QByteArray&) {
             return Reponse(1, 1, {{1, 1, 'T', "abc"}}).chopped(2);
         }},
        {"trop longue",
         [](const QByteArray&) { return QByteArray(Classeur_tableur::taille_maximale_reponse + 1, 'x'); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        platform::lecteur_classeur = c.lecteur;
        Classeur_tableur::Ouverture etat = Classeur_tableur::Ouverture::Ouvert;
        EXPECT_FALSE(Classeur_tableur::Ouvre(chemin, &etat));
        EXPECT_EQ(etat, Classeur_tableur::Ouverture::Interrompue);
    }

    // A damaged workbook on which the library itself reads out of bounds and aborts (found by the
    // label sheets' fuzz target): its child dies, this process goes on.
    platform::lecteur_classeur = nullptr;
    platform::delai_lecture_tableur_ms = 10000;
    Classeur_tableur::Ouverture etat = Classeur_tableur::Ouverture::Ouvert;
    EXPECT_FALSE(Classeur_tableur::Ouvre(Feuille(QStringLiteral("FREEXL_PLANTAIT.XLS")), &etat));
    EXPECT_EQ(etat, Classeur_tableur::Ouverture::Interrompue);
    EXPECT_TRUE(Classeur_tableur::Ouvre(chemin));
}

// The child's answer is outside input as well: every malformed answer is refused as interrupted;
// a sound one gives each kind of cell its text.
TEST(Tableur, ReponseDeLEnfant) {
    using O = Classeur_tableur::Ouverture;
    const QByteArray bonne = Reponse(3, 4,
                                     {{1, 1, 'T', "Blé\nsur deux lignes"},
                                      {1, 2, 'I', "-12"},
                                      {1, 3, 'D', "0x1.5p+3"},
                                      {1, 4, 'd', "2026-12-14"},
                                      {2, 1, 'h', "2026-12-14 09:30:05"},
                                      {2, 2, 't', "09:30:05"},
                                      {3, 4, 'T', ""},
                                      {2, 3, 'D', "-0x0p+0"}});
    O etat = O::Illisible;
    const auto c = Classeur_tableur::Depuis_cellules_transmises(bonne, &etat);
    ASSERT_TRUE(c);
    EXPECT_EQ(etat, O::Ouvert);
    EXPECT_EQ(c->Nb_lignes(), 3);
    EXPECT_EQ(c->Nb_colonnes(), 4);
    const struct {
        int i, j;
        const char* texte;
    } cellules[] = {{1, 1, "Blé\nsur deux lignes"},
                    {1, 2, "-12"},
                    {1, 3, "10.5"},
                    {1, 4, "14/12/2026"},
                    {2, 1, "14/12/2026 09:30:05"},
                    {2, 2, "09:30:05"},
                    {2, 3, "0"},
                    {3, 4, ""},
                    {4, 1, ""}};
    for (const auto& k : cellules) EXPECT_EQ(c->Cellule(k.i, k.j), QString::fromUtf8(k.texte)) << k.i << "," << k.j;
    EXPECT_EQ(Classeur_tableur::Depuis_cellules_transmises("PIRANDEL-TABLEUR 1\n1\nFIN\n", &etat), nullptr);
    EXPECT_EQ(etat, O::Introuvable);
    EXPECT_EQ(Classeur_tableur::Depuis_cellules_transmises("PIRANDEL-TABLEUR 1\n2\nFIN\n", &etat), nullptr);
    EXPECT_EQ(etat, O::Illisible);

    const QByteArray mauvaises[] = {
        "",
        "PIRANDEL-TABLEUR 1\n0\n1 1\n",                      // no end
        "PIRANDEL-TABLEUR 2\n0\n1 1\nFIN\n",                 // another format
        "PIRANDEL-TABLEUR 1\n0\n65537 1\nFIN\n",             // more rows than a sheet has
        "PIRANDEL-TABLEUR 1\n0\n1 257\nFIN\n",               // more columns
        "PIRANDEL-TABLEUR 1\n0\n-1 1\nFIN\n",                // a sign
        "PIRANDEL-TABLEUR 1\n1\n1 1\nFIN\n",                 // not found, but a sheet
        Reponse(1, 1, {{2, 1, 'T', "x"}}),                   // out of the sheet
        Reponse(1, 1, {{1, 0, 'T', "x"}}),                   // column 0
        Reponse(1, 1, {{1, 1, 'Z', "x"}}),                   // an unknown kind
        Reponse(1, 1, {{1, 1, 'I', "1.5"}}),                 // no whole number
        Reponse(1, 1, {{1, 1, 'I', "99999999999"}}),         // beyond the library's integers
        Reponse(1, 1, {{1, 1, 'D', "12"}}),                  // not "%a"
        Reponse(1, 1, {{1, 1, 'D', "0x1p+99999"}}),          // out of the doubles
        "PIRANDEL-TABLEUR 1\n0\n1 1\n1 1 T 5\nabc\nFIN\n",   // a length past its bytes
        "PIRANDEL-TABLEUR 1\n0\n1 1\n1 1 T 99\nabc\nFIN\n",  // past the end
        "PIRANDEL-TABLEUR 1\n0\n1 1\n1 1 T 1\nabc\nFIN\n",   // bytes after the cell
        "PIRANDEL-TABLEUR 1\n0\n1 1\n1  1 T 1\na\nFIN\n",    // two blanks
        "PIRANDEL-TABLEUR 1\n0\n1 1\n1 1 T 1 2\na\nFIN\n",   // a field too many
    };
    for (const QByteArray& m : mauvaises) {
        etat = O::Ouvert;
        EXPECT_EQ(Classeur_tableur::Depuis_cellules_transmises(m, &etat), nullptr) << m.toStdString();
        EXPECT_EQ(etat, O::Interrompue) << m.toStdString();
    }
}
