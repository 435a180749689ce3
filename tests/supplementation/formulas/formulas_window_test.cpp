// The supplemented-formula windows driven as a user drives them, on the formulation stand-in.
#include <gtest/gtest.h>

#include <QTest>

#include "common/grid_driver.h"
#include "common/smtp_server.h"
#include "common/window_driver.h"
#include "formulas_fixture.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "supplementation/catalogue/catalogue_window.h"
#include "supplementation/formulas/supplementation_formulas_window.h"
#include "supplementation/formulas/supplemented_formulas_window.h"
#include "supplementation/formulas/supplemented_list_window.h"

using namespace supplementation;
using platform::Reponse;
using testsupport::Messages;
namespace c = colonne_association;
using P = FRM_formules_par_suppl;

namespace {

class Fenetres_suppl : public Formules_supplementees {
protected:
    void SetUp() override {
        Formules_supplementees::SetUp();
        Base(10001, QStringLiteral("ALIMENT"));
        Base(10002, QStringLiteral("LAPIN"), 80);
        Formule_supplementee({.base = "10001",
                              .supplementation = "CU",
                              .code_gescom = "G10001+CU",
                              .code_usine = "SU1000101",
                              .nom = "ALIMENT + CU",
                              .code_gescom_base = "G10001"});
        testsupport::Garde_fou();
    }
    static void Tape(foundation::Zone_saisie* z, const QString& texte) {
        for (QChar ch : texte) z->Tape(ch.unicode());
    }
};

}  // namespace

// Opened on a formula as the transfer window opens it: every supplementation of the factory with
// the stored supplemented formula; a tick, a name typed, a save; "&Abandon" returns to the choice.
TEST_F(Fenetres_suppl, Association_ouverte_sur_une_formule) {
    FRM_association_supplementations f;
    f.Ouvre_sur_formule(QStringLiteral("10001"), QStringLiteral("ALIMENT"));
    f.show();
    EXPECT_TRUE(f.FRA_suppl->isVisible());
    EXPECT_FALSE(f.FRA_choix_formule->isEnabled());
    EXPECT_EQ(f.BUT_quitter->text(), QStringLiteral("&Abandon"));
    EXPECT_EQ(f.TXT_code_gescom->Texte() + "|" + f.TXT_code_usine->Texte(), QStringLiteral("G10001|U10001"));
    auto& g = *f.GRD_suppl;
    EXPECT_EQ(Colonne(g, c::code), QStringList({"CU", "M1", "Z9"}));
    EXPECT_EQ(Colonne(g, c::ok), QStringList({"X", "", ""}));

    Messages::Repondre(Reponse::Ok);
    f.Clic_cellule(3, c::ok);
    EXPECT_EQ(Messages::Textes(), QStringList{"Pensez bien à vérifier le code GESCOM de base !"});
    EXPECT_EQ(g.Texte(3, c::nom_formule), QStringLiteral("ALIMENT + Z9"));
    // The name's cell opens the box; Enter writes it and moves on.
    f.Clic_cellule(3, c::nom_formule);
    ASSERT_TRUE(f.Editee());
    f.TXT_texte->selectAll();
    f.TXT_texte->del();
    Tape(f.TXT_texte, QStringLiteral("ALIMENT LEVURES"));
    f.TXT_texte->Tape(foundation::touche_entree);
    EXPECT_FALSE(f.Editee());
    EXPECT_EQ(g.Texte(3, c::nom_formule), QStringLiteral("ALIMENT LEVURES"));
    EXPECT_EQ(g.Colonne(), c::active);
    // Codes made by the rules are not typed; a line without a name has no "Act" to switch.
    EXPECT_FALSE(f.Edite_cellule(3, c::code_gestion));
    f.Clic_cellule(2, c::active);
    EXPECT_EQ(g.Texte(2, c::active), QString());
    f.Clic_cellule(3, c::active);  // cleared: a new supplemented formula is stored active all the same
    EXPECT_EQ(g.Texte(3, c::active), QString());

    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    EXPECT_TRUE(f.Valider());
    EXPECT_EQ(Messages::Textes().value(2), QStringLiteral("Données enregistrées !"));
    EXPECT_EQ(g.Texte(3, c::active), QStringLiteral("X"));
    EXPECT_EQ(Stockees(), QStringList({"G10001+CU|SU1000101|ALIMENT + CU|NOM USINE|1",
                                       "G10001+Z9|SU1000102|ALIMENT LEVURES|ALIMENT LEVURES|1"}));
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(f.Valider());
    EXPECT_EQ(Messages::Textes(), QStringList{"Aucune modification effectuée !"});

    // The saved line's name changed again: written on its own row.
    g.Fixe_texte(3, c::nom_formule, QStringLiteral("ALIMENT LEVURES 2"));
    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    EXPECT_TRUE(f.Valider());
    EXPECT_EQ(Stockees().value(1), QStringLiteral("G10001+Z9|SU1000102|ALIMENT LEVURES 2|ALIMENT LEVURES 2|1"));

    f.BUT_quitter->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.FRA_suppl->isHidden());
    EXPECT_TRUE(f.FRA_choix_formule->isEnabled());
    EXPECT_EQ(f.BUT_quitter->text(), QStringLiteral("&Quitter"));
    EXPECT_EQ(f.TXT_code_ORBEN->Texte(), QString());
}

