#pragma once
// The summary the factory's system keeps of its production files, SYNTHESE.TXT in its drop folder:
// a line per file, its fields separated by tabs, the first a day, the third a quantity (the second
// and any further field are not read). Shown with its totals per day, lines removed, old lines
// purged, printed.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace production {

// One line of the daily totals: "yyyy/mm/dd", a tab, the day's total with three decimals. The day
// of a first field that is no date is that field as it stands.
struct Total_jour {
    QString jour;
    double total = 0;
    QString Texte() const;
};

// The totals per day of the lines that have at least three fields, in the order of their days.
std::vector<Total_jour> Totaux_par_jour(const QStringList& lignes);
// The sum of the totals: of those whose index is in `selection` when it holds two or more, else of
// all of them.
double Total_general(const std::vector<Total_jour>& totaux, const std::vector<int>& selection);

// The day of a line's first field; nothing when it is no date.
std::optional<QDate> Jour_synthese(const QString& ligne);
// The purge date typed, when "&Purger" may go on: nothing after "Saisissez une date de purge
// correcte !" (no date) or "Impossible de purger à moins d'un mois !" (a day after today less 31
// days).
std::optional<QDate> Date_purge(const QString& texte, const QDate& aujourdhui);
// The lines a purge keeps: those whose first field is a day on or after `purge`.
QStringList Lignes_purgees(const QStringList& lignes, const QDate& purge);
// The lines saved on leaving after lines were removed: all of them, but when the purge box holds a
// date "&Purger" would take (a month back or more), those dated before it go (lines whose first
// field is no date stay). A date typed and never applied must not remove recent lines unasked.
QStringList Lignes_enregistrees(const QStringList& lignes, const QString& texte_purge, const QDate& aujourdhui);

// Rewrites the summary with `lignes` (whole, through a temporary file). False after its message.
bool Ecrit_synthese(const QString& chemin, const QStringList& lignes);

// "&Imprimer": the daily totals (`par_jour`) or every line, under the two titles of the factory,
// then "Impression terminée !". False (told) when the printer failed.
bool Imprime_synthese(const QStringList& lignes, bool par_jour, const QString& nom_usine, const QDate& aujourdhui);

}  // namespace production
