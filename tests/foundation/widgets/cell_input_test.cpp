/*
 * Checks how a grid cell reacts to keys, one character at a time: Applique_saisie takes the text,
 * the key, the column's type and its size, and gives back the new text and whether the bell rings.
 * Two tables of cases replay strings of keys, feeding each result into the next call. The first
 * table edits the starting text, while the second also tracks whether typing has begun, since the
 * first accepted key replaces the old value. The last test runs the same rules through the current
 * cell of a Modele_grille, which remembers that state itself.
 */
#include <gtest/gtest.h>

#include "foundation/widgets/grid.h"

using namespace foundation;

namespace {

// Types the keys one after the other from `depart`; a key given as "\b" is backspace (8),
// "\x05" is Ctrl+E.
struct Frappe {
    // The text after the last key, and in bips the number of keys that rang the bell.
    QString texte;
    int bips = 0;
};

// Leaves out the last argument of Applique_saisie, so the keys continue the starting text instead
// of replacing it: "ab" with one backspace gives "a".
Frappe Tape(const QString& type, double taille, const QString& touches, const QString& depart = {}) {
    Frappe f{depart};
    for (QChar ch : touches) {
        const Resultat_saisie r = Applique_saisie(f.texte, ch.unicode(), type, taille);
        f.texte = r.texte;
        f.bips += r.bip ? 1 : 0;
    }
    return f;
}

// One line of a table: starting text, keys, then the text and the number of bells expected after
// the last key.
struct Cas {
    const char* nom;
    QString type;
    double taille;
    const char* depart;
    const char* touches;
    const char* attendu;
    int bips;
};

}  // namespace

TEST(Saisie_cellule, TableDesCas) {
    // A decimal size such as 8.3 means 8 characters in all, point included, with 3 decimals. That
    // leaves 4 whole digits, so typing 12345 puts the point in by itself and gives 1234.5; with
    // 5.2 only 2 remain and 1234 gives 12.34. In dates, a first digit that can only be a full day
    // or month is completed at once: 5 gives 05/ and then 4 gives 05/04/. The bell counts matter
    // as much as the texts, since some types drop a wrong key silently.
    const Cas cas[] = {
        // text cells
        {"chaine limitee", saisie_chaine, 4, "", "abcde", "abcd", 1},
        {"chaine sans limite", saisie_chaine, 0, "", "abcdefgh", "abcdefgh", 0},
        {"chaine retour", saisie_chaine, 4, "ab", "\b\b\b", "", 0},
        {"chaine espace ajoute un blanc", saisie_chaine, 10, "a", " ", "a ", 0},
        {"chaine ctrl+E vide", saisie_chaine, 10, "abc", "\x05", "", 0},
        // decimals, size 8.3
        {"reel point insere apres quatre", saisie_reel, 8.3, "", "12345", "1234.5", 0},
        {"reel point ignore quand deja la", saisie_reel, 8.3, "1234.5", ".", "1234.5", 0},
        {"reel huitieme caractere refuse", saisie_reel, 8.3, "1234.5", "679", "1234.567", 1},
        {"reel decimales limitees", saisie_reel, 8.3, "1.", "2345", "1.234", 1},
        {"reel moins dans vide", saisie_reel, 8.3, "", "-", "-", 0},
        {"reel moins sur zero", saisie_reel, 8.3, "0", "-", "-", 0},
        {"reel moins apres chiffre", saisie_reel, 8.3, "", "5-", "5", 1},
        {"reel point dans vide", saisie_reel, 8.3, "", ".", "0.", 0},
        {"reel zero remplace", saisie_reel, 8.3, "0", "7", "7", 0},
        {"reel moins zero", saisie_reel, 8.3, "-0", "7", "-7", 0},
        {"reel retour enleve le point", saisie_reel, 8.3, "12.5", "\b", "12", 0},
        {"reel retour vide donne zero", saisie_reel, 8.3, "5", "\b", "0", 0},
        {"reel lettre", saisie_reel, 8.3, "1", "a", "1", 1},
        {"reel espace bip et vide", saisie_reel, 8.3, "12", " ", "", 1},
        {"reel sans decimales", saisie_reel, 3, "", "1234", "123", 1},
        {"reel sans decimales point", saisie_reel, 3, "12", ".", "12", 1},
        {"reel taille 5.2", saisie_reel, 5.2, "", "1234", "12.34", 0},
        // whole numbers
        {"entier longueur", saisie_entier, 3, "", "1234", "123", 1},
        {"entier moins", saisie_entier, 3, "", "-12", "-12", 0},
        {"entier moins apres chiffre", saisie_entier, 3, "1", "-", "1", 1},
        {"entier lettre", saisie_entier, 3, "1", "x", "1", 1},
        {"entier zero remplace", saisie_entier, 3, "0", "4", "4", 0},
        {"entier retour vide donne zero", saisie_entier, 3, "4", "\b", "0", 0},
        {"non signe lettre sans bip", saisie_non_signe, 3, "1", "x-", "1", 0},
        {"non signe longueur", saisie_non_signe, 2, "", "123", "12", 1},
        {"non signe espace vide", saisie_non_signe, 2, "12", " ", "", 0},
        // dates
        {"date complete", saisie_date, 10, "", "12032024", "12/03/2024", 0},
        {"date premier chiffre 5", saisie_date, 10, "", "5", "05/", 0},
        {"date mois 4", saisie_date, 10, "", "054", "05/04/", 0},
        {"date barre apres un chiffre", saisie_date, 10, "", "5/", "05/", 0},
        {"date barre apres zero", saisie_date, 10, "", "0/", "0", 0},
        {"date barre mois", saisie_date, 10, "12/", "1/", "12/01/", 0},
        {"date trop longue", saisie_date, 10, "12/03/2024", "5", "12/03/2024", 1},
        {"date retour", saisie_date, 10, "12/03/", "\b", "12/03", 0},
        {"date retour enleve la barre", saisie_date, 10, "12/0", "\b", "12", 0},
        {"date chiffre apres retour", saisie_date, 10, "12", "0", "12/0", 0},
        {"date libre chiffres", saisie_date_libre, 10, "", "123", "12", 1},
        {"date libre barres", saisie_date_libre, 10, "", "12/3/2024", "12/03/2024", 0},
        {"date libre troisieme barre", saisie_date_libre, 10, "12/03/", "/", "12/03/", 1},
        {"inconnu seulement ctrl+E", QStringLiteral("AUTRE"), 10, "ab", "c", "ab", 0},
        {"inconnu espace vide", QStringLiteral("AUTRE"), 10, "ab", " ", "", 0},
    };
    for (const Cas& c : cas) {
        // Each character of the string is one key, control characters included.
        const Frappe f = Tape(c.type, c.taille, QString::fromLatin1(c.touches), QString::fromLatin1(c.depart));
        EXPECT_EQ(f.texte, QString::fromLatin1(c.attendu)) << c.nom;
        EXPECT_EQ(f.bips, c.bips) << c.nom;
    }
}

