#pragma once
// The factory record's columns as data: one entry per column of USINES and USINES_SUITE, built
// from the list of factory_record.h. The reader, the writer and the tests walk this table.
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "factories/record/factory_record.h"

namespace factories {

enum class Genre { Texte, Entier, Long, Booleen, Date, Drapeau };
enum class Table_usine { USINES, USINES_SUITE };

// Storage options of a text column.
inline constexpr unsigned NUL = 1;  // an empty text is stored as Null
inline constexpr unsigned C50 = 2;  // cut to 50 characters in the file mode

struct Colonne_usine {
    QString champ;    // field name (a pair's bag slot keeps the field's name)
    QString colonne;  // column name
    Genre genre;
    Table_usine table;
    int indice;    // 0 for a single field, 1 (bulk) or 2 (bag) for a pair
    QVariant nul;  // what a Null column gives (also a missing column, but for the flags)
    unsigned options;
    std::size_t rang;  // the field's rank in the record's list

    // The member's value, as a QVariant of the field's C++ type (QString, int, bool, QDateTime).
    QVariant Valeur(const Type_configuration_usine& u) const;
    // Sets the member from a value of the field's C++ type.
    void Affecte(Type_configuration_usine& u, const QVariant& v) const;
};

// Every column of the two tables, in the order of the record's list.
const std::vector<Colonne_usine>& Colonnes_usine();
const Colonne_usine* Colonne_par_nom(const QString& colonne);

// The columns of USINES_SUITE that a base may hold in USINES too: the data sources of the SQL mode
// were made with VEVAVOD and NOM_VEVAVOD in USINES, where the SQL mode reads and updates them.
// Each mode reads them first from its own table (USINES in the SQL mode, USINES_SUITE in the file
// mode) and from the other when its own does not hold them; the writer writes them into every
// table that holds them.
bool Aussi_dans_usines(const Colonne_usine& c);

// What a read gives a field before its column is looked at: the value a Null column gives.
void Remet_valeurs_nulles(Type_configuration_usine& u, Table_usine table);

// Conversions of the reading rules.
// The leading number of a text, as the run time's Val reads it ("12abc" gives 12, " -3.5" gives -3.5).
double Valeur_numerique(const QString& texte);
// Whole number by the Integer rule (rounded half to even); std::nullopt out of range.
std::optional<int32_t> Entier_de(const QVariant& v, int32_t minimum, int32_t maximum);
// Tolerant Boolean: True/False in any case, any number (non-zero is true), bool.
bool Booleen_de(const QVariant& v);
// A date and time from a stored value: a date type, an ISO or "dd/mm/yyyy" text, or a day number
// of the OLE Automation scale. std::nullopt when it is not a date.
std::optional<QDateTime> Date_de(const QVariant& v);
// Day 0 of the OLE Automation scale: 30 December 1899.
QDateTime Date_zero();

}  // namespace factories
