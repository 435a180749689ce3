// The catalogue, its editor and the species window driven as a user drives them, on the
// formulation stand-in.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "catalogue_fixture.h"
#include "common/window_driver.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/widgets/keys.h"
#include "supplementation/catalogue/catalogue_window.h"
#include "supplementation/catalogue/kind_reservations_window.h"
#include "supplementation/catalogue/supplementation_editor.h"
#include "supplementation/catalogue/supplementation_editor_window.h"

using namespace supplementation;
using platform::Reponse;
using testsupport::Messages;
using E = FRM_ajout_supplementation;

namespace {

class Fenetres : public Catalogue {
protected:
    void SetUp() override {
        Catalogue::SetUp();
        Matiere_site(1019, QStringLiteral("SEL"), QStringLiteral("U19,G19"));
        Matiere_site(1026, QStringLiteral("PREMIX PORCELET"), QStringLiteral("U26,G26"));
        Matiere_site(1029, QStringLiteral("OXYDE DE MAGNESIUM"), QStringLiteral("U29,G29"));
        testsupport::Garde_fou();
    }
    // Chooses a raw material in the editor's list as a click does.
    static void Choisit_mp(E& e, const QString& numero) {
        for (int i = 0; i < e.LST_mp->count(); ++i)
            if (Decoupe_ligne_matiere(e.LST_mp->item(i)->text()).numero == numero) {
                e.LST_mp->setCurrentRow(i);
                return;
            }
        ADD_FAILURE() << "matière " << numero.toStdString() << " absente de la liste";
    }
    static void Ajoute(E& e, const QString& numero) {
        Choisit_mp(e, numero);
        e.BUT_ajouter->click();
    }
    // Types into a grid cell as the user does: the cell emptied, then each character.
    static void Tape(foundation::Grille& grille, int ligne, int colonne, const QString& texte) {
        grille.Fixe_cellule(ligne, colonne);
        grille.Fixe_texte(ligne, colonne, QString());
        for (QChar c : texte) {
            int code = c.unicode();
            Q_EMIT grille.Touche_pressee(code);
        }
    }
    static void Touche(foundation::Grille& grille, int code) { Q_EMIT grille.Touche_pressee(code); }
    static QStringList Colonne(const foundation::Modele_grille& g, int colonne) {
        QStringList textes;
        for (int l = 1; l < g.Nb_lignes(); ++l) textes << g.Texte(l, colonne);
        return textes;
    }
    static QStringList Entrees(const QListWidget* liste) {
        QStringList textes;
        for (int i = 0; i < liste->count(); ++i) textes << liste->item(i)->text();
        return textes;
    }
    static void Selectionne(FRM_supplementation& c, int ligne) { c.LST_supplementations->setCurrentRow(ligne); }
};

}  // namespace

