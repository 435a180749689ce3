// The rinse formulas of the current factory and their windows, on the formulation stand-in.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "common/window_driver.h"
#include "formula/formulation/formulation_fixture.h"
#include "formula/rinse/rinse_formulas.h"
#include "formula/rinse/rinse_window.h"
#include "foundation/databases/maker_tables.h"
#include "platform/ui/printing.h"

using namespace formula;
using platform::Reponse;
using testsupport::Messages;

namespace {

// Closes an edit window still open once the test has spent a while on it (its processor time);
// bound to the test's window, so that it never reaches into the next test.
void Garde(QObject* contexte) {
    // The delay counts processor time, so a slow or busy machine does not trigger it early.
    // Without this guard a modal window left open would block the test for good.
    testsupport::Apres_temps_processeur(
        20000,
        [] {
            // Modal windows can be stacked, so they are closed one after the other, each counted
            // as a failure.
            while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "fenêtre restée ouverte : " << d->objectName().toStdString();
                d->reject();
                // A dialog that is still the active one after reject would make this loop endless.
                if (QApplication::activeModalWidget() == d) break;
            }
        },
        contexte);
}

// The rinse table is added to the formulation base together with the few descriptions the checks
// look up. The current factory is 35, so rows of factory 36 serve to show that nothing leaks from
// one factory to another.
class Rincages : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        foundation::parametres_connexion_usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
        factories::table_form_avec_rincage = foundation::tables_maker::form_avec_rincage;
        for (const QString& sql : foundation::Creation_table_maker(foundation::tables_maker::form_avec_rincage))
            base->Execute(sql);
        Ligne("SP_TAAL", "SP_NR,TAAL_CODE,DESCR,NM", {100, "FR", "Aliment porc", "AP"});
        Ligne("SP_TAAL", "SP_NR,TAAL_CODE,DESCR,NM", {200, "FR", "Aliment veau", "AV"});
        // Formula 300 has a Dutch text only, so its French description is empty and the formula is
        // refused as unknown.
        Ligne("SP_TAAL", "SP_NR,TAAL_CODE,DESCR,NM", {300, "NL", "Varkens", "V"});
        // A raw material is known by its factory code in SY_GS, and its text is found through the
        // number beside it: 12 leads to 1208 and then to "Blé".
        Ligne("SY_GS", "SY_NR,GS_NR,CODE_ADM", {35, 1208, "12"});
        Ligne("SY_GS", "SY_NR,GS_NR,CODE_ADM", {35, 1300, "13"});
        Ligne("SY_GS", "SY_NR,GS_NR,CODE_ADM", {35, 1400, "14"});
        Ligne("GS_TAAL", "GS_NR,TAAL_CODE,DESCR", {1208, "FR", "Blé"});
        Ligne("GS_TAAL", "GS_NR,TAAL_CODE,DESCR", {1300, "FR", "Eau de rinçage"});
        Ligne("GS_TAAL", "GS_NR,TAAL_CODE,DESCR", {1400, "FR", "Blé"});  // same text as 1208
    }
    void Rincage(int site, const QString& formule, double pourcentage = 2.5) {
        Ligne("VESTRIM_FORM_AVEC_RINCAGE", "Code_usine,Code_formule,Code_mp,Code_mp_subst,Pourcentage",
              {site, formule, "12", "13", pourcentage});
    }
    // Builds an entry as the edit window would hand it over: the first member says that it is an
    // addition, and the three descriptions come from the codes. The checks rely on these
    // descriptions, an empty one meaning an unknown code.
    Saisie_rincage Saisie(const QString& formule, const QString& mp, const QString& subst, const QString& pct) {
        return {true,
                formule,
                mp,
                subst,
                pct,
                Description_formule_rincage(formule),
                Description_mp_usine(mp),
                Description_mp_usine(subst)};
    }
};

