/*
 * Turns label texts into strings whose characters stand for the bars of Code 39, Code 128 or
 * EAN-13. Symbologie_code_barre finds the symbology from a type name and Encode_code_barre calls
 * the matching encoder. Bad input is treated differently by each: Code 39 leaves out what it
 * cannot carry, Code 128 returns an empty string, and EAN-13 encodes the digits it finds. For
 * EAN-13, then, a string coming back does not prove the text valid: Code_barre_imprimable tells
 * that, and Controle_code_barre words the message for the user. Nothing is kept from one call to
 * the next.
 */
#include "labels/barcodes/barcode_encoders.h"

#include <QStringList>
#include <array>
#include <cmath>

namespace labels {
namespace {

// Code 39 characters and their nine elements (bar, space, bar ... bar), 1 for a wide one.
struct Caractere_code39 {
    char caractere;
    const char* elements;
};
// Searched in order both to encode and to decode. The '*' entry is the start and stop character,
// which is why Accepte_code39 refuses it as data.
constexpr std::array<Caractere_code39, 44> code39 = {{
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"},
}};

// The ten letters of a Code 39 character: its elements, then the narrow gap.
QString Motif_code39(const char* elements) {
    QString motif;
    for (int k = 0; k < 9; ++k) {
        const bool large = elements[k] == '1';
        // Even positions are bars (H wide, C narrow) and odd ones spaces (h wide, c narrow):
        // "000110100" gives CcChHcHcC, and the gap adds a final c.
        const bool barre = k % 2 == 0;
        motif += QLatin1Char(barre ? (large ? 'H' : 'C') : (large ? 'h' : 'c'));
    }
    return motif + QLatin1Char('c');
}

// The pattern of a character (letters in capitals), or empty when Code 39 does not carry it.
QString Motif_caractere_code39(QChar c) {
    char16_t u = c.unicode();
    // Only a to z are raised. An accented letter stays as it is, is not found in the table and
    // gives an empty pattern.
    if (u >= u'a' && u <= u'z') u = char16_t(u - (u'a' - u'A'));
    for (const auto& car : code39) {
        if (char16_t(car.caractere) == u) return Motif_code39(car.elements);
    }
    return {};
}

// Start and stop are both the pattern of '*', with the z on the outer side, so each is 11 letters
// long.
const QString debut_code39 = QStringLiteral("z") + Motif_code39("010010100");
const QString fin_code39 = Motif_code39("010010100") + QStringLiteral("z");

bool Est_chiffre(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Code 128 symbol values and the characters that stand for them.
constexpr int start_b_128 = 104;
constexpr int start_c_128 = 105;
// These two values switch sets inside a symbol: 100 goes from C to B, 99 from B to C.
constexpr int code_b_128 = 100;
constexpr int code_c_128 = 99;
constexpr int stop_128 = 106;

// Values 0 to 94 become characters 32 to 126 and the others start at 195: 33 gives 'A', 95 gives
// 195, 106 gives 206. In set B a text character is thus its own symbol.
QChar Caractere_128(int valeur) { return QChar(char16_t(valeur < 95 ? valeur + 32 : valeur + 100)); }
// The exact inverse of Caractere_128, needed for the checksum; the two must change together.
int Valeur_128(QChar c) { return c.unicode() < 127 ? c.unicode() - 32 : c.unicode() - 100; }

// True when the `nombre` characters from `debut` exist and are all digits.
bool Chiffres_suivants(const QString& texte, qsizetype debut, qsizetype nombre) {
    // Tested first so that the loop does not read past the end of the text.
    if (texte.size() - debut < nombre) return false;
    for (qsizetype k = debut; k < debut + nombre; ++k) {
        if (!Est_chiffre(texte[k])) return false;
    }
    return true;
}

// The EAN-13 first digit's character and the parity sets of digits 2 to 7 (0: set A, 1: set K).
constexpr std::array<char, 10> premier_chiffre_ean = {'#', '$', '%', '&', '(', ')', '*', '+', ',', '-'};
constexpr std::array<const char*, 10> parites_ean = {"000000", "001011", "001101", "001110", "010011",
                                                     "011001", "011100", "010101", "010110", "011010"};

// Blanks taken off both ends (the data of an EAN-13 are read after them).
QString Sans_blancs(const QString& texte) {
    qsizetype debut = 0, fin = texte.size();
    while (debut < fin && texte[debut] == QLatin1Char(' ')) ++debut;
    while (fin > debut && texte[fin - 1] == QLatin1Char(' ')) --fin;
    return texte.mid(debut, fin - debut);
}

// The 12 data positions of an EAN-13: the digit, or -1 where the position holds none.
std::array<int, 12> Donnees_ean13(const QString& texte) {
    // A 13th digit, the key, is cut off here, so the key is worked out from the data alone.
    const QString donnees = Sans_blancs(texte).left(12);
    std::array<int, 12> chiffres;
    chiffres.fill(-1);
    for (qsizetype k = 0; k < donnees.size(); ++k) {
        // A character that is no digit still takes up its position, so the digits after it keep
        // their weights and parity.
        if (Est_chiffre(donnees[k])) chiffres[size_t(k)] = donnees[k].unicode() - u'0';
    }
    return chiffres;
}

int Cle_ean13(const std::array<int, 12>& chiffres) {
    // Weights 3 and 1 alternate from the rightmost data digit (position 12, weight 3) leftwards.
    int somme = 0;
    for (size_t k = 0; k < chiffres.size(); ++k) {
        // Index k counts from 0, so odd k is an even position, weight 3. For 123456789012: 3 x 22
        // + 26 = 92, key 8. The test skips the -1 of empty positions, which would otherwise lower
        // the sum.
        if (chiffres[k] > 0) somme += chiffres[k] * (k % 2 == 1 ? 3 : 1);
    }
    // The second modulo turns 10 into 0 when the sum is a multiple of 10.
    return (10 - somme % 10) % 10;
}

// A text as the messages quote it: short, and with its control characters made visible.
QString Cite(const QString& texte) {
    constexpr qsizetype longueur_citee = 40;
    QString cite;
    for (QChar c : texte.left(longueur_citee)) cite += c.isPrint() ? QString(c) : QStringLiteral("·");
    if (texte.size() > longueur_citee) cite += QStringLiteral("…");
    return QStringLiteral("« ") + cite + QStringLiteral(" »");
}

// The characters of a text the symbology does not carry, each once, as a message lists them.
QString Liste_caracteres(const QString& texte, bool (*accepte)(QChar)) {
    QStringList refuses;
    for (QChar c : texte) {
        // An unprintable character is listed by its code number, as it would not show in the
        // message.
        const QString vu = c.isPrint() ? QString(c) : QStringLiteral("code %1").arg(c.unicode());
        if (!accepte(c) && !refuses.contains(vu)) refuses << vu;
    }
    return refuses.join(QStringLiteral(", "));
}

// '*' has a pattern in the table, yet inside the data it would read as the stop character.
bool Accepte_code39(QChar c) { return c != QLatin1Char('*') && !Motif_caractere_code39(c).isEmpty(); }
bool Accepte_code128(QChar c) { return c.unicode() >= 32 && c.unicode() <= 126; }

bool Ean13_complet(const QString& texte) {
    const QString donnees = Sans_blancs(texte);
    // Accepts the data with or without the key. Whether a 13th digit is the right key is not
    // tested here but in Controle_code_barre.
    if (donnees.size() != 12 && donnees.size() != 13) return false;
    for (QChar c : donnees) {
        if (!Est_chiffre(c)) return false;
    }
    return true;
}

}  // namespace

QString Normalise_type_code_barre(const QString& type) {
    const QString t = type.toUpper();
    if (t == QLatin1String("CODE39")) return t;
    if (t == QLatin1String("CODE128")) return t;
    // Any other name, an empty one included, is taken as EAN-13.
    return QStringLiteral("CODE13");
}

Symbologie Symbologie_code_barre(const QString& type) {
    const QString t = Normalise_type_code_barre(type);
    if (t == QLatin1String("CODE39")) return Symbologie::Code39;
    if (t == QLatin1String("CODE128")) return Symbologie::Code128;
    return Symbologie::Ean13;
}

QString Type_code_barre_masque(int type_code_barre) {
    switch (type_code_barre) {
        case 0: return QStringLiteral("Code39");
        case 1: return QStringLiteral("Code128");
        case 2: return QStringLiteral("Code13");
        // An unknown number gives an empty name, which Normalise_type_code_barre would turn into
        // CODE13.
        default: return {};
    }
}

QString Encode_code39(const QString& texte) {
    QString chaine = debut_code39;
    for (QChar c : texte) {
        // A character without a pattern adds nothing, so it drops out silently. An empty text
        // gives the start and stop alone.
        if (c != QLatin1Char('*')) chaine += Motif_caractere_code39(c);
    }
    return chaine + fin_code39;
}

QString Decode_code39(const QString& chaine) {
    // Without this test, a single '*' pattern with a z on both sides would pass the two end checks
    // below although it holds no separate start and stop.
    if (chaine.size() < debut_code39.size() + fin_code39.size()) return {};
    if (!chaine.startsWith(debut_code39) || !chaine.endsWith(fin_code39)) return {};
    const QString milieu = chaine.mid(debut_code39.size(), chaine.size() - debut_code39.size() - fin_code39.size());
    QString texte;
    // Each character takes ten letters. A group that matches no pattern is skipped, as is a
    // remainder of fewer than ten. Small letters come back as capitals, since encoding raised
    // them.
    for (qsizetype k = 0; k + 10 <= milieu.size(); k += 10) {
        const QStringView groupe = QStringView(milieu).mid(k, 10);
        for (const auto& car : code39) {
            if (groupe == Motif_code39(car.elements)) {
                texte += QLatin1Char(car.caractere);
                break;
            }
        }
    }
    return texte;
}

QString Encode_code128(const QString& texte) {
    if (texte.isEmpty()) return {};
    for (QChar c : texte) {
        // One refused character empties the whole result; Code_barre_imprimable relies on that.
        if (!Accepte_code128(c)) return {};
    }
    QString chaine;
    bool jeu_c = false;
    qsizetype i = 0;
    const qsizetype n = texte.size();
    while (i < n) {
        if (!jeu_c) {
            // Digits go in pairs in set C: worth it for 4 of them at either end, 6 in the middle.
            const qsizetype voulus = (i == 0 || n - i == 4) ? 4 : 6;
            // In "AB1234" set C begins after B, with four digits left. In "A12345" five are left
            // after A, so 1 goes in set B and 2345 in set C.
            if (Chiffres_suivants(texte, i, voulus)) {
                chaine += Caractere_128(i == 0 ? start_c_128 : code_c_128);
                jeu_c = true;
                // No character has been used yet: the next turn encodes the first pair in set C.
                continue;
            }
            if (i == 0) chaine += Caractere_128(start_b_128);
            chaine += texte[i];
            ++i;
        } else if (Chiffres_suivants(texte, i, 2)) {
            // The pair "12" has value 12 and becomes character 44, a comma.
            chaine += Caractere_128((texte[i].unicode() - u'0') * 10 + (texte[i + 1].unicode() - u'0'));
            i += 2;
        } else {
            // A lone digit or another character ends set C and is encoded on the next turn. As i
            // is past 0 by then, no second start is added, and with no two digits ahead set C
            // cannot resume at once.
            chaine += Caractere_128(code_b_128);
            jeu_c = false;
        }
    }
    // The start counts once and each later symbol is multiplied by its position. For "A": 104 + 1
    // x 33 = 137, and 137 modulo 103 is 34, character 'B'. The stop is added afterwards and does
    // not count.
    int somme = Valeur_128(chaine[0]);
    for (qsizetype k = 1; k < chaine.size(); ++k) somme += int(k) * Valeur_128(chaine[k]);
    chaine += Caractere_128(somme % 103);
    chaine += Caractere_128(stop_128);
    return chaine;
}

QString Encode_ean13(const QString& texte) {
    const std::array<int, 12> chiffres = Donnees_ean13(texte);
    // A missing first digit is -1; it takes the parity of 0 so that the table is not read out of
    // bounds.
    const char* parite = parites_ean[size_t(std::max(chiffres[0], 0))];
    QString chaine;
    if (chiffres[0] >= 0) chaine += QLatin1Char(premier_chiffre_ean[size_t(chiffres[0])]);
    chaine += QLatin1Char(':');
    for (size_t k = 1; k <= 6; ++k) {
        // The first digit is carried by the choice of sets: for 123456789012 the parity of 1 is
        // 001011, so 234567 becomes CDOFQR.
        if (chiffres[k] >= 0) chaine += QChar(char16_t((parite[k - 1] == '0' ? u'A' : u'K') + chiffres[k]));
    }
    chaine += QLatin1Char('=');
    for (size_t k = 7; k < 12; ++k) {
        if (chiffres[k] >= 0) chaine += QChar(char16_t(u'U' + chiffres[k]));
    }
    // The key written is the calculated one, even when the text brought a different 13th digit.
    chaine += QChar(char16_t(u'U' + Cle_ean13(chiffres)));
    chaine += QLatin1Char(':');
    return chaine;
}

int Renvoie_cle_ean13(const QString& texte) { return Cle_ean13(Donnees_ean13(texte)); }

QString Encode_code_barre(Symbologie symbologie, const QString& texte) {
    switch (symbologie) {
        case Symbologie::Code39: return Encode_code39(texte);
        case Symbologie::Code128: return Encode_code128(texte);
        case Symbologie::Ean13: return Encode_ean13(texte);
    }
    return {};
}

int Arrondit_taille_code_barre(double facteur) {
    // A factor of 1 gives 36, and 0.5 gives 18.
    const double v = std::nearbyint(36 * facteur);  // halves to even, as the sizes always were
    // As v is a whole number the steps are: up to 15 gives 12, 16 to 21 gives 18, 22 to 29 gives
    // 24, 30 to 42 gives 36, 43 to 52 gives 48, 53 to 63 gives 54, and 64 or more gives 72.
    if (v <= 15) return 12;
    if (v <= 21) return 18;
    if (v < 30) return 24;
    if (v <= 42) return 36;
    if (v <= 52) return 48;
    if (v >= 64) return 72;
    return 54;
}

// Returns the sentence to show, or an empty string when there is nothing to report. A sentence
// does not mean that nothing prints: Code 39 with omissions and EAN-13 with a wrong key are still
// printed.
QString Controle_code_barre(Symbologie symbologie, const QString& texte) {
    switch (symbologie) {
        case Symbologie::Code39: {
            const QString refuses = Liste_caracteres(texte, Accepte_code39);
            if (refuses.isEmpty()) return {};
            return QStringLiteral("Le code barre CODE39 ne peut pas porter les caractères ") + refuses +
                   QStringLiteral(" de ") + Cite(texte) + QStringLiteral(" : ils sont omis du code barre.");
        }
        case Symbologie::Code128:
            // Handled apart because an empty text has no refused character to list.
            if (texte.isEmpty()) return QStringLiteral("Le texte du code barre CODE128 est vide : rien n'est imprimé.");
            if (!Code_barre_imprimable(symbologie, texte))
                return QStringLiteral("Le code barre CODE128 ne peut pas porter les caractères ") +
                       Liste_caracteres(texte, Accepte_code128) + QStringLiteral(" de ") + Cite(texte) +
                       QStringLiteral(" : le code barre n'est pas imprimé.");
            return {};
        case Symbologie::Ean13: {
            if (!Code_barre_imprimable(symbologie, texte))
                return QStringLiteral("Un code barre EAN13 se compose de 12 chiffres, ou de 13 avec la clé : ") +
                       Cite(texte) + QStringLiteral(" n'est pas imprimé.");
            const QString donnees = Sans_blancs(texte);
            const int cle = Renvoie_cle_ean13(donnees);
            // With 12 digits there is no key to compare. Indexing position 12 is valid because the
            // size is tested first, and the check above has ensured that it is a digit.
            if (donnees.size() == 13 && donnees[12].unicode() - u'0' != cle)
                return QStringLiteral("La clé du code EAN13 ") + Cite(donnees) +
                       QStringLiteral(" est fausse : le code barre est imprimé avec la clé %1.").arg(cle);
            return {};
        }
    }
    return {};
}

bool Code_barre_imprimable(Symbologie symbologie, const QString& texte) {
    switch (symbologie) {
        case Symbologie::Code39: return true;
        // Encodes the text just to learn whether it can be, so this answer and the encoder cannot
        // disagree.
        case Symbologie::Code128: return !Encode_code128(texte).isEmpty();
        case Symbologie::Ean13: return Ean13_complet(texte);
    }
    return false;
}

}  // namespace labels
