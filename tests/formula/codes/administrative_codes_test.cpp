/*
 * Reads the administrative codes of formulas and raw materials, and finds a formula or raw
 * material back from a code, on rows that each test inserts. A code is a comma separated text:
 * factory field, management field, then for formulas compatibility and labels. The settings in
 * usine send the same calls to the correspondence table COR_OBJ or to the internal number, and
 * tests change them midway, so the order of the checks matters. A formula search that finds
 * nothing gives an empty text; a raw material search gives "0" and keeps the empty text for a
 * statement that cannot run.
 */
#include "formula/codes/administrative_codes.h"

#include <gtest/gtest.h>

#include "../formulation/formulation_fixture.h"
#include "foundation/databases/connections.h"

using namespace formula;
using factories::usine;
using testsupport::Messages;

namespace {

// Adds short ways to insert rows to the Formulation fixture. Site 35 is the one searched by
// default; rows put in site 36 show that another site's codes do not answer for it.
class Codes : public Formulation {
protected:
    // By default a formula is active (LA at 1) and has no separate compatibility code. The
    // creation date matters to the searches, which prefer the newest of several active formulas.
    void Formule(int nr, const QVariant& code_adm, int la = 1, const QString& creation = "2026-01-01 00:00:00",
                 const QVariant& code_cont = {}, int site = 35) {
        Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,CODE_ADM,CODE_CONT,LA,DT_CRE"),
              {nr, site, code_adm, code_cont, la, creation});
    }
    void Matiere(int nr, const QVariant& code_adm, int site = 35) {
        Ligne(QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"), {site, nr, code_adm});
    }
};

}  // namespace

// The field readers on the stored codes: given an empty code, a reader reads the normalised code
// once and leaves it in the caller's variable; given a code, it works on it as it is.
TEST_F(Codes, Les_lecteurs_de_champs_d_une_formule_lisent_le_code_une_fois) {
    // Four shapes of code: a trailing comma, five fields, an empty first field and an empty second
    // field.
    Formule(100, "F,");
    Formule(101, "F,G,C,L,X");
    Formule(102, ",G");
    Formule(103, "F,,C");

    QString code;
    // The variable is empty, so "F," is read and normalised to "F", and a code of one field serves
    // as management code too.
    EXPECT_EQ(Renvoie_code_gestion_formule("100", &code), QStringLiteral("F"));
    EXPECT_EQ(code, QStringLiteral("F"));  // normalised
    // Given as "F,", the code has a second field that is present but empty, so there is no
    // management code.
    code = QStringLiteral("F,");
    EXPECT_EQ(Renvoie_code_gestion_formule("100", &code), QString());  // as stored

    code.clear();
    EXPECT_EQ(Renvoie_code_label_formule("101", &code), QStringLiteral("L,X"));
    // The row now says Z while the variable still holds the five fields: any reader that went back
    // to the base would answer Z or nothing.
    base->Execute(QStringLiteral("UPDATE SP SET CODE_ADM = 'Z' WHERE NR = 101"));
    EXPECT_EQ(Renvoie_code_usine_formule("101", &code), QStringLiteral("F"));  // no second read
    EXPECT_EQ(Renvoie_code_gestion_formule("101", &code), QStringLiteral("G"));
    EXPECT_EQ(Renvoie_code_compatibilite_formule("101", &code), QStringLiteral("C"));

    // An empty first field lets the second stand in for the factory code, and an empty second
    // field followed by a third (103) lets the first stand in for the management code.
    EXPECT_EQ(Renvoie_code_usine_formule("102"), QStringLiteral("G"));
    EXPECT_EQ(Renvoie_code_gestion_formule("102"), QStringLiteral("G"));
    EXPECT_EQ(Renvoie_code_gestion_formule("103"), QStringLiteral("F"));
    EXPECT_EQ(Renvoie_codes_admin_formule("102"), QStringLiteral(",G,"));
    EXPECT_EQ(Renvoie_codes_admin_formule("999"), QString());
}

