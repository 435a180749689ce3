/*
 * Fills the access structure the consumption reports take with three callables bound to the
 * production base: a lambda that forwards each query, then two functions by address.
 */
#include "production/consumption/production_access.h"

#include "production/retrieval/production_base.h"

namespace production {

supplementation::Acces_production Acces_base_production() {
    return {[](const QString& sql, const QVariantList& valeurs, platform::Resultat_ptr* resultat) {
                Execute_production(sql, valeurs, resultat);
            },
            &Table_production, &Date_production};
}

}  // namespace production
