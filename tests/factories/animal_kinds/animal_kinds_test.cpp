// The species lists, their window and the import of the formulation species, in each mode of the
// own database.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QTimer>
#include <tuple>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "factories/animal_kinds/animal_kinds.h"
#include "factories/animal_kinds/animal_kinds_window.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_record.h"
#include "factories/record/factory_writer.h"
#include "foundation/databases/connections.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/site_config.h"
#include "platform/ui/printing.h"

using namespace factories;
using platform::Reponse;
using testsupport::Messages;
using testusine::Mode;

namespace {

// Closes an edit window still open once the test has spent a while on it (its processor time);
// bound to the test's window, so that it never reaches into the next test.
void Garde(QObject* contexte) {
    testsupport::Apres_temps_processeur(
        20000,
        [] {
            while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "fenêtre restée ouverte : " << d->objectName().toStdString();
                d->reject();
                // A dialog may stay open in spite of reject(); leaving when the same one is still
                // active avoids an endless loop. When another dialog lay under it, the loop goes
                // on with that one.
                if (QApplication::activeModalWidget() == d) break;
            }
        },
        contexte);
}

// Runs each test below once per Mode, so an expectation must hold in all the modes listed at the
// end. The helpers insert rows straight through the connection, past the checks of
// Enregistre_espece.
class Especes : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        base = testusine::Prepare_base(GetParam());
        // The three tables are emptied so that row counts and whole-table comparisons depend only
        // on what the test itself inserts.
        base->Execute(QStringLiteral("DELETE FROM ESPECES"));
        base->Execute(QStringLiteral("DELETE FROM ESPECES_ORBEN"));
        base->Execute(QStringLiteral("DELETE FROM ESPECE_USINE"));
    }
    void Gescom(const QString& code, const QString& nom) {
        base->Execute(QStringLiteral("INSERT INTO ESPECES (CODE_ESPECE, NOM_ESPECE) VALUES (?, ?)"), {code, nom});
    }
    // Without a third argument the QVariant is invalid and CODE_GESCOM is stored as Null.
    void Orben(const QString& code, const QString& nom, const QVariant& gescom = {}) {
        base->Execute(
            QStringLiteral("INSERT INTO ESPECES_ORBEN (CODE_ESPECE, NOM_ESPECE, CODE_GESCOM) VALUES (?, ?, ?)"),
            {code, nom, gescom});
    }
    // This member hides the free function of the same name, hence the qualified call.
    QStringList Lignes(const QString& sql) { return testsupport::Lignes(base, sql); }
    // A factory of the own database whose formulation base is `dsn`.
    void Usine_origine(int16_t code, const QString& site, const QString& dsn) {
        // Starts from an empty record, so that no field of a factory written earlier is carried
        // into this one.
        usine = {};
        usine.NOM_USINE = QStringLiteral("USINE") + QString::number(code);
        usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
        usine.CODE_USINE_ORBEN = site;
        usine.DSN_ORIGINE = dsn;
        usine.UID_ORIGINE = QStringLiteral("ORBEN");
        usine.PWD_ORIGINE = QStringLiteral("secret");
        // The code is set apart from the record, and before Ecrit_usine() is called. Code 3 goes
        // with the name USINE3.
        CODE_USINE = code;
        // A failure leaves this helper only, not the test; the texts of the boxes shown are added
        // to the report to tell why.
        ASSERT_TRUE(Ecrit_usine()) << Messages::Textes().join('|').toStdString();
        // Emptied again, so that a test finding a factory in `usine` later knows the code under
        // test loaded it.
        usine = {};
    }
    platform::Connexion_ptr base;
};

