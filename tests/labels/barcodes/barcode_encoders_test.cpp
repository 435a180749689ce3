#include <gtest/gtest.h>
#include <random>

#include "common/testsupport.h"
#include "labels/barcodes/barcode_encoders.h"
#include "labels/barcodes/barcode_symbols.h"

using namespace labels;

namespace {
// A string of character codes, as the barcode fonts' strings are read.
QString Codes(std::initializer_list<int> codes) {
    QString s;
    for (int c : codes) s += QChar(char16_t(c));
    return s;
}
}  // namespace

TEST(CodesBarres, Code39ElementParLettre) {
    const QString debut = QStringLiteral("zChCcHcHcCc");
    const QString fin = QStringLiteral("ChCcHcHcCcz");
    EXPECT_EQ(Encode_code39(QStringLiteral("1")), debut + QStringLiteral("HcChCcCcHc") + fin);
    // What Code 39 cannot carry is left out: "*" (its start and stop), accents, line breaks.
    EXPECT_EQ(Encode_code39(QStringLiteral("1*2")), Encode_code39(QStringLiteral("12")));
    EXPECT_EQ(Encode_code39(QStringLiteral("a-é\n1")), Encode_code39(QStringLiteral("A-1")));
    EXPECT_EQ(Encode_code39(QString()), debut + fin);

    // Every character it carries, read back from its string.
    const QString tous = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    const QString chaine = Encode_code39(tous);
    EXPECT_EQ(chaine.size(), 2 + 10 * (tous.size() + 2));
    EXPECT_EQ(Decode_code39(chaine), tous);
    EXPECT_EQ(Decode_code39(Encode_code39(QStringLiteral("lot 12b"))), QStringLiteral("LOT 12B"));
    // Not framed by the start and stop characters, or too short to hold both: nothing.
    EXPECT_EQ(Decode_code39(chaine.mid(1)), QString());
    EXPECT_EQ(Decode_code39(QStringLiteral("zChCcHcHcCcz")), QString());
    // A group that is no character's pattern is skipped.
    EXPECT_EQ(Decode_code39(debut + QStringLiteral("HHHHHHHHHH") + QStringLiteral("HcChCcCcHc") + fin),
              QStringLiteral("1"));
}