TEST_F(Rincages, VerificationsEtEcriture) {
    Rincage(36, "100");  // another factory's row
    EXPECT_EQ(Description_formule_rincage("100"), "Aliment porc");
    EXPECT_EQ(Description_mp_usine("13"), "Eau de rinçage");
    EXPECT_EQ(Description_mp_usine("99"), "");
    // Each entry has a single wrong value, so each message is tied to its own check. Codes 12 and
    // 14 differ, yet they are refused as identical because both are described as "Blé". A
    // percentage that is not a number is treated like 0.
    const std::vector<std::pair<Saisie_rincage, QString>> refus = {
        {Saisie("300", "12", "13", "2"), "Vous devez indiquer un code formule correct !"},
        {Saisie("0", "12", "13", "2"), "Vous devez indiquer un code formule correct !"},
        {Saisie("100", "99", "13", "2"), "Vous devez indiquer un code de mp à remplacer correct !"},
        {Saisie("100", "12", "", "2"), "Vous devez indiquer un code mp de substitution correct !"},
        {Saisie("100", "12", "14", "2"), "Le code mp à remplacer et celui de substitution sont identiques !"},
        {Saisie("100", "12", "13", "0"), "Vous devez indiquer le pourcentage d'incorporation !"},
        {Saisie("100", "12", "13", "abc"), "Vous devez indiquer le pourcentage d'incorporation !"},
    };
    for (const auto& [saisie, message] : refus)
        EXPECT_EQ(Enregistre_rincage(saisie), message) << saisie.code_formule.toStdString();
    // None of the refused entries was written: the one row is that of factory 36.
    EXPECT_EQ(Lignes("SELECT COUNT(*) FROM VESTRIM_FORM_AVEC_RINCAGE"), QStringList{"1"});

    // The same formula may be listed for another factory, once per factory.
    EXPECT_EQ(Enregistre_rincage(Saisie("100", "12", "13", "2.5")), "");
    // The second addition of formula 100 for factory 35 is refused, whatever its percentage.
    EXPECT_EQ(Enregistre_rincage(Saisie("100", "12", "13", "3")),
              "Cette formule figure déjà dans les formules avec rinçage !");
    // With ajout false the existing row is updated instead of being refused as a duplicate. The
    // two raw materials are exchanged, and the row of factory 36 must not change.
    auto modif = Saisie("100", "13", "12", "7.25");
    modif.ajout = false;
    EXPECT_EQ(Enregistre_rincage(modif), "");
    EXPECT_EQ(Lignes("SELECT Code_usine, Code_formule, Code_mp, Code_mp_subst, Pourcentage FROM "
                     "VESTRIM_FORM_AVEC_RINCAGE ORDER BY Code_usine"),
              (QStringList{"35|100|13|12|7.25", "36|100|12|13|2.5"}));
    EXPECT_EQ(Lit_codes_rincages(), QStringList{"100"});
    // Deletes for the current factory only: formula 100 of factory 36 remains.
    Supprime_rincage("100");
    EXPECT_EQ(Lignes("SELECT Code_usine FROM VESTRIM_FORM_AVEC_RINCAGE"), QStringList{"36"});
}

