#include <gtest/gtest.h>

#include "app/wiring.h"
#include "foundation/window_registry.h"

using foundation::Fenetre_menu;

TEST(Cablage, FenetresDuCadreEnregistrees) {
    app::Enregistre_fenetres();
    for (Fenetre_menu f : {Fenetre_menu::Imprimante, Fenetre_menu::Demande_password, Fenetre_menu::Parametres,
                           Fenetre_menu::Reparation_base, Fenetre_menu::Utilisateurs, Fenetre_menu::Droits})
        EXPECT_TRUE(foundation::Fenetre_enregistree(f)) << int(f);
}
