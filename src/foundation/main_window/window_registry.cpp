/*
 * Keeps the functions that open menu windows and build transfer tabs, so that a caller needs only
 * an enum value. Registration stores a function under its key, replacing an earlier one;
 * Ouvre_fenetre and Construit_onglet look it up and run it.
 */
#include "foundation/main_window/window_registry.h"

#include <map>

#include "platform/system/program_state.h"

namespace foundation {
namespace {
// Built at the first call, so a registration made during static initialisation already finds its
// map.
std::map<Fenetre_menu, Ouvreur_fenetre>& registre() {
    static std::map<Fenetre_menu, Ouvreur_fenetre> r;
    return r;
}
std::map<Onglet_transfert, Constructeur_onglet>& onglets() {
    static std::map<Onglet_transfert, Constructeur_onglet> o;
    return o;
}
const platform::Reinitialisation reinitialisation([] {
    registre().clear();
    onglets().clear();
});
}  // namespace

void Enregistre_fenetre(Fenetre_menu fenetre, Ouvreur_fenetre ouvreur) { registre()[fenetre] = std::move(ouvreur); }

bool Fenetre_enregistree(Fenetre_menu fenetre) {
    auto it = registre().find(fenetre);
    // An entry holding an empty function counts as not registered: calling it would throw.
    return it != registre().end() && it->second;
}

bool Ouvre_fenetre(Fenetre_menu fenetre, QWidget* parent) {
    auto it = registre().find(fenetre);
    if (it == registre().end() || !it->second) return false;
    it->second(parent);
    return true;
}

void Enregistre_onglet(Onglet_transfert onglet, Constructeur_onglet constructeur) {
    onglets()[onglet] = std::move(constructeur);
}

QWidget* Construit_onglet(Onglet_transfert onglet, QWidget* fenetre) {
    auto it = onglets().find(onglet);
    return it == onglets().end() || !it->second ? nullptr : it->second(fenetre);
}

}  // namespace foundation
