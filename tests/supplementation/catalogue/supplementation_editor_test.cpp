#include "supplementation/catalogue/supplementation_editor.h"

#include <gtest/gtest.h>

#include <functional>

#include "catalogue_fixture.h"

using namespace supplementation;
using testsupport::Messages;

namespace {

class Editeur : public Catalogue {
protected:
    void SetUp() override {
        Catalogue::SetUp();
        Matiere_site(1019, QStringLiteral("SEL"), QStringLiteral("U19,G19"));
        Matiere_site(1026, QStringLiteral("PREMIX PORCELET"), QStringLiteral("U26,G26,C3,C4"));
        Matiere_site(1029, QStringLiteral("OXYDE DE MAGNESIUM"), QStringLiteral("U29"));
    }
    static Supplementation_saisie Saisie(bool ajout = true) {
        Supplementation_saisie s;
        s.ajout = ajout;
        s.code = QStringLiteral("CU");
        s.nom = QStringLiteral("CUIVRE ET ZINC");
        s.medicamenteuse = false;
        s.composition = {{"1019", "SEL", "0.2", "G19", "U19"}, {"1026", "PREMIX PORCELET", "1.25", "G26", "U26"}};
        s.composition_modifiee = true;
        s.usine_a_especes = true;
        s.especes = {"L", "N"};
        s.especes_modifiees = true;
        return s;
    }
    QStringList Composition() {
        return Lignes(
            "select CODE_USINE||'|'||CODE_MP||'|'||NOM_MP||'|'||POURCENTAGE_MP from VESTRIM_DETAIL_SUPPL "
            "order by CODE_USINE, CODE_MP");
    }
    QStringList Especes() {
        return Lignes("select CODE_USINE||CODE_SUPPLEMENTATION||CODE_ESPECE from VESTRIM_ESPECE_SUPPL order by 1");
    }
};

}  // namespace

// A raw-material line: name in 40, code in 15, then the number; read back by position.
TEST(Lignes_matieres, Nom_code_numero) {
    const QString ligne = Ligne_matiere({"OXYDE DE MAGNESIUM", " MP1029 ", "1029"});
    EXPECT_EQ(ligne.size(), 59);
    EXPECT_EQ(ligne.mid(40, 15), QStringLiteral("MP1029         "));
    const Matiere_offerte m = Decoupe_ligne_matiere(ligne);
    EXPECT_EQ(m.nom, QStringLiteral("OXYDE DE MAGNESIUM"));
    EXPECT_EQ(m.code, QStringLiteral("MP1029"));
    EXPECT_EQ(m.numero, QStringLiteral("1029"));
    // A name of more than 40 characters is cut, so that the code and number stay in place.
    const Matiere_offerte longue = Decoupe_ligne_matiere(Ligne_matiere({QString(45, QLatin1Char('N')), "C", "7"}));
    EXPECT_EQ(longue.nom, QString(40, QLatin1Char('N')));
    EXPECT_EQ(longue.numero, QStringLiteral("7"));
}

// The checks of a save, in their order; each stops it with its message.
TEST_F(Editeur, Refus_dans_l_ordre) {
    Supplementation(35, "CU", "CUIVRE", false, {});
    Supplementation(35, "ZN", "ZINC", false, {});
    Supplementation(36, "FE", "FER", false, {});
    const struct {
        std::function<void(Supplementation_saisie&)> change;
        const char* refus;
    } cas[] = {
        {[](auto& s) { s.code.clear(); }, "Vous devez entrer un code pour cette supplémentation !"},
        {[](auto& s) { s.nom.clear(); }, "Vous devez entrer un nom pour cette supplémentation !"},
        {[](auto&) {}, "Ce code de supplémentation est déjà pris !"},
        {[](auto& s) { s.code = "FE"; }, ""},                   // the code of another site is free here
        {[](auto& s) { s.code = "NEW", s.nom = "ZINC"; }, ""},  // a new one's name is not compared
        {[](auto& s) { s.ajout = false, s.nom = "ZINC"; }, "Ce nom de supplémentation porte déjà le code ZN !"},
        {[](auto& s) { s.ajout = false; }, ""},
        {[](auto& s) { s.ajout = false, s.composition[1].pourcentage = "0"; },
         "Les % des mp supplémentées ne peuvent être nuls !"},
        {[](auto& s) { s.ajout = false, s.composition[1].pourcentage = "0."; },
         "Les % des mp supplémentées ne peuvent être nuls !"},
        {[](auto& s) { s.ajout = false, s.composition[0].code_usine = ""; },
         "Les codes USINE des mp doivent être renseignés !"},
        {[](auto& s) { s.ajout = false, s.composition[0].code_gestion = ""; },
         "Les codes GESTION des mp doivent être renseignés !"},
        {[](auto& s) { s.ajout = false, s.composition[0].code = "MP1019"; },
         "Le code de la matière première SEL n'est pas un nombre entier !"},
        {[](auto& s) { s.ajout = false, s.composition.clear(); },
         "Vous devez choisir des matières premières de supplémentation !"},
        {[](auto& s) { s.ajout = false, s.especes.clear(); },
         "Vous devez choisir au moins une espèce concernée par cette supplémentation !"},
        {[](auto& s) { s.ajout = false, s.especes.clear(), s.usine_a_especes = false; }, ""},
        // Trading: no composition, no species needed.
        {[](auto& s) { s.ajout = false, s.negoce = true, s.composition.clear(), s.especes.clear(); }, ""},
    };
    for (const auto& c : cas) {
        Supplementation_saisie s = Saisie();
        c.change(s);
        EXPECT_EQ(Refus_supplementation(s), QString::fromUtf8(c.refus)) << c.refus;
    }
}