TEST_P(Especes, AjoutEtModificationVerifies) {
    // Small letters and outer spaces on purpose: the name is trimmed and put in capitals in `s`
    // itself, as well as in the stored row. An empty result means the species was accepted.
    Saisie_espece s{true, Liste_especes::Gescom, QStringLiteral("P1"), QStringLiteral("  l'oie grise "), {}};
    EXPECT_EQ(Enregistre_espece(s), "");
    EXPECT_EQ(s.nom, "L'OIE GRISE");
    EXPECT_EQ(Lignes("SELECT CODE_ESPECE, NOM_ESPECE FROM ESPECES"), QStringList{"P1|L'OIE GRISE"});

    // Takes its own copy, because Enregistre_espece changes the entry it is given; this lets the
    // cases below be written as temporaries.
    const auto refus = [](Saisie_espece s) { return Enregistre_espece(s); };
    // Three spaces are trimmed to nothing, so this counts as a missing name.
    EXPECT_EQ(refus({true, Liste_especes::Gescom, "P2", "   ", {}}), "Vous devez entrer un nom d'espèce !");
    EXPECT_EQ(refus({true, Liste_especes::Gescom, "P1", "AUTRE", {}}), "Ce code espèce est déjà pris !");
    // A new code with a name another code already has.
    EXPECT_EQ(refus({true, Liste_especes::Gescom, "P2", "l'oie grise", {}}), "Ce nom espèce est déjà pris !");
    // In this list the last field, the GESCOM code, is required; the same entry passes on the next
    // line once it holds P1.
    EXPECT_EQ(refus({true, Liste_especes::Orben, "10", "PORC", {}}), "Vous devez entrer un code GESCOM !");
    EXPECT_EQ(refus({true, Liste_especes::Orben, "10", "PORC", "P1"}), "");
    EXPECT_EQ(refus({true, Liste_especes::Gescom, "P2", "VACHE", {}}), "");
    // Renaming to its own name is accepted; to another code's name refused with that code.
    EXPECT_EQ(refus({false, Liste_especes::Gescom, "P1", "L'OIE GRISE", {}}), "");
    // Typed in small letters, yet it meets the stored VACHE: the comparison is made on the name in
    // capitals.
    EXPECT_EQ(refus({false, Liste_especes::Gescom, "P1", "vache", {}}),
              "Cette espèce GESCOM est déjà référencée avec le code P2 !");
    // Changes the name and the GESCOM code of species 10 in one go, which the row read below
    // shows.
    EXPECT_EQ(refus({false, Liste_especes::Orben, "10", "porcelet", "P2"}), "");
    EXPECT_EQ(Lignes("SELECT CODE_ESPECE, NOM_ESPECE, CODE_GESCOM FROM ESPECES_ORBEN"), QStringList{"10|PORCELET|P2"});
    EXPECT_EQ(Lit_noms_especes(Liste_especes::Gescom), (QStringList{"L'OIE GRISE", "VACHE"}));
    EXPECT_EQ(Code_gescom_espece_ORBEN("10"), "P2");
    // An unknown code gives an empty string, not an error.
    EXPECT_EQ(Code_gescom_espece_ORBEN("99"), "");
}

TEST_P(Especes, SuppressionRefuseeQuandUtilisee) {
    Gescom("P1", "PORC");
    // This row alone makes P1 impossible to delete; P2 and P3 are left out of it so that the later
    // steps depend on the supplementations only.
    base->Execute(QStringLiteral("INSERT INTO ESPECE_USINE (CODE_USINE, CODE_ESPECE) VALUES (1, 'P1')"));
    EXPECT_EQ(Verifie_espece_supprimable("P1"),
              "Impossible de supprimer cette espèce qui est référencée dans une usine au moins !");

    // No factory of origin "ORBEN" read yet: the supplementations are not looked at, and no
    // statement without a table name is sent.
    table_espece_suppl.clear();
    EXPECT_EQ(Verifie_espece_supprimable("P2"), "");

    // A factory of another origin: the own database's table.
    table_espece_suppl = QStringLiteral("ESPECE_SUPPLEMENTATION");
    usine.TYPE_ORIGINE = QStringLiteral("AUTRE");
    base->Execute(QStringLiteral(
        "INSERT INTO ESPECE_SUPPLEMENTATION (CODE_USINE, CODE_SUPPLEMENTATION, CODE_ESPECE) VALUES (1, 'S', 'P2')"));
    EXPECT_EQ(Verifie_espece_supprimable("P2"),
              "Impossible de supprimer cette espèce qui est référencée dans une supplémentation au moins !");
    EXPECT_EQ(Verifie_espece_supprimable("P3"), "");

    // A factory of origin "ORBEN": the maker table of the formulation schema.
    auto formulation = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin("FORMULATION.DB"), "ORBEN");
    // The table exists only in the formulation base and names only P3, while the own database
    // names only P2. The answers for P2 and P3 therefore swap, which proves which base was
    // searched.
    formulation->Execute(QStringLiteral(
        "CREATE TABLE VESTRIM_ESPECE_SUPPL (Code_usine Int, Code_supplementation Text, Code_espece Text)"));
    formulation->Execute(QStringLiteral("INSERT INTO VESTRIM_ESPECE_SUPPL VALUES (35, 'S', 'P3')"));
    // The check reaches the formulation base through this global connection, so it is set before
    // the calls below.
    foundation::OraDatabaseOrig = formulation;
    usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
    table_espece_suppl = QStringLiteral("VESTRIM_ESPECE_SUPPL");
    EXPECT_EQ(Verifie_espece_supprimable("P3"),
              "Impossible de supprimer cette espèce qui est référencée dans une supplémentation au moins !");
    EXPECT_EQ(Verifie_espece_supprimable("P2"), "");
    // The quotes must stay part of one value. Pasted into a statement between quotes, this code
    // would make a condition true for the P3 row, and the species would be refused.
    EXPECT_EQ(Verifie_espece_supprimable("P' or 'x'='x"), "");
}