// A new supplementation, from the catalogue: two raw materials with their percentages, two species;
// the catalogue then lists it.
TEST_F(Fenetres, Creation_avec_deux_matieres_et_deux_especes) {
    FRM_supplementation catalogue;
    catalogue.show();
    EXPECT_EQ(catalogue.LST_supplementations->count(), 0);
    bool vue = false;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* e = qobject_cast<E*>(w);
        ASSERT_NE(e, nullptr);
        vue = true;
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Ajout de supplémentation"));
        EXPECT_TRUE(e->CHK_medicamenteux->isChecked());
        EXPECT_FALSE(e->BUT_ajouter->isEnabled());
        EXPECT_FALSE(e->BUT_enlever->isEnabled());
        EXPECT_TRUE(e->FRA_espece->isVisible());
        QTest::keyClicks(e->TXT_code, QStringLiteral(" cu"));
        QTest::keyClicks(e->TXT_nom, QStringLiteral("cuivre et zinc "));
        e->CHK_medicamenteux->click();
        Choisit_mp(*e, QStringLiteral("1019"));
        EXPECT_TRUE(e->BUT_ajouter->isEnabled());
        e->BUT_ajouter->click();
        EXPECT_FALSE(e->BUT_ajouter->isEnabled());
        EXPECT_TRUE(e->BUT_enlever->isEnabled());
        Ajoute(*e, QStringLiteral("1026"));
        EXPECT_EQ(Colonne(*e->GRD_mp, E::col_code), QStringList({"1019", "1026"}));
        EXPECT_EQ(Colonne(*e->GRD_mp, E::col_pourcentage), QStringList({"0", "0"}));
        EXPECT_EQ(Colonne(*e->GRD_mp, E::col_usine), QStringList({"U19", "U26"}));
        Tape(*e->GRD_mp, 1, E::col_pourcentage, QStringLiteral("0.2"));
        Tape(*e->GRD_mp, 2, E::col_pourcentage, QStringLiteral("-1.255"));  // no sign, two decimals
        EXPECT_EQ(e->GRD_mp->Texte(2, E::col_pourcentage), QStringLiteral("1.25"));
        // Species by name: BOVIN VIANDE, PORC CROISSANCE, POULET CHAIR; a letter goes to the first
        // of its name, Space ticks.
        auto& especes = *e->GRD_espece;
        EXPECT_EQ(Colonne(especes, E::col_espece), QStringList({"BOVIN VIANDE", "PORC CROISSANCE", "POULET CHAIR"}));
        Touche(especes, 'p');
        EXPECT_EQ(especes.Ligne(), 2);
        Touche(especes, foundation::touche_espace);
        especes.Fixe_ligne(3);
        Touche(especes, foundation::touche_espace);
        Messages::Repondre(Reponse::Ok);
        EXPECT_TRUE(e->Valider()) << Messages::Textes().join('|').toStdString();
    });
    catalogue.BUT_ajouter->click();
    ASSERT_TRUE(vue);
    EXPECT_EQ(Messages::Textes(), QStringList{"Supplémentation enregistrée !"});
    EXPECT_EQ(Entrees(catalogue.LST_supplementations), QStringList{"CU        CUIVRE ET ZINC"});
    EXPECT_EQ(Lignes("select CODE_USINE||'|'||NOM_SUPPLEMENTATION||'|'||MEDICAMENTEUSE from VESTRIM_SUPPL"),
              QStringList{"35|CUIVRE ET ZINC|0"});
    EXPECT_EQ(Lignes("select CODE_MP||'|'||NOM_MP||'|'||POURCENTAGE_MP from VESTRIM_DETAIL_SUPPL order by 1"),
              QStringList({"1019|SEL|0.2", "1026|PREMIX PORCELET|1.25"}));
    EXPECT_EQ(Lignes("select CODE_ESPECE from VESTRIM_ESPECE_SUPPL order by 1"), QStringList({"L", "N"}));
}

// A change of percentage from the list (double-click); the code is fixed while editing.
TEST_F(Fenetres, Modification_d_un_pourcentage) {
    Supplementation(35, "CU", "CUIVRE", false, {{"1019", "SEL", 0.2}, {"1026", "PREMIX PORCELET", 1.0}});
    Supplementation(35, "AB", "ZINC", false, {});
    Reserve(35, "CU", "L");
    FRM_supplementation catalogue;
    catalogue.show();
    EXPECT_EQ(Entrees(catalogue.LST_supplementations), QStringList({"CU        CUIVRE", "AB        ZINC"}));
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* e = qobject_cast<E*>(w);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->TXT_code->isReadOnly());
        EXPECT_EQ(e->TXT_nom->text(), QStringLiteral("CUIVRE"));
        EXPECT_FALSE(e->CHK_medicamenteux->isChecked());
        EXPECT_EQ(Colonne(*e->GRD_mp, E::col_pourcentage), QStringList({"0.2", "1"}));
        EXPECT_EQ(Colonne(*e->GRD_espece, E::col_ok), QStringList({"", "", "X"}));
        Tape(*e->GRD_mp, 2, E::col_pourcentage, QStringLiteral("1.5"));
        Messages::Repondre(Reponse::Ok);
        e->BUT_valider->click();
    });
    Selectionne(catalogue, 0);
    Q_EMIT catalogue.LST_supplementations->itemDoubleClicked(catalogue.LST_supplementations->item(0));
    EXPECT_EQ(Lignes("select CODE_MP||'|'||POURCENTAGE_MP from VESTRIM_DETAIL_SUPPL order by 1"),
              QStringList({"1019|0.2", "1026|1.5"}));
    EXPECT_EQ(Lignes("select CODE_ESPECE from VESTRIM_ESPECE_SUPPL"), QStringList{"L"});
    // Sorted by code at once.
    catalogue.CHK_code->click();
    EXPECT_EQ(Entrees(catalogue.LST_supplementations), QStringList({"AB        ZINC", "CU        CUIVRE"}));
}

