#pragma once
// What the writers into the factories' databases share: the run-time flags of a send, the way
// numbers and codes are written, the one transaction each formula is written under, and the word
// each formula committed sends its caller.
//
// Every value a writer sends is bound to a "?" placeholder, so that a name or code holding an
// apostrophe can neither fail the statement nor change it; the journal shows the values in place.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

#include "formula/record/formula_record.h"
#include "platform/database/database.h"
#include "platform/system/program_state.h"

namespace formats {

// formules_a_produire: the transfer window lists the formulas not yet in production ("A produire").
// numero_serie_envoi: the serial number of a grouped send (0: none), reset by the send and printed
// in its confirmation.
// partage_kaplund: the root of the file server's share that holds the KAPLUND folder (empty: the
// site's setting).
#define FORMATS_EXPORTS_BASES(X)        \
    X(bool, formules_a_produire, false) \
    X(int16_t, numero_serie_envoi, 0)   \
    X(QString, partage_kaplund, QString())
PIRANDEL_VARIABLES_PROGRAMME(FORMATS_EXPORTS_BASES)

// A number as the outside bases get it: the value kept to 15 significant digits (12.5 stays 12.5,
// 0.1 + 0.2 becomes 0.3).
QVariant Nombre_lie(double valeur);

// The version code of the MOVANE tables: the displayed version on at least four digits ("0007").
QString Code_version(int16_t indice_version);

// The total of a formula's percentages, lines 1 to nb_lignes.
double Total_formule(const formula::Type_formule& formule);
// Whether the total rounds to 100 at the step 1 / `pas` (100: the hundredth).
bool Total_a_100(double total, double pas);
// "Impossible d'envoyer <nom>, le % total de la formule est de <total> % !"
QString Message_total(const formula::Type_formule& formule, double total);

// Merges the lines of one raw material (same code_usine_mp, case-sensitive; empty codes merge too)
// into the first of them, which takes the sum of their percentages and keeps its other fields.
void Fusionne_matieres_repetees(formula::Type_formule& formule);

// "delete " for the engines that take a DELETE without FROM (Oracle, SQL Server and the stand-ins),
// "delete from " for MariaDB and MySQL, which do not.
QString Debut_suppression(const platform::Connexion& base);

// Told of each formula a base writer wrote, right after its rows are committed and before the next
// formula: what follows a delivery (its note in the send's delivery journal, the version put into
// production) is the caller's, which alone knows whether every destination of the send holds it.
// The writers themselves put nothing into production.
using Suivi_livraison = std::function<void(const formula::Type_formule& formule)>;

// The site number the current factory's QIR rows go under, and are looked for under: that of the
// factory that manufactures its formulas, or its own when that factory is unknown or has no site
// number (formula::Site_fabrication, as its labels and supplementations take it).
QString Site_QIR();

// Why a base writer writes nothing at all (its message, said once): empty when it can write. The
// tables are named after a schema (`schema`) and the rows carry a site number (`site`): without
// either, its statements would fail or put the formulas where no one reads them.
QString Refus_base(const QString& base, const QString& schema, const QString& site);

// Runs a formula's writes as one transaction on `base`: committed whole, or, when a statement fails
// (a constraint, a server that stops), rolled back whole, so that the factory keeps the version it
// had. The failure is journaled and shown with the formula's name and the base's description
// (password masked); False then. A connection that is not open fails the same way.
[[nodiscard]] bool Ecrit_formule_en_transaction(const platform::Connexion_ptr& base,
                                                const formula::Type_formule& formule,
                                                const std::function<void()>& ecritures);

}  // namespace formats
