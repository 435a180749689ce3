// Codes and names of supplemented formulas, and the mineral formula counter.
#include "formula/supplementation/supplemented_codes.h"

#include <gtest/gtest.h>

#include "formula/supplementation/supplementation_fixture.h"
#include "foundation/databases/connections.h"

using namespace formula;

namespace {

class Codes_supplementees : public Supplementations {
protected:
    // Factory codes made of "S" and the whole base factory code, then two digits.
    void Suffixe_sur_code_usine() {
        auto& u = factories::usine;
        u.ENTETE_CUS = QStringLiteral("S");
        u.CODE_DANS_CUS = true;
        u.CODE_USINE_DANS_CUS = true;
        u.NB_CAR_CODE_DANS_CUS = 0;
        u.LONGUEUR_SUFFIXE_CUS = 2;
    }
    void Stocke(const QStringList& codes_usine, int site = 35) {
        for (const QString& c : codes_usine)
            Formule_supplementee(
                {.site = site, .base = "100", .supplementation = "X", .code_gescom = "G" + c, .code_usine = c});
    }
};

TEST_F(Codes_supplementees, SuffixesEtTrousDeLaListe) {
    Suffixe_sur_code_usine();
    struct Cas {
        QStringList stockes;
        std::vector<Ligne_association> fenetre;
        QString attendu;
    };
    const std::vector<Cas> cas = {
        {{"S123401", "S123402"}, {}, "S123403"},
        // The hole is held by another row of the window: the walk goes on.
        {{"S123401", "S123403"}, {{"AUTRE", "S123402", ""}}, "S123404"},
        {{"S123401", "S123402", "S123404", "S123406"}, {{"AUTRE", "S123403", ""}}, "S123405"},
        {{}, {{"AUTRE", "S123401", ""}}, "S123402"},
        // Without stored codes, a row of the same supplementation does not count.
        {{}, {{"M1", "S123401", ""}}, "S123401"},
        // Codes of another length or another site are not read.
        {{"S1234001", "S12349"}, {}, "S123401"},
    };
    for (const Cas& c : cas) {
        base->Execute("DELETE FROM VESTRIM_FORM_SUPPL");
        Stocke(c.stockes);
        Stocke({"S123401", "S123402"}, 36);
        EXPECT_EQ(Cree_code_usine_supplementee("G1234", "1234", "M1", c.fenetre), c.attendu)
            << c.stockes.join(',').toStdString();
    }
}

TEST_F(Codes_supplementees, ReglesDeComposition) {
    auto& u = factories::usine;
    // Supplementation mode: the supplementation code cut to its first 3 characters.
    u.CODE_DANS_CUS = true;
    u.CODE_USINE_DANS_CUS = true;
    u.SEPARATEUR_CUS = QStringLiteral("-");
    u.CODE_SUPPL_DANS_CUS = true;
    u.NB_CAR_SUPPL_DANS_CUS = 3;
    u.GAUCHE_SUPPL_DANS_CUS = true;
    EXPECT_EQ(Cree_code_usine_supplementee("G1234", "1234", "ABCD", {}), QStringLiteral("1234-ABC"));
    u.GAUCHE_SUPPL_DANS_CUS = false;
    EXPECT_EQ(Cree_code_usine_supplementee("G1234", "1234", "ABCD", {}), QStringLiteral("1234-BCD"));
    // Management code on the last 2 characters of the base management code, a suffix of 3 digits; the
    // row being coded does not count when nothing is stored.
    u.ENTETE_CGS = QStringLiteral("M");
    u.CODE_DANS_CGS = true;
    u.NB_CAR_CODE_DANS_CGS = 2;
    u.LONGUEUR_SUFFIXE_CGS = 3;
    const std::vector<Ligne_association> fenetre = {{"M1", "", "M34001"}, {"M2", "", "M34002"}};
    EXPECT_EQ(Cree_code_gestion_supplementee("G1234", "1234", "M1", fenetre, 0), QStringLiteral("M34001"));
    EXPECT_EQ(Cree_code_gestion_supplementee("G1234", "1234", "M3", fenetre, -1), QStringLiteral("M34003"));
    // A suffix length never set counts as the 2 digits the settings window starts with.
    u.LONGUEUR_SUFFIXE_CGS = 0;
    EXPECT_EQ(Cree_code_gestion_supplementee("G1234", "1234", "M3", {}, -1), QStringLiteral("M3401"));
}

TEST_F(Codes_supplementees, CompteursSimples) {
    auto& u = factories::usine;
    u.BASE_CUS = 900;
    u.BASE_CGS = 5000;
    // Nothing stored: the base values.
    EXPECT_EQ(Cree_code_usine_supplementee("G1", "U1", "M1", {}), QStringLiteral("900"));
    EXPECT_EQ(Cree_code_gestion_supplementee("G1", "U1", "M1", {}, -1), QStringLiteral("5000"));
    // A highest code below the base is followed by its own successor.
    Stocke({"512", "98", "7"});
    EXPECT_EQ(Cree_code_usine_supplementee("G1", "U1", "M1", {}), QStringLiteral("513"));
    // Site 40: management codes of 99999 and above are not counted.
    u.CODE_USINE_ORBEN = QStringLiteral("40");
    Formule_supplementee({.site = 40, .base = "1", .supplementation = "A", .code_gescom = "120", .code_usine = "a"});
    Formule_supplementee({.site = 40, .base = "1", .supplementation = "B", .code_gescom = "99999", .code_usine = "b"});
    EXPECT_EQ(Cree_code_gestion_supplementee("G1", "U1", "M1", {}, -1), QStringLiteral("121"));
    // Site 20: the first free value from the base up.
    u.CODE_USINE_ORBEN = QStringLiteral("20");
    Formule_supplementee({.site = 20, .base = "1", .supplementation = "A", .code_gescom = "a", .code_usine = "900"});
    Formule_supplementee({.site = 20, .base = "1", .supplementation = "B", .code_gescom = "b", .code_usine = "901"});
    Formule_supplementee({.site = 20, .base = "1", .supplementation = "C", .code_gescom = "c", .code_usine = "903"});
    EXPECT_EQ(Cree_code_usine_supplementee("G1", "U1", "M1", {}), QStringLiteral("902"));
    // A stored code the base cannot read as a number: no code.
    u.CODE_USINE_ORBEN = QStringLiteral("35");
    Stocke({"S12"});
    EXPECT_EQ(Cree_code_usine_supplementee("G1", "U1", "M1", {}), QString());
}

// Site 20 tries values one after the other: a reading that fails must stop the search.
TEST_F(Codes_supplementees, CompteurDuSite20ArreteSurErreur) {
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("20");
    factories::usine.BASE_CUS = 1;
    base->Execute("DROP TABLE VESTRIM_FORM_SUPPL");
    EXPECT_EQ(Cree_code_usine_supplementee("G1", "U1", "M1", {}), QString());
}

TEST_F(Codes_supplementees, CompteurDesFormulesMinerales) {
    auto& site = foundation::configuration_site;
    site.base_usines_access = true;
    foundation::base_usines = platform::Connexion::Cree_fichier(testsupport::Chemin(QStringLiteral("USINES.MDB")));
    foundation::base_usines->Execute("Create table USINES (CODE_USINE Int, CODE_FM_COURANT Int)");
    foundation::base_usines->Execute("Insert into USINES values (4, 0), (5, 77)");
    factories::CODE_USINE = 4;
    factories::usine.BASE_FM = 100;
    factories::usine.PLAFOND_FM = 102;
    QStringList codes;
    for (int i = 0; i < 4; ++i) codes << Cree_code_usine_supplementee("G1", "U1", QString(), {});
    EXPECT_EQ(codes, (QStringList{"100", "101", "102", "100"}));
    EXPECT_EQ(testsupport::Lignes(foundation::base_usines, "Select CODE_FM_COURANT from USINES order by CODE_USINE"),
              (QStringList{"100", "77"}));
    factories::CODE_USINE = 9;  // no such factory
    EXPECT_EQ(Cree_code_formule_minerale(), QString());
}

TEST_F(Codes_supplementees, NomsUsineEtGestion) {
    auto& u = factories::usine;
    Supplementation(20, "M1", "Médicament", true, {});
    Supplementation(35, "M1", "Médicament", true, {});
    struct Cas {
        QString site;
        int regle;
        bool sur_orben;
        QString code;
        QString usine, gestion;
    };
    const std::vector<Cas> cas = {
        {"35", 0, false, "M1", "GESTION+M1", "GESTION+M1"},
        {"20", 0, false, "M1", "mGESTION+M1", "mGESTION+M1"},
        {"20", 0, true, "M1", "mALIMENT+M1", "mALIMENT+M1"},
        {"35", 1, true, "M1", "ALIMENT+Médicament", "ALIMENT+Médicament"},
        {"35", 2, false, "M1", "ALIMENT", "GESTION"},
        {"35", 2, false, "", "GESTION+Médicament", "GESTION+Médicament"},
        {"18", 0, false, "M1", "GESTION+M1", ""},
    };
    for (const Cas& c : cas) {
        u.CODE_USINE_ORBEN = c.site;
        u.MODE_ATTRIBUTION_NUS = int16_t(c.regle);
        u.MODE_ATTRIBUTION_NGS = int16_t(c.regle);
        u.NOM_USINE_BASE_SUR_ORBEN = c.sur_orben;
        EXPECT_EQ(Compose_nom_usine_supplementee("", "ALIMENT", "GESTION", c.code, "Médicament"), c.usine)
            << c.site.toStdString() << c.regle;
        EXPECT_EQ(Compose_nom_gestion_supplementee("", "ALIMENT", "GESTION", c.code, "Médicament"), c.gestion)
            << c.site.toStdString() << c.regle;
    }
    // A given name stands.
    EXPECT_EQ(Compose_nom_usine_supplementee("DONNE", "A", "G", "M1", "N"), QStringLiteral("DONNE"));
    u.CODE_USINE_ORBEN = QStringLiteral("35");
    EXPECT_EQ(Compose_nom_gestion_supplementee("DONNE", "A", "G", "M1", "N"), QStringLiteral("DONNE"));
}

}  // namespace