TEST_F(Codes, Reglages_de_l_usine_numeros_table_et_compatibilite) {
    // Both formulas keep C apart in CODE_CONT. They differ only by the last comma, which gives 101
    // a third field, though an empty one.
    Formule(100, "F,G", 1, "2026-01-01 00:00:00", "C");
    Formule(101, "F,G,", 1, "2026-01-01 00:00:00", "C");
    usine.COMPATIBILITE_DANS_TABLE = true;
    EXPECT_EQ(Renvoie_codes_admin_formule("100"), QStringLiteral("F,G,C"));
    EXPECT_EQ(Renvoie_codes_admin_formule("101"), QStringLiteral("F,G,"));  // the empty third field wins
    // Read alone, the compatibility code still comes from CODE_CONT, even though the full code of
    // 101 leaves it out.
    EXPECT_EQ(Renvoie_code_compatibilite_formule("101"), QStringLiteral("C"));

    // From here the factory code comes from COR_OBJ, trimmed but with its dash, and the "F,G"
    // stored in SP is ignored. No management code is found, so its field stays empty and C keeps
    // the third place: "T-100,,C".
    usine.CODE_ADMIN_DANS_TABLE = true;
    Ligne(QStringLiteral("COR_OBJ"), QStringLiteral("COR_TYPE_NR,COR_NR,CODE_INT1,CODE_EXT1"),
          {21, 35, QStringLiteral("100"), QStringLiteral(" T-100 ")});
    EXPECT_EQ(Renvoie_code_usine_formule("100"), QStringLiteral("T-100"));
    EXPECT_EQ(Renvoie_code_gestion_formule("100"), QString());
    EXPECT_EQ(Renvoie_codes_admin_formule("100"), QStringLiteral("T-100,,C"));
    // SP still has G as second field of 100, but with the table in use it is not searched, even
    // when deactivated formulas are allowed.
    EXPECT_EQ(Renvoie_formule_par_code_gestion("G"), QString());
    EXPECT_EQ(Renvoie_formule_par_code_gestion("G", true), QString());

    // When reading, these two settings win over the table, which is still switched on: the formula
    // number itself is the code.
    usine.ENVOI_CODES_FORM_USINE = 1;
    usine.ENVOI_CODES_FORM_GESTION = 1;
    EXPECT_EQ(Renvoie_codes_admin_formule("100"), QStringLiteral("100"));
    EXPECT_EQ(Renvoie_code_usine_formule("100"), QStringLiteral("100"));
    EXPECT_EQ(Renvoie_code_gestion_formule("100"), QStringLiteral("100"));
}

// Without the table: two active formulas with one factory code, the newest wins; with the
// deactivated ones, an active one wins; a code held in field 2 behind an empty field 1 is found.
TEST_F(Codes, Formule_par_code_usine_dans_le_code_administratif) {
    // In site 35, formulas 500, 501 and 502 share A100, the newest being deactivated. 504 only
    // begins with A100, and 505 has the code in site 36. Version 4 is given to 500 alone.
    Formule(500, "A100,G1", 1, "2026-01-01 00:00:00");
    Formule(501, "A100", 1, "2026-03-01 00:00:00");
    Formule(502, "A100,G2", 0, "2026-05-01 00:00:00");
    Formule(503, ",B7", 0, "2026-01-01 00:00:00");
    Formule(504, "A1000", 1, "2026-06-01 00:00:00");
    Formule(505, "A100", 1, "2026-09-01 00:00:00", {}, 36);
    Version(500, 1, 4);

    // The choice is between 500 (January) and 501 (March), so 501 wins. 502 and 504 are newer, but
    // one is inactive and the other has a longer code.
    EXPECT_EQ(Renvoie_formule_par_code_usine("A100"), QStringLiteral("501"));
    EXPECT_EQ(Renvoie_formule_par_code_usine(" A100 "), QStringLiteral("501"));
    // Asking for a version narrows the candidates before the newest is taken: 500 is found
    // although 501 is newer, and version 5 matches nothing.
    EXPECT_EQ(Renvoie_formule_par_code_usine("A100", false, 4), QStringLiteral("500"));
    EXPECT_EQ(Renvoie_formule_par_code_usine("A100", false, 5), QString());
    EXPECT_EQ(Renvoie_formule_par_code_usine("A100", false, 0, "36"), QStringLiteral("505"));
    EXPECT_EQ(Renvoie_formule_par_code_usine("B7"), QString());  // not active
    EXPECT_EQ(Renvoie_formule_par_code_usine("B7", true), QStringLiteral("503"));
    // Only says that the deactivated 502 must not win by its date; which of the active formulas
    // comes out is left open.
    EXPECT_NE(Renvoie_formule_par_code_usine("A100", true), QStringLiteral("502"));
    // An empty code finds nothing, although the first field of 503 is empty too.
    EXPECT_EQ(Renvoie_formule_par_code_usine(""), QString());
    EXPECT_EQ(Renvoie_formule_par_code_usine("A10"), QString());  // a whole first field only
    // A LIKE wildcard in a code is a character, not "anything".
    EXPECT_EQ(Renvoie_formule_par_code_usine("A_00"), QString());
    // The quotes have to stay inside the searched text; read as SQL they would make the condition
    // true for every row.
    EXPECT_EQ(Renvoie_formule_par_code_usine("A1' or '1'='1"), QString());

    // The code is now taken to be the formula number and comes straight back, without looking for
    // a formula that has it.
    usine.ENVOI_CODES_FORM_USINE = 1;
    EXPECT_EQ(Renvoie_formule_par_code_usine("A100"), QStringLiteral("A100"));
}

