// Dates through the run time's format masks and the program's regional settings.
#include <QStringList>
#include <cmath>
#include <vector>

#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace platform {
namespace {

// Twelve entries from January on, because Nom_mois indexes these tables by month number less one.
// The French abbreviations carry their own point, and the four names left whole (mars, mai, juin,
// août) have none, so no code adds or removes one.
const QStringList mois_courts_fr = {"janv.", "févr.", "mars",  "avr.", "mai",  "juin",
                                    "juil.", "août",  "sept.", "oct.", "nov.", "déc."};
const QStringList mois_longs_fr = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                   "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
const QStringList mois_courts_en = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const QStringList mois_longs_en = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Sunday first.
const QStringList jours_courts_fr = {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."};
const QStringList jours_longs_fr = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};
const QStringList jours_courts_en = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const QStringList jours_longs_en = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A month outside 1 to 12 gives the empty text instead of an index past the table. That covers the
// month 0 of a null QDate, such as the one Texte_heure_longue passes down.
QString Nom_mois(int mois, bool long_, Langue_dates langue) {
    const QStringList& l = langue == Langue_dates::Anglais ? (long_ ? mois_longs_en : mois_courts_en)
                                                           : (long_ ? mois_longs_fr : mois_courts_fr);
    return mois >= 1 && mois <= 12 ? l.at(mois - 1) : QString();
}

QString Nom_jour(const QDate& d, bool long_, Langue_dates langue) {
    const QStringList& l = langue == Langue_dates::Anglais ? (long_ ? jours_longs_en : jours_courts_en)
                                                           : (long_ ? jours_longs_fr : jours_courts_fr);
    // Qt counts Monday as 1 and Sunday as 7, so the remainder by 7 brings Sunday to index 0, where
    // the tables start, and leaves Monday to Saturday at 1 to 6.
    return l.at(d.dayOfWeek() % 7);
}

// Two digits at least, a leading zero when needed ("05"). Dates are written into every formula of
// a factory file: the usual values are written directly, anything else through QString::arg.
QString Deux(int n) {
    // The width is a minimum, not a limit: 123 comes out whole as "123".
    if (n < 0 || n > 99) return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    const QChar c[2] = {QChar(u'0' + n / 10), QChar(u'0' + n % 10)};
    return QString(c, 2);
}

// Four digits at least ("0987").
QString Quatre(int n) {
    if (n < 0 || n > 9999) return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    // Each division drops the digits to the right and the remainder by 10 those to the left: 987
    // gives 0, 9, 8 and 7. The first place needs no remainder, since n is at most 9999 here.
    const QChar c[4] = {QChar(u'0' + n / 1000), QChar(u'0' + n / 100 % 10), QChar(u'0' + n / 10 % 10),
                        QChar(u'0' + n % 10)};
    return QString(c, 4);
}

// A Windows date or time picture: runs of one letter, 'quoted text', anything else as it is.
QString Applique_image_windows(const QDate& d, const QTime& t, const QString& image) {
    // Letter case matters in these pictures, unlike in the format masks: "M" is the month and "m"
    // the minute, whatever stands before them. Month and day names are in French here, since no
    // language is passed in.
    QString r;
    for (int i = 0; i < image.size();) {
        const QChar c = image.at(i);
        if (c == QLatin1Char('\'')) {
            const int fin = image.indexOf(QLatin1Char('\''), i + 1);
            // Without a closing quote, the rest of the picture is taken as text. Two quotes side
            // by side enclose nothing and write nothing.
            r += fin < 0 ? image.mid(i + 1) : image.mid(i + 1, fin - i - 1);
            i = fin < 0 ? image.size() : fin + 1;
            continue;
        }
        // The length of the run chooses the form, so "dd/MM/yyyy" is read as five runs: "dd", "/",
        // "MM", "/" and "yyyy".
        int n = 1;
        while (i + n < image.size() && image.at(i + n) == c) ++n;
        switch (c.unicode()) {
            case 'd':
                // One letter gives the bare number, two the padded number, three the short name,
                // and four or more the full name.
                r += n == 1   ? QString::number(d.day())
                     : n == 2 ? Deux(d.day())
                              : Nom_jour(d, n >= 4, Langue_dates::Francais);
                break;
            case 'M':
                r += n == 1   ? QString::number(d.month())
                     : n == 2 ? Deux(d.month())
                              : Nom_mois(d.month(), n >= 4, Langue_dates::Francais);
                break;
            case 'y':
                // For 2005, "y" gives "5", "yy" gives "05" and three letters or more give "2005".
                // The whole year is not padded here, whereas the "yyyy" of a format mask goes
                // through Quatre.
                r += n == 1   ? QString::number(d.year() % 100)
                     : n == 2 ? Deux(d.year() % 100)
                              : QString::number(d.year());
                break;
            case 'g': break;  // era: nothing under the French settings
            case 'H': r += n == 1 ? QString::number(t.hour()) : Deux(t.hour()); break;
            case 'h': {
                // On the 12-hour clock, hours 0 and 12 both read 12, and 13 reads 1.
                const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
                r += n == 1 ? QString::number(h) : Deux(h);
                break;
            }
            case 'm': r += n == 1 ? QString::number(t.minute()) : Deux(t.minute()); break;
            case 's': r += n == 1 ? QString::number(t.second()) : Deux(t.second()); break;
            case 't': break;  // AM/PM designators: none under the French settings
            // The whole run is copied, so repeated blanks or points keep their number. Letters
            // with no case above, such as a capital "D", are written as text too.
            default: r += QString(n, c);
        }
        i += n;
    }
    return r;
}

// What one piece of a mask asks for. Analyse_masque_date settles every reading that depends on the
// neighbours, such as month or minute, so that Format_date can write each token by itself, apart
// from the 12-hour clock, which depends on the whole mask.
enum class Jeton_date {
    Litteral,
    Jour,
    Jour2,
    JourCourt,
    JourLong,
    DateCourte,
    DateLongue,
    JourSemaine,
    Semaine,
    Mois,
    Mois2,
    MoisCourt,
    MoisLong,
    Trimestre,
    JourAnnee,
    Annee2,
    Annee4,
    Heure,
    Heure2,
    Minute,
    Minute2,
    Seconde,
    Seconde2,
    HeureLongue,
    DateDefaut,
    AmPm,
    AmPmMin,
    AP,
    APMin
};
// `texte` is filled for Litteral only; the other tokens take their text from the date when they
// are written.
struct Element {
    Jeton_date jeton;
    QString texte;
};

// Cuts the mask into tokens, in mask order. Quoted and escaped text is taken first so that its
// letters are never read as codes, then the separators and the AM/PM forms, then runs of one
// letter. A last pass turns some months into minutes.
std::vector<Element> Analyse_masque_date(const QString& m) {
    std::vector<Element> e;
    auto litteral = [&e](const QString& t) { e.push_back({Jeton_date::Litteral, t}); };
    for (int i = 0; i < m.size();) {
        const QChar c = m.at(i);
        const QChar b = c.toLower();
        if (c == QLatin1Char('"')) {
            const int fin = m.indexOf(QLatin1Char('"'), i + 1);
            litteral(fin < 0 ? m.mid(i + 1) : m.mid(i + 1, fin - i - 1));
            i = fin < 0 ? m.size() : fin + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            // A backslash that ends the mask writes nothing; the step of 2 then goes past the end
            // and stops the loop.
            if (i + 1 < m.size()) litteral(QString(m.at(i + 1)));
            i += 2;
            continue;
        }
        if (c == QLatin1Char('/')) {
            // The separator is read from the settings now and kept as literal text, so the minute
            // rule at the end skips over it like any other text.
            litteral(parametres_regionaux.separateur_date);
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            litteral(parametres_regionaux.separateur_heure);
            ++i;
            continue;
        }
        // These forms must be tried before the letter runs, or the "M" of "AM" would be read as a
        // month. They match in all capitals or all small letters only. Near the end of the mask
        // the view is merely shorter and does not match.
        if (QStringView(m).mid(i, 5) == QLatin1String("AM/PM")) {
            e.push_back({Jeton_date::AmPm, {}});
            i += 5;
            continue;
        }
        if (QStringView(m).mid(i, 5) == QLatin1String("am/pm")) {
            e.push_back({Jeton_date::AmPmMin, {}});
            i += 5;
            continue;
        }
        if (QStringView(m).mid(i, 3) == QLatin1String("A/P")) {
            e.push_back({Jeton_date::AP, {}});
            i += 3;
            continue;
        }
        if (QStringView(m).mid(i, 3) == QLatin1String("a/p")) {
            e.push_back({Jeton_date::APMin, {}});
            i += 3;
            continue;
        }
        // Runs are compared in lower case, so "Dd" counts as a run of two.
        int n = 1;
        while (i + n < m.size() && m.at(i + n).toLower() == b) ++n;
        switch (b.unicode()) {
            case 'd': {
                static const Jeton_date j[] = {Jeton_date::Jour,     Jeton_date::Jour2,      Jeton_date::JourCourt,
                                               Jeton_date::JourLong, Jeton_date::DateCourte, Jeton_date::DateLongue};
                // A run longer than six is still a single long date, because the index stops at
                // the last entry.
                e.push_back({j[std::min(n, 6) - 1], {}});
                break;
            }
            case 'w':
                // The run is taken in pairs, with a single letter left for the weekday: "www"
                // gives the week and then the weekday.
                for (int k = 0; k < n; k += 2)
                    e.push_back({n - k >= 2 ? Jeton_date::Semaine : Jeton_date::JourSemaine, {}});
                break;
            case 'm': {
                static const Jeton_date j[] = {Jeton_date::Mois, Jeton_date::Mois2, Jeton_date::MoisCourt,
                                               Jeton_date::MoisLong};
                e.push_back({j[std::min(n, 4) - 1], {}});
                break;
            }
            case 'q':
                // Each letter is a token of its own, so "qq" writes the quarter twice.
                for (int k = 0; k < n; ++k) e.push_back({Jeton_date::Trimestre, {}});
                break;
            case 'y':
                if (n == 1)
                    e.push_back({Jeton_date::JourAnnee, {}});
                else if (n == 2)
                    e.push_back({Jeton_date::Annee2, {}});
                else if (n == 3) {
                    // Three letters are read as "yy" followed by "y": 1 February 2024 gives
                    // "2432", year 24 and day 32.
                    e.push_back({Jeton_date::Annee2, {}});
                    e.push_back({Jeton_date::JourAnnee, {}});
                } else
                    e.push_back({Jeton_date::Annee4, {}});
                break;
            case 'h': e.push_back({n == 1 ? Jeton_date::Heure : Jeton_date::Heure2, {}}); break;
            case 'n': e.push_back({n == 1 ? Jeton_date::Minute : Jeton_date::Minute2, {}}); break;
            case 's': e.push_back({n == 1 ? Jeton_date::Seconde : Jeton_date::Seconde2, {}}); break;
            case 't':
                if (n == 5)
                    e.push_back({Jeton_date::HeureLongue, {}});
                else
                    litteral(m.mid(i, n));
                // Any other number of letters is plain text, copied from the mask itself so that
                // its case is kept.
                break;
            case 'c':
                for (int k = 0; k < n; ++k) e.push_back({Jeton_date::DateDefaut, {}});
                break;
            default: litteral(m.mid(i, n));
        }
        i += n;
    }
    // "m" and "mm" right after an hour (text between them allowed) are minutes.
    bool apres_heure = false;
    // In "dd/mm/yyyy hh:mm:ss", the first "mm" follows a day and stays a month; the second follows
    // "hh", with only literal text between, and becomes minutes.
    for (auto& el : e) {
        if (el.jeton == Jeton_date::Litteral) continue;
        if (apres_heure && el.jeton == Jeton_date::Mois) el.jeton = Jeton_date::Minute;
        if (apres_heure && el.jeton == Jeton_date::Mois2) el.jeton = Jeton_date::Minute2;
        // Any token other than literal text and hours ends the effect, including the minute just
        // converted: in "hh:mm mm" the second "mm" is the month again. An AM/PM form between the
        // hour and "mm" ends it as well.
        apres_heure = el.jeton == Jeton_date::Heure || el.jeton == Jeton_date::Heure2;
    }
    return e;
}

// Week of the year as the run time counts it by default: weeks begin on Sunday and week 1 is
// the one that holds 1 January.
int Semaine_dimanche(const QDate& d) {
    const QDate premier(d.year(), 1, 1);
    const int decalage = premier.dayOfWeek() % 7;  // Sunday 0 .. Saturday 6
    // The shift counts the days of the first week that fall before 1 January. 2022 began on a
    // Saturday, shift 6: 1 January gives (0 + 6) / 7 + 1 = 1 and Sunday 2 January (1 + 6) / 7 + 1
    // = 2. A leap year that begins on a Saturday reaches week 54.
    return (d.dayOfYear() - 1 + decalage) / 7 + 1;
}

}  // namespace

