// ALL, PR, NC, ALO, VERLAIX and WUP, byte for byte, with their site variants.
#include "formats/tagged_files/tagged_files.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "factories/correspondence/correspondence_tables.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_record.h"
#include "formats/drivers/formats_fixture.h"
#include "formula/import/formula_import.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/site_config.h"
#include "platform/text/textfile.h"

using namespace formats;
using formula::Type_formule;
using testformats::Exemple;
using testformats::Formats;
using testformats::Lignes_crlf;
using testsupport::Messages;

namespace {

// Puts the key in front of the lines, in the order given, so the expected ALL blocks can be listed
// without repeating it. The key must already carry its padding and its bar, as nothing is added
// between the two.
QStringList Avec_cle(const QString& cle, const QStringList& lignes) {
    QStringList r;
    for (const QString& l : lignes) r << cle + l;
    return r;
}

TEST_F(Formats, AllExempleAjouteApresLeFichier) {
    const QString cible = dossier + QStringLiteral("FORMULES.ALL");
    // The old text ends with a line break, so the formula appended after it starts on a line of
    // its own and ANCIEN stays a whole first line.
    testsupport::Ecrit_fichier(cible, "ANCIEN\r\n");
    ASSERT_TRUE(Transfert_RJE_ALL(Rje({Exemple()}), cible));
    // The third title is framed to the width of the names below it: LIBMP has 5 characters and 45
    // blanks follow, which makes 50, as do BLE TENDRE with 40 blanks and SOJA 48 with 43.
    const QString titres =
        QStringLiteral("27|COMP           |COGESTION      |COUSINE        |LIBMP") + QString(45, ' ') + "|PCT";
    const QStringList attendu =
        QStringList{"ANCIEN"} +
        Avec_cle(QStringLiteral("G1234          |"),
                 {"01|G1234",
                  "02|FR",
                  "03|ALIMENT VEAU 2",
                  "05|0",
                  "06|G1234",
                  "07|ALIMENT VEAU 2",
                  "08|",
                  "29|",
                  "09|7",
                  "28|",
                  "10|Table",
                  "11|10/01/2026 00:00:00",
                  "12|         0",
                  "13|         7",
                  "19|U12",
                  "22|100",
                  "23|utilisateur",
                  titres,
                  "14|2",
                  "15|V120           |G101           |V120           |BLE TENDRE" + QString(40, ' ') + "| 60.5000",
                  "15|M0450          |G202           |M0450          |SOJA 48" + QString(43, ' ') + "| 39.5000"});
    EXPECT_EQ(Lignes_crlf(cible), attendu);
    EXPECT_EQ(fichiers_joints, QStringList{cible});
}

TEST_F(Formats, AllSelonLeSite) {
    struct Cas {
        const char* systeme;
        const char* ligne_04;  // "" when none
        const char* ligne_21;
    };
    // A site is recognised by its name or by its number, with blanks around the number ignored: "
    // 42 " must give the same two lines as ORBEN_ZANTROVE. Number 35 gives neither line, which the
    // empty strings express.
    const Cas cas[] = {{"ORBEN_ZANTROVE", "04|10", "21|ZANTROVE"}, {" 42 ", "04|10", "21|ZANTROVE"},
                       {"LORMEVAL", "04|00", "21|LORMEVAL"},       {"41", "04|00", "21|LORMEVAL"},
                       {"NUBRELA", "04|1", "21|Nubrela"},          {"35", "", ""}};
    for (const auto& c : cas) {
        Type_formule f = Exemple();
        // The code is longer than the key column on purpose. It is cut to its first 15 characters,
        // CODE-DE-GESTION, and the loop below checks that no line escapes the cut.
        f.code_gestion = QStringLiteral("CODE-DE-GESTION-TRES-LONG");
        f.systeme = QString::fromLatin1(c.systeme);
        Fichier_formules fichier;
        ASSERT_TRUE(Ajoute_formule_ALL(f, fichier));
        const QString k = QStringLiteral("CODE-DE-GESTION|");
        for (const QString& l : fichier.Lignes()) ASSERT_TRUE(l.startsWith(k)) << qPrintable(l);
        const QStringList l = fichier.Lignes();
        EXPECT_EQ(l[3] == k + QString::fromLatin1(c.ligne_04), *c.ligne_04 != 0) << c.systeme;
        EXPECT_EQ(l.contains(k + QString::fromLatin1(c.ligne_21)), *c.ligne_21 != 0) << c.systeme;
        EXPECT_EQ(l.size(), 21 + (*c.ligne_04 ? 2 : 0) + (QString(c.ligne_04) == "04|1" ? 1 : 0)) << c.systeme;
    }

    // A NUBRELA site: line 04|10 again before the factory code, which gets a backslash in front.
    for (const auto& [code, attendu] : {std::pair{"U12", "19|\\U12"}, std::pair{"\\U12", "19|\\U12"}}) {
        Type_formule f = Exemple();
        f.systeme = QStringLiteral("16");
        f.code_usine = QString::fromLatin1(code);
        Fichier_formules fichier;
        Ajoute_formule_ALL(f, fichier);
        const int i = fichier.Lignes().indexOf(QStringLiteral("G1234          |") + attendu);
        // indexOf gives -1 for an absent line, so this assertion also protects the i - 1 of the
        // next check.
        ASSERT_GT(i, 0) << code;
        EXPECT_EQ(fichier.Lignes()[i - 1], QStringLiteral("G1234          |04|10"));
    }

    // Site 16: three column titles and ingredient lines without their first column.
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("16");
    Type_formule f = Exemple();
    Fichier_formules fichier;
    Ajoute_formule_ALL(f, fichier);
    // Compared with the plain title line, COGESTION is gone. Titles and ingredient lines have to
    // lose a column together, or the values would stand under the wrong titles.
    EXPECT_TRUE(fichier.Lignes().contains(QStringLiteral("G1234          |27|COMP           |COUSINE        |LIBMP") +
                                          QString(45, ' ') + "|PCT"));
    // The last line is the second ingredient: the leading M0450 has gone, while G202, the second
    // M0450 and the name keep their widths and their order.
    EXPECT_EQ(fichier.Lignes().last(), QStringLiteral("G1234          |15|G202           |M0450          |SOJA 48") +
                                           QString(43, ' ') + "| 39.5000");
}

// The ingredient lines' texts framed to their columns byte for byte, whatever their length and
// characters: cut when longer, filled with blanks, one byte a character in Windows-1252 ("?" for
// a character beyond it, a pair of surrogates included), the key shortened by such a character.
TEST_F(Formats, AllColonnesDesComposants) {
    // Builds the expected cell by framing the text first and encoding it afterwards. The order
    // matters: the width is counted on the text, not on the bytes that come out.
    const auto cadre = [](const QString& t, int largeur) {
        return platform::Encode_windows(foundation::Cadre_gauche(t, largeur));
    };
    const QString smiley = QStringLiteral("\U0001F600");
    // Lengths are chosen around the 15-character columns: empty, 1, exactly 15 and 16. Fourteen Z
    // before the smiley put its two surrogates at places 15 and 16, so the cut falls between the
    // halves of the pair.
    const QStringList textes{QString(),
                             QStringLiteral("A"),
                             QStringLiteral("EXACTEMENT-15-C"),
                             QStringLiteral("SEIZE-CARACTERES"),
                             QStringLiteral("Blé tendre œuf 5€ — ") + QString(60, QLatin1Char('x')),
                             smiley + QStringLiteral("code"),
                             QString(14, QLatin1Char('Z')) + smiley,
                             QString(49, QLatin1Char('N')) + smiley + QStringLiteral("fin")};
    // Each text is tried with a plain key and with a key that begins with a surrogate pair, as the
    // key stands at the head of every ingredient line and is framed by the same rule.
    for (const QString& code_gestion : {QStringLiteral("G1234"), smiley + QStringLiteral("G1234")})
        for (const QString& t : textes) {
            Type_formule f = Exemple();
            f.code_gestion = code_gestion;
            f.lignes[1].code_usine_mp = t;
            // The added G makes the management code differ from the factory code, so swapped
            // columns would show on the short texts. From 15 characters on, the G falls outside
            // the column and both cells look alike.
            f.lignes[1].code_gestion_mp = t + QStringLiteral("G");
            f.lignes[1].nom_mp = QStringLiteral("NOM ") + t;
            Fichier_formules fichier;
            ASSERT_TRUE(Ajoute_formule_ALL(f, fichier));
            // The factory code stands twice, before and after the management code. The check works
            // on the raw bytes, line break included, because decoding them into lines could hide a
            // column of the wrong byte length.
            const QByteArray attendu = cadre(code_gestion, 15) + "|15|" + cadre(t, 15) + "|" +
                                       cadre(t + QStringLiteral("G"), 15) + "|" + cadre(t, 15) + "|" +
                                       cadre(QStringLiteral("NOM ") + t, 50) + "| 60.5000\r\n";
            EXPECT_TRUE(fichier.octets.contains(attendu)) << qPrintable(t) << "\n" << attendu.constData();
        }
}

// An ALL file this program wrote imports back as a factory whose formulas come from ALL files reads
// it: name, date, both codes, names and percentages of each ingredient, at site 16 too.
TEST_F(Formats, AllRelu) {
    // Site 16 is tried next to 35 because its ingredient lines lack the first column: the import
    // has to find the codes and names at other places in the line.
    for (const char* site : {"35", "16"}) {
        factories::usine.CODE_USINE_ORBEN = QString::fromLatin1(site);
        Type_formule f = Exemple();
        f.code_gestion = QStringLiteral("1234");
        const QString cible = dossier + QStringLiteral("RELU.ALL");
        // The transfer appends to an existing ALL file. Without this removal the second site would
        // read back the first site's formula as well, and the size check on formules_lues would
        // fail.
        QFile::remove(cible);
        ASSERT_TRUE(Transfert_RJE_ALL(Rje({f}), cible)) << site;
        ASSERT_TRUE(formula::Importe_fichier_formules(cible, dossier + QStringLiteral("RELU.RJE"), false)) << site;
        EXPECT_TRUE(Messages::Affiches().empty()) << site;
        // The import leaves its result in the global formules_lues. The size is asserted before
        // element 0 is used; a failed import would otherwise lead to a read outside the vector.
        ASSERT_EQ(formula::formules_lues.size(), 1u) << site;
        const Type_formule& r = formula::formules_lues[0];
        EXPECT_EQ(r.code_gestion, QStringLiteral("1234")) << site;
        EXPECT_EQ(r.nom, f.nom) << site;
        EXPECT_EQ(r.date_validation, f.date_validation) << site;
        ASSERT_EQ(r.nb_lignes, 2) << site;
        // Ingredient lines are counted from 1 up to nb_lignes, unlike formules_lues, which starts
        // at 0.
        for (int i = 1; i <= 2; ++i) {
            EXPECT_EQ(r.lignes[size_t(i)].code_usine_mp, f.lignes[size_t(i)].code_usine_mp) << site << i;
            EXPECT_EQ(r.lignes[size_t(i)].code_gestion_mp, f.lignes[size_t(i)].code_gestion_mp) << site << i;
            EXPECT_EQ(r.lignes[size_t(i)].nom_mp, f.lignes[size_t(i)].nom_mp) << site << i;
            EXPECT_DOUBLE_EQ(r.lignes[size_t(i)].pourcentage, f.lignes[size_t(i)].pourcentage) << site << i;
        }
        EXPECT_DOUBLE_EQ(r.total, 100) << site;
    }
}

TEST_F(Formats, PrAvecCodesDeCorrespondance) {
    // Only material 101 has an entry. Its line therefore shows B7 in place of V120, while material
    // 202 keeps its own code M0450. The table and its count are separate globals and must be set
    // together.
    factories::table_cor_mp = {{QStringLiteral("101"), QStringLiteral("B7"), QStringLiteral("1"), {}}};
    factories::nb_table_cor_mp = 1;
    const QString cible = dossier + QStringLiteral("FORMULES.PR");
    // The same formula is sent twice to show that the time and date lines are repeated for each
    // formula, so the file is the block written two times over.
    ASSERT_TRUE(Transfert_RJE_PR(Rje({Exemple(), Exemple()}), cible));
    const QStringList bloc{" PR  09:30",
                           " ALL 14-DEC-26",
                           "G1234,ALIMENT VEAU 2",
                           "      0.000,",
                           "      0.000,",
                           "      0.000,",
                           "      0.000,2000.000,   1,.   ,10-JAN-26",
                           "    2,",
                           "   B7,  60.5000,BLE TENDRE",
                           "M0450,  39.5000,SOJA 48",
                           "    3,",
                           "     16.5000,PROT",
                           "   2250.0000,ENERGIE",
                           "      0.0000,LYS"};
    EXPECT_EQ(Lignes_crlf(cible), bloc + bloc);
    // Table and count are emptied together, since they are globals that would otherwise still give
    // B7 to whatever runs next.
    factories::table_cor_mp.clear();
    factories::nb_table_cor_mp = 0;
}

TEST_F(Formats, NcEnteteUneFoisEtNombres) {
    Type_formule f = Exemple();
    // Whole percentages check that one decimal is still written: 3 becomes 3.0 and 97 becomes
    // 97.0. The second formula keeps 60.5, which tells the two blocks apart.
    f.lignes[1].pourcentage = 3;
    f.lignes[2].pourcentage = 97;
    const QString cible = dossier + QStringLiteral("FORMULES.NC");
    // Unlike the ALL transfer, this one starts the file afresh: ANCIEN must be gone, and the eight
    // header lines come first.
    testsupport::Ecrit_fichier(cible, "ANCIEN\r\n");
    ASSERT_TRUE(Transfert_RJE_NC(Rje({f, Exemple()}), cible));
    const QStringList l = Lignes_crlf(cible);
    const QStringList entete{"\"SGLMIX\",",    "35,'\"\", ",     "\"FM\", ",    "\"EXP\", ",
                             "\"14/12/26\", ", "\"09:30:15\", ", "4,0,0,1,1, ", "0, "};
    // The line "4," counts the three nutrients plus the [VOLUME] line written ahead of them,
    // whereas the "2, " higher up is the plain number of ingredients.
    const QStringList formule{"\"G1234\", ",
                              "\"ALIMENT VEAU 2\", ",
                              "\"14/12/26\", ",
                              "\"14/12/26\", ",
                              "\" \", ",
                              "2000.0, ",
                              "\"1\", ",
                              "\" \", ",
                              "\" \", ",
                              "\" \", ",
                              "\"G1234\", ",
                              "0, ",
                              "0, ",
                              "2, ",
                              "3.0,\"G101\",\"BLE TENDRE\",\" \",\" \",\"V120\",",
                              "97.0,\"G202\",\"SOJA 48\",\" \",\" \",\"M0450\",",
                              "4,",
                              "100.0,1,\"[VOLUME]\", ",
                              "16.5,1,\"PROT\", ",
                              "2250.0,1,\"ENERGIE\", ",
                              "0.0,0,\"LYS\", "};
    ASSERT_EQ(l.mid(0, 8 + 21), entete + formule);
    // The second formula of the call has no header of its own.
    EXPECT_EQ(l.size(), 8 + 21 + 21);
    // The second formula starts at index 29, after 8 header lines and 21 lines of the first. Its
    // first ingredient is 14 lines further on.
    EXPECT_EQ(l[29 + 14], QStringLiteral("60.5,\"G101\",\"BLE TENDRE\",\" \",\" \",\"V120\","));

    // A file already there (not deleted beforehand) gets no header.
    Type_formule g = Exemple();
    ASSERT_TRUE(Ecrit_formule_NC(g, cible));
    EXPECT_EQ(Lignes_crlf(cible).size(), 50 + 21);
}

TEST_F(Formats, NcNommeLUsineDeLaBasePropre) {
    auto base = testusine::Prepare_base(testusine::Mode::Fichier);
    base->Execute(QStringLiteral("INSERT INTO USINES(CODE_USINE, NOM_USINE) VALUES(7, 'MOULIN DE L''ISLE')"));
    factories::CODE_USINE = 7;
    Type_formule f = Exemple();
    Fichier_formules fichier;
    ASSERT_TRUE(Ajoute_formule_NC(f, fichier));
    EXPECT_EQ(fichier.Lignes()[1], QStringLiteral("35,'\"MOULIN DE L'ISLE\", "));
}

TEST_F(Formats, AloSansPremiereLigneEtNumeroDOrdre) {
    Type_formule f = Exemple();
    // An eight-digit number shows which part is kept: 12345678 gives 5678, while the example's own
    // 1234 gives four blanks in the second block, so the field holds the digits from the fifth on.
    f.numero = 12345678;
    const QString cible = dossier + QStringLiteral("FORMULES.ALO");
    testsupport::Ecrit_fichier(cible, "ANCIEN\r\n");
    ASSERT_TRUE(Transfert_RJE_ALO(Rje({f, Exemple()}), cible));
    // The nutrient line is 200 zeros, each followed by a tab, even though the example formula has
    // nutrients of its own with values.
    const QString nutriments = QStringLiteral("0.000\t").repeated(200);
    // Codes are cut to four characters, G1234 to G123 with .00 after it and M0450 to M045, and the
    // name is filled to 60 characters (14 plus 46 blanks). The block opens with an empty line and
    // closes with two.
    const QStringList premiere{"",
                               "G123.00",
                               "Usine Formule NoOrdre Libelle NoOptim DateMiseEnFab",
                               "0\tG123.00\t5678\tALIMENT VEAU 2" + QString(46, ' ') + "\t0\t10/01/2026",
                               "Etab. Num Mp. Compatibilite0 Compatibilite1 Compatibilite2",
                               "0\tV120\tFiller\tFiller\tFiller\t60.500",
                               "0\tM045\tFiller\tFiller\tFiller\t39.500",
                               "",
                               "NUTRIMENTS",
                               "**",
                               nutriments,
                               "",
                               ""};
    const QStringList l = Lignes_crlf(cible);
    ASSERT_EQ(l.size(), 26);
    EXPECT_EQ(l.mid(0, 13), premiere);
    EXPECT_EQ(l[16], QStringLiteral("0\tG123.00\t    \tALIMENT VEAU 2") + QString(46, ' ') + "\t0\t10/01/2026");
    EXPECT_EQ(fichiers_joints, QStringList{cible});

    // A factory code shorter than four characters is filled with zeros.
    Type_formule g = Exemple();
    g.lignes[1].code_usine_mp = QStringLiteral("7");
    Fichier_formules fichier;
    Ajoute_formule_ALO(g, fichier);
    EXPECT_EQ(fichier.Lignes()[5], QStringLiteral("0\t0007\tFiller\tFiller\tFiller\t60.500"));
}

TEST_F(Formats, VerlaixAvecEtSansNutriments) {
    const QString rje = Rje({Exemple(), testformats::Doublons()});
    const QString cible = dossier + QStringLiteral("VERLAIX.TXT");
    // With false, a nutrient count and the nutrients follow the ingredients. A formula without
    // nutrients still gets its count, " 0 ". The second ingredient of U555 has no factory code,
    // and its column stays as an empty one between two tabs.
    ASSERT_TRUE(Transfert_RJE_VERLAIX(rje, cible, false));
    EXPECT_EQ(Lignes_crlf(cible),
              QStringList({"U12\tALIMENT VEAU 2\t7", " 2 ", "101\tV120\tBLE TENDRE\t60.500",
                           "202\tM0450\tSOJA 48\t39.500", " 3 ", "13\t16.500", "20\t2250.000", "31\t0.000",
                           "U555\tTRUIE- GESTANTE\t2", " 2 ", "1\tU1\tMP 1\t30.000", "2\t\tMP 2\t70.000", " 0 "}));
    // With true, the nutrient count goes along with the nutrients, so the next formula follows
    // directly. The same target is used again and must be replaced, not extended.
    ASSERT_TRUE(Transfert_RJE_VERLAIX(rje, cible, true));
    EXPECT_EQ(Lignes_crlf(cible), QStringList({"U12\tALIMENT VEAU 2\t7", " 2 ", "101\tV120\tBLE TENDRE\t60.500",
                                               "202\tM0450\tSOJA 48\t39.500", "U555\tTRUIE- GESTANTE\t2", " 2 ",
                                               "1\tU1\tMP 1\t30.000", "2\t\tMP 2\t70.000"}));
}

TEST_F(Formats, WupSelonLeSite) {
    const QString rje = Rje({Exemple(), testformats::Doublons()});
    const QString cible = dossier + QStringLiteral("FORMULES.DAT");

    ASSERT_TRUE(Transfert_RJE_WUP(rje, cible));
    EXPECT_EQ(Lignes_crlf(cible),
              QStringList({"FU12   ALIMENT VEAU 2           000007       10012026       0000.000",
                           "MV120    " + QString(32, ' ') + "060.500", "MM0450   " + QString(32, ' ') + "039.500",
                           "FU555  TRUIE- GESTANTE          000002       05032026       0000.000",
                           "MU1      " + QString(32, ' ') + "030.000", "M        " + QString(32, ' ') + "070.000"}));

    factories::usine.CODE_USINE_ORBEN = QStringLiteral("20");
    // The formula's code takes four characters here: U12 gets one blank and U555 none before the
    // three-digit version, giving EU12 007 and EU555002. Ingredient codes do not follow this
    // width, as M0450 keeps its five characters.
    factories::usine.NB_CAR_WUP = 4;
    ASSERT_TRUE(Transfert_RJE_WUP(rje, cible));
    EXPECT_EQ(Lignes_crlf(cible),
              QStringList({"EU12 007ALIMENT VEAU 2           10-01-26", "LV120     60.500", "LM0450    39.500",
                           "EU555002TRUIE- GESTANTE          05-03-26", "LU1       30.000", "L         70.000"}));

    factories::usine.CODE_USINE_ORBEN = QStringLiteral("40");
    ASSERT_TRUE(Transfert_RJE_WUP(rje, cible));
    const QStringList l = Lignes_crlf(cible);
    ASSERT_EQ(l.size(), 2);
    // One line per formula: 44 characters of heading, 30 places of 14 characters for ingredients
    // (8 for the code, 6 for the percentage) and 5 for one nutrient value, hence 44 + 420 + 5 =
    // 469.
    EXPECT_EQ(l[0].size(), 469);
    EXPECT_EQ(l[0].left(72),
              QStringLiteral("U12     ALIMENT VEAU 2           100120267  V120    060.50M0450   039.50"));
    // Two of the 30 places are used, up to character 72. The other 28 stay blank, 28 x 14 = 392,
    // which keeps the last value at position 464.
    EXPECT_EQ(l[0].mid(72, 392), QString(392, ' '));
    EXPECT_EQ(l[0].mid(464), QStringLiteral("16.50"));
    // The second formula has no nutrient to show, so its five characters are blanks and the line
    // keeps its length.
    EXPECT_EQ(l[1].mid(464), QStringLiteral("     "));
}

TEST_F(Formats, WupSite40RefuseLaFormuleTropLongue) {
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("40");
    const QString cible = dossier + QStringLiteral("FORMULES.DAT");
    // The answer is queued before the call, for the message the refusal will show.
    Messages::Repondre(platform::Reponse::Ok);
    // The transfer reports failure as soon as one formula is refused, yet the accepted one is
    // still written, as the checks below show.
    EXPECT_FALSE(Transfert_RJE_WUP(
        Rje({testformats::Lignes(30, 30, QStringLiteral("T30")), testformats::Lignes(31, 31, QStringLiteral("T31"))}),
        cible));
    EXPECT_EQ(Messages::Textes(), QStringList{"La formule T31 (FORMULE 31 LIGNES) n'est pas envoyée : elle a 31 "
                                              "matières premières et le fichier WUP de ce site n'en accepte que 30 !"});
    // The formula of 30 lines fills its line exactly; the other one is not in the file.
    const QStringList l = Lignes_crlf(cible);
    ASSERT_EQ(l.size(), 1);
    // The thirtieth place starts at 44 + 29 x 14 = 450. Thirty equal parts of 100 give 3.33,
    // written 003.33.
    EXPECT_EQ(l[0].mid(450, 14), QStringLiteral("C30     003.33"));
    EXPECT_EQ(l[0].size(), 469);
}

TEST_F(Formats, WupUnFichierParFormuleApresSuppressionDesAnciens) {
    // A star in the target asks for one file per formula, with the management code in its place:
    // A1 gives FA1.TXT. Old files matching the pattern are deleted first, so FVIEUX.TXT goes and
    // AUTRE.TXT stays.
    const QString cible = dossier + QStringLiteral("F*.TXT");
    testsupport::Ecrit_fichier(dossier + QStringLiteral("FVIEUX.TXT"), "X\r\n");
    testsupport::Ecrit_fichier(dossier + QStringLiteral("AUTRE.TXT"), "X\r\n");
    ASSERT_TRUE(Transfert_RJE_WUP(
        Rje({testformats::Lignes(2, 1, QStringLiteral("A1")), testformats::Lignes(3, 2, QStringLiteral("B2"))}),
        cible));
    EXPECT_EQ(QDir(dossier).entryList({QStringLiteral("*.TXT")}, QDir::Files, QDir::Name),
              QStringList({"AUTRE.TXT", "FA1.TXT", "FB2.TXT"}));
    // One formula line plus one line per ingredient: 2 + 1 = 3 here and 3 + 1 = 4 for B2.
    EXPECT_EQ(Lignes_crlf(dossier + QStringLiteral("FA1.TXT")).size(), 3);
    EXPECT_EQ(Lignes_crlf(dossier + QStringLiteral("FB2.TXT")).size(), 4);
    // Every file written is listed, never the pattern: each one is sent and mailed.
    EXPECT_EQ(fichiers_joints, QStringList({dossier + "FA1.TXT", dossier + "FB2.TXT"}));

    // A management code from the formulation base names its file through the file-name cleaning:
    // no code can reach another folder, and one that names no file refuses its formula.
    QDir().mkpath(dossier + QStringLiteral("usine/"));
    const QString modele = dossier + QStringLiteral("usine/*.WUP");
    Messages::Repondre(platform::Reponse::Ok);
    // The slashes of the first code become underscores, which keeps its file in the folder. The
    // second code is refused, and the call returns false without holding back the first formula.
    EXPECT_FALSE(Transfert_RJE_WUP(
        Rje({testformats::Lignes(2, 4, QStringLiteral("../../PIEGE")), testformats::Lignes(2, 5, QStringLiteral(".."))},
            QStringLiteral("PIEGE.RJE")),
        modele));
    EXPECT_EQ(Messages::Textes(), QStringList{"La formule .. (FORMULE 2 LIGNES) n'est pas envoyée : son code \"..\" ne "
                                              "peut pas nommer son fichier WUP !"});
    // Hidden is needed in the filter, because a name that begins with a dot counts as hidden on
    // Unix and would be left out of the list.
    EXPECT_EQ(QDir(dossier + QStringLiteral("usine/")).entryList(QDir::Files | QDir::Hidden),
              QStringList{".._.._PIEGE.WUP"});
    EXPECT_FALSE(QFileInfo::exists(dossier + QStringLiteral("usine/../../PIEGE.WUP")));
    EXPECT_EQ(fichiers_joints, QStringList{dossier + "usine/.._.._PIEGE.WUP"});
    Messages::Efface();

    // A file the factory's system holds stops the driver before anything is written.
    QFile::setPermissions(dossier + QStringLiteral("FA1.TXT"), QFile::ReadOwner);
    // The list is emptied so that the final count concerns this call alone. FA1.TXT, now
    // read-only, matches the pattern and blocks the whole transfer, and the message names the
    // pattern rather than that file.
    Fixe_fichiers_joints({});
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Transfert_RJE_WUP(Rje({testformats::Lignes(5, 3, QStringLiteral("C3"))}), cible));
    EXPECT_EQ(Messages::Textes(), QStringList{"Le fichier destination " + cible + " est bloqué par WUP !"});
    EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("FC3.TXT")));
    EXPECT_EQ(Nb_fichiers_joints, 0);
}

}  // namespace
