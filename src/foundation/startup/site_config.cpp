/*
 * Gives platform::Reinitialisation a lambda that puts configuration_site back to its built-in
 * field values.
 */
#include "foundation/startup/site_config.h"

#include "platform/system/program_state.h"

namespace foundation {
namespace {
const platform::Reinitialisation reinitialisation([] { configuration_site = Type_configuration_site{}; });
}
}  // namespace foundation