TEST_F(Codes, Formule_par_code_usine_les_caracteres_retires_sont_montres) {
    Formule(600, "F-01,G");
    // Cleaning the stored "F-01" removes the dash and shows one message, whose text is the
    // character's code: 45 for a dash. The answer has to be ready before the search.
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Renvoie_formule_par_code_usine("F"), QString());  // "F01" is not "F"
    EXPECT_EQ(Messages::Textes(), QStringList{"45"});
    Messages::Efface();
    // In automatic mode characters are removed without a message. 600 is still stored, so the
    // empty message list also covers its dash.
    foundation::configuration_site.TRANSFERT_AUTOMATIQUE = true;
    Formule(601, "F,G");
    EXPECT_EQ(Renvoie_formule_par_code_usine("F"), QStringLiteral("601"));
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

TEST_F(Codes, Formule_par_code_usine_par_la_table_de_correspondance) {
    usine.CODE_ADMIN_DANS_TABLE = true;
    usine.ENVOI_CODES_FORM_USINE = 1;  // the table wins
    // The codes in SP are X and Y, so the matches below can only come from COR_OBJ. There the code
    // is compared with its dash, not cleaned.
    Formule(500, "X");
    Formule(700, "Y", 1, "2026-01-01 00:00:00", {}, 36);
    Ligne(QStringLiteral("COR_OBJ"), QStringLiteral("COR_TYPE_NR,COR_NR,CODE_INT1,CODE_EXT1"),
          {21, 35, QStringLiteral("500"), QStringLiteral("F-01")});
    Ligne(QStringLiteral("COR_OBJ"), QStringLiteral("COR_TYPE_NR,COR_NR,CODE_INT1,CODE_EXT1"),
          {21, 36, QStringLiteral("700"), QStringLiteral("F-02")});
    EXPECT_EQ(Renvoie_formule_par_code_usine("F-01"), QStringLiteral("500"));
    // With the table the version is ignored: 500 is found for version 9, which it was never given.
    EXPECT_EQ(Renvoie_formule_par_code_usine("F-01", true, 9), QStringLiteral("500"));  // no version there
    EXPECT_EQ(Renvoie_formule_par_code_usine("F-02"), QString());                       // another site's
    EXPECT_EQ(Renvoie_formule_par_code_usine("F-02", false, 0, "36"), QStringLiteral("700"));
    EXPECT_EQ(Renvoie_formule_par_code_usine("F-01' or 'a'='a"), QString());
}

TEST_F(Codes, Formule_par_code_gestion) {
    // The management code is looked for behind the first comma. F1 is a first field and so finds
    // nothing, while both G1 and C lead to 500.
    Formule(500, "F1,G1,C", 1, "2026-01-01 00:00:00");
    Formule(501, "F2,G9", 0);
    Formule(502, "F3,O'K", 1);
    EXPECT_EQ(Renvoie_formule_par_code_gestion("G1"), QStringLiteral("500"));
    EXPECT_EQ(Renvoie_formule_par_code_gestion("C"), QStringLiteral("500"));  // any later field
    // 501 is deactivated, so G9 finds it only when the second argument allows that.
    EXPECT_EQ(Renvoie_formule_par_code_gestion("G9"), QString());
    EXPECT_EQ(Renvoie_formule_par_code_gestion("G9", true), QStringLiteral("501"));
    EXPECT_EQ(Renvoie_formule_par_code_gestion("F1"), QString());
    EXPECT_EQ(Renvoie_formule_par_code_gestion("O'K"), QStringLiteral("502"));
    // As for the factory code, the setting returns the given code as the number, without a search.
    usine.ENVOI_CODES_FORM_GESTION = 1;
    EXPECT_EQ(Renvoie_formule_par_code_gestion("G1"), QStringLiteral("G1"));
}

