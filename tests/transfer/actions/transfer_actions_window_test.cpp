// The transfer window's commands and menus under the offscreen platform: which are live, what they
// open through the window registry, and the forcing run from the button.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "foundation/main_window/window_registry.h"
#include "transfer/actions/transfer_actions.h"
#include "transfer/actions/transfer_actions_window.h"
#include "transfer/opening/transfer_fixture.h"
#include "transfer/window/transfer_window.h"

using namespace transfer;
using foundation::Fenetre_menu;
using platform::Reponse;
using testsupport::Messages;

namespace {

// Drives the real transfer window through its buttons, lists and menus, over two factories of the
// same site. Clicking BUT_usine opens the chosen factory and fills the formula list. The other
// windows are replaced by small functions placed in the registry, which note that they were called
// and what the globals then held; they are registered before the transfer window is built, because
// a command with nothing registered is greyed.
class CommandesTransfert : public Usines_transfert {
protected:
    void SetUp() override {
        Usines_transfert::SetUp();
        Usine(1, "ALPHA", "35");
        Usine(2, "BETA", "35");
    }
    // Gives null when no action bears the name, so a caller working through a list of names
    // asserts on the result before using it.
    static QAction* Action(FRM_transfert& f, const char* nom) {
        for (QAction* a : f.findChildren<QAction*>())
            if (a->objectName() == QLatin1String(nom)) return a;
        return nullptr;
    }
};

}  // namespace

TEST_F(CommandesTransfert, MenusEtBoutonsParLeRegistre) {
    QList<Fenetre_menu> ouvertes;
    // The window identifier is captured by value, since the loop variable is gone by the time the
    // command runs.
    for (const auto fenetre : {Fenetre_menu::Quambel, Fenetre_menu::Matieres_premieres_codes})
        foundation::Enregistre_fenetre(fenetre, [fenetre, &ouvertes](QWidget*) { ouvertes << fenetre; });
    FRM_transfert f;
    f.show();

    // Windows that are not part of the program: greyed; those registered: live.
    for (const char* nom : {"MNU_gestion_formules", "MNU_consos_mp", "MNU_etat_commande"}) {
        ASSERT_TRUE(Action(f, nom)) << nom;
        EXPECT_FALSE(Action(f, nom)->isEnabled()) << nom;
    }
    for (const char* nom : {"BUT_supplementations", "BUT_formules_VELSORT", "BUT_controle_formule_QIR",
                            "BUT_selection_etiquettes", "BUT_apercu", "BUT_imprimer_1", "BUT_forcer_etiquettes"})
        EXPECT_FALSE(f.C<QWidget>(QLatin1String(nom))->isEnabled()) << nom;
    EXPECT_TRUE(f.C<QWidget>(QStringLiteral("BUT_imprimer_0"))->isEnabled());
    EXPECT_TRUE(Action(f, "MNU_mp_orben")->isEnabled());
    EXPECT_TRUE(Action(f, "MNU_parasites")->isEnabled());

    // "Quambel" acts from the menu bar itself; "Orben" waits for an open factory.
    QAction* quambel = f.C<QMenu>(QStringLiteral("MNU_quambel"))->menuAction();
    // An entry with a submenu would only unfold. With none attached, triggering the menu bar item
    // acts at once.
    EXPECT_EQ(quambel->menu(), nullptr);
    quambel->trigger();
    // The entry is enabled but no factory is open, so this trigger must add nothing: only Quambel
    // is in the list just below.
    Action(f, "MNU_mp_orben")->trigger();
    EXPECT_TRUE(ouvertes == QList<Fenetre_menu>{Fenetre_menu::Quambel});

    // From here the same trigger takes effect, and the list grows by exactly one window.
    f.BUT_usine->click();
    ASSERT_TRUE(usine_ouverte);
    Action(f, "MNU_mp_orben")->trigger();
    EXPECT_TRUE(ouvertes == (QList<Fenetre_menu>{Fenetre_menu::Quambel, Fenetre_menu::Matieres_premieres_codes}));

    // A double click on a formula opens the viewer on that version.
    ASSERT_EQ(f.LST_formules->count(), 3);
    f.LST_formules->setCurrentRow(1);
    QStringList vus;
    // Set up before the double click, because the viewer is modal and the emit below returns only
    // once it is closed. The handler notes the window's name and three fields, then rejects the
    // dialog to let the test go on.
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        vus << w->objectName();
        for (const char* nom : {"TXT_spec", "TXT_ver", "TXT_ver_toon"})
            vus << w->findChild<QLineEdit*>(QLatin1String(nom))->text();
        qobject_cast<QDialog*>(w)->reject();
    });
    testsupport::Garde_fou();
    emit f.LST_formules->itemDoubleClicked(f.LST_formules->item(1));
    // Row 1 is the second line of the list, version 35000002; the 10 is the VE_NR that goes with
    // it.
    EXPECT_EQ(vus, (QStringList{"FRM_formule_detail", "35000002", "10", "1"}));
}

