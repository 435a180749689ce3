#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/text/windows_lines.h"

using namespace platform;

namespace {
struct Cas_nombre {
    double valeur;
    const char* masque;
    const char* attendu;
};
}  // namespace

TEST(Format, MasquesDeNombres) {
    const Cas_nombre cas[] = {
        {12.5, "0.000", "12.500"},
        {3, "0.00", "3.00"},
        {0.26, "0.0", "0.3"},
        {0.125, "0.00", "0.13"},  // half away from zero
        {2.675, "0.00", "2.68"},  // on the 15 significant digits, not the binary value
        {-2.5, "0", "-3"},
        {5.5, "00.000", "05.500"},
        {100, "00.000", "100.000"},
        {5, "##0.0000", "5.0000"},
        {1234.5, "###0.0", "1234.5"},
        {7, "000", "007"},
        {1234, "000", "1234"},
        {42, "####0", "42"},
        {0, "####0", "0"},
        {0.5, "#.00", ".50"},
        {0, "#", ""},
        {12, "0.###", "12."},  // the run time keeps the bare point
        {12.25, "0.###", "12.25"},
        {5, "0.0#", "5.0"},
        {5.55, "0.0#", "5.55"},
        {-0.001, "0.00", "-0.00"},  // the run time keeps the sign
        {99.996, "0.00", "100.00"},
        {1234567.891, "#,##0.00", "1 234 567.89"},
        {0.256, "0.0%", "25.6%"},
        {-5, "0.0;(0.0)", "(5.0)"},
        {0, "0.0;(0.0);\"zéro\"", "zéro"},
        {12, "\"N°\" 0", "N° 12"},
        {1e20, "0", "100000000000000000000"},
        {3.14159, "Fixed", "3.14"},
        // A percentage beyond the doubles once came out as the letters of "inf".
        {1e308, "0%", ""},
        {-1e308, "0.0%", ""},
        {-1e308, "0;(0%)", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Format_nombre(c.valeur, QString::fromUtf8(c.masque)), QString::fromUtf8(c.attendu))
            << c.valeur << " " << c.masque;
}

TEST(Format, SeparateurDecimalDuProgramme) {
    EXPECT_EQ(Format_nombre(1.1, QString()), "1.1");
    parametres_regionaux.separateur_decimal = QStringLiteral(",");
    EXPECT_EQ(Format_nombre(1.1, QString()), "1,1");
    EXPECT_EQ(Format_nombre(2.5, "0.00"), "2,50");
    EXPECT_EQ(CStr(0.5), "0,5");
    EXPECT_EQ(Str(0.5), " .5");  // Str and Val ignore the settings
    EXPECT_EQ(Val("1.5"), 1.5);
    EXPECT_EQ(CDbl("1,5"), 1.5);
    EXPECT_FALSE(CDbl("1.5").has_value());
}

TEST(Format, CStrEtStr) {
    const struct {
        double v;
        const char* cstr;
        const char* str;
    } cas[] = {
        {12, "12", " 12"},
        {0.5, "0.5", " .5"},
        {-0.5, "-0.5", "-.5"},
        {12.25, "12.25", " 12.25"},
        {1.0 / 3, "0.333333333333333", " .333333333333333"},
        {123456789012345, "123456789012345", " 123456789012345"},
        {1e15, "1E+15", " 1E+15"},
        {0.0001, "0.0001", " .0001"},
        {0.00001, "1E-05", " 1E-05"},
        {4.4408920985006262e-16, "4.44089209850063E-16", " 4.44089209850063E-16"},
        {-0.0, "0", " 0"},
        {-1.5e-7, "-1.5E-07", "-1.5E-07"},
        {123456789012345678.0, "1.23456789012346E+17", " 1.23456789012346E+17"},
        {0.1 + 0.2, "0.3", " .3"},
        {-999999999999999.5, "-1E+15", "-1E+15"},
        {2.5e-300, "2.5E-300", " 2.5E-300"},
        {1.7976931348623157e308, "1.79769313486232E+308", " 1.79769313486232E+308"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(CStr(c.v), c.cstr) << c.v;
        EXPECT_EQ(Str(c.v), c.str) << c.v;
    }
    EXPECT_EQ(CStr_simple(0.1f), "0.1");
    EXPECT_EQ(Str_simple(0.1f), " .1");
    EXPECT_EQ(CStr(QVariant(42)), "42");
    EXPECT_EQ(CStr(QVariant(true)), "True");
    EXPECT_EQ(CStr(QVariant()), "");
    EXPECT_EQ(CStr(QVariant(QDate(2024, 3, 5))), "05/03/2024");
    EXPECT_EQ(CStr(QVariant(QTime(7, 5, 0))), "07:05:00");
    EXPECT_EQ(CStr(QVariant(QDateTime(QDate(2024, 3, 5), QTime(7, 5, 0)))), "05/03/2024 07:05:00");
}

TEST(Format, Val) {
    const struct {
        const char* texte;
        double attendu;
    } cas[] = {
        {"12", 12},   {" 1 2 3", 123}, {"12abc", 12}, {"1,5", 1},    {".5", 0.5},  {"-3.25", -3.25},
        {"", 0},      {"abc", 0},      {"-", 0},      {"1e3", 1000}, {"2D2", 200}, {"1e", 1},
        {"&H1F", 31}, {"&HFFFF", -1},  {"&O17", 15},  {"\t7\n", 7},  {"+4", 4},    {"0012", 12},
    };
    for (const auto& c : cas) EXPECT_DOUBLE_EQ(Val(c.texte), c.attendu) << c.texte;
}

TEST(Format, ValCasDifficiles) {
    const double sous_normal = 1e-310;
    const struct {
        const char* texte;
        double attendu;
    } cas[] = {
        // Blanks anywhere, even inside the number and between the sign and the digits.
        {" - 1 2 . 5 ", -12.5},
        {"1 e 2", 100},
        {"\t-\n.25", -0.25},
        // Other whitespace ends the number.
        {"12\r5", 12},
        {"\r5", 0},
        // The point is the only decimal separator whatever the settings; a second one ends the number.
        {"3,75", 3},
        {"1.2.3", 1.2},
        {"5.", 5},
        {"-.5", -0.5},
        {".", 0},
        {"+-1", 0},
        {"--1", 0},
        // Exponents: E or D in either case, signed; without digits they are not read.
        {"1.5E+3", 1500},
        {"25e-2", 0.25},
        {"1d", 1},
        {"1e+", 1},
        {"2.5E-3x", 0.0025},
        // Outside the doubles: no number. Below their smallest: 0; their smallest non-zero still read.
        {"1e309", 0},
        {"-1e400", 0},
        {"1e-400", 0},
        {"1e-310", sous_normal},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        // Correct rounding of long or tricky decimals.
        {"0.1", 0.1},
        {"9007199254740993", 9007199254740992.0},
        {"0.30000000000000004", 0.30000000000000004},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"00000000000000000000001.5", 1.5},
        // Hexadecimal and octal: 16-bit up to four hex digits, 32-bit up to eight, blanks skipped.
        {"& H 1 F", 31},
        {"&h7FFF", 32767},
        {"&H8000", -32768},
        {"&H0000FFFF", 65535},
        {"&HFFFFFFFF", -1},
        {"&H100000000", 0},
        {"&O177777", -1},
        {"&O8", 0},
        {"&X1", 0},
        {"&", 0},
        {"&H", 0},
    };
    for (const auto& c : cas) EXPECT_EQ(Val(c.texte), c.attendu) << c.texte;
    // A view reads as its text does.
    const QString ligne = QStringLiteral("PROT[13],16.5000");
    EXPECT_EQ(Val(QStringView(ligne).mid(9)), 16.5);
    // Zero keeps the sign it was written with, as the run time's conversion gives it.
    EXPECT_TRUE(std::signbit(Val("-0")));
    EXPECT_FALSE(std::signbit(Val("-1e-400")));
}

// Val on the bytes of a Windows-1252 file reads what Val reads on their text, bit for bit (the
// sign of zero included): the forms a file's number fields hold, the odd ones, and bytes that
// decode to characters Val stops at.
TEST(Format, ValSurLesOctetsWindowsCommeSurLeTexte) {
    using namespace std::string_view_literals;
    const std::string_view cas[] = {
        "12"sv, "  60.5000"sv, "60.5000  "sv, "-7.1600"sv, "+4"sv, "-0"sv, "-0.0000"sv, "- 5"sv, " 1 2 3"sv, "12."sv,
        ".5"sv, "."sv, "-"sv, ""sv, "   "sv, "0012"sv, "1e3"sv, "2D2"sv, "1 e 2"sv, "1.5E+3 "sv, "&H1F"sv, "&O17"sv,
        "\t7\n"sv, "12\r5"sv, "1.2.3"sv, "3,75"sv, "12abc"sv, "2\0003"sv,
        // Around the 15 digits a double holds exactly, with and without decimals.
        "999999999999999"sv, "-99999999999999.9"sv, "0.00000000000001"sv, "9999999999999999"sv, "9007199254740993"sv,
        "0.30000000000000004"sv, "123456789012345678901234567890"sv, "1e-400"sv, "1e309"sv,
        // Bytes past ASCII: the euro sign, a no-break space, an accented letter.
        "\2005"sv, "5\200"sv, "1.5\240"sv, "\2401"sv, "\3512"sv};
    for (const std::string_view o : cas) {
        const double attendu = Val(Decode_windows(QByteArray(o.data(), qsizetype(o.size()))));
        const double lu = Val_windows(o.data(), qsizetype(o.size()));
        EXPECT_EQ(std::bit_cast<uint64_t>(lu), std::bit_cast<uint64_t>(attendu))
            << o << " : " << lu << " / " << attendu;
    }
    // Decimals of every length read as the correctly rounded conversion gives them.
    std::mt19937_64 hasard(31);
    for (int i = 0; i < 100000; ++i) {
        const int chiffres = 1 + int(hasard() % 18);
        std::string n = hasard() % 2 ? "-" : "";
        for (int k = 0; k < chiffres; ++k) n += char('0' + hasard() % 10);
        if (hasard() % 4) n.insert(n.size() - size_t(hasard() % size_t(chiffres)), ".");
        double attendu = 0;
        std::from_chars(n.data() + (n[0] == '-'), n.data() + n.size(), attendu);
        if (n[0] == '-') attendu = -attendu;
        ASSERT_EQ(std::bit_cast<uint64_t>(Val_windows(n.data(), qsizetype(n.size()))), std::bit_cast<uint64_t>(attendu))
            << n;
    }
}

namespace {
// The masks of the factory files and masks of digit places alone, and values hard to round.
const std::vector<const char*>& Masques_de_chiffres() {
    static const std::vector<const char*> masques = {"000.000",
                                                     "00.000",
                                                     "##0.0000",
                                                     "###0.0000",
                                                     "##0.000",
                                                     "####0",
                                                     "000",
                                                     "0000.000",
                                                     "###0.0",
                                                     "00.00",
                                                     "000.00",
                                                     "0.###",
                                                     "#.00",
                                                     ".00",
                                                     "#",
                                                     "0",
                                                     "0.0#",
                                                     "##.#0",
                                                     "#0#.0#0",
                                                     ".",
                                                     "0.",
                                                     "#.",
                                                     "00.0000000000000000"};
    return masques;
}

std::vector<double> Valeurs_difficiles() {
    std::vector<double> valeurs = {0,     -0.0,  0.5,     -0.5,     0.0005,     -0.0005,    1.0005,
                                   2.675, 0.125, 99.9995, 999.9995, -999.9995,  1e-20,      -1e-20,
                                   1e20,  1e300, -1e300,  5e-5,     0.00049999, 123456.789, 1234567890.12345,
                                   0.045, 4.35,  1.45};
    uint32_t graine = 2024;
    for (int i = 0; i < 4000; ++i) {
        graine = graine * 1103515245u + 12345u;
        valeurs.push_back((double(graine % 4000000) - 2000000) / std::pow(10.0, graine % 10));
    }
    return valeurs;
}
}  // namespace

TEST(Format, MasquesDeChiffresSeulsCommeLeCasGeneral) {
    // The masks of the factory files (digit places and a point) take a short road; a mask with an
    // empty negative section means the same and takes the general one: both must agree.
    const std::vector<double> valeurs = Valeurs_difficiles();
    for (const char* m : Masques_de_chiffres()) {
        const QString masque = QString::fromLatin1(m);
        for (const double v : valeurs)
            ASSERT_EQ(Format_nombre(v, masque), Format_nombre(v, masque + QLatin1Char(';'))) << m << " " << v;
    }
    // Rounding half away from zero on the 15 significant digits, signs kept, through the short road.
    const Cas_nombre cas[] = {
        {0.0005, "0.000", "0.001"},
        {-0.0005, "0.000", "-0.001"},
        {1.0005, "0.000", "1.001"},
        {0.045, "0.00", "0.05"},
        {4.35, "0.0", "4.4"},
        {-0.004, "0.00", "-0.00"},
        {999.9995, "000.000", "1000.000"},
        {0.125, "#.##", ".13"},
        {0.1, "#.##", ".1"},
        {0, ".00", ".00"},
        {7, "#", "7"},
        {0.4, "#", ""},
    };
    for (const auto& c : cas) EXPECT_EQ(Format_nombre(c.valeur, c.masque), c.attendu) << c.valeur << " " << c.masque;
    parametres_regionaux.separateur_decimal = QStringLiteral(",");
    EXPECT_EQ(Format_nombre(-2.5, "000.000"), "-002,500");
}

namespace {
// The oracle: printf's 15 significant digits of the value, then rounded half away from zero at
// the mask's decimals, with at least one integer digit and the sign of a negative value.
QString Attendu_printf(double v, int decimales) {
    char tampon[64];
    std::snprintf(tampon, sizeof tampon, "%.14e", std::fabs(v));
    std::string d;
    const char* e = std::strchr(tampon, 'e');
    for (const char* c = tampon; c != e; ++c)
        if (*c != '.') d += *c;
    int point = v == 0 ? 1 : std::atoi(e + 1) + 1;
    if (v == 0) d = "0";
    if (point <= 0) d.insert(0, std::size_t(-point), '0'), point = 0;
    const std::size_t coupe = std::size_t(point + decimales);
    if (d.size() < coupe + 1) d.append(coupe + 1 - d.size(), '0');
    const bool haut = d[coupe] >= '5';
    d.resize(coupe);
    for (std::size_t k = coupe; haut; --k) {
        if (k == 0) {
            d.insert(0, 1, '1'), ++point;
            break;
        }
        if (d[k - 1] != '9') {
            ++d[k - 1];
            break;
        }
        d[k - 1] = '0';
    }
    std::string entiers = d.substr(0, std::size_t(point));
    entiers.erase(0, std::min(entiers.find_first_not_of('0'), entiers.size() - 1));
    if (entiers.empty()) entiers = "0";
    const std::string texte = (v < 0 ? "-" : "") + entiers + (decimales > 0 ? "." + d.substr(std::size_t(point)) : "");
    return QString::fromStdString(texte);
}

// Doubles of any bits from 1e-9 to 1e16, and values a hair from a tie of their 15 significant
// digits (the digits and a half, and the doubles either side of it).
std::vector<double> Doubles_quelconques() {
    std::vector<double> valeurs;
    uint64_t graine = 0x9E3779B97F4A7C15ull;
    const auto Suivant = [&] {
        graine ^= graine << 13, graine ^= graine >> 7, graine ^= graine << 17;
        return graine;
    };
    for (int i = 0; i < 6000; ++i) {
        const double mantisse = double(Suivant() >> 11) / double(1ull << 53);  // [0, 1)
        valeurs.push_back(std::ldexp(0.5 + mantisse / 2, int(Suivant() % 84) - 30));
    }
    for (int i = 0; i < 6000; ++i) {
        const double chiffres = double(100000000000000ull + Suivant() % 900000000000000ull) + 0.5;
        const double v = chiffres * std::pow(10.0, int(Suivant() % 24) - 22);
        for (const double w : {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)}) valeurs.push_back(w);
    }
    // Values of at most four decimals, as the formula files hold them, of 1 to 15 digits, and
    // their neighbours.
    for (int i = 0; i < 6000; ++i) {
        const double v = double((Suivant() % 1000000000000000ull >> (Suivant() % 50)) + 1) / 1e4;
        for (const double w : {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)}) valeurs.push_back(w);
    }
    return valeurs;
}
}  // namespace

