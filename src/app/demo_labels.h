#pragma once
// The demo's labels beyond the one stored label of each of the first formulas: a second label
// version and a Dutch label for a formula of SAINT-MALO, and the import tables of the label base
// with the labels the factories of SAINT-MALO and L'ISLE received.
namespace platform {
class Connexion;
}

namespace app {

// Adds them to the demo's formulation base, which is also the demo factories' label base. Does
// nothing for a base without the stored labels it starts from.
void Ajoute_etiquettes_demo(platform::Connexion& base);

}  // namespace app
