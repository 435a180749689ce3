#include "production/components/component_rebuild.h"

namespace production {

// The factory's production system keeps its own component rows for now: nothing is rebuilt.
bool Ecrit_composants_fabrication(Composants_fabrication&) { return true; }

}  // namespace production
