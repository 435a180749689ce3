#include "supplementation/catalogue/catalogue.h"

#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "supplementation/catalogue/kind_reservations.h"

using namespace supplementation;
using testsupport::Messages;

namespace {

QStringList Codes(const std::optional<std::vector<Supplementation_catalogue>>& catalogue) {
    QStringList codes;
    if (catalogue)
        for (const auto& s : *catalogue) codes << s.code;
    return codes;
}

}  // namespace

// A list line is the code in 10 characters, then the name; a 10-character code touches its name
// and still splits right; a longer code is cut.
TEST(Lignes_catalogue, Code_sur_dix_caracteres) {
    const struct {
        const char *code, *nom, *ligne, *code_lu, *nom_lu;
    } cas[] = {
        {"M1", "AMOXICILLINE 1 %", "M1        AMOXICILLINE 1 %", "M1", "AMOXICILLINE 1 %"},
        {"ABCDEFGHIJ", "ZINC", "ABCDEFGHIJZINC", "ABCDEFGHIJ", "ZINC"},
        {"ABCDEFGHIJK", "ZINC", "ABCDEFGHIJZINC", "ABCDEFGHIJ", "ZINC"},
        {"CU", "", "CU        ", "CU", ""},
    };
    for (const auto& c : cas) {
        const QString ligne = Ligne_catalogue({QString::fromUtf8(c.code), QString::fromUtf8(c.nom)});
        EXPECT_EQ(ligne, QString::fromUtf8(c.ligne));
        const Supplementation_catalogue lu = Decoupe_ligne_catalogue(ligne);
        EXPECT_EQ(lu.code, QString::fromUtf8(c.code_lu));
        EXPECT_EQ(lu.nom, QString::fromUtf8(c.nom_lu));
    }
}

// Two factories of one site share one catalogue; a factory of another site has its own, even with
// the same codes. The own database's key never selects anything.
TEST_F(Catalogue, Le_catalogue_est_celui_du_site) {
    Supplementation(35, "Z1", "ZINC", false, {});
    Supplementation(35, "A9", "VITAMINE E", false, {});
    Supplementation(36, "Z1", "ZINC DU SITE 36", false, {});
    Supplementation(4, "X4", "CLE PROPRE", false, {});  // rows under the own key are not the factory's
    QString erreur;
    EXPECT_EQ(Codes(Lit_catalogue(true, erreur)), QStringList({"A9", "Z1"}));
    EXPECT_EQ(Codes(Lit_catalogue(false, erreur)), QStringList({"A9", "Z1"}));  // VITAMINE E before ZINC
    factories::CODE_USINE = 9;                                                  // the other factory of site 35
    EXPECT_EQ(Codes(Lit_catalogue(true, erreur)), QStringList({"A9", "Z1"}));
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("36");
    const auto autre = Lit_catalogue(true, erreur);
    ASSERT_TRUE(autre);
    ASSERT_EQ(autre->size(), 1u);
    EXPECT_EQ(autre->front().nom, QStringLiteral("ZINC DU SITE 36"));
}

// A supplementation no supplemented formula uses goes with its composition and its species, on its
// own site only; one used even by an inactive formula stays, and the message gives the count.
TEST_F(Catalogue, Suppression_refusee_quand_utilisee) {
    Supplementation(35, "CU", "CUIVRE", false, {{"1019", "SEL", 0.2}});
    Supplementation(35, "M1", "MEDICAMENT", true, {{"1026", "PREMIX", 1.0}});
    Supplementation(36, "CU", "CUIVRE", false, {{"1019", "SEL", 0.2}});
    Reserve(35, "CU", "L");
    Reserve(36, "CU", "L");
    Formule_supplementee({.base = "10001", .supplementation = "M1", .code_gescom = "G+M1", .active = 0});

    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Supprime_supplementation(QStringLiteral("M1")));
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Impossible de supprimer cette supplémentation, elle est utilisée dans 1 formules !"});
    EXPECT_EQ(Lignes("select count(*) from VESTRIM_DETAIL_SUPPL where CODE_SUPPLEMENTATION = 'M1'"), QStringList{"1"});

    EXPECT_TRUE(Supprime_supplementation(QStringLiteral("CU")));
    EXPECT_EQ(Lignes("select CODE_USINE||CODE_SUPPLEMENTATION from VESTRIM_SUPPL order by 1"),
              QStringList({"35M1", "36CU"}));
    EXPECT_EQ(Lignes("select CODE_USINE from VESTRIM_DETAIL_SUPPL where CODE_SUPPLEMENTATION = 'CU'"),
              QStringList{"36"});
    EXPECT_EQ(Lignes("select CODE_USINE from VESTRIM_ESPECE_SUPPL"), QStringList{"36"});
}

