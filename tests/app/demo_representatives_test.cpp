// The demo's sales representatives, reached as a user reaches them: SAINT-MALO read, the main
// window's "Commerciaux", a representative's sequences from the demo formulation base.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "app/demo_fixture.h"
#include "app/wiring.h"
#include "common/window_driver.h"
#include "foundation/main_window/main_window.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/window_helpers.h"
#include "label_delivery/representatives/label_choice.h"
#include "label_delivery/representatives/label_choice_window.h"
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

// SAINT-MALO sends its labels to the representatives too: its labels tab's "Sélection" lists the
// labels of both lists, sorted by name, and the choice made there is kept for the next time.
TEST(DemoCommerciaux, SelectionDesEtiquettesDeSaintMalo) {
    foundation::FRM_menuprin principale;
    Demarre_demo(principale);
    int nb_etiquettes = 0;
    QStringList premiere, seconde;
    const auto choix = [](QStringList& vu, bool tout_cocher) {
        return [&vu, tout_cocher](QWidget* w) {
            auto* f = qobject_cast<label_delivery::FRM_selection_etiquettes*>(w);
            ASSERT_NE(f, nullptr);
            const auto& g = *f->GRD_etiq;
            for (int l = 1; l < g.Nb_lignes(); ++l)
                vu << g.Texte(l, label_delivery::colonne_nom_choix) + QLatin1Char('|') +
                          g.Texte(l, label_delivery::colonne_ok_choix);
            if (tout_cocher) {
                f->BUT_tous->click();
                f->BUT_valider->click();
            } else {
                f->BUT_quitter->click();
            }
        };
    };
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* usines = w->findChild<QComboBox*>(QStringLiteral("CBX_usine"));
        usines->setCurrentIndex(usines->findText(QStringLiteral("SAINT-MALO")));
        w->findChild<QPushButton*>(QStringLiteral("BUT_usine"))->click();
        for (int i = 0; i < 2; ++i)
            nb_etiquettes += foundation::Element<QListWidget>(w, QStringLiteral("LST_code"), i)->count();
        auto* selection = w->findChild<QPushButton*>(QStringLiteral("BUT_selection_etiquettes"));
        ASSERT_NE(selection, nullptr);
        EXPECT_FALSE(selection->isHidden());
        EXPECT_TRUE(selection->isEnabled());
        testsupport::Sur_fenetre_modale(choix(premiere, true));
        selection->click();
        testsupport::Sur_fenetre_modale(choix(seconde, false));
        selection->click();
        testsupport::Messages::Repondre(platform::Reponse::Oui);
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();
        if (QApplication::activeModalWidget() == w) w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();
    });
    testsupport::Garde_fou(60000);
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();
    testsupport::Messages::Reponses_en_attente().clear();
    ASSERT_GT(premiere.size(), 1);
    EXPECT_EQ(premiere.size(), nb_etiquettes);
    QStringList noms = premiere;
    for (QString& n : noms) n = n.section(QLatin1Char('|'), 0, 0).toUpper();
    EXPECT_TRUE(std::is_sorted(noms.begin(), noms.end())) << noms.join('\n').toStdString();
    // Every label ticked the first time is ticked the next.
    EXPECT_EQ(seconde.size(), premiere.size());
    for (const QString& l : seconde) EXPECT_TRUE(l.endsWith(QStringLiteral("|X"))) << l.toStdString();
}
