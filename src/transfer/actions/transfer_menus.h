#pragma once
// The transfer window's menu entries: under which menu each stands, its caption, the window it
// opens (through the window registry: most belong to later subsystems) and whether it needs an
// open factory.
#include <QString>
#include <optional>
#include <vector>

#include "foundation/main_window/window_registry.h"

class QWidget;

namespace transfer {

struct Entree_menu {
    QString nom;        // the entry's objectName (MNU_...)
    QString menu;       // the objectName of the menu it stands under (or is, see `barre`)
    QString sous_menu;  // the caption of its submenu, "" when directly under the menu
    QString titre;
    // The entry is the menu bar's own item `menu` (it acts when clicked, it opens no list).
    bool barre = false;
    // The window it opens; none for the entries that open nothing (the lists of supplemented
    // formulas) or a window of this side of the program (the parasite formulas).
    std::optional<foundation::Fenetre_menu> fenetre;
    bool usine_requise = false;
};

const std::vector<Entree_menu>& Entrees_menus();

// Whether an entry can act at all: a window registered under it (or one at hand).
bool Entree_disponible(const Entree_menu& entree);

// The entry's action: nothing when it needs an open factory and none is open, or when no window is
// registered under it; else the window, shown modal over `parent`. True when a window was shown.
bool Ouvre_entree_menu(const Entree_menu& entree, QWidget* parent);

}  // namespace transfer
