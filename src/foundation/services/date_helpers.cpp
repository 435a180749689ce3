/*
 * Reads dates from text, writes them for SQL and for dd-MON-yy files, and numbers weeks. Parsing
 * starts in Lit_date_texte, which Lit_date_tapee narrows with a year limit and a round trip
 * through the standard form. The week functions rest on Premier_lundi: Numero_semaine picks the
 * week-based year with it, and the week code, bounds and count build on that number. Nothing is
 * kept between calls except constant tables and patterns; the SQL format is read from the site
 * configuration each time.
 */
#include "foundation/services/date_helpers.h"

#include <QRegularExpression>
#include <QStringList>

#include "foundation/services/text_helpers.h"
#include "foundation/startup/site_config.h"
#include "platform/text/format.h"

namespace foundation {
namespace {

// The position plus one is the month number, for writing and for reading back, so the order
// matters. The search is case-sensitive: "MAR" is found, "Mar" is not.
const QStringList mois_oracle = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const QStringList mois_longs = {"JANVIER", "FEVRIER", "MARS",      "AVRIL",   "MAI",      "JUIN",
                                "JUILLET", "AOUT",    "SEPTEMBRE", "OCTOBRE", "NOVEMBRE", "DECEMBRE"};
const QStringList mois_courts = {"JANV", "FEVR", "MARS", "AVRIL", "MAI", "JUIN",
                                 "JUIL", "AOUT", "SEPT", "OCT",   "NOV", "DEC"};

// A whole number written with digits only (blanks around allowed), or -1.
int Entier_chiffres(const QString& texte) {
    const QString t = texte.trimmed();
    if (t.isEmpty()) return -1;
    // Signs are refused here because toInt would accept "+5" or "-5"; -1 can then only mean "not a
    // number", while "00" stays a valid 0.
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    return t.toInt();
}

// The Monday that begins week 1 of a year: the Monday of the week that holds 1 January when
// that day is a Monday to a Thursday, else the Monday after it.
QDate Premier_lundi(int annee) {
    const QDate premier(annee, 1, 1);
    const int jour = premier.dayOfWeek();  // Monday 1 .. Sunday 7
    // 1 January 2026 is a Thursday (4), so week 1 begins 3 days earlier, on 29 December 2025. 1
    // January 2027 is a Friday (5), so it begins 3 days later, on 4 January.
    return jour <= 4 ? premier.addDays(1 - jour) : premier.addDays(8 - jour);
}

}  // namespace

std::optional<QDateTime> Lit_date_texte(const QString& texte) {
    // Both patterns keep the time in groups 4 to 6, which lets lit_heure serve either one. Seconds
    // are optional here but required with a time in the ISO form.
    static const QRegularExpression jour_mois_annee(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2}):(\\d{1,2}))?$"));
    const QString t = texte.trimmed();
    QDate jour;
    QTime heure(0, 0);
    auto lit_heure = [&](const QRegularExpressionMatch& m) {
        // Without an hour the midnight set above stays. Missing seconds are captured as empty
        // text, which toInt turns into 0.
        if (m.capturedLength(4) > 0) heure = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    };
    if (const auto m = jour_mois_annee.match(t); m.hasMatch()) {
        int annee = m.captured(3).toInt();
        // The length is tested, not the value: "24" goes through the window, "0024" stays the year
        // 24.
        if (m.capturedLength(3) == 2) annee = platform::Annee_fenetre(annee);
        jour = QDate(annee, m.captured(2).toInt(), m.captured(1).toInt());
        lit_heure(m);
    } else if (const auto i = iso.match(t); i.hasMatch()) {
        jour = QDate(i.captured(1).toInt(), i.captured(2).toInt(), i.captured(3).toInt());
        lit_heure(i);
    }
    // A text that matched neither pattern leaves jour null, hence invalid, so it leaves here
    // together with impossible days and hours such as 25:00.
    if (!jour.isValid() || !heure.isValid()) return std::nullopt;
    return QDateTime(jour, heure);
}

std::optional<QDateTime> Lit_date_tapee(const QString& texte) {
    const auto d = Lit_date_texte(texte.trimmed());
    if (!d || d->date().year() < 1000) return std::nullopt;
    // Written in the standard form, it must read back as the same moment.
    if (Lit_date_texte(platform::Texte_date_defaut(*d)) != d) return std::nullopt;
    return d;
}

