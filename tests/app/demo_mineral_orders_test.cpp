// SAINT-MALO's mineral orders and order states, as the transfer window's menu "Commandes" opens
// them on the demo.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "app/demo_fixture.h"
#include "common/window_driver.h"
#include "foundation/main_window/window_registry.h"
#include "labels/label_printing/preview_window.h"
#include "supplementation/mineral_orders/mineral_orders_window.h"
#include "supplementation/mineral_orders/order_state_window.h"

using supplementation::FRM_commande_mineral;

// The window openings here are modal and block, so handlers registered beforehand do the clicking
// and copy what they see into locals. The assertions on those locals come after Ouvre_fenetre
// returns, once the windows are closed.
TEST(DemoCommandes, CommandeMineraleDuJourEtEtatsDesDemandes) {
    ASSERT_NO_FATAL_FAILURE(Ouvre_saint_malo(testsupport::Chemin("demo/")));
    app::Enregistre_fenetres();
    testsupport::Garde_fou(10000);

    QStringList commandes;
    int apercus = 0;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* f = qobject_cast<FRM_commande_mineral*>(w);
        // A failed ASSERT leaves just this lambda, not the test; the comparisons of `commandes`
        // and `apercus` further down would then fail as well.
        ASSERT_NE(f, nullptr);
        const auto& g = *f->GRD_comm;
        // Row 0 holds the headings, so data starts at 1. A row whose first column has a background
        // colour gets " rouge", as in "2598/1 1017 rouge".
        for (int r = 1; r < g.Nb_lignes(); ++r)
            commandes << g.Texte(r, 1) + QLatin1Char('/') + g.Texte(r, 2) + QLatin1Char(' ') + g.Texte(r, 6) +
                             (g.Couleur_fond(r, 1).isValid() ? QStringLiteral(" rouge") : QString());
        // Order 2612 has two rows, for 1017 and 1019. Ticking both is what makes two previews
        // follow, hence the expected count of 2.
        for (int r = 1; r < g.Nb_lignes(); ++r)
            if (g.Texte(r, 1) == QLatin1String("2612")) f->Clic(r, FRM_commande_mineral::col_coche);
        testsupport::Sur_fenetre_modale([&](QWidget* a) {
            auto* apercu = qobject_cast<labels::FRM_apercu_KELPO*>(a);
            ASSERT_NE(apercu, nullptr);
            ++apercus;
            // The handler for the second preview is registered after this click, so that preview
            // has to open once the current handler is done, not inside the click.
            apercu->BUT_suivant->click();
            testsupport::Sur_fenetre_modale([&](QWidget* b) {
                ++apercus;
                qobject_cast<labels::FRM_apercu_KELPO*>(b)->BUT_abandon->click();
                f->BUT_quitter->click();
            });
        });
        f->BUT_apercu->click();
    });
    EXPECT_TRUE(foundation::Ouvre_fenetre(foundation::Fenetre_menu::Commande_mineral, nullptr));
    // Sorting makes the comparison independent of the order in which the grid lists its rows.
    commandes.sort();
    EXPECT_EQ(commandes, (QStringList{"2540/2 1019", "2598/1 1017 rouge", "2612/1 1017", "2612/1 1019"}));
    EXPECT_EQ(apercus, 2);

    // The order state window: the mineral order answered, yesterday's waiting, the supplemented
    // line refused by the platform.
    QStringList etats;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* f = qobject_cast<supplementation::FRM_etat_commande*>(w);
        ASSERT_NE(f, nullptr);
        for (const auto& [cde, cdl] : {std::pair{"2612", "1"}, std::pair{"2598", "1"}, std::pair{"2613", "1"}}) {
            f->TXT_commande[0]->setText(QLatin1String(cde));
            f->TXT_commande[1]->setText(QLatin1String(cdl));
            f->BUT_ok->click();
            // Both texts contain dates, which are cut out. The first 27 characters end just after
            // "faite le ", and the pattern turns "traitée le <date> (510001)" into "traitée
            // (510001)".
            etats << f->ZLB_quoi[0]->text().left(27) + QStringLiteral(" | ") +
                         f->ZLB_quoi[1]->text().replace(QRegularExpression(QStringLiteral("le .* \\(")),
                                                        QStringLiteral("("));
            // Inside the loop this click goes back to the entry of an order number, since the same
            // window serves the next pair; the click after the loop closes it.
            f->BUT_quitter->click();
        }
        f->BUT_quitter->click();
    });
    EXPECT_TRUE(foundation::Ouvre_fenetre(foundation::Fenetre_menu::Etat_commande, nullptr));
    EXPECT_EQ(etats, (QStringList{"Demande étiquette faite le  | Etiquette kelpo traitée (510001)",
                                  "Demande étiquette faite le  | Pas de réponse",
                                  "Demande étiquette faite le  | Etiquette kelpo traitée (0)"}));
}
