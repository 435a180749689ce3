// Workbooks read through the workbook reader (tools/lecteur_tableur, which runs libfreexl): the
// cell kinds of the first worksheet as texts, the files that are no workbook, what the reader
// program is started with, and the readings that die, overrun or answer too much. The sheets are
// made by tests/labels/spreadsheets/fixtures/make_sheets.py.
#include "platform/text/spreadsheet.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <tuple>
#include <vector>

#include "common/testsupport.h"

using platform::Classeur_tableur;
using Ouverture = Classeur_tableur::Ouverture;

namespace {

QString Feuille(const QString& nom) {
    return testsupport::Dossier_sources() + QStringLiteral("tests/labels/spreadsheets/fixtures/") + nom;
}

QString Lecteur() { return testsupport::Dossier_programmes() + QLatin1Char('/') + platform::nom_lecteur_tableur; }

std::unique_ptr<Classeur_tableur> Ouvre(const QString& chemin, Ouverture* etat = nullptr,
                                        const QString& lecteur = Lecteur()) {
    return Classeur_tableur::Ouvre(chemin, lecteur, Classeur_tableur::colonnes_maximum, etat);
}

// A reader's answer with the cells given as "<row> <column> <kind> <bytes>".
QByteArray Reponse(int lignes, int colonnes, const std::vector<std::tuple<int, int, char, QByteArray>>& cellules) {
    QByteArray r = "PIRANDEL-TABLEUR 1\n0\n" + QByteArray::number(lignes) + ' ' + QByteArray::number(colonnes) + '\n';
    for (const auto& [i, j, genre, octets] : cellules)
        r += QByteArray::number(i) + ' ' + QByteArray::number(j) + ' ' + genre + ' ' +
             QByteArray::number(octets.size()) + '\n' + octets + '\n';
    return r + "FIN\n";
}

// A sound workbook with four bytes changed: the header of its fourth row's second cell (a shared
// text: record type 00FD, 10 bytes, row 3, column 1) made type FFFF, 127 bytes long, on which the
// library reads out of bounds and crashes.
QString Classeur_endommage() {
    QByteArray octets = testsupport::Lit_fichier(Feuille(QStringLiteral("ETIQ210001.XLS")));
    const qsizetype cellule = octets.indexOf(QByteArray::fromHex("fd000a0003000100"));
    EXPECT_GT(cellule, 0);
    octets.replace(cellule, 4, QByteArray::fromHex("ffff7f00"));
    const QString chemin = testsupport::Chemin(QStringLiteral("ENDOMMAGE.XLS"));
    testsupport::Ecrit_fichier(chemin, octets);
    return chemin;
}

}  // namespace

TEST(Tableur, CellulesDeLaPremiereFeuille) {
    Ouverture etat = Ouverture::Illisible;
    const auto c = Ouvre(Feuille(QStringLiteral("CELLULES.XLS")), &etat);
    ASSERT_TRUE(c);
    EXPECT_EQ(etat, Ouverture::Ouvert);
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

    // Only the columns asked for are read.
    const auto deux = Classeur_tableur::Ouvre(Feuille(QStringLiteral("CELLULES.XLS")), Lecteur(), 2);
    ASSERT_TRUE(deux);
    EXPECT_EQ(deux->Nb_colonnes(), 2);
    EXPECT_EQ(deux->Cellule(1, 2), QStringLiteral("12"));
    EXPECT_EQ(deux->Cellule(1, 3), QString());
}

TEST(Tableur, FichiersQuiNeSontPasDesClasseurs) {
    Ouverture etat = Ouverture::Ouvert;
    EXPECT_FALSE(Ouvre(testsupport::Chemin(QStringLiteral("ABSENT.XLS")), &etat));
    EXPECT_EQ(etat, Ouverture::Introuvable);
    EXPECT_FALSE(Ouvre(testsupport::Dossier_test(), &etat));  // a folder
    EXPECT_EQ(etat, Ouverture::Introuvable);

    // A text file, and a workbook cut short.
    testsupport::Ecrit_fichier(testsupport::Chemin(QStringLiteral("TEXTE.XLS")), "Code;Nom\r\n210001;PORC\r\n");
    EXPECT_FALSE(Ouvre(testsupport::Chemin(QStringLiteral("TEXTE.XLS")), &etat));
    EXPECT_EQ(etat, Ouverture::Illisible);
    const QByteArray entier = testsupport::Lit_fichier(Feuille(QStringLiteral("ETIQ210001.XLS")));
    testsupport::Ecrit_fichier(testsupport::Chemin(QStringLiteral("COUPE.XLS")), entier.left(entier.size() / 2));
    EXPECT_FALSE(Ouvre(testsupport::Chemin(QStringLiteral("COUPE.XLS")), &etat));
    EXPECT_EQ(etat, Ouverture::Illisible);
}

