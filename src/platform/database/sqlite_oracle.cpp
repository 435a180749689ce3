/*
 * Lets SQLite run SQL written for Oracle. Enregistre_fonctions gives a connection functions that
 * answer as Oracle's do, while Adapte_requete and Traduit_bloc_plsql rewrite statements that
 * SQLite would not take as they stand. Dates pass between the functions as ISO text: to_date and
 * sysdate write it, and to_char and trunc recognise it to tell a date from other text.
 * Decoupe_format cuts a date format into tokens shared by Lit_date, which reads with them, and
 * Ecrit_date, which writes. Between calls, to_date keeps a cache for each thread.
 */
#include "platform/database/sqlite_oracle.h"

#include <sqlite3.h>

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/system/clock.h"

namespace platform::oracle {
namespace {

// ---------------------------------------------------------------- date formats

enum class Element {
    Litteral,
    Annee4,
    // Two digits within the current century.
    Annee2,
    AnneeRR,
    Mois,
    MoisCourt,
    MoisLong,
    Jour,
    // When read, it takes the place of the month and the day.
    JourAnnee,
    // Written as 1 for Sunday to 7 for Saturday; when read, passed over.
    JourSemaine,
    JourCourt,
    JourLong,
    Heure24,
    Heure12,
    Minute,
    Seconde,
    Meridien,
    // Gives no text: each occurrence turns the padding of what follows off, or back on.
    Fm
};

struct Jeton {
    Element element;
    QString texte;  // the literal text
};

// Several spellings may give one element. AM and PM do: either one in a format only asks for the
// half of the day, and the date decides which is written.
struct Motif {
    const char* texte;
    Element element;
};

// Longest first, so that "MONTH" is not read as "MON" + "TH".
const Motif motifs[] = {
    {"YYYY", Element::Annee4},   {"RRRR", Element::Annee4},   {"MONTH", Element::MoisLong}, {"HH24", Element::Heure24},
    {"HH12", Element::Heure12},  {"DDD", Element::JourAnnee}, {"DAY", Element::JourLong},   {"MON", Element::MoisCourt},
    {"YY", Element::Annee2},     {"RR", Element::AnneeRR},    {"MM", Element::Mois},        {"DD", Element::Jour},
    {"DY", Element::JourCourt},  {"HH", Element::Heure12},    {"MI", Element::Minute},      {"SS", Element::Seconde},
    {"AM", Element::Meridien},   {"PM", Element::Meridien},   {"FM", Element::Fm},          {"FX", Element::Litteral},
    {"D", Element::JourSemaine},
};

// Upper case one character at a time. QString::toUpper may lengthen the text ("ß" gives "SS", a
// ligature two letters), and the positions found in the copy must stay those of the original.
QString Majuscules(const QString& texte) {
    QString m = texte;
    for (QChar& c : m) c = c.toUpper();
    return m;
}

// Elements are searched in the upper-case copy, and literal text is taken from the original, so
// "dd" is recognised and a quoted text keeps its case. "DD/MM" gives Jour, the literal "/", then
// Mois.
std::vector<Jeton> Decoupe_format(const QString& format) {
    std::vector<Jeton> jetons;
    const QString f = Majuscules(format);
    int i = 0;
    while (i < f.size()) {
        if (f[i] == QLatin1Char('"')) {
            const int fin = f.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote runs to the end of the format; i then lies past the end and the
            // loop stops.
            const int bout = fin < 0 ? f.size() : fin;
            jetons.push_back({Element::Litteral, format.mid(i + 1, bout - i - 1)});
            i = bout + 1;
            continue;
        }
        bool trouve = false;
        for (const auto& m : motifs) {
            const QLatin1String t(m.texte);
            if (f.mid(i, t.size()) == t) {
                // FX is consumed without leaving a token, so it has no effect on reading or
                // writing.
                if (QLatin1String(m.texte) != QLatin1String("FX")) jetons.push_back({m.element, QString()});
                i += t.size();
                trouve = true;
                break;
            }
        }
        // What the table does not know, letters included, becomes a literal of one character.
        if (!trouve) {
            jetons.push_back({Element::Litteral, QString(format[i])});
            ++i;
        }
    }
    return jetons;
}

// In calendar order: the index is the month less 1, and the first three letters are the short
// name.
const char* const noms_mois[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                 "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Monday first, to match QDate::dayOfWeek() less 1.
const char* const noms_jours[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};

// Skips spaces, then reads at most max_chiffres digits and leaves pos after them. The limit is
// what separates fields written without a separator: "20240315" read by 4, 2 and 2 gives 2024, 3
// and 15. Without a digit, ok is false and the result 0.
int Lit_entier(const QString& t, int& pos, int max_chiffres, bool& ok) {
    while (pos < t.size() && t[pos] == QLatin1Char(' ')) ++pos;
    int n = 0, lus = 0;
    while (pos < t.size() && lus < max_chiffres && t[pos].isDigit()) {
        n = n * 10 + t[pos].digitValue();
        ++pos;
        ++lus;
    }
    ok = lus > 0;
    return n;
}

// ---------------------------------------------------------------- SQLite glue

QString Texte(sqlite3_value* v) {
    // The text is asked for before its length: the first call may convert the value, and the
    // second then measures the converted bytes. Null has no text and gives an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void Resultat_texte(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, as `u` is gone when this function returns.
    sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

void Resultat_erreur(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    sqlite3_result_error(ctx, u.constData(), static_cast<int>(u.size()));
}

// Looks at the stored type, not at the content: the text '12' is not a number here.
bool Est_nombre(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// Text must convert whole: ' 12.5 ' gives 12.5, while '12a' and '' give no value, as Null does.
std::optional<double> Nombre(sqlite3_value* v) {
    if (Est_nombre(v)) return sqlite3_value_double(v);
    if (sqlite3_value_type(v) == SQLITE_NULL) return std::nullopt;
    bool ok = false;
    const double d = Texte(v).trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}

void Resultat_nombre(sqlite3_context* ctx, double d) {
    // A whole value goes back as an integer, so that 3.0 reads as 3. The bound lies just under
    // 2^53, up to which a double holds every integer exactly. Infinities and NaN fail the test and
    // stay floating.
    if (std::floor(d) == d && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else
        sqlite3_result_double(ctx, d);
}

// The seconds to add to the local clock, held in a table of the database itself. Without the
// table, or without a row in it, the shift is 0.
qint64 Ecart_horloge(sqlite3* base) {
    sqlite3_stmt* st = nullptr;
    qint64 ecart = 0;
    if (sqlite3_prepare_v2(base, "SELECT DECALAGE_SECONDES FROM main.HORLOGE_SERVEUR", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        ecart = sqlite3_column_int64(st, 0);
    // Needed on every path, or the statement would stay open on the connection. When the
    // preparation failed the pointer is null, and finalizing it does nothing.
    sqlite3_finalize(st);
    return ecart;
}

void f_sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    // Read again at each call, so a change of the table counts from the next sysdate on.
    const qint64 ecart = Ecart_horloge(sqlite3_context_db_handle(ctx));
    Resultat_texte(ctx, Ecrit_date_iso(Maintenant().addSecs(ecart)));
}

// The dates to_date gave lately: a posting writes thousands of rows on a few days, and each reading
// asks the time zone for today (the year and month a format may leave out). Kept while the
// universal clock stays within a quarter of an hour, within which no local day begins.
struct Dates_lues {
    // The quarter of an hour the entries belong to; -1 before the first use, so that the first
    // call sets it.
    qint64 quart = -1;
    // From the text and its format, joined as f_to_date does, to the ISO text.
    QHash<QString, QString> iso;
};
Dates_lues& Dates_recentes() {
    // One cache for each thread, so no lock is needed around it.
    thread_local Dates_lues dates;
    return dates;
}

void f_to_date(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QString texte = Texte(argv[0]);
    // The separator keeps the two parts apart: without it, the text "1" with the format "23" and
    // the text "12" with the format "3" would share one entry.
    const QString cle =
        texte + QChar(0x1f) + (argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL ? Texte(argv[1]) : QString());
    Dates_lues& recentes = Dates_recentes();
    const qint64 quart = Maintenant_ms() / (15 * 60 * 1000);
    // A new quarter makes the entries stale, and 4096 of them bound the memory. Either way the
    // whole cache is emptied; no order of age is kept.
    if (quart != recentes.quart || recentes.iso.size() >= 4096) {
        recentes.iso.clear();
        recentes.quart = quart;
    }
    if (const auto it = recentes.iso.constFind(cle); it != recentes.iso.cend()) return Resultat_texte(ctx, *it);
    std::optional<QDateTime> d;
    if (argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL)
        d = Lit_date(texte, Texte(argv[1]));
    else
        d = Lit_date_iso(texte);
    // Without a format argument, a text that is not ISO is tried day first: '05/03/2024' is 5
    // March, at midnight since the text ends before the time. With a format argument, a failed
    // reading is final.
    if (!d) d = argc > 1 ? std::nullopt : Lit_date(texte, QStringLiteral("DD/MM/YYYY HH24:MI:SS"));
    if (!d)
        return Resultat_erreur(ctx, QStringLiteral("ORA-01858: la date '%1' ne correspond pas au format '%2'")
                                        .arg(texte, argc > 1 ? Texte(argv[1]) : QString()));
    const QString iso = Ecrit_date_iso(*d);
    // Reached by successful readings only, so a text in error is read again and reports its error
    // each time.
    recentes.iso.insert(cle, iso);
    Resultat_texte(ctx, iso);
}

// The stored type chooses the path: a number goes to Ecrit_nombre and ISO text to Ecrit_date.
// Other text is formatted as a number when it converts and a format is given, and comes back
// unchanged otherwise.
void f_to_char(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) return sqlite3_result_null(ctx);
    const bool avec_format = argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL;
    const QString format = avec_format ? Texte(argv[1]) : QString();
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(argv[0]);
        return Resultat_texte(ctx, avec_format ? Ecrit_nombre(d, format) : Ecrit_nombre(d));
    }
    const QString texte = Texte(argv[0]);
    // Tried before the number, since dates are stored as text here.
    if (const auto d = Lit_date_iso(texte))
        return Resultat_texte(ctx, Ecrit_date(*d, avec_format ? format : QStringLiteral("DD/MM/YY")));
    bool ok = false;
    const double n = texte.trimmed().toDouble(&ok);
    if (ok && avec_format) return Resultat_texte(ctx, Ecrit_nombre(n, format));
    Resultat_texte(ctx, texte);
}

void f_to_number(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (Est_nombre(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    QString t = Texte(argv[0]).trimmed();
    // Commas are taken for group separators: '1,234.5' becomes 1234.5.
    t.remove(QLatin1Char(','));
    // Oracle takes an empty text for Null, so a blank one is no error here.
    if (t.isEmpty()) return sqlite3_result_null(ctx);
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok) return Resultat_erreur(ctx, QStringLiteral("ORA-01722: nombre non valide : '%1'").arg(t));
    Resultat_nombre(ctx, d);
}

void f_nvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, argv[sqlite3_value_type(argv[0]) == SQLITE_NULL ? 1 : 0]);
}

void f_nvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // nvl2(3, 'a', 'b') gives 'a' and nvl2(Null, 'a', 'b') gives 'b'. The chosen argument is
    // returned with its own type.
    sqlite3_result_value(ctx, argv[sqlite3_value_type(argv[0]) == SQLITE_NULL ? 2 : 1]);
}

// DECODE's equality, in which two Nulls are equal, unlike SQL's "=". One number is enough for a
// comparison by value, so 1 equals '1.0', and a text that does not convert is merely different.
// Two texts are compared as they are: '1' and '1.0' differ.
bool Egaux(sqlite3_value* a, sqlite3_value* b) {
    const bool na = sqlite3_value_type(a) == SQLITE_NULL, nb = sqlite3_value_type(b) == SQLITE_NULL;
    if (na || nb) return na && nb;
    if (Est_nombre(a) || Est_nombre(b)) {
        const auto x = Nombre(a), y = Nombre(b);
        return x && y && *x == *y;
    }
    return Texte(a) == Texte(b);
}

void f_decode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 3) return Resultat_erreur(ctx, QStringLiteral("ORA-00938: pas assez d'arguments pour decode"));
    // decode(x, 1, 'a', 2, 'b', 'c') has 6 arguments: the loop tests those at 1 and 3, the first
    // match wins, and i ends at 5, the default. Without 'c' there are 5, i reaches argc and the
    // answer is Null.
    int i = 1;
    for (; i + 1 < argc; i += 2)
        if (Egaux(argv[0], argv[i])) return sqlite3_result_value(ctx, argv[i + 1]);
    if (i < argc) return sqlite3_result_value(ctx, argv[i]);
    sqlite3_result_null(ctx);
}

void f_trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // Text is tried as a date first; what is not one goes on to the numeric branch below.
    if (!Est_nombre(argv[0])) {
        if (const auto d = Lit_date_iso(Texte(argv[0]))) {
            // From 2024-03-15 10:30, 'MM' gives 2024-03-01, 'YYYY' gives 2024-01-01 and no format
            // gives 2024-03-15, each at midnight.
            const QString f = argc > 1 ? Texte(argv[1]).toUpper() : QStringLiteral("DD");
            QDate j = d->date();
            if (f.startsWith(QLatin1String("MM")) || f.startsWith(QLatin1String("MON")))
                j = QDate(j.year(), j.month(), 1);
            else if (f.startsWith(QLatin1String("Y")))
                j = QDate(j.year(), 1, 1);
            return Resultat_texte(ctx, Ecrit_date_iso(QDateTime(j, QTime(0, 0))));
        }
    }
    const auto n = Nombre(argv[0]);
    if (!n) return Resultat_erreur(ctx, QStringLiteral("ORA-01722: nombre non valide"));
    const int decimales = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    // Scales, cuts toward zero and scales back: trunc(-12.345, 1) goes through -123.45 and -123 to
    // -12.3. A negative count cuts to the left of the decimal point.
    const double p = std::pow(10.0, decimales);
    Resultat_nombre(ctx, std::trunc(*n * p) / p);
}

