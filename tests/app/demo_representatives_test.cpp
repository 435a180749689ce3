// The demo's sales representatives, reached as a user reaches them: SAINT-MALO read, the main
// window's "Commerciaux", a representative's sequences from the demo formulation base.
#include <gtest/gtest.h>

#include <QAction>

#include "app/demo_fixture.h"
#include "app/wiring.h"
#include "common/window_driver.h"
#include "foundation/main_window/main_window.h"
#include "foundation/widgets/grid.h"
#include "label_delivery/representatives/representative_edit_window.h"
#include "label_delivery/representatives/representative_sequences_window.h"
#include "label_delivery/representatives/representatives.h"
#include "label_delivery/representatives/representatives_window.h"

TEST(DemoCommerciaux, DeuxCommerciauxSuiventLesSequencesDeSaintMalo) {
    ASSERT_NO_FATAL_FAILURE(Ouvre_saint_malo(testsupport::Chemin("demo/")));
    app::Enregistre_fenetres();

    foundation::FRM_menuprin principale;
    QStringList noms, sequences;
    testsupport::Garde_fou(20000);
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* liste = qobject_cast<label_delivery::FRM_commerciaux*>(w);
        ASSERT_NE(liste, nullptr);
        for (int i = 0; i < liste->LST_commerciaux->count(); ++i) noms << liste->LST_commerciaux->item(i)->text();
        liste->LST_commerciaux->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        testsupport::Sur_fenetre_modale([&](QWidget* w2) {
            auto* edition = qobject_cast<label_delivery::FRM_ajout_commercial*>(w2);
            ASSERT_NE(edition, nullptr);
            testsupport::Sur_fenetre_modale([&](QWidget* w3) {
                auto* s = qobject_cast<label_delivery::FRM_sequences_commercial*>(w3);
                ASSERT_NE(s, nullptr);
                const auto& g = *s->GRD_sequence;
                for (int l = 1; l < g.Nb_lignes(); ++l)
                    sequences << g.Texte(l, label_delivery::colonne_sequence_commercial) +
                                     (g.Texte(l, label_delivery::colonne_ok_commercial) == foundation::marque_grille
                                          ? QStringLiteral(" X")
                                          : QString());
                s->BUT_abandon->click();
            });
            edition->BUT_sequences->click();
            edition->reject();
        });
        liste->BUT_modifier->click();
        liste->reject();
    });
    auto* menu = principale.findChild<QAction*>(QStringLiteral("MNU_commerciaux"));
    ASSERT_NE(menu, nullptr);
    menu->trigger();
    EXPECT_EQ(noms, (QStringList{"LE GALL YANN", "MORVAN CLAIRE"}));
    // The sequences of the formulation base, those LE GALL YANN follows at SAINT-MALO ticked.
    EXPECT_EQ(sequences, (QStringList{"35 X", "36 X", "37", "38"}));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_EQ(label_delivery::Lit_sequences_commercial(2, 1), (QStringList{"35", "37", "38"}));
}