// An invalid moment gives the empty text whatever the mask, and an empty mask the default text.
QString Format_date(const QDateTime& moment, const QString& masque, Langue_dates langue) {
    if (!moment.isValid()) return QString();
    if (masque.isEmpty()) return Texte_date_defaut(moment);
    const QDate d = moment.date();
    const QTime t = moment.time();
    const std::vector<Element> elements = Analyse_masque_date(masque);
    // The whole mask is searched before anything is written, since in "hh:nn AM/PM" the hour comes
    // before the form that changes how it is written.
    bool douze_heures = false;
    for (const auto& el : elements)
        douze_heures = douze_heures || el.jeton == Jeton_date::AmPm || el.jeton == Jeton_date::AmPmMin ||
                       el.jeton == Jeton_date::AP || el.jeton == Jeton_date::APMin;
    const int heure = douze_heures ? (t.hour() % 12 == 0 ? 12 : t.hour() % 12) : t.hour();
    // Taken from the 24-hour value: midnight is "12 AM" and noon "12 PM".
    const bool matin = t.hour() < 12;

    QString r;
    for (const auto& el : elements) {
        switch (el.jeton) {
            case Jeton_date::Litteral: r += el.texte; break;
            case Jeton_date::Jour: r += QString::number(d.day()); break;
            case Jeton_date::Jour2: r += Deux(d.day()); break;
            case Jeton_date::JourCourt: r += Nom_jour(d, false, langue); break;
            case Jeton_date::JourLong: r += Nom_jour(d, true, langue); break;
            // The short date follows the regional picture, so `langue` has no effect on it.
            case Jeton_date::DateCourte: r += Texte_date_courte(d); break;
            // The call to itself goes one level deep, because neither mask holds a run of six "d".
            // 14 July 2024 gives "dimanche 14 juillet 2024" or "Sunday, July 14, 2024".
            case Jeton_date::DateLongue:
                r += langue == Langue_dates::Anglais
                         ? Format_date(moment, QStringLiteral("dddd, mmmm dd, yyyy"), langue)
                         : Format_date(moment, QStringLiteral("dddd d mmmm yyyy"), langue);
                break;
            case Jeton_date::JourSemaine: r += QString::number(d.dayOfWeek() % 7 + 1); break;
            case Jeton_date::Semaine: r += QString::number(Semaine_dimanche(d)); break;
            case Jeton_date::Mois: r += QString::number(d.month()); break;
            case Jeton_date::Mois2: r += Deux(d.month()); break;
            case Jeton_date::MoisCourt: r += Nom_mois(d.month(), false, langue); break;
            case Jeton_date::MoisLong: r += Nom_mois(d.month(), true, langue); break;
            // Whole division groups the months by three: March gives 2 / 3 + 1 = 1, April 3 / 3 +
            // 1 = 2 and December 11 / 3 + 1 = 4.
            case Jeton_date::Trimestre: r += QString::number((d.month() - 1) / 3 + 1); break;
            case Jeton_date::JourAnnee: r += QString::number(d.dayOfYear()); break;
            case Jeton_date::Annee2: r += Deux(d.year() % 100); break;
            case Jeton_date::Annee4: r += Quatre(d.year()); break;
            case Jeton_date::Heure: r += QString::number(heure); break;
            case Jeton_date::Heure2: r += Deux(heure); break;
            case Jeton_date::Minute: r += QString::number(t.minute()); break;
            case Jeton_date::Minute2: r += Deux(t.minute()); break;
            case Jeton_date::Seconde: r += QString::number(t.second()); break;
            case Jeton_date::Seconde2: r += Deux(t.second()); break;
            case Jeton_date::HeureLongue: r += Texte_heure_longue(t); break;
            case Jeton_date::DateDefaut: r += Texte_date_defaut(moment); break;
            case Jeton_date::AmPm: r += matin ? QStringLiteral("AM") : QStringLiteral("PM"); break;
            case Jeton_date::AmPmMin: r += matin ? QStringLiteral("am") : QStringLiteral("pm"); break;
            case Jeton_date::AP: r += matin ? QStringLiteral("A") : QStringLiteral("P"); break;
            case Jeton_date::APMin: r += matin ? QStringLiteral("a") : QStringLiteral("p"); break;
        }
    }
    return r;
}

