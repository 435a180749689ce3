#pragma once
// What the writers into the factories' databases share: the run-time flags of a send, the way
// numbers and codes are written, the production validation after a formula, and the one
// transaction each formula is written under.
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

// Whether the send marks the formulas it writes as in production: TYPE_ORIGINE "ORBEN", the
// production-date update asked for and the list showing the formulas to produce.
bool Validation_production_demandee();
// Marks the version as in production in the formulation base; on failure the message
// "Impossible de valider cette formule en production dans ORBEN !". `journaliser`: the journal
// lines before and after.
void Valide_production(const formula::Type_formule& formule, bool journaliser);

// Runs a formula's writes as one transaction on `base`: committed whole, or, when a statement fails
// (a constraint, a server that stops), rolled back whole, so that the factory keeps the version it
// had. The failure is journaled and shown with the formula's name and the base's description
// (password masked); False then. A connection that is not open fails the same way.
[[nodiscard]] bool Ecrit_formule_en_transaction(const platform::Connexion_ptr& base,
                                                const formula::Type_formule& formule,
                                                const std::function<void()>& ecritures);

}  // namespace formats
