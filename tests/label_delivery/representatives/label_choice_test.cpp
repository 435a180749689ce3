// The choice of the labels sent to the sales representatives: the transfer window's labels ticked
// from the label-scale table, the changed ones written for every language in one transaction on
// the label origin's connection.
#include "label_delivery/representatives/label_choice.h"

#include <gtest/gtest.h>

#include "../../formula/formulation/formulation_fixture.h"
#include "common/grid_driver.h"
#include "common/window_driver.h"
#include "foundation/widgets/grid.h"
#include "label_delivery/representatives/label_choice_window.h"

using namespace label_delivery;
using platform::Reponse;
using testsupport::Messages;

namespace {

class ChoixEtiquettes : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        base->Execute(
            QStringLiteral("CREATE TABLE VESTRIM_ECHELLE_ETIQ (Code_usine Int, Code_etiquette Varchar(20), "
                           "Echelle Int, Couleur Varchar(10), Masque Int, Date_envoi Date, Langue Char(2), "
                           "ENVOI_COMMERCIAUX NUMBER(1))"));
        // TG-12 goes in French and English; VL-3 does not; NEUF was never seen.
        for (const auto& [code, langue, envoi] :
             std::vector<std::tuple<QString, QString, int>>{{QStringLiteral("TG-12"), QStringLiteral("FR"), 1},
                                                            {QStringLiteral("TG-12"), QStringLiteral("EN"), 1},
                                                            {QStringLiteral("VL-3"), QStringLiteral("FR"), 0}})
            Ligne(QStringLiteral("VESTRIM_ECHELLE_ETIQ"),
                  QStringLiteral("CODE_USINE,CODE_ETIQUETTE,LANGUE,ENVOI_COMMERCIAUX"), {35, code, langue, envoi});
        foundation::OraDatabaseOrigEtiq = base;
    }
    // As the transfer window hands its two lists over.
    const QList<QStringList> lignes = {{"1", "VL-3", "VEAU LAIT", "350012"},
                                       {"2", "TG-12", "TRUIE GESTANTE", "350456"},
                                       {"3", "NEUF", "AGNEAU", "350789"}};
    QStringList Drapeaux() {
        return Lignes(
            QStringLiteral("SELECT CODE_ETIQUETTE, LANGUE, ENVOI_COMMERCIAUX FROM VESTRIM_ECHELLE_ETIQ "
                           "ORDER BY CODE_ETIQUETTE, LANGUE"));
    }
    static QStringList Grille(const foundation::Modele_grille& g) {
        QStringList t;
        for (int i = 1; i < g.Nb_lignes(); ++i)
            t << g.Texte(i, colonne_code_choix) + QLatin1Char('|') + g.Texte(i, colonne_ok_choix);
        return t;
    }
};

}  // namespace

