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

#include "platform/database/database.h"

namespace formats {

// Read the RJE file back and write its formulas through `base`.
void Transfert_RJE_AGROELEC(const QString& chemin, const platform::Connexion_ptr& base);
void Transfert_RJE_FERU(const QString& chemin, const QString& nom_base, const platform::Connexion_ptr& base,
                        bool validation);

// AGROELEC: tables under the schema UID_DEST_USINE, site code CODE_USINE_ORBEN; each formula
// written also gets its product by copy (sites 20, 30 and 31).
void Exporte_formules_AGROELEC(int16_t nb_formules, const platform::Connexion_ptr& base);
// QIR: tables under `nom_base` ("GASPEL": without the company columns); site code that of the
// manufacturing factory when CODE_USINE_FABRICATION names one. `validation`: the formulas written
// are marked as in production (the factory destination's send).
void Exporte_formules_FERU(int16_t nb_formules, const QString& nom_base, const platform::Connexion_ptr& base,
                           bool validation);

}  // namespace formats
