#pragma once
// The main window's menus open windows of later subsystems; those subsystems register their
// windows here (the application's wiring does it at start-up), so the frame never links upward.
#include <QWidget>
#include <functional>

namespace foundation {

enum class Fenetre_menu {
    Usines,
    Transfert,
    Supplementation,
    Reparation_base,
    Utilisateurs,
    Droits,
    Recodif,
    Transfert_VESTRIM,
    Especes,
    Commerciaux,
    Parametres,
    Imprimante,
    Interdits,
    A_propos,
    Tables_cor,
    Demande_password,
};

// Opens the window modally over `parent`.
using Ouvreur_fenetre = std::function<void(QWidget* parent)>;

void Enregistre_fenetre(Fenetre_menu fenetre, Ouvreur_fenetre ouvreur);
bool Fenetre_enregistree(Fenetre_menu fenetre);
// False when no window is registered under that entry.
bool Ouvre_fenetre(Fenetre_menu fenetre, QWidget* parent);

}  // namespace foundation
