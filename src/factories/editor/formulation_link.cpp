/*
 * Points the shared formulation connection at the schema of the current factory record, then
 * decides whether sequences are read from SP_SEQ there.
 */
#include "factories/editor/formulation_link.h"

#include "factories/editor/editor_rules.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/startup/journal.h"

namespace factories {

bool Reouvre_formulation_usine() {
    if (usine.TYPE_ORIGINE != QLatin1String("ORBEN")) return false;
    // A reference to the shared pointer itself: once reset, the previous connection is gone from
    // it even when the new opening fails.
    auto& formulation = foundation::OraDatabaseOrig;
    formulation.reset();
    try {
        if (!foundation::Ouverture_base_oracle(formulation, usine.DSN_ORIGINE, usine.UID_ORIGINE, usine.PWD_ORIGINE))
            return false;
        sequences_sp_seq = foundation::Verifie_existence_table(formulation, QStringLiteral("SP_SEQ"));
    } catch (const platform::Erreur_base& e) {
        // Debug mode lets the opener's failure through: the screen is still filled.
        foundation::Ecrit_journal(QStringLiteral("Ouverture de la formulation impossible : ") + e.what());
        return false;
    }
    // Runs after the table check, because it can only turn the flag on.
    if (Site_a_sequences_forcees(usine.CODE_USINE_ORBEN)) sequences_sp_seq = true;
    return true;
}

}  // namespace factories