TEST_F(Codes, Codes_d_une_matiere_premiere) {
    // The blanks at both ends are trimmed before cleaning: only the dash is reported, and no "32"
    // for a blank.
    Matiere(1208, " A-12,345 ");
    Matiere(1209, ",G5");
    Matiere(1210, "M");
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Renvoie_codes_admin_mp("1208"), QStringLiteral("A12,345"));
    EXPECT_EQ(Messages::Textes(), QStringList{"45"});

    QString code;
    // One answer is enough for the two calls: the first reads and cleans the code and leaves it in
    // the variable, the second works on that.
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Renvoie_code_usine_mp("1208", &code), QStringLiteral("A12"));
    EXPECT_EQ(Renvoie_code_gestion_mp("1208", &code), QStringLiteral("345"));
    // ",G5" lends its second field to the factory code, and "M" serves as both codes.
    EXPECT_EQ(Renvoie_code_usine_mp("1209"), QStringLiteral("G5"));
    EXPECT_EQ(Renvoie_code_gestion_mp("1209"), QStringLiteral("G5"));
    EXPECT_EQ(Renvoie_code_gestion_mp("1210"), QStringLiteral("M"));
    EXPECT_EQ(Renvoie_codes_admin_mp("9999"), QString());

    // Each setting acts on its own reader: the management code stays M until the second one is
    // set. With both, the full code is just the number.
    usine.ENVOI_CODES_MATIERES_USINE = 1;
    EXPECT_EQ(Renvoie_code_usine_mp("1210"), QStringLiteral("1210"));
    EXPECT_EQ(Renvoie_code_gestion_mp("1210"), QStringLiteral("M"));
    usine.ENVOI_CODES_MATIERES_GESTION = 1;
    EXPECT_EQ(Renvoie_codes_admin_mp("1210"), QStringLiteral("1210"));
    EXPECT_EQ(Renvoie_code_gestion_mp("1210"), QStringLiteral("1210"));
}

TEST_F(Codes, Matiere_premiere_par_code_usine) {
    // B1 is the start of B12 and also exists in site 36, so finding 1300 needs a whole first field
    // and the right site.
    Matiere(1208, "B12,G77");
    Matiere(1300, "B1");
    Matiere(1301, "B1", 36);
    Matiere(1302, "B-5");
    Matiere(1303, ",B8");
    EXPECT_EQ(Renvoie_mp_par_code_usine("B12"), QStringLiteral("1208"));
    EXPECT_EQ(Renvoie_mp_par_code_usine("B1"), QStringLiteral("1300"));
    EXPECT_EQ(Renvoie_mp_par_code_usine("Z9"), QStringLiteral("0"));
    EXPECT_EQ(Renvoie_mp_par_code_usine("B8"), QStringLiteral("0"));   // no fallback to field 2
    // The stored "B-5" is compared as "B5", which is not "B-".
    EXPECT_EQ(Renvoie_mp_par_code_usine("B-"), QStringLiteral("0"));   // silently cleaned: "B5"
    EXPECT_EQ(Renvoie_mp_par_code_usine("B_2"), QStringLiteral("0"));  // no wildcard
    EXPECT_EQ(Renvoie_mp_par_code_usine("B1' OR '1'='1"), QStringLiteral("0"));
    // Unlike the formula search, this one shows no message for the dash it drops from 1302.
    EXPECT_TRUE(Messages::Textes().isEmpty());

    // A statement that does not run is not "no raw material".
    foundation::OraDatabaseOrig.reset();
    EXPECT_EQ(Renvoie_mp_par_code_usine("B12"), QString());
    EXPECT_EQ(Renvoie_mp_par_code_gestion("G77"), QString());
}