// A supplementation ticked, the window minimised and restored: the tick is still a change, and
// "&Valider" stores the supplemented formula.
TEST_F(Fenetres_suppl, Une_coche_reste_quand_la_fenetre_est_reduite) {
    FRM_association_supplementations f;
    f.Ouvre_sur_formule(QStringLiteral("10001"), QStringLiteral("ALIMENT"));
    f.show();
    auto& g = *f.GRD_suppl;
    Messages::Repondre(Reponse::Ok);
    testsupport::Clique_cellule(g, 3, c::ok);
    ASSERT_EQ(g.Texte(3, c::ok), QStringLiteral("X"));
    testsupport::Minimise_et_restaure(&f);
    EXPECT_EQ(g.Texte(3, c::ok), QStringLiteral("X"));
    EXPECT_TRUE(foundation::Grille_modifiee(g, f.GRD_controle));
    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    f.BUT_valider->click();
    EXPECT_EQ(Messages::Textes().value(2), QStringLiteral("Données enregistrées !"));
    EXPECT_EQ(Stockees().value(1), QStringLiteral("G10001+Z9|SU1000102|ALIMENT + Z9|ALIMENT + Z9|1"));
}

// A formula chosen in the list: its species limits the supplementations; leaving changes asks
// first, and "No" keeps them; an unknown code typed is refused.
TEST_F(Fenetres_suppl, Choix_d_une_formule) {
    FRM_association_supplementations f;
    f.show();
    EXPECT_TRUE(f.FRA_suppl->isHidden());
    ASSERT_EQ(f.CBX_choix_formule->count(), 2);
    f.CBX_choix_formule->setCurrentIndex(0);  // ALIMENT, pigs
    f.Choix_formule();
    EXPECT_EQ(f.TXT_espece->Texte(), QStringLiteral("PORC CROISSANCE"));
    EXPECT_EQ(Colonne(*f.GRD_suppl, c::code), QStringList({"CU", "M1"}));

    Messages::Repondre(Reponse::Ok);
    f.Clic_cellule(2, c::ok);
    Messages::Repondre({Reponse::Non, Reponse::Ok});
    f.BUT_quitter->click();
    f.BUT_supplementations->click();
    EXPECT_EQ(Messages::Textes().mid(1), QStringList({"Voulez-vous abandonner les changements effectués ?",
                                                      "Enregistrez d'abord les changements éffectués !"}));
    EXPECT_TRUE(f.FRA_suppl->isVisible());
    EXPECT_EQ(f.GRD_suppl->Texte(2, c::ok), QStringLiteral("X"));

    Messages::Efface();
    Messages::Repondre(Reponse::Oui);
    f.BUT_quitter->click();
    EXPECT_TRUE(f.FRA_suppl->isHidden());
    Messages::Repondre(Reponse::Ok);
    f.Ouvre_sur_formule(QStringLiteral("99999"), QString());
    EXPECT_EQ(Messages::Textes().value(1), QStringLiteral("Code inconnu !"));
    EXPECT_TRUE(f.FRA_suppl->isHidden());
}

