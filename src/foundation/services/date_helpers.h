#pragma once
// Date helpers: the Oracle date literal of every SQL statement with a date, the dd-MON-yy form
// of some factory files and of the RJE file, French month names, and ISO 8601 weeks.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace foundation {

// A date as users type it and as the program writes it: day/month/year (a two-digit year in the
// run time's hundred-year window, so "31/01/24" is in 2024), with or without a time, or the ISO
// form. Nothing for any other text or an impossible date ("31/02/2026").
std::optional<QDateTime> Lit_date_texte(const QString& texte);
// A date as typed in a grid, read as the bases and the factories' files can hold it: nothing for a
// text that is no date, nor for a year of fewer than four digits ("30/01/0226" reads as the year
// 226, which the standard form, the bases and the files' two-digit years would each turn into
// another day or refuse), nor for one the standard form does not read back as the same moment.
std::optional<QDateTime> Lit_date_tapee(const QString& texte);

// "to_date('<date>','<format>')" with the site's FORMAT_DATE_ODBC ("dd/mm/yyyy" when it is
// empty) used twice: as the run time's date mask and as the Oracle format model. 5 March 2024
// gives to_date('05/03/2024','dd/mm/yyyy').
QString Formate_to_date(const QDateTime& moment);
QString Formate_to_date(const QDate& jour);

// dd-MON-yy with the English month abbreviations in capitals: 05-MAR-24.
QString Formate_date_oracle(const QDate& jour);

// The date of a dd-MON-yy text (characters 1-2 the day, 4-6 the month, the last two the year in
// the run time's hundred-year window), or the zero date (30 December 1899) when it is not one.
QDate Convertit_date_oracle(const QString& texte);

// "JANVIER" ... "DECEMBRE" (capitals, no accents); "" outside 1 to 12.
QString Renvoie_nom_mois(int16_t mois);
// "JANV" ... "DEC"; "" outside 1 to 12.
QString Renvoie_nom_mois_court(int16_t mois);
// The number of a long month name (any case), 0 for any other text.
int16_t Renvoie_numero_mois(const QString& nom);

// The ISO week number of a date (weeks from Monday; week 1 holds the year's first Thursday);
// `annee_semaine` receives the week-based year.
int Numero_semaine(const QDate& jour, int& annee_semaine);
// The week-based year and the week on two digits: 2 January 2024 gives "202401".
QString Code_annee_semaine(const QDate& jour);
// The Monday and the Sunday of a week of a week-based year. Always True.
bool Bornes_semaine(int semaine, int annee, QDate& lundi, QDate& dimanche);
// 52 or 53.
int Nombre_semaines(int annee);
// 1 for a leap year, else 0.
int Est_annee_bissextile(int annee);

}  // namespace foundation
