#pragma once
// The NUTRICIEL export: formulas written as rows of the import tables of the factory system MOVANE
// (schema `movane`): `movane.impform`, one header per formula version, and `movane.implig`, one row
// per ingredient line, percentages scaled by the factory's MULTIPLICATION_POURCENT_MOVANE.
//
// A version is keyed by the formula's factory code and the version code in both tables: the rows
// of an earlier send of the version are deleted under the key the new rows are written with. Each
// formula is written as one transaction.
#include <QString>
#include <cstdint>

#include "formats/database_exports/export_common.h"
#include "platform/database/database.h"

namespace formats {

// Reads the RJE file back and writes its formulas through `base`; `suivi` is told of each formula
// committed (export_common.h).
void Transfert_RJE_NUTRICIEL(const QString& chemin, const platform::Connexion_ptr& base,
                             const Suivi_livraison& suivi = {});

// Writes formulas 1 to `nb_formules` of formula::formules_lues. A formula whose total is not 100 %,
// that holds a raw material twice or whose lines lack a code is refused with its message and
// skipped; the others are written.
void Exporte_formules_NUTRICIEL(int16_t nb_formules, const platform::Connexion_ptr& base,
                                const Suivi_livraison& suivi = {});

}  // namespace formats
