// The list windows' shared block: the search of an entry and its box, and the layout.
#include <gtest/gtest.h>

#include <QDialog>

#include "common/testsupport.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/entry_list.h"

using namespace foundation;

TEST(ListeEntrees, RechercheParLeDebut) {
    const QStringList entrees{"ALPHA", "ALTO", "BETA"};
    const struct {
        const char* texte;
        int ligne;
    } cas[] = {{"AL", 0}, {"ALT", 1}, {"B", 2}, {"", 0}, {"al", -1}, {"ALPHAS", -1}};
    for (const auto& c : cas) EXPECT_EQ(Cherche_entree(entrees, c.texte), c.ligne) << c.texte;
    EXPECT_EQ(Cherche_entree({}, ""), -1);
}

TEST(ListeEntrees, BoiteEtListeLieesSansSeRenvoyer) {
    QDialog fenetre;
    auto* liste = Cree_liste_entrees(&fenetre, QStringLiteral("LST_x"), true, true);
    liste->addItems({"BETA", "ALTO", "ALPHA"});
    auto* recherche = Cree_recherche(&fenetre, liste, QItemSelectionModel::ClearAndSelect);
    auto* quitter = Cree_bouton(&fenetre, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    Dispose_fenetre_liste(&fenetre, recherche, liste, {}, {quitter}, QSize(300, 200));
    EXPECT_EQ(recherche->objectName(), "TXT_rechercher");
    EXPECT_EQ(liste->item(0)->text(), "ALPHA");  // kept sorted
    EXPECT_EQ(liste->selectionMode(), QAbstractItemView::ExtendedSelection);
    liste->item(2)->setSelected(true);
    recherche->Fixe_texte(QStringLiteral("ALT"));
    EXPECT_EQ(liste->currentRow(), 1);
    EXPECT_EQ(liste->selectedItems().size(), 1);  // the entry found alone
    recherche->Fixe_texte(QStringLiteral("x"));   // nothing found: the list stays
    EXPECT_EQ(liste->currentRow(), 1);
    // A click writes the entry into the box, and the search it starts does not move the list.
    liste->setCurrentRow(2);
    Q_EMIT liste->itemClicked(liste->item(2));
    EXPECT_EQ(recherche->Texte(), "BETA");
    EXPECT_EQ(liste->currentRow(), 2);
    EXPECT_NE(fenetre.findChild<QWidget*>(QStringLiteral("ZLB_titre_forme")), nullptr);
}