// Leaving the editor: at once without a change; with one, only after the question, and nothing
// written. The list is read again all the same.
TEST_F(Fenetres, Abandon_avec_et_sans_changement) {
    Supplementation(35, "CU", "CUIVRE", false, {{"1019", "SEL", 0.2}});
    Reserve(35, "CU", "L");
    FRM_supplementation catalogue;
    catalogue.show();
    Selectionne(catalogue, 0);
    bool fermee = false;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* e = qobject_cast<E*>(w);
        ASSERT_NE(e, nullptr);
        e->BUT_quitter->click();
        fermee = !e->isVisible();
    });
    catalogue.BUT_modifier->click();
    EXPECT_TRUE(fermee);
    EXPECT_TRUE(Messages::Textes().isEmpty());

    // Each kind of change asks, and "Non" keeps the window with the change.
    const std::vector<std::function<void(E&)>> changements = {
        [](E& e) { Tape(*e.GRD_mp, 1, E::col_pourcentage, QStringLiteral("3")); },
        [](E& e) { e.TXT_nom->setText(QStringLiteral("AUTRE")); },
        [](E& e) { e.CHK_negoce->click(); },
        [](E& e) { e.BUT_aucune->click(); },
    };
    for (const auto& change : changements) {
        Messages::Efface();
        testsupport::Sur_fenetre_modale([&](QWidget* w) {
            auto* e = qobject_cast<E*>(w);
            ASSERT_NE(e, nullptr);
            change(*e);
            Messages::Repondre({Reponse::Non, Reponse::Oui});
            e->BUT_quitter->click();
            EXPECT_TRUE(e->isVisible());
            e->BUT_quitter->click();
        });
        catalogue.BUT_modifier->click();
        EXPECT_EQ(Messages::Textes(), QStringList({"Voulez-vous vraiment abandonner les changements ?",
                                                   "Voulez-vous vraiment abandonner les changements ?"}));
    }
    EXPECT_EQ(Lignes("select NOM_SUPPLEMENTATION||NEGOCE from VESTRIM_SUPPL"), QStringList{"CUIVRE0"});
    EXPECT_EQ(Lignes("select POURCENTAGE_MP from VESTRIM_DETAIL_SUPPL"), QStringList{"0.2"});
    EXPECT_EQ(Lignes("select CODE_ESPECE from VESTRIM_ESPECE_SUPPL"), QStringList{"L"});
}

// Deleting from the catalogue: a selection first; one in use is refused with the count; one unused
// goes and the list follows.
TEST_F(Fenetres, Suppression) {
    Supplementation(35, "CU", "CUIVRE", false, {{"1019", "SEL", 0.2}});
    Supplementation(35, "M1", "MEDICAMENT", true, {{"1026", "PREMIX", 1.0}});
    Formule_supplementee({.base = "10001", .supplementation = "M1", .code_gescom = "G+M1"});
    Formule_supplementee({.base = "10002", .supplementation = "M1", .code_gescom = "G2+M1", .active = 0});
    FRM_supplementation catalogue;
    catalogue.show();
    Messages::Repondre({Reponse::Ok, Reponse::Ok, Reponse::Ok});
    catalogue.BUT_supprimer->click();
    catalogue.BUT_modifier->click();
    catalogue.BUT_formules->click();
    EXPECT_EQ(Messages::Textes(), QStringList({"Commencez par sélectionner une supplémentation !",
                                               "Commencez par sélectionner une supplémentation !",
                                               "Commencez par sélectionner une supplémentation !"}));

    Messages::Efface();
    Selectionne(catalogue, 1);  // M1, by name after CUIVRE
    Messages::Repondre(Reponse::Ok);
    catalogue.BUT_supprimer->click();
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Impossible de supprimer cette supplémentation, elle est utilisée dans 2 formules !"});

    Messages::Efface();
    Selectionne(catalogue, 0);
    Messages::Repondre(Reponse::Ok);
    catalogue.BUT_supprimer->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Suppression effectuée !"});
    EXPECT_EQ(Entrees(catalogue.LST_supplementations), QStringList{"M1        MEDICAMENT"});
    EXPECT_EQ(Lignes("select CODE_SUPPLEMENTATION from VESTRIM_DETAIL_SUPPL"), QStringList{"M1"});
}

