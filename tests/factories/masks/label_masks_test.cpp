// Label masks stored and read back, in the file mode and in the SQL mode.
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "factories/masks/label_masks.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_record.h"

using namespace factories;
using testusine::Mode;

namespace {

// Masks are written from globals and read back into them, so each test sets or clears these
// globals around the calls.
class Masques : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        base = testusine::Prepare_base(GetParam());
        // Renvoie_no_masque and Renvoie_nom_masque take no factory: they search that of this
        // global.
        CODE_USINE = 1;
    }
    QStringList Lignes(const QString& sql) { return testsupport::Lignes(base, sql); }
    platform::Connexion_ptr base;
};

// A mask is identified by factory and number, and its name may occur again in another factory.
TEST_P(Masques, NumerosNomsEtOrdre) {
    EXPECT_EQ(Renvoie_no_masque_libre(), 1);  // an empty table
    // Ecrit_zone_masque stores this global under the factory and number given, so only the name
    // has to change between the writes below.
    masque_courant = {21 / 29.7, 10, 20, 80, 60, QStringLiteral("SAC D'AUGE")};
    ASSERT_TRUE(Ecrit_zone_masque(1, 7));
    masque_courant.nom_masque = QStringLiteral("ALPHA");
    ASSERT_TRUE(Ecrit_zone_masque(2, 3));  // another factory, same table
    masque_courant.nom_masque = QStringLiteral("SAC D'AUGE");
    ASSERT_TRUE(Ecrit_zone_masque(2, 4));
    // Numbers 7, 3 and 4 are in use: the free number is one above the highest, not the first gap,
    // which would be 1.
    EXPECT_EQ(Renvoie_no_masque_libre(), 8);

    masque_courant.nom_masque = QStringLiteral("VRAC");
    // VRAC gets a lower number than SAC D'AUGE, so that sorting by number would give the opposite
    // order below.
    ASSERT_TRUE(Ecrit_zone_masque(1, 2));
    // Four masks are stored by now, and only the two of factory 1 are loaded.
    Lit_masques(1);
    ASSERT_EQ(masques.size(), 2u);
    EXPECT_EQ(masques[0].nom_masque, QStringLiteral("SAC D'AUGE"));  // name order
    EXPECT_EQ(masques[1].nom_masque, QStringLiteral("VRAC"));
    EXPECT_DOUBLE_EQ(masques[0].rapport_xy, 21 / 29.7);
    EXPECT_DOUBLE_EQ(masques[0].hauteur, 60);

    EXPECT_EQ(Renvoie_no_masque(QStringLiteral("SAC D'AUGE")), 7);  // the current factory's only
    // ALPHA belongs to factory 2, so it is not found from factory 1, and 0 says so.
    EXPECT_EQ(Renvoie_no_masque(QStringLiteral("ALPHA")), 0);
    EXPECT_EQ(Renvoie_nom_masque(2), QStringLiteral("VRAC"));
    // Number 3 exists too, but in factory 2.
    EXPECT_EQ(Renvoie_nom_masque(3), QString());

    // A row written before the body zone existed reads a zone of 0.
    base->Execute(QStringLiteral("INSERT INTO MASQUE (CODE_USINE, NO_MASQUE, NOM_MASQUE) VALUES (1, 9, 'ANCIEN')"));
    // Filled with ones beforehand, so that the zeros can only come from reading the Null columns.
    masque_courant = {1, 1, 1, 1, 1, QStringLiteral("AVANT")};
    Lit_zone_masque(1, 9);
    EXPECT_EQ(masque_courant, (Type_masque{0, 0, 0, 0, 0, QStringLiteral("ANCIEN")}));
    Lit_zone_masque(1, 99);  // no such mask: unchanged
    EXPECT_EQ(masque_courant.nom_masque, QStringLiteral("ANCIEN"));
}

// Follows texts and logos through storage: blank texts are dropped, line ends are altered, and
// Null columns get a default.
TEST_P(Masques, TextesEtLogosRenumerotes) {
    // The second text holds only blanks and the third is a barcode of type 2. Three entries go in
    // and two rows come out.
    textes_masque = {
        {1, 2, 30, 5, 0, QStringLiteral("Fabriqué par l'usine\r\n§USINE"), QStringLiteral("Arial"), 10, true, false,
         true},
        {0, 0, 0, 0, 0, QStringLiteral("   "), {}, 0},
        {5, 90, 40, 8, 90, QStringLiteral("1234567890128"), QStringLiteral("EanT30Rfz"), 24, false, false, false, true,
         2},
    };
    ASSERT_TRUE(Ecrit_textes_masque(1, 7));
    // The numbers follow the rows kept, so the third entry becomes text 2 and leaves no gap.
    EXPECT_EQ(Lignes(QStringLiteral("SELECT NO_TEXTE, POLICE FROM MASQUE_TEXTE ORDER BY NO_TEXTE")),
              (QStringList{"1|Arial", "2|EanT30Rfz"}));
    // Unlike a blank text, a logo without a path is stored: two are read back below.
    logos_masque = {{70, 2, 25, 10, QStringLiteral("/srv/logos/l'isle.jpg")}, {0, 0, 10, 10, QString()}};
    ASSERT_TRUE(Ecrit_logos_masque(1, 7));

    const auto textes = textes_masque;
    // Emptied after the copy, so that what is compared next must come from the base.
    textes_masque.clear();
    Lit_textes_masque(1, 7);
    ASSERT_EQ(textes_masque.size(), 2u);
    EXPECT_EQ(textes_masque[0].texte, QStringLiteral("Fabriqué par l'usine\r§USINE"));  // a LF after CR is dropped
    EXPECT_TRUE(textes_masque[0].gras);
    EXPECT_TRUE(textes_masque[0].souligne);
    EXPECT_FALSE(textes_masque[0].italique);
    EXPECT_EQ(textes_masque[1], textes[2]);
    logos_masque.clear();
    Lit_logos_masque(1, 7);
    ASSERT_EQ(logos_masque.size(), 2u);
    EXPECT_EQ(logos_masque[0].chemin, QStringLiteral("/srv/logos/l'isle.jpg"));

    // An older row without a barcode type reads as Code 39.
    base->Execute(QStringLiteral("UPDATE MASQUE_TEXTE SET TYPE_CODE_BARRE = NULL, CODE_BARRE = NULL"));
    Lit_textes_masque(1, 7);
    // This text was stored with type 2 and the barcode flag, so both results come from the Nulls.
    EXPECT_EQ(textes_masque[1].type_code_barre, 0);
    EXPECT_FALSE(textes_masque[1].code_barre);

    // No zone was written for mask 7 so far; with this one the deletion has rows to remove in all
    // three tables.
    masque_courant = {1, 0, 0, 100, 100, QStringLiteral("M")};
    ASSERT_TRUE(Ecrit_zone_masque(1, 7));
    ASSERT_TRUE(Supprime_masque(1, 7));
    for (const char* table : {"MASQUE", "MASQUE_TEXTE", "MASQUE_LOGO"})
        EXPECT_EQ(Lignes(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), QStringList{"0"}) << table;
}

INSTANTIATE_TEST_SUITE_P(Modes, Masques, ::testing::Values(Mode::Fichier, Mode::Sql_sqlite, Mode::Sql_mariadb),
                         testusine::Nom_mode);

}  // namespace
