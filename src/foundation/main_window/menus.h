#pragma once
// The main window's menu rules: which menus show, which are ticked or enabled, for the modes and
// the rights in force.

namespace foundation {

// What the main window's activation reads, gathered so the menu rules can be checked without a window.
struct Etat_menus {
    bool mode_debogage = false;
    bool mode_verbeux = false;
    bool transfert_automatique = false;
    bool mode_restreint = false;
    bool administrateur = false;
};

// What the menus look like for a given state.
struct Aspect_menus {
    bool mode_debogage_coche = false;
    bool verbeux_actif = false;
    bool verbeux_coche = false;
    bool boutons_debogage_visibles = false;
    bool transfert_visible = true;
    bool usines_actif = true;
    bool options_actif = true;
    bool menus_administrateur_visibles = false;  // Droits, Paramètres, Utilisateurs
    bool fenetre_cachee = false;

    bool operator==(const Aspect_menus&) const = default;
};
Aspect_menus Calcule_aspect_menus(const Etat_menus& etat);

// The menu "Mode débogage": its own mark before the click says whether the mode is switched off or on
// (the check box switches the mode without touching the menus); switching it off ends the verbose
// mode too.
void Bascule_mode_debogage(bool etait_coche, bool& mode_debogage, bool& mode_verbeux);

}  // namespace foundation
