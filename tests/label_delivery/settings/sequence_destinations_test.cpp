// The folders of each product sequence's label documents, edited in the factory record.
#include "label_delivery/settings/sequence_destinations.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "common/grid_driver.h"
#include "common/testsupport.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/grid.h"
#include "label_delivery/settings/sequence_destinations_window.h"

using namespace label_delivery;
using factories::destinations_sequences;
using platform::Reponse;
using testsupport::Messages;

namespace {

class DestinationsSequences : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(testsupport::Chemin("orben/VVD"));
        testsupport::Ecrit_fichier(testsupport::Chemin("orben/VVD/SP_SEQ.CL"),
                                   "SEQUENCES\r\nRUM Ruminants\r\nSANSBLANC\r\nBIO Gamme bio\r\n");
        foundation::configuration_site.REPERTOIRE_ORBEN = testsupport::Chemin("orben");
        factories::usine.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
        factories::usine.CODE_USINE_ORBEN = QStringLiteral("3");  // a piece of "35" is not one of those sites
        destinations_sequences = {{QStringLiteral("GENE"), QStringLiteral("/srv/gene/"), true}};
        factories::nb_destinations_sequences = 1;
    }
};

TEST_F(DestinationsSequences, ListeDesSequencesDuFichier) {
    QString message;
    EXPECT_EQ(Liste_sequences_produits(message), (QStringList{"RUM", "BIO"}));
    EXPECT_FALSE(factories::sequences_sp_seq);
    EXPECT_TRUE(message.isEmpty());
    // Names in lower case on the formulation software's share are found too.
    QDir().mkpath(testsupport::Chemin("orben2/vvd"));
    testsupport::Ecrit_fichier(testsupport::Chemin("orben2/vvd/sp_seq.cl"), "SEQUENCES\r\nPORC Porcs\r\n");
    foundation::configuration_site.REPERTOIRE_ORBEN = testsupport::Chemin("orben2");
    EXPECT_EQ(Liste_sequences_produits(message), QStringList{"PORC"});
}

// Lines end as the formulation software ends them; the heading goes, and so do a line without a
// blank and one that begins with a blank; nothing comes of a missing file.
TEST_F(DestinationsSequences, LignesDuFichierDesSequences) {
    const struct {
        QByteArray contenu;
        QStringList attendu;
    } cas[] = {
        {"SEQ\r\nRUM Ruminants\r\nBIO Bio", {"RUM", "BIO"}},
        {"SEQ\rRUM Ruminants\rBIO\tBio\rLAP  Lapins\r", {"RUM", "LAP"}},
        {"RUM Ruminants\nPORC Porcs\n", {"PORC"}},
        {"SEQ\r\n Blanc devant\r\nA\rB C\r\n", {"B"}},
        {"", {}},
    };
    const QString chemin = testsupport::Chemin("SP_SEQ.CL");
    for (const auto& c : cas) {
        testsupport::Ecrit_fichier(chemin, c.contenu);
        EXPECT_EQ(Lit_sequences_fichier(chemin), c.attendu) << c.contenu.toStdString();
    }
    EXPECT_TRUE(Lit_sequences_fichier(testsupport::Chemin("absent.CL")).isEmpty());
}

