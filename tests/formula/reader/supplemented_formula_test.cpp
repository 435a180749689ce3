// The formula reader on supplemented formulas: identity, components, deduction by calculation
// mode, the medicated rules and the merging of raw materials.
#include <gtest/gtest.h>

#include "formula/reader/formula_reader.h"
#include "formula/supplementation/supplementation_fixture.h"
#include "platform/text/textfile.h"

using namespace formula;
using platform::Reponse;
using testsupport::Messages;

namespace {

class Supplementee : public Supplementations {
protected:
    void SetUp() override {
        Supplementations::SetUp();
        Matiere(42, "CUIVRE", "C42");
        Matiere(20, "EAU", "E20");
    }
    int16_t Lit(int sp, Type_formule& f, const QString& code, bool controle = false) {
        int32_t v = 1;
        return Lit_formule(sp, v, f, QString(), controle, code);
    }
    static QList<double> Parts(const Type_formule& f) {
        QList<double> p;
        for (int i = 1; i <= f.nb_lignes; ++i) p << f.lignes[size_t(i)].pourcentage;
        return p;
    }
    QStringList Deductions() {
        return Lignes(
            "SELECT Code_usine, Code_orben_base, Code_supplementation, Code_mp, Nom_mp, Pourcentage_mp FROM "
            "VESTRIM_DEDUCTION ORDER BY Pourcentage_mp DESC");
    }
};

// Mode 2 spreads the supplementation over the lines at or above the threshold and records each
// share; a raw-material name with an apostrophe keeps its row.
TEST_F(Supplementee, DeductionMode2SurLesLignesAuDessusDuSeuil) {
    auto& usine = factories::usine;
    usine.MODE_CALCUL_SUPPL = 2;
    usine.POURCENTAGE_INCORPORATION = 20;
    Formule(100, {55, 25, 12, 8}, {"GRAIN D'ORGE", "MAIS", "SOJA", "SON"});
    Supplementation(35, "S2", "Deux pour cent", false, {{"42", "CUIVRE", 2}});
    Ligne("VESTRIM_DEDUCTION", "Code_usine,Code_orben_base,Code_supplementation,Code_mp,Nom_mp,Pourcentage_mp",
          {35, "100", "S2", "999", "ANCIENNE", 9});
    Type_formule f;
    ASSERT_EQ(Lit(100, f, "S2"), lecture_reussie);
    EXPECT_EQ(f.code_supplementation, QStringLiteral("S2"));
    ASSERT_EQ(f.nb_lignes, 5);
    const QList<double> p = Parts(f);
    EXPECT_DOUBLE_EQ(p[0], 55 - 1.375);
    EXPECT_DOUBLE_EQ(p[1], 25 - 0.625);
    EXPECT_EQ(p.mid(2), (QList<double>{12, 8, 2}));
    EXPECT_EQ(f.lignes[5].numero_mp, 42);
    EXPECT_EQ(f.lignes[5].nom_mp, QStringLiteral("CUIVRE"));
    EXPECT_EQ(f.lignes[5].code_usine_mp, QStringLiteral("C42"));
    EXPECT_DOUBLE_EQ(f.lignes[1].quantite_batch, 536.25);
    EXPECT_EQ(Deductions(), (QStringList{"35|100|S2|1000|GRAIN D'ORGE|1.375", "35|100|S2|1001|MAIS|0.625"}));

    // With base lines of 18, 12 and 70 % and a threshold of 75, it falls to 70: that line alone gives way.
    usine.POURCENTAGE_INCORPORATION = 75;
    Formule(101, {18, 12, 70});
    ASSERT_EQ(Lit(101, f, "S2"), lecture_reussie);
    EXPECT_EQ(Parts(f), (QList<double>{68, 18, 12, 2}));
}

TEST_F(Supplementee, ModesDeCalculEtSeuilDeDixPourCent) {
    auto& usine = factories::usine;
    Formule(110, {60, 40});
    Supplementation(35, "S3", "Trois", false, {{"42", "CUIVRE", 3}});
    Supplementation(35, "S12", "Douze", false, {{"42", "CUIVRE", 12}});
    struct Cas {
        int mode;
        QString code;
        QList<double> parts;
    };
    const Cas cas[] = {
        {0, "S3", {60, 40, 3}},        // below 10 % in mode 0: not deducted, 103 %
        {0, "S12", {52.8, 35.2, 12}},  // 10 % or more: deducted whatever the mode
        {1, "S3", {58.2, 38.8, 3}},    // mode 1: the whole base scaled
        {2, "S12", {52.8, 35.2, 12}},
    };
    for (const Cas& c : cas) {
        usine.MODE_CALCUL_SUPPL = int16_t(c.mode);
        Type_formule f;
        ASSERT_EQ(Lit(110, f, c.code), lecture_reussie) << c.mode;
        const QList<double> p = Parts(f);
        ASSERT_EQ(p.size(), c.parts.size()) << c.mode << c.code.toStdString();
        for (int i = 0; i < p.size(); ++i) EXPECT_NEAR(p[i], c.parts[i], 1e-9) << c.mode << c.code.toStdString();
    }
    EXPECT_TRUE(Deductions().isEmpty());

    // Mode 0 at 103 %: the check writes its line but asks nothing.
    usine.MODE_CALCUL_SUPPL = 0;
    Type_formule f;
    Formule(111, {60, 40});
    ASSERT_EQ(Lit(111, f, "S3", true), lecture_reussie);
    EXPECT_TRUE(Messages::Textes().isEmpty());
    // The check looks at the total as read: 100 %, nothing to say.
    EXPECT_EQ(platform::Lit_lignes_windows(Chemin_rje_err()).value_or(QStringList{}), QStringList{});
}

TEST_F(Supplementee, IdentiteStockeeEtComposantDejaDansLaBase) {
    factories::usine.MODE_CALCUL_SUPPL = 1;
    Formule(120, {50, 50});
    // The supplementation adds raw material 1200, already the base's first line.
    Supplementation(35, "AJ", "Ajout", false, {{"1200", "MP1200", 4}});
    Formule_supplementee({.base = "120",
                          .supplementation = "AJ",
                          .code_gescom = "G120AJ",
                          .code_usine = "S12001",
                          .nom = "ALIMENT ``ETE`` D`ORGE",
                          .code_usine_base = "U120"});
    Formule_supplementee({.site = 36, .base = "120", .supplementation = "AJ", .code_gescom = "X", .code_usine = "X"});
    Type_formule f;
    ASSERT_EQ(Lit(120, f, "AJ"), lecture_reussie);
    EXPECT_EQ(f.nom, QStringLiteral("ALIMENT 'ETE' D'ORGE"));
    EXPECT_EQ(f.code_gestion, QStringLiteral("G120AJ"));
    EXPECT_EQ(f.code_usine, QStringLiteral("S12001"));
    EXPECT_EQ(f.code_usine_base, QStringLiteral("U120"));
    // 48 + 4 merged into one line, then the total closed on the largest line.
    EXPECT_EQ(Parts(f), (QList<double>{52, 48}));

    // Without a stored row the base formula's name and codes stay.
    Supplementation(35, "AUTRE", "Autre", false, {{"42", "CUIVRE", 1}});
    ASSERT_EQ(Lit(120, f, "AUTRE"), lecture_reussie);
    EXPECT_EQ(f.nom, QStringLiteral("F120"));
    EXPECT_EQ(f.code_usine, QStringLiteral("U120"));
    EXPECT_EQ(f.code_usine_base, QString());
}

TEST_F(Supplementee, MedicamenteuseRincageOuMatiere1208) {
    auto& usine = factories::usine;
    usine.MODE_CALCUL_SUPPL = 1;
    usine.CODE_USINE_ORBEN = QStringLiteral("20");
    Formule(130, {50, 30, 20});  // raw materials 1300, 1301, 1302, factory codes C1300...
    Supplementation(20, "M1", "Médicament", true, {{"42", "CUIVRE", 1}});
    Supplementation(20, "N1", "Normal", false, {{"42", "CUIVRE", 1}});

    // No rinse substitution at site 20: 4 % of raw material "1208" made room for.
    Type_formule f;
    ASSERT_EQ(Lit(130, f, "M1"), lecture_reussie);
    ASSERT_EQ(f.nb_lignes, 5);
    EXPECT_EQ(f.lignes[5].code_usine_mp, QStringLiteral("1208"));
    EXPECT_EQ(f.lignes[5].numero_mp, 20);
    EXPECT_EQ(f.lignes[5].nom_mp, QStringLiteral("EAU"));
    EXPECT_DOUBLE_EQ(f.lignes[5].pourcentage, 4);
    EXPECT_NEAR(f.lignes[1].pourcentage, 49.5 - 4 * 49.5 / 99, 1e-9);
    // Not medicated: nothing of it.
    ASSERT_EQ(Lit(130, f, "N1"), lecture_reussie);
    EXPECT_EQ(f.nb_lignes, 4);
    // A formula that has "1208" already gets no such line.
    Formule(131, {60, 40});
    base->Execute("UPDATE SY_GS SET CODE_ADM = '1208' WHERE GS_NR = 1311");
    ASSERT_EQ(Lit(131, f, "M1"), lecture_reussie);
    EXPECT_EQ(f.nb_lignes, 3);

    // A rinse substitution: its percentage moves from the raw material to its substitute.
    Matiere(1399, "EAU DE RINCAGE", "R99", 20);
    Ligne("VESTRIM_FORM_AVEC_RINCAGE", "Code_usine,Code_formule,Code_mp,Code_mp_subst,Pourcentage",
          {20, "130", "C1301", "R99", 1.5});
    ASSERT_EQ(Lit(130, f, "M1"), lecture_reussie);
    ASSERT_EQ(f.nb_lignes, 5);
    EXPECT_EQ(f.lignes[5].code_usine_mp, QStringLiteral("R99"));
    EXPECT_EQ(f.lignes[5].numero_mp, 1399);
    EXPECT_EQ(f.lignes[5].nom_mp, QStringLiteral("EAU DE RINCAGE"));
    EXPECT_DOUBLE_EQ(f.lignes[5].pourcentage, 1.5);
    EXPECT_NEAR(f.lignes[2].pourcentage, 29.7 - 1.5, 1e-9);
    // Both lines weigh their new shares of the batch of 1000.
    EXPECT_NEAR(f.lignes[5].quantite_batch, 15, 1e-9);
    EXPECT_NEAR(f.lignes[2].quantite_batch, 282, 1e-9);
}

// A factory whose formulas do not come from the formulation system, with the table names an
// earlier factory left: the plain formula, no supplementation statement.
TEST_F(Supplementee, UsineHorsFormulationLitLaFormuleSimple) {
    factories::usine.MODE_CALCUL_SUPPL = 2;
    factories::usine.POURCENTAGE_INCORPORATION = 20;
    Formule(140, {100});
    Supplementation(35, "S2", "Deux", false, {{"42", "CUIVRE", 2}});
    Formule_supplementee({.base = "140", .supplementation = "S2", .code_gescom = "G", .code_usine = "S"});
    factories::usine.TYPE_ORIGINE = QStringLiteral("FICHIER");
    Type_formule f;
    ASSERT_EQ(Lit(140, f, "S2"), lecture_reussie);
    EXPECT_EQ(f.nb_lignes, 1);
    EXPECT_EQ(f.code_supplementation, QString());
    EXPECT_EQ(f.code_usine, QStringLiteral("U140"));
    EXPECT_TRUE(Deductions().isEmpty());
}

}  // namespace
