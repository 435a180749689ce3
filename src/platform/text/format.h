#pragma once
// The run time's conversions between numbers, dates and texts, as the factories' files, the SQL
// text and the journal expect them: format masks ("0.000", "##0.0000", "dd/mm/yyyy hh:nn:ss",
// "dd-mmm-yy"...), Val, CDbl, CStr, Str, IsNumeric, Trim, Left, Right and Mid.
//
// None of this reads the system's locale. The few settings the original took from the Windows
// regional settings (decimal separator, short date, long time) are the program's own, below; the
// start-up forces them as it forced the Windows ones, and their launch values are the French
// settings the program always ran with (a decimal point, dd/MM/yyyy, HH:mm:ss).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <string>

#include "platform/system/program_state.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Program-wide regional settings.

struct Type_parametres_regionaux {
    // Written by CStr and Format, read by CDbl and IsNumeric. Str and Val always use a point.
    QString separateur_decimal = QStringLiteral(".");
    // The Windows short-date picture (d, dd, M, MM, MMM, MMMM, yy, yyyy, 'quoted text').
    QString format_date_court = QStringLiteral("dd/MM/yyyy");
    // The Windows long-time picture (H, HH, h, hh, m, mm, s, ss, t, tt).
    QString format_heure_long = QStringLiteral("HH:mm:ss");
    // What "/" and ":" stand for in a format mask.
    QString separateur_date = QStringLiteral("/");
    QString separateur_heure = QStringLiteral(":");
    // Thousands grouping of the "#,##0" masks (French: a blank).
    QString separateur_milliers = QStringLiteral(" ");

    bool operator==(const Type_parametres_regionaux&) const = default;
};

// The settings in force.
#define PLATFORM_PARAMETRES_REGIONAUX(X) X(Type_parametres_regionaux, parametres_regionaux, {})
PIRANDEL_VARIABLES_PROGRAMME(PLATFORM_PARAMETRES_REGIONAUX)

// ---------------------------------------------------------------------------------------------
// Format.

// The language of month and day names in "mmm", "mmmm", "ddd", "dddd". The program ran under
// French settings, so French is the default ("janv.", "févr.", "mars"...); a few file formats ask
// for the English abbreviations ("JAN"-style output is built by the caller from "Jan").
enum class Langue_dates { Francais, Anglais };

// Format(valeur, masque): a number (or a text that reads as one) through a number mask, a date
// through a date mask, Null as the empty text, any other text unchanged. An empty mask gives the
// run time's default text (CStr).
QString Format(const QVariant& valeur, const QString& masque = QString(), Langue_dates langue = Langue_dates::Francais);

// Number masks: "0" and "#" digit places, "." the decimal point (written as the decimal
// separator), "," between digit places for thousands grouping, "%" (value times 100), literal
// text in double quotes or after a backslash, up to three sections "positive;negative;zero".
// Named masks: "General Number", "Fixed", "Standard", "Percent". Rounding is half away from zero
// on the value's 15 significant digits, as the run time does (2.675 with "0.00" gives 2.68).
// Run-time quirks kept on purpose: a mask whose decimals are all "#" keeps its point when
// nothing follows it (12 with "0.###" gives "12."), and a small negative value that rounds to
// zero keeps its sign (-0.001 with "0.00" gives "-0.00"). Scientific masks ("0.00E+00") are not
// supported: "E" is then written as it stands. A value that is not a finite number, or whose
// percentage is not, gives the empty text.
QString Format_nombre(double valeur, const QString& masque = QString());
// The digits of the masks above: |valeur|'s 15 significant digits rounded half away from zero to
// `decimales` places, as its integer digits (no leading zeros, "" below 1) and exactly `decimales`
// fraction digits. For the files whose numbers always take a point, whatever the regional settings.
void Chiffres_arrondis(double valeur, int decimales, std::string& entiers, std::string& fraction);
// Appends Format_nombre(valeur, masque) as Windows-1252 bytes (Encode_windows of that text), without
// the text in between for the masks of the factory files ("000.000", "##0.0000"): they write
// hundreds of numbers a formula.
void Ajoute_nombre_windows(QByteArray& octets, double valeur, const QString& masque);
// A number mask analysed once, for the writers of thousands of numbers through the same mask.
class Masque_nombre {
public:
    explicit Masque_nombre(QString masque);
    const QString& Texte() const { return masque_; }
    // What Ecrit may write at most.
    qsizetype Place_max() const;
    // Writes Format_nombre(valeur, masque) as Windows-1252 bytes from `sortie` on (Place_max bytes
    // at most) and gives their end, for a mask of digit places and a point, a one-character
    // decimal separator and a value of 15 digits to the mask's places; else writes nothing and
    // gives null.
    char* Ecrit(char* sortie, double valeur) const;
    // Appends the same bytes as Ajoute_nombre_windows(octets, valeur, Texte()), whatever the value.
    void Ajoute_windows(QByteArray& octets, double valeur) const;
    // A mask of digit places and at most one point, nothing else, and its text for a finite value.
    bool Simple() const { return simple_; }
    QString Texte_simple(double valeur) const;

private:
    // The sign and integer digits in `avant`, the decimals kept in `apres`, of a finite value.
    void Applique(double valeur, std::string& avant, std::string& apres) const;
    // How many of a value's `decimales_` fraction digits the mask keeps.
    int Decimales_gardees(const char* fraction) const;