// Oracle's character values in SQL hold at most 4000 bytes (VARCHAR2 without extended sizes):
// LPAD and RPAD never answer a longer text there, they cut it. The cap here counts characters,
// the same thing for the single-byte texts of the formulation schema. It also keeps a stray width
// (a wrong column, 1E12) from asking for gigabytes.
constexpr qint64 largeur_max_remplissage = 4000;

// The common work of LPAD and RPAD, which differ only in the side that receives the filling.
void Remplit(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool a_gauche) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString s = Texte(argv[0]);
    // Read as a 64-bit integer: the 32-bit reading wraps a large width around to any value.
    const int n = static_cast<int>(std::min(sqlite3_value_int64(argv[1]), largeur_max_remplissage));
    const QString motif = argc > 2 ? Texte(argv[2]) : QStringLiteral(" ");
    // An empty pattern, which a Null third argument also gives, has to stop here: the filling loop
    // below would not end with it.
    if (n <= 0 || motif.isEmpty()) return sqlite3_result_null(ctx);
    // Both functions keep the beginning of a text that is too long: lpad('abcdef', 4) gives
    // 'abcd'.
    if (s.size() >= n) return Resultat_texte(ctx, s.left(n));
    QString remplissage;
    while (remplissage.size() < n - s.size()) remplissage += motif;
    // The last copy of the pattern may go too far: for lpad('7', 4, 'ab') the loop builds 'abab',
    // cut to 'aba', and the answer is 'aba7'.
    remplissage.truncate(n - s.size());
    Resultat_texte(ctx, a_gauche ? remplissage + s : s + remplissage);
}