TEST_P(Especes, FenetreListeAjoutSuppressionImpression) {
    Gescom("P1", "PORC");
    Gescom("V1", "VACHE");
    Orben("10", "PORCELET", "P1");
    // Set before the window is built: with false, the import button is hidden and the delete
    // button shown.
    foundation::configuration_site.ESPECES_DANS_ORBEN = false;
    FRM_especes fenetre;
    // Needed for the checks on isVisible(): a child of a window never shown is not visible.
    fenetre.show();
    EXPECT_TRUE(fenetre.OPT_especes_0->isChecked());
    // The first option lists ESPECES_ORBEN, which holds PORCELET alone; the second one lists the
    // two rows of ESPECES.
    ASSERT_EQ(fenetre.LST_especes->count(), 1);
    EXPECT_FALSE(fenetre.BUT_recup_ORBEN->isVisible());
    EXPECT_TRUE(fenetre.BUT_supprimer->isVisible());

    // Switching the option rebuilds the list at once.
    fenetre.OPT_especes_1->click();
    ASSERT_EQ(fenetre.LST_especes->count(), 2);
    EXPECT_EQ(fenetre.LST_especes->item(1)->text(), "VACHE");

    // Add through the edit window.
    Garde(&fenetre);
    // Scheduled before the click, because click() returns only once the modal edit window is
    // closed.
    testsupport::Sur_fenetre_modale([](QWidget* w) {
        auto* f = qobject_cast<FRM_ajout_espece*>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), "Ajout espèce GESCOM");
        EXPECT_TRUE(f->TXT_code_espece->isEnabled());
        EXPECT_FALSE(f->TXT_code_GESCOM->isVisible());
        QTest::keyClicks(f->TXT_code_espece, "M1");
        QTest::keyClicks(f->TXT_nom_espece, " mouton ");
        f->BUT_valider->click();
    });
    fenetre.BUT_ajouter->click();
    // The list is in name order, MOUTON, PORC, VACHE: the row numbers 0, 1 and 2 used below rest
    // on it.
    ASSERT_EQ(fenetre.LST_especes->count(), 3);
    EXPECT_EQ(Lignes("SELECT NOM_ESPECE FROM ESPECES WHERE CODE_ESPECE = 'M1'"), QStringList{"MOUTON"});

    // Modify: the code is locked, the name filled.
    fenetre.LST_especes->setCurrentRow(2);
    testsupport::Sur_fenetre_modale([](QWidget* w) {
        auto* f = qobject_cast<FRM_ajout_espece*>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), "Modification espèce GESCOM");
        EXPECT_FALSE(f->TXT_code_espece->isEnabled());
        EXPECT_EQ(f->TXT_code_espece->Texte(), "V1");
        EXPECT_EQ(f->TXT_nom_espece->Texte(), "VACHE");
        f->TXT_nom_espece->Fixe_texte("porc");
        // Queued for the refusal box that the next click brings up. The edit window stays open
        // after it, with the name now in capitals.
        Messages::Repondre(Reponse::Ok);
        f->BUT_valider->click();
        EXPECT_EQ(Messages::Textes().value(0), "Cette espèce GESCOM est déjà référencée avec le code P1 !");
        EXPECT_EQ(f->TXT_nom_espece->Texte(), "PORC");
        // Gives up the change, so V1 is still VACHE for the printing and the deletions that
        // follow.
        f->BUT_abandon->click();
    });
    fenetre.BUT_modifier->click();
    // Forgets the refusal, so that the next comparison of Textes() sees the printing's box alone.
    Messages::Efface();

    // Print to the PDF printer.
    ASSERT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
    const QString pdf = testsupport::Chemin("especes.pdf");
    // The output file is fixed before printing, so that the test knows which PDF to read back.
    platform::Fixe_fichier_sortie(pdf);
    Messages::Repondre(Reponse::Ok);
    fenetre.BUT_imprimer->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Impression terminée !"});
    const QString texte = testsupport::Texte_pdf(pdf);
    EXPECT_TRUE(texte.contains("LISTE DES ESPÈCES")) << texte.toStdString();
    EXPECT_TRUE(texte.contains("MOUTON")) << texte.toStdString();
    EXPECT_TRUE(texte.contains("V1")) << texte.toStdString();
    Messages::Efface();

    // Delete a used species: refused; an unused one after two confirmations.
    base->Execute(QStringLiteral("INSERT INTO ESPECE_USINE (CODE_USINE, CODE_ESPECE) VALUES (1, 'P1')"));
    // With no table name the supplementations are skipped, and the refusal can only come from
    // ESPECE_USINE.
    table_espece_suppl.clear();
    fenetre.LST_especes->setCurrentRow(1);  // PORC
    // A single answer is enough: the refusal comes before any confirmation, and an answer left
    // over would fail the test.
    Messages::Repondre(Reponse::Ok);
    fenetre.BUT_supprimer->click();
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Impossible de supprimer cette espèce qui est référencée dans une usine au moins !"});
    Messages::Efface();
    fenetre.LST_especes->setCurrentRow(0);  // MOUTON
    // Yes, then no: the second confirmation alone is enough to keep the three rows.
    Messages::Repondre({Reponse::Oui, Reponse::Non});
    fenetre.BUT_supprimer->click();
    EXPECT_EQ(fenetre.LST_especes->count(), 3);
    Messages::Efface();
    fenetre.LST_especes->setCurrentRow(0);
    // The third answer closes the final notice, which is why its text is read at index 2.
    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    fenetre.BUT_supprimer->click();
    EXPECT_EQ(Messages::Textes().value(2), "Suppression effectuée !");
    EXPECT_EQ(Lignes("SELECT CODE_ESPECE FROM ESPECES ORDER BY CODE_ESPECE"), (QStringList{"P1", "V1"}));
    ASSERT_EQ(fenetre.LST_especes->count(), 2);
}