TEST(Saisie_cellule, DecimalesDeLaTaille) {
    // The first digit after the point is what counts, so 8.25 gives 2 and not 25. The value 8.1 is
    // stored as slightly less than 8.1: cutting (8.1 - 8) * 10 down to a whole number would give 0
    // where 1 is expected.
    EXPECT_EQ(Decimales_taille(8.3), 3);
    EXPECT_EQ(Decimales_taille(8.25), 2);
    EXPECT_EQ(Decimales_taille(5.2), 2);
    EXPECT_EQ(Decimales_taille(8.1), 1);
    EXPECT_EQ(Decimales_taille(10), 0);
}

TEST(Saisie_cellule, CleRefuseeNeChangeRien) {
    // Key 0 stands for a key that was refused beforehand: the text comes back as it was.
    EXPECT_EQ(Applique_saisie(QStringLiteral("ab"), 0, saisie_chaine, 10).texte, QStringLiteral("ab"));
}

// The first key typed into a cell just reached starts a new value; the keys after it edit what
// is typed. Each column keeps its rules; backspace edits the value, Ctrl+E empties it.
TEST(Saisie_cellule, LaPremiereToucheCommenceUneNouvelleValeur) {
    // Some key strings are written in two pieces because a \x escape takes in every hexadecimal
    // digit that follows: "\x05" and "7" written together would be read as one character.
    const Cas cas[] = {
        {"quantite retapee", saisie_reel, 8.1, "6150", "6200", "6200", 0},
        {"version retapee", saisie_entier, 3, "4", "3", "3", 0},
        {"code retape", saisie_chaine, 7, "1234", "5678", "5678", 0},
        {"la largeur tient", saisie_entier, 2, "4", "123", "12", 1},
        {"les decimales tiennent", saisie_reel, 8.1, "6150", "1.25", "1.2", 1},
        {"date retapee", saisie_date, 10, "12/03/2024", "1503", "15/03/", 0},
        {"date premier chiffre 5", saisie_date, 10, "12/03/2024", "5", "05/", 0},
        {"moins", saisie_reel, 8.3, "12", "-4", "-4", 0},
        {"point", saisie_reel, 8.3, "12", ".5", "0.5", 0},
        {"espace dans un texte", saisie_chaine, 10, "abc", " d", " d", 0},
        // Escape and the other control characters type nothing, in a text cell either
        {"echap sur un texte", saisie_chaine, 16, "L01", "\x1b", "L01", 0},
        {"echap pendant la saisie", saisie_chaine, 16, "L01",
         "L0\x1b"
         "2",
         "L02", 0},
        {"controle sur une date", saisie_date, 10, "12/03/2024", "\x16", "12/03/2024", 0},
        // a key that is refused, or types nothing into an empty value, leaves the value
        {"lettre refusee puis chiffre", saisie_entier, 3, "4", "x7", "7", 1},
        {"lettre ignoree", saisie_non_signe, 3, "12", "x", "12", 0},
        {"barre seule", saisie_date, 10, "12/03/2024", "/", "12/03/2024", 0},
        // backspace, Ctrl+E and the space bar keep their meaning
        {"retour edite la valeur", saisie_reel, 8.1, "6150", "\b1", "6151", 0},
        {"retour sur une date", saisie_date, 10, "12/03/2024", "\b\b\b\b5", "12/03/5", 0},
        {"ctrl+E vide", saisie_entier, 3, "42",
         "\x05"
         "7",
         "7", 1},
        {"espace vide un nombre", saisie_reel, 8.3, "12", " 3", "3", 1},
        // a number being edited never starts from the blanks that pad its display
        {"remplissage retour", saisie_reel, 9.3, "4.5  ", "\b", "4", 0},
        {"remplissage retour jusqu au point", saisie_reel, 9.3, "4    ", "\b", "0", 0},
        {"remplissage virgule", saisie_reel, 9.3, "4,5  ", "\b.25", "4.25", 0},
        {"remplissage nouvelle valeur", saisie_reel, 9.3, "4    ", ".42", "0.42", 0},
    };
    for (const Cas& c : cas) {
        QString texte = QString::fromLatin1(c.depart);
        // Each case starts as if the cell had just been reached.
        bool en_cours = false;
        int bips = 0;
        for (QChar ch : QString::fromLatin1(c.touches)) {
            const Resultat_saisie r = Applique_saisie(texte, ch.unicode(), c.type, c.taille, en_cours);
            texte = r.texte;
            // Once a key has been taken, the following ones edit. In the case "x7" on 4, the x is
            // refused and leaves en_cours false, so the 7 still replaces the 4. A backspace counts
            // as taken: "\b1" on 6150 gives 615, then 6151.
            en_cours = en_cours || r.prise;
            bips += r.bip ? 1 : 0;
        }
        EXPECT_EQ(texte, QString::fromLatin1(c.attendu)) << c.nom;
        EXPECT_EQ(bips, c.bips) << c.nom;
    }
    // Typing under way, a padded text (a window's own) still gives the number.
    EXPECT_EQ(Applique_saisie(QStringLiteral("4   "), '.', saisie_reel, 9.3).texte, QStringLiteral("4."));
}

