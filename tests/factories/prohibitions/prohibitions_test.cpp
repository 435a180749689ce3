// The production prohibitions in each mode of the own database, and their comment window.
#include "factories/prohibitions/prohibitions.h"

#include <gtest/gtest.h>

#include <QTest>

#include "common/testsupport.h"
#include "factories/prohibitions/prohibitions_window.h"
#include "factories/record/factory_fixture.h"
#include "foundation/widgets/grid.h"

using namespace factories;
using platform::Reponse;
using testsupport::Messages;
using testusine::Mode;

namespace {

class Interdits : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        base = testusine::Prepare_base(GetParam());
        base->Execute(
            QStringLiteral("INSERT INTO INTERDITS (CODE_INTERDIT, TEXTE_INTERDIT) VALUES ('MEDIC', "
                           "'Interdit aux vaches laitières')"));
        base->Execute(QStringLiteral("INSERT INTO INTERDITS (CODE_INTERDIT, TEXTE_INTERDIT) VALUES ('ANTIBIO', NULL)"));
        base->Execute(
            QStringLiteral("INSERT INTO INTERDITS (CODE_INTERDIT, TEXTE_INTERDIT) VALUES ('RUMINANT', 'Farines')"));
    }
    QStringList Stockes() {
        return testsupport::Lignes(base, QStringLiteral("SELECT CODE_INTERDIT, TEXTE_INTERDIT FROM INTERDITS ORDER BY "
                                                        "CODE_INTERDIT"));
    }
    platform::Connexion_ptr base;
};

// What the formula control sheet prints: the stored comment, "" for a Null one and for a code the
// table does not hold.
TEST_P(Interdits, TexteDesInterdits) {
    EXPECT_EQ(Renvoie_texte_interdit(QStringLiteral("MEDIC")), QString::fromUtf8("Interdit aux vaches laitières"));
    EXPECT_EQ(Renvoie_texte_interdit(QStringLiteral("ANTIBIO")), QString());
    EXPECT_EQ(Renvoie_texte_interdit(QStringLiteral("INCONNU")), QString());
    EXPECT_EQ(Renvoie_texte_interdit(QStringLiteral("MEDIC' OR '1'='1")), QString());
}

// Comments go into the statements bound: apostrophes, backslashes (an escape character in a MariaDB
// literal) and text that reads as SQL are stored exactly as typed.
TEST_P(Interdits, LesTextesSontStockesTelsQuels) {
    const QString piege = QStringLiteral("l'eau \\n ne passe pas'); DELETE FROM INTERDITS; --");
    Ecrit_interdits({{QStringLiteral("MEDIC"), piege}, {QStringLiteral("C:\\SOJA"), QStringLiteral("d'\\'origine")}},
                    {});
    EXPECT_EQ(Renvoie_texte_interdit(QStringLiteral("MEDIC")), piege);
    EXPECT_EQ(Renvoie_texte_interdit(QStringLiteral("C:\\SOJA")), QStringLiteral("d'\\'origine"));
    EXPECT_EQ(Stockes().size(), 4);
}

