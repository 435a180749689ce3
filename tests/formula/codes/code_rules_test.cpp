/*
 * Checks the text rules that cut a stored code into fields, bring it to its normal form and clean
 * it, without a database. Formulas and raw materials share the same comma separated text but not
 * the same rules: for "F,,C" a formula's management code falls back to F, while a raw material has
 * none. The last test adds the messages shown for removed characters, which depend on the
 * automatic mode.
 */
#include "formula/codes/code_rules.h"

#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "foundation/startup/site_config.h"

using namespace formula;
using testsupport::Messages;

namespace {

// A stored code, then what each reader must return for it. The rows below are filled by position,
// so the order of the members must follow theirs.
struct Cas_code {
    QString code;
    QString usine_formule, gestion_formule, compatibilite, label, normalise;
    QString usine_mp, gestion_mp;
};

}  // namespace

// Every form a stored code takes, read by each field reader of formulas and raw materials.
TEST(Regles_codes, Chaque_forme_de_code_par_chaque_lecteur) {
    // Normalising drops the comma of "F," and closes a two-field code with one, "F,G" becoming
    // "F,G,". Codes of three fields or more stay as they are, and the label is everything from the
    // fourth field on, commas included.
    const Cas_code cas[] = {
        {"F", "F", "F", "", "", "F", "F", "F"},
        {"F,", "F", "", "", "", "F", "F", ""},
        {",G", "G", "G", "", "", ",G,", "G", "G"},
        {"F,G", "F", "G", "", "", "F,G,", "F", "G"},
        {"F,,C", "F", "F", "C", "", "F,,C", "F", ""},
        {"F,G,C", "F", "G", "C", "", "F,G,C", "F", "G"},
        {"F,G,,L", "F", "G", "", "L", "F,G,,L", "F", "G"},
        {"F,G,C,L", "F", "G", "C", "L", "F,G,C,L", "F", "G"},
        {"F,G,C,L,X", "F", "G", "C", "L,X", "F,G,C,L,X", "F", "G"},
        // Field 1 of a formula is taken as it stands, the management field trimmed.
        {"F , G ,C", "F ", "G", "C", "", "F , G ,C", "F ", " G "},
        {",  G", "G", "G", "", "", ",  G,", "  G", "  G"},
        {"", "", "", "", "", "", "", ""},
    };
    for (const Cas_code& c : cas) {
        // Names the code in a failure, since all rows share the same checks.
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(Code_usine_formule(c.code), c.usine_formule);
        EXPECT_EQ(Code_gestion_formule(c.code), c.gestion_formule);
        EXPECT_EQ(Code_compatibilite_formule(c.code), c.compatibilite);
        EXPECT_EQ(Code_label_formule(c.code), c.label);
        EXPECT_EQ(Normalise_code_formule(c.code), c.normalise);
        EXPECT_EQ(Code_usine_mp(c.code), c.usine_mp);
        EXPECT_EQ(Code_gestion_mp(c.code), c.gestion_mp);
    }
    // "F," read as stored has no management code; normalised it is F, which gives F.
    EXPECT_EQ(Code_gestion_formule(Normalise_code_formule(QStringLiteral("F,"))), QStringLiteral("F"));
}

TEST(Regles_codes, Le_code_de_compatibilite_a_part_cede_au_troisieme_champ) {
    // The separate code is added only where the third field does not exist. "F" gets an empty
    // second field so that C lands third, while the third field of "F,G,", though empty, already
    // counts.
    EXPECT_EQ(Normalise_code_formule(QStringLiteral("F,G"), QStringLiteral("C")), QStringLiteral("F,G,C"));
    EXPECT_EQ(Normalise_code_formule(QStringLiteral("F,G,"), QStringLiteral("C")), QStringLiteral("F,G,"));
    EXPECT_EQ(Normalise_code_formule(QStringLiteral("F"), QStringLiteral("C")), QStringLiteral("F,,C"));
    EXPECT_EQ(Normalise_code_formule(QString(), QStringLiteral("C")), QStringLiteral(",,C"));
    EXPECT_EQ(Normalise_code_formule(QStringLiteral("  F,G  ")), QStringLiteral("F,G,"));
}

// An absent second field, or an empty one before a third, takes the first: "A,,C" gives A twice,
// where Code_gestion_mp finds nothing. The first field does not borrow from the second, so ",B"
// leaves it empty. The fourth keeps the rest, "D,E".
TEST(Regles_codes, Les_quatre_codes_d_une_matiere_premiere) {
    const struct {
        QString code;
        Codes_matiere_premiere attendu;
    } cas[] = {
        {"A,B,C,D", {"A", "B", "C", "D"}},
        {"A", {"A", "A", "", ""}},
        {" A ", {"A", "A", "", ""}},
        {"A,", {"A", "", "", ""}},
        {"A,,C", {"A", "A", "C", ""}},
        {",B", {"", "B", "", ""}},
        {" A , B , C , D,E ", {"A", "B", "C", "D,E"}},
        {"", {"", "", "", ""}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(Decoupe_codes_matiere_premiere(c.code), c.attendu);
    }
}

// Letters are only the 26 plain ones: an accented letter is dropped like a dash or a blank.
TEST(Regles_codes, Le_nettoyage_ne_garde_que_chiffres_lettres_simples_et_virgules) {
    // Receives the removed characters in the order they stood in the code.
    QString retires;
    EXPECT_EQ(Nettoie_code_administratif(QStringLiteral("A-12,345"), &retires), QStringLiteral("A12,345"));
    EXPECT_EQ(retires, QStringLiteral("-"));
    retires.clear();
    EXPECT_EQ(Nettoie_code_administratif(QStringLiteral("Blé 1.2,ÇA"), &retires), QStringLiteral("Bl12,A"));
    EXPECT_EQ(retires, QStringLiteral("é .Ç"));
    // The numbers are those of the code page, not of Unicode: they agree for é, but the euro sign,
    // 0x20AC, becomes 128.
    EXPECT_EQ(Code_caractere(QLatin1Char(' ')), QStringLiteral("32"));
    EXPECT_EQ(Code_caractere(QLatin1Char('-')), QStringLiteral("45"));
    EXPECT_EQ(Code_caractere(QChar(0xE9)), QStringLiteral("233"));
    EXPECT_EQ(Code_caractere(QChar(0x20AC)), QStringLiteral("128"));  // the euro sign in the code page
}

TEST(Regles_codes, Chaque_caractere_retire_a_son_message_sauf_en_mode_automatique) {
    // Two answers for two messages, the dash first and then the blank, in the order of the text.
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Nettoie_code_administratif_signale(QStringLiteral("A-1 2")), QStringLiteral("A12"));
    EXPECT_EQ(Messages::Textes(), (QStringList{"45", "32"}));

    Messages::Efface();
    // The cleaned code is the same in automatic mode; only the messages go, so no answer is
    // prepared.
    foundation::configuration_site.TRANSFERT_AUTOMATIQUE = true;
    EXPECT_EQ(Nettoie_code_administratif_signale(QStringLiteral("A-1 2")), QStringLiteral("A12"));
    EXPECT_TRUE(Messages::Textes().isEmpty());
}