TEST_F(Rincages, Fenetres) {
    Rincage(35, "200", 1.5);
    FRM_rincages fenetre;
    fenetre.show();
    ASSERT_EQ(fenetre.LST_rincages->count(), 1);

    // Add through the edit window: the descriptions follow the codes typed.
    Garde(&fenetre);
    // The handler is set before the click on the button, because that click opens a modal window
    // and returns only when it closes. Inside, the codes are typed key by key so that the
    // descriptions are refreshed as they would be for a user.
    testsupport::Sur_fenetre_modale([](QWidget* w) {
        auto* f = qobject_cast<FRM_ajout_rincage*>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), "Ajout formule avec rinçage");
        QTest::keyClicks(f->TXT_code_formule, "100");
        EXPECT_EQ(f->ZLB_nom_formule->text(), "Aliment porc");
        QTest::keyClicks(f->TXT_code_MP, "12");
        QTest::keyClicks(f->TXT_code_subst, "14");
        EXPECT_EQ(f->ZLB_nom_subst->text(), "Blé");
        // The percentage box takes no value above 10.
        QTest::keyClicks(f->TXT_pourcentage, "12");
        EXPECT_EQ(f->TXT_pourcentage->Texte(), "1");
        // One answer is enough: the first validation is refused with a message and leaves the
        // window open, the second succeeds with code 13 and closes it.
        Messages::Repondre(Reponse::Ok);
        f->BUT_valider->click();
        EXPECT_EQ(Messages::Textes().value(0), "Le code mp à remplacer et celui de substitution sont identiques !");
        f->TXT_code_subst->Fixe_texte("13");
        f->BUT_valider->click();
    });
    fenetre.BUT_ajouter->click();
    // The new formula 100 takes row 0 and pushes formula 200 to row 1, which is the row modified
    // next.
    ASSERT_EQ(fenetre.LST_rincages->count(), 2);
    Messages::Efface();

    // Modify: the formula code is locked, the row read back.
    fenetre.LST_rincages->setCurrentRow(1);
    testsupport::Sur_fenetre_modale([](QWidget* w) {
        auto* f = qobject_cast<FRM_ajout_rincage*>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), "Modification formule avec rinçage");
        EXPECT_FALSE(f->TXT_code_formule->isEnabled());
        EXPECT_EQ(f->TXT_code_MP->Texte(), "12");
        EXPECT_EQ(f->ZLB_nom_mp->text(), "Blé");
        // The row inserted at the start is shown with its own percentage, which proves that the
        // window reads the table and not the previous entry.
        EXPECT_EQ(f->TXT_pourcentage->Texte(), "1.5");
        f->TXT_pourcentage->Fixe_texte("4");
        f->BUT_valider->click();
    });
    fenetre.BUT_modifier->click();
    EXPECT_EQ(Lignes("SELECT Pourcentage FROM VESTRIM_FORM_AVEC_RINCAGE WHERE Code_formule = '200'"), QStringList{"4"});

    // Print.
    ASSERT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
    const QString pdf = testsupport::Chemin("rincages.pdf");
    // The output file must be set before printing, so that the PDF lands where the test reads it
    // back.
    platform::Fixe_fichier_sortie(pdf);
    Messages::Repondre(Reponse::Ok);
    fenetre.BUT_imprimer->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Impression terminée !"});
    const QString texte = testsupport::Texte_pdf(pdf);
    EXPECT_TRUE(texte.contains("LISTE DES FORMULES AVEC RINÇAGE")) << texte.toStdString();
    // Formula, raw materials and percentage on one row (trailing decimal zeros are blanked).
    EXPECT_TRUE(QRegularExpression("200 +12 +13 +4").match(texte).hasMatch()) << texte.toStdString();
    Messages::Efface();

    // Deleting with nothing selected says that nothing was deleted.
    fenetre.LST_rincages->setCurrentRow(-1);
    // In a Qt list the current row and the selection are separate states, so both are cleared.
    fenetre.LST_rincages->clearSelection();
    Messages::Repondre(Reponse::Ok);
    fenetre.BUT_supprimer->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Aucune formule sélectionnée : rien n'a été supprimé !"});
    EXPECT_EQ(Lignes("SELECT COUNT(*) FROM VESTRIM_FORM_AVEC_RINCAGE"), QStringList{"2"});
    Messages::Efface();

    fenetre.LST_rincages->setCurrentRow(0);
    // Two answers are needed, Yes to the confirmation and Ok to the final message; the text
    // checked is therefore the second one, at index 1.
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    fenetre.BUT_supprimer->click();
    EXPECT_EQ(Messages::Textes().value(1), "Suppression effectuée !");
    fenetre.LST_rincages->setCurrentRow(0);
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    fenetre.BUT_supprimer->click();
    EXPECT_EQ(fenetre.LST_rincages->count(), 0);
    // With an empty list there is nothing to modify, delete or print, and these buttons are
    // hidden. The window has been shown, so isVisible does reflect their own state.
    for (QPushButton* b : {fenetre.BUT_modifier, fenetre.BUT_supprimer, fenetre.BUT_imprimer})
        EXPECT_FALSE(b->isVisible());
}

}  // namespace