// Valider: a sequence without destination is refused with its row; a destination gets its final
// "/"; an empty row between two filled ones goes.
TEST_F(DestinationsSequences, ValiderRangeLaGrille) {
    FRM_envoi_commerciaux fenetre;
    fenetre.show();
    EXPECT_EQ(fenetre.CBX_seq->itemText(0), sequence_tous);
    EXPECT_EQ(fenetre.CBX_seq->count(), 3);
    auto& g = *fenetre.GRD_envoi;
    ASSERT_EQ(g.Nb_lignes(), 2);
    EXPECT_EQ(g.Texte(1, colonne_email), QStringLiteral("OUI"));
    g.Ajoute_ligne({"2", "", "", ""});
    g.Ajoute_ligne({"3", "RUM", "", "NON"});
    g.Fixe_cellule(3, colonne_email);
    fenetre.Clic_cellule();
    EXPECT_EQ(g.Texte(3, colonne_email), QStringLiteral("OUI"));

    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(fenetre.Valider());
    EXPECT_EQ(Messages::Textes(), QStringList{"Destination manquante en ligne 3 !"});
    EXPECT_EQ(destinations_sequences.size(), 1u);

    g.Fixe_cellule(3, colonne_destination);
    fenetre.Clic_cellule();
    ASSERT_TRUE(fenetre.TXT_texte->isVisible());
    fenetre.TXT_texte->Fixe_texte(QStringLiteral("/srv/rum"));
    QTest::keyClick(fenetre.TXT_texte, Qt::Key_Return);
    EXPECT_TRUE(fenetre.Valider());
    EXPECT_EQ(destinations_sequences, (std::vector<factories::Type_destination_sequence>{{"GENE", "/srv/gene/", true},
                                                                                         {"RUM", "/srv/rum/", true}}));
    EXPECT_EQ(factories::nb_destinations_sequences, 2);
}

// The list of sequences opened over a row closes when a row above it is deleted: what is chosen
// there never lands on the row that moved up under it.
TEST_F(DestinationsSequences, UneSuppressionFermeLaListeOuverteSurUneLigne) {
    destinations_sequences = {{QStringLiteral("GENE"), QStringLiteral("/srv/gene/"), true},
                              {QStringLiteral("RUM"), QStringLiteral("/srv/rum/"), true},
                              {QStringLiteral("BIO"), QStringLiteral("/srv/bio/"), false},
                              {QStringLiteral("PORC"), QStringLiteral("/srv/porc/"), false}};
    factories::nb_destinations_sequences = 4;
    FRM_envoi_commerciaux fenetre;
    fenetre.show();
    auto& g = *fenetre.GRD_envoi;
    testsupport::Clique_cellule(g, 3, colonne_sequence);
    ASSERT_TRUE(fenetre.CBX_seq->isVisible());
    testsupport::Clique_cellule(g, 1, colonne_email);
    QTest::keyClick(&g, Qt::Key_Delete);
    ASSERT_EQ(g.Nb_lignes(), 4);
    EXPECT_FALSE(fenetre.CBX_seq->isVisible());
    const int rum = fenetre.CBX_seq->findText(QStringLiteral("RUM"));
    fenetre.CBX_seq->setCurrentIndex(rum);
    Q_EMIT fenetre.CBX_seq->activated(rum);
    EXPECT_EQ(g.Texte(1, colonne_sequence), QStringLiteral("RUM"));
    EXPECT_EQ(g.Texte(2, colonne_sequence), QStringLiteral("BIO"));
    EXPECT_EQ(g.Texte(3, colonne_sequence), QStringLiteral("PORC"));
}

// Valider with nothing changed leaves the list as it was; Abandon after a change asks first.
TEST_F(DestinationsSequences, SansChangementEtAbandon) {
    const auto avant = destinations_sequences;
    {
        FRM_envoi_commerciaux fenetre;
        fenetre.show();
        EXPECT_TRUE(fenetre.Valider());
    }
    EXPECT_EQ(destinations_sequences, avant);
    FRM_envoi_commerciaux fenetre;
    fenetre.show();
    fenetre.GRD_envoi->setFocus();
    fenetre.GRD_envoi->Fixe_cellule(1, 1);
    QTest::keyClick(fenetre.GRD_envoi, Qt::Key_Delete);  // the only row is emptied
    EXPECT_EQ(fenetre.GRD_envoi->Texte(1, colonne_sequence), QString());
    Messages::Repondre(Reponse::Oui);
    fenetre.BUT_abandon->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Voulez-vous abandonner les changements ?"});
    EXPECT_EQ(destinations_sequences.size(), 1u);
}

}  // namespace
