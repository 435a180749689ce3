// The fixed-width lines of the transfer window's lists, read back by position, the letter jump and
// the lists of a text origin's files.
#include <gtest/gtest.h>

#include <QDir>

#include "common/testsupport.h"
#include "transfer/lists/list_lines.h"
#include "transfer/lists/list_queries.h"

using namespace transfer;

namespace {
// Builds a label line from its code and name alone; the other fields keep their defaults, so the
// searches and the letter jump are tried on these two columns only.
QString Etiquette(const char* code, const char* nom) {
    Ligne_etiquette l;
    l.code_produit = QString::fromLatin1(code);
    l.nom_produit = QString::fromLatin1(nom);
    return Ligne_liste_etiquettes(l);
}
}  // namespace

TEST(LignesListes, FormuleColonneParColonne) {
    // The name is longer than its column on purpose. The widths add up as 30 + 10 + 8 + 19 + 9 +
    // 10 = 86, and the slices below follow that order, so a change to one width shifts every later
    // position.
    const QString ligne = Ligne_liste_formules({QStringLiteral("PORC FINITION GRANULE 4MM TRES LONG"),
                                                QStringLiteral("21000123"), QStringLiteral("3"),
                                                QDateTime(QDate(2026, 12, 1), QTime(7, 5, 9)), QStringLiteral("31")});
    ASSERT_EQ(ligne.size(), 86);
    EXPECT_EQ(ligne.mid(0, 30), QStringLiteral("PORC FINITION GRANULE 4MM TRES"));  // cut to 30
    EXPECT_EQ(ligne.mid(30, 10), QStringLiteral("21000123  "));
    EXPECT_EQ(ligne.mid(40, 8), QStringLiteral("3       "));
    EXPECT_EQ(ligne.mid(48, 19), QStringLiteral("01/12/2026 07:05:09"));
    // Nine blanks follow the 19 characters of the date, which is why an undated version, further
    // down, must leave 28 blanks from position 48.
    EXPECT_EQ(ligne.mid(67, 9), QString(9, ' '));
    EXPECT_EQ(ligne.mid(76, 10), QStringLiteral("31        "));

    // Reading goes by position, so the padding has to be gone from each field that comes back. The
    // name is not compared because the line holds only its first 30 characters.
    const Ligne_formule l = Lit_ligne_formule(ligne);
    EXPECT_EQ(l.numero, QStringLiteral("21000123"));
    EXPECT_EQ(l.version_affichee, QStringLiteral("3"));
    EXPECT_EQ(l.version_interne, QStringLiteral("31"));
    EXPECT_EQ(l.date, QDateTime(QDate(2026, 12, 1), QTime(7, 5, 9)));
    // A version without date keeps its columns.
    EXPECT_EQ(
        Ligne_liste_formules({QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"), {}, QStringLiteral("2")})
            .mid(48, 28),
        QString(28, ' '));
}

TEST(LignesListes, EtiquetteEtMatiere) {
    // The seconds are not zero on purpose: the line shows only hours and minutes, and the reading
    // below has to show that loss.
    const Ligne_etiquette e{QStringLiteral("F210001"),  QStringLiteral("TRUIE GESTANTE"),
                            QStringLiteral("21000001"), QDateTime(QDate(2026, 11, 3), QTime(10, 15, 40)),
                            QStringLiteral("500001"),   QStringLiteral("12"),
                            QStringLiteral("FR")};
    const QString ligne = Ligne_liste_etiquettes(e);
    // 12 for the code, 38 for the name, 10 for the formula number, 20 for the date, two columns of
    // 10 and the last 2 characters make 102.
    EXPECT_EQ(ligne.size(), 102);
    EXPECT_EQ(ligne.mid(0, 12), QStringLiteral("F210001     "));
    EXPECT_EQ(ligne.mid(12, 38).trimmed(), QStringLiteral("TRUIE GESTANTE"));
    EXPECT_EQ(ligne.mid(50, 10), QStringLiteral("21000001  "));
    EXPECT_EQ(ligne.mid(60, 20), QStringLiteral("03/11/26 10:15      "));
    EXPECT_EQ(ligne.mid(80, 10).trimmed(), QStringLiteral("500001"));
    EXPECT_EQ(ligne.mid(90, 10).trimmed(), QStringLiteral("12"));
    EXPECT_EQ(ligne.right(2), QStringLiteral("FR"));
    // Ligne_liste_etiquettes writes 10:15:40 as 10:15, so reading gives back 10:15:00, with the
    // two-digit year 26 returned as 2026. The original time is then put back so that one
    // comparison of the whole structure covers all the other fields.
    Ligne_etiquette relue = Lit_ligne_etiquette(ligne);
    EXPECT_EQ(relue.mise_a_jour, QDateTime(QDate(2026, 11, 3), QTime(10, 15)));
    relue.mise_a_jour = e.mise_a_jour;
    EXPECT_EQ(relue, e);

    // The blanks around the code must go before it is padded: " MP1001 " becomes MP1001 and nine
    // blanks, filling its 15 positions from the first one. The date arrives here as ready text,
    // not as a QDateTime.
    const QString mp = Ligne_liste_mp(QStringLiteral(" BLE TENDRE "), QStringLiteral(" MP1001 "),
                                      QStringLiteral("05/01/2026 00:00:00"), QStringLiteral("1001"));
    EXPECT_EQ(mp.mid(0, 40).trimmed(), QStringLiteral("BLE TENDRE"));
    EXPECT_EQ(mp.mid(40, 15), QStringLiteral("MP1001         "));
    EXPECT_EQ(mp.mid(55, 20), QStringLiteral("05/01/2026 00:00:00 "));
    EXPECT_EQ(Numero_ligne_mp(mp), QStringLiteral("1001"));
    // An empty date must still take up its column, otherwise the number would move and could no
    // longer be read back by position.
    EXPECT_EQ(Numero_ligne_mp(Ligne_liste_mp(QStringLiteral("X"), QStringLiteral("C"), {}, QStringLiteral("7"))),
              QStringLiteral("7"));
}

TEST(LignesListes, RecherchesDansLesLignes) {
    // The order matters: 1001 stands before 100, so a search by prefix would stop at index 0
    // instead of 1. The label codes AB12 and AB1 below are laid out the same way.
    const QStringList formules = {
        Ligne_liste_formules(
            {QStringLiteral("A"), QStringLiteral("1001"), QStringLiteral("1"), {}, QStringLiteral("1")}),
        Ligne_liste_formules(
            {QStringLiteral("B"), QStringLiteral("100"), QStringLiteral("1"), {}, QStringLiteral("1")})};
    EXPECT_EQ(Cherche_ligne_formule(formules, QStringLiteral("100")), 1);  // the whole number, not a prefix
    EXPECT_EQ(Cherche_ligne_formule(formules, QStringLiteral("9")), -1);
    const QStringList etiquettes = {Etiquette("AB12", "X"), Etiquette("AB1", "Y")};
    EXPECT_EQ(Cherche_ligne_etiquette(etiquettes, QStringLiteral("AB1")), 1);
}

TEST(LignesListes, SautParLettre) {
    // Every line carries the same code, so a jump can only be decided by the name. CODE itself
    // starts with a C, and reading that column would break the cases for d and a.
    const auto ligne = [](const char* nom) { return Etiquette("CODE", nom); };
    // The C names stand at 0, 2 and 4, the only D at 1 and the only A at 3. Upper and lower case
    // are mixed because neither the key nor the name may depend on it.
    const QStringList l = {ligne("CANARD"), ligne("dinde"), ligne("CHEVAL"), ligne("AGNEAU"), ligne("chevre")};
    struct Cas {
        int courante;
        QChar touche;
        int attendue;
    };
    // The search starts after the current line and comes back round to it last: from 0, c gives 2,
    // then 4, then 0 again. With no current line (-1) it starts at the top, so a finds 3.
    for (const Cas& c : std::vector<Cas>{{0, 'c', 2},
                                         {2, 'C', 4},
                                         {4, 'c', 0},   // the last C line: wraps to the first
                                         {1, 'd', 1},   // itself when it is the only one
                                         {0, 'z', -1},  // no line
                                         {0, '5', -1},  // not a letter
                                         {-1, 'a', 3}})
        EXPECT_EQ(Saut_lettre(l, c.courante, c.touche), c.attendue) << c.courante << " " << c.touche.toLatin1();
}

TEST(LignesListes, FichiersDUneOrigineTexte) {
    // The final slash is needed, since file names are appended directly to this path.
    const QString dossier = testsupport::Chemin("origine/");
    QDir().mkpath(dossier);
    testsupport::Ecrit_fichier(dossier + "F1.RJE", "x");
    testsupport::Ecrit_fichier(dossier + "F2.TXT", "x");
    testsupport::Ecrit_fichier(dossier + "F3.rje", "x");
    // Neither a valid index nor the -1 expected below, so the check proves that the call itself
    // sets the selection even when no file is asked for.
    int selection = -2;
    // F2.TXT is left out and F3.rje is kept, so the extension is compared without regard to case.
    // The two-letter name and 28 blanks put "(0)" at position 30, where a formula line has its
    // number.
    EXPECT_EQ(Liste_fichiers_formules(dossier, QStringLiteral("RJE"), QString(), selection),
              (QStringList{QStringLiteral("F1") + QString(28, ' ') + QStringLiteral("(0)"),
                           QStringLiteral("F3") + QString(28, ' ') + QStringLiteral("(0)")}));
    EXPECT_EQ(selection, -1);
    // The wanted name carries its extension and differs in case from F3.rje on disk. The index
    // counts the lines of the list, not the files of the folder: F3 is at 1 because F2.TXT is not
    // listed.
    Liste_fichiers_formules(dossier, QStringLiteral("RJE"), QStringLiteral("f3.rje"), selection);
    EXPECT_EQ(selection, 1);
    // The extension of the file name wins over the default one, which serves only when there is no
    // name.
    EXPECT_EQ(Extension_fichiers(QStringLiteral("F3.RJE"), QStringLiteral("TXT")), QStringLiteral("RJE"));
    EXPECT_EQ(Extension_fichiers(QString(), QStringLiteral("TXT")), QStringLiteral("TXT"));

    // The label's name is the second tab-separated field of the first line; SUITE, on the second
    // line, must not appear. E3.LLB is empty and gets no line at all.
    testsupport::Ecrit_fichier(dossier + "E1.LLB", "1\tTRUIE GESTANTE\tX\r\n2\tSUITE\r\n");
    testsupport::Ecrit_fichier(dossier + "E2.LLB", "1\tPORCELET\r\n");
    testsupport::Ecrit_fichier(dossier + "E3.LLB", "");
    EXPECT_EQ(Liste_fichiers_etiquettes(dossier, QStringLiteral("LLB")),
              (QStringList{QStringLiteral("E1          TRUIE GESTANTE              (0)"),
                           QStringLiteral("E2          PORCELET                    (0)")}));
    // With this extension the fields are separated by commas, and the name is again the second
    // one.
    testsupport::Ecrit_fichier(dossier + "E4.ETI", "A,VEAU ELEVAGE\r\n");
    EXPECT_EQ(Liste_fichiers_etiquettes(dossier, QStringLiteral("ETI")),
              QStringList{QStringLiteral("E4          VEAU ELEVAGE                (0)")});
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(Liste_fichiers_etiquettes(dossier + "absent/", QStringLiteral("LLB")).isEmpty());
}

TEST(LignesListes, FormuleDuSite) {
    struct Cas {
        const char* numero;
        const char* site;
        bool attendu;
    };
    // The site is compared with what stands before the last six digits: 21000123 leaves 21 and
    // 266000001 leaves 266. 3123 is too short for that, so only its first digit counts and 31 is
    // refused although the number starts with it. An empty number does not match site 21.
    for (const Cas& c : std::vector<Cas>{{"21000123", "21", true},
                                         {"22000123", "21", false},
                                         {"266000001", "266", true},
                                         {"3123", "3", true},  // fewer than seven digits: the first one
                                         {"3123", "31", false},
                                         {"", "21", false}})
        EXPECT_EQ(Formule_du_site(QString::fromLatin1(c.numero), QString::fromLatin1(c.site)), c.attendu) << c.numero;
}

// A name that fills its width up to the code that follows is shown cut with an ellipsis, and every
// field apart from the next: "TAURILLON FINITION GRANULE 3MM10127" is never what the user reads.
TEST(LignesListes, ColonnesMontreesAPart) {
    const auto formule = [](const char* nom) {
        return Ligne_liste_formules({QString::fromLatin1(nom), QStringLiteral("10127"), QStringLiteral("4"),
                                     QDateTime(QDate(2026, 11, 10), QTime(8, 42)), QStringLiteral("40")});
    };
    // This name is exactly 30 characters long, so the stored line has no blank between it and the
    // number.
    const QString longue = formule("TAURILLON FINITION GRANULE 3MM");
    EXPECT_TRUE(longue.startsWith(QStringLiteral("TAURILLON FINITION GRANULE 3MM10127")));
    // The ellipsis takes the place of the thirtieth character and a blank is added after it, so 29
    // characters of the name remain visible and the number moves from position 30 to 31.
    const QString montree = Ligne_en_colonnes(longue, colonnes_formules);
    EXPECT_TRUE(montree.startsWith(QStringLiteral("TAURILLON FINITION GRANULE 3M\u2026 10127")))
        << montree.toStdString();
    // A shorter name keeps its text, and every line its columns.
    const QString courte = Ligne_en_colonnes(formule("PORC FINITION"), colonnes_formules);
    EXPECT_TRUE(courte.startsWith(QStringLiteral("PORC FINITION").leftJustified(30) + QStringLiteral(" 10127")));
    EXPECT_EQ(courte.indexOf(QStringLiteral("10127")), montree.indexOf(QStringLiteral("10127")));
    // Only one character is added to the whole line, the blank after the name.
    EXPECT_EQ(montree.size(), longue.size() + 1);

    // Labels: the code filling its twelve places before the name, the name its thirty-eight before
    // the formula number; a short line is shown as it is.
    Ligne_etiquette e;
    e.code_produit = QStringLiteral("ABCDEFGHIJKL");
    e.nom_produit = QString(38, QLatin1Char('N'));
    e.numero_formule = QStringLiteral("22000001");
    const QString etiquette = Ligne_en_colonnes(Ligne_liste_etiquettes(e), colonnes_etiquettes);
    EXPECT_TRUE(etiquette.startsWith(QStringLiteral("ABCDEFGHIJK\u2026 ") + QString(37, QLatin1Char('N')) +
                                     QStringLiteral("\u2026 22000001")))
        << etiquette.toStdString();
    // Too short to hold the columns, the line comes back unchanged, neither padded nor cut.
    EXPECT_EQ(Ligne_en_colonnes(QStringLiteral("COURTE"), colonnes_mp), QStringLiteral("COURTE"));
}

// Where the formulation system's whole description is known, the list shows it whole, in a column
// as wide as the longest of the list: "SPECIAL 2" is never read "SPECIAL …", a 32-character name
// loses nothing, every number stands in one column, and the lines themselves keep their 30.
TEST(LignesListes, FormulesMontreesAvecLeurNomEntier) {
    const auto ligne = [](const QString& nom, const char* numero) {
        return Ligne_liste_formules({nom, QString::fromLatin1(numero), QStringLiteral("1"),
                                     QDateTime(QDate(2026, 12, 14), QTime(9, 17)), QStringLiteral("12")});
    };
    // The expected width is that of the longest cleaned name, but never under 30: two names of 30
    // give 30, the one of 32 widens the column for its whole list, and short names stay at 30.
    struct Cas {
        QStringList noms;
        int largeur;  // of the names' column
    };
    const QString longue = QStringLiteral("AGNEAU ENGRAISSEMENT GRANULE 3MM");
    for (const Cas& c : std::vector<Cas>{
             {{QStringLiteral("AGNEAU ENGRAISSEMENT SPECIAL 1"), QStringLiteral("AGNEAU ENGRAISSEMENT SPECIAL 2")}, 30},
             {{QStringLiteral("PORC FINITION"), longue, QStringLiteral("DINDE")}, 32},
             {{QStringLiteral("TRUIE\nGESTANTE"), QStringLiteral("VACHE  ")}, 30},
         }) {
        QStringList lignes;
        // Numbers of eight and five digits are mixed to show that the length of a number does not
        // move the columns.
        for (int i = 0; i < c.noms.size(); ++i) lignes << ligne(c.noms[i], i == 0 ? "30000002" : "10133");
        const QStringList montrees = Lignes_formules_en_colonnes(lignes, c.noms);
        // The loop below uses the same index in both lists, so a difference in size must stop the
        // test here.
        ASSERT_EQ(montrees.size(), lignes.size());
        for (int i = 0; i < montrees.size(); ++i) {
            // A description may hold a line break or blanks at its ends; it is shown on one line,
            // with the break turned into a blank and the ends trimmed. The copy is needed because
            // replace changes the string it is called on.
            const QString nom = QString(c.noms[i]).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
            EXPECT_EQ(montrees[i].left(c.largeur + 1), nom.leftJustified(c.largeur) + QLatin1Char(' '))
                << montrees[i].toStdString();
            // Everything from position 30 of the stored line follows the name unchanged, so the
            // number starts at largeur + 1 in every line of the list.
            EXPECT_EQ(montrees[i].mid(c.largeur + 1), lignes[i].mid(30)) << montrees[i].toStdString();
            EXPECT_FALSE(montrees[i].contains(QChar(0x2026)));
            EXPECT_EQ(lignes[i].size(), 86);
        }
    }
    // A line without its description shows its own 30 positions.
    const QString seule = ligne(longue, "10133");
    // The stored line has already cut this 32-character name to "AGNEAU ENGRAISSEMENT GRANULE 3".
    // Without a description those 30 characters are shown as they are, followed by the separating
    // blank and with no ellipsis, unlike Ligne_en_colonnes.
    EXPECT_EQ(Lignes_formules_en_colonnes({seule}, {}), QStringList{seule.left(30) + QLatin1Char(' ') + seule.mid(30)});
}