TEST_F(CommandesTransfert, ForcerDepuisLaFenetre) {
    FRM_transfert f;
    f.show();
    f.BUT_usine->click();
    ASSERT_EQ(f.LST_formules->count(), 3);
    auto* forcer = f.C<QPushButton>(QStringLiteral("BUT_forcer"));
    ASSERT_TRUE(forcer->isEnabled());
    // Rows 0 and 2 are selected together, leaving row 1 between them out: the list must allow a
    // selection with gaps.
    f.LST_formules->item(0)->setSelected(true);
    f.LST_formules->item(2)->setSelected(true);
    // A single Yes covers both versions, since the confirmation is asked once for the whole
    // selection.
    Messages::Repondre(Reponse::Oui);
    forcer->click();
    // Three lines less the two forced ones leave one, without any click to refresh: the command
    // reloads the list itself.
    EXPECT_EQ(f.LST_formules->count(), 1);
    // The reload must keep the production state that was shown and not switch the list to another
    // one.
    EXPECT_TRUE(f.C<QRadioButton>(QStringLiteral("OPT_etat_production"), 0)->isChecked());
}

TEST_F(CommandesTransfert, CadreUsineEtOnglets) {
    FRM_transfert f;
    f.show();
    // Only formulas: the label tabs go.
    f.CHK_sans_etiquettes->setChecked(true);
    // Tabs 1 and 4 are the ones hidden by the tick; unticking brings them back, checked on tab 1.
    EXPECT_FALSE(f.SST_chemins->isTabVisible(1));
    EXPECT_FALSE(f.SST_chemins->isTabVisible(4));
    f.CHK_sans_etiquettes->setChecked(false);
    EXPECT_TRUE(f.SST_chemins->isTabVisible(1));

    for (const char* nom : {"NUBRELA", "VOLSANTE"}) EXPECT_FALSE(Choix_sans_etiquettes_permis(QLatin1String(nom)));
    // The comparison is case-sensitive: the lower-case spelling of a refused name is permitted,
    // and so is an empty name.
    for (const char* nom : {"ALPHA", "nubrela", ""}) EXPECT_TRUE(Choix_sans_etiquettes_permis(QLatin1String(nom)));
    // Ticked first, so that the change of factory has a tick to remove.
    f.CHK_sans_etiquettes->setChecked(true);
    f.CBX_usine->addItem(QStringLiteral("NUBRELA"));
    f.CBX_usine->setCurrentIndex(f.CBX_usine->count() - 1);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it by hand.
    emit f.CBX_usine->activated(f.CBX_usine->currentIndex());
    // For a refused factory the tick is taken away as well as greyed; otherwise it would stay in
    // force with no means of removing it.
    EXPECT_FALSE(f.CHK_sans_etiquettes->isChecked());
    EXPECT_FALSE(f.CHK_sans_etiquettes->isEnabled());
    f.CBX_usine->setCurrentIndex(0);
    emit f.CBX_usine->activated(0);
    EXPECT_TRUE(f.CHK_sans_etiquettes->isEnabled());
}