void f_lpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { Remplit(ctx, argc, argv, true); }
void f_rpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { Remplit(ctx, argc, argv, false); }

void f_mod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto a = Nombre(argv[0]), b = Nombre(argv[1]);
    if (!a || !b) return sqlite3_result_null(ctx);
    // Oracle answers the dividend for a zero divisor, where fmod would give NaN.
    if (*b == 0) return Resultat_nombre(ctx, *a);
    // fmod keeps the dividend's sign, as Oracle's MOD does: mod(-7, 3) gives -1.
    Resultat_nombre(ctx, std::fmod(*a, *b));
}

// Oracle's SUBSTR: position 0 counts as 1, a negative position counts from the end, and an empty
// answer is Null.
void f_substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString s = Texte(argv[0]);
    qint64 debut = sqlite3_value_int64(argv[1]);
    if (debut == 0) debut = 1;
    // In 'ABCDE', -2 becomes 5 - 2 + 1 = 4, the position of 'D'. A position still below 1 lies
    // before the text and gives Null.
    if (debut < 0) debut = s.size() + debut + 1;
    if (debut < 1 || debut > s.size()) return sqlite3_result_null(ctx);
    qint64 longueur = s.size() - debut + 1;
    if (argc > 2) {
        if (sqlite3_value_type(argv[2]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        // Compared in 64 bits, so a very large length simply means the rest of the text. Zero or a
        // negative length falls to the Null below.
        longueur = std::min<qint64>(longueur, sqlite3_value_int64(argv[2]));
    }
    if (longueur < 1) return sqlite3_result_null(ctx);
    Resultat_texte(ctx, s.mid(debut - 1, longueur));
}

// SQLITE_DETERMINISTIC lets SQLite reuse an answer for the same arguments within a statement. A
// function that reads the clock at each call, as sysdate does, has to be registered without it.
void Enregistre(sqlite3* base, const char* nom, int nb_args, void (*f)(sqlite3_context*, int, sqlite3_value**),
                bool deterministe = true) {
    sqlite3_create_function(base, nom, nb_args, SQLITE_UTF8 | (deterministe ? SQLITE_DETERMINISTIC : 0), nullptr, f,
                            nullptr, nullptr);
}

bool Debut_identifiant(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
// Digits, '$' and '#' may continue a name but not begin one.
bool Suite_identifiant(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

}  // namespace

// ---------------------------------------------------------------- public

void Enregistre_fonctions(sqlite3* base) {
    // SQLite tells functions apart by name and number of arguments, so an optional argument takes
    // one registration for each count. They belong to this connection alone: another one needs its
    // own call.
    Enregistre(base, "sysdate", 0, f_sysdate, false);
    Enregistre(base, "to_date", 1, f_to_date);
    Enregistre(base, "to_date", 2, f_to_date);
    Enregistre(base, "to_char", 1, f_to_char);
    Enregistre(base, "to_char", 2, f_to_char);
    Enregistre(base, "to_number", 1, f_to_number);
    Enregistre(base, "to_number", 2, f_to_number);
    Enregistre(base, "nvl", 2, f_nvl);
    Enregistre(base, "nvl2", 3, f_nvl2);
    // -1 accepts any number of arguments; f_decode checks the minimum itself.
    Enregistre(base, "decode", -1, f_decode);
    Enregistre(base, "trunc", 1, f_trunc);
    Enregistre(base, "trunc", 2, f_trunc);
    Enregistre(base, "lpad", 2, f_lpad);
    Enregistre(base, "lpad", 3, f_lpad);
    Enregistre(base, "rpad", 2, f_rpad);
    Enregistre(base, "rpad", 3, f_rpad);
    Enregistre(base, "mod", 2, f_mod);
    // Takes the place of SQLite's own substr, which treats position 0 and an empty answer
    // differently.
    Enregistre(base, "substr", 2, f_substr);
    Enregistre(base, "substr", 3, f_substr);
}

// The formulation schema's package, as the program calls it in an anonymous block:
//   Declare RC number;begin RC := OWNER.pck_st_pfo.<function>(arguments);end;
// On a stand-in each call becomes the statement the package's function amounts to:
//  - f_dt_pd_set(formula,version[,date]) sets a version's production date: the version's DT_PD set
//    to the date given, or to the server's date without one;
//  - f_ton_n(formula,version,code length,date,tonnes) records a produced tonnage, and the form
//    f_ton_n(factory code,0,formula,version,code length,date,tonnes) of a factory that names its
//    product: a row of ST_PFO_TON for the formula's internal version of that displayed number (the
//    number itself when the formula has none) and its system.
// The arguments keep their order in the statement made, so that values bound to "?" placeholders
// reach the arguments they were bound for.
std::optional<QString> Traduit_bloc_plsql(const QString& sql) {
    // Group 1 is the function and group 2 its raw argument list; the owner before the package is
    // optional and dropped. The dot also matches line ends, since the arguments may spread over
    // several lines.
    static const QRegularExpression bloc(
        QStringLiteral(
            R"(^\s*declare\s+rc\s+number\s*;\s*begin\s+rc\s*:=\s*(?:\w+\.)?pck_st_pfo\.(f_dt_pd_set|f_ton_n)\s*\((.*)\)\s*;\s*end\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = bloc.match(sql);
    if (!m.hasMatch()) return std::nullopt;
    // The arguments, split at the commas outside literals and parentheses.
    const QString liste = m.captured(2);
    QStringList arguments;
    QString courant;
    int profondeur = 0;
    bool litteral = false;
    for (const QChar c : liste) {
        // A doubled quote flips the flag twice and so stays inside its literal. The list
        // 1,nvl(a,2),'x,y' gives three arguments: the commas in the parentheses and in the literal
        // do not separate.
        if (c == QLatin1Char('\'')) litteral = !litteral;
        if (!litteral && c == QLatin1Char('(')) ++profondeur;
        if (!litteral && c == QLatin1Char(')')) --profondeur;
        if (!litteral && profondeur == 0 && c == QLatin1Char(',')) {
            arguments << courant.trimmed();
            courant.clear();
            continue;
        }
        courant += c;
    }
    // No comma follows the last argument. An empty list gives one empty argument, which the counts
    // below turn away.
    arguments << courant.trimmed();
    // An open literal or unbalanced parentheses mean the list was not understood, so nothing is
    // translated.
    if (litteral || profondeur != 0) return std::nullopt;
    if (m.captured(1).compare(QLatin1String("f_ton_n"), Qt::CaseInsensitive) == 0) {
        // F formula, V version, L code length, D date, T tonnes; C factory code and Z its zero first.
        QStringList noms = {QStringLiteral("F"), QStringLiteral("V"), QStringLiteral("L"), QStringLiteral("D"),
                            QStringLiteral("T")};
        if (arguments.size() == 7) noms = QStringList{QStringLiteral("C"), QStringLiteral("Z")} + noms;
        if (arguments.size() != noms.size()) return std::nullopt;
        QStringList colonnes;
        // Each argument is written once, in its place, as a named column of the subquery A: "12,
        // 3" begins "12 AS F, 3 AS V". The outer query uses A.F and A.V several times by name, so
        // a "?" is not repeated and takes its own value. The columns it does not use stay for the
        // same reason: their placeholders still consume the values bound to them.
        for (qsizetype i = 0; i < arguments.size(); ++i) colonnes << arguments[i] + QStringLiteral(" AS ") + noms[i];
        return QStringLiteral(
                   "INSERT INTO ST_PFO_TON (SP_NR, VE_NR, SY_NR, DT, TON) SELECT A.F, "
                   "coalesce((SELECT max(P.VE_NR) FROM ST_PFO P WHERE P.SP_NR = A.F AND P.VE_NR_TOON = A.V), A.V), "
                   "(SELECT S.SY_NR FROM SP S WHERE S.NR = A.F), A.D, A.T FROM (SELECT %1) A")
            .arg(colonnes.join(QStringLiteral(", ")));
    }
    if (arguments.size() < 2 || arguments.size() > 3) return std::nullopt;
    // The bare word is enough here: Adapte_requete turns it into the call sysdate().
    const QString date = arguments.size() == 3 ? arguments[2] : QStringLiteral("sysdate");
    return QStringLiteral("UPDATE ST_PFO SET DT_PD = %1 WHERE SP_NR = %2 AND VE_NR = %3")
        .arg(date, arguments[0], arguments[1]);
}

// SQLite requires FROM after DELETE and INTO after INSERT. Only the beginning of the text is
// looked at: "delete T where N = 1" becomes "delete from T where N = 1".
static QString Ajoute_mot_implicite(const QString& sql) {
    // The lookaheads consume nothing, so the match ends right where the word goes in. \b lets a
    // table named FROMAGES through as a name. (?=\w) keeps the pattern from giving back one of
    // several blanks to get past a "from" that is already there.
    static const QRegularExpression implicite(QStringLiteral(R"(^(\s*)(delete|insert)(\s+)(?!(?:from|into)\b)(?=\w))"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto m = implicite.match(sql);
    if (!m.hasMatch()) return sql;
    const bool suppression = m.captured(2).compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0;
    return sql.left(m.capturedEnd(0)) + (suppression ? QStringLiteral("from ") : QStringLiteral("into ")) +
           sql.mid(m.capturedEnd(0));
}

// Copies the text in one pass and changes only words outside literals, quoted names and comments.
// With OWN among the owners, "select sysdate from OWN.T" becomes "select sysdate() from main.T"; a
// SYS prefix becomes temp.
QString Adapte_requete(const QString& requete, const QStringList& proprietaires) {
    const QString sql = Ajoute_mot_implicite(requete);
    QString sortie;
    sortie.reserve(sql.size() + 16);
    const int n = sql.size();
    int i = 0;
    QChar precedent;  // last significant character written
    // Looks past blanks without moving i, so that "sysdate ()" does not receive a second pair of
    // parentheses. At the end of the text it gives a null character.
    auto suivant_significatif = [&](int j) {
        while (j < n && sql[j].isSpace()) ++j;
        return j < n ? sql[j] : QChar();
    };
    while (i < n) {
        const QChar c = sql[i];
        // Literals and quoted names: copied whole.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar fin = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            while (j < n) {
                if (sql[j] == fin) {
                    // A doubled quote is part of the content: 'l''eau' is one literal. A bracketed
                    // name ends at its first ']'.
                    if (fin != QLatin1Char(']') && j + 1 < n && sql[j + 1] == fin) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // When the closing character is absent, j is n: mid() takes what is left and the loop
            // ends.
            sortie += sql.mid(i, j + 1 - i);
            i = j + 1;
            // Without this, the point of T."C" would remain the last character seen, and the next
            // word would pass for a qualified one.
            precedent = fin;
            continue;
        }
        // Comments leave `precedent` alone, so a point before a comment still qualifies the word
        // after it.
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            sortie += sql.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            // A comment that is not closed runs to the end of the text.
            j = j < 0 ? n : j + 2;
            sortie += sql.mid(i, j - i);
            i = j;
            continue;
        }
        // The look at the previous character keeps the E of 1E5 from beginning a word.
        if (Debut_identifiant(c) && !(i > 0 && Suite_identifiant(sql[i - 1]))) {
            int j = i + 1;
            while (j < n && Suite_identifiant(sql[j])) ++j;
            const QString mot = sql.mid(i, j - i);
            // A word after a point is part of a longer name and stays as it is, as in T.SYSDATE.
            // An owner or SYS is replaced only when it comes first and a point follows it
            // directly.
            const bool qualifie = precedent == QLatin1Char('.');
            const bool prefixe = j < n && sql[j] == QLatin1Char('.');
            if (!qualifie && prefixe && proprietaires.contains(mot, Qt::CaseInsensitive))
                sortie += QLatin1String("main");
            else if (!qualifie && prefixe && mot.compare(QLatin1String("SYS"), Qt::CaseInsensitive) == 0)
                sortie += QLatin1String("temp");
            else if (!qualifie && !prefixe && mot.compare(QLatin1String("sysdate"), Qt::CaseInsensitive) == 0 &&
                     suivant_significatif(j) != QLatin1Char('('))
                sortie += QLatin1String("sysdate()");
            else
                sortie += mot;
            precedent = sql[j - 1];
            i = j;
            continue;
        }
        sortie += c;
        if (!c.isSpace()) precedent = c;
        ++i;
    }
    return sortie;
}

std::optional<QDateTime> Lit_date_iso(const QString& texte) {
    // The time is optional, and within it the seconds and their fraction, which is dropped.
    // "2024-03-15" and "2024-03-15T10:30" both match.
    static const QRegularExpression iso(
        QStringLiteral(R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?\s*$)"));
    const auto m = iso.match(texte);
    if (!m.hasMatch()) return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Groups that took no part are empty and toInt() makes them 0, so a date alone means midnight.
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern counts digits only; a date such as 2024-02-30 is turned away here.
    if (!d.isValid() || !t.isValid()) return std::nullopt;
    return QDateTime(d, t);
}

// Fixed widths with the largest unit first: for years of four digits, the order of the texts is
// the order of the dates.
QString Ecrit_date_iso(const QDateTime& date) { return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

std::optional<QDateTime> Lit_date(const QString& texte, const QString& format) {
    const QDate aujourdhui = Aujourdhui();
    // What the format leaves out takes Oracle's defaults: this year, this month, day 1, midnight.
    // "10:30" read by HH24:MI is the first of the current month at 10:30.
    int annee = aujourdhui.year(), mois = aujourdhui.month(), jour = 1, jour_annee = 0;
    int heure = 0, minute = 0, seconde = 0;
    bool pm = false, meridien = false;
    int pos = 0;
    const QString t = texte;
    for (const Jeton& j : Decoupe_format(format)) {
        bool ok = true;
        switch (j.element) {
            case Element::Fm: break;
            case Element::Litteral:
                // Any two marks that are neither letter nor digit match each other, so DD/MM/YYYY
                // reads "15-03-2024". When there is no match pos stays where it is, so "15032024"
                // is read as well.
                for (const QChar c : j.texte) {
                    if (pos < t.size() &&
                        (t[pos].toUpper() == c.toUpper() || (!t[pos].isLetterOrNumber() && !c.isLetterOrNumber())))
                        ++pos;
                }
                break;
            case Element::Annee4: annee = Lit_entier(t, pos, 4, ok); break;
            case Element::Annee2: annee = aujourdhui.year() / 100 * 100 + Lit_entier(t, pos, 2, ok); break;
            case Element::AnneeRR: {
                // Up to four digits are taken, so that a full year stays whole: 1998 is kept, 98
                // gives 1998 and 7 gives 2007.
                const int a = Lit_entier(t, pos, 4, ok);
                annee = a >= 100 ? a : (a < 50 ? 2000 + a : 1900 + a);
                break;
            }
            case Element::Mois: mois = Lit_entier(t, pos, 2, ok); break;
            case Element::MoisCourt:
            case Element::MoisLong: {
                ok = false;
                for (int m = 0; m < 12 && !ok; ++m) {
                    const QString nom = QLatin1String(noms_mois[m]);
                    // The full name goes first: in "MARCH" the short one would match too and leave
                    // "CH" to the next token. Both month elements accept either form.
                    for (const QString& essai : {nom, nom.left(3)}) {
                        if (t.mid(pos, essai.size()).compare(essai, Qt::CaseInsensitive) == 0) {
                            mois = m + 1;
                            pos += essai.size();
                            ok = true;
                            break;
                        }
                    }
                }
                break;
            }
            case Element::Jour: jour = Lit_entier(t, pos, 2, ok); break;
            case Element::JourAnnee: jour_annee = Lit_entier(t, pos, 3, ok); break;
            // Read only to move past it; the date comes from the other elements.
            case Element::JourSemaine: Lit_entier(t, pos, 1, ok); break;
            case Element::JourCourt:
            case Element::JourLong:
                while (pos < t.size() && t[pos].isLetter()) ++pos;
                break;
            case Element::Heure24: heure = Lit_entier(t, pos, 2, ok); break;
            case Element::Heure12:
                // Converted after the loop, because AM or PM may stand before or after the hour.
                heure = Lit_entier(t, pos, 2, ok);
                meridien = true;
                break;
            case Element::Minute: minute = Lit_entier(t, pos, 2, ok); break;
            case Element::Seconde: seconde = Lit_entier(t, pos, 2, ok); break;
            case Element::Meridien:
                // Two characters are passed over whatever they are, and only PM sets the flag.
                if (t.mid(pos, 2).compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0) pm = true;
                pos = std::min<int>(pos + 2, t.size());
                break;
        }
        if (!ok) {
            // Oracle stops at the end of the text: the rest of the format keeps its defaults.
            if (t.mid(pos).trimmed().isEmpty()) break;
            return std::nullopt;
        }
    }
    // Text left over once the format is used up makes the reading fail; blanks may remain.
    if (!t.mid(pos).trimmed().isEmpty()) return std::nullopt;
    if (meridien) {
        if (heure < 1 || heure > 12) return std::nullopt;
        // 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
        heure = heure % 12 + (pm ? 12 : 0);
    }
    // A day of the year wins over month and day: 60 in 2024 is 1 January plus 59 days, 29
    // February.
    QDate d = jour_annee > 0 ? QDate(annee, 1, 1).addDays(jour_annee - 1) : QDate(annee, mois, jour);
    const QTime h(heure, minute, seconde);
    if (!d.isValid() || !h.isValid()) return std::nullopt;
    return QDateTime(d, h);
}

// Writes the tokens one after the other; FM acts on those that follow it, so its place in the
// format counts.
QString Ecrit_date(const QDateTime& date, const QString& format) {
    QString s;
    bool fm = false;
    const QDate d = date.date();
    const QTime h = date.time();
    // March is "03", or "3" under FM.
    auto nombre = [&](int v, int largeur) {
        return fm ? QString::number(v) : QStringLiteral("%1").arg(v, largeur, 10, QLatin1Char('0'));
    };
    // Names are padded to nine characters, the length of SEPTEMBER and WEDNESDAY, so that what
    // follows lines up; FM leaves them as they are.
    auto nom = [&](const QString& n, int largeur) { return fm ? n : n.leftJustified(largeur); };
    for (const Jeton& j : Decoupe_format(format)) {
        switch (j.element) {
            case Element::Fm: fm = !fm; break;
            case Element::Litteral: s += j.texte; break;
            case Element::Annee4: s += nombre(d.year(), 4); break;
            case Element::Annee2:
            // Keeps its two digits even under FM: 2005 gives "05".
            case Element::AnneeRR: s += QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0')); break;
            case Element::Mois: s += nombre(d.month(), 2); break;
            case Element::MoisCourt: s += QString::fromLatin1(noms_mois[d.month() - 1]).left(3); break;
            case Element::MoisLong: s += nom(QString::fromLatin1(noms_mois[d.month() - 1]), 9); break;
            case Element::Jour: s += nombre(d.day(), 2); break;
            case Element::JourAnnee: s += nombre(d.dayOfYear(), 3); break;
            // Qt numbers Monday 1 to Sunday 7; the remainder brings Sunday to 1 and Monday to 2.
            case Element::JourSemaine: s += QString::number(d.dayOfWeek() % 7 + 1); break;
            case Element::JourCourt: s += QString::fromLatin1(noms_jours[d.dayOfWeek() - 1]).left(3); break;
            case Element::JourLong: s += nom(QString::fromLatin1(noms_jours[d.dayOfWeek() - 1]), 9); break;
            case Element::Heure24: s += nombre(h.hour(), 2); break;
            // Hours 0 and 12 both show as 12, and hour 13 as 1.
            case Element::Heure12: s += nombre(h.hour() % 12 == 0 ? 12 : h.hour() % 12, 2); break;
            case Element::Minute: s += nombre(h.minute(), 2); break;
            case Element::Seconde: s += nombre(h.second(), 2); break;
            case Element::Meridien: s += h.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"); break;
        }
    }
    return s;
}

// The form without a model: whole values are written as integers, others with at most 15
// significant digits, which hides binary rounding: 0.1 + 0.2 comes out as ".3".
QString Ecrit_nombre(double valeur) {
    QString s;
    if (std::floor(valeur) == valeur && std::fabs(valeur) < 1e15)
        s = QString::number(static_cast<qint64>(valeur));
    else
        s = QString::number(valeur, 'g', 15);
    // Oracle writes no zero before the decimal point.
    if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
    // The zero stands at index 1, after the sign: "-0.5" becomes "-.5".
    if (s.startsWith(QLatin1String("-0."))) s.remove(1, 1);
    return s;
}

// Rounds the value to the model's decimals, then lays its digits into the model and adds a column
// for the sign: 1234.5 in "9,990.00" gives " 1,234.50". Digits that do not fit give a row of "#".
QString Ecrit_nombre(double valeur, const QString& format) {
    QString f = Majuscules(format).trimmed();
    bool fm = false;
    if (f.startsWith(QLatin1String("FM"))) {
        fm = true;
        f = f.mid(2);
    }
    int point = f.indexOf(QLatin1Char('.'));
    // D also marks the decimal point, and is looked for only when the model has no '.'.
    if (point < 0) point = f.indexOf(QLatin1Char('D'));
    const QString modele_entier = point < 0 ? f : f.left(point);
    const QString modele_decimal = point < 0 ? QString() : f.mid(point + 1);
    int positions = 0, zeros = 0;
    for (int i = 0; i < modele_entier.size(); ++i) {
        const QChar c = modele_entier[i];
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            ++positions;
            // The first 0 sets the least number of digits shown: it counts the positions from
            // itself to the right, so "9099" gives 3. The test on zeros makes this happen once.
            if (c == QLatin1Char('0') && zeros == 0) {
                for (int k = i; k < modele_entier.size(); ++k)
                    if (modele_entier[k] == QLatin1Char('9') || modele_entier[k] == QLatin1Char('0')) ++zeros;
            }
        }
    }
    int decimales = 0;
    for (const QChar c : modele_decimal)
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) ++decimales;

    // Rounding comes before the check of the width: 9.99 in "9.9" becomes 10.0, which no longer
    // fits.
    const QString chiffres = QString::number(std::fabs(valeur), 'f', decimales);
    QString entier = chiffres.section(QLatin1Char('.'), 0, 0);
    QString decimal = chiffres.section(QLatin1Char('.'), 1, 1);
    // Read as digits, not as a number: 1E19 has more digits than a 64-bit integer holds.
    const auto non_nul = [](const QString& c) {
        return std::any_of(c.begin(), c.end(), [](QChar x) { return x != QLatin1Char('0'); });
    };
    // The sign follows the rounded digits: -0.001 in "9.99" is written as a zero, without a minus.
    const bool negatif = valeur < 0 && (non_nul(entier) || non_nul(decimal));
    // A lone zero disappears before a decimal point, so 0.5 in "9.99" gives "  .50". A 0 in the
    // model brings it back through the filling below: "0.99" gives " 0.50".
    if (entier == QLatin1String("0") && (point >= 0 || positions == 0)) entier.clear();
    if (entier.isEmpty() && point < 0) entier = QStringLiteral("0");
    while (entier.size() < zeros) entier.prepend(QLatin1Char('0'));
    // The row is one longer than the model, for the sign: 1234 in "999" gives "####".
    if (entier.size() > std::max(positions, 1) || (positions == 0 && !entier.isEmpty() && point >= 0))
        return QString(f.size() + 1, QLatin1Char('#'));

    // The integer part, laid into the model from the right.
    QString sortie_entier;
    // The digits not yet placed, counted down from the right. Once none is left, positions and
    // group separators become blanks: 12 in "9,999" shows no comma.
    int reste = entier.size();
    for (int i = modele_entier.size() - 1; i >= 0; --i) {
        const QChar c = modele_entier[i];
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            sortie_entier.prepend(reste > 0 ? entier[--reste] : QLatin1Char(' '));
        } else if (c == QLatin1Char(',') || c == QLatin1Char('G')) {
            sortie_entier.prepend(reste > 0 ? QLatin1Char(',') : QLatin1Char(' '));
        } else {
            sortie_entier.prepend(c);
        }
    }
    // The sign sits just before the first digit.
    int premier = 0;
    while (premier < sortie_entier.size() && sortie_entier[premier] == QLatin1Char(' ')) ++premier;
    // The column is there for positive values too, as a blank, so that both kinds line up: in
    // "999", 12 gives "  12" and -12 gives " -12".
    sortie_entier.insert(premier, negatif ? QLatin1Char('-') : QLatin1Char(' '));

    QString sortie = sortie_entier;
    if (point >= 0) {
        if (fm) {
            int k = modele_decimal.size() - 1;
            // FM drops final zeros that stand under a 9 of the model and stops at a 0: 1.5 in
            // "FM9.909" gives "1.50".
            while (!decimal.isEmpty() && decimal.endsWith(QLatin1Char('0')) && k >= 0 &&
                   modele_decimal[k] == QLatin1Char('9')) {
                decimal.chop(1);
                --k;
            }
        }
        sortie += QLatin1Char('.') + decimal;
    }
    // Takes away the blank of the sign and those of the unused positions.
    if (fm) sortie = sortie.trimmed();
    return sortie;
}

}  // namespace platform::oracle
