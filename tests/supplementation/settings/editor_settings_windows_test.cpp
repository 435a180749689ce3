// The factory editor with its two settings windows: what they accept goes into the record being
// edited, the editor's save stores it and its abandon discards it, in each mode of the own database.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "common/testsupport.h"
#include "factories/editor/factory_editor_window.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "factories/record/factory_writer.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/widgets/text_input.h"
#include "label_delivery/settings/label_settings_window.h"
#include "supplementation/settings/supplementation_settings_window.h"

using factories::usine;
using platform::Reponse;
using testsupport::Messages;
using testusine::Mode;

namespace {

// Checks that the two settings windows opened from the factory editor write into the shared record
// `usine`, and that the editor alone decides whether this reaches the database. SetUp stores a
// factory holding "AVANT" values, empties the record and registers openers that fill each window
// and call its Valider at once. Each test then opens the editor on that factory, clicks both
// buttons and either validates or abandons. The record and the stored row are then compared with
// the values accepted or with the old ones.
class EditeurEtReglages : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        base = testusine::Prepare_base(GetParam());
        factories::Type_configuration_usine u;
        u.NOM_USINE = QStringLiteral("L'ISLE");
        u.CODE_USINE_ORBEN = QStringLiteral("21");
        u.TYPE_TRANSFERT = 1;
        u.LONGUEUR_CODE_FORM = 8;
        u.MULTIPLICATION_POURCENT_MOVANE = 100;
        u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
        u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("AVANT");
        u.DSN_GESCOM = QStringLiteral("AVANT");
        // The factory is stored under code 1, the number both tests give to the editor.
        factories::CODE_USINE = 1;
        usine = u;
        ASSERT_TRUE(factories::Ecrit_usine());
        // Emptied so that the values seen later must have been read back from the database, not
        // left over from this setup.
        usine = {};
        // The settings windows as the user would fill them, without their modal loop.
        foundation::Enregistre_fenetre(foundation::Fenetre_menu::Parametrage_etiquettes, [](QWidget* parent) {
            label_delivery::FRM_parametrage_etiquettes fenetre(parent);
            fenetre.C<foundation::Zone_saisie>(QStringLiteral("TXT_nom_texte"), 1)->Fixe_texte(QStringLiteral("VRAC"));
            // A failed ASSERT leaves only this lambda: the failure is recorded, but the test that
            // clicked the button goes on.
            ASSERT_TRUE(fenetre.Valider());
        });
        foundation::Enregistre_fenetre(foundation::Fenetre_menu::Parametrage_calculs_suppl, [](QWidget* parent) {
            supplementation::FRM_parametrage_calculs_suppl fenetre(parent);
            // click() toggles, so it ticks the box only because the stored factory leaves
            // PF_DANS_SUPPL false.
            fenetre.C<QCheckBox>(QStringLiteral("CHK_pf_dans_suppl"))->click();
            fenetre.C<foundation::Zone_saisie>(QStringLiteral("TXT_dsn"))->Fixe_texte(QStringLiteral("gescom 2"));
            ASSERT_TRUE(fenetre.Valider());
        });
    }
    platform::Connexion_ptr base;
};

TEST_P(EditeurEtReglages, LaSauvegardeDeLEditeurGardeLesReglages) {
    {
        factories::FRM_ajout_usine editeur(QStringLiteral("MODIF"), 1);
        editeur.show();
        auto* etiquettes = editeur.C<QPushButton>(QStringLiteral("BUT_etiquettes"));
        auto* supplementations = editeur.C<QPushButton>(QStringLiteral("BUT_supplementations"));
        ASSERT_TRUE(etiquettes->isEnabled());
        ASSERT_TRUE(supplementations->isEnabled());
        etiquettes->click();
        supplementations->click();
        // The opener ran inside click(), so the accepted value is already in the record although
        // the editor has saved nothing yet.
        EXPECT_EQ(usine.NOM_FICHIER_ETIQ_DEST[1], QStringLiteral("VRAC"));
        Messages::Repondre(Reponse::Oui);
        ASSERT_TRUE(editeur.Valider()) << Messages::Textes().join('|').toStdString();
    }
    // Without this reset the checks below could pass on the values still in memory, even if
    // nothing had been stored.
    usine = {};
    ASSERT_TRUE(factories::Lit_usine(1));
    EXPECT_EQ(usine.NOM_FICHIER_ETIQ_DEST[1], QStringLiteral("VRAC"));
    EXPECT_EQ(usine.NOM_FICHIER_ETIQ_DEST[2], QStringLiteral("VRAC"));  // one destination for both
    EXPECT_TRUE(usine.PF_DANS_SUPPL);
    // The management base is also on the editor's own screen: its save keeps what was accepted.
    EXPECT_EQ(usine.DSN_GESCOM, QStringLiteral("GESCOM2"));
}

TEST_P(EditeurEtReglages, LAbandonDeLEditeurLesOublie) {
    factories::FRM_ajout_usine editeur(QStringLiteral("MODIF"), 1);
    editeur.show();
    editeur.C<QPushButton>(QStringLiteral("BUT_etiquettes"))->click();
    editeur.C<QPushButton>(QStringLiteral("BUT_supplementations"))->click();
    // The answer must be queued before the click, because the editor's question is put while
    // click() runs.
    Messages::Repondre(Reponse::Oui);
    editeur.BUT_abandon->click();
    EXPECT_EQ(usine.NOM_FICHIER_ETIQ_DEST[1], QStringLiteral("AVANT"));
    EXPECT_FALSE(usine.PF_DANS_SUPPL);
    EXPECT_EQ(usine.DSN_GESCOM, QStringLiteral("AVANT"));
    // Read straight from the table, so this check does not depend on the record in memory.
    EXPECT_EQ(testsupport::Lignes(base, QStringLiteral("SELECT NOM_FICHIER_ETIQ_DEST FROM USINES")),
              QStringList{"AVANT"});
}

INSTANTIATE_TEST_SUITE_P(Modes, EditeurEtReglages,
                         ::testing::Values(Mode::Fichier, Mode::Sql_sqlite, Mode::Sql_mariadb), testusine::Nom_mode);

}  // namespace
