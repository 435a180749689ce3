// The tab "Retours Usine" in the transfer window, under the offscreen platform: when it shows, the
// period set by the opening, one click that posts and fills the coloured error grid, the ticks and
// the re-posting.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/testsupport.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/widgets/grid_widget.h"
#include "production/production_fixture.h"
#include "production/returns_tab/returns_tab_window.h"
#include "transfer/window/transfer_window.h"

using namespace production;
using platform::Reponse;
using testsupport::Messages;

namespace {

class FenetreRetours : public Production {
protected:
    void SetUp() override {
        Production::SetUp();
        foundation::Enregistre_onglet(foundation::Onglet_transfert::Retours_usine,
                                      [](QWidget* fenetre) { return new Onglet_retours_usine(fenetre); });
    }
    static void Ouvre_dans(transfer::FRM_transfert& f, const QString& nom) {
        f.CBX_usine->setCurrentText(nom);
        f.BUT_usine->click();
        ASSERT_TRUE(f.FRA_transfert->isVisible()) << Messages::Textes().join('|').toStdString();
    }
};

}  // namespace

// The tab shows for a factory that retrieves by hand, with the period of the last 35 days; not for
// one that does not retrieve, nor for one whose retrieval runs by itself (its timer runs instead).
TEST_F(FenetreRetours, OngletSelonLaRecuperationDeLUsine) {
    Usine_production(1, "ALPHA", "35");
    Usine(2, "BETA", "35");
    Usine_production(3, "GAMMA", "35", [](auto& u) { u.RECUP_AUTO_USINE = true; });
    transfer::FRM_transfert f;
    f.show();
    auto* page = f.findChild<Onglet_retours_usine*>();
    ASSERT_NE(page, nullptr);

    Ouvre_dans(f, QStringLiteral("ALPHA"));
    EXPECT_TRUE(f.SST_chemins->isTabVisible(7));
    EXPECT_EQ(f.SST_chemins->tabText(7), QStringLiteral("Retours Usine"));
    EXPECT_EQ(page->TXT_du_au[0]->text(), QStringLiteral("09/11/2026"));
    EXPECT_EQ(page->TXT_du_au[1]->text(), QStringLiteral("14/12/2026"));
    EXPECT_TRUE(page->BUT_recup->isEnabled());
    EXPECT_FALSE(page->FRA_erreurs->isVisibleTo(page));
    EXPECT_FALSE(page->LST_pb->isVisibleTo(page));
    EXPECT_FALSE(f.C<QWidget>(QStringLiteral("BUT_changer_date"))->isVisibleTo(page));
    EXPECT_FALSE(f.Tim_recup->isActive());

    for (const auto& [nom, recup_auto] : {std::pair{"BETA", false}, std::pair{"GAMMA", true}}) {
        Messages::Repondre(Reponse::Oui);
        f.BUT_quitter->click();
        Ouvre_dans(f, QString::fromLatin1(nom));
        EXPECT_FALSE(f.SST_chemins->isTabVisible(7)) << nom;
        EXPECT_EQ(f.Tim_recup->isActive(), recup_auto) << nom;
    }
    EXPECT_FALSE(f.SST_chemins->isTabVisible(8));
}

TEST_F(FenetreRetours, UnClicIntegreEtLaGrilleDErreursSeRemplit) {
    Usine_production(1, "ALPHA", "35");
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-12-01 08:00:00"), QStringLiteral("1234"), 2, 7500);
    Lot(QStringLiteral("L2"), 1, QStringLiteral("2026-12-02 08:00:00"), QStringLiteral("XYZ"), 1, 500);
    Lot(QStringLiteral("L3"), 1, QStringLiteral("2026-12-10 08:00:00"), QStringLiteral("5678"), 1, 2000);
    transfer::FRM_transfert f;
    f.show();
    Ouvre_dans(f, QStringLiteral("ALPHA"));
    auto* page = f.findChild<Onglet_retours_usine*>();
    f.SST_chemins->setCurrentIndex(7);

    Messages::Repondre(Reponse::Ok);
    page->BUT_recup->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Récupération terminée !"});
    EXPECT_TRUE(page->BUT_recup->isEnabled());
    EXPECT_FALSE(f.C<QGroupBox>(QStringLiteral("FRA_avance"))->isVisible());
    EXPECT_FALSE(f.C<QLineEdit>(QStringLiteral("TXT_etat_recup"))->isVisible());
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L2|0", "L3|0"}));

    foundation::Grille& g = *page->GRD_erreur_version;
    ASSERT_EQ(g.Nb_lignes(), 3);
    EXPECT_EQ(g.Texte(0, 8), QStringLiteral("DateDeb"));
    EXPECT_EQ(g.Texte(1, 0), QStringLiteral("XYZ"));
    EXPECT_EQ(g.Texte(1, 8), QStringLiteral("Inconnue"));
    EXPECT_EQ(g.Texte(2, 0), QStringLiteral("5678"));
    EXPECT_EQ(g.Texte(2, 8), QStringLiteral("01/01/2025"));
    EXPECT_EQ(g.Texte(2, 9), QStringLiteral("01/06/2025"));
    // Red for an unknown product, green for a version unchanged for more than a year; the factory's
    // code column keeps the grid's own.
    EXPECT_EQ(g.Couleur_fond(1, 1), QColor(255, 0, 0));
    EXPECT_EQ(g.Couleur_fond(1, 13), QColor(255, 0, 0));
    EXPECT_EQ(g.Couleur_fond(2, 5), QColor(0, 255, 0));
    EXPECT_FALSE(g.Couleur_fond(2, 0).isValid());
    EXPECT_TRUE(page->FRA_erreurs->isVisible());
    EXPECT_TRUE(page->LST_pb->isVisible());
    EXPECT_EQ(page->LST_pb->count(), 4);

    // "Toutes" ticks both; the first has no formula: nothing is posted.
    page->BUT_toutes->click();
    EXPECT_EQ(g.Texte(1, 13), QStringLiteral("X"));
    EXPECT_EQ(g.Texte(2, 13), QStringLiteral("X"));
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    page->BUT_valider_cochees->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"La ligne 1 doit avoir son code ORBEN renseigné !"});
    EXPECT_EQ(g.Nb_lignes(), 3);

    // Only the second, ticked by a click in its tick column, goes through and leaves the grid.
    page->BUT_aucune->click();
    EXPECT_EQ(g.Texte(1, 13), QString());
    g.Fixe_cellule(2, 13);
    Q_EMIT g.Click();
    EXPECT_EQ(g.Texte(2, 13), QStringLiteral("X"));
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    page->BUT_valider_cochees->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Données mise à jour !"});
    ASSERT_EQ(g.Nb_lignes(), 2);
    EXPECT_EQ(g.Texte(1, 0), QStringLiteral("XYZ"));
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L2|0", "L3|1"}));
    EXPECT_TRUE(page->BUT_valider_cochees->isEnabled());
}