// Only a last field, or a whole code, is a raw material's management code.
TEST_F(Codes, Matiere_premiere_par_code_gestion) {
    Matiere(1400, "F,G,X");
    Matiere(1401, "F,G2");
    Matiere(1402, "M");
    Matiere(1403, "A,G'1 ");
    // G is the middle field of 1400 and only the start of G2 in 1401, so neither matches.
    EXPECT_EQ(Renvoie_mp_par_code_gestion("G"), QStringLiteral("0"));
    EXPECT_EQ(Renvoie_mp_par_code_gestion("X"), QStringLiteral("1400"));
    EXPECT_EQ(Renvoie_mp_par_code_gestion("G2"), QStringLiteral("1401"));
    EXPECT_EQ(Renvoie_mp_par_code_gestion("M"), QStringLiteral("1402"));
    // The blank stored after G'1 does not count, and the apostrophe is compared as a character.
    EXPECT_EQ(Renvoie_mp_par_code_gestion("G'1"), QStringLiteral("1403"));
    EXPECT_EQ(Renvoie_mp_par_code_gestion("x') <> 0 or ('a' = 'a"), QStringLiteral("0"));
    // G comes back as it is, although the search gave "0" for it above.
    usine.ENVOI_CODES_MATIERES_GESTION = 1;
    EXPECT_EQ(Renvoie_mp_par_code_gestion("G"), QStringLiteral("G"));
}

TEST_F(Codes, Code_externe_especes_et_reference_article) {
    Ligne(QStringLiteral("COR_OBJ"), QStringLiteral("COR_TYPE_NR,COR_NR,CODE_INT1,CODE_EXT1"),
          {7, 35, QStringLiteral("12"), QStringLiteral(" E12 ")});
    Ligne(QStringLiteral("COR_OBJ"), QStringLiteral("COR_TYPE_NR,COR_NR,CODE_INT1,CODE_EXT1"),
          {7, 35, QStringLiteral("ABC"), QStringLiteral("EABC")});
    // A numeric code loses its leading zeros before the comparison, so "0012" finds "12"; "ABC" is
    // compared as it is.
    EXPECT_EQ(Renvoie_code_externe_cor_obj(7, 35, "0012"), QStringLiteral("E12"));
    EXPECT_EQ(Renvoie_code_externe_cor_obj(7, 35, "ABC"), QStringLiteral("EABC"));
    EXPECT_EQ(Renvoie_code_externe_cor_obj(7, 36, "ABC"), QString());
    EXPECT_EQ(Renvoie_code_externe_cor_obj(7, 35, "A'B"), QString());

    // A formula leads to its species by ESP_NR, the key of ESP, and the answer is the trimmed
    // CODE: 500 gives 3, then "14".
    Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,CODE_ADM,LA,ESP_NR"), {500, 35, QStringLiteral("F"), 1, 3});
    Ligne(QStringLiteral("ESP"), QStringLiteral("NR,CODE"), {3, QStringLiteral(" 14 ")});
    Ligne(QStringLiteral("ESP"), QStringLiteral("NR,CODE"), {4, QStringLiteral("15")});
    Ligne(QStringLiteral("ESP_TAAL"), QStringLiteral("ESP_NR,TAAL_CODE,DESCR"),
          {4, QStringLiteral("FR"), QStringLiteral(" Porcs ")});
    Ligne(QStringLiteral("ESP_TAAL"), QStringLiteral("ESP_NR,TAAL_CODE,DESCR"),
          {4, QStringLiteral("NL"), QStringLiteral("Varkens")});
    EXPECT_EQ(Renvoie_code_espece_formule("500"), QStringLiteral("14"));
    EXPECT_EQ(Renvoie_code_espece_formule("501"), QString());
    // The argument is a CODE, not a key: 15 leads to species 4, and its French text is taken
    // rather than the Dutch one.
    EXPECT_EQ(Renvoie_description_espece(15), QStringLiteral("Porcs"));
    EXPECT_EQ(Renvoie_description_espece(16), QString());

    // As long as no management base is connected, the reference is empty rather than an error.
    EXPECT_EQ(Renvoie_reference_article("ART1"), QString());  // no management base
    auto gescom = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin(QStringLiteral("GESCOM.DB")),
                                                              QStringLiteral("GESCOM"));
    gescom->Execute(QStringLiteral("CREATE TABLE ART_REF (ART VARCHAR(20), ART_REF VARCHAR(20))"));
    gescom->Execute(QStringLiteral("INSERT INTO ART_REF VALUES ('ART1', ' R-1 '), ('O''K', 'R2')"));
    // The search goes through this shared connection, so it is set once the table is filled.
    foundation::OraDatabaseGescom = gescom;
    EXPECT_EQ(Renvoie_reference_article("ART1"), QStringLiteral("R-1"));
    EXPECT_EQ(Renvoie_reference_article("O'K"), QStringLiteral("R2"));
    EXPECT_EQ(Renvoie_reference_article("ART2"), QString());
}
