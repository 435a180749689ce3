#include <gtest/gtest.h>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "common/testsupport.h"
#include "foundation/startup/globals.h"
#include "foundation/widgets/window_helpers.h"

using namespace foundation;

TEST(Aides_fenetres, TableauxDeControlesEtTitreDeForme) {
    QWidget fenetre;
    fenetre.setObjectName(QStringLiteral("FRM_especes"));
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(&fenetre);
        o->setObjectName(Nom_element(QStringLiteral("OPT_tri"), i));
    }
    EXPECT_EQ(Nom_element(QStringLiteral("OPT_tri"), 1), QStringLiteral("OPT_tri_1"));
    ASSERT_NE(Element<QRadioButton>(&fenetre, QStringLiteral("OPT_tri"), 2), nullptr);
    EXPECT_EQ(Element<QRadioButton>(&fenetre, QStringLiteral("OPT_tri"), 3), nullptr);

    fenetre.resize(400, 300);
    QLabel* titre = Ajoute_titre_forme(&fenetre);
    EXPECT_EQ(fenetre.findChild<QLabel*>(QStringLiteral("ZLB_titre_forme")), titre);
    EXPECT_EQ(titre->text(), QStringLiteral("FRM_especes"));
    EXPECT_TRUE(titre->font().italic());
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre, testsupport::garde_ms));
    // A developer's aid: the users do not see it.
    EXPECT_FALSE(titre->isVisible());
    fenetre.hide();
    mode_debogage = true;
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre, testsupport::garde_ms));
    EXPECT_TRUE(titre->isVisible());
    fenetre.resize(500, 350);
    EXPECT_EQ(titre->geometry().bottom(), 350 - 3);
    EXPECT_LT(titre->x(), 10);
}

TEST(Aides_fenetres, LeProgrammeCocheCommeLUtilisateur) {
    QWidget fenetre;
    auto* CHK_envoi = new QCheckBox(QStringLiteral("Envoi"), &fenetre);
    auto* FRA_envoi = new QFrame(&fenetre);
    int clics = 0;
    Sur_clic(CHK_envoi, [&] {
        ++clics;
        FRA_envoi->setVisible(CHK_envoi->isChecked());
    });
    Coche(CHK_envoi, true);
    EXPECT_EQ(clics, 1);
    EXPECT_FALSE(FRA_envoi->isHidden());
    Coche(CHK_envoi, true);  // unchanged: no click
    EXPECT_EQ(clics, 1);
    Coche(CHK_envoi, false);
    EXPECT_EQ(clics, 2);
    EXPECT_TRUE(FRA_envoi->isHidden());

    // The user's click runs the same handler.
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre, testsupport::garde_ms));
    QTest::mouseClick(CHK_envoi, Qt::LeftButton, {}, QPoint(8, CHK_envoi->height() / 2));
    EXPECT_EQ(clics, 3);
    EXPECT_FALSE(FRA_envoi->isHidden());

    // Option buttons: the handler runs each time the option is set, even when already set.
    auto* OPT_a = new QRadioButton(&fenetre);
    auto* OPT_b = new QRadioButton(&fenetre);
    QStringList appels;
    Sur_clic(OPT_a, [&] { appels << QStringLiteral("a"); });
    Sur_clic(OPT_b, [&] { appels << QStringLiteral("b"); });
    Coche(OPT_a, true);
    Coche(OPT_a, true);
    Coche(OPT_b, true);
    EXPECT_EQ(appels, (QStringList{"a", "a", "b"}));
    EXPECT_FALSE(OPT_a->isChecked());
    Coche(OPT_b, false);  // clearing runs nothing
    EXPECT_FALSE(OPT_b->isChecked());
    EXPECT_EQ(appels.size(), 3);
}

// A window designed for a larger screen is made to fit the screen's available area, and a centred
// window never goes past its edges.
TEST(Aides_fenetres, LaFenetreTientDansLEcran) {
    const QRect bureau = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget grande;
    grande.setMinimumSize(100, 100);
    grande.resize(bureau.width() + 300, bureau.height() + 200);
    Tient_dans_l_ecran(&grande);
    grande.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grande, testsupport::garde_ms));
    QTRY_VERIFY(bureau.contains(grande.frameGeometry()));

    // Centred over a parent near the screen's bottom edge: moved up to stay on the screen.
    QWidget parent;
    parent.setGeometry(bureau.left() + 10, bureau.bottom() - 120, 200, 100);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent, testsupport::garde_ms));
    QWidget fenetre(&parent, Qt::Dialog);
    fenetre.resize(300, 300);
    fenetre.show();
    Centre_fenetre(&fenetre);
    EXPECT_TRUE(bureau.contains(fenetre.frameGeometry()));
}
