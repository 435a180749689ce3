// The mineral orders window and the order state window driven as a user drives them.
#include <gtest/gtest.h>

#include <QTest>

#include "common/window_driver.h"
#include "foundation/widgets/keys.h"
#include "labels/label_printing/preview_window.h"
#include "orders_fixture.h"
#include "supplementation/mineral_orders/mineral_orders_window.h"
#include "supplementation/mineral_orders/order_state_window.h"

using namespace supplementation;
using platform::Reponse;
using testsupport::Messages;

namespace {

class FenetresCommandes : public Commandes {
protected:
    void SetUp() override {
        Commandes::SetUp();
        testsupport::Garde_fou();
    }
    static QDateTime Jour(int jours_avant) { return QDateTime(QDate(2026, 12, 14).addDays(-jours_avant), QTime(8, 0)); }
    static QStringList Ligne_grille(const foundation::Modele_grille& g, int ligne) {
        QStringList textes;
        for (int c = 0; c < g.Nb_colonnes(); ++c) textes << g.Texte(ligne, c);
        return textes;
    }
};

}  // namespace

// Three orders, the second without a computed label: it is red and only its tick cell answers;
// the buttons follow the ticks.
TEST_F(FenetresCommandes, GrilleEtCoches) {
    Commande_avec_mineral(QStringLiteral("812"), 3, Jour(0), 500);
    Commande_avec_mineral(QStringLiteral("811"), 1, Jour(1), QVariant());
    Commande_avec_mineral(QStringLiteral("800"), 2, Jour(4), 500);
    FRM_commande_mineral f;
    f.show();
    auto& g = *f.GRD_comm;
    ASSERT_EQ(g.Nb_lignes(), 4);
    EXPECT_EQ(Ligne_grille(g, 1), (QStringList{"1", "812", "3", "CM812", "PORC CROISSANCE", "1000", "M3", "CARBONATE",
                                               "30", "14/12/2026", "500", "", ""}));
    EXPECT_EQ(g.Largeur_colonne(FRM_commande_mineral::col_etiquette), 0);
    EXPECT_EQ(g.Couleur_fond(2, 1), QColor(255, 0, 0));
    EXPECT_EQ(g.Couleur_fond(2, FRM_commande_mineral::col_code_usine), QColor(255, 0, 0));
    EXPECT_FALSE(g.Couleur_fond(2, FRM_commande_mineral::col_coche).isValid());
    EXPECT_FALSE(g.Couleur_fond(1, 1).isValid());
    EXPECT_TRUE(f.BUT_recreer_formule->isHidden());

    const int coche = FRM_commande_mineral::col_coche;
    f.Clic(1, coche);  // one order of today
    EXPECT_EQ(g.Texte(1, coche), QStringLiteral("X"));
    EXPECT_EQ(f.BUT_apercu->text(), QStringLiteral("&Aperçu étiquette"));
    EXPECT_TRUE(f.BUT_recreer_formule->isVisible());
    EXPECT_EQ(f.Ligne_a_recreer(), 1);
    f.Clic(2, 4);  // a red cell: nothing changes
    EXPECT_TRUE(f.BUT_recreer_formule->isVisible());
    EXPECT_EQ(f.Ligne_a_recreer(), 1);
    f.Clic(2, coche);  // its tick cell can be ticked
    EXPECT_EQ(g.Texte(2, coche), QStringLiteral("X"));
    EXPECT_EQ(f.BUT_apercu->text(), QStringLiteral("&Aperçu étiquettes"));
    EXPECT_TRUE(f.BUT_recreer_formule->isHidden());
    EXPECT_EQ(f.Ligne_a_recreer(), 0);
    f.Clic(1, coche);
    f.Clic(2, coche);
    EXPECT_TRUE(f.BUT_apercu->isHidden());
    f.Clic(3, coche);  // an order of four days ago: previewed, never undone
    EXPECT_TRUE(f.BUT_apercu->isVisible());
    EXPECT_TRUE(f.BUT_recreer_formule->isHidden());
}

// The preview of the ticked orders: the first shown is abandoned, the series stops there.
TEST_F(FenetresCommandes, ApercuAbandonne) {
    Etiquette(600, 100, 1, 1);
    for (const char* cde : {"812", "813", "814"}) Commande_avec_mineral(QString::fromLatin1(cde), 1, Jour(0), 600);
    FRM_commande_mineral f;
    f.show();
    for (int r = 1; r <= 3; ++r) f.Clic(r, FRM_commande_mineral::col_coche);
    int vues = 0;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* apercu = qobject_cast<labels::FRM_apercu_KELPO*>(w);
        ASSERT_NE(apercu, nullptr);
        ++vues;
        EXPECT_TRUE(apercu->BUT_imprimer->isHidden());
        apercu->BUT_abandon->click();
    });
    f.BUT_apercu->click();
    EXPECT_EQ(vues, 1);
}