// The label preview and print take the selected lines of the label list shown ("A envoyer" or
// "Déjà envoyées"), or of the label-file list for a factory whose labels are files, with the mask,
// "Etiquettes suppl." and the label-file folder.
TEST_F(CommandesTransfert, EtiquettesDeLaListeMontree) {
    QStringList remises;
    bool suppl = false;
    QString dossier;
    // Both commands share one recorder, as they must hand over the same three values. The
    // registration has to come before the window is built: click() does nothing on a greyed
    // button, and the recorded list would stay empty.
    for (const auto fenetre : {Fenetre_menu::Apercu_etiquettes, Fenetre_menu::Impression_etiquettes})
        foundation::Enregistre_fenetre(fenetre, [&](QWidget*) {
            // The lines are added to those already noted, which is why the list is emptied before
            // each click.
            remises << etiquettes_a_imprimer;
            suppl = etiquettes_suppl_a_imprimer;
            dossier = dossier_etiquettes_a_imprimer;
        });
    FRM_transfert f;
    f.show();
    const auto remplit = [&f](QListWidget* liste, const QStringList& lignes, int choisie) {
        liste->clear();
        liste->addItems(lignes);
        // ClearAndSelect leaves exactly one row selected, so the other line of the list must not
        // be handed over.
        liste->setCurrentRow(choisie, QItemSelectionModel::ClearAndSelect);
    };
    // The folder first: choosing it lists its files again.
    f.C<QLineEdit>(QStringLiteral("DIR_texte"), 1)->setText(QStringLiteral("/etiquettes/"));
    // Each list holds lines of its own, so the text received tells which list was read: A1 and D2
    // come from the two label lists, T2 from the list of files.
    remplit(f.C<QListWidget>(QStringLiteral("LST_code"), 0), {"A1", "A2"}, 0);
    remplit(f.C<QListWidget>(QStringLiteral("LST_code"), 1), {"D1", "D2"}, 1);
    remplit(f.C<QListWidget>(QStringLiteral("LST_formules_texte"), 1), {"T1", "T2"}, 1);
    // Ticked for the whole test, yet the TEXTE cases expect false: the tick only counts for labels
    // that do not come from files.
    f.C<QCheckBox>(QStringLiteral("CHK_etiq_suppl"))->setChecked(true);

    struct Cas {
        const char* origine;
        int onglet;
        const char* attendue;
        bool suppl;
    };
    // With ORBEN the tab decides, 0 giving A1 and 1 giving D2. With TEXTE both tabs give T2,
    // because the file list is read whichever tab is shown.
    for (const Cas& c : {Cas{"ORBEN", 0, "A1", true}, Cas{"ORBEN", 1, "D2", true}, Cas{"TEXTE", 0, "T2", false},
                         Cas{"TEXTE", 1, "T2", false}})
        for (const char* bouton : {"BUT_apercu", "BUT_imprimer_1"}) {
            // Names the failing combination, for instance "ORBEN 1 BUT_apercu", since the checks
            // below are shared by eight clicks.
            SCOPED_TRACE(std::string(c.origine) + " " + std::to_string(c.onglet) + " " + bouton);
            factories::usine.TYPE_ORIGINE_ETIQ = QLatin1String(c.origine);
            f.SST_etiq->setCurrentIndex(c.onglet);
            remises.clear();
            f.C<QPushButton>(QLatin1String(bouton))->click();
            EXPECT_EQ(remises, QStringList{QLatin1String(c.attendue)});
            EXPECT_EQ(suppl, c.suppl);
            // The folder is handed over in every case, including ORBEN, where the labels are not
            // files.
            EXPECT_EQ(dossier, QStringLiteral("/etiquettes/"));
        }
}