TEST_P(Especes, ListeVideEtEspecesDansOrben) {
    foundation::configuration_site.ESPECES_DANS_ORBEN = true;
    // With no factory and an empty list, the five buttons below are expected to be hidden.
    foundation::nb_usines = 0;
    FRM_especes fenetre;
    fenetre.show();
    EXPECT_EQ(fenetre.LST_especes->count(), 0);
    for (QPushButton* b : {fenetre.BUT_ajouter, fenetre.BUT_modifier, fenetre.BUT_supprimer, fenetre.BUT_imprimer,
                           fenetre.BUT_recup_ORBEN})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    Messages::Repondre(Reponse::Ok);
    // click() works on a hidden button as long as it is enabled, so this reaches the command's own
    // check that a species is selected.
    fenetre.BUT_modifier->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Sélectionnez d'abord une espèce !"});
    Messages::Efface();

    Orben("10", "PORCELET", "P1");
    foundation::nb_usines = 1;
    // The row and the factory count were changed behind the open window's back; this click makes
    // it read the list and set its buttons again.
    fenetre.OPT_especes_0->click();
    EXPECT_TRUE(fenetre.BUT_recup_ORBEN->isVisible());
    EXPECT_TRUE(fenetre.BUT_modifier->isVisible());
    EXPECT_FALSE(fenetre.BUT_supprimer->isVisible());
    EXPECT_FALSE(fenetre.BUT_ajouter->isVisible());
    // Only the management code can change.
    fenetre.LST_especes->setCurrentRow(0);
    Garde(&fenetre);
    testsupport::Sur_fenetre_modale([](QWidget* w) {
        auto* f = qobject_cast<FRM_ajout_espece*>(w);
        ASSERT_TRUE(f);
        EXPECT_FALSE(f->TXT_nom_espece->isEnabled());
        EXPECT_TRUE(f->TXT_code_GESCOM->isVisible());
        EXPECT_EQ(f->TXT_code_GESCOM->Texte(), "P1");
        // P9 is in no row of ESPECES here and is accepted all the same: the GESCOM code need not
        // exist in that table.
        f->TXT_code_GESCOM->Fixe_texte("P9");
        f->BUT_valider->click();
    });
    fenetre.BUT_modifier->click();
    // The new code is stored and the name, locked in the window, is unchanged.
    EXPECT_EQ(Lignes("SELECT CODE_GESCOM, NOM_ESPECE FROM ESPECES_ORBEN"), QStringList{"P9|PORCELET"});
}

