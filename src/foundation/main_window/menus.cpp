/*
 * Turns the modes and rights in force into menu states as plain booleans, touching no widget, so
 * the caller has to apply the result to the window itself.
 */
#include "foundation/main_window/menus.h"

namespace foundation {

Aspect_menus Calcule_aspect_menus(const Etat_menus& e) {
    Aspect_menus a;
    a.mode_debogage_coche = e.mode_debogage;
    a.verbeux_actif = e.mode_debogage;
    // A verbose mode left on while debug mode is off shows unticked.
    a.verbeux_coche = e.mode_debogage && e.mode_verbeux;
    a.boutons_debogage_visibles = e.mode_debogage;
    a.transfert_visible = !e.transfert_automatique;
    a.fenetre_cachee = e.transfert_automatique;
    a.usines_actif = !e.mode_restreint;
    a.options_actif = !e.mode_restreint;
    a.menus_administrateur_visibles = e.administrateur;
    return a;
}

void Bascule_mode_debogage(bool etait_coche, bool& debogage, bool& verbeux) {
    debogage = !etait_coche;
    if (!debogage) verbeux = false;
}

}  // namespace foundation