QString Formate_to_date(const QDateTime& moment) {
    QString format = configuration_site.FORMAT_DATE_ODBC;
    if (format.isEmpty()) format = QStringLiteral("dd/mm/yyyy");
    // The format comes from the settings file: an apostrophe in it must not end the literal.
    return QStringLiteral("to_date('") + Double_apostrophes(platform::Format_date(moment, format)) +
           QStringLiteral("','") + Double_apostrophes(format) + QStringLiteral("')");
}

QString Formate_to_date(const QDate& jour) { return Formate_to_date(QDateTime(jour, QTime(0, 0))); }

QString Formate_date_oracle(const QDate& jour) {
    // The month of an invalid date is 0, which would index the table at -1 below.
    if (!jour.isValid()) return QString();
    return platform::Format_date(jour, QStringLiteral("dd")) + QLatin1Char('-') + mois_oracle.at(jour.month() - 1) +
           QLatin1Char('-') + platform::Format_date(jour, QStringLiteral("yy"));
}

QDate Convertit_date_oracle(const QString& texte) {
    const int jour = Entier_chiffres(platform::Mid(texte, 1, 2));
    // An unknown month gives -1 + 1 = 0, caught by the test below; "MAR" is at index 2 and gives
    // 3.
    const int mois = int(mois_oracle.indexOf(platform::Mid(texte, 4, 3))) + 1;
    const QString annee_texte = platform::Right(texte, 2);
    const int annee = annee_texte.size() == 2 ? Entier_chiffres(annee_texte) : -1;
    if (jour < 0 || mois < 1 || annee < 0) return platform::Date_zero();
    // A day of 0 or 31 in a short month passes the tests above and is stopped by the validity
    // check.
    const QDate d(platform::Annee_fenetre(annee), mois, jour);
    return d.isValid() ? d : platform::Date_zero();
}

QString Renvoie_nom_mois(int16_t mois) { return mois >= 1 && mois <= 12 ? mois_longs.at(mois - 1) : QString(); }

QString Renvoie_nom_mois_court(int16_t mois) { return mois >= 1 && mois <= 12 ? mois_courts.at(mois - 1) : QString(); }

// indexOf gives -1 for an unknown name, hence 0. Accents are not removed, so "Février" is not
// found while "fevrier" gives 2.
int16_t Renvoie_numero_mois(const QString& nom) { return int16_t(mois_longs.indexOf(nom.toUpper()) + 1); }

int Numero_semaine(const QDate& jour, int& annee_semaine) {
    annee_semaine = jour.year();
    // The last day of the week-based year is the eve of the next year's first Monday. 30 December
    // 2024 comes after 29 December, so it counts as week 1 of 2025.
    const QDate fin_annee = Premier_lundi(annee_semaine + 1).addDays(-1);
    if (jour > fin_annee)
        ++annee_semaine;
    else if (jour < Premier_lundi(annee_semaine))
        --annee_semaine;
    // annee_semaine must be settled first, as the count starts from its first Monday. 1 January
    // 2027 falls back to 2026, 368 days after 29 December 2025: 368 / 7 + 1 = 53.
    return int(Premier_lundi(annee_semaine).daysTo(jour) / 7) + 1;
}

QString Code_annee_semaine(const QDate& jour) {
    int annee = 0;
    const int semaine = Numero_semaine(jour, annee);
    // The zero padding keeps the codes in date order when they are sorted as text.
    return QString::number(annee) + QStringLiteral("%1").arg(semaine, 2, 10, QLatin1Char('0'));
}

bool Bornes_semaine(int semaine, int annee, QDate& lundi, QDate& dimanche) {
    // The Monday of the week that holds 1 January, one week later when it belongs to the
    // previous year's last week.
    const QDate premier(annee, 1, 1);
    QDate debut = premier.addDays(1 - premier.dayOfWeek());
    int annee_debut = 0;
    // For 2027 the first guess is 28 December 2026, which is week 53, so it moves to 4 January
    // 2027. Week 1 then ends on 10 January.
    if (Numero_semaine(debut, annee_debut) != 1) debut = debut.addDays(7);
    // The week number is not checked against the year: 53 in a year of 52 weeks gives the first
    // week of the next one.
    dimanche = debut.addDays(-1 + 7 * qint64(semaine));
    lundi = dimanche.addDays(-6);
    return true;
}

int Nombre_semaines(int annee) {
    int annee_semaine = 0;
    // The eve of the next year's first Monday always lies in the last week, so its number is the
    // count.
    return Numero_semaine(Premier_lundi(annee + 1).addDays(-1), annee_semaine);
}

int Est_annee_bissextile(int annee) { return (annee % 400 == 0 || (annee % 4 == 0 && annee % 100 != 0)) ? 1 : 0; }

}  // namespace foundation
