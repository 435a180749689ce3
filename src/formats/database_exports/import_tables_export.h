#pragma once
// The import-table exports: formulas written into IMPORT_FORMULE (header), IMPORT_FORMULE_COMP
// (ingredients) and IMPORT_FORMULE_NUTR (nutrients) of the AGROELEC management base and of the
// database of the factory production system QIR ("FERU"). A version is keyed by site code, factory
// code and displayed version; a send replaces the version's rows, as one transaction per formula.
//
// Both writers merge the lines of a repeated raw material in the records of formula::formules_lues
// (the QIR writer also cuts three texts there); the next driver of a send reads the RJE file again.
#include <QString>
#include <cstdint>

#include "formats/database_exports/export_common.h"
#include "platform/database/database.h"

namespace formats {

// Read the RJE file back and write its formulas through `base`; `suivi` is told of each formula
// committed (export_common.h).
void Transfert_RJE_AGROELEC(const QString& chemin, const platform::Connexion_ptr& base, const QString& schema,
                            const Suivi_livraison& suivi = {});
void Transfert_RJE_FERU(const QString& chemin, const QString& nom_base, const platform::Connexion_ptr& base,
                        const Suivi_livraison& suivi = {});

// The schema of the AGROELEC tables of a destination (`gestion`: the management one), the schema of
// the base its connection reaches: the factory destination's user UID_DEST_USINE; for the
// management destination its own user UID_DEST, but where the factory's destination is AGROELEC as
// well (mode 2), whose schema both destinations have always shared. A management-only factory
// leaves the factory destination's settings empty.
QString Schema_AGROELEC(bool gestion);

// AGROELEC: tables under `schema`, site code CODE_USINE_ORBEN; each formula written also gets its
// product by copy (sites 20, 30 and 31).
void Exporte_formules_AGROELEC(int16_t nb_formules, const platform::Connexion_ptr& base, const QString& schema,
                               const Suivi_livraison& suivi = {});
// QIR: tables under `nom_base` ("GASPEL": without the company columns); site code that of the
// factory that manufactures the formulas (Site_QIR: the current factory's own when that factory is
// unknown or has no site number, so that no row goes under an empty site).
void Exporte_formules_FERU(int16_t nb_formules, const QString& nom_base, const platform::Connexion_ptr& base,
                           const Suivi_livraison& suivi = {});

}  // namespace formats
