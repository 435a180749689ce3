/*
 * Checks the lookups and calculations that turn factory data into KORVIA codes. The fixture builds
 * a small database with the five tables the tests use and installs it as the global factory
 * connection, because the functions under test take no connection argument. Tests fill the tables
 * through Ligne and Mp, or set the global lists lignes_KORVIA and table_traduction_KORVIA, then
 * compare the returned text. Where a translation fails, Erreurs also reads back the journal
 * written in the test's folder.
 */
#include "factories/serial_link/korvia_codes.h"

#include <gtest/gtest.h>
#include <QFile>

#include "common/testsupport.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "platform/database/database.h"

namespace {

using namespace factories;

class Korvia : public ::testing::Test {
protected:
    void SetUp() override {
        base = platform::Connexion::Cree_fichier(testsupport::Chemin(QStringLiteral("KORVIA.DB")));
        for (
            const char* sql :
            {"CREATE TABLE US_RECETTE (REC_id TEXT, ART_id TEXT)",
             "CREATE TABLE US_ESPECE (ESP_id TEXT, ESP_nom TEXT, ESP_code_KORVIA TEXT)",
             "CREATE TABLE US_MATIERE_PREMIERE_KORVIA (MPU_id TEXT, MPU_code_KORVIA INTEGER, MPU_mot_code_KORVIA TEXT)",
             "CREATE TABLE US_LIEU_STOCKAGE (LS_id TEXT, LS_code_KORVIA TEXT)",
             "CREATE TABLE US_LIEU_TRANSFORMATION (LT_id TEXT, LT_code_KORVIA TEXT)"})
            base->Execute(QString::fromLatin1(sql));
        // The lookups reach the database only through this global, so it must be set before any of
        // them is called.
        foundation::AdoConnectionDestUsine = base;
        foundation::REP_TEMP = testsupport::Dossier_test();
    }
    void Ligne(const QString& sql, const QVariantList& valeurs) { base->Execute(sql, valeurs); }
    void Mp(const QString& id, int code, const QString& mot) {
        Ligne(QStringLiteral("INSERT INTO US_MATIERE_PREMIERE_KORVIA VALUES (?,?,?)"), {id, code, mot});
    }
    // Returns the whole file each time, so lines from earlier calls stay in the result until the
    // file is removed. Skipping empty parts drops the empty piece after the last line end.
    QStringList Erreurs() {
        const QString texte = QString::fromLatin1(testsupport::Lit_fichier(testsupport::Chemin("ERR_LG.TXT")));
        return texte.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    platform::Connexion_ptr base;
};

// The month must be exactly two digits: "1" and "12 " give nothing, as neither padding nor
// trimming is applied. Letters follow the number, and go on past December to 14, so 13 gives M.
TEST_F(Korvia, MonthLetters) {
    const std::vector<std::pair<QString, QString>> cas = {{"01", "A"}, {"02", "B"}, {"12", "L"}, {"13", "M"},
                                                          {"14", "N"}, {"1", ""},   {"15", ""},  {"00", ""},
                                                          {"", ""},    {"12 ", ""}};
    for (const auto& [mois, lettre] : cas) EXPECT_EQ(Renvoie_lettre_mois_KORVIA(mois), lettre) << mois.toStdString();
}

// The two texts of each line are multiplied, the products are added, and the four bytes of the
// rounded total are combined by exclusive or into a three-digit figure. The lambda replaces the
// whole global list, so no case sees the lines of the one before.
TEST_F(Korvia, CheckFigure) {
    const auto controle = [](std::vector<Ligne_KORVIA> lignes) {
        lignes_KORVIA = std::move(lignes);
        return Calcule_controle_KORVIA();
    };
    EXPECT_EQ(controle({}), "000");
    EXPECT_EQ(controle({{"1", "7"}}), "007");
    // 256 = 0x00000100: the bytes 0, 0, 1, 0.
    EXPECT_EQ(controle({{"16", "16"}}), "001");
    // 200 * 1 + 56 * 1 = 256, the same total as 16 * 16. The lines are summed before the bytes are
    // combined; combining 200 and 56 directly would give 240.
    EXPECT_EQ(controle({{"200", "1"}, {"56", "1"}}), "001");
    // 0x01020304: 1 ^ 2 ^ 3 ^ 4 = 4.
    EXPECT_EQ(controle({{"16909060", "1"}}), "004");
    // 255 alone keeps three digits; 2.5 rounds to 2 (halves to even), 3.5 to 4.
    EXPECT_EQ(controle({{"255", "1"}}), "255");
    EXPECT_EQ(controle({{"2.5", "1"}}), "002");
    EXPECT_EQ(controle({{"3.5", "1"}}), "004");
    // Texts read for their leading number.
    EXPECT_EQ(controle({{"12kg", "1"}, {"abc", "9"}}), "012");
}

// One raw material can have several codes, and the quantity picks one. Up to 3200 inclusive, MP1
// gets its 4600 code, and MP2, which has none that high, gets 4100 rather than 4200. From 3201
// only codes below 4500 count, and 4200 is taken before 4100.
TEST_F(Korvia, RawMaterialCodeByQuantity) {
    Mp("MP1", 4600, "GROS");
    Mp("MP1", 4200, "MOYEN");
    Mp("MP1", 4100, "PETIT");
    Mp("MP2", 4200, "MOYEN");
    Mp("MP2", 4100, "PETIT");
    Mp("MP3", 4700, "SEUL");
    Mp("MP4", 42, "COURT");
    EXPECT_EQ(Renvoie_code_mp_KORVIA("MP1", 5000), "4200MOYEN");
    EXPECT_EQ(Renvoie_code_mp_KORVIA("MP1", 3000), "4600GROS");
    EXPECT_EQ(Renvoie_code_mp_KORVIA("MP1", 3200), "4600GROS");
    EXPECT_EQ(Renvoie_code_mp_KORVIA("MP2", 3000), "4100PETIT");
    EXPECT_EQ(Renvoie_code_mp_KORVIA("MP2", 3201), "4200MOYEN");
    // Above the limit with no code below 4500: nothing.
    EXPECT_EQ(Renvoie_code_mp_KORVIA("MP3", 5000), "");
    EXPECT_EQ(Renvoie_code_mp_KORVIA("MP3", 100), "4700SEUL");
    // A code shorter than four characters is padded with spaces on the right, so the word starts
    // at the fifth position: "42", two spaces, "COURT".
    EXPECT_EQ(Renvoie_code_mp_KORVIA("MP4", 100), "42  COURT");
    EXPECT_EQ(Renvoie_code_mp_KORVIA("ABSENT", 100), "");
    // MP1 and MP2 both have code 4100; the answer is MP1, whose row was inserted first.
    EXPECT_EQ(Renvoie_id_mp_KORVIA(4100), "MP1");
    EXPECT_EQ(Renvoie_id_mp_KORVIA(9999), "");
}

TEST_F(Korvia, Lookups) {
    Ligne(QStringLiteral("INSERT INTO US_RECETTE VALUES (?,?)"), {"R10_A", "ART1"});
    // This row makes the wildcard check below meaningful: with an unescaped %, the prefix R1%
    // would also match R10_A, which was inserted first and belongs to ART1.
    Ligne(QStringLiteral("INSERT INTO US_RECETTE VALUES (?,?)"), {"R1%X", "ART2"});
    Ligne(QStringLiteral("INSERT INTO US_ESPECE VALUES (?,?,?)"), {"E1", "PORC", "P"});
    EXPECT_EQ(Renvoie_recette_KORVIA("R10"), "R10_A");
    EXPECT_EQ(Renvoie_article_recette_KORVIA("R10"), "ART1");
    // A wildcard in the prefix is taken literally, and an apostrophe breaks nothing.
    EXPECT_EQ(Renvoie_article_recette_KORVIA("R1%"), "ART2");
    EXPECT_EQ(Renvoie_recette_KORVIA("R2"), "");
    EXPECT_EQ(Renvoie_recette_KORVIA("R' or '1'='1"), "");
    EXPECT_EQ(Renvoie_id_espece_KORVIA("P"), "E1");
    EXPECT_EQ(Renvoie_nom_espece_KORVIA("P"), "PORC");
    EXPECT_EQ(Renvoie_code_espece_KORVIA("E1"), "P");
    EXPECT_EQ(Renvoie_nom_espece_KORVIA("Q"), "");
}

// C1 exists in both tables, so it shows the order: with an empty second argument storage wins and
// transformation is the fallback. "T" or "S" limits the search to one table, so C2 with "S" finds
// nothing although a transformation place has that code.
TEST_F(Korvia, LocationsPreferStorage) {
    Ligne(QStringLiteral("INSERT INTO US_LIEU_STOCKAGE VALUES (?,?)"), {"S1", "C1"});
    Ligne(QStringLiteral("INSERT INTO US_LIEU_TRANSFORMATION VALUES (?,?)"), {"T1", "C1"});
    Ligne(QStringLiteral("INSERT INTO US_LIEU_TRANSFORMATION VALUES (?,?)"), {"T2", "C2"});
    EXPECT_EQ(Renvoie_lieu_KORVIA("C1", ""), "S1");
    EXPECT_EQ(Renvoie_lieu_KORVIA("C1", "T"), "T1");
    EXPECT_EQ(Renvoie_lieu_KORVIA("C2", ""), "T2");
    EXPECT_EQ(Renvoie_lieu_KORVIA("C2", "S"), "");
    EXPECT_EQ(Renvoie_lieu_KORVIA("C3", ""), "");
}

// The searched code is tried first, trimmed, in every row including row 0. Only when no row has it
// does the search go on by management code, from row 1. A large quantity reads column 2; a small
// one reads column 3 and falls back to column 2 when that is empty.
TEST_F(Korvia, TranslationOfManagementCodes) {
    table_traduction_KORVIA = {
        {"CHERCHE0", "G0", "P0", "GEST0"},  // row 0: found by the searched code only
        {"", "G1", "", "GEST1"},            // column 2 only: both ranges
        {"", "", "P2", "GEST2"},            // column 3 only: small quantities only
        {"CHERCHE3", "", "", "GEST3"},      // found by code, gives nothing
        {"", "G4", "P4", " GEST4 "},
    };
    EXPECT_EQ(Traduit_code_gestion_KORVIA("F", "CHERCHE0", 100, "X"), "P0");
    EXPECT_EQ(Traduit_code_gestion_KORVIA("F", " CHERCHE0 ", 5000, "X"), "G0");
    EXPECT_EQ(Traduit_code_gestion_KORVIA("F", "", 100, "GEST1"), "G1");
    EXPECT_EQ(Traduit_code_gestion_KORVIA("F", "", 5000, "GEST1"), "G1");
    EXPECT_EQ(Traduit_code_gestion_KORVIA("F", "", 100, "GEST2"), "P2");
    EXPECT_EQ(Traduit_code_gestion_KORVIA("F", "", 100, "GEST4"), "P4");
    EXPECT_EQ(Traduit_code_gestion_KORVIA("F", "INCONNU", 5000, "GEST4"), "G4");
    // Row 0 is never searched by management code.
    EXPECT_EQ(Traduit_code_gestion_KORVIA("F", "", 100, "GEST0").toStdString(), "");
    EXPECT_EQ(Erreurs(), QStringList{"ERREUR : Le code gestion GEST0 n'est pas connu par KORVIA !"});
    // Without this removal the GEST0 line would still be in the journal and both later checks
    // would fail.
    QFile::remove(testsupport::Chemin("ERR_LG.TXT"));
    // A code found with empty columns: nothing, and no journal line.
    EXPECT_EQ(Traduit_code_gestion_KORVIA("F", "CHERCHE3", 100, "GEST1"), "");
    EXPECT_TRUE(Erreurs().isEmpty());
    // GEST2 is known but has only a small-quantity code, so 5000 finds no translation. This gets
    // its own message, with the formula and quantity, distinct from the one for an unknown code.
    EXPECT_EQ(Traduit_code_gestion_KORVIA("F12", "", 5000, "GEST2"), "");
    EXPECT_EQ(Traduit_code_gestion_KORVIA("F13", "", 100, "ZZ"), "");
    EXPECT_EQ(Erreurs(),
              (QStringList{"Le code gestion GEST2 n'a pas de traduction pour la formule F12 (quantite : 5000)",
                           "ERREUR : Le code gestion ZZ n'est pas connu par KORVIA !"}));
}

// Only the global connection is dropped. A lookup must then throw rather than return the empty
// text that means "not found".
TEST_F(Korvia, ClosedBaseThrows) {
    foundation::AdoConnectionDestUsine.reset();
    EXPECT_THROW(Renvoie_recette_KORVIA("R"), platform::Erreur_base);
}

}  // namespace
