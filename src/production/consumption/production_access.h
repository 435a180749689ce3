#pragma once
// The production road's rule (production_base.h) handed to the consumption reports, which are
// built before this library: the factory's engine, connection, schema and date form.
#include "supplementation/consumption/consumption.h"

namespace production {

supplementation::Acces_production Acces_base_production();

}  // namespace production
