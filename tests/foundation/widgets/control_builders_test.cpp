/*
 * Checks the helpers that build named dialog controls: the attributes each control receives, the
 * independence of two option groups under one parent, button widths after a font change, and the
 * window size when a frame that keeps its place is hidden. Each test builds its own QDialog and
 * layout and passes the dialog to the helpers as parent, so no state passes between tests. The
 * tests that measure sizes show the dialog and process pending events before reading any geometry,
 * because Qt may finish layout work through posted events.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"

using namespace foundation;

TEST(Constructeurs, ControlesNommesEtOptionsExclusivesParGroupe) {
    QDialog f;
    auto* disposition = new QVBoxLayout(&f);
    const auto [valider, abandon] = Cree_valider_abandon(&f);
    EXPECT_EQ(valider->objectName(), QStringLiteral("BUT_valider"));
    EXPECT_EQ(valider->text(), QStringLiteral("&Valider"));
    EXPECT_EQ(abandon->objectName(), QStringLiteral("BUT_abandon"));
    EXPECT_EQ(abandon->text(), QStringLiteral("&Abandon"));
    // Qt makes push buttons inside a QDialog auto-default, so false here means the builder turned
    // it off.
    EXPECT_FALSE(valider->autoDefault());
    EXPECT_EQ(Cree_zone(&f, QStringLiteral("TXT_x"), 8)->maxLength(), 8);
    auto* liste = Cree_liste(&f, QStringLiteral("CBX_x"), true);
    EXPECT_TRUE(liste->lineEdit()->isReadOnly());
    EXPECT_EQ(Cree_case(&f, QStringLiteral("CHK_x"), QStringLiteral("Case"), QStringLiteral("Bulle"))->toolTip(),
              QStringLiteral("Bulle"));

    // Two groups in the same window: choosing in one leaves the other's choice alone.
    const auto a =
        Cree_options<2>(&f, QStringLiteral("OPT_a"), {QStringLiteral("A0"), QStringLiteral("A1")}, disposition);
    const auto b =
        Cree_options<2>(&f, QStringLiteral("OPT_b"), {QStringLiteral("B0"), QStringLiteral("B1")}, disposition);
    EXPECT_EQ(Element<QRadioButton>(&f, QStringLiteral("OPT_b"), 1), b[1]);
    // Radio buttons sharing a parent are exclusive together by default, so without a separate
    // group for each set, checking a[1] would clear b[1] as well as a[0].
    a[0]->setChecked(true);
    b[1]->setChecked(true);
    a[1]->setChecked(true);
    EXPECT_FALSE(a[0]->isChecked());
    EXPECT_TRUE(b[1]->isChecked());
}

TEST(Constructeurs, BoutonsAvecDeLaPlaceAutourDeLeurTexte) {
    QDialog f;
    auto* disposition = new QVBoxLayout(&f);
    auto* court = Cree_bouton(&f, QStringLiteral("BUT_a"), QStringLiteral("&A"));
    auto* long_ = Cree_bouton(&f, QStringLiteral("BUT_b"), QStringLiteral("&Réparer et compacter la base"));
    auto* c1 = Cree_bouton(&f, QStringLiteral("BUT_c"), QStringLiteral("&Imprimer liste"));
    auto* c2 = Cree_bouton(&f, QStringLiteral("BUT_d"), QStringLiteral("&Quitter"));
    disposition->addLayout(Rangee_boutons({court, long_}));
    disposition->addLayout(Colonne_boutons({c1}, {c2}));
    // The font changes after the buttons were laid out: the widths follow.
    QFont grande = f.font();
    grande.setPointSize(grande.pointSize() + 6);
    f.setFont(grande);
    f.show();
    QCoreApplication::processEvents();
    for (QPushButton* b : {court, long_, c1, c2}) {
        // The ampersand only marks the shortcut letter and is not drawn, so "&Quitter" is measured
        // as "Quitter".
        const int texte = b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&'));
        EXPECT_GE(b->width(), texte + 24) << b->objectName().toStdString();
    }
    EXPECT_EQ(c1->width(), c2->width());  // a column is one width
}

TEST(Constructeurs, UnControleCacheGardeSaPlace) {
    QDialog f;
    auto* disposition = new QVBoxLayout(&f);
    // The window is held to its layout's size hint, so a hidden frame that gave up its space would
    // shrink it and the two sizes compared below would differ.
    disposition->setSizeConstraint(QLayout::SetFixedSize);
    auto* cadre = Cree_cadre(&f, QStringLiteral("FRA_x"), QStringLiteral("Cadre"));
    auto* dedans = new QVBoxLayout(cadre);
    dedans->addWidget(Cree_zone(cadre, QStringLiteral("TXT_x")));
    disposition->addWidget(Cree_case(&f, QStringLiteral("CHK_x"), QStringLiteral("Montrer")));
    disposition->addWidget(cadre);
    Garde_place_cachee(cadre);
    cadre->hide();
    f.show();
    QCoreApplication::processEvents();
    const QSize taille = f.size();
    cadre->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.size(), taille);
}