TEST(Saisie_cellule, SurLaCelluleCouranteDeLaGrille) {
    Modele_grille g(3, 3);
    g.Fixe_texte(2, 1, QStringLiteral("ab"));
    g.Fixe_cellule(2, 1);
    // Moving to a cell does not start the typing; the first key does.
    EXPECT_FALSE(g.Saisie_en_cours());
    // The cell holds ab, but c is the first key since it was reached, so it replaces the text; the
    // d below is then added to it.
    Saisie_cellule(g, 'c', saisie_chaine, 10);
    EXPECT_EQ(g.Texte(2, 1), QStringLiteral("c"));
    EXPECT_TRUE(g.Saisie_en_cours());
    Saisie_cellule(g, 'd', saisie_chaine, 10);
    EXPECT_EQ(g.Texte(2, 1), QStringLiteral("cd"));
    Saisie_cellule(g, 'e', saisie_chaine, 2);  // refused: the bell, the text stays
    EXPECT_EQ(g.Texte(2, 1), QStringLiteral("cd"));
    // What the cell held before the typing began is kept, for Escape and the cell's rules.
    EXPECT_EQ(g.Texte_avant_saisie(2, 1), QStringLiteral("ab"));
    // No typing has taken place in this cell, so there is no earlier text to return, which differs
    // from an empty one.
    EXPECT_EQ(g.Texte_avant_saisie(2, 2), std::nullopt);
    // Reached again: the next key replaces.
    g.Fixe_cellule(2, 1);
    // Saisie_courante applies the same rules and marks the typing as begun, but leaves it to the
    // caller to store the text it returns.
    EXPECT_EQ(Saisie_courante(g, 'f', saisie_chaine, 10), QStringLiteral("f"));
    EXPECT_TRUE(g.Saisie_en_cours());
    EXPECT_EQ(g.Texte(2, 1), QStringLiteral("cd"));  // given, not written
}