// The composition grid: removing the second of three lines numbers the others 1 and 2; a double
// click adds or removes; the Delete key empties a single line and keeps its number; "&Tout
// effacer" leaves one empty line; re-sorting the list keeps the grids; trading hides the
// composition.
TEST_F(Fenetres, Grille_de_composition) {
    E e(QStringLiteral("AJOUT"), QString(), QString());
    e.show();
    for (const char* nr : {"1019", "1026", "1029"}) Ajoute(e, QString::fromLatin1(nr));
    EXPECT_EQ(Colonne(*e.GRD_mp, E::col_numero), QStringList({"1", "2", "3"}));
    Choisit_mp(e, QStringLiteral("1026"));
    EXPECT_EQ(e.GRD_mp->Ligne(), 2);
    e.BUT_enlever->click();
    EXPECT_EQ(Colonne(*e.GRD_mp, E::col_numero), QStringList({"1", "2"}));
    EXPECT_EQ(Colonne(*e.GRD_mp, E::col_code), QStringList({"1019", "1029"}));
    EXPECT_TRUE(e.BUT_ajouter->isEnabled());

    Choisit_mp(e, QStringLiteral("1019"));
    e.Double_clic_liste();
    EXPECT_EQ(Colonne(*e.GRD_mp, E::col_code), QStringList{"1029"});
    e.Double_clic_liste();
    EXPECT_EQ(Colonne(*e.GRD_mp, E::col_code), QStringList({"1029", "1019"}));

    e.GRD_espece->Fixe_ligne(1);
    Touche(*e.GRD_espece, foundation::touche_espace);
    e.CHK_tri_code->click();
    EXPECT_EQ(Decoupe_ligne_matiere(e.LST_mp->item(0)->text()).numero, QStringLiteral("1019"));
    EXPECT_EQ(e.GRD_espece->Texte(1, E::col_ok), QStringLiteral("X"));
    EXPECT_EQ(Colonne(*e.GRD_mp, E::col_code), QStringList({"1029", "1019"}));

    e.BUT_tout_effacer->click();
    EXPECT_EQ(e.GRD_mp->Nb_lignes(), 2);
    EXPECT_EQ(Colonne(*e.GRD_mp, E::col_code), QStringList{""});
    Ajoute(e, QStringLiteral("1026"));
    e.GRD_mp->Fixe_cellule(1, E::col_nom);
    int suppr = foundation::touche_suppr;
    Q_EMIT e.GRD_mp->Touche_enfoncee(suppr, 0);
    EXPECT_EQ(e.GRD_mp->Nb_lignes(), 2);
    EXPECT_EQ(e.GRD_mp->Texte(1, E::col_numero), QStringLiteral("1"));
    EXPECT_EQ(e.GRD_mp->Texte(1, E::col_code), QString());
    Ajoute(e, QStringLiteral("1029"));  // the emptied line takes it
    EXPECT_EQ(Colonne(*e.GRD_mp, E::col_code), QStringList{"1029"});

    e.CHK_negoce->click();
    EXPECT_FALSE(e.FRA_mp->isVisible());
    e.CHK_negoce->click();
    EXPECT_TRUE(e.FRA_mp->isVisible());
    Messages::Repondre(Reponse::Oui);
    e.BUT_quitter->click();
}