    QString masque_;
    bool simple_ = false;
    qsizetype point_ = -1;
    int decimales_ = 0;
    int minimum_ = 0;       // integer digits always written
    int dernier_zero_ = 0;  // decimals always written (up to the last "0" place)
};

// Date masks (letters in either case): d dd ddd dddd ddddd (short date) dddddd (long date),
// w (weekday, Sunday = 1) ww (week of the year, weeks from Sunday, week 1 holds 1 January),
// m mm mmm mmmm (minutes instead of the month when m or mm follows an hour), q, y (day of the
// year) yy yyyy, h hh, n nn, s ss, ttttt (long time), c (date and time as CStr gives them),
// AM/PM am/pm A/P a/p (12-hour clock), "/" the date separator, ":" the time separator, text in
// double quotes or after a backslash; any other character is written as it stands.
QString Format_date(const QDateTime& moment, const QString& masque, Langue_dates langue = Langue_dates::Francais);
QString Format_date(const QDate& jour, const QString& masque, Langue_dates langue = Langue_dates::Francais);

// ---------------------------------------------------------------------------------------------
// Conversions.

// CStr of a number: up to 15 significant digits (7 for a single-precision value), the decimal
// separator, a leading zero (0.5 gives "0.5"), exponent form from 1E+15 up and below 0.0001
// ("1E-05", "1.5E+20").
QString CStr(double valeur);
// Appends CStr(valeur) as Windows-1252 bytes, without the text in between.
void Ajoute_cstr_windows(QByteArray& octets, double valeur);
// Writes CStr(valeur)'s characters with a point whatever the settings (nothing for a value that
// is not finite); gives the end. Needs room for 24 bytes: it may write all of them, past the end
// it gives.
char* Ecrit_cstr_point(char* sortie, double valeur);
QString CStr_simple(float valeur);
// CStr of any value: Null gives "", a date its default text, a Boolean "True" or "False".
QString CStr(const QVariant& valeur);

// Str of a number: the same digits with a point whatever the settings, no leading zero before
// the point, and a leading blank for a number that is not negative (0.5 gives " .5", -0.5 "-.5",
// 12 " 12").
QString Str(double valeur);
QString Str(qlonglong valeur);
QString Str_simple(float valeur);  // a single-precision value: 7 significant digits

// Val: the number that begins the text. Blanks, tabs and line feeds are skipped anywhere; a
// point is the decimal separator; an exponent "E" or "D" is read; "&H" and "&O" read hexadecimal
// and octal whole numbers. Reading stops at the first other character; no number gives 0.
double Val(const QString& texte);
double Val(QStringView texte);

// IsNumeric: a number, or a text that reads whole as a number under the settings (blanks
// around it, a sign, the decimal separator, an exponent, "&H"/"&O" whole numbers). Null, the
// empty text and dates are not numeric; a Boolean is.
bool IsNumeric(const QVariant& valeur);
// CDbl of a text, or nothing when IsNumeric refuses it.
std::optional<double> CDbl(const QString& texte);
// The value of a variant that IsNumeric accepts (0 otherwise).
double Valeur_numerique(const QVariant& valeur);
// Whether the variant holds a number (not a text that reads as one).
bool Est_type_nombre(const QVariant& valeur);

// ---------------------------------------------------------------------------------------------
// Dates.

// The zero date of the run time's date scale: 30 December 1899.
QDate Date_zero();
// Day numbers of that scale (days since 30 December 1899, the time as the fraction).
double Numero_date(const QDateTime& moment);
// The day numbers of 1 January 100 and 31 December 9999, the first and last days of the scale.
inline constexpr double numero_date_min = -657434;
inline constexpr double numero_date_max = 2958465;
// An invalid date for a number outside the scale (or not a number).
QDateTime Date_du_numero(double numero);

// The default text of a date (CStr of a date): the short date, a blank and the long time; the
// short date alone at midnight, the long time alone on the zero date ("00:00:00" for the zero
// date itself).
QString Texte_date_defaut(const QDateTime& moment);
QString Texte_date_defaut(const QDate& jour);
// The short date, a blank and the long time, always both (the journal's time stamp).
QString Texte_date_heure(const QDateTime& moment);
// The short date alone, the long time alone.
QString Texte_date_courte(const QDate& jour);
QString Texte_heure_longue(const QTime& heure);

// The four-digit year of a two-digit year in the run time's hundred-year window, 1930 to 2029
// (the Windows default): 0 to 29 give 2000 to 2029, 30 to 99 give 1930 to 1999.
int Annee_fenetre(int annee_deux_chiffres);

// ---------------------------------------------------------------------------------------------
// Text functions with the run time's edge rules.

// Trim, LTrim, RTrim remove blanks only (not tabs or line ends).
QString Trim(const QString& texte);
QString LTrim(const QString& texte);
QString RTrim(const QString& texte);
// Left and Right: at most n characters (n below 0 counts as 0); Mid: from the 1-based position
// `debut` (below 1 counts as 1), `longueur` characters or the rest when it is below 0; a start
// past the end gives "".
QString Left(const QString& texte, int n);
QString Right(const QString& texte, int n);
QString Mid(const QString& texte, int debut, int longueur = -1);

}  // namespace platform