// The keyboard: a character typed on an editable cell of a ticked line opens the box with it alone
// (the value typed replaces the cell's); Escape gives the cell back its text; Enter moves along the
// line, then to the next line's tick.
TEST_F(Fenetres_suppl, Clavier_dans_la_grille) {
    factories::usine.ATTRIBUTION_MANUELLE_CGS = true;
    FRM_association_supplementations f;
    f.Ouvre_sur_formule(QStringLiteral("10001"), QStringLiteral("ALIMENT"));
    f.show();
    auto& g = *f.GRD_suppl;
    const auto touche = [&g](int code) { Q_EMIT g.Touche_pressee(code); };
    g.Fixe_cellule(1, c::code_gestion);
    touche('2');
    ASSERT_TRUE(f.Editee());
    EXPECT_EQ(f.TXT_texte->Texte(), QStringLiteral("2"));
    f.TXT_texte->Tape(foundation::touche_echap);
    EXPECT_FALSE(f.Editee());
    EXPECT_EQ(g.Texte(1, c::code_gestion), QStringLiteral("G10001+CU"));
    // An unticked line and a code made by the rules take no typing.
    g.Fixe_cellule(2, c::code_gestion);
    touche('A');
    EXPECT_FALSE(f.Editee());
    g.Fixe_cellule(1, c::code_usine);
    touche('A');
    EXPECT_FALSE(f.Editee());
    g.Fixe_cellule(1, c::active);
    touche(foundation::touche_entree);
    EXPECT_EQ(g.Ligne() * 10 + g.Colonne(), 2 * 10 + c::ok);
    g.Fixe_cellule(g.Derniere_ligne(), c::active);
    touche(foundation::touche_entree);
    EXPECT_EQ(g.Ligne() * 10 + g.Colonne(), 1 * 10 + c::ok);
    EXPECT_FALSE(foundation::Grille_modifiee(g, f.GRD_controle));
}

// The line menu: "Archiver" only for a saved, unchanged line; the archived line stands unticked.
TEST_F(Fenetres_suppl, Archivage_par_le_menu) {
    FRM_association_supplementations f;
    f.Ouvre_sur_formule(QStringLiteral("10001"), QStringLiteral("ALIMENT"));
    f.show();
    EXPECT_EQ(f.Entrees_menu(1), QStringList({"Dupliquer", "Supprimer", "Archiver"}));
    EXPECT_EQ(f.Entrees_menu(2), QStringList({"Dupliquer", "Supprimer"}));
    Messages::Repondre(Reponse::Ok);
    f.Menu_ligne(2, QStringLiteral("Supprimer"));
    EXPECT_EQ(Messages::Textes(), QStringList{"Impossible de supprimer une ligne unique !"});
    Messages::Repondre({Reponse::Oui, Reponse::Oui});
    f.Menu_ligne(1, QStringLiteral("Archiver"));
    EXPECT_TRUE(Stockees().isEmpty());
    EXPECT_EQ(Lignes("select Code_gescom from VESTRIM_FORM_SUPPL_ARCH"), QStringList{"G10001+CU"});
    EXPECT_EQ(f.GRD_suppl->Texte(1, c::ok), QString());
    EXPECT_FALSE(foundation::Grille_modifiee(*f.GRD_suppl, f.GRD_controle));
}

// A supplementation's formulas: a code without formulas says so; a switch and "&Valider" store it
// and return to the code choice; "&Valider" without a change stores and sends nothing.
TEST_F(Fenetres_suppl, Formules_d_une_supplementation) {
    Formule_supplementee({.base = "10002",
                          .supplementation = "CU",
                          .code_gescom = "G10002+CU",
                          .code_usine = "SU1000201",
                          .nom = "LAPIN + CU",
                          .active = 0});
    P f(QStringLiteral("Z9"));
    f.show();
    EXPECT_TRUE(f.ZLB_aucune->isVisible());
    EXPECT_TRUE(f.FRA_formules->isHidden());
    f.BUT_quitter->click();
    EXPECT_TRUE(f.FRA_suppl->isEnabled());

    f.CBX_code->setCurrentText(QStringLiteral("CU"));
    f.Charge_code();
    EXPECT_EQ(f.BUT_quitter->text(), QStringLiteral("&Abandon"));
    ASSERT_EQ(f.GRD_form->Nb_lignes(), 3);
    EXPECT_EQ(f.GRD_form->Texte(2, P::col_usine) + f.GRD_form->Texte(2, P::col_active), QStringLiteral("SU1000201"));
    f.BUT_activer->click();
    f.Bascule(1);
    f.BUT_valider->click();
    EXPECT_EQ(Lignes("select Code_gescom||'|'||Active from VESTRIM_FORM_SUPPL order by 1"),
              QStringList({"G10001+CU|0", "G10002+CU|1"}));
    EXPECT_TRUE(f.FRA_formules->isHidden());
    EXPECT_EQ(f.BUT_quitter->text(), QStringLiteral("&Quitter"));

    f.Charge_code();
    f.BUT_valider->click();
    EXPECT_TRUE(Messages::Textes().isEmpty());
    EXPECT_EQ(f.BUT_quitter->text(), QStringLiteral("&Quitter"));
}