// A new supplementation: its row (site number, today, flags), its composition, its species, and
// each raw material's codes written into the site's administrative code, the fields the grid does
// not show kept; nothing of another site changes.
TEST_F(Editeur, Creation) {
    Ligne(QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"), {36, 1019, QStringLiteral("AUTRE,SITE")});
    Supplementation_saisie s = Saisie();
    s.composition[0].code_gestion = QStringLiteral("G19B");
    s.composition[1].code_usine = QStringLiteral("G26");  // equal codes: one field
    s.nom = QStringLiteral("L'\"OXYDE\"; DROP TABLE SP --");
    ASSERT_TRUE(Enregistre_supplementation(s)) << Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Lignes("select CODE_USINE||'|'||CODE_SUPPLEMENTATION||'|'||NOM_SUPPLEMENTATION||'|'||DATE_CREATION||'|'"
                     "||MEDICAMENTEUSE||'|'||NEGOCE from VESTRIM_SUPPL"),
              QStringList{"35|CU|L'\"OXYDE\"; DROP TABLE SP --|2026-12-14 00:00:00|0|0"});
    EXPECT_EQ(Composition(), QStringList({"35|1019|SEL|0.2", "35|1026|PREMIX PORCELET|1.25"}));
    EXPECT_EQ(Especes(), QStringList({"35CUL", "35CUN"}));
    EXPECT_EQ(Code_adm(1019), QStringLiteral("U19,G19B"));
    EXPECT_EQ(Code_adm(1026), QStringLiteral("G26,,C3,C4"));
    EXPECT_EQ(Code_adm(1029), QStringLiteral("U29"));
    EXPECT_EQ(Code_adm(1019, 36), QStringLiteral("AUTRE,SITE"));
}

// A change: the row's name and flags; the composition and species only when they changed; the
// administrative codes at every save.
TEST_F(Editeur, Modification) {
    Supplementation(35, "CU", "CUIVRE", true, {{"1019", "SEL (ANCIEN NOM)", 0.2}});
    Reserve(35, "CU", "J");
    Supplementation_saisie s = Saisie(false);
    s.composition_modifiee = false;
    s.especes_modifiees = false;
    s.composition[0].code_usine = QStringLiteral("U19B");
    ASSERT_TRUE(Enregistre_supplementation(s));
    EXPECT_EQ(Lignes("select NOM_SUPPLEMENTATION||'|'||MEDICAMENTEUSE from VESTRIM_SUPPL"),
              QStringList{"CUIVRE ET ZINC|0"});
    EXPECT_EQ(Composition(), QStringList{"35|1019|SEL (ANCIEN NOM)|0.2"});
    EXPECT_EQ(Especes(), QStringList{"35CUJ"});
    EXPECT_EQ(Code_adm(1019), QStringLiteral("U19B,G19"));

    s.composition_modifiee = true;
    s.especes_modifiees = true;
    s.composition[1].pourcentage = QStringLiteral("2.5");
    ASSERT_TRUE(Enregistre_supplementation(s));
    EXPECT_EQ(Composition(), QStringList({"35|1019|SEL|0.2", "35|1026|PREMIX PORCELET|2.5"}));
    EXPECT_EQ(Especes(), QStringList({"35CUL", "35CUN"}));
}

// Trading saves the row only: an existing composition and its species stay as they were.
TEST_F(Editeur, Negoce) {
    Supplementation(35, "CU", "CUIVRE", false, {{"1019", "SEL", 0.2}});
    Reserve(35, "CU", "J");
    Supplementation_saisie s = Saisie(false);
    s.negoce = true;
    s.composition.clear();
    s.especes.clear();
    ASSERT_TRUE(Enregistre_supplementation(s));
    EXPECT_EQ(Lignes("select NEGOCE from VESTRIM_SUPPL"), QStringList{"1"});
    EXPECT_EQ(Composition(), QStringList{"35|1019|SEL|0.2"});
    EXPECT_EQ(Especes(), QStringList{"35CUJ"});
    EXPECT_EQ(Code_adm(1019), QStringLiteral("U19,G19"));
}

