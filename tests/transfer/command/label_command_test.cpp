// The transfer window's label commands as installed by the label subsystems: the button is live
// once a command is installed, the command gets the window's picture, and the labels it recorded
// as sent move from "A envoyer" to the top of "Déjà envoyées".
#include "transfer/command/label_command.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "common/testsupport.h"
#include "transfer/lists/list_lines.h"
#include "transfer/opening/transfer_fixture.h"
#include "transfer/window/transfer_window.h"

using namespace transfer;

namespace {

QString Ligne(const char* code, const char* langue = "FR") {
    Ligne_etiquette l;
    l.code_produit = QLatin1String(code);
    l.nom_produit = QStringLiteral("ALIMENT ") + QLatin1String(code);
    l.numero_formule = QStringLiteral("35000001");
    l.numero_etiquette = QStringLiteral("500001");
    l.version_produite = QStringLiteral("10");
    l.langue = QLatin1String(langue);
    return Ligne_liste_etiquettes(l);
}

QStringList Lignes(const QListWidget* liste) {
    QStringList l;
    for (int i = 0; i < liste->count(); ++i) l << liste->item(i)->text();
    return l;
}

class CommandesEtiquettes : public Usines_transfert {};

}  // namespace

TEST(DeplacementEtiquettes, LesEnvoyeesMontentEnTeteDesDejaEnvoyees) {
    QStringList a_envoyer = {Ligne("E1"), Ligne("E2"), Ligne("E3")};
    QStringList deja = {Ligne("E9")};
    Deplace_etiquettes_envoyees({"E1", "E3", "EX"}, a_envoyer, deja);
    EXPECT_EQ(a_envoyer, QStringList{Ligne("E2")});
    EXPECT_EQ(deja, (QStringList{Ligne("E3"), Ligne("E1"), Ligne("E9")}));
}

// A label is sent language by language: the line that moves is the one of the language sent.
TEST(DeplacementEtiquettes, ParCodeEtLangue) {
    QStringList a_envoyer = {Ligne("E1"), Ligne("E1", "NL"), Ligne("E2", "NL"), Ligne("E3")};
    QStringList deja;
    Deplace_etiquettes_envoyees({"E1", "E2", "E3"}, a_envoyer, deja, {"NL", "FR", ""});
    EXPECT_EQ(a_envoyer, (QStringList{Ligne("E1"), Ligne("E2", "NL")}));
    EXPECT_EQ(deja, (QStringList{Ligne("E3"), Ligne("E1", "NL")}));
}

TEST_F(CommandesEtiquettes, EnvoiEtForcageDepuisLaFenetre) {
    Usine(1, "ALPHA", "35");
    Commande_etiquettes recue;
    Transfert_etiquettes_usine = [&](Commande_etiquettes& c) {
        recue = c;
        c.envoyees = {QStringLiteral("E1")};  // E3 did not reach its destination
    };
    Force_etiquettes_envoyees = [&](Commande_etiquettes& c) { c.envoyees = {QStringLiteral("E3")}; };
    FRM_transfert f;
    f.show();
    f.BUT_usine->click();
    auto* envoi = f.C<QPushButton>(QStringLiteral("BUT_transfert"), 1);
    EXPECT_TRUE(envoi->isEnabled());
    EXPECT_TRUE(f.C<QWidget>(QStringLiteral("BUT_forcer_etiquettes"))->isEnabled());

    auto* a_envoyer = f.C<QListWidget>(QStringLiteral("LST_code"), 0);
    auto* deja = f.C<QListWidget>(QStringLiteral("LST_code"), 1);
    a_envoyer->clear();
    a_envoyer->addItems({Ligne("E1"), Ligne("E2"), Ligne("E3")});
    deja->clear();
    f.SST_etiq->setCurrentIndex(0);
    a_envoyer->item(0)->setSelected(true);
    a_envoyer->item(2)->setSelected(true);
    f.C<QLineEdit>(QStringLiteral("TXT_commentaire_etiquettes"))->setText(QStringLiteral("Hiver"));
    envoi->click();
    EXPECT_EQ(recue.commentaire, QStringLiteral("Hiver"));
    EXPECT_EQ(recue.onglet, 0);
    EXPECT_EQ(recue.lignes.size(), 3);
    EXPECT_EQ(recue.selection, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Lignes(a_envoyer), (QStringList{Ligne("E2"), Ligne("E3")}));
    EXPECT_EQ(Lignes(deja), QStringList{Ligne("E1")});
    // The label that did not leave stays selected, to be sent again.
    ASSERT_EQ(a_envoyer->selectedItems().size(), 1);
    EXPECT_EQ(a_envoyer->selectedItems().first()->text(), Ligne("E3"));

    f.C<QPushButton>(QStringLiteral("BUT_forcer_etiquettes"))->click();
    EXPECT_EQ(Lignes(a_envoyer), QStringList{Ligne("E2")});
    EXPECT_EQ(Lignes(deja), (QStringList{Ligne("E3"), Ligne("E1")}));
}