TEST_P(Especes, ImportDesEspecesDuSite21) {
    // Already has a GESCOM code, to show that the import renames a known species without losing
    // that link.
    Orben("5", "ANCIEN NOM", "P1");
    FRM_especes fenetre;
    fenetre.show();
    // No factory of site 21 of origin "ORBEN": nothing changes.
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    fenetre.BUT_recup_ORBEN->click();
    // Index 0 is the question asked first, index 1 the outcome. Clearing the boxes afterwards
    // keeps the same indexes for the second run.
    EXPECT_EQ(Messages::Textes().value(1), "Mise à jour impossible !");
    Messages::Efface();

    const QString fichier = testsupport::Chemin("FORMULATION21.DB");
    {
        auto f = platform::Connexion::Ouvre_substitut_oracle(fichier, "ORBEN");
        f->Execute("CREATE TABLE ESP (NR Int, CODE Text)");
        f->Execute("CREATE TABLE ESP_TAAL (ESP_NR Int, TAAL_CODE Text, DESCR Text)");
        // One case per row: code 5 exists and is updated, 99 is new, 100 is to be left out, AB has
        // no digit, and the name for 7 holds an apostrophe.
        for (const auto& [nr, code, descr] : std::vector<std::tuple<int, QString, QString>>{{1, "5", "Porcs"},
                                                                                            {2, "99", "Lapins"},
                                                                                            {3, "100", "Trop grand"},
                                                                                            {4, "AB", "Sans chiffre"},
                                                                                            {5, "7", "L'oie"}}) {
            f->Execute("INSERT INTO ESP VALUES (?, ?)", {nr, code});
            f->Execute("INSERT INTO ESP_TAAL VALUES (?, 'FR', ?)", {nr, descr});
            // A second language for each species: taking it too would bring in the name "x" or
            // double the rows.
            f->Execute("INSERT INTO ESP_TAAL VALUES (?, 'NL', 'x')", {nr});
        }
        // Closed before the import, which opens the same file through the factory's DSN_ORIGINE.
        f->Ferme();
    }
    // A decoy with a lower code, of another site and with a base that was never created: the
    // import has to choose its factory by site, not take the first one.
    Usine_origine(3, "22", testsupport::Chemin("AUTRE.DB"));
    Usine_origine(4, "21", fichier);
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    fenetre.BUT_recup_ORBEN->click();
    EXPECT_EQ(Messages::Textes().value(1), "Mise à jour effectuée !");
    // Code 5 takes the new name and keeps P1, new species have no GESCOM code, and 100 is absent.
    // Imported names keep their small letters, unlike those entered by hand.
    EXPECT_EQ(Lignes("SELECT CODE_ESPECE, NOM_ESPECE, CODE_GESCOM FROM ESPECES_ORBEN ORDER BY CODE_ESPECE"),
              (QStringList{"5|Porcs|P1", "7|L'oie|<null>", "99|Lapins|<null>", "AB|Sans chiffre|<null>"}));
    // The helper had emptied `usine`, so the import itself loaded factory 4 and left it there.
    EXPECT_EQ(usine.DSN_ORIGINE, fichier);
    // The open window shows the four species without being asked to refresh.
    EXPECT_EQ(fenetre.LST_especes->count(), 4);
}

// Nom_mode gives each mode its readable suffix in the test names.
INSTANTIATE_TEST_SUITE_P(Modes, Especes, ::testing::Values(Mode::Fichier, Mode::Sql_sqlite, Mode::Sql_mariadb),
                         testusine::Nom_mode);

}  // namespace
