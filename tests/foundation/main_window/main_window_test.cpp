#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "foundation/databases/connections.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "foundation/users/password_window.h"

using namespace foundation;

namespace {
QAction* Menu(QWidget& w, const char* nom) { return w.findChild<QAction*>(QString::fromLatin1(nom)); }
}  // namespace

TEST(FenetrePrincipale, AspectDesMenusSelonLesModes) {
    struct Cas {
        Etat_menus etat;
        bool verbeux_actif, verbeux_coche, transfert_visible, usines_actif, admin_visibles, cachee;
    };
    const Cas cas[] = {
        {{true, false, false, false, true}, true, false, true, true, true, false},
        {{false, true, false, false, true}, false, false, true, true, true, false},
        {{true, true, false, false, false}, true, true, true, true, false, false},
        {{false, false, true, false, false}, false, false, false, true, false, true},
        {{false, false, false, true, false}, false, false, true, false, false, false},
        {{false, false, true, true, true}, false, false, false, false, true, true},
    };
    for (const auto& c : cas) {
        const Aspect_menus a = Calcule_aspect_menus(c.etat);
        EXPECT_EQ(a.verbeux_actif, c.verbeux_actif);
        EXPECT_EQ(a.verbeux_coche, c.verbeux_coche);
        EXPECT_EQ(a.transfert_visible, c.transfert_visible);
        EXPECT_EQ(a.usines_actif, c.usines_actif);
        EXPECT_EQ(a.options_actif, c.usines_actif);
        EXPECT_EQ(a.menus_administrateur_visibles, c.admin_visibles);
        EXPECT_EQ(a.fenetre_cachee, c.cachee);
    }
}

TEST(FenetrePrincipale, TransfertSansUsineRefuse) {
    FRM_menuprin f;
    bool ouvert = false;
    Enregistre_fenetre(Fenetre_menu::Transfert, [&](QWidget*) { ouvert = true; });
    FRM_menuprin::compte_usines = [] { return 0; };
    f.Active();
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    Menu(f, "MNU_transfert")->trigger();
    EXPECT_FALSE(ouvert);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{QStringLiteral("Commencez par créer les usines dans le menu USINES !")});

    FRM_menuprin::compte_usines = [] { return 2; };
    f.Active();
    EXPECT_EQ(nb_usines, 2);
    Menu(f, "MNU_transfert")->trigger();
    EXPECT_TRUE(ouvert);
}

TEST(FenetrePrincipale, MotDePasseDemandeUneSeuleFois) {
    configuration_site.PASSWORD = QStringLiteral("SECRET");
    int demandes = 0;
    Enregistre_fenetre(Fenetre_menu::Demande_password, [&](QWidget*) { ++demandes; });
    FRM_menuprin f;
    f.Active();
    f.Active();
    EXPECT_EQ(demandes, 1);
}

TEST(FenetrePrincipale, MenusGrisesPendantLaDemandeDuMotDePasse) {
    configuration_site.PASSWORD = QStringLiteral("SECRET");
    Enregistre_fenetre(Fenetre_menu::Demande_password, [](QWidget* parent) { Demande_password(parent); });
    FRM_menuprin f;
    bool barre_active = true;
    QWidget* parent = nullptr;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        barre_active = f.menuBar()->isEnabled();
        parent = w->parentWidget();
        QTest::keyClicks(testsupport::Controle<QLineEdit>(w, "TXT_motpasse"), "secret");
        testsupport::Controle<QPushButton>(w, "BUT_OK")->click();
    });
    // A watchdog that ends with the test.
    QTimer::singleShot(5000, &f, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    f.Active();
    EXPECT_FALSE(barre_active);
    EXPECT_EQ(parent, &f);
    EXPECT_TRUE(f.menuBar()->isEnabled());
}

TEST(FenetrePrincipale, ModeAutomatiqueNeDemandePasLeMotDePasseEtCacheTransfert) {
    configuration_site.PASSWORD = QStringLiteral("SECRET");
    configuration_site.TRANSFERT_AUTOMATIQUE = true;
    int demandes = 0;
    Enregistre_fenetre(Fenetre_menu::Demande_password, [&](QWidget*) { ++demandes; });
    FRM_menuprin f;
    f.show();
    f.Active();
    EXPECT_EQ(demandes, 0);
    EXPECT_FALSE(Menu(f, "MNU_transfert")->isVisible());
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.findChild<QTimer*>("TIM_transfert")->isActive());
}

TEST(FenetrePrincipale, MenusDeDebogage) {
    FRM_menuprin f;
    f.Active();
    EXPECT_FALSE(Menu(f, "MNU_verbeux")->isEnabled());
    Menu(f, "MNU_mode_debogage")->trigger();
    EXPECT_TRUE(mode_debogage);
    EXPECT_TRUE(Menu(f, "MNU_verbeux")->isEnabled());
    EXPECT_FALSE(Menu(f, "MNU_verbeux")->isChecked());
    EXPECT_TRUE(f.findChild<QCheckBox*>("CHK_debogage")->isChecked());
    Menu(f, "MNU_verbeux")->trigger();
    EXPECT_TRUE(mode_verbeux);
    Menu(f, "MNU_mode_debogage")->trigger();
    EXPECT_FALSE(mode_debogage);
    EXPECT_FALSE(mode_verbeux);
    EXPECT_FALSE(Menu(f, "MNU_verbeux")->isChecked());
    EXPECT_FALSE(f.findChild<QCheckBox*>("CHK_debogage")->isChecked());
}

TEST(FenetrePrincipale, RestreintEtNonAdministrateur) {
    mode_restreint = true;
    droits_administrateur = false;
    FRM_menuprin f;
    f.Active();
    EXPECT_FALSE(Menu(f, "MNU_usines")->isEnabled());
    EXPECT_FALSE(Menu(f, "MNU_options")->isEnabled());
    EXPECT_FALSE(Menu(f, "MNU_droits")->isVisible());
    EXPECT_FALSE(Menu(f, "MNU_parametres")->isVisible());
    EXPECT_FALSE(Menu(f, "MNU_utilisateurs")->isVisible());
}

TEST(FenetrePrincipale, CompteLesUsinesDeLaBasePropre) {
    configuration_site.base_usines_access = true;
    EXPECT_EQ(Compte_usines_base(), -1);  // no database open: the Transfert menu refuses
    base_usines = platform::Connexion::Cree_fichier(testsupport::Chemin("USINES.MDB"));
    base_usines->Execute(QStringLiteral("create table USINES (CODE_USINE integer, NOM_USINE text)"));
    base_usines->Execute(QStringLiteral("insert into USINES values (1, 'NORD'), (2, 'L''ISLE')"));
    FRM_menuprin f;
    f.Active();
    EXPECT_EQ(nb_usines, 2);
    base_usines.reset();
}

TEST(FenetrePrincipale, EntreeSansFenetreGriseeJusquAEnregistrement) {
    FRM_menuprin f;
    f.Active();
    EXPECT_TRUE(Menu(f, "MNU_especes")->isVisible());
    EXPECT_FALSE(Menu(f, "MNU_especes")->isEnabled());
    EXPECT_FALSE(Menu(f, "MNU_usines")->isEnabled());
    Enregistre_fenetre(Fenetre_menu::Especes, [](QWidget*) {});
    Enregistre_fenetre(Fenetre_menu::Usines, [](QWidget*) {});
    f.Active();
    EXPECT_TRUE(Menu(f, "MNU_especes")->isEnabled());
    EXPECT_TRUE(Menu(f, "MNU_usines")->isEnabled());
}