// Where the administrative codes are not the formulation system's to rewrite: codes kept in
// correspondence tables, or a factory that sends raw-material numbers in place of a code.
TEST_F(Editeur, Codes_administratifs_preserves) {
    // The factory column shows raw-material numbers: the stored factory codes stay.
    Supplementation_saisie s = Saisie();
    s.composition[0] = {"1019", "SEL", "0.2", "G19", "1019"};
    s.composition[1] = {"1026", "PREMIX PORCELET", "1", "G26X", "1026"};
    factories::usine.ENVOI_CODES_MATIERES_USINE = true;
    ASSERT_TRUE(Enregistre_supplementation(s));
    EXPECT_EQ(Code_adm(1019), QStringLiteral("U19,G19"));
    EXPECT_EQ(Code_adm(1026), QStringLiteral("U26,G26X,C3,C4"));

    // Both columns show numbers: nothing is rewritten.
    factories::usine.ENVOI_CODES_MATIERES_GESTION = true;
    s.ajout = false;
    s.composition[0].code_gestion = QStringLiteral("1019");
    ASSERT_TRUE(Enregistre_supplementation(s));
    EXPECT_EQ(Code_adm(1019), QStringLiteral("U19,G19"));

    factories::usine.ENVOI_CODES_MATIERES_USINE = factories::usine.ENVOI_CODES_MATIERES_GESTION = false;
    factories::usine.CODE_ADMIN_DANS_TABLE = true;
    s.composition[1].code_usine = QStringLiteral("NOUVEAU");
    ASSERT_TRUE(Enregistre_supplementation(s));
    EXPECT_EQ(Code_adm(1026), QStringLiteral("U26,G26X,C3,C4"));
}

// A statement the base refuses stops the save: nothing is written, not even what came before it,
// and the message gives the base's answer.
TEST_F(Editeur, Echec_rien_n_est_ecrit) {
    Refuse_ecriture(QStringLiteral("VESTRIM_ESPECE_SUPPL"));
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Enregistre_supplementation(Saisie()));
    EXPECT_EQ(Messages::Textes(), QStringList{"Aucun changement n'a été enregistré, la base de formulation a répondu : "
                                              "ORA-01031: privilèges insuffisants"});
    EXPECT_EQ(Lignes("select count(*) from VESTRIM_SUPPL"), QStringList{"0"});
    EXPECT_TRUE(Composition().isEmpty());
    EXPECT_EQ(Code_adm(1019), QStringLiteral("U19,G19"));
}

// The raw materials offered: the site's active ones, in French when the factory names them so.
TEST_F(Editeur, Matieres_offertes) {
    Ligne(QStringLiteral("GS"), QStringLiteral("NR,NM,CODE,LA"), {1030, QStringLiteral("RETIREE"), "MP1030", 0});
    Ligne(QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"), {35, 1030, "U30"});
    Matiere_site(1040, QStringLiteral("BLE"), QStringLiteral("U40"), 36);
    QString erreur;
    const auto par_code = Lit_matieres_offertes(true, erreur);
    ASSERT_TRUE(par_code) << erreur.toStdString();
    QStringList numeros;
    for (const auto& m : *par_code) numeros << m.numero;
    EXPECT_EQ(numeros, QStringList({"1019", "1026", "1029"}));
    factories::usine.DESCRIPTION_RENSEIGNEE = true;
    const auto par_nom = Lit_matieres_offertes(false, erreur);
    ASSERT_TRUE(par_nom);
    ASSERT_EQ(par_nom->size(), 3u);
    EXPECT_EQ(par_nom->front().nom, QStringLiteral("OXYDE DE MAGNESIUM"));
    EXPECT_EQ(par_nom->front().code, QStringLiteral("MP1029"));
}

// Reading a supplementation back: flags, composition by raw-material code with its codes, species.
TEST_F(Editeur, Lecture) {
    Supplementation(35, "CU", "CUIVRE", true, {{"1026", "PREMIX", "1,5"}, {"1019", "SEL", 0.2}});
    Reserve(35, "CU", "L");
    Reserve(36, "CU", "J");
    QString erreur;
    const auto lue = Lit_supplementation(QStringLiteral("CU"), erreur);
    ASSERT_TRUE(lue) << erreur.toStdString();
    EXPECT_TRUE(lue->medicamenteuse);
    EXPECT_FALSE(lue->negoce);
    ASSERT_EQ(lue->composition.size(), 2u);
    EXPECT_EQ(lue->composition[0].code, QStringLiteral("1019"));
    EXPECT_EQ(lue->composition[0].code_usine, QStringLiteral("U19"));
    EXPECT_EQ(lue->composition[0].code_gestion, QStringLiteral("G19"));
    EXPECT_EQ(lue->composition[1].pourcentage, QStringLiteral("1.5"));
    EXPECT_EQ(lue->especes, QStringList{"L"});
}
