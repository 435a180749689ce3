#include <gtest/gtest.h>

#include "app/wiring.h"
#include "foundation/window_registry.h"

using foundation::Fenetre_menu;

TEST(Cablage, FenetresDuCadreEnregistrees) {
    app::Enregistre_fenetres();
    for (Fenetre_menu f : {Fenetre_menu::Imprimante, Fenetre_menu::Demande_password})
        EXPECT_TRUE(foundation::Fenetre_enregistree(f)) << int(f);
}