QString Format_date(const QDate& jour, const QString& masque, Langue_dates langue) {
    // The day's start as it is kept: making it afresh looks at the time zone's file.
    return Format_date(Debut_du_jour(jour), masque, langue);
}

// The origin shared by Numero_date and Date_du_numero. Texte_date_defaut also takes this day to
// mean a time without a date.
QDate Date_zero() { return QDate(1899, 12, 30); }

// Before the zero date the scale counts the days below zero and the time above it: -1.25 is
// 29 December 1899 at 06:00.
double Numero_date(const QDateTime& moment) {
    const double jours = double(Date_zero().daysTo(moment.date()));
    // A day has 86,400,000 milliseconds, so 06:00 gives 0.25.
    const double fraction = moment.time().msecsSinceStartOfDay() / 86400000.0;
    return jours < 0 ? jours - fraction : jours + fraction;
}

// The limits reach almost one day beyond the first and last day numbers to let their times
// through: -657434.75 is 1 January 100 at 18:00. The test is written as a negation so that a NaN,
// which fails every comparison, is refused too.
QDateTime Date_du_numero(double numero) {
    // The run time's dates run from 1 January 100 to 31 December 9999; a number outside (or not a
    // number) is no date, and would overflow the 64-bit day and millisecond counts below.
    if (!(numero > numero_date_min - 1 && numero < numero_date_max + 1)) return QDateTime();
    // Truncation goes towards zero, which matches Numero_date on the negative side: -1.25 gives
    // day -1 and 0.25 of a day forward, so 06:00 on 29 December. As a result, -0.25 and 0.25 are
    // the same moment, and Numero_date gives 0.25 for it.
    const double jours = std::trunc(numero);
    const qint64 ms = std::llround(std::fabs(numero - jours) * 86400000.0);
    // The time is added to midnight instead of being made into a QTime, because rounding can give
    // a full 86,400,000 ms, which then carries into the next day.
    return QDateTime(Date_zero().addDays(qint64(jours)), QTime(0, 0)).addMSecs(ms);
}

