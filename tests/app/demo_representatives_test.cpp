// The demo's sales representatives, reached as a user reaches them: SAINT-MALO read, the main
// window's "Commerciaux", a representative's sequences from the demo formulation base.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

#include "app/demo_fixture.h"
#include "app/wiring.h"
#include "common/grid_driver.h"
#include "common/smtp_server.h"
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
#include "transfer/lists/list_lines.h"

// Three modal windows are driven one inside the other: the list of representatives, the edition of
// the first one, then its sequences. Each handler installs the next before the click that opens
// the next window, and the checks run after the last window has closed.
TEST(DemoCommerciaux, DeuxCommerciauxSuiventLesSequencesDeSaintMalo) {
    // A fatal failure inside the called function only returns from that function; the macro is
    // what stops this test as well.
    ASSERT_NO_FATAL_FAILURE(Ouvre_saint_malo(testsupport::Chemin("demo/")));
    app::Enregistre_fenetres();

    foundation::FRM_menuprin principale;
    QStringList noms, sequences;
    testsupport::Garde_fou(20000);
    // Installed before the menu is triggered, because the window takes over control until it is
    // closed. The names and sequences are captured by reference, so they are filled by the time
    // trigger() returns.
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* liste = qobject_cast<label_delivery::FRM_commerciaux*>(w);
        ASSERT_NE(liste, nullptr);
        for (int i = 0; i < liste->LST_commerciaux->count(); ++i) noms << liste->LST_commerciaux->item(i)->text();
        // ClearAndSelect makes row 0 both the current row and the only selected one, so
        // BUT_modifier acts on LE GALL YANN, the first name expected below.
        liste->LST_commerciaux->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        testsupport::Sur_fenetre_modale([&](QWidget* w2) {
            auto* edition = qobject_cast<label_delivery::FRM_ajout_commercial*>(w2);
            ASSERT_NE(edition, nullptr);
            testsupport::Sur_fenetre_modale([&](QWidget* w3) {
                auto* s = qobject_cast<label_delivery::FRM_sequences_commercial*>(w3);
                ASSERT_NE(s, nullptr);
                const auto& g = *s->GRD_sequence;
                // Row 0 is passed over but counted by Nb_lignes(): the four sequences expected
                // below are rows 1 to 4 of a grid of 5. A ticked row gives "35 X", an unticked one
                // just "37".
                for (int l = 1; l < g.Nb_lignes(); ++l)
                    sequences << g.Texte(l, label_delivery::colonne_sequence_commercial) +
                                     (g.Texte(l, label_delivery::colonne_ok_commercial) == foundation::marque_grille
                                          ? QStringLiteral(" X")
                                          : QString());
                // The windows are left from the innermost outwards, none of them validated: this
                // one by its cancel button, then the edition and the list by reject().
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
    // The second set is read directly, without a window: three of the four sequences listed above,
    // 36 being the one left out.
    EXPECT_EQ(label_delivery::Lit_sequences_commercial(2, 1), (QStringList{"35", "37", "38"}));
}

// SAINT-MALO sends its labels to the representatives too: its labels tab's "Sélection" lists the
// labels of both lists, sorted by name, and the choice made there is kept for the next time.
TEST(DemoCommerciaux, SelectionDesEtiquettesDeSaintMalo) {
    foundation::FRM_menuprin principale;
    Demarre_demo(principale);
    int nb_etiquettes = 0;
    QStringList premiere, seconde;
    // Builds the handler for one opening of the selection window. The list is held by reference
    // and must outlive the handler; the flag is copied. Each row becomes name, bar, mark, so a
    // ticked label ends in "|X" and an unticked one in a bare "|".
    const auto choix = [](QStringList& vu, bool tout_cocher) {
        return [&vu, tout_cocher](QWidget* w) {
            auto* f = qobject_cast<label_delivery::FRM_selection_etiquettes*>(w);
            ASSERT_NE(f, nullptr);
            const auto& g = *f->GRD_etiq;
            for (int l = 1; l < g.Nb_lignes(); ++l)
                vu << g.Texte(l, label_delivery::colonne_nom_choix) + QLatin1Char('|') +
                          g.Texte(l, label_delivery::colonne_ok_choix);
            // The rows were read before this point, so the list holds the marks as the window
            // showed them on opening, not those set by BUT_tous.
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
        // Adds up the rows of both label lists once the plant is chosen; the selection window must
        // show exactly that many.
        for (int i = 0; i < 2; ++i)
            nb_etiquettes += foundation::Element<QListWidget>(w, QStringLiteral("LST_code"), i)->count();
        auto* selection = w->findChild<QPushButton*>(QStringLiteral("BUT_selection_etiquettes"));
        ASSERT_NE(selection, nullptr);
        // isHidden() tells only whether the button itself was hidden, whereas isVisible() would
        // also be false while its tab is not the current one.
        EXPECT_FALSE(selection->isHidden());
        EXPECT_TRUE(selection->isEnabled());
        testsupport::Sur_fenetre_modale(choix(premiere, true));
        selection->click();
        // The second opening ticks nothing and leaves by BUT_quitter, so any mark it reads comes
        // from the choice validated the first time.
        testsupport::Sur_fenetre_modale(choix(seconde, false));
        selection->click();
        testsupport::Messages::Repondre(platform::Reponse::Oui);
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();
        if (QApplication::activeModalWidget() == w) w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();
    });
    testsupport::Garde_fou(60000);
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();
    // Drops an answer that no question used up, so that it cannot serve a later test.
    testsupport::Messages::Reponses_en_attente().clear();
    // With fewer than two rows the sorting check below would pass whatever the order.
    ASSERT_GT(premiere.size(), 1);
    EXPECT_EQ(premiere.size(), nb_etiquettes);
    QStringList noms = premiere;
    // Keeps the part before the first bar, in capitals, so the order is compared without regard to
    // case. Only the copy changes.
    for (QString& n : noms) n = n.section(QLatin1Char('|'), 0, 0).toUpper();
    EXPECT_TRUE(std::is_sorted(noms.begin(), noms.end())) << noms.join('\n').toStdString();
    // Every label ticked the first time is ticked the next.
    EXPECT_EQ(seconde.size(), premiere.size());
    for (const QString& l : seconde) EXPECT_TRUE(l.endsWith(QStringLiteral("|X"))) << l.toStdString();
}

// The label clerk of SAINT-MALO chooses, in "Sélection", E21001 only (the labels never chosen come
// unticked): what is stored is what he saw and validated. E21001, of sequence 36 that LE GALL YANN
// follows there, sent, has its document in SAINT-MALO's documents folder, mailed to him alone.
TEST(DemoCommerciaux, SaintMaloEnvoieLeDocumentDUneEtiquetteChoisie) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    foundation::FRM_menuprin principale;
    const QString dossier = Demarre_demo(principale);
    QStringList vues, messages;
    bool envoyee = false;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* usines = w->findChild<QComboBox*>(QStringLiteral("CBX_usine"));
        usines->setCurrentIndex(usines->findText(QStringLiteral("SAINT-MALO")));
        w->findChild<QPushButton*>(QStringLiteral("BUT_usine"))->click();
        // Set before the sending, so that the mail reaches the test's own server, where it is
        // counted and read below.
        foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
        foundation::repertoire_modeles = dossier;
        // The mouse clicks below are simulated events on the widget, unlike click(), so the second
        // tab is brought to the front first.
        w->findChild<QTabWidget*>(QStringLiteral("SST_chemins"))->setCurrentIndex(1);
        testsupport::Sur_fenetre_modale([&](QWidget* s) {
            auto* f = qobject_cast<label_delivery::FRM_selection_etiquettes*>(s);
            ASSERT_NE(f, nullptr);
            auto& g = *f->GRD_etiq;
            for (int l = 1; l < g.Nb_lignes(); ++l) {
                const QString code = g.Texte(l, label_delivery::colonne_code_choix);
                // Noted before the cell is clicked, so E21001 too is recorded with the mark it had
                // on opening.
                if (code.startsWith(QLatin1String("E2100")))
                    vues << code + QLatin1Char('|') + g.Texte(l, label_delivery::colonne_ok_choix);
                if (code == QLatin1String("E21001"))
                    testsupport::Clique_cellule(g, l, label_delivery::colonne_ok_choix);
            }
            QTest::mouseClick(f->BUT_valider, Qt::LeftButton);
        });
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BUT_selection_etiquettes")), Qt::LeftButton);
        auto* a_envoyer = w->findChild<QListWidget*>(QStringLiteral("LST_code_0"));
        for (int i = 0; i < a_envoyer->count(); ++i)
            if (transfer::Lit_ligne_etiquette(a_envoyer->item(i)->text()).code_produit == QLatin1String("E21001")) {
                // The flag is raised only if E21001 is found in the list, which tells a missing
                // label from a failed sending.
                a_envoyer->item(i)->setSelected(true);
                envoyee = true;
            }
        messages = Envoie_et_quitte(w, QStringLiteral("BUT_transfert_1"),
                                    {platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
    });
    testsupport::Garde_fou(60000);
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();
    testsupport::Messages::Reponses_en_attente().clear();

    // The window sorts by name, while the expected list is in code order.
    vues.sort();
    EXPECT_EQ(vues, (QStringList{"E21001|", "E21002|", "E21003|"}));
    ASSERT_TRUE(envoyee);
    auto formulation = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("FORMULATION.DB"),
                                                                   QStringLiteral("ORBEN"));
    // A label may have several rows: max() gives 1 as soon as one row is marked, and coalesce()
    // counts a null as 0, so "E21002|0" means that no row of that label is marked.
    EXPECT_EQ(testsupport::Lignes(formulation,
                                  QStringLiteral("SELECT CODE_ETIQUETTE, max(coalesce(ENVOI_COMMERCIAUX, 0)) FROM "
                                                 "VESTRIM_ECHELLE_ETIQ WHERE CODE_USINE = 21 AND CODE_ETIQUETTE LIKE "
                                                 "'E2100%' GROUP BY CODE_ETIQUETTE ORDER BY 1")),
              (QStringList{"E21001|1", "E21002|0", "E21003|0"}));
    for (const QString& m : messages) EXPECT_FALSE(m.contains(QStringLiteral("n'a pas été fait"))) << m.toStdString();
    const QString documents = dossier + QStringLiteral("TEMP/livraisons/SAINT-MALO/documents/");
    // The whole list of files is compared, so a document of another label left there would fail
    // too.
    EXPECT_EQ(QDir(documents).entryList(QDir::Files), QStringList{"E21001.doc"});
    const auto courriels = smtp.Messages(1);
    ASSERT_EQ(courriels.size(), 1);
    EXPECT_EQ(courriels[0].Entete("to"), QStringLiteral("yann.legall@demo.invalid"));
    // value(0) gives an empty attachment if the mail has none, so the comparison fails instead of
    // reading out of range.
    EXPECT_EQ(courriels[0].pieces_jointes.value(0).nom, QStringLiteral("E21001.doc"));
    // Asks for a second mail and still finds one, which shows that nobody else was written to.
    EXPECT_TRUE(smtp.Messages(2, 300).size() == 1);
}