TEST(Format, ArrondiSurQuinzeChiffresCommePrintf) {
    std::vector<double> valeurs = Valeurs_difficiles();
    for (const double v :
         {std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), 4.9e-310, 0.1 + 0.2, 1.0 / 3.0,
          2.0 / 3.0, 9.9999999999999995, 0.99999999999999994, 1e15 - 0.5, 123456789012345.6, 0.000123456789012345678,
          0.12345499999999999, 5e-16, 4.35, 2.675, 1.005, 1234.5675})
        valeurs.push_back(v), valeurs.push_back(-v);
    for (int decimales = 0; decimales <= 9; ++decimales) {
        const QString masque = decimales == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimales, '0');
        for (const double v : valeurs)
            ASSERT_EQ(Format_nombre(v, masque), Attendu_printf(v, decimales)) << v << " " << qPrintable(masque);
    }
}

TEST(Format, NombresEcritsEnOctetsCommeLeurTexte) {
    // The factory files write numbers straight as Windows-1252 bytes: the same bytes as the text
    // encoded, for every mask, value and decimal separator, after what the buffer already holds.
    std::vector<double> valeurs = Valeurs_difficiles();
    valeurs.resize(400);
    for (const double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(), -1e-300, 0.1 + 0.2, 1.0 / 3.0})
        valeurs.push_back(v);
    std::vector<QString> masques;
    for (const char* m : Masques_de_chiffres()) masques.push_back(QString::fromLatin1(m));
    // Masks that are not digit places alone keep the general road; an empty mask is CStr's text.
    for (const char* m : {"", "General Number", "Fixed", "0.00%", "#,##0.00", "0.00;(0.00)", "\"N\" 0.0"})
        masques.push_back(QString::fromLatin1(m));
    const QByteArray avant = "x|";
    for (const QString& separateur : {QStringLiteral("."), QStringLiteral(","), QStringLiteral("\u20ac")}) {
        parametres_regionaux.separateur_decimal = separateur;
        for (const double v : valeurs) {
            QByteArray octets = avant;
            Ajoute_cstr_windows(octets, v);
            ASSERT_EQ(octets, avant + Encode_windows(CStr(v))) << v << " " << qPrintable(separateur);
            for (const QString& masque : masques) {
                octets = avant;
                Ajoute_nombre_windows(octets, v, masque);
                ASSERT_EQ(octets, avant + Encode_windows(Format_nombre(v, masque)))
                    << v << " " << qPrintable(masque) << " " << qPrintable(separateur);
                // The same through the mask analysed once.
                octets = avant;
                Masque_nombre(masque).Ajoute_windows(octets, v);
                ASSERT_EQ(octets, avant + Encode_windows(Format_nombre(v, masque)))
                    << v << " " << qPrintable(masque) << " " << qPrintable(separateur);
            }
        }
    }
    // The euro sign is one Windows-1252 byte.
    QByteArray octets;
    Ajoute_nombre_windows(octets, -2.5, QStringLiteral("000.000"));
    EXPECT_EQ(octets, QByteArray("-002\x80"
                                 "500"));
    parametres_regionaux.separateur_decimal = QStringLiteral(".");
}

