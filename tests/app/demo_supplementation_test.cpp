/*
 * Three tests run on the SAINT-MALO demo, which each of them first opens with Ouvre_saint_malo.
 * The first stays below the windows: it extracts formulas to an RJE file, reads them back into the
 * shared formula::formules_lues, then checks what extraction and archiving leave in the databases.
 * The other two go through the window registry: they register the windows, hand Sur_fenetre_modale
 * a handler, and only then call Ouvre_fenetre. The handler works the modal window while that call
 * is still running, and the lists it fills through captured references are compared once the
 * window has closed.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "app/demo.h"
#include "app/demo_fixture.h"
#include "app/wiring.h"
#include "common/testsupport.h"
#include "common/window_driver.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "formula/extraction/extraction.h"
#include "formula/rje/rje_file.h"
#include "formula/supplementation/archiving.h"
#include "formula/supplementation/supplementation.h"
#include "foundation/databases/connections.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "foundation/startup/site_config_io.h"
#include "supplementation/catalogue/catalogue_window.h"
#include "supplementation/catalogue/supplementation_editor_window.h"
#include "supplementation/formulas/supplemented_formulas_window.h"
#include "transfer/actions/transfer_actions.h"

// SAINT-MALO's supplemented formulas and mineral order, reached as the demo factory reaches them.
TEST(DemoSupplementations, FormulesSupplementeesEtCommandeMinerale) {
    const QString dossier = testsupport::Chemin("demo/");
    // A fatal assertion inside a helper only returns from the helper; this wrapper also stops the
    // test, so nothing below runs on a demo that failed to open.
    ASSERT_NO_FATAL_FAILURE(Ouvre_saint_malo(dossier));
    ASSERT_TRUE(QFileInfo::exists(dossier + QStringLiteral("COMMANDES.DB")));
    EXPECT_EQ(foundation::configuration_site.DSN_COMMANDES, dossier + QStringLiteral("COMMANDES.DB"));
    const auto& u = factories::usine;
    ASSERT_TRUE(u.GESTION_SUPPL && u.GESTION_SUPPL_FORM && u.CREATION_FORMULE_MINERALE);

    EXPECT_TRUE(formula::Est_supplementation_medicamenteuse(QStringLiteral("M1")));
    const QString rje = testsupport::Chemin("RJE21_1.TMP");
    // The base, its two active supplemented formulas, the mineral order of the day.
    EXPECT_EQ(formula::Extrait_formule_rje(10001, 10, rje, false, QString(), false, false), 4);
    // The count read back has to match the count extracted, and it is asserted because entries
    // f[0] to f[3] are indexed below: the base, the two supplemented formulas, then the mineral
    // one.
    ASSERT_EQ(formula::Decharge_fichier_rje(rje), 4);
    // A reference to the shared list, not a copy: after the second Decharge_fichier_rje the same f
    // shows the formulas of 10004.
    const auto& f = formula::formules_lues;
    // The supplemented formulas in the order the base gives them.
    const auto& m1 = f[1].code_supplementation == QStringLiteral("M1") ? f[1] : f[2];
    // The same condition with the results swapped, so m1 and cu are never the same entry: if f[1]
    // is M1 then cu is f[2], otherwise cu is f[1].
    const auto& cu = f[1].code_supplementation == QStringLiteral("M1") ? f[2] : f[1];
    EXPECT_EQ(m1.code_usine, QStringLiteral("S1000101"));
    EXPECT_EQ(m1.code_usine_base, QStringLiteral("10001"));
    EXPECT_EQ(cu.code_usine, QStringLiteral("S1000102"));
    EXPECT_EQ(cu.code_supplementation, QStringLiteral("CU"));
    EXPECT_EQ(f[3].code_usine, QStringLiteral("5001"));
    // Compared with the base rather than with a fixed number, so only the two added lines matter,
    // however long the base formula is.
    EXPECT_EQ(f[3].nb_lignes, f[0].nb_lignes + 2);
    // The medicated formula's deduction is kept for the labels.
    EXPECT_FALSE(testsupport::Lignes(foundation::OraDatabaseOrig,
                                     QStringLiteral("SELECT * FROM VESTRIM_DEDUCTION WHERE Code_orben_base = '10001'"))
                     .isEmpty());
    // 10004 with its medicated supplementation and its rinse substitution.
    EXPECT_EQ(formula::Extrait_formule_rje(10004, 10, rje, false, QString(), false, false), 2);
    ASSERT_EQ(formula::Decharge_fichier_rje(rje), 2);
    bool rincage = false;
    // Formula lines are numbered from 1 up to and including nb_lignes. Once 1001 is found the flag
    // stays true, whatever the later lines hold.
    for (int i = 1; i <= f[1].nb_lignes; ++i) rincage = rincage || f[1].lignes[size_t(i)].code_usine_mp == "1001";
    EXPECT_TRUE(rincage);

    // Archiving the trace-element one tells the demo's orders base.
    EXPECT_TRUE(formula::Archive_formule_supplementee(QStringLiteral("21"), QStringLiteral("10001+CU")));
    // Lignes joins the columns of a row with a bar, so factory 21 and article 10001+CU read as one
    // string. Comparing the whole list also shows that no other row was written.
    EXPECT_EQ(testsupport::Lignes(formula::Base_commandes(), QStringLiteral("SELECT USI, ART FROM FORMSUP_ARCH")),
              QStringList{"21|10001+CU"});
}

// SAINT-MALO's catalogue as the transfer window's menu shows it: its two supplementations, each
// with its composition and the species it is reserved for among the site's.
TEST(DemoSupplementations, CatalogueDeSaintMalo) {
    ASSERT_NO_FATAL_FAILURE(Ouvre_saint_malo(testsupport::Chemin("demo/")));
    testsupport::Garde_fou();

    app::Enregistre_fenetres();
    ASSERT_TRUE(foundation::Fenetre_enregistree(foundation::Fenetre_menu::Supplementation));
    ASSERT_TRUE(foundation::Fenetre_enregistree(foundation::Fenetre_menu::Especes_supplementations));
    QStringList lignes, composition, especes;
    // The handler must be in place before Ouvre_fenetre, which does not return until the window is
    // closed.
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* catalogue = qobject_cast<supplementation::FRM_supplementation*>(w);
        // An ASSERT in a lambda returns from that lambda only: the closing clicks below are then
        // skipped, while the test body itself would carry on.
        ASSERT_NE(catalogue, nullptr);
        for (int i = 0; i < catalogue->LST_supplementations->count(); ++i)
            lignes << catalogue->LST_supplementations->item(i)->text();
        // Set before BUT_modifier is clicked, because that click opens the editor and comes back
        // only after this inner handler has closed it.
        testsupport::Sur_fenetre_modale([&](QWidget* e) {
            auto* editeur = qobject_cast<supplementation::FRM_ajout_supplementation*>(e);
            ASSERT_NE(editeur, nullptr);
            // Reading starts at row 1, leaving row 0 out. Columns 2 and 3 are joined, giving for
            // example 1019|0.2.
            for (int l = 1; l < editeur->GRD_mp->Nb_lignes(); ++l)
                composition << editeur->GRD_mp->Texte(l, 2) + QLatin1Char('|') + editeur->GRD_mp->Texte(l, 3);
            for (int l = 1; l < editeur->GRD_espece->Nb_lignes(); ++l)
                if (editeur->GRD_espece->Texte(l, 2) == QLatin1String("X")) especes << editeur->GRD_espece->Texte(l, 1);
            editeur->BUT_quitter->click();
        });
        // List rows count from 0, so row 1 is the second entry, CU; the composition and species
        // collected are therefore those of CU, not M1.
        catalogue->LST_supplementations->setCurrentRow(1);
        catalogue->BUT_modifier->click();
        catalogue->BUT_quitter->click();
    });
    EXPECT_TRUE(foundation::Ouvre_fenetre(foundation::Fenetre_menu::Supplementation, nullptr));
    EXPECT_EQ(lignes, QStringList({"M1        AMOXICILLINE 1 %", "CU        CUIVRE ET ZINC"}));
    EXPECT_EQ(composition, QStringList({"1019|0.2", "1029|0.3"}));
    EXPECT_EQ(especes, QStringList({"PORCELET 2ème AGE/PORC CROISSA", "POULET CHAIR+POULETTE"}));
}

// SAINT-MALO's supplemented formulas of 10001 as the transfer window's button shows them, changed
// and saved: the medicated one switched off, the trace-element one renamed.
TEST(DemoSupplementations, FormulesSupplementeesDe10001) {
    ASSERT_NO_FATAL_FAILURE(Ouvre_saint_malo(testsupport::Chemin("demo/")));
    testsupport::Garde_fou();
    app::Enregistre_fenetres();
    ASSERT_TRUE(foundation::Fenetre_enregistree(foundation::Fenetre_menu::Association_supplementations));
    ASSERT_TRUE(foundation::Fenetre_enregistree(foundation::Fenetre_menu::Liste_formules_supplementees_archivees));
    // Ouvre_fenetre is given no formula, so the choice travels through this shared variable and
    // has to be set before the window opens.
    transfer::formule_a_supplementer = {QStringLiteral("10001"), QStringLiteral("ALIMENT")};
    namespace c = supplementation::colonne_association;
    QStringList lignes;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* f = qobject_cast<supplementation::FRM_association_supplementations*>(w);
        ASSERT_NE(f, nullptr);
        auto& g = *f->GRD_suppl;
        // The rows are copied before anything is changed, which is why both formulas are still
        // expected with an X in the active column.
        for (int l = 1; l < g.Nb_lignes(); ++l)
            lignes << QStringList{g.Texte(l, c::code), g.Texte(l, c::ok), g.Texte(l, c::code_usine),
                                  g.Texte(l, c::code_gestion), g.Texte(l, c::active)}
                          .join(QLatin1Char('|'));
        // The two formulas sit in rows 1 and 2, so 3 - cu is the row of the other one: 1 gives 2,
        // and 2 gives 1. The medicated row is thus found whichever order the grid uses.
        const int cu = g.Texte(1, c::code) == QLatin1String("CU") ? 1 : 2;
        f->Clic_cellule(3 - cu, c::active);
        g.Fixe_texte(cu, c::nom_formule, QStringLiteral("ALIMENT CUIVRE ZINC"));
        // The three answers are queued in the order they will be used, before Valider, since its
        // questions come up while it runs.
        testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Oui, platform::Reponse::Ok});
        EXPECT_TRUE(f->Valider());
        f->BUT_quitter->click();
        f->BUT_quitter->click();
    });
    EXPECT_TRUE(foundation::Ouvre_fenetre(foundation::Fenetre_menu::Association_supplementations, nullptr));
    EXPECT_EQ(lignes, QStringList({"CU|X|S1000102|10001+CU|X", "M1|X|S1000101|10001+M1|X"}));
    // Read from the database, not the grid, to prove the save. M1 went from active to 0 while CU
    // kept its 1, so the click touched one row only.
    EXPECT_EQ(testsupport::Lignes(foundation::OraDatabaseOrig,
                                  QStringLiteral("SELECT Code_gescom, Active FROM VESTRIM_FORM_SUPPL WHERE "
                                                 "Code_orben_base = '10001' ORDER BY 1")),
              QStringList({"10001+CU|1", "10001+M1|0"}));
    EXPECT_EQ(testsupport::Lignes(foundation::OraDatabaseOrig,
                                  QStringLiteral("SELECT Nom_formule_supplementee_usine FROM VESTRIM_FORM_SUPPL WHERE "
                                                 "Code_gescom = '10001+CU'")),
              QStringList{"ALIMENT CUIVRE ZINC"});
}