// The window sorts the labels by name and ticks those that go; a label never seen shows unticked
// and gets no row while the window is filled; "&Valider" stores it as shown. "&Tous" then Valider
// writes the changed labels only, every language of each.
TEST_F(ChoixEtiquettes, FenetreCocheEtEcritLesChangements) {
    FRM_selection_etiquettes f(lignes);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Sélection des étiquettes à envoyer aux commerciaux"));
    EXPECT_EQ(Grille(*f.GRD_etiq), (QStringList{"NEUF|", "TG-12|X", "VL-3|"}));
    EXPECT_EQ(f.GRD_etiq->Texte(0, colonne_nom_choix), QStringLiteral("Nom"));
    EXPECT_EQ(f.GRD_etiq->Texte(2, colonne_formule_choix), QStringLiteral("350456"));
    EXPECT_EQ(Drapeaux(), (QStringList{"TG-12|EN|1", "TG-12|FR|1", "VL-3|FR|0"}));

    // Unchanged, Valider stores the label never seen as it was shown, and nothing else.
    EXPECT_TRUE(f.Valider());
    EXPECT_EQ(Drapeaux(), (QStringList{"NEUF|<null>|0", "TG-12|EN|1", "TG-12|FR|1", "VL-3|FR|0"}));

    FRM_selection_etiquettes g(lignes);
    g.show();
    EXPECT_EQ(Grille(*g.GRD_etiq), (QStringList{"NEUF|", "TG-12|X", "VL-3|"}));
    g.BUT_tous->click();
    foundation::Bascule_marque(*g.GRD_etiq, 2, colonne_ok_choix);  // TG-12 unticked
    EXPECT_EQ(Changements_choix_etiquettes(*g.GRD_etiq, g.GRD_controle),
              (std::vector<Choix_etiquette>{{"NEUF", true}, {"TG-12", false}, {"VL-3", true}}));
    g.BUT_valider->click();
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(Drapeaux(), (QStringList{"NEUF|<null>|1", "TG-12|EN|0", "TG-12|FR|0", "VL-3|FR|1"}));
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

// The clerk's day: three labels never chosen show unticked; he ticks one with a click in its "OK"
// cell and validates. What is stored is what he saw: that one goes, the two others do not, and the
// window opened again shows the same. Quitter without a change stores nothing.
TEST_F(ChoixEtiquettes, ValiderEnregistreCeQueLeCommisAVu) {
    const QList<QStringList> jamais_vues = {{"1", "E21001", "PORC CROISSANCE", "21001"},
                                            {"2", "E21002", "PORCELET 2EME AGE", "21002"},
                                            {"3", "E21003", "TRUIE GESTANTE", "21003"}};
    {
        FRM_selection_etiquettes f(jamais_vues);
        f.show();
        EXPECT_EQ(Grille(*f.GRD_etiq), (QStringList{"E21001|", "E21002|", "E21003|"}));
        QTest::mouseClick(f.BUT_quitter, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(Messages::Textes().isEmpty());
    }
    EXPECT_EQ(Drapeaux(), (QStringList{"TG-12|EN|1", "TG-12|FR|1", "VL-3|FR|0"}));
    {
        FRM_selection_etiquettes f(jamais_vues);
        f.show();
        testsupport::Clique_cellule(*f.GRD_etiq, 1, colonne_ok_choix);
        EXPECT_EQ(Grille(*f.GRD_etiq), (QStringList{"E21001|X", "E21002|", "E21003|"}));
        QTest::mouseClick(f.BUT_valider, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_EQ(Drapeaux(), (QStringList{"E21001|<null>|1", "E21002|<null>|0", "E21003|<null>|0", "TG-12|EN|1",
                                       "TG-12|FR|1", "VL-3|FR|0"}));
    FRM_selection_etiquettes f(jamais_vues);
    f.show();
    EXPECT_EQ(Grille(*f.GRD_etiq), (QStringList{"E21001|X", "E21002|", "E21003|"}));
    // Nothing changed, nothing undecided: Valider writes nothing.
    base->Execute(
        QStringLiteral("CREATE TRIGGER rien BEFORE UPDATE ON VESTRIM_ECHELLE_ETIQ BEGIN "
                       "SELECT RAISE(ABORT, 'rien à écrire'); END"));
    QTest::mouseClick(f.BUT_valider, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

// A table that cannot be read: said, nothing ticked, and Valider writes only what the clerk changed.
TEST_F(ChoixEtiquettes, TableIllisibleDite) {
    base->Execute(QStringLiteral("ALTER TABLE VESTRIM_ECHELLE_ETIQ RENAME TO ECHELLE_AILLEURS"));
    Messages::Repondre(Reponse::Ok);
    FRM_selection_etiquettes f(lignes);
    f.show();
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith(
        QStringLiteral("Impossible de lire quelles étiquettes vont aux commerciaux, aucune n'est cochée : ")));
    EXPECT_EQ(Grille(*f.GRD_etiq), (QStringList{"NEUF|", "TG-12|", "VL-3|"}));
    EXPECT_TRUE(Changements_choix_etiquettes(*f.GRD_etiq, f.GRD_controle).empty());
}

// Quitter after a change asks first; a base that refuses one label keeps every flag and the
// window stays open with the base's answer.
TEST_F(ChoixEtiquettes, QuitterDemandeEtRefusGardeTout) {
    FRM_selection_etiquettes f(lignes);
    f.show();
    f.BUT_aucun->click();
    Messages::Repondre(Reponse::Non);
    f.BUT_quitter->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Messages::Textes(), (QStringList{"Voulez-vous abandonner les changements ?"}));
    Messages::Efface();

    f.BUT_tous->click();
    base->Execute(
        QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON VESTRIM_ECHELLE_ETIQ "
                       "WHEN NEW.CODE_ETIQUETTE = 'VL-3' BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(f.Valider());
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith(QStringLiteral("Impossible d'enregistrer le choix des étiquettes")));
    EXPECT_EQ(Drapeaux(), (QStringList{"TG-12|EN|1", "TG-12|FR|1", "VL-3|FR|0"}));
    Messages::Efface();

    // Without the label origin nothing can be written: said, and the window stays.
    foundation::OraDatabaseOrigEtiq = nullptr;
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(f.Valider());
    EXPECT_EQ(Messages::Textes().size(), 1);
    Messages::Efface();
    Messages::Repondre(Reponse::Oui);
    f.BUT_quitter->click();
    EXPECT_FALSE(f.isVisible());
}

// Escape, the grid holding the keyboard as it does when the window opens, leaves as "&Quitter" does:
// at once when nothing changed, after the question when a tick changed (No keeps the window and the
// tick). It did nothing: the grid took the key as typed into its "OK" column.
TEST_F(ChoixEtiquettes, EchapQuitteCommeQuitter) {
    {
        FRM_selection_etiquettes f(lignes);
        f.show();
        QTest::keyClick(f.GRD_etiq, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(Messages::Textes().isEmpty());
    }
    FRM_selection_etiquettes f(lignes);
    f.show();
    testsupport::Clique_cellule(*f.GRD_etiq, 1, colonne_ok_choix);
    Messages::Repondre(Reponse::Non);
    QTest::keyClick(f.GRD_etiq, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Messages::Textes(), (QStringList{"Voulez-vous abandonner les changements ?"}));
    EXPECT_EQ(Grille(*f.GRD_etiq), (QStringList{"NEUF|X", "TG-12|X", "VL-3|"}));
    Messages::Efface();
    Messages::Repondre(Reponse::Oui);
    QTest::keyClick(f.GRD_etiq, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Drapeaux(), (QStringList{"TG-12|EN|1", "TG-12|FR|1", "VL-3|FR|0"}));
}
