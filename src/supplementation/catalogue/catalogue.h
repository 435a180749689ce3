#pragma once
// A factory's catalogue of supplementations in the formulation schema: the catalogue rows, their
// composition and the species each supplementation is reserved for, under the table names the
// factory reader sets (factories::table_suppl...). Every statement is keyed by the factory's site
// number (CODE_USINE_ORBEN), never by the own database's key, so that the factories of one site
// share one catalogue; site, codes and names are bound, never written into a statement.
//
// The catalogue exists only for factories whose formulas come from the formulation system
// (formula::Supplementations_actives): the windows refuse to open for any other factory.
//
// Reads give nothing when their statement did not run, with the base's answer; each change of a
// window (a deletion, a save) runs in one transaction on the formulation connection
// (transfer::Execute_enregistrement): all of it is written, or nothing when the base refuses a
// statement, and the user is told what it answered.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "transfer/code_upkeep/code_upkeep.h"

namespace supplementation {

// Whether the current factory keeps a catalogue; when it does not, says so to the user.
bool Catalogue_accessible();

// The rows of a query on the formulation connection, each column under its upper-cased name;
// nothing when it did not run, with the base's answer in `erreur` (the failure is journaled).
std::optional<std::vector<QVariantMap>> Lignes_formulation(const QString& requete, const QVariantList& valeurs,
                                                           QString& erreur);

// --- The catalogue list --------------------------------------------------------------------------

struct Supplementation_catalogue {
    QString code;
    QString nom;
};

// The site's supplementations, ordered by code or by name.
std::optional<std::vector<Supplementation_catalogue>> Lit_catalogue(bool tri_code, QString& erreur);

// A list line: the code left-aligned in 10 characters (a longer one is cut), then the name.
QString Ligne_catalogue(const Supplementation_catalogue& s);
// The code (the first 10 characters, trimmed) and the name (from the 11th) of a list line.
Supplementation_catalogue Decoupe_ligne_catalogue(const QString& ligne);

// Deletes a supplementation of the site (its composition, its species and its row) unless a
// supplemented formula uses it, which is refused with the number of those formulas. Shows what
// stops it; True when it was deleted.
[[nodiscard]] bool Supprime_supplementation(const QString& code);

// --- Species -------------------------------------------------------------------------------------

struct Espece_usine {
    QString code;  // management species code (ESPECES)
    QString nom;
};

// The current factory's species (ESPECE_USINE of its site, named in ESPECES), ordered by name.
std::optional<std::vector<Espece_usine>> Lit_especes_usine(QString& erreur);

struct Reservation {
    QString code_supplementation;
    QString code_espece;
};
// The species rows of the site's supplementations (rows of a supplementation that no longer
// exists are left out); of one supplementation only when `code` is given.
std::optional<std::vector<Reservation>> Lit_reservations(QString& erreur, const QString& code = QString());

// The statements that replace the species rows of a supplementation of the site by `especes`.
std::vector<transfer::Instruction> Instructions_especes(const QString& code, const QStringList& especes);

}  // namespace supplementation