TEST(Format, IsNumericEtCDbl) {
    for (const char* oui : {"12", " 12 ", "-3.5", "+.5", "1e3", "5.", "&H10"})
        EXPECT_TRUE(IsNumeric(QString(oui))) << oui;
    for (const char* non : {"", " ", "abc", "12abc", "1.2.3", "-", ".", "1e", "1,5"})
        EXPECT_FALSE(IsNumeric(QString(non))) << non;
    EXPECT_TRUE(IsNumeric(QVariant(3)));
    EXPECT_TRUE(IsNumeric(QVariant(2.5)));
    EXPECT_FALSE(IsNumeric(QVariant()));
    EXPECT_FALSE(IsNumeric(QVariant(QDate(2024, 1, 1))));
    EXPECT_EQ(CDbl(" 2.5 "), 2.5);
    EXPECT_FALSE(CDbl("2.5x").has_value());
}

TEST(Format, MasquesDeDates) {
    const QDateTime m(QDate(2024, 3, 5), QTime(14, 7, 9));
    const struct {
        const char* masque;
        const char* attendu;
    } cas[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"DD/MM/YYYY", "05/03/2024"},
        {"YYYY-MM-DD", "2024-03-05"},
        {"yyyy/mm/dd", "2024/03/05"},
        {"dd/mm/yy", "05/03/24"},
        {"ddmmyy", "050324"},
        {"yymmdd", "240305"},
        {"ddmmyyhhmmss", "050324140709"},
        {"ddmmyyhhmm", "0503241407"},
        {"hh:mm", "14:07"},
        {"hh:nn:ss", "14:07:09"},
        {"dd/mm/yyyy hh:mm:ss", "05/03/2024 14:07:09"},
        {"DD/MM/YYYY hh:mm:ss", "05/03/2024 14:07:09"},
        {"yyyy-mm-ddThh:mm:ss", "2024-03-05T14:07:09"},
        {"d/m/yy h:n:s", "5/3/24 14:7:9"},
        {"dd-mmm-yy", "05-mars-24"},
        {"dd mmm yyyy", "05 mars 2024"},
        {"mmm yy", "mars 24"},
        {"mmmm", "mars"},
        {"dddd d mmmm", "mardi 5 mars"},
        {"ddd", "mar."},
        {"ddddd", "05/03/2024"},
        {"dddddd", "mardi 5 mars 2024"},
        {"ttttt", "14:07:09"},
        {"c", "05/03/2024 14:07:09"},
        {"w ww q y", "3 10 1 65"},
        {"hh:nn AM/PM", "02:07 PM"},
        {"\"le\" dd", "le 05"},
        {"\\d\\d dd", "dd 05"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Format_date(m, QString::fromUtf8(c.masque)), QString::fromUtf8(c.attendu)) << c.masque;
    EXPECT_EQ(Format_date(QDate(2024, 2, 1), "dd-mmm-yy"), QString::fromUtf8("01-févr.-24"));
    EXPECT_EQ(Format_date(QDate(2024, 2, 1), "dd-mmm-yy", Langue_dates::Anglais), "01-Feb-24");
    EXPECT_EQ(Format_date(QDate(2024, 2, 1), "hh:nn"), "00:00");
}