// Codes changed in the raw-material codes window show in the grid, so that the save keeps them;
// codes typed here stay as typed.
TEST_F(Fenetres, Codes_changes_dans_la_fenetre_des_matieres) {
    Supplementation(35, "CU", "CUIVRE", false, {{"1019", "SEL", 0.2}, {"1026", "PREMIX PORCELET", 1.0}});
    Reserve(35, "CU", "L");
    foundation::Enregistre_fenetre(foundation::Fenetre_menu::Matieres_premieres_codes, [this](QWidget*) {
        base->Execute(QStringLiteral("update SY_GS set CODE_ADM = 'U19N,G19N' where GS_NR = 1019"));
        base->Execute(QStringLiteral("update SY_GS set CODE_ADM = 'U26N,G26N' where GS_NR = 1026"));
    });
    E e(QStringLiteral("MODIF"), QStringLiteral("CU"), QStringLiteral("CUIVRE"));
    e.show();
    ASSERT_TRUE(e.BUT_matieres_premieres->isEnabled());
    Tape(*e.GRD_mp, 2, E::col_usine, QStringLiteral("U26T"));
    e.BUT_matieres_premieres->click();
    EXPECT_EQ(Colonne(*e.GRD_mp, E::col_usine), QStringList({"U19N", "U26T"}));
    EXPECT_EQ(Colonne(*e.GRD_mp, E::col_gestion), QStringList({"G19N", "G26"}));
    Messages::Repondre(Reponse::Ok);
    ASSERT_TRUE(e.Valider());
    EXPECT_EQ(Code_adm(1019), QStringLiteral("U19N,G19N"));
    EXPECT_EQ(Code_adm(1026), QStringLiteral("U26T,G26"));
}

// A factory with no species of its own: no species frame, and none is asked for.
TEST_F(Fenetres, Usine_sans_especes) {
    propre->Execute(QStringLiteral("delete from ESPECE_USINE"));
    E e(QStringLiteral("AJOUT"), QString(), QString());
    e.show();
    EXPECT_FALSE(e.FRA_espece->isVisible());
    e.TXT_code->setText(QStringLiteral("ZN"));
    e.TXT_nom->setText(QStringLiteral("ZINC"));
    Ajoute(e, QStringLiteral("1029"));
    Tape(*e.GRD_mp, 1, E::col_pourcentage, QStringLiteral("2"));
    Messages::Repondre(Reponse::Ok);
    EXPECT_TRUE(e.Valider()) << Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Lignes("select count(*) from VESTRIM_ESPECE_SUPPL"), QStringList{"0"});
}

// The species window: marks by code, a changed line rewritten (its rows of species the factory no
// longer has dropped), an unchanged one left alone; Space and the mouse rule mark.
TEST_F(Fenetres, Especes_des_supplementations) {
    Supplementation(35, "Z1", "ZINC", false, {});
    Supplementation(35, "A9", "VITAMINE E", false, {});
    Reserve(35, "Z1", "N");
    Reserve(35, "Z1", "K");  // K is no longer a species of the factory
    Reserve(35, "A9", "K");
    FRM_especes_supplementations f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Attribution des espèces réservées par supplémentation"));
    auto& g = *f.GRD_espece;
    ASSERT_EQ(g.Nb_colonnes(), 3);
    EXPECT_EQ(g.Texte(0, 0) + g.Texte(0, 1) + g.Texte(0, 2), QStringLiteral("JNL"));
    EXPECT_EQ(Colonne(*f.GRD_suppl, FRM_especes_supplementations::col_nom), QStringList({"VITAMINE E", "ZINC"}));
    EXPECT_EQ(g.Texte(2, 1), QStringLiteral("X"));
    f.Survol(2);
    EXPECT_EQ(f.ZLB_espece->text(), QStringLiteral("POULET CHAIR"));
    EXPECT_EQ(g.toolTip(), QStringLiteral("POULET CHAIR"));

    // Marking and unmarking a cell leaves its line unchanged.
    g.Fixe_cellule(1, 0);
    Touche(g, foundation::touche_espace);
    Touche(g, foundation::touche_espace);
    // A click marks its cell and selects the line on the left.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(2, 0)).center());
    EXPECT_EQ(f.GRD_suppl->Ligne(), 2);
    EXPECT_EQ(g.Texte(2, 0), QStringLiteral("X"));
    // N unmarked and L marked, as a press on N and a release on L do.
    Bascule_marques(g, 2, 1, 2, 2);
    Messages::Repondre({Reponse::Non, Reponse::Oui, Reponse::Ok});
    f.BUT_valider->click();
    EXPECT_TRUE(f.isVisible());
    f.BUT_valider->click();
    EXPECT_EQ(Messages::Textes(),
              QStringList({"Voulez-vous enregistrer les modifications ?", "Voulez-vous enregistrer les modifications ?",
                           "Changements enregistrés !"}));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Lignes("select CODE_SUPPLEMENTATION||CODE_ESPECE from VESTRIM_ESPECE_SUPPL order by 1"),
              QStringList({"A9K", "Z1J", "Z1L"}));
}