TEST(CodesBarres, Code128JeuxBEtC) {
    struct Cas {
        const char* texte;
        QString attendu;
    };
    const Cas cas[] = {
        {"1234", Codes({205, 44, 66, 114, 206})},
        {"AB", Codes({204, 65, 66, 202, 206})},
        {"A1234", Codes({204, 65, 199, 44, 66, 195, 206})},
        // The odd last digit goes back to code set B.
        {"12345", Codes({205, 44, 66, 200, 53, 86, 206})},
        // Three digits at the start stay in set B; six in the middle switch to set C.
        {"123", Codes({204, 49, 50, 51, 40, 206})},
        {"X123456Y", Codes({204, 88, 199, 44, 66, 88, 200, 89, 90, 206})},
        // Five digits in the middle are not enough for set C.
        {"X12345Y", Codes({204, 88, 49, 50, 51, 52, 53, 89, 54, 206})},
        // Nothing for an empty text or a character outside printable ASCII.
        {"", QString()},
        {"Blé", QString()},
        {"12\t34", QString()},
        {"A\r\nB", QString()},
    };
    for (const Cas& c : cas) EXPECT_EQ(Encode_code128(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
}

TEST(CodesBarres, Ean13AvecSaCle) {
    EXPECT_EQ(Encode_ean13(QStringLiteral("123456789012")), QStringLiteral("$:CDOFQR=]^UVW]:"));
    EXPECT_EQ(Renvoie_cle_ean13(QStringLiteral("123456789012")), 8);
    // A 13th digit is replaced by the check digit; blanks around the code are not data.
    EXPECT_EQ(Encode_ean13(QStringLiteral("1234567890120")), Encode_ean13(QStringLiteral("123456789012")));
    EXPECT_EQ(Encode_ean13(QStringLiteral("  123456789012 ")), Encode_ean13(QStringLiteral("123456789012")));
    // First digit 4: digits 2 to 7 in sets A, K, A, A, K, K.
    EXPECT_EQ(Encode_ean13(QStringLiteral("400638133393")), QStringLiteral("(:AKGDSL=XXX^XV:"));
    // Short or not numeric: each missing digit adds nothing and counts 0.
    EXPECT_EQ(Encode_ean13(QStringLiteral("12")), QStringLiteral("$:C=X:"));
    EXPECT_EQ(Encode_ean13(QStringLiteral("A2")), QStringLiteral(":C=Y:"));
    EXPECT_EQ(Encode_ean13(QString()), QStringLiteral(":=U:"));
}

TEST(CodesBarres, NomsEtTailles) {
    EXPECT_EQ(Normalise_type_code_barre(QStringLiteral("code39")), QStringLiteral("CODE39"));
    EXPECT_EQ(Normalise_type_code_barre(QStringLiteral("Code128")), QStringLiteral("CODE128"));
    EXPECT_EQ(Normalise_type_code_barre(QStringLiteral("EAN13")), QStringLiteral("CODE13"));
    EXPECT_EQ(Normalise_type_code_barre(QString()), QStringLiteral("CODE13"));
    EXPECT_EQ(Symbologie_code_barre(Type_code_barre_masque(0)), Symbologie::Code39);
    EXPECT_EQ(Symbologie_code_barre(Type_code_barre_masque(1)), Symbologie::Code128);
    EXPECT_EQ(Symbologie_code_barre(Type_code_barre_masque(2)), Symbologie::Ean13);
    EXPECT_EQ(Type_code_barre_masque(3), QString());

    const std::pair<double, int> tailles[] = {{0.3, 12},  {0.42, 12}, {0.44, 18}, {0.58, 18}, {0.6, 24},
                                              {0.8, 24},  {0.84, 36}, {1, 36},    {1.16, 36}, {1.2, 48},
                                              {1.44, 48}, {1.5, 54},  {1.75, 54}, {1.78, 72}, {3, 72}};
    for (const auto& [facteur, taille] : tailles) EXPECT_EQ(Arrondit_taille_code_barre(facteur), taille) << facteur;
}

TEST(CodesBarres, ControleDuTexteVenuDeLExterieur) {
    EXPECT_EQ(Controle_code_barre(Symbologie::Code39, QStringLiteral("LOT 12-B")), QString());
    EXPECT_EQ(Controle_code_barre(Symbologie::Code39, QStringLiteral("blé*1")),
              QStringLiteral("Le code barre CODE39 ne peut pas porter les caractères é, * de « blé*1 » : ils sont omis "
                             "du code barre."));
    EXPECT_EQ(Controle_code_barre(Symbologie::Code128, QStringLiteral("Lot n°12\t3")),
              QStringLiteral("Le code barre CODE128 ne peut pas porter les caractères °, code 9 de « Lot n°12·3 » : "
                             "le code barre n'est pas imprimé."));
    EXPECT_EQ(Controle_code_barre(Symbologie::Code128, QString()),
              QStringLiteral("Le texte du code barre CODE128 est vide : rien n'est imprimé."));
    EXPECT_EQ(Controle_code_barre(Symbologie::Ean13, QStringLiteral("12345")),
              QStringLiteral("Un code barre EAN13 se compose de 12 chiffres, ou de 13 avec la clé : « 12345 » n'est "
                             "pas imprimé."));
    EXPECT_EQ(Controle_code_barre(Symbologie::Ean13, QStringLiteral("1234567890129")),
              QStringLiteral("La clé du code EAN13 « 1234567890129 » est fausse : le code barre est imprimé avec la "
                             "clé 8."));
    EXPECT_EQ(Controle_code_barre(Symbologie::Ean13, QStringLiteral("1234567890128")), QString());
    EXPECT_EQ(Controle_code_barre(Symbologie::Ean13, QStringLiteral("123456789012")), QString());
    EXPECT_FALSE(Code_barre_imprimable(Symbologie::Ean13, QStringLiteral("12345678901A")));
    EXPECT_FALSE(Code_barre_imprimable(Symbologie::Ean13, QStringLiteral("12345678901234")));

    // A long text from a label is quoted short.
    const QString long_texte(40000, QLatin1Char('#'));
    const QString message = Controle_code_barre(Symbologie::Code39, long_texte);
    EXPECT_LT(message.size(), 200);
    EXPECT_TRUE(message.contains(QStringLiteral("…")));
    EXPECT_EQ(Encode_code39(long_texte), Encode_code39(QString()));
    EXPECT_EQ(Encode_code128(QString(40000, QLatin1Char('7'))).size(), 20000 + 3);
}

TEST(CodesBarres, TextesQuelconques) {
    // Texts of every kind of character a label can hold: what Code 39 keeps reads back, Code 128
    // is whole or empty, and the drawing of any string stays within its width.
    const QString alphabet = QStringLiteral("0123456789AZaz -.$/+%*é°ñ\t\r\n\"'§€") + QChar(0xD83D) + QChar(0);
    std::mt19937 hasard(36);
    for (int essai = 0; essai < 3000; ++essai) {
        QString texte;
        const int longueur = int(hasard() % 24);
        for (int k = 0; k < longueur; ++k) texte += alphabet[qsizetype(hasard() % alphabet.size())];
        QString gardes;
        for (QChar c : texte) {
            if (QStringLiteral("0123456789AZaz -.$/+%").contains(c)) gardes += c.toUpper();
        }
        EXPECT_EQ(Decode_code39(Encode_code39(texte)), gardes);
        const QString c128 = Encode_code128(texte);
        EXPECT_EQ(c128.isEmpty(), !Code_barre_imprimable(Symbologie::Code128, texte));
        if (!c128.isEmpty()) {
            EXPECT_EQ(c128.back(), QChar(206));
        }
        for (const Symbologie s : {Symbologie::Code39, Symbologie::Code128, Symbologie::Ean13}) {
            const Symbole_code_barre symbole = Trace_symbole(s, texte, 36, 300);
            for (const Barre& b : symbole.barres) {
                EXPECT_GE(b.x, 0);
                EXPECT_LE(b.x + b.largeur, symbole.largeur + 1e-9);
            }
            Controle_code_barre(s, texte);
        }
    }
}