QString Texte_date_courte(const QDate& jour) {
    return Applique_image_windows(jour, QTime(0, 0), parametres_regionaux.format_date_court);
}

QString Texte_heure_longue(const QTime& heure) {
    // The null date is only a filler: a time picture is expected to hold no date letters.
    return Applique_image_windows(QDate(), heure, parametres_regionaux.format_heure_long);
}

QString Texte_date_heure(const QDateTime& moment) {
    return Texte_date_courte(moment.date()) + QLatin1Char(' ') + Texte_heure_longue(moment.time());
}

QString Texte_date_defaut(const QDateTime& moment) {
    if (!moment.isValid()) return QString();
    // This test must come before the midnight one: the zero date at midnight has to give
    // "00:00:00", not "30/12/1899".
    if (moment.date() == Date_zero()) return Texte_heure_longue(moment.time());
    // The comparison is exact to the millisecond, so a moment 1 ms after midnight is written with
    // its time, "00:00:00" under the launch settings.
    if (moment.time() == QTime(0, 0)) return Texte_date_courte(moment.date());
    return Texte_date_heure(moment);
}

QString Texte_date_defaut(const QDate& jour) {
    return jour.isValid() ? Texte_date_defaut(QDateTime(jour, QTime(0, 0))) : QString();
}

// Expects 0 to 99 and does not check it: 29 gives 2029 and 30 gives 1930, but a year already in
// four digits would have 1900 added to it.
int Annee_fenetre(int annee) { return annee < 30 ? 2000 + annee : 1900 + annee; }

}  // namespace platform