// Leaving the species window: at once without a change, after the question with one; a factory
// without species or supplementations shows what it has.
TEST_F(Fenetres, Especes_quitter_et_cas_vides) {
    Supplementation(35, "Z1", "ZINC", false, {});
    {
        FRM_especes_supplementations f;
        f.show();
        f.BUT_quitter->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(Messages::Textes().isEmpty());
    }
    {
        FRM_especes_supplementations f;
        f.show();
        f.GRD_espece->Fixe_cellule(1, 1);
        Touche(*f.GRD_espece, foundation::touche_espace);
        Messages::Repondre({Reponse::Non, Reponse::Oui});
        f.BUT_quitter->click();
        EXPECT_TRUE(f.isVisible());
        f.BUT_quitter->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(Messages::Textes().value(0),
                  QStringLiteral("Voulez-vous vraiment abandonner les changements effectués ?"));
        EXPECT_EQ(Lignes("select count(*) from VESTRIM_ESPECE_SUPPL"), QStringList{"0"});
    }
    propre->Execute(QStringLiteral("delete from ESPECE_USINE"));
    {
        FRM_especes_supplementations f;
        f.show();
        EXPECT_EQ(f.GRD_espece->Nb_colonnes(), 0);
        EXPECT_EQ(f.GRD_suppl->Texte(1, FRM_especes_supplementations::col_nom), QStringLiteral("ZINC"));
        f.BUT_valider->click();
        EXPECT_FALSE(f.isVisible());
    }
    Especes_site(35, {"L"});
    base->Execute(QStringLiteral("delete from VESTRIM_SUPPL"));
    {
        FRM_especes_supplementations f;
        f.show();
        EXPECT_EQ(f.GRD_espece->Nb_lignes(), 1);
        EXPECT_EQ(f.GRD_espece->Texte(0, 0), QStringLiteral("L"));
    }
}

// The windows are not opened for a factory whose formulas do not come from the formulation system.
TEST_F(Fenetres, Refus_hors_formulation) {
    factories::usine.TYPE_ORIGINE = QStringLiteral("TEXTE");
    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    Ouvre_supplementations(nullptr);
    Ouvre_especes_supplementations(nullptr);
    EXPECT_EQ(Messages::Textes().size(), 2);
}

// A supplementation whose composition cannot be read is not offered for editing: the editor says
// why and closes, and nothing is written.
TEST_F(Fenetres, Supplementation_illisible) {
    Supplementation(35, "CU", "CUIVRE", true, {{"1019", "SEL", 0.2}});
    FRM_supplementation catalogue;
    catalogue.show();
    Selectionne(catalogue, 0);
    base->Execute(QStringLiteral("ALTER TABLE VESTRIM_DETAIL_SUPPL RENAME TO VESTRIM_DETAIL_PERDU"));
    Messages::Repondre(Reponse::Ok);
    catalogue.BUT_modifier->click();
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith(QStringLiteral("Impossible de lire la supplémentation : ")));
    EXPECT_EQ(Lignes("select MEDICAMENTEUSE from VESTRIM_SUPPL"), QStringList{"1"});
}
