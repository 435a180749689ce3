#include <gtest/gtest.h>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "common/testsupport.h"
#include "foundation/widgets/tabs.h"

using namespace foundation;

// Tabs shown and hidden while the control is off screen, each told its state again (as a window
// that applies a whole presentation does): once shown, the visible tabs follow one another
// without a gap, in their order, and a hidden tab takes no room.
TEST(Onglets, LesOngletsCachesNeLaissentPasDeTrou) {
    QTabWidget onglets;
    for (int i = 0; i < 6; ++i) onglets.addTab(new QLabel(QStringLiteral("page")), QStringLiteral("Onglet %1").arg(i));
    onglets.resize(900, 200);
    Montre_onglet(&onglets, 2, false);
    onglets.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&onglets, testsupport::garde_ms));
    onglets.hide();
    const bool visibles[] = {true, true, true, false, true, true};
    for (int i = 0; i < 6; ++i) Montre_onglet(&onglets, i, visibles[i]);
    onglets.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&onglets, testsupport::garde_ms));
    int fin = 0;
    for (int i = 0; i < 6; ++i) {
        const QRect r = onglets.tabBar()->tabRect(i);
        EXPECT_EQ(onglets.isTabVisible(i), visibles[i]) << i;
        if (!visibles[i]) continue;
        EXPECT_GT(r.width(), 0) << i;
        EXPECT_EQ(r.left(), fin) << i;
        fin = r.right() + 1;
    }
}
