#include "factories/correspondence/correspondence_tables.h"

#include <gtest/gtest.h>

#include "common/testsupport.h"

using namespace factories;

// The lookups compare exactly, look only at the rows counted, and take the first row that matches.
TEST(Tables_correspondance, Recherches_exactes_dans_les_lignes_comptees) {
    const std::vector<Type_ligne_cor> table = {{"MP01", "1208", "1", "BLE"},
                                               {"MP02", "1208", "1", "BLE BIS"},
                                               {"mp03", "1300", "1", ""},
                                               {"MP04", "1400", "1", "SON"}};
    EXPECT_EQ(Renvoie_code_cor("MP02", 4, table), QStringLiteral("1208"));
    EXPECT_EQ(Renvoie_code_cor("MP03", 4, table), QString());  // case counts
    EXPECT_EQ(Renvoie_code_cor_inverse("1208", 4, table), QStringLiteral("MP01"));
    EXPECT_EQ(Renvoie_code_cor_inverse(" 1208", 4, table), QString());  // blanks count
    EXPECT_EQ(Renvoie_libelle_cor("1208", 4, table), QStringLiteral("BLE"));
    EXPECT_EQ(Renvoie_libelle_cor("1300", 4, table), QString());
    EXPECT_EQ(Renvoie_libelle_cor("1400", 3, table), QString());  // beyond the count
    EXPECT_EQ(Renvoie_code_cor_inverse("1400", 40, table), QStringLiteral("MP04"));
    EXPECT_EQ(Renvoie_code_cor_inverse("1400", -1, table), QString());
}