// The reader is a program of its own, started afresh: not this process, none of this process's
// descriptors open in it (even one opened without O_CLOEXEC), none of its environment, and its
// memory, processor time, descriptors, files and processes bounded from its start. The stand-in
// reader tells what it sees in its one cell, with the shell's own commands only (it may start no
// process): its arguments, its process number, its descriptors, its limits as the system lists
// them, and a variable of this process's environment.
TEST(Tableur, LecteurLanceAPart) {
    const QString lecteur = testsupport::Programme_factice(
        platform::nom_lecteur_tableur,
        "t=\"args=$2 $3;pid=$$;secret=$PIRANDEL_SECRET_DE_TEST;fd=\"\n"
        "for f in /proc/self/fd/*; do t=\"$t ${f##*/}\"; done\n"
        "while IFS= read -r l; do\n"
        "  case \"$l\" in 'Max address space'*|'Max cpu time'*|'Max file size'*|'Max core file size'*|"
        "'Max open files'*|'Max processes'*) set -- $l; t=\"$t;$*\";; esac\n"
        "done < /proc/self/limits\n"
        "printf 'PIRANDEL-TABLEUR 1\\n0\\n1 1\\n1 1 T %d\\n%s\\nFIN\\n' \"${#t}\" \"$t\"\n");
    const int herite = ::open("/dev/null", O_RDONLY);  // no O_CLOEXEC
    ASSERT_GE(herite, 0);
    ASSERT_EQ(::dup2(herite, 200), 200);
    testsupport::Variable_environnement secret("PIRANDEL_SECRET_DE_TEST", "mot de passe");
    Ouverture etat = Ouverture::Illisible;
    const auto c = Classeur_tableur::Ouvre(Feuille(QStringLiteral("CELLULES.XLS")), lecteur, 24, &etat);
    ::close(200);
    ::close(herite);
    ASSERT_TRUE(c) << int(etat);
    const QStringList vu = c->Cellule(1, 1).split(QLatin1Char(';'));
    const auto Valeur = [&](const QString& debut) {
        for (const QString& v : vu)
            if (v.startsWith(debut)) return v.mid(debut.size());
        return QStringLiteral("(absent)");
    };
    SCOPED_TRACE(c->Cellule(1, 1).toStdString());
    EXPECT_EQ(Valeur(QStringLiteral("args=")),
              QStringLiteral("24 ") + QString::number(Classeur_tableur::taille_maximale_reponse));
    EXPECT_NE(Valeur(QStringLiteral("pid=")), QString::number(::getpid()));
    EXPECT_EQ(Valeur(QStringLiteral("secret=")), QString());
    const QStringList descripteurs = Valeur(QStringLiteral("fd=")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_TRUE(descripteurs.contains(QStringLiteral("1")));
    EXPECT_FALSE(descripteurs.contains(QStringLiteral("200")));
    EXPECT_FALSE(descripteurs.contains(QString::number(herite)));
    const QString memoire = QString::number(Classeur_tableur::memoire_maximale_lecture);
    const QString temps = QString::number(platform::delai_lecture_tableur_ms / 1000);
    const QString fichiers = QString::number(Classeur_tableur::fichiers_ouverts_lecture);
    for (const QString& limite : {QStringLiteral("Max address space ") + memoire + QLatin1Char(' ') + memoire,
                                  QStringLiteral("Max cpu time ") + temps + QLatin1Char(' '),
                                  QStringLiteral("Max file size 0 0"), QStringLiteral("Max core file size 0 0"),
                                  QStringLiteral("Max open files ") + fichiers + QLatin1Char(' ') + fichiers,
                                  QStringLiteral("Max processes 0 0")})
        EXPECT_NE(Valeur(limite), QStringLiteral("(absent)")) << limite.toStdString();
}

// A reading that dies, overruns its time, answers nothing sensible or too much refuses the
// workbook, each for its reason, and this process goes on: stand-in readers, then the real one on
// a workbook with four bytes changed, on a damaged workbook the fuzz target found, and on a sheet
// whose cells repeat one long text, whose answer would be far beyond a label sheet's. No outcome
// hangs on how fast the machine runs the reader: a reader that never ends is stopped by its time
// whenever that comes; every other one is read without a time limit (its processor time alone
// bounded, far beyond what it needs), so it ends as it ends however loaded the machine is.
TEST(Tableur, LectureInterrompue) {
    const QString chemin = Feuille(QStringLiteral("CELLULES.XLS"));
    constexpr int sans_delai = 0, delai_court = 500;
    const struct {
        const char* nom;
        QByteArray script;
        int delai_ms;
        Ouverture attendu;
    } cas[] = {
        {"plantage", "kill -SEGV $$\n", sans_delai, Ouverture::Interrompue},
        {"sortie en échec", "exit 5\n", sans_delai, Ouverture::Interrompue},
        {"sans fin", "while :; do :; done\n", delai_court, Ouverture::Delai_depasse},
        {"sortie fermée, sans fin", "exec >&-\nwhile :; do :; done\n", delai_court, Ouverture::Delai_depasse},
        {"réponse coupée", "printf 'PIRANDEL-TABLEUR 1\\n0\\n1 1\\n1 1 T 3\\nabc\\nFI'\n", sans_delai,
         Ouverture::Interrompue},
        // Writes without end: its answer goes beyond the size read back, whatever time that takes.
        {"réponse sans fin", "exec cat /dev/zero\n", sans_delai, Ouverture::Trop_volumineux},
        {"mémoire épuisée", "exit 3\n", sans_delai, Ouverture::Trop_volumineux},
        {"lecteur qui ne se lance pas", "exit 127\n", sans_delai, Ouverture::Sans_lecteur},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        platform::delai_lecture_tableur_ms = c.delai_ms;
        const QString lecteur = testsupport::Programme_factice(platform::nom_lecteur_tableur, c.script);
        Ouverture etat = Ouverture::Ouvert;
        EXPECT_FALSE(Ouvre(chemin, &etat, lecteur));
        EXPECT_EQ(etat, c.attendu);
    }
    Ouverture etat = Ouverture::Ouvert;
    EXPECT_FALSE(Ouvre(chemin, &etat, testsupport::Chemin(QStringLiteral("absent/lecteur_tableur"))));
    EXPECT_EQ(etat, Ouverture::Sans_lecteur);
    const QString non_executable = testsupport::Chemin(QStringLiteral("lecteur_tableur"));
    testsupport::Ecrit_fichier(non_executable, "#!/bin/sh\n");
    EXPECT_FALSE(Ouvre(chemin, &etat, non_executable));
    EXPECT_EQ(etat, Ouverture::Sans_lecteur);

    platform::delai_lecture_tableur_ms = sans_delai;
    const struct {
        QString classeur;
        Ouverture attendu;
    } classeurs[] = {
        {Classeur_endommage(), Ouverture::Interrompue},
        {Feuille(QStringLiteral("FREEXL_PLANTAIT.XLS")), Ouverture::Interrompue},
        {Feuille(QStringLiteral("ETIQ210006.XLS")), Ouverture::Trop_volumineux},
    };
    for (const auto& c : classeurs) {
        SCOPED_TRACE(c.classeur.toStdString());
        etat = Ouverture::Ouvert;
        EXPECT_FALSE(Ouvre(c.classeur, &etat));
        EXPECT_EQ(etat, c.attendu);
    }
    EXPECT_TRUE(Ouvre(chemin));
}

// The reader's answer is outside input as well: every malformed answer is refused as interrupted,
// one beyond the size taken as too large; a sound one gives each kind of cell its text. An answer
// made in this process (the fuzz target's way) is read as the reader program's.
TEST(Tableur, ReponseDuLecteur) {
    using O = Ouverture;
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
    const QByteArray enorme = Reponse(1, 1, {{1, 1, 'T', QByteArray(Classeur_tableur::taille_maximale_reponse, 'x')}});
    EXPECT_EQ(Classeur_tableur::Depuis_cellules_transmises(enorme, &etat), nullptr);
    EXPECT_EQ(etat, O::Trop_volumineux);

    const QByteArray mauvaises[] = {
        "",
        "PIRANDEL-TABLEUR 1\n0\n1 1\n",                      // no end
        "PIRANDEL-TABLEUR 2\n0\n1 1\nFIN\n",                 // another format
        "PIRANDEL-TABLEUR 1\n0\n65537 1\nFIN\n",             // more rows than a sheet has
        "PIRANDEL-TABLEUR 1\n0\n1 257\nFIN\n",               // more columns
        "PIRANDEL-TABLEUR 1\n0\n-1 1\nFIN\n",                // a sign
        "PIRANDEL-TABLEUR 1\n1\n1 1\nFIN\n",                 // not found, but a sheet
        "PIRANDEL-TABLEUR 1\n3\nFIN\n",                      // no such opening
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

    platform::lecteur_classeur = [&](const QByteArray&) { return bonne; };
    const auto ici = Ouvre(Feuille(QStringLiteral("CELLULES.XLS")), &etat, QStringLiteral("/nulle/part"));
    ASSERT_TRUE(ici);
    EXPECT_EQ(ici->Cellule(1, 2), QStringLiteral("-12"));
}
