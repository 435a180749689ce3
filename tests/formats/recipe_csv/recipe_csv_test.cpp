// The recipe CSV file and its printed control sheet.
#include "formats/recipe_csv/recipe_csv.h"

#include <gtest/gtest.h>
#include <QFile>

#include "factories/record/factory_fixture.h"
#include "formats/drivers/format_driver.h"
#include "formats/drivers/formats_fixture.h"
#include "foundation/startup/site_config.h"
#include "platform/ui/printing.h"

using namespace formats;
using formula::Type_formule;
using testformats::Exemple;
using testformats::Formats;
using testformats::Lignes_crlf;
using testsupport::Messages;

namespace {

// Stands in for the prohibition texts of the base: the sheet functions receive it as a parameter.
// An empty text means that the code is not a prohibition.
QString Interdit(const QString& code) {
    return code == QLatin1String("PROT") || code == QLatin1String("LYS")
               ? QStringLiteral("NE PAS FABRIQUER POUR ") + code
               : QString();
}

TEST(Recette_csv, ActionsNumerosEtQuantites) {
    // Composition lines are counted from 1; index 0 is not used here.
    Type_formule trois = testformats::Lignes(3);
    trois.nom = QStringLiteral("PORC");
    trois.lignes[1].code_usine_mp = QStringLiteral("V120");
    trois.lignes[1].quantite_batch = 12.345;
    trois.lignes[2].code_usine_mp = QStringLiteral("M0450");
    trois.lignes[2].quantite_batch = 12.25;
    trois.lignes[3].code_usine_mp = QStringLiteral("v7");
    trois.lignes[3].quantite_batch = 1333.33;
    Type_formule vingt_cinq = testformats::Lignes(25);
    vingt_cinq.nom = QStringLiteral("VEAU");
    const QStringList l = Lignes_recette_csv({trois, vingt_cinq});
    // The size is the same whatever the formulas hold: two heading lines, the name, three blocks
    // of 25 lines and the form number, so 2 + 1 + 75 + 1 = 79. The line at index k carries the
    // field f(k-1).
    ASSERT_EQ(l.size(), 79);
    EXPECT_EQ(l.mid(0, 3), QStringList({":IngredientName;IngredientType;Unit;recipe;recipe", ":Names;;main;PORC;VEAU",
                                        "f1;Message;z_form_name;PORC;VEAU"}));
    // The action depends on the first letter of the factory code: V120 and v7 give 1 in either
    // case, M0450 gives 6. A slot past the last line gives 0, as in the fourth line here.
    EXPECT_EQ(l.mid(3, 4), QStringList({"f2;Analog;z_dv_actn_1;1;6", "f3;Analog;z_dv_actn_2;6;6",
                                        "f4;Analog;z_dv_actn_3;1;6", "f5;Analog;z_dv_actn_4;0;6"}));
    EXPECT_EQ(l[27], QStringLiteral("f26;Analog;z_dv_actn_25;0;6"));
    // The number is the code without its letter, and leading zeros are kept: M0450 gives 0450.
    EXPECT_EQ(l.mid(28, 4), QStringList({"f27;Analog;z_dv_numb_1;120;1", "f28;Analog;z_dv_numb_2;0450;2",
                                         "f29;Analog;z_dv_numb_3;7;3", "f30;Analog;z_dv_numb_4;0;4"}));
    EXPECT_EQ(l[52], QStringLiteral("f51;Analog;z_dv_numb_25;0;25"));
    // Quantities are written in tenths without a decimal point: 12.345 becomes 123 and 1333.33
    // becomes 13333. 12.25 falls on a half, 122.5, and is rounded up to 123.
    EXPECT_EQ(l.mid(53, 4), QStringList({"f52;Analog;z_dv_data_1;123;1600", "f53;Analog;z_dv_data_2;123;1600",
                                         "f54;Analog;z_dv_data_3;13333;1600", "f55;Analog;z_dv_data_4;0;1600"}));
    EXPECT_EQ(l[77], QStringLiteral("f76;Analog;z_dv_data_25;0;1600"));
    EXPECT_EQ(l[78], QStringLiteral("f77;Analog;z_form_no"));
    // Without a formula the layout is still complete; only the columns of values are gone.
    EXPECT_EQ(Lignes_recette_csv({}).size(), 79);
}

TEST_F(Formats, FicheDeControle) {
    Type_formule f = Exemple();
    const QString regle(85, '*');
    // The name takes 40 columns, then the code, the percentage, the weight and the running total
    // take 10 each. With a batch of 2000 the first line weighs 60.50 % of it, 1210.00, and the
    // second 790.00, which brings the total to 2000.00.
    const QStringList attendu{
        "GAMBREUX TUSKARINE" + QString(41, ' ') + "14/12/2026",
        regle,
        "NOM : ALIMENT VEAU 2, G1234     TIVRAS : U12 VER 7",
        regle,
        "",
        "NomMP" + QString(35, ' ') + "NumMP     " + "       %MP" + "     Poids" + "    Cumulé",
        "BLE TENDRE" + QString(30, ' ') + "V120      " + "     60.50" + "   1210.00" + "   1210.00",
        "SOJA 48" + QString(33, ' ') + "M0450     " + "     39.50" + "    790.00" + "   2000.00",
        "",
        regle,
        QString(35, ' ') + "INTERDITS EVENTUELS",
        regle,
        "",
        "PROT       : NE PAS FABRIQUER POUR PROT",
        "",
        regle,
        "",
        "    Date" + QString(35, ' ') + "VISA DE CONTROLE"};
    // LYS is a prohibition code, but its value is 0: no line.
    EXPECT_EQ(Lignes_fiche_controle(f, Interdit), attendu);

    // No batch size: a batch of 2000 kg; every line listed, past the 25th too.
    Type_formule g = testformats::Lignes(27);
    g.taille_batch = 0;
    g.lignes[1].pourcentage = 2.5;
    const QStringList l = Lignes_fiche_controle(g, Interdit);
    // Column 60 is where the weight starts, after 40 + 10 + 10. 2.5 % of the default 2000 kg gives
    // 50.00.
    EXPECT_EQ(l[6].mid(60, 10), QStringLiteral("     50.00"));
    // Index 6 is the first composition line, so 6 + 26 is the 27th.
    EXPECT_TRUE(l[6 + 26].startsWith(QStringLiteral("MATIERE 27")));
}

TEST_F(Formats, InterditsDeLaBasePropre) {
    auto base = testusine::Prepare_base(testusine::Mode::Fichier);
    base->Execute(
        QStringLiteral("INSERT INTO INTERDITS(CODE_INTERDIT, TEXTE_INTERDIT) VALUES('PROT', 'Interdit aux "
                       "ruminants'), ('VIDE', NULL)"));
    EXPECT_EQ(factories::Renvoie_texte_interdit(QStringLiteral("PROT")), QStringLiteral("Interdit aux ruminants"));
    // Codes are compared with their case, so "prot" finds nothing. A NULL text reads as an empty
    // one, just like an unknown code.
    EXPECT_EQ(factories::Renvoie_texte_interdit(QStringLiteral("prot")), QString());
    EXPECT_EQ(factories::Renvoie_texte_interdit(QStringLiteral("VIDE")), QString());
    // The real lookup has the signature of the callback and is passed as it is.
    EXPECT_TRUE(Lignes_fiche_controle(Exemple(), factories::Renvoie_texte_interdit)
                    .contains(QStringLiteral("PROT       : Interdit aux ruminants")));
}

TEST_F(Formats, CsvRefuseLaFormuleTropLongueEtImprimeLesFiches) {
    ASSERT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
    const QString pdf = dossier + QStringLiteral("fiche.pdf");
    platform::Fixe_fichier_sortie(pdf);
    const QString cible = dossier + QStringLiteral("CR.CSV");
    // Old content that must be gone afterwards: the file is replaced, not extended.
    testsupport::Ecrit_fichier(cible, "ancien\r\n");
    Messages::Repondre(platform::Reponse::Ok);
    // One refused formula makes the result false, but it does not stop the sending: the second
    // formula is written and its sheet printed.
    EXPECT_FALSE(
        Transfert_RJE_CSV(Rje({testformats::Lignes(27, 27, QStringLiteral("L27")), Exemple()}), cible, Interdit));
    EXPECT_EQ(Messages::Textes(), QStringList{"La formule L27 (FORMULE 27 LIGNES) n'est pas envoyée : elle a 27 lignes "
                                              "de composition et la recette CSV n'en accepte que 25 !"});
    // The file holds the other formula only, and its sheet was printed.
    const QStringList l = Lignes_crlf(cible);
    ASSERT_EQ(l.size(), 79);
    EXPECT_EQ(l[1], QStringLiteral(":Names;;main;ALIMENT VEAU 2"));
    // 1210.00 kg in tenths; the single value on the line confirms that the refused formula left no
    // column.
    EXPECT_EQ(l[53], QStringLiteral("f52;Analog;z_dv_data_1;12100"));
    const QString texte = testsupport::Texte_pdf(pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("NOM : ALIMENT VEAU 2, G1234"))) << qPrintable(texte);
    EXPECT_TRUE(texte.contains(QStringLiteral("VISA DE CONTROLE")));
    EXPECT_EQ(platform::Orientation_imprimante(), platform::Orientation::Portrait);

