// Printed formula sheets, sent to the PDF printer and read back with pdftotext.
#include "formats/sheets/formula_sheets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formats/documents/document_fixture.h"
#include "formula/rje/rje_file.h"
#include "platform/system/clock.h"
#include "platform/ui/printing.h"

using namespace formats;
using formula::Type_formule;

namespace {

// Runs of blanks and tabs as one blank, lines trimmed: the page's text without its spacing.
QStringList Lignes_simplifiees(const QString& texte) {
    // The column widths of the printed page do not survive text extraction reliably, so the tests
    // compare words and their order only.
    QStringList r;
    for (const QString& l : texte.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty()) r << l.simplified();
    return r;
}

// Prints to PDF files in a folder of the test and reads them back. Rje writes the formulas to a
// source file, Imprime_document_formules prints it, and Pdfs lists the results in printing order,
// so that an index matches a formula or a call.
class Feuilles : public ::testing::Test {
protected:
    void SetUp() override {
        // The sheets print the date and time, so the clock is stopped at the value the expected
        // headings carry.
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        factories::usine.NOM_USINE = QStringLiteral("SAINT-MALO");
        factories::usine.CODE_USINE_ORBEN = QStringLiteral("35");
        ASSERT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
        dossier = testsupport::Chemin(QStringLiteral("pdf/"));
        QDir().mkpath(dossier);
        platform::Fixe_dossier_pdf(dossier);
        platform::Fixe_fichier_sortie(QString());
    }
    // The clock is shared by the whole program; left stopped, it would give its date to the tests
    // that follow.
    void TearDown() override { platform::Fixe_horloge(std::nullopt); }
    QString Rje(const QList<Type_formule>& formules) {
        const QString chemin = testsupport::Chemin(QStringLiteral("RJE35.TMP"));
        // The first formula starts the file afresh and the next ones are appended. A second call
        // in the same test therefore replaces the formulas of the first.
        bool ajout = false;
        for (Type_formule f : formules) {
            EXPECT_TRUE(formula::Ecrit_formule_rje(f, chemin, ajout));
            ajout = true;
        }
        return chemin;
    }
    QStringList Pdfs() {
        QStringList r;
        // In the order they were printed.
        for (const QFileInfo& f :
             QDir(dossier).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
            r << f.absoluteFilePath();
        return r;
    }
    QString dossier;
};

TEST_F(Feuilles, FeuilleDeMelangeParFormuleAvecAnalyses) {
    const QString rje =
        Rje({testdoc::Exemple(100001, "Un"), testdoc::Exemple(100002, "Deux"), testdoc::Exemple(100003, "Trois")});
    EXPECT_EQ(Imprime_document_formules(rje, doc_mix, true), 3);
    const QStringList pdfs = Pdfs();
    ASSERT_EQ(pdfs.size(), 3);  // one print document per formula
    const QStringList texte = Lignes_simplifiees(testsupport::Texte_pdf(pdfs[0]));
    // The weights follow from the batch of 5000 kg: 60 % gives 3000 and 40 % gives 2000, with
    // running totals of 3000 and 5000. Analyses are set two to a line, so the fifth one stands
    // alone.
    const QStringList attendu = {
        "FERU-BRULVEN SAINT-MALO 14/12/2026 09:30",
        "PR Feuille de mélange",
        "---------------------",
        "Formule : 100001/2 Nom : Un (G100) M.a.j : 20/11/2026",
        "Qté batch. (kg) : 5000.000",
        "Matières premières Code % Cum.% kg Cum.kg",
        "BLE01 Blé tendre * 12 60.0000 60.0000 3000.000 3000.0000",
        "SOJA Tourteau de soja * 7 40.0000 100.0000 2000.000 5000.0000",
        "Total : 100.000 100.000 5000.000 5000.000",
        "Analyses",
        "Protéines 16.500 Cendres 5.500",
        "Matière grasse 3.200 Humidité 12.000",
        "Cellulose 4.100",
    };
    // A text passes if it is a whole line, or if exactly one line contains it. The second case
    // allows for other words extracted on the same line.
    for (const QString& l : attendu)
        EXPECT_TRUE(texte.contains(l) || texte.filter(l).size() == 1) << l.toStdString() << "\n"
                                                                      << texte.join('\n').toStdString();
    EXPECT_TRUE(Lignes_simplifiees(testsupport::Texte_pdf(pdfs[2]))
                    .contains("Formule : 100003/2 Nom : Trois (G100) M.a.j : 20/11/2026"));
}

TEST_F(Feuilles, MiseEnPlaceEtPreparation) {
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("30");
    const QString rje = Rje({testdoc::Exemple()});
    EXPECT_EQ(Imprime_document_formules(rje, doc_mp, false), 1);
    EXPECT_EQ(Imprime_document_formules(rje, doc_pr, false), 1);
    const QStringList pdfs = Pdfs();
    ASSERT_EQ(pdfs.size(), 2);
    const QStringList mp = Lignes_simplifiees(testsupport::Texte_pdf(pdfs[0]));
    // The tonnes are the kilograms divided by 1000: 3000.000 kg gives 3.000, and the total of
    // 5000.000 gives 5.000.
    for (const QString& l :
         {QStringLiteral("BON POUR LA MISE EN PLACE FORMULE 14/12/2026 09:30"),
          QStringLiteral("Clé de formule : 36 Famille : 3"), QStringLiteral("Code usine : U100"),
          QStringLiteral("G100/2 Porc croissance 20-11-26"), QStringLiteral("Code Intitulé % kg Tonnes Orben"),
          QStringLiteral("12 Blé tendre 60.00 3000.000 3.000 60.000"), QStringLiteral("100.00 5000.000 5.000")})
        EXPECT_TRUE(mp.contains(l)) << l.toStdString() << "\n" << mp.join('\n').toStdString();
    const QStringList pr = Lignes_simplifiees(testsupport::Texte_pdf(pdfs[1]));
    for (const QString& l :
         {QStringLiteral("PR PRINT"), QStringLiteral("Formule : 100003/2 Nom : Porc croissance (G100)"),
          QStringLiteral("M.a.j : 20/11/2026"), QStringLiteral("BLE01 Blé tendre * 60.0000 3000.000"),
          QStringLiteral("Total : 100.000 5000.000")})
        EXPECT_TRUE(pr.contains(l)) << l.toStdString() << "\n" << pr.join('\n').toStdString();
    // The last argument was false for this print, so the analyses must be absent even though the
    // example has some.
    EXPECT_FALSE(pr.contains(QStringLiteral("Analyses")));
}

TEST_F(Feuilles, TypesSansFeuilleEtPaysage) {
    const QString rje = Rje({testdoc::Exemple(100001, "Un"), testdoc::Exemple(100002, "Deux")});
    EXPECT_EQ(Imprime_document_formules(rje, doc_fp, true), 0);  // no layout, no print document
    EXPECT_TRUE(Pdfs().isEmpty());
    // The fourth argument asks for landscape, which the printer's orientation confirms on the next
    // line. The result counts both formulas.
    EXPECT_EQ(Imprime_document_formules(rje, doc_tot, false, true), 2);  // the mixing sheet
    EXPECT_EQ(platform::Orientation_imprimante(), platform::Orientation::Paysage);
    EXPECT_EQ(Lignes_simplifiees(testsupport::Texte_pdf(Pdfs()[0])).filter("PR Feuille de mélange").size(), 1);

    const Contexte_document c{QStringLiteral("X"), false, platform::Maintenant()};
    // Lignes_feuille gives the paragraphes without printing them, so sizes can be checked
    // directly: in landscape the preparation sheet uses 12.5 and the mixing sheet 10.
    EXPECT_EQ(Lignes_feuille(testdoc::Exemple(), doc_pr, false, true, c)[0].taille, 12.5);
    EXPECT_EQ(Lignes_feuille(testdoc::Exemple(), doc_mix, false, true, c)[0].taille, 10);
    // No nutrient with analyses asked: the sheet ends with the table's two heading lines.
    Type_formule sans = testdoc::Exemple();
    // The nutrients stay in the formula; the count alone tells the sheet that there are none.
    sans.nb_nutriments = 0;
    const Paragraphes p = Lignes_feuille(sans, doc_mix, true, false, c);
    EXPECT_EQ(p[p.size() - 2].texte.trimmed(), QStringLiteral("Analyses"));
    EXPECT_EQ(p.last().texte, QStringLiteral("\t\t") + QString(61, QLatin1Char('-')));
    // The preparation sheet follows the same rule: with analyses asked and none present, it also
    // ends with the dashes under the heading.
    EXPECT_EQ(Lignes_feuille(sans, doc_pr, true, false, c).last().texte.left(3), QStringLiteral("\t\t-"));
}

}  // namespace