TEST(Format, TexteDateDefautSuitLeFormatCourtDuProgramme) {
    const QDateTime m(QDate(2024, 3, 5), QTime(8, 9, 10));
    EXPECT_EQ(Texte_date_defaut(m), "05/03/2024 08:09:10");
    EXPECT_EQ(Texte_date_defaut(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "05/03/2024");
    EXPECT_EQ(Texte_date_defaut(QDateTime(Date_zero(), QTime(8, 9, 10))), "08:09:10");
    EXPECT_EQ(Texte_date_defaut(Date_zero()), "00:00:00");
    EXPECT_EQ(Texte_date_heure(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "05/03/2024 00:00:00");
    parametres_regionaux.format_date_court = QStringLiteral("yyyy-MM-dd");
    EXPECT_EQ(Texte_date_defaut(m), "2024-03-05 08:09:10");
    EXPECT_EQ(Format_date(m, "ddddd"), "2024-03-05");
    parametres_regionaux.format_date_court = QStringLiteral("d/M/yyyy");
    EXPECT_EQ(Texte_date_courte(QDate(2024, 3, 5)), "5/3/2024");
    parametres_regionaux.format_date_court = QStringLiteral("dd/MM/dddd");
    EXPECT_EQ(Texte_date_courte(QDate(2024, 3, 5)), "05/03/mardi");
}

TEST(Format, NumerosDeDates) {
    EXPECT_EQ(Numero_date(QDateTime(Date_zero(), QTime(0, 0))), 0);
    EXPECT_EQ(Numero_date(QDateTime(QDate(2024, 3, 5), QTime(12, 0))), 45356.5);
    EXPECT_EQ(Date_du_numero(45356.5), QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    EXPECT_EQ(Numero_date(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(Date_du_numero(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // The ends of the scale, and numbers beyond it (which once overflowed the day count).
    const struct {
        double numero;
        QDateTime attendu;
    } bornes[] = {
        {2958465.5, QDateTime(QDate(9999, 12, 31), QTime(12, 0))},
        {-657434.5, QDateTime(QDate(100, 1, 1), QTime(12, 0))},
        {2958466, QDateTime()},
        {-657435, QDateTime()},
        {1e15, QDateTime()},
        {1e19, QDateTime()},
        {-1e19, QDateTime()},
        {1e300, QDateTime()},
        {std::numeric_limits<double>::infinity(), QDateTime()},
        {std::numeric_limits<double>::quiet_NaN(), QDateTime()},
    };
    for (const auto& b : bornes) EXPECT_EQ(Date_du_numero(b.numero), b.attendu) << b.numero;
    EXPECT_EQ(Annee_fenetre(29), 2029);
    EXPECT_EQ(Annee_fenetre(30), 1930);
    EXPECT_EQ(Annee_fenetre(0), 2000);
}

TEST(Format, FonctionsDeTexte) {
    EXPECT_EQ(Trim("  a b \t "), "a b \t");
    EXPECT_EQ(LTrim("  a "), "a ");
    EXPECT_EQ(RTrim("  a "), "  a");
    EXPECT_EQ(Left("abc", 5), "abc");
    EXPECT_EQ(Left("abc", -1), "");
    EXPECT_EQ(Right("abc", 2), "bc");
    EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Mid("abcdef", 4), "def");
    EXPECT_EQ(Mid("abc", 5, 2), "");
    EXPECT_EQ(Mid("abc", 0, 2), "ab");
}

TEST(Format, FormatDeVariants) {
    EXPECT_EQ(Format(QVariant(), "0.00"), "");
    EXPECT_EQ(Format(QString("12.5"), "0.00"), "12.50");
    EXPECT_EQ(Format(QString("abc"), "0.00"), "abc");
    EXPECT_EQ(Format(QVariant(QDate(2024, 3, 5)), "dd/mm/yyyy"), "05/03/2024");
    EXPECT_EQ(Format(QVariant(7), "000"), "007");
    EXPECT_EQ(Format(QVariant(QTime(14, 7)), "hh:nn"), "14:07");
    EXPECT_EQ(Format(QVariant(0.5)), "0.5");
}

// Any double, and those a hair from a tie of their 15 digits, through the masks of the factory
// files and through CStr: printf's digits.
TEST(Format, DoublesQuelconquesCommePrintf) {
    const std::vector<double> valeurs = Doubles_quelconques();
    for (int decimales : {0, 1, 2, 3, 4, 6, 9}) {
        const QString masque = decimales == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimales, '0');
        for (const double v : valeurs) {
            ASSERT_EQ(Format_nombre(v, masque), Attendu_printf(v, decimales)) << v << " " << qPrintable(masque);
            ASSERT_EQ(Format_nombre(-v, masque), Attendu_printf(-v, decimales)) << -v << " " << qPrintable(masque);
        }
    }
    for (const double v : valeurs) {
        char tampon[64];
        std::snprintf(tampon, sizeof tampon, "%.15G", v);
        ASSERT_EQ(CStr(v), QString::fromLatin1(tampon)) << v;
        std::snprintf(tampon, sizeof tampon, "%.15G", -v);
        ASSERT_EQ(CStr(-v), QString::fromLatin1(tampon)) << -v;
    }
}