    // Every formula accepted: True.
    EXPECT_TRUE(Transfert_RJE_CSV(Rje({Exemple()}, QStringLiteral("B.RJE")), cible, Interdit));
    // A single entry after two transfers to the same path: the list describes the last transfer.
    EXPECT_EQ(fichiers_joints, QStringList{cible});
}

// A control sheet longer than a page (25 lines of composition and prohibitions) is printed whole,
// on as many pages as it takes.
TEST_F(Formats, UneFicheDeControleDePlusieursPagesImprimeeEnEntier) {
    ASSERT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
    const QString pdf = dossier + QStringLiteral("fiche_longue.pdf");
    platform::Fixe_fichier_sortie(pdf);
    Type_formule f = testformats::Lignes(25);
    f.nb_nutriments = 20;
    for (int i = 1; i <= 20; ++i) {
        // Nutrients are counted from 1 too. The two-digit number keeps INT01 from being found
        // inside INT10 in the checks below, and the value 1 is needed because a prohibition at 0
        // gets no line.
        f.nutriments[i].nom_nutriment = QStringLiteral("INT%1").arg(i, 2, 10, QLatin1Char('0'));
        f.nutriments[i].valeur = 1;
    }
    const auto interdit = [](const QString& code) { return QStringLiteral("NE PAS FABRIQUER POUR ") + code; };
    ASSERT_TRUE(Imprime_fiche_controle(f, interdit));
    const QString texte = testsupport::Texte_pdf(pdf);
    // The blank after the number matters: without it "MATIERE 1" would also be found in "MATIERE
    // 10".
    for (int i = 1; i <= 25; ++i) EXPECT_TRUE(texte.contains(QStringLiteral("MATIERE %1 ").arg(i))) << i;
    for (int i = 1; i <= 20; ++i)
        EXPECT_TRUE(texte.contains(QStringLiteral("NE PAS FABRIQUER POUR INT%1").arg(i, 2, 10, QLatin1Char('0')))) << i;
    EXPECT_TRUE(texte.contains(QStringLiteral("VISA DE CONTROLE")));
    // Text on page 2 proves that the sheet really ran over, so the checks above cover a page
    // break.
    EXPECT_FALSE(testsupport::Texte_pdf(pdf, 2).trimmed().isEmpty());
}

}  // namespace
