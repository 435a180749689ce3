/*
 * Checks the text helpers on small tables of values: framing to a fixed width, decimals with
 * blanked zeros, SQL quoting, accents, separators, splitting and file masks. The functions are
 * independent of one another. Those that take a QVariant are also given numbers, texts and null,
 * because the kind of value changes the result.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "foundation/services/text_helpers.h"

using namespace foundation;

namespace {
// One value with the results expected from both Cadre_gauche and Cadre_droite, so the two are
// compared on the same input. An empty remplissage means padding with blanks.
struct Cas_cadre {
    QVariant valeur;
    int16_t largeur;
    QString remplissage;
    QString gauche;
    QString droite;
};
}  // namespace

TEST(Cadres, GaucheEtDroite) {
    // The result has exactly the width asked, or is empty when that is zero or negative. Numbers
    // lose the zero before the point, so 0.5 in 5 gives ".5   " or "  0.5".
    const Cas_cadre cas[] = {
        {QString("ABCDEF"), 4, {}, "ABCD", "ABCD"},  // both cut the end
        {QString("AB"), 4, {}, "AB  ", "  AB"},
        {QString("ABCD"), 4, {}, "ABCD", "ABCD"},
        {42, 6, "0", "420000", "000042"},
        {42, 6, "0x", "420000", "000042"},  // first character only
        {0.5, 5, {}, ".5   ", "  0.5"},
        {-0.5, 5, {}, "-.5  ", " -0.5"},
        {12.25, 7, {}, "12.25  ", "  12.25"},
        {12, 4, {}, "12  ", "  12"},
        {QVariant(), 3, {}, "   ", "   "},
        {QVariant(), 3, "*", "***", "***"},
        {QString(" 7 "), 5, {}, " 7   ", "   7 "},  // texts are not trimmed
        {QString("12"), 4, "0", "1200", "0012"},
        {QString("abc"), 0, {}, "", ""},
        {QString("abc"), -2, {}, "", ""},
        {QString("abcdef"), 4, {}, "abcd", "abcd"},  // cut on the right either way
        {QString("abc"), 3, "*", "abc", "abc"},
        {QString("é€"), 4, {}, "é€  ", "  é€"},
        {QString(), 2, "-", "--", "--"},
        {QVariant(QDate(2024, 3, 5)), 12, {}, "05/03/2024  ", "  05/03/2024"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(Cadre_gauche(c.valeur, c.largeur, c.remplissage), c.gauche) << c.valeur.toString().toStdString();
        EXPECT_EQ(Cadre_droite(c.valeur, c.largeur, c.remplissage), c.droite) << c.valeur.toString().toStdString();
    }
}

TEST(Cadres, Centre) {
    // Five blanks to share: the odd one goes to the left, giving three before and two after.
    EXPECT_EQ(Centre_texte(QString("AB"), 7), "   AB  ");
    EXPECT_EQ(Centre_texte(QString("AB"), 6), "  AB  ");
    EXPECT_EQ(Centre_texte(12, 7), "   12  ");  // " 12" centred in 7
    // As with the number 12, a leading blank counts: " 12" in 4 leaves one blank, which goes to
    // the left.
    EXPECT_EQ(Centre_texte(QString("12"), 4), "  12");
    EXPECT_EQ(Centre_texte(QString("ABCDEF"), 3), "ABC");
    EXPECT_EQ(Centre_texte(QVariant(), 2), "  ");
    EXPECT_EQ(Centre_texte(0.5, 3), " .5");
}

// The result keeps the length of the fully formatted number: 0 in "0.000" is "0.000", then "0" and
// four blanks. Zeros before the point are kept, so 10 in "0" stays "10". A value that is not a
// number, or a format outside the supported ones, gives an empty text.
TEST(FormateDecimales, ZerosFinauxEnBlancs) {
    const struct {
        QVariant valeur;
        const char* format;
        const char* attendu;
    } cas[] = {
        {12.5, "0.000", "12.5  "},
        {3, "0.00", "3   "},
        {7, "0", "7"},
        {10, "0", "10"},
        {0.26, "0.0", "0.3"},
        {10, "0.0", "10  "},
        {0, "0.000", "0    "},
        {QString("12.50"), "0.00", "12.5 "},
        {1.23456, "0.00000", "1.23456"},
        {1.234, "0.0000", "1.234 "},
        {QString(""), "0.00", ""},
        {QString("abc"), "0.00", ""},
        {QVariant(), "0.00", ""},
        {12.5, "0.000000", ""},
        {12.5, "#0.00", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Formate_decimales(c.valeur, c.format), c.attendu)
            << c.valeur.toString().toStdString() << " " << c.format;
}

TEST(TexteSql, ApostrophesEtVirgules) {
    EXPECT_EQ(Double_apostrophes(QString("l'usine d'Yves")), "l''usine d''Yves");
    EXPECT_EQ(Double_apostrophes(QVariant()), "");
    EXPECT_EQ(Double_apostrophes(2.5), "2.5");
    // Remplace_virgule changes its argument and also returns the result, so a variable is needed
    // and both are checked.
    QString v = "1,5;2,25";
    EXPECT_EQ(Remplace_virgule(v), "1.5;2.25");
    EXPECT_EQ(v, "1.5;2.25");
    QString w = "a,b";
    EXPECT_EQ(Remplace_virgule(w, ";"), "a;b");
    EXPECT_EQ(w, "a;b");
}

TEST(Textes, EspacesAccentsMajuscules) {
    EXPECT_EQ(Supprime_espaces(" a b  c "), "abc");
    EXPECT_EQ(Supprime_espaces("a b", "_"), "a_b");
    EXPECT_EQ(Supprime_accents(QString::fromUtf8("îïéêëèöôùûüâäà°")), "iieeeeoouuuaaao");
    // Capitals with accents and ç are left alone; only the lower-case letters above and the degree
    // sign are replaced.
    EXPECT_EQ(Supprime_accents(QString::fromUtf8("ÉTÉ ça")), QString::fromUtf8("ÉTÉ ça"));
    EXPECT_EQ(Formate_majuscule_initiale("AOUT"), "Aout");
    EXPECT_EQ(Formate_majuscule_initiale(QString::fromUtf8("éTÉ")), QString::fromUtf8("Été"));
    EXPECT_EQ(Formate_majuscule_initiale(""), "");
}

TEST(Textes, Separateurs) {
    // Closing brackets are separators but opening ones are not, and the empty text counts as one.
    for (const char* c : {";", ":", "-", ".", ",", ")", "]", "}", " ", "+", ""}) EXPECT_TRUE(Est_separateur(c)) << c;
    for (const char* c : {"(", "[", "{", "a", "/", "\t"}) EXPECT_FALSE(Est_separateur(c)) << c;
}

TEST(Textes, DecoupeChaine) {
    // The same list serves for every call: each one replaces its content, and the number returned
    // is its new size.
    QStringList p;
    EXPECT_EQ(Decoupe_chaine("A\t\tB", p), 3);
    EXPECT_EQ(p, (QStringList{"A", "", "B"}));
    // An empty text gives one empty piece, never zero pieces.
    EXPECT_EQ(Decoupe_chaine("", p), 1);
    EXPECT_EQ(p, QStringList{""});
    EXPECT_EQ(Decoupe_chaine("a;b;", p, ";"), 3);
    EXPECT_EQ(p, (QStringList{"a", "b", ""}));
    EXPECT_EQ(Decoupe_chaine("a;;b", p, ";;"), 1);  // a longer separator never matches
    EXPECT_EQ(p, QStringList{"a;;b"});
}

TEST(Textes, DecoupeMasqueFichier) {
    // The mask is cut at its first dot, so "A.B.C" gives "A" and "B.C". Stars are removed from the
    // parts and reported by the flag.
    const struct {
        const char* masque;
        const char* prefixe;
        const char* extension;
        bool etoile;
    } cas[] = {
        {"NOM.TXT", "NOM", "TXT", false},   {"*.*", "", "", true},   {"A.B.C", "A", "B.C", false},
        {"FABR*.DAT", "FABR", "DAT", true}, {"RM", "RM", "", false}, {"", "", "", false},
    };
    for (const auto& c : cas) {
        // Each output starts with a value different from the expected one, so an output left unset
        // is noticed.
        QString prefixe = "x", extension = "y";
        bool etoile = !c.etoile;
        Decoupe_masque_fichier(c.masque, prefixe, extension, etoile);
        EXPECT_EQ(prefixe, c.prefixe) << c.masque;
        EXPECT_EQ(extension, c.extension) << c.masque;
        EXPECT_EQ(etoile, c.etoile) << c.masque;
    }
}