// The window: a comment typed, one emptied (stored Null), a code added, one deleted; Valider
// writes them all at once.
TEST_P(Interdits, AjoutModificationSuppression) {
    FRM_commentaires_interdits fenetre;
    fenetre.show();
    auto& g = *fenetre.GRD_commentaire;
    ASSERT_EQ(g.Nb_lignes(), 4);
    EXPECT_EQ(g.Texte(1, 1), QStringLiteral("ANTIBIO"));
    EXPECT_EQ(g.Texte(2, 2), QString::fromUtf8("Interdit aux vaches laitières"));

    // A stored code cannot be changed; Esc leaves the cell as it was.
    EXPECT_FALSE(fenetre.Edite_cellule(1, 1));
    ASSERT_TRUE(fenetre.Edite_cellule(2, 2));
    fenetre.TXT_texte->Fixe_texte(QStringLiteral("abandonné"));
    QTest::keyClick(fenetre.TXT_texte, Qt::Key_Escape);
    EXPECT_EQ(g.Texte(2, 2), QString::fromUtf8("Interdit aux vaches laitières"));
    EXPECT_FALSE(fenetre.TXT_texte->isVisible());

    ASSERT_TRUE(fenetre.Edite_cellule(1, 2));
    EXPECT_EQ(fenetre.TXT_texte->Longueur_max(), 120);
    fenetre.TXT_texte->Fixe_texte(QStringLiteral("Pas d'antibiotique"));
    QTest::keyClick(fenetre.TXT_texte, Qt::Key_Return);
    ASSERT_TRUE(fenetre.Edite_cellule(2, 2));
    fenetre.TXT_texte->Fixe_texte(QString());
    QTest::keyClick(fenetre.TXT_texte, Qt::Key_Return);

    fenetre.BUT_ajouter->click();
    ASSERT_EQ(g.Nb_lignes(), 5);
    EXPECT_EQ(g.Texte(4, 0), QStringLiteral("4"));
    ASSERT_TRUE(fenetre.TXT_texte->isVisible());  // on the new row's code
    fenetre.TXT_texte->Fixe_texte(QStringLiteral(" porc "));
    QTest::keyClick(fenetre.TXT_texte, Qt::Key_Return);
    EXPECT_EQ(g.Texte(4, 1), QStringLiteral("PORC"));
    ASSERT_TRUE(fenetre.Edite_cellule(4, 2));
    fenetre.TXT_texte->Fixe_texte(QStringLiteral("Réservé aux porcs"));
    QTest::keyClick(fenetre.TXT_texte, Qt::Key_Return);

    // Delete asks first: No keeps the row, Yes removes it.
    g.setFocus();
    g.Fixe_cellule(3, 1);
    const QString code = g.Texte(3, 1);
    Messages::Repondre(Reponse::Non);
    QTest::keyClick(&g, Qt::Key_Delete);
    EXPECT_EQ(g.Nb_lignes(), 5);
    EXPECT_EQ(g.Texte(3, 1), code);
    Messages::Repondre(Reponse::Oui);
    QTest::keyClick(&g, Qt::Key_Delete);
    EXPECT_EQ(g.Nb_lignes(), 4);
    EXPECT_EQ(g.Texte(3, 1), QStringLiteral("PORC"));
    EXPECT_EQ(g.Texte(3, 0), QStringLiteral("3"));
    EXPECT_EQ(Messages::Textes(), QStringList(2, "Etes-vous sûr de vouloir supprimer l'interdit " + code + " ?"));
    Messages::Efface();

    EXPECT_TRUE(fenetre.Valider());
    EXPECT_TRUE(Messages::Textes().isEmpty());
    EXPECT_EQ(Stockes(),
              (QStringList{"ANTIBIO|Pas d'antibiotique", "MEDIC|<null>", QString::fromUtf8("PORC|Réservé aux porcs")}));
    EXPECT_EQ(Renvoie_texte_interdit(QStringLiteral("MEDIC")), QString());
}

// A new code given twice, or empty on a commented row, is refused and nothing is written; an
// unchanged grid closes without writing; Quitter asks only after a change.
TEST_P(Interdits, RefusEtFermeture) {
    {
        FRM_commentaires_interdits fenetre;
        fenetre.show();
        fenetre.BUT_ajouter->click();
        fenetre.TXT_texte->Fixe_texte(QStringLiteral("medic"));
        QTest::keyClick(fenetre.TXT_texte, Qt::Key_Return);
        Messages::Repondre(Reponse::Ok);
        EXPECT_FALSE(fenetre.Valider());
        EXPECT_EQ(Messages::Textes(), QStringList{QString::fromUtf8("Le code MEDIC est déjà en ligne 2 !")});
        Messages::Efface();
        Messages::Repondre(Reponse::Non);
        fenetre.BUT_quitter->click();
        EXPECT_EQ(Messages::Textes(),
                  QStringList{QString::fromUtf8("Voulez-vous abandonner les changements effectués ?")});
        EXPECT_TRUE(fenetre.isVisible());
        Messages::Repondre(Reponse::Oui);
        fenetre.BUT_quitter->click();
        EXPECT_FALSE(fenetre.isVisible());
    }
    Messages::Efface();
    base->Execute(QStringLiteral("DELETE FROM INTERDITS WHERE CODE_INTERDIT = 'RUMINANT'"));
    FRM_commentaires_interdits fenetre;
    fenetre.show();
    base->Execute(QStringLiteral("INSERT INTO INTERDITS (CODE_INTERDIT, TEXTE_INTERDIT) VALUES ('RUMINANT', 'x')"));
    EXPECT_TRUE(fenetre.Valider());  // unchanged: nothing written, not even its own rows
    EXPECT_TRUE(Messages::Textes().isEmpty());
    EXPECT_EQ(Stockes().size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Modes, Interdits, ::testing::Values(Mode::Fichier, Mode::Sql_sqlite, Mode::Sql_mariadb),
                         testusine::Nom_mode);

}  // namespace
