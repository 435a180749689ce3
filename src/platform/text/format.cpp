#include "platform/text/format.h"

#include "platform/text/textfile.h"

#include <QMetaType>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/text/windows_lines.h"

namespace platform {
namespace {

constexpr uint64_t puissances_dix[20] = {1ull,
                                         10ull,
                                         100ull,
                                         1000ull,
                                         10000ull,
                                         100000ull,
                                         1000000ull,
                                         10000000ull,
                                         100000000ull,
                                         1000000000ull,
                                         10000000000ull,
                                         100000000000ull,
                                         1000000000000ull,
                                         10000000000000ull,
                                         100000000000000ull,
                                         1000000000000000ull,
                                         10000000000000000ull,
                                         100000000000000000ull,
                                         1000000000000000000ull,
                                         10000000000000000000ull};

constexpr double deux_52 = 4503599627370496.0;

// The values of the formula files have at most four decimals: such a value is the double nearest
// to r / 10^4 for a whole r, and its 15 digits are r's own (the double is within a x 2^-53 of
// r / 10^4, far inside half a unit of its 15th digit). One division tells it: r, 1 <= r < 10^14,
// for 0 < a < 10^10; 0 when a is not such a value.
uint64_t Dix_milliemes(double a) {
    if (!(a > 0 && a < 1e10)) return 0;
    const double r = (a * 1e4 + deux_52) - deux_52;  // a x 10^4 < 2^52: rounded to a whole number
    return r >= 1 && r / 1e4 == a ? uint64_t(r) : 0;
}

// The 15 significant digits of a value as printf gives them (the exact value rounded to the
// nearest, a tie to the even digit): a ~ chiffres x 10^(exposant - 14), 10^14 <= chiffres < 10^15.
// The factory files write hundreds of numbers a formula and the general conversion of a given
// precision is the costly part of each: for 1e-7 <= a < 1e15, a x 10^p (p <= 21, an exact power
// of ten) is rounded to a whole number exactly, the product held as the sum of two doubles (FMA).
// False outside that range: the caller takes the general conversion. `dix_milliemes` is
// Dix_milliemes(a), which the caller has worked out already.
bool Quinze_chiffres(double a, uint64_t dix_milliemes, uint64_t& chiffres, int& exposant) {
    if (!(a >= 1e-7 && a < 1e15)) return false;
    if (const uint64_t n = dix_milliemes) {
        // Its digits less one, from its bit length (floor(log10 2^bits)), one too many at most.
        int k = int(std::bit_width(n)) * 1233 >> 12;
        if (n < puissances_dix[k]) --k;
        chiffres = n * puissances_dix[14 - k];
        exposant = k - 4;
        return true;
    }
    constexpr double puissances[22] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                       1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21};
    // The number of integer digits, from the power of two (floor((e - 1) log10 2) + 1): right or
    // one off, which the range of the digits found tells.
    const int e2 = int(std::bit_cast<uint64_t>(a) >> 52) - 1022;
    int k = ((e2 - 1) * 78913 >> 18) + 1;
    for (int essai = 0; essai < 3; ++essai) {
        const int p = 15 - k;
        if (p < 0 || p > 21) return false;
        const double hi = a * puissances[p];
        const double lo = std::fma(a, puissances[p], -hi);  // a x 10^p = hi + lo exactly
        // hi < 2^52: adding and taking back 2^52 rounds it to the nearest whole number, a tie
        // to the even one.
        double r = (hi + deux_52) - deux_52;
        const double reste = hi - r;  // exact: |reste| <= 1/2, |lo| <= ulp(hi) / 2
        if (reste == 0.5 && lo > 0)
            r += 1;
        else if (reste == -0.5 && lo < 0)
            r -= 1;
        const uint64_t n = uint64_t(r);
        if (n < puissances_dix[14]) {
            --k;
        } else if (n > puissances_dix[15]) {
            ++k;
        } else if (n == puissances_dix[15]) {  // rounded up to the next power of ten
            chiffres = puissances_dix[14];
            exposant = k;
            return true;
        } else {
            chiffres = n;
            exposant = k - 1;
            return true;
        }
    }
    return false;
}

// The two digits of each number from 00 to 99, side by side: the files write hundreds of numbers
// a formula, two digits at a time.
constexpr char paires[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of n, at least `largeur` of them (leading zeros), written at `sortie`; gives the end.
char* Ecrit_chiffres(char* sortie, uint64_t n, int largeur = 1) {
    char tampon[20];
    int i = 20;
    while (n >= 100) {
        const uint64_t q = n / 100;
        const int r = int(n - q * 100);
        tampon[--i] = paires[2 * r + 1];
        tampon[--i] = paires[2 * r];
        n = q;
    }
    if (n >= 10) {
        tampon[--i] = paires[2 * n + 1];
        tampon[--i] = paires[2 * n];
    } else {
        tampon[--i] = char('0' + n);
    }
    while (20 - i < largeur) tampon[--i] = '0';
    std::memcpy(sortie, tampon + i, size_t(20 - i));
    return sortie + (20 - i);
}

// printf's "%.15G" of a finite value when it writes it without an exponent, from its 15 digits;
// nullptr for the exponent's forms and the values Quinze_chiffres does not take.
char* Chiffres_G15_rapide(char* tampon, double valeur) {
    const double a = std::fabs(valeur);
    // A value of at most four decimals, as the formula files' values are: r's digits are all of
    // its digits, 14 at most, so "%.15G" writes its whole part, then its four decimals without
    // their trailing zeros. 10^-4 <= a < 10^10: never an exponent.
    if (const uint64_t r = Dix_milliemes(a)) {
        char* c = tampon;
        if (valeur < 0) *c++ = '-';
        c = Ecrit_chiffres(c, r / 10000);
        if (const unsigned decimales = unsigned(r % 10000)) {
            *c++ = '.';
            std::memcpy(c, paires + 2 * (decimales / 100), 2);
            std::memcpy(c + 2, paires + 2 * (decimales % 100), 2);
            c += 4;
            while (c[-1] == '0') --c;
        }
        return c;
    }
    uint64_t n = 0;
    int x = 0;
    if (!Quinze_chiffres(a, 0, n, x) || x < -4 || x > 14) return nullptr;
    // Trailing zeros go (no "#" flag): the digits kept, and how many of them are decimals.
    int chiffres = 15;
    // By eight, four, two and one zeros: n < 10^15 has at most 14 of them.
    for (const int k : {8, 4, 2, 1})
        if (chiffres > k && n % puissances_dix[k] == 0) n /= puissances_dix[k], chiffres -= k;
    char* c = tampon;
    if (valeur < 0) *c++ = '-';
    char d[16];
    Ecrit_chiffres(d, n, chiffres);
    if (x >= 0) {
        const int entiers = std::min(x + 1, chiffres);
        std::memcpy(c, d, size_t(entiers));
        c += entiers;
        for (int k = entiers; k < x + 1; ++k) *c++ = '0';
        if (chiffres > x + 1) {
            *c++ = '.';
            std::memcpy(c, d + x + 1, size_t(chiffres - x - 1));
            c += chiffres - x - 1;
        }
    } else {
        *c++ = '0';
        *c++ = '.';
        for (int k = 0; k < -x - 1; ++k) *c++ = '0';
        std::memcpy(c, d, size_t(chiffres));
        c += chiffres;
    }
    return c;
}

// printf-style "%.<precision>G": the run time's CStr writes its digits this way.
// std::to_chars writes what printf writes, with a lower-case "e", at a fraction of the cost.
// Writes into `tampon` (64 bytes) and gives the end.
char* Chiffres_G(char* tampon, double valeur, int precision) {
    if (valeur == 0 && !std::signbit(valeur)) {
        *tampon = '0';
        return tampon + 1;
    }
    if (precision == 15)
        if (char* fin = Chiffres_G15_rapide(tampon, valeur)) return fin;
    char* const fin = std::to_chars(tampon, tampon + 64, valeur, std::chars_format::general, precision).ptr;
    for (char* c = tampon; c != fin; ++c)
        if (*c == 'e') *c = 'E';
    return fin;
}

QString Texte_G(double valeur, int precision) {
    char tampon[64];
    return QString::fromLatin1(tampon, Chiffres_G(tampon, valeur, precision) - tampon);
}

QString Avec_separateur(QString texte) {
    if (parametres_regionaux.separateur_decimal != QLatin1String("."))
        texte.replace(QLatin1Char('.'), parametres_regionaux.separateur_decimal);
    return texte;
}

bool Est_blanc_val(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// A whole number in base 16 or 8 after "&H" / "&O", taken as the run time does: up to 4 hex
// digits (6 octal) is a 16-bit value, up to 8 hex digits (11 octal) a 32-bit value, so that
// "&HFFFF" is -1.
std::optional<double> Entier_base(const QString& chiffres, int base) {
    if (chiffres.isEmpty()) return std::nullopt;
    bool ok = false;
    const qulonglong v = chiffres.toULongLong(&ok, base);
    if (!ok) return std::nullopt;
    const int limite16 = base == 16 ? 4 : 6;
    if (chiffres.size() <= limite16 && v <= 0xFFFF) return double(static_cast<qint16>(static_cast<quint16>(v)));
    if (v <= 0xFFFFFFFFull) return double(static_cast<qint32>(static_cast<quint32>(v)));
    return std::nullopt;
}

// The grammar shared by IsNumeric and CDbl: [sign] digits [sep digits] [E|D [sign] digits],
// surrounded by blanks; or "&H" / "&O" followed by digits of that base.
std::optional<double> Lit_nombre_strict(const QString& brut) {
    const QString texte = brut.trimmed();
    if (texte.isEmpty()) return std::nullopt;
    if (texte.startsWith(QLatin1Char('&')) && texte.size() > 2) {
        const QChar b = texte.at(1).toUpper();
        if (b == QLatin1Char('H')) return Entier_base(texte.mid(2), 16);
        if (b == QLatin1Char('O')) return Entier_base(texte.mid(2), 8);
        return std::nullopt;
    }
    const QString sep = parametres_regionaux.separateur_decimal;
    QString normalise;
    int i = 0;
    const int n = texte.size();
    if (texte.at(i) == QLatin1Char('+') || texte.at(i) == QLatin1Char('-')) normalise += texte.at(i++);
    int chiffres = 0;
    while (i < n && texte.at(i).isDigit() && texte.at(i).unicode() < 128) {
        normalise += texte.at(i++);
        ++chiffres;
    }
    if (i < n && !sep.isEmpty() && texte.mid(i, sep.size()) == sep) {
        normalise += QLatin1Char('.');
        i += sep.size();
        while (i < n && texte.at(i).isDigit() && texte.at(i).unicode() < 128) {
            normalise += texte.at(i++);
            ++chiffres;
        }
    }
    if (chiffres == 0) return std::nullopt;
    if (i < n && QStringLiteral("EeDd").contains(texte.at(i))) {
        normalise += QLatin1Char('e');
        ++i;
        if (i < n && (texte.at(i) == QLatin1Char('+') || texte.at(i) == QLatin1Char('-'))) normalise += texte.at(i++);
        int exposant = 0;
        while (i < n && texte.at(i).isDigit() && texte.at(i).unicode() < 128) {
            normalise += texte.at(i++);
            ++exposant;
        }
        if (exposant == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    bool ok = false;
    const double v = normalise.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// ---- Number masks ---------------------------------------------------------------------------

}  // namespace

namespace {

// n / q rounded to the nearest, a half up.
inline uint64_t Arrondi_par(uint64_t n, uint64_t q) { return n / q + (n % q >= q / 2 ? 1 : 0); }
// The same by a constant, which the compiler divides by without a division instruction.
template <uint64_t q>
uint64_t Arrondi_par(uint64_t n) {
    return Arrondi_par(n, q);
}

// The road of Chiffres_arrondis for the usual numbers: |valeur| (`a`) rounded to `decimales`
// places as a whole number of units of the last place, from its 15 digits as a whole number (the
// digits' s decimals cut to `decimales`, the first digit cut off deciding); nothing when the
// rounded value does not fit one.
std::optional<uint64_t> Arrondi_entier(double a, int decimales) {
    if (decimales > 18) return std::nullopt;
    if (a == 0) return 0;
    // A value of at most four decimals (Dix_milliemes): its digits are r's, rounded by a division
    // by a constant (the masks of the files have up to four decimals) rather than by a variable.
    const uint64_t r = Dix_milliemes(a);
    if (r && decimales <= 8) {
        switch (decimales) {
            case 0: return Arrondi_par<10000>(r);
            case 1: return Arrondi_par<1000>(r);
            case 2: return Arrondi_par<100>(r);
            case 3: return Arrondi_par<10>(r);
            default: return r * puissances_dix[decimales - 4];
        }
    }
    uint64_t n = 0;
    int x = 0;
    if (!Quinze_chiffres(a, r, n, x) || 14 - x < 0 || decimales - (14 - x) > 4) return std::nullopt;
    const int s = 14 - x;
    if (decimales >= s) return n * puissances_dix[decimales - s];
    if (s - decimales > 15) return 0;  // the first digit cut off is a 0 of the 15 digits' left
    return Arrondi_par(n, puissances_dix[s - decimales]);
}

}  // namespace

void Chiffres_arrondis(double valeur, int decimales, std::string& entiers, std::string& fraction) {
    const double a = std::fabs(valeur);
    if (const auto m = Arrondi_entier(a, decimales)) {
        const uint64_t unite = puissances_dix[decimales];
        char tampon[24];
        entiers.assign(tampon, *m / unite == 0 ? tampon : Ecrit_chiffres(tampon, *m / unite));
        fraction.assign(tampon, decimales == 0 ? tampon : Ecrit_chiffres(tampon, *m % unite, decimales));
        return;
    }
    // Digit string D with the point after position `point`, from the scientific form with 15
    // significant digits: d.dddddddddddddde±XX. Held on the stack for the usual numbers.
    QVarLengthArray<char, 64> d;
    int point = 1;
    if (a == 0.0) {
        d.append('0');
    } else {
        char tampon[64];
        *std::to_chars(tampon, tampon + sizeof tampon - 1, a, std::chars_format::scientific, 14).ptr = '\0';
        const char* e = std::strchr(tampon, 'e');
        for (const char* c = tampon; c != e; ++c)
            if (*c != '.') d.append(*c);
        point = std::atoi(e + 1) + 1;
    }
    if (point <= 0) {
        d.insert(d.cbegin(), qsizetype(-point), '0');
        point = 0;
    }
    const qsizetype coupe = qsizetype(point) + decimales;
    if (d.size() < coupe) d.insert(d.cend(), coupe - d.size(), '0');
    // Round at point + decimales.
    const bool arrondir_haut = d.size() > coupe && d[coupe] >= '5';
    d.resize(coupe);
    if (arrondir_haut) {
        qsizetype k = coupe;
        while (k > 0 && d[k - 1] == '9') d[--k] = '0';
        if (k > 0) {
            ++d[k - 1];
        } else {
            d.insert(d.cbegin(), '1');
            ++point;
        }
    }
    qsizetype z = 0;
    while (z < point && d[z] == '0') ++z;
    entiers.assign(d.data() + z, std::size_t(point - z));
    fraction.assign(d.data() + point, std::size_t(d.size() - point));
}

namespace {

QString Latin1(const std::string& texte) { return QString::fromLatin1(texte.data(), qsizetype(texte.size())); }

enum class Genre { Zero, Diese, Point, Virgule, Litteral };
struct Jeton {
    Genre genre;
    QString texte;  // for Litteral
};

std::vector<Jeton> Analyse_section(const QString& masque, bool& pourcent) {
    std::vector<Jeton> jetons;
    pourcent = false;
    bool point_vu = false;
    for (int i = 0; i < masque.size(); ++i) {
        const QChar c = masque.at(i);
        if (c == QLatin1Char('"')) {
            const int fin = masque.indexOf(QLatin1Char('"'), i + 1);
            const QString t = fin < 0 ? masque.mid(i + 1) : masque.mid(i + 1, fin - i - 1);
            jetons.push_back({Genre::Litteral, t});
            i = fin < 0 ? masque.size() : fin;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < masque.size()) jetons.push_back({Genre::Litteral, QString(masque.at(++i))});
        } else if (c == QLatin1Char('0')) {
            jetons.push_back({Genre::Zero, {}});
        } else if (c == QLatin1Char('#')) {
            jetons.push_back({Genre::Diese, {}});
        } else if (c == QLatin1Char('.') && !point_vu) {
            point_vu = true;
            jetons.push_back({Genre::Point, {}});
        } else if (c == QLatin1Char(',') && !point_vu) {
            jetons.push_back({Genre::Virgule, {}});
        } else {
            if (c == QLatin1Char('%')) pourcent = true;
            jetons.push_back({Genre::Litteral, QString(c)});
        }
    }
    return jetons;
}

bool Est_chiffre(const Jeton& j) { return j.genre == Genre::Zero || j.genre == Genre::Diese; }

// One section of a number mask applied to a value that is not negative.
QString Applique_section(double valeur, const QString& masque) {
    bool pourcent = false;
    const std::vector<Jeton> jetons = Analyse_section(masque, pourcent);
    if (pourcent) valeur *= 100.0;

    std::size_t index_point = jetons.size();
    for (std::size_t k = 0; k < jetons.size(); ++k)
        if (jetons[k].genre == Genre::Point) {
            index_point = k;
            break;
        }

    // Integer places, decimal places, grouping.
    std::vector<std::size_t> places_entieres, places_decimales;
    bool groupement = false;
    for (std::size_t k = 0; k < jetons.size(); ++k) {
        if (!Est_chiffre(jetons[k])) continue;
        (k < index_point ? places_entieres : places_decimales).push_back(k);
    }
    // A comma counts as grouping when digit places stand on both sides of it.
    for (std::size_t k = 0; k < index_point && k < jetons.size(); ++k) {
        if (jetons[k].genre != Genre::Virgule) continue;
        bool avant = false, apres = false;
        for (std::size_t a = 0; a < k; ++a) avant = avant || Est_chiffre(jetons[a]);
        for (std::size_t a = k + 1; a < index_point && a < jetons.size(); ++a) apres = apres || Est_chiffre(jetons[a]);
        groupement = groupement || (avant && apres);
    }

    const int decimales = int(places_decimales.size());
    std::string entiers_octets, fraction_octets;
    Chiffres_arrondis(valeur, decimales, entiers_octets, fraction_octets);
    QString entiers = Latin1(entiers_octets);
    const QString fraction = Latin1(fraction_octets);

    // Trailing "#" decimal places drop their zeros.
    int garder = decimales;
    while (garder > 0 && jetons[places_decimales[garder - 1]].genre == Genre::Diese &&
           fraction.at(garder - 1) == QLatin1Char('0'))
        --garder;

    // Fewest integer digits: every place from the leftmost "0" on.
    const int n = int(places_entieres.size());
    int minimum = 0;
    for (int k = 0; k < n; ++k)
        if (jetons[places_entieres[k]].genre == Genre::Zero) {
            minimum = n - k;
            break;
        }
    if (entiers.size() < minimum) entiers = QString(minimum - entiers.size(), QLatin1Char('0')) + entiers;
    if (groupement) {
        QString g;
        for (int k = 0; k < entiers.size(); ++k) {
            if (k > 0 && (entiers.size() - k) % 3 == 0) g += parametres_regionaux.separateur_milliers;
            g += entiers.at(k);
        }
        entiers = g;
    }

    // Integer digits fill their places from the right; extra digits go to the leftmost place.
    std::vector<QString> texte_place(jetons.size());
    if (groupement) {
        if (n > 0) texte_place[places_entieres[0]] = entiers;
    } else {
        const int l = entiers.size();
        for (int k = 0; k < n; ++k) {
            const int depuis_droite = n - 1 - k;
            if (k == 0) {
                texte_place[places_entieres[k]] = entiers.left(std::max(0, l - (n - 1)));
            } else if (depuis_droite < l) {
                texte_place[places_entieres[k]] = QString(entiers.at(l - 1 - depuis_droite));
            }
        }
    }
    for (int k = 0; k < decimales; ++k)
        if (k < garder) texte_place[places_decimales[k]] = QString(fraction.at(k));

    QString resultat;
    bool entiers_ecrits = n > 0;
    for (std::size_t k = 0; k < jetons.size(); ++k) {
        const Jeton& j = jetons[k];
        switch (j.genre) {
            case Genre::Zero:
            case Genre::Diese: resultat += texte_place[k]; break;
            case Genre::Point:
                if (!entiers_ecrits) {
                    resultat += entiers;
                    entiers_ecrits = true;
                }
                resultat += parametres_regionaux.separateur_decimal;
                break;
            case Genre::Virgule: break;
            case Genre::Litteral: resultat += j.texte; break;
        }
    }
    if (!entiers_ecrits && !places_decimales.empty()) resultat.prepend(entiers);
    return resultat;
}

QStringList Sections(const QString& masque) {
    QStringList sections;
    QString courante;
    for (int i = 0; i < masque.size(); ++i) {
        const QChar c = masque.at(i);
        if (c == QLatin1Char('"')) {
            const int fin = masque.indexOf(QLatin1Char('"'), i + 1);
            const int f = fin < 0 ? masque.size() - 1 : fin;
            courante += masque.mid(i, f - i + 1);
            i = f;
        } else if (c == QLatin1Char('\\') && i + 1 < masque.size()) {
            courante += c;
            courante += masque.at(++i);
        } else if (c == QLatin1Char(';')) {
            sections << courante;
            courante.clear();
        } else {
            courante += c;
        }
    }
    sections << courante;
    return sections;
}

QString Masque_nomme(const QString& masque) {
    const QString m = masque.toLower();
    if (m == QLatin1String("fixed")) return QStringLiteral("0.00");
    if (m == QLatin1String("standard")) return QStringLiteral("#,##0.00");
    if (m == QLatin1String("percent")) return QStringLiteral("0.00%");
    return masque;
}

bool Est_type_date(const QVariant& v) {
    const int t = v.metaType().id();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

// A date, a date and time, or a time (a time is a moment of the zero date, as in the run time).
QDateTime Moment(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
        case QMetaType::QTime: return QDateTime(Date_zero(), v.toTime());
        default: return v.toDateTime();
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

QString Format_nombre(double valeur, const QString& masque_donne) {
    if (!std::isfinite(valeur)) return QString();
    if (masque_donne.isEmpty() || masque_donne.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0)
        return CStr(valeur);
    if (const Masque_nombre masque(masque_donne); masque.Simple()) return masque.Texte_simple(valeur);
    const QStringList sections = Sections(Masque_nomme(masque_donne));
    QString section = sections.at(0);
    bool signe = valeur < 0;
    if (valeur < 0 && sections.size() >= 2 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        signe = false;
    } else if (valeur == 0 && sections.size() >= 3 && !sections.at(2).isEmpty()) {
        section = sections.at(2);
    }
    // Past 1.8E+306 the percentage no longer fits a double: no text, as for any value that is not
    // a number, rather than the letters of "inf" taken for digits.
    bool pourcent = false;
    Analyse_section(section, pourcent);
    if (pourcent && !std::isfinite(valeur * 100.0)) return QString();
    const QString texte = Applique_section(std::fabs(valeur), section);
    return signe ? QLatin1Char('-') + texte : texte;
}

void Ajoute_nombre_windows(QByteArray& octets, double valeur, const QString& masque) {
    Masque_nombre(masque).Ajoute_windows(octets, valeur);
}

// A mask made of digit places and at most one point, nothing else ("000.000", "##0.0000"): the
// masks of the factory files, written here rather than through Applique_section.
Masque_nombre::Masque_nombre(QString masque) : masque_(std::move(masque)) {
    if (masque_.isEmpty()) return;
    for (qsizetype i = 0; i < masque_.size(); ++i) {
        const QChar c = masque_.at(i);
        if (c == QLatin1Char('.') && point_ < 0)
            point_ = i;
        else if (c != QLatin1Char('0') && c != QLatin1Char('#'))
            return;
    }
    simple_ = true;
    const int places_entieres = int(point_ < 0 ? masque_.size() : point_);
    decimales_ = point_ < 0 ? 0 : int(masque_.size() - point_ - 1);
    for (int k = 0; k < places_entieres; ++k)
        if (masque_.at(k) == QLatin1Char('0')) {
            minimum_ = places_entieres - k;
            break;
        }
    for (int k = decimales_; k > 0; --k)
        if (masque_.at(point_ + k) == QLatin1Char('0')) {
            dernier_zero_ = k;
            break;
        }
}

qsizetype Masque_nombre::Place_max() const { return 1 + std::max(minimum_, 20) + 1 + decimales_; }

// As Applique_section does it: with no literal between the digit places, the integer places
// together hold the integer digits (at least as many as the places from the leftmost "0" on), the
// decimal places the rounded decimals but the trailing zeros in "#" places.
int Masque_nombre::Decimales_gardees(const char* fraction) const {
    int garder = decimales_;
    while (garder > dernier_zero_ && fraction[garder - 1] == '0') --garder;
    return garder;
}

void Masque_nombre::Applique(double valeur, std::string& avant, std::string& apres) const {
    std::string entiers;
    Chiffres_arrondis(valeur, decimales_, entiers, apres);
    apres.resize(std::size_t(Decimales_gardees(apres.data())));
    avant.clear();
    if (valeur < 0) avant += '-';
    if (qsizetype(entiers.size()) < minimum_) avant.append(std::size_t(minimum_) - entiers.size(), '0');
    avant += entiers;
}

QString Masque_nombre::Texte_simple(double valeur) const {
    std::string avant, apres;
    Applique(valeur, avant, apres);
    QString r = Latin1(avant);
    if (point_ >= 0) {
        r += parametres_regionaux.separateur_decimal;
        r += Latin1(apres);
    }
    return r;
}

char* Masque_nombre::Ecrit(char* sortie, double valeur) const {
    if (!simple_ || !std::isfinite(valeur)) return nullptr;
    const QString& separateur = parametres_regionaux.separateur_decimal;
    if (point_ >= 0 && separateur.size() != 1) return nullptr;
    const auto m = Arrondi_entier(std::fabs(valeur), decimales_);
    if (!m) return nullptr;
    // As Applique, from the digits of the whole number the rounding gave.
    const uint64_t unite = puissances_dix[decimales_];
    char* o = sortie;
    if (valeur < 0) *o++ = '-';
    char entiers[24];
    char* const fin_entiers = *m / unite == 0 ? entiers : Ecrit_chiffres(entiers, *m / unite);
    if (fin_entiers - entiers < minimum_) o = std::fill_n(o, minimum_ - (fin_entiers - entiers), '0');
    o = std::copy(entiers, fin_entiers, o);
    if (point_ < 0) return o;
    if (const char16_t s = separateur.front().unicode(); s < 0x80)
        *o++ = char(s);  // the usual separator, "." or ",", without the call
    else
        o = Encode_windows_vers(separateur, o);
    if (decimales_ == 0) return o;
    char fraction[24];
    Ecrit_chiffres(fraction, *m % unite, decimales_);
    return std::copy_n(fraction, Decimales_gardees(fraction), o);
}

void Masque_nombre::Ajoute_windows(QByteArray& octets, double valeur) const {
    char tampon[96];
    if (Place_max() <= qsizetype(sizeof tampon)) {
        if (const char* const fin = Ecrit(tampon, valeur)) {
            octets.append(tampon, fin - tampon);
            return;
        }
    }
    // Format_nombre's own road for anything else (an empty mask is CStr's text, not a mask).
    if (!simple_ || !std::isfinite(valeur)) {
        platform::Ajoute_windows(octets, Format_nombre(valeur, masque_));
        return;
    }
    std::string avant, apres;
    Applique(valeur, avant, apres);
    octets.append(avant.data(), qsizetype(avant.size()));
    if (point_ >= 0) {
        platform::Ajoute_windows(octets, parametres_regionaux.separateur_decimal);
        octets.append(apres.data(), qsizetype(apres.size()));
    }
}

QString Format(const QVariant& valeur, const QString& masque, Langue_dates langue) {
    if (valeur.isNull() || !valeur.isValid()) return QString();
    if (Est_type_date(valeur)) {
        const QDateTime m = Moment(valeur);
        return masque.isEmpty() ? Texte_date_defaut(m) : Format_date(m, masque, langue);
    }
    if (valeur.metaType().id() == QMetaType::Bool) {
        if (masque.isEmpty()) return valeur.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
        return Format_nombre(valeur.toBool() ? -1.0 : 0.0, masque);
    }
    if (Est_type_nombre(valeur)) {
        if (masque.isEmpty()) return CStr(valeur);
        return Format_nombre(valeur.toDouble(), masque);
    }
    const QString texte = valeur.toString();
    if (masque.isEmpty()) return texte;
    if (const auto v = CDbl(texte)) return Format_nombre(*v, masque);
    return texte;
}

// ---- Conversions ----------------------------------------------------------------------------

QString CStr(double valeur) {
    if (!std::isfinite(valeur)) return QString();
    if (valeur == 0) valeur = 0.0;  // no "-0"
    return Avec_separateur(Texte_G(valeur, 15));
}

char* Ecrit_cstr_point(char* sortie, double valeur) {
    if (!std::isfinite(valeur)) return sortie;
    if (valeur == 0) valeur = 0.0;  // no "-0"
    char tampon[64];
    const char* const fin = Chiffres_G(tampon, valeur, 15);
    // "%.15G" writes 22 characters at most ("-1.23456789012345E-308"): the room's 24 bytes are
    // copied whole, by a length known here, and the end set after the number's own.
    std::memcpy(sortie, tampon, 24);
    return sortie + std::min<qsizetype>(fin - tampon, 24);
}

void Ajoute_cstr_windows(QByteArray& octets, double valeur) {
    if (!std::isfinite(valeur)) return;
    if (valeur == 0) valeur = 0.0;  // no "-0"
    char tampon[64];
    const char* const fin = Chiffres_G(tampon, valeur, 15);
    const char* const point = std::find(static_cast<const char*>(tampon), fin, '.');
    if (point == fin || parametres_regionaux.separateur_decimal == QLatin1String(".")) {
        octets.append(tampon, fin - tampon);
        return;
    }
    octets.append(tampon, point - tampon);
    Ajoute_windows(octets, parametres_regionaux.separateur_decimal);
    octets.append(point + 1, fin - point - 1);
}

QString CStr_simple(float valeur) {
    if (!std::isfinite(valeur)) return QString();
    return Avec_separateur(Texte_G(double(valeur), 7));
}

bool Est_type_nombre(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar: return true;
        default: return false;
    }
}

QString CStr(const QVariant& valeur) {
    if (valeur.isNull() || !valeur.isValid()) return QString();
    const int t = valeur.metaType().id();
    if (t == QMetaType::Double) return CStr(valeur.toDouble());
    if (t == QMetaType::Float) return CStr_simple(valeur.toFloat());
    if (t == QMetaType::ULongLong || t == QMetaType::ULong || t == QMetaType::UInt || t == QMetaType::UShort ||
        t == QMetaType::UChar)
        return QString::number(valeur.toULongLong());
    if (Est_type_nombre(valeur)) return QString::number(valeur.toLongLong());
    if (t == QMetaType::Bool) return valeur.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (Est_type_date(valeur)) return Texte_date_defaut(Moment(valeur));
    return valeur.toString();
}

QString Str(double valeur) {
    if (!std::isfinite(valeur)) return QString();
    if (valeur == 0) valeur = 0.0;  // no "-0"
    QString t = Texte_G(valeur, 15);
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return valeur < 0 ? t : QLatin1Char(' ') + t;
}

QString Str_simple(float valeur) {
    if (!std::isfinite(valeur)) return QString();
    if (valeur == 0) valeur = 0.0f;
    QString t = Texte_G(double(valeur), 7);
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return valeur < 0 ? t : QLatin1Char(' ') + t;
}

QString Str(qlonglong valeur) {
    return valeur < 0 ? QString::number(valeur) : QLatin1Char(' ') + QString::number(valeur);
}

double Val(const QString& texte) { return Val(QStringView(texte)); }

namespace {

// A character's code: UTF-16, or a byte of a Windows-1252 text taken as Latin-1 (the characters Val
// reads are all ASCII, and no other byte decodes to one of them).
char16_t Code_val(QChar c) { return c.unicode(); }
char16_t Code_val(char c) { return char16_t(uchar(c)); }

// The gathered characters of a number, its sign apart, converted. The conversion rounds
// correctly, as the run time's does. A value outside the doubles is no number (0), and so is one
// that only reads as 0 because it is too small for them.
double Nombre_val(const char* premier, const char* dernier, const char* fin_mantisse, bool negatif) {
    double v = 0;
    const auto [fin, erreur] = std::from_chars(premier, dernier, v);
    if (erreur != std::errc() || fin != dernier || !std::isfinite(v)) return 0;
    if (v == 0 && std::any_of(premier, fin_mantisse, [](char d) { return d >= '1' && d <= '9'; })) return 0;
    return negatif ? -v : v;
}

// Val's reading of any text, past the usual numbers (Val_de): hex and octal, signs, exponents,
// blanks inside. Kept out of line, so that the usual numbers' reading stays small.
template <class Car>
[[gnu::noinline]] double Val_general(const Car* p, qsizetype taille) {
    // The files read back hold hundreds of numbers a formula: the number's characters are gathered
    // as bytes and converted without going through a QString.
    qsizetype i = 0;
    // The next character that is not a blank (0 at the end: a NUL stops the reading as well).
    const auto Suivant = [&]() -> char16_t {
        while (i < taille && Est_blanc_val(Code_val(p[i]))) ++i;
        return i < taille ? Code_val(p[i]) : u'\0';
    };
    const auto Chiffre = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    char16_t c = Suivant();
    if (c == u'&') {
        ++i;
        const char16_t b = Suivant();
        const int base = b == u'H' || b == u'h' ? 16 : b == u'O' || b == u'o' ? 8 : 0;
        if (base == 0) return 0;
        ++i;
        QString chiffres;
        for (c = Suivant();
             base == 16 ? Chiffre(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f') : c >= u'0' && c <= u'7';
             c = Suivant()) {
            chiffres += QChar(c);
            ++i;
        }
        return Entier_base(chiffres, base).value_or(0);
    }
    std::string n;
    if (c == u'+' || c == u'-') {
        if (c == u'-') n += '-';
        ++i;
        c = Suivant();
    }
    const std::size_t debut = n.size();
    int chiffres = 0;
    for (; Chiffre(c); c = Suivant(), ++chiffres) {
        n += char(c);
        ++i;
    }
    if (c == u'.') {
        n += '.';
        ++i;
        for (c = Suivant(); Chiffre(c); c = Suivant(), ++chiffres) {
            n += char(c);
            ++i;
        }
    }
    if (chiffres == 0) return 0;
    const std::size_t fin_mantisse = n.size();
    if (c == u'E' || c == u'e' || c == u'D' || c == u'd') {
        std::string e = "e";
        ++i;
        c = Suivant();
        if (c == u'+' || c == u'-') {
            e += char(c);
            ++i;
            c = Suivant();
        }
        bool exposant = false;
        for (; Chiffre(c); c = Suivant()) {
            e += char(c);
            exposant = true;
            ++i;
        }
        if (exposant) n += e;
    }
    return Nombre_val(n.data() + debut, n.data() + n.size(), n.data() + fin_mantisse, debut > 0);
}

template <class Car>
double Val_de(const Car* p, qsizetype taille) {
    if constexpr (std::is_same_v<Car, char>) {
        // The usual number of a file: its characters side by side, only blanks around them
        // ("  -12.5"), read where it stands. Up to 15 digits, the digits as a whole number and the
        // power of ten of its decimals are exact doubles: one division rounds the value correctly,
        // to the double the full conversion gives.
        const char* c = p;
        const char* const bout = p + taille;
        while (c < bout && *c == ' ') ++c;
        const bool negatif = c < bout && *c == '-';
        if (negatif) ++c;
        const char* const premier = c;
        // The digits before the point, then after it, as one whole number (it wraps past 19
        // digits, but only up to 15 are taken that way).
        uint64_t entier = 0;
        const auto Chiffres = [&] {
            for (unsigned d; c < bout && (d = unsigned(*c) - '0') < 10; ++c) entier = entier * 10 + d;
        };
        Chiffres();
        int decimales = 0;
        bool point = false;
        if (c < bout && *c == '.') {
            point = true;
            const char* const apres_point = ++c;
            Chiffres();
            decimales = int(c - apres_point);
        }
        const char* const fin = c;
        const auto chiffres = (fin - premier) - (point ? 1 : 0);
        while (c < bout && *c == ' ') ++c;
        if (c == bout) {
            if (chiffres == 0) return 0;
            if (chiffres > 15) return Nombre_val(premier, fin, fin, negatif);
            static constexpr double puissances[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            const double v = decimales > 0 ? double(entier) / puissances[decimales] : double(entier);
            return negatif ? -v : v;
        }
    }
    return Val_general(p, taille);
}

}  // namespace

double Val(QStringView texte) { return Val_de(texte.constData(), texte.size()); }

double Val_windows(const char* octets, qsizetype taille) { return Val_de(octets, taille); }

std::optional<double> CDbl(const QString& texte) { return Lit_nombre_strict(texte); }

bool IsNumeric(const QVariant& valeur) {
    if (valeur.isNull() || !valeur.isValid()) return false;
    if (Est_type_nombre(valeur) || valeur.metaType().id() == QMetaType::Bool) return true;
    if (Est_type_date(valeur)) return false;
    if (!valeur.canConvert<QString>()) return false;
    return Lit_nombre_strict(valeur.toString()).has_value();
}

double Valeur_numerique(const QVariant& valeur) {
    if (valeur.isNull() || !valeur.isValid()) return 0;
    if (valeur.metaType().id() == QMetaType::Bool) return valeur.toBool() ? -1 : 0;
    if (Est_type_nombre(valeur)) return valeur.toDouble();
    return Lit_nombre_strict(valeur.toString()).value_or(0);
}

// ---- Text functions -------------------------------------------------------------------------

QString LTrim(const QString& texte) {
    int i = 0;
    while (i < texte.size() && texte.at(i) == QLatin1Char(' ')) ++i;
    return texte.mid(i);
}

QString RTrim(const QString& texte) {
    int i = texte.size();
    while (i > 0 && texte.at(i - 1) == QLatin1Char(' ')) --i;
    return texte.left(i);
}

QString Trim(const QString& texte) { return LTrim(RTrim(texte)); }

QString Left(const QString& texte, int n) { return n <= 0 ? QString() : texte.left(n); }

QString Right(const QString& texte, int n) { return n <= 0 ? QString() : texte.right(n); }

QString Mid(const QString& texte, int debut, int longueur) {
    if (debut < 1) debut = 1;
    if (debut > texte.size()) return QString();
    return longueur < 0 ? texte.mid(debut - 1) : texte.mid(debut - 1, longueur);
}

}  // namespace platform
