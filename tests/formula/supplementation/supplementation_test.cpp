// Supplementation compositions and lookups on the formulation stand-in.
#include "formula/supplementation/supplementation.h"

#include <gtest/gtest.h>

#include "formula/supplementation/supplementation_fixture.h"

using namespace formula;

namespace {

class Composition : public Supplementations {
protected:
    bool Lit(const QString& code, int& nb, Composition_supplementation& c, bool& medicamenteuse, bool developpe,
             QString site = QString()) {
        return Lit_composition_supplementation(code, nb, c, medicamenteuse, developpe, site);
    }
};

TEST_F(Composition, ComposantsSimplesDansLOrdreDeLaBase) {
    Supplementation(35, "M1", "Médicament 1", true, {{" 0042", "CUIVRE", "1,5"}, {"43", QString(), 0.5}});
    Supplementation(36, "M1", "Autre site", false, {{"99", "AUTRE", 3}});
    int nb = 7;
    Composition_supplementation c;
    bool medicamenteuse = false;
    ASSERT_TRUE(Lit("M1", nb, c, medicamenteuse, false));
    EXPECT_EQ(nb, 2);
    EXPECT_EQ(c.codes, (QStringList{"42", "43"}));  // leading zeros and blanks gone
    EXPECT_EQ(c.noms, (QStringList{"CUIVRE", ""}));
    EXPECT_EQ(c.pourcentages, (QList<double>{1.5, 0.5}));  // a decimal comma reads as a point
    EXPECT_TRUE(medicamenteuse);

    // Another site given; the variable of an empty site receives the manufacturing one.
    Composition_supplementation autre;
    ASSERT_TRUE(Lit("M1", nb, autre, medicamenteuse, false, "36"));
    EXPECT_EQ(autre.codes, QStringList{"99"});
    EXPECT_FALSE(medicamenteuse);
    QString site;
    EXPECT_TRUE(Lit_composition_supplementation("M1", nb, autre, medicamenteuse, false, site));
    EXPECT_EQ(site, QStringLiteral("35"));

    // No component, or no such supplementation: false, the count as it was.
    Supplementation(35, "VIDE", "Vide", false, {});
    nb = 5;
    EXPECT_FALSE(Lit("VIDE", nb, c, medicamenteuse, false));
    EXPECT_FALSE(Lit("ABSENTE", nb, c, medicamenteuse, false));
    EXPECT_EQ(nb, 5);
}

TEST_F(Composition, FormulesDeveloppeesEtFusionnees) {
    // Two premix formulas sharing raw material 5000, and a raw material listed twice.
    Formule(3501, {60, 40});
    Formule(3502, {50, 50});
    base->Execute(
        "UPDATE ST_PFO_GS SET GS_NR = 5000, GS_NR_BASIS = 5000 WHERE SP_NR IN (3501, 3502) AND GS_NR IN "
        "(35011, 35021)");
    Matiere(5000, "COMMUN", "C5000");
    Supplementation(35, "PF", "Prémélange", false, {{"3501", "F1", 2}, {"3502", "F2", 1}, {"77", "SEL", 1}});
    Supplementation(35, "DOUBLE", "Double", false, {{"77", "SEL", 1}, {"0077", "SEL", 2}});

    int nb = 0;
    Composition_supplementation c;
    bool medicamenteuse = true;
    factories::usine.PF_DANS_SUPPL = true;
    ASSERT_TRUE(Lit("PF", nb, c, medicamenteuse, true));
    // 3501: 35010 60 %, 5000 40 % of 2; 3502: 35020 50 %, 5000 50 % of 1; 5000 merged at its first place.
    EXPECT_EQ(c.codes, (QStringList{"35010", "5000", "35020", "77"}));
    ASSERT_EQ(nb, 4);
    EXPECT_DOUBLE_EQ(c.pourcentages[0], 1.2);
    EXPECT_DOUBLE_EQ(c.pourcentages[1], 0.8 + 0.5);
    EXPECT_DOUBLE_EQ(c.pourcentages[2], 0.5);
    EXPECT_FALSE(medicamenteuse);  // set by the plain component

    // Without expansion no merging: the raw material listed twice comes twice.
    ASSERT_TRUE(Lit("DOUBLE", nb, c, medicamenteuse, true));
    EXPECT_EQ(c.codes, (QStringList{"77", "77"}));

    // Expansion asked but finished products not allowed: the formula number is a plain component.
    factories::usine.PF_DANS_SUPPL = false;
    ASSERT_TRUE(Lit("PF", nb, c, medicamenteuse, true));
    EXPECT_EQ(c.codes, (QStringList{"3501", "3502", "77"}));
}

TEST_F(Composition, RecherchesParCodeEtParNom) {
    Supplementation(35, "M1", "Aliment d'engraissement", true, {{"42", "CUIVRE", 1}, {"43", "ZINC", 1}});
    Supplementation(35, "N1", "Normal", false, {{"42", "CUIVRE", 1}});
    Supplementation(36, "N1", "Autre", true, {});
    EXPECT_EQ(Renvoie_nom_supplementation("M1"), QStringLiteral("Aliment d'engraissement"));
    EXPECT_EQ(Renvoie_nom_supplementation("X"), QString());
    EXPECT_EQ(Renvoie_code_supplementation("Aliment d'engraissement"), QStringLiteral("M1"));
    EXPECT_TRUE(Est_supplementation_medicamenteuse("M1"));
    EXPECT_FALSE(Est_supplementation_medicamenteuse("N1"));
    EXPECT_TRUE(Est_supplementation_medicamenteuse("N1", "36"));

    // The sum of the distinct pairs of the supplemented formula's supplementation: two supplemented
    // formulas under one factory code count its components once.
    Formule_supplementee({.base = "100", .supplementation = "N1", .code_gescom = "G1", .code_usine = "S1"});
    Formule_supplementee({.base = "101", .supplementation = "N1", .code_gescom = "G3", .code_usine = "S1"});
    Formule_supplementee({.base = "100", .supplementation = "M1", .code_gescom = "G2", .code_usine = "S2"});
    EXPECT_DOUBLE_EQ(Calcule_pourcentage_supplementation("S1"), 1);
    EXPECT_DOUBLE_EQ(Calcule_pourcentage_supplementation("S2"), 2);
    EXPECT_DOUBLE_EQ(Calcule_pourcentage_supplementation("S9"), 0);
}

TEST_F(Composition, ExistenceDesComposants) {
    Matiere(42, "CUIVRE", "C42");
    Formule(3510, {100});
    Supplementation(35, "OK", "Bon", false, {{"42", "CUIVRE", 1}});
    Supplementation(35, "PF", "Produit fini", false, {{"3510", "F", 1}});
    Supplementation(35, "MANQUE", "Manque", false, {{"42", "CUIVRE", 1}, {"44", "INCONNU", 1}});
    Supplementation(35, "VIDE", "Vide", false, {});
    EXPECT_TRUE(Verifie_existence_supplementation("OK"));
    EXPECT_TRUE(Verifie_existence_supplementation("VIDE"));
    EXPECT_FALSE(Verifie_existence_supplementation("MANQUE"));
    EXPECT_FALSE(Verifie_existence_supplementation("ABSENTE"));
    EXPECT_FALSE(Verifie_existence_supplementation("PF"));  // no raw material 3510
    factories::usine.PF_DANS_SUPPL = true;
    EXPECT_TRUE(Verifie_existence_supplementation("PF"));  // the formula of that number
}

TEST_F(Composition, RincageDUneFormule) {
    Ligne("VESTRIM_FORM_AVEC_RINCAGE", "Code_usine,Code_formule,Code_mp,Code_mp_subst,Pourcentage",
          {35, "100", "12", "13", "2,5"});
    QString mp = "x", subst = "y";
    double pourcentage = 9;
    ASSERT_TRUE(Renvoie_rincage_formule("100", mp, subst, pourcentage));
    EXPECT_EQ(mp, QStringLiteral("12"));
    EXPECT_EQ(subst, QStringLiteral("13"));
    EXPECT_DOUBLE_EQ(pourcentage, 2.5);
    EXPECT_FALSE(Renvoie_rincage_formule("100", mp, subst, pourcentage, "36"));
    EXPECT_EQ(mp, QString());
    EXPECT_EQ(subst, QString());
    EXPECT_DOUBLE_EQ(pourcentage, 0);
}

// A factory whose formulas do not come from the formulation system keeps the table names an earlier
// factory left: nothing may be read through them.
TEST_F(Composition, UsineHorsFormulationSansRequete) {
    Supplementation(35, "M1", "Médicament", true, {{"42", "CUIVRE", 1}});
    Formule_supplementee({.base = "100", .supplementation = "M1", .code_gescom = "G1", .code_usine = "S1"});
    factories::usine.TYPE_ORIGINE = QStringLiteral("FICHIER");
    int nb = 0;
    Composition_supplementation c;
    bool medicamenteuse = false;
    EXPECT_FALSE(Lit("M1", nb, c, medicamenteuse, false));
    EXPECT_EQ(Renvoie_nom_supplementation("M1"), QString());
    EXPECT_FALSE(Est_supplementation_medicamenteuse("M1"));
    EXPECT_DOUBLE_EQ(Calcule_pourcentage_supplementation("S1"), 0);
    EXPECT_FALSE(Supplementations_actives());
    factories::usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
    EXPECT_TRUE(Supplementations_actives());
}

}  // namespace