// A count that cannot be made deletes nothing; a deletion the base refuses halfway leaves every
// row in place; each says what the base answered.
TEST_F(Catalogue, Suppression_arretee_au_premier_echec) {
    Supplementation(35, "CU", "CUIVRE", false, {{"1019", "SEL", 0.2}});
    base->Execute(QStringLiteral("ALTER TABLE VESTRIM_FORM_SUPPL RENAME TO VESTRIM_FORM_SUPPL_PERDUE"));
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Supprime_supplementation(QStringLiteral("CU")));
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith(
        "Impossible de vérifier si cette supplémentation est utilisée, rien n'a été supprimé : "));
    EXPECT_EQ(Lignes("select count(*) from VESTRIM_SUPPL"), QStringList{"1"});
    base->Execute(QStringLiteral("ALTER TABLE VESTRIM_FORM_SUPPL_PERDUE RENAME TO VESTRIM_FORM_SUPPL"));

    Messages::Efface();
    Refuse_ecriture(QStringLiteral("VESTRIM_SUPPL"), QStringLiteral("DELETE"));
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Supprime_supplementation(QStringLiteral("CU")));
    EXPECT_EQ(Messages::Textes(), QStringList{"Aucun changement n'a été enregistré, la base de formulation a répondu : "
                                              "ORA-01031: privilèges insuffisants"});
    EXPECT_EQ(Lignes("select count(*) from VESTRIM_DETAIL_SUPPL"), QStringList{"1"});
    EXPECT_EQ(Lignes("select count(*) from VESTRIM_SUPPL"), QStringList{"1"});
}

// A factory whose formulas do not come from the formulation system keeps no catalogue, even when an
// earlier factory left the table names set.
TEST_F(Catalogue, Usine_hors_formulation) {
    Supplementation(35, "CU", "CUIVRE", false, {});
    factories::usine.TYPE_ORIGINE = QStringLiteral("FERU");
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Catalogue_accessible());
    EXPECT_EQ(
        Messages::Textes(),
        QStringList{"Les supplémentations ne sont gérées que pour les usines dont les formules viennent d'ORBEN !"});
    QString erreur;
    EXPECT_FALSE(Lit_catalogue(true, erreur));
}

// Species: the factory's own, by name, from the own database; marks placed by supplementation code
// and species code, rows of a species the factory does not have or of a supplementation that no
// longer exists marking nothing.
TEST_F(Catalogue, Matrice_des_especes) {
    Especes_site(36, {"K"});
    Supplementation(35, "Z1", "ZINC", false, {});
    Supplementation(35, "A9", "VITAMINE E", false, {});
    Supplementation(35, "B2", "ZINC", false, {});  // one name for two codes
    Reserve(35, "Z1", "K");                        // not a species of the factory
    Reserve(35, "Z1", "N");
    Reserve(35, "B2", "L");
    Reserve(35, "GONE", "L");  // its supplementation was deleted
    Reserve(36, "A9", "J");
    QString erreur;
    const Matrice_especes m = Lit_matrice_especes(erreur);
    EXPECT_TRUE(erreur.isEmpty()) << erreur.toStdString();
    ASSERT_EQ(m.especes.size(), 3u);
    EXPECT_EQ(m.especes[0].nom, QStringLiteral("BOVIN VIANDE"));
    EXPECT_EQ(m.especes[1].code, QStringLiteral("N"));
    EXPECT_EQ(m.especes[2].code, QStringLiteral("L"));
    ASSERT_EQ(m.supplementations.size(), 3u);
    EXPECT_EQ(m.supplementations[0].code, QStringLiteral("A9"));
    EXPECT_EQ(m.supplementations[1].code, QStringLiteral("B2"));
    EXPECT_EQ(m.supplementations[2].code, QStringLiteral("Z1"));
    const std::vector<std::vector<bool>> attendu = {{false, false, false}, {false, false, true}, {false, true, false}};
    EXPECT_EQ(m.marques, attendu);
}

// The species rows of each changed supplementation are replaced in one transaction; a refusal
// leaves every row as it was.
TEST_F(Catalogue, Enregistrement_des_especes) {
    Supplementation(35, "Z1", "ZINC", false, {});
    Supplementation(35, "A9", "VITAMINE E", false, {});
    Reserve(35, "Z1", "N");
    Reserve(35, "A9", "L");
    Reserve(36, "Z1", "N");
    EXPECT_TRUE(Enregistre_especes({{"Z1", {"L", "J"}}}));
    EXPECT_EQ(Lignes("select CODE_USINE||CODE_SUPPLEMENTATION||CODE_ESPECE from VESTRIM_ESPECE_SUPPL order by 1"),
              QStringList({"35A9L", "35Z1J", "35Z1L", "36Z1N"}));

    Refuse_ecriture(QStringLiteral("VESTRIM_ESPECE_SUPPL"));
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Enregistre_especes({{"A9", {}}, {"Z1", {"K"}}}));
    EXPECT_EQ(Lignes("select CODE_USINE||CODE_SUPPLEMENTATION||CODE_ESPECE from VESTRIM_ESPECE_SUPPL order by 1"),
              QStringList({"35A9L", "35Z1J", "35Z1L", "36Z1N"}));
}
