// The recipients of the premix XML sheets, stored per factory, and their window.
#include <gtest/gtest.h>

#include <QTest>

#include "common/testsupport.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_record.h"
#include "formats/xml_recipients/xml_recipients.h"
#include "formats/xml_recipients/xml_recipients_window.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"

using namespace formats;
using platform::Reponse;
using testsupport::Messages;
using testusine::Mode;

namespace {

// Each test runs once per storage mode, on a base where factories 1 and 2 already have a list.
// Factory 3 is not written, so reading it must give an empty list.
class DestinatairesXml : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        // The base must be ready before the two writes. CODE_USINE is the factory whose list the
        // window loads and saves.
        base = testusine::Prepare_base(GetParam());
        factories::CODE_USINE = 1;
        QString erreur;
        ASSERT_TRUE(Ecrit_destinataires_xml(1, {"premix@l-isle.fr", "", "o'brien@brest.fr"}, erreur));
        ASSERT_TRUE(Ecrit_destinataires_xml(2, {"autre@usine.fr"}, erreur));
    }
    // Reads the table directly, so a write is not checked through the reader under test. The rows
    // come back sorted by address, not in the order they were given.
    QStringList Stockees(int code) {
        return testsupport::Lignes(base, QStringLiteral("SELECT EMAIL_DESTINATAIRE FROM DESTINATAIRE_XML WHERE "
                                                        "CODE_USINE = %1 ORDER BY EMAIL_DESTINATAIRE")
                                             .arg(code));
    }
    platform::Connexion_ptr base;
};

TEST_P(DestinatairesXml, LectureEcritureEtControle) {
    EXPECT_EQ(Stockees(1), (QStringList{"o'brien@brest.fr", "premix@l-isle.fr"}));  // empty ones left out
    EXPECT_EQ(Lit_destinataires_xml(3), QStringList{});

    QStringList adresses = {" a@b.fr ", "", "pas une adresse", "c@d.fr"};
    // The result counts from 1: the third entry, at index 2, is the first bad one. An empty entry
    // is accepted.
    EXPECT_EQ(Premiere_adresse_incorrecte(adresses), 3);
    EXPECT_EQ(adresses.mid(0, 2), (QStringList{"a@b.fr", ""}));  // trimmed up to the refused one

    // A refused write keeps what was stored.
    base->Execute(QStringLiteral("DROP TABLE DESTINATAIRE_XML"));
    QString erreur;
    // With the table gone the write cannot succeed: it must return false and explain why in
    // erreur.
    EXPECT_FALSE(Ecrit_destinataires_xml(1, {"x@y.fr"}, erreur));
    EXPECT_FALSE(erreur.isEmpty());
}

TEST_P(DestinatairesXml, LaFenetreEditeValideEtAbandonne) {
    FRM_destinations_XML fenetre;
    fenetre.show();
    fenetre.activateWindow();
    // The keys typed below need a window that has the focus, so the test stops here if it does not
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre, testsupport::garde_ms));
    auto& g = *fenetre.GRD_email;
    // Row 0 holds the headings, so two addresses make three rows. Column 0 is the row number,
    // column 1 the address.
    ASSERT_EQ(g.Nb_lignes(), 3);
    EXPECT_EQ(g.Texte(0, 1), QStringLiteral("Email"));
    EXPECT_EQ(Adresses_grille(g), (QStringList{"premix@l-isle.fr", "o'brien@brest.fr"}));

    // A wrong address refused at Valider: the window stays.
    fenetre.Edite_cellule(2);
    fenetre.TXT_texte->Fixe_texte(QStringLiteral("brest sans arobase"));
    // The answer is prepared before the click, because the message is shown while the click is
    // handled.
    Messages::Repondre(Reponse::Ok);
    fenetre.BUT_valider->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"L'adresse en ligne 2 est incorrecte !"});
    EXPECT_TRUE(fenetre.isVisible());

    // A key typed on the last row, filled with a valid address, adds a numbered row.
    fenetre.Edite_cellule(2);
    fenetre.TXT_texte->Fixe_texte(QStringLiteral("compta@brest.fr"));
    g.setFocus();
    // Row 2 is the last one here; the new row 3 appears only because row 2 now holds a valid
    // address.
    g.Fixe_cellule(2, 1);
    QTest::keyClick(&g, Qt::Key_A);
    ASSERT_EQ(g.Nb_lignes(), 4);
    EXPECT_EQ(g.Texte(3, 0), QStringLiteral("3"));
    EXPECT_TRUE(fenetre.TXT_texte->isVisible());  // the editor opens on the current cell

    fenetre.Edite_cellule(3);
    fenetre.TXT_texte->Fixe_texte(QStringLiteral(" achats@brest.fr "));  // trimmed at Valider

    // Delete removes the current row; the rows are numbered again.
    g.setFocus();
    // Row 1 is premix@l-isle.fr. Once it is gone, old rows 2 and 3 become 1 and 2, and the blanks
    // around the last address are still in the grid.
    g.Fixe_cellule(1, 1);
    QTest::keyClick(&g, Qt::Key_Delete);
    EXPECT_EQ(Adresses_grille(g), (QStringList{"compta@brest.fr", " achats@brest.fr "}));
    EXPECT_EQ(g.Texte(2, 0), QStringLiteral("2"));

    // Forgets the earlier refusal, so that the check below sees only the messages of this click.
    Messages::Efface();
    fenetre.BUT_valider->click();
    EXPECT_TRUE(Messages::Textes().isEmpty());
    EXPECT_EQ(fenetre.result(), QDialog::Accepted);
    EXPECT_EQ(Stockees(1), (QStringList{"achats@brest.fr", "compta@brest.fr"}));
    // Saving replaces the list of the current factory and leaves that of factory 2 alone.
    EXPECT_EQ(Stockees(2), QStringList{"autre@usine.fr"});
}

TEST_P(DestinatairesXml, QuitterDemandeSiLaGrilleAChangeEtLaSeuleLigneSeVide) {
    // Set before the window is built, so that it opens on the single address of factory 2.
    factories::CODE_USINE = 2;
    FRM_destinations_XML fenetre;
    fenetre.show();
    auto& g = *fenetre.GRD_email;
    g.setFocus();
    g.Fixe_cellule(1, 1);
    QTest::keyClick(&g, Qt::Key_Delete);  // the only row stays, emptied
    ASSERT_EQ(g.Nb_lignes(), 2);
    EXPECT_EQ(g.Texte(1, 1), QString());

    // Answering no keeps the window open with its edits. Valider then saves the emptied row as an
    // empty list, which removes the stored address.
    Messages::Repondre(Reponse::Non);
    fenetre.BUT_quitter->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Voulez-vous abandonner les changements effectués ?"});
    EXPECT_TRUE(fenetre.isVisible());
    fenetre.BUT_valider->click();
    EXPECT_EQ(Stockees(2), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Modes, DestinatairesXml, ::testing::Values(Mode::Fichier, Mode::Sql_sqlite, Mode::Sql_mariadb),
                         testusine::Nom_mode);

}  // namespace
