// FAB, LIM, DAT (and its site-61 variant), ZEFT and TRUMELIS, byte for byte.
#include "formats/fixed_files/fixed_files.h"

#include <gtest/gtest.h>

#include "factories/record/factory_record.h"
#include "formats/drivers/formats_fixture.h"
#include "platform/text/textfile.h"

using namespace formats;
using formula::Type_formule;
using testformats::Exemple;
using testformats::Formats;
using testformats::Lignes_crlf;

namespace {

// Repeats the filler of one empty slot, so an expected record can be written as its used slots
// plus the number left over.
QString Fois(const QString& motif, int n) { return motif.repeated(n); }
QString Blancs(int n) { return QString(n, QLatin1Char(' ')); }

// The FAB record has fixed columns: 43 characters of heading, then 100 slots each for codes (4),
// names (24), a two-character field and percentages (6), then 100 blanks. That is 43 + 400 + 2400
// + 200 + 600 + 100 = 3743. Codes are aligned right and cut to four, so M0450 becomes M045.
TEST_F(Formats, FabExempleOctetPourOctet) {
    const QString cible = dossier + QStringLiteral("FAB10");
    ASSERT_TRUE(Transfert_RJE_FAB(Rje({Exemple()}), cible));
    const QString attendu = QStringLiteral(" U12") + "007" + "ALIMENT VEAU 2          " + "100126" + "  2000" + "V120" +
                            "M045" + Fois("   0", 98) + "BLE TENDRE              " + "SOJA 48                 " +
                            Blancs(24 * 98) + Fois(" 0", 100) + "60.500" + "39.500" + Fois(" 0.000", 98) + Blancs(100);
    // Checks the expected text itself first, so a slip in its filler counts is not mistaken for a
    // driver error.
    ASSERT_EQ(attendu.size(), 3743);
    EXPECT_EQ(testsupport::Lit_fichier(cible), attendu.toLatin1() + "\r\n");
    // Listed, as every driver lists its file: a mail carries it.
    EXPECT_EQ(fichiers_joints, QStringList{cible});
}

TEST_F(Formats, FabAuxLimites) {
    // 100 lines: no empty slot; percentages of 0.5 and 100 and a version of 1234.
    Type_formule cent = testformats::Lignes(100);
    // Three characters are kept for the version, and the first ones win: 1234 gives 123.
    cent.indice_version = 1234;
    cent.lignes[1].pourcentage = 0.5;
    // 100.000 would need seven characters, so in the six-character column it loses a decimal and
    // becomes 100.00.
    cent.lignes[2].pourcentage = 100;
    cent.lignes[3].pourcentage = 5.5;
    const QString cible = dossier + QStringLiteral("FAB10");
    ASSERT_TRUE(Transfert_RJE_FAB(Rje({cent, Exemple()}), cible));
    const QStringList lignes = Lignes_crlf(cible);
    ASSERT_EQ(lignes.size(), 2);
    for (const QString& l : lignes) EXPECT_EQ(l.size(), 3743);
    const QString& l = lignes[0];
    EXPECT_EQ(l.mid(4, 3), QStringLiteral("123"));
    EXPECT_FALSE(l.mid(43, 400).contains(QStringLiteral("   0")));
    // The last code slot starts 99 * 4 = 396 characters into the code area.
    EXPECT_EQ(l.mid(43 + 396, 4), QStringLiteral("C100"));
    // Percentages start at 43 + 400 + 2400 + 200 = 3043, and the hundredth one lies 99 * 6 = 594
    // further on.
    const int pourcentages = 43 + 400 + 2400 + 200;
    EXPECT_EQ(l.mid(pourcentages, 18), QStringLiteral(" 0.500100.00 5.500"));
    EXPECT_EQ(l.mid(pourcentages + 594, 6), QStringLiteral(" 1.000"));
}

TEST_F(Formats, FabGardeSesColonnesAvecUnCaractereHorsWindows1252) {
    // A character Windows-1252 lacks is one "?" whatever its UTF-16 units: the columns after it
    // stay where the layout puts them.
    Type_formule f = Exemple();
    f.lignes[1].nom_mp = QStringLiteral("BLE \U0001F33E TENDRE");
    // Three characters once encoded, though four UTF-16 units here. Padding must count the encoded
    // form: "?V1" gets one blank in its four-character slot.
    f.lignes[1].code_usine_mp = QStringLiteral("\U0001F33EV1");
    const QString cible = dossier + QStringLiteral("FAB10");
    ASSERT_TRUE(Ecrit_formule_FAB(f, cible));
    const QByteArray l = testsupport::Lit_fichier(cible);
    ASSERT_EQ(l.size(), 3743 + 2);
    EXPECT_EQ(l.mid(43, 8), QByteArray(" ?V1M045"));
    // Names start at 43 + 400 = 443, and two slots of 24 make the 48 bytes compared.
    EXPECT_EQ(l.mid(443, 48), QByteArray("BLE ? TENDRE            SOJA 48                 "));
}

TEST_F(Formats, LimExempleEtRemplissageJusquATrente) {
    Type_formule f = Exemple();
    // The œ exists in Windows-1252 but not in Latin-1, so it shows which encoding is used. The bar
    // in the name is also the field separator and is written as it stands.
    f.nom = QStringLiteral("Bœuf été|bio");
    const QString cible = dossier + QStringLiteral("LIM");
    ASSERT_TRUE(Transfert_RJE_LIM(Rje({f, testformats::Lignes(31)}), cible));
    const QByteArray octets = testsupport::Lit_fichier(cible);
    // Two lines are used, so 28 empty pairs fill the record up to 30.
    const QString premiere = QStringLiteral("1234|7|Bœuf été|bio|10/01/2026|2000|2|V120|60.500|M0450|39.500") +
                             Fois(QStringLiteral("| |0"), 28);
    EXPECT_TRUE(octets.startsWith(platform::Encode_windows(premiere) + "\r\n"));
    EXPECT_TRUE(
        octets.contains("\x9C"
                        "uf \xE9t\xE9|bio"));  // Windows-1252
    const QStringList lignes = Lignes_crlf(cible);
    ASSERT_EQ(lignes.size(), 2);
    // Six heading fields plus 31 code and percentage pairs: 30 is a minimum to fill up to, not a
    // limit that cuts.
    EXPECT_EQ(lignes[1].split('|').size(), 6 + 62);
    // 100 / 31 = 3.2258..., rounded to three decimals and padded with a zero to six characters.
    EXPECT_TRUE(lignes[1].endsWith(QStringLiteral("|C31|03.226")));
}

TEST_F(Formats, DatExempleDoublonsEtVersionCoupee) {
    Type_formule grande = testformats::Lignes(31);
    grande.indice_version = 1234;
    const QString cible = dossier + QStringLiteral("FORMULES.DAT");
    // Leaves old content in the target. The first lines read back must already be the new formula,
    // which shows that DAT replaces the file.
    testsupport::Ecrit_fichier(cible, "ANCIEN\r\n");
    ASSERT_TRUE(Transfert_RJE_DAT(Rje({Exemple(), testformats::Doublons(), grande}), cible));
    const QStringList l = Lignes_crlf(cible);
    // DAT puts one value on a line: three heading lines plus 30 pairs make 63 lines for a formula
    // of up to 30 lines. The next formula therefore starts at index 63 and the third at 126.
    QStringList exemple{"G1234", "ALIMENT VEAU 2", "007", "V120", "060.500", "M0450", "039.500"};
    for (int i = 0; i < 28; ++i)
        exemple << ""
                << "000.000";
    ASSERT_EQ(l.mid(0, 63), exemple);
    // The two U1 lines and the two lines without code became one each: 28 fill pairs.
    QStringList doublons{"D555", "TRUIE- GESTANTE", "002", "U1", "030.000", "", "070.000"};
    for (int i = 0; i < 28; ++i)
        doublons << ""
                 << "000.000";
    ASSERT_EQ(l.mid(63, 63), doublons);
    // 31 lines, no fill, the version cut to three characters.
    EXPECT_EQ(l.mid(126, 3), QStringList({"L", "FORMULE 31 LIGNES", "123"}));
    EXPECT_EQ(l.size(), 126 + 3 + 62);
    EXPECT_EQ(l.last(), QStringLiteral("003.226"));
    EXPECT_EQ(fichiers_joints, QStringList{cible});
}

TEST_F(Formats, DatDuSite61PourChaqueFormule) {
    // The site code selects the layout, so it must be set before the transfer. This one is
    // separated by tabs, leaves the version unpadded and gives the number of lines between blanks;
    // a line without a code starts with the tab.
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("61");
    const QString cible = dossier + QStringLiteral("FORMULES.TXT");
    ASSERT_TRUE(Transfert_RJE_DAT(Rje({Exemple(), testformats::Doublons()}), cible));
    // No merging, no fill lines.
    EXPECT_EQ(Lignes_crlf(cible),
              QStringList({"G1234\tALIMENT VEAU 2\t7", " 2 ", "V120\t060.500", "M0450\t039.500",
                           "D555\tTRUIE- GESTANTE\t2", " 4 ", "U1\t010.000", "\t030.000", "U1\t020.000", "\t040.000"}));
}

TEST_F(Formats, ZeftEtTrumelis) {
    Type_formule f = Exemple();
    // ZEFT and TRUMELIS write the version 1234 in full, where FAB and DAT cut it to 123. Shorter
    // versions are still padded, as 002 below.
    f.indice_version = 1234;
    const QString rje = Rje({f, testformats::Doublons()});
    const QString zeft = dossier + QStringLiteral("FORMULES.ZEFT");
    ASSERT_TRUE(Transfert_RJE_ZEFT(rje, zeft));
    const QStringList z = Lignes_crlf(zeft);
    ASSERT_EQ(z.size(), 2 * 63);
    EXPECT_EQ(z.mid(0, 7), QStringList({"G1234", "ALIMENT VEAU 2", "1234", "V120", "060.500", "M0450", "039.500"}));
    // No merging: four lines, 26 fill pairs.
    EXPECT_EQ(z.mid(63, 11), QStringList({"D555", "TRUIE- GESTANTE", "002", "U1", "010.000", "", "030.000", "U1",
                                          "020.000", "", "040.000"}));

    const QString trumelis = dossier + QStringLiteral("FORMULES.TRUMELIS");
    ASSERT_TRUE(Transfert_RJE_TRUMELIS(rje, trumelis));
    const QStringList premier{" 1234 ", "ALIMENT VEAU 2",           "1234",
                              " 2 ",    "BLE TENDRE\t101\t060.500", "SOJA 48\t202\t039.500"};
    const QStringList t = Lignes_crlf(trumelis);
    // Four heading lines plus one for each raw material: 4 + 2 = 6 for the first formula and 4 + 4
    // = 8 for the second.
    ASSERT_EQ(t.size(), 6 + 8);
    EXPECT_EQ(t.mid(0, 6), premier);
    EXPECT_EQ(t.mid(6, 4), QStringList({" 555 ", "TRUIE- GESTANTE", "002", " 4 "}));
    // A second send goes after the first.
    ASSERT_TRUE(Transfert_RJE_TRUMELIS(Rje({Exemple()}, QStringLiteral("AUTRE.RJE")), trumelis));
    const QStringList deux = Lignes_crlf(trumelis);
    // The 14 earlier lines must remain unchanged ahead of the 6 new ones: TRUMELIS adds to its
    // file, where DAT starts over.
    ASSERT_EQ(deux.size(), 14 + 6);
    EXPECT_EQ(deux.mid(0, 14), t);
    EXPECT_EQ(deux[14], QStringLiteral(" 1234 "));
    EXPECT_EQ(deux[16], QStringLiteral("007"));
}

}  // namespace