// An announcement that did not leave (the mail server down) leaves when the list of a
// supplementation's formulas is next opened, the server back, before anything is asked; opened
// again, the list sends nothing more.
TEST_F(Fenetres_suppl, Annonce_en_attente_partie_a_l_ouverture) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    factories::usine.EMAIL_FORMULATEUR_USINE = QStringLiteral("formulation@usine.example");
    {
        const testsupport::Port_ferme ferme;  // the server down: nobody listens there
        site.ADRESSE_SMTP = QStringLiteral("127.0.0.1:") + QString::number(ferme.Numero());
        P f(QStringLiteral("CU"));
        f.show();
        f.Bascule(1);
        Messages::Repondre(Reponse::Ok);
        f.BUT_valider->click();
        ASSERT_EQ(Messages::Textes().size(), 1);
        EXPECT_TRUE(Messages::Textes()[0].contains(QStringLiteral("SU1000101/1")))
            << Messages::Textes()[0].toStdString();
    }
    site.ADRESSE_SMTP = smtp.Adresse();
    Messages::Efface();
    for (int fois = 0; fois < 2; ++fois) {
        P f(QStringLiteral("CU"));
        f.show();
        EXPECT_EQ(smtp.Prend_messages().size(), fois == 0 ? 1 : 0);
        EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('\n').toStdString();
    }
}

// The catalogue's "&Formules" shows the selected supplementation's formulas at once.
TEST_F(Fenetres_suppl, Depuis_le_catalogue) {
    FRM_supplementation catalogue;
    catalogue.show();
    catalogue.CHK_code->click();
    catalogue.LST_supplementations->setCurrentRow(0);  // CU
    bool vue = false;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* f = qobject_cast<P*>(w);
        ASSERT_NE(f, nullptr);
        vue = true;
        EXPECT_EQ(f->CBX_code->currentText(), QStringLiteral("CU"));
        EXPECT_EQ(f->GRD_form->Nb_lignes(), 2);
        f->BUT_quitter->click();
        f->BUT_quitter->click();
    });
    catalogue.BUT_formules->click();
    EXPECT_TRUE(vue);
}

// The archived list shows its box and the month's archives; the current list hides the box.
TEST_F(Fenetres_suppl, Listes) {
    Formule_supplementee({.base = "10001", .supplementation = "CU", .code_gescom = "A1"},
                         QStringLiteral("VESTRIM_FORM_SUPPL_ARCH"));
    base->Execute(QStringLiteral("update VESTRIM_FORM_SUPPL_ARCH set Date_archivage = '2026-12-10 16:45:00'"));
    FRM_liste_formules_supplementees archive(QStringLiteral("ARCHIVE"));
    archive.show();
    EXPECT_EQ(archive.windowTitle(), QStringLiteral("Liste des formules supplémentées archivées"));
    EXPECT_TRUE(archive.CHK_recent->isVisible());
    ASSERT_EQ(archive.GRD_form->Nb_lignes(), 2);
    EXPECT_EQ(archive.GRD_form->Texte(1, 1), QStringLiteral("A1"));
    FRM_liste_formules_supplementees courante{QString()};
    courante.show();
    EXPECT_FALSE(courante.CHK_recent->isVisible());
    EXPECT_EQ(courante.GRD_form->Texte(0, 0), QStringLiteral("Date Créat"));
    EXPECT_EQ(courante.GRD_form->Texte(1, 1), QStringLiteral("G10001+CU"));
}
