// A second file that includes the list: its reset is still registered once.
#include "program_state_fixture.h"

namespace essai_etat {
int Lignes_vues_ailleurs() { return lignes; }
}  // namespace essai_etat