// "&Recréer association" on today's order: the questions, the order line back to its product,
// the grid filled again (the order now waits for its new label) and the message.
TEST_F(FenetresCommandes, RecreationDepuisLaFenetre) {
    Commande_avec_mineral(QStringLiteral("812"), 3, Jour(0), 500);
    Formule_minerale(QStringLiteral("812"), 3, QStringLiteral("G10001"), QStringLiteral("10001"),
                     QStringLiteral("PORC CROISSANCE"), 1000);
    FRM_commande_mineral f;
    f.show();
    f.Clic(1, FRM_commande_mineral::col_coche);
    ASSERT_TRUE(f.BUT_recreer_formule->isVisible());
    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    f.BUT_recreer_formule->click();
    EXPECT_EQ(Messages::Textes().back(),
              QStringLiteral("Cette commande a été remise en ligne et la formule minérale va "
                             "être recalculée par Moskevar, patientez un peu."));
    EXPECT_EQ(f.GRD_comm->Texte(1, 3), QStringLiteral("G10001"));
    EXPECT_EQ(f.GRD_comm->Texte(1, FRM_commande_mineral::col_coche), QString());
    EXPECT_TRUE(f.BUT_recreer_formule->isHidden());
    EXPECT_EQ(Lignes("SELECT count(*) FROM VESTRIM_FORM_MIN"), QStringList{"0"});
}

// The order state window: the entry messages, an order not found, an analysed line whose codes
// cannot be changed, a line still waiting whose codes can, and the way back to the entry.
TEST_F(FenetresCommandes, EtatDUneCommande) {
    Ligne_commande({QStringLiteral("812"), 3, QStringLiteral("G100"), QStringLiteral("PORC"), 1000});
    Ligne_cmd attente{QStringLiteral("813"), 1, QStringLiteral("G100"), QStringLiteral("PORC"), 1000};
    attente.etat = 0;
    Ligne_commande(attente);
    FRM_etat_commande f;
    f.show();
    EXPECT_TRUE(f.FRA_etat->isHidden());

    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    f.BUT_ok->click();
    f.TXT_commande[0]->setText(QStringLiteral("812"));
    f.BUT_ok->click();
    EXPECT_EQ(Messages::Textes(), (QStringList{"Tapez le n° de commande !", "Tapez le n° de ligne !"}));

    f.TXT_commande[1]->setText(QStringLiteral("9"));
    f.BUT_ok->click();
    EXPECT_TRUE(f.ZLB_aucune->isVisible());
    f.TXT_commande[0]->setFocus();
    QTest::keyClick(f.TXT_commande[0], Qt::Key_2);
    EXPECT_TRUE(f.ZLB_aucune->isHidden());
    f.TXT_commande[0]->setText(QStringLiteral("812"));
    f.TXT_commande[1]->setText(QStringLiteral("3"));
    f.BUT_ok->click();
    EXPECT_TRUE(f.FRA_etat->isVisible());
    EXPECT_TRUE(f.CHK_info[2]->isChecked());
    EXPECT_FALSE(f.FRA_code->isEnabled());
    EXPECT_TRUE(f.BUTok->isHidden());
    EXPECT_FALSE(f.FRA_commande->isEnabled());
    EXPECT_EQ(f.BUT_quitter->text(), QStringLiteral("&Abandon"));
    EXPECT_EQ(f.TXT_quoi[4]->text(), QStringLiteral("G100"));
    EXPECT_FALSE(f.CHK_info[0]->isChecked());
    EXPECT_TRUE(f.FRA_info[0]->isHidden());

    f.BUT_quitter->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.FRA_etat->isHidden());
    EXPECT_TRUE(f.FRA_commande->isEnabled());
    EXPECT_EQ(f.BUT_quitter->text(), QStringLiteral("&Quitter"));

    f.TXT_commande[0]->setText(QStringLiteral("813"));
    f.TXT_commande[1]->setText(QStringLiteral("1"));
    f.BUT_ok->click();
    EXPECT_FALSE(f.CHK_info[2]->isChecked());
    EXPECT_TRUE(f.FRA_code->isEnabled());
    f.TXT_quoi[6]->setText(QStringLiteral("7001"));
    f.TXT_quoi[9]->setText(QStringLiteral("7002"));
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    f.BUTok->click();
    EXPECT_EQ(Commande("Select FRM, COD_ART_USI from TRF_CMD where CDE = '813'"), QStringList{"7001|7002"});

    // Analysed by the order program while the question waited: the line keeps its codes and is
    // shown as it stands now, its codes no longer to be corrected.
    f.TXT_quoi[6]->setText(QStringLiteral("8001"));
    f.TXT_quoi[9]->setText(QStringLiteral("8002"));
    platform::Fixe_gestionnaire_messages([this](const platform::Message& m) {
        if (m.boutons == platform::Boutons::OuiNon)
            commandes->Execute(QStringLiteral("Update TRF_CMD set ETAT_TRF_ORBEN = 1 where CDE = '813'"));
        return testsupport::Reponse_scriptee(m);
    });
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    f.BUTok->click();
    platform::Fixe_gestionnaire_messages(testsupport::Reponse_scriptee);
    EXPECT_EQ(Commande("Select FRM, COD_ART_USI from TRF_CMD where CDE = '813'"), QStringList{"7001|7002"});
    EXPECT_TRUE(f.CHK_info[2]->isChecked());
    EXPECT_FALSE(f.FRA_code->isEnabled());
    EXPECT_TRUE(f.BUTok->isHidden());
    EXPECT_EQ(f.TXT_quoi[6]->text(), QStringLiteral("7001"));
    f.BUT_quitter->click();
    f.BUT_quitter->click();
    EXPECT_FALSE(f.isVisible());
}
