/*
 * Drives the table printer end to end and reads back what it wrote, as PDF text page by page or as
 * exported bytes. A table is described in globals, so a printing test calls Initialise_tableau,
 * fills titles, widths, headers, labels and cells, and only then calls Imprime_tableau with the
 * number of rows and columns. Rows and columns count from 1, cells are addressed as (column, row),
 * and column 0 is the one of the row labels. The last tests check cell formatting and the printer
 * helpers without a table.
 */
#include <gtest/gtest.h>
#include <QImage>
#include <QRegularExpression>

#include "common/testsupport.h"
#include "foundation/services/table_printer.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "platform/ui/printing.h"

using namespace foundation;

namespace {

// Selects the PDF printer and then gives it a known output file, whose path is returned for
// reading the pages back. It has to run before anything is printed. The check is an EXPECT because
// a gtest ASSERT cannot be used in a function that returns a value.
QString Pdf_de_test() {
    EXPECT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
    const QString pdf = testsupport::Chemin("tableau.pdf");
    platform::Fixe_fichier_sortie(pdf);
    return pdf;
}

// Lines of a page's text that hold a row: its label "L<n>" at the start of the line.
QStringList Libelles_lignes(const QString& texte) {
    QStringList libelles;
    // Digits must follow the L, so the title "LISTE DES FORMULES" is not taken for a row, while "
    // L12  121.25" gives "L12".
    static const QRegularExpression libelle(QStringLiteral("^\\s*(L\\d+)\\s"));
    for (const QString& l : texte.split(QLatin1Char('\n'))) {
        const auto m = libelle.match(l);
        if (m.hasMatch()) libelles << m.captured(1);
    }
    return libelles;
}

// Fills the globals for 120 rows of four columns with one totals row, and prints nothing: the
// caller chooses how many of the rows to print and may still change a setting before doing so.
void Tableau_120_lignes() {
    Initialise_tableau();
    titres_tableau[1] = QStringLiteral("Liste des formules");
    nb_titres_tableau = 1;
    // Entry 5 is the header above the row labels, not a title line, so nb_titres_tableau stays at
    // 1.
    titres_tableau[5] = QStringLiteral("N°");
    largeurs_colonnes[0] = 12;
    for (int j = 1; j <= 4; ++j) {
        entetes_colonnes(j, 1) = QStringLiteral("Col%1").arg(j);
        largeurs_colonnes[j] = 30;
        formats_colonnes[j] = QStringLiteral("0.00");
    }
    for (int r = 1; r <= 120; ++r) {
        libelles_lignes[r] = QStringLiteral("L%1").arg(r);
        // Each value tells its place: row 1 holds 11.25, 12.25, 13.25 and 14.25, and row 120 ends
        // with 1204.25.
        for (int j = 1; j <= 4; ++j) cellules_tableau(j, r) = r * 10 + j + 0.25;
    }
    nb_lignes_totaux = 1;
    libelles_totaux[1] = QStringLiteral("Total");
    // No cell can hold this value, since they all end in .25 and stop at 1204.25: finding 7777.5
    // in a page means the totals row is there.
    cellules_totaux(1, 1) = 7777.5;
    quadrillage_tableau = true;
}

}  // namespace

TEST(Tableau, CentVingtLignesQuadrilleesSurTroisPages) {
    // The clock is fixed so that the print stamp is known: 08:09:10 on 5 March 2026 prints as
    // "05/03/26 à 8H09", without a leading zero on the hour and without the seconds.
    platform::Fixe_horloge(QDateTime(QDate(2026, 3, 5), QTime(8, 9, 10)));
    const QString pdf = Pdf_de_test();
    Tableau_120_lignes();
    ASSERT_TRUE(Imprime_tableau(120, 4));
    EXPECT_EQ(lignes_par_page, 41);
    EXPECT_EQ(page_tableau, 3);
    ASSERT_EQ(testsupport::Pages_pdf(pdf), 3);

    // Rows expected on each page: L1 to L41, L42 to L82, then the remaining 38, L83 to L120.
    // premiere moves on by these counts, so a row lost or repeated at a page break shows up as a
    // different list.
    const int attendues[] = {41, 41, 38};
    int premiere = 1;
    for (int page = 1; page <= 3; ++page) {
        const QString texte = testsupport::Texte_pdf(pdf, page);
        const QStringList lignes = texte.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lignes.isEmpty());
        // The title block: title upper-cased with the print stamp on the same line, then the page.
        EXPECT_TRUE(lignes[0].contains(QStringLiteral("LISTE DES FORMULES"))) << lignes[0].toStdString();
        EXPECT_TRUE(lignes[0].contains(QStringLiteral("Imprimé le 05/03/26 à 8H09"))) << lignes[0].toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral(" -Page %1/3-").arg(page))) << texte.toStdString();
        EXPECT_TRUE(texte.contains(QRegularExpression(QStringLiteral("N°\\s+Col1\\s+Col2\\s+Col3\\s+Col4"))));

        QStringList voulues;
        for (int r = premiere; r < premiere + attendues[page - 1]; ++r) voulues << QStringLiteral("L%1").arg(r);
        EXPECT_EQ(Libelles_lignes(texte), voulues) << "page " << page;
        premiere += attendues[page - 1];

        // Cells in format "0.00" lose their trailing zero; totals on the last page only.
        EXPECT_EQ(texte.contains(QStringLiteral("Total")), page == 3);
        EXPECT_EQ(texte.contains(QStringLiteral("7777.5")), page == 3);
    }
    EXPECT_TRUE(testsupport::Texte_pdf(pdf, 1).contains(QRegularExpression(QStringLiteral("L1\\s+11.25\\s+12.25"))));
    // Every page its own print stamp; the document is closed.
    EXPECT_FALSE(platform::Document_ouvert());
}

// A table too wide for the paper is continued on another page, with titles and row labels
// repeated. The labels take 15 and ten columns of 20 bring the width to 215; the eleventh would
// make 235, so it goes alone to page 2.
TEST(Tableau, OnzeColonnesSurDeuxPagesAvecLibelles) {
    const QString pdf = Pdf_de_test();
    Initialise_tableau();
    titres_tableau[1] = QStringLiteral("Colonnes");
    titres_tableau[2] = QStringLiteral("Sous-titre de l'usine");
    nb_titres_tableau = 2;
    titres_tableau[5] = QStringLiteral("Ligne");
    largeurs_colonnes[0] = 15;
    orientation_tableau = QStringLiteral("PAYSAGE");
    for (int j = 1; j <= 11; ++j) {
        entetes_colonnes(j, 1) = QStringLiteral("C%1").arg(j);
        entetes_colonnes(j, 2) = QStringLiteral("h%1").arg(j);
        largeurs_colonnes[j] = 20;
    }
    nb_lignes_entetes = 2;
    for (int r = 1; r <= 30; ++r) {
        libelles_lignes[r] = QStringLiteral("L%1").arg(r);
        // The text names column then row, so v11x7 can only come from column 11, row 7.
        for (int j = 1; j <= 11; ++j) cellules_tableau(j, r) = QStringLiteral("v%1x%2").arg(j).arg(r);
    }
    ASSERT_TRUE(Imprime_tableau(30, 11));
    ASSERT_EQ(testsupport::Pages_pdf(pdf), 2);
    EXPECT_EQ(platform::Orientation_imprimante(), platform::Orientation::Paysage);

    const QString p1 = testsupport::Texte_pdf(pdf, 1), p2 = testsupport::Texte_pdf(pdf, 2);
    for (const QString* p : {&p1, &p2}) {
        EXPECT_TRUE(p->contains(QStringLiteral("Sous-titre de l'usine")));
        EXPECT_EQ(Libelles_lignes(*p).size(), 30);
    }
    EXPECT_TRUE(p1.contains(QStringLiteral(" -Page 1/2-")));
    EXPECT_TRUE(p2.contains(QStringLiteral(" -Page 2/2-")));
    // The dot does not match a line break, so C2 and C10 must stand on the same line, and only
    // blanks may follow C10 before that line ends.
    EXPECT_TRUE(p1.contains(QRegularExpression(QStringLiteral("Ligne\\s+C1\\s+C2 .*C10\\s*\\n"))));
    EXPECT_TRUE(p1.contains(QRegularExpression(QStringLiteral("h1\\s+h2 .*h10\\s*\\n"))));
    EXPECT_FALSE(p1.contains(QStringLiteral("C11")));
    EXPECT_TRUE(p1.contains(QRegularExpression(QStringLiteral("L30\\s+v1x30\\s.*v10x30\\s*\\n"))));
    EXPECT_TRUE(p2.contains(QRegularExpression(QStringLiteral("Ligne\\s+C11\\s*\\n"))));
    EXPECT_TRUE(p2.contains(QRegularExpression(QStringLiteral("L7\\s+v11x7\\s*\\n"))));
    // Column 10 closes page 1 and must not be printed again beside column 11.
    EXPECT_FALSE(p2.contains(QStringLiteral("v10x")));
}

// Three ways a cell is treated on paper: formatted and right-aligned, dropped with its column when
// the width is 0, or dropped with its row when the label is empty.
TEST(Tableau, NombresCadresColonneMasqueeEtLigneVide) {
    const QString pdf = Pdf_de_test();
    Initialise_tableau();
    titres_tableau[1] = QStringLiteral("Formats");
    for (int j = 1; j <= 3; ++j) {
        entetes_colonnes(j, 1) = QStringLiteral("K%1").arg(j);
        largeurs_colonnes[j] = 30;
    }
    formats_colonnes[1] = QStringLiteral("0.000");
    largeurs_colonnes[2] = 0;  // hidden
    libelles_lignes[1] = QStringLiteral("a");
    cellules_tableau(1, 1) = 12.5;
    cellules_tableau(2, 1) = QStringLiteral("cache");
    cellules_tableau(3, 1) = QStringLiteral("texte");
    libelles_lignes[2] = QString();  // separator
    // Given to the separator row on purpose: 99 must not appear in the page, because a row without
    // a label prints none of its cells.
    cellules_tableau(1, 2) = 99;
    libelles_lignes[3] = QStringLiteral("b");
    // A number held as text goes through the column's format like a real number, which lets its
    // end be compared with that of 12.5.
    cellules_tableau(1, 3) = QStringLiteral("3.125");
    ASSERT_TRUE(Imprime_tableau(3, 3));
    const QString texte = testsupport::Texte_pdf(pdf);
    EXPECT_TRUE(texte.contains(QRegularExpression(QStringLiteral("K1\\s+K3\\s*\\n"))));
    EXPECT_FALSE(texte.contains(QStringLiteral("K2")));
    EXPECT_FALSE(texte.contains(QStringLiteral("cache")));
    EXPECT_FALSE(texte.contains(QStringLiteral("99")));
    EXPECT_TRUE(texte.contains(QStringLiteral("texte")));
    // Right-aligned with the blanked zeros: 12.5 ends two characters before 3.125.
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    // These hold the position just after each number, its start plus its length (4 for "12.5", 5
    // for "3.125"). The value -1 means the number was not found in any line.
    int fin_125 = -1, fin_3125 = -1;
    for (const QString& l : lignes) {
        if (l.contains(QStringLiteral("12.5"))) fin_125 = static_cast<int>(l.indexOf(QStringLiteral("12.5"))) + 4;
        if (l.contains(QStringLiteral("3.125"))) fin_3125 = static_cast<int>(l.indexOf(QStringLiteral("3.125"))) + 5;
    }
    ASSERT_GT(fin_125, 0);
    EXPECT_EQ(fin_125 + 2, fin_3125);
    // 12.5 in this format is "12.500"; the two final zeros become blanks, so the text keeps its
    // six characters and the decimal points stay aligned.
    EXPECT_EQ(Texte_cellule(12.5, QStringLiteral("0.000")), QStringLiteral("12.5  "));
}

TEST(Tableau, FinDeDocumentLaisseeAuCaller) {
    const QString pdf = Pdf_de_test();
    Tableau_120_lignes();
    // Leaves the document open after the table so that the caller can print below it. The caller
    // must then end it with Fin_document, before the PDF is read.
    fin_document_tableau = false;
    // The count passed decides what is printed: 20 of the 120 rows filled in, followed by the
    // totals.
    ASSERT_TRUE(Imprime_tableau(20, 4));
    ASSERT_TRUE(platform::Document_ouvert());
    // The print position is left beyond the rows, so the signature goes under the table and still
    // fits on its single page.
    EXPECT_GT(platform::Position_y(), 20 * 6);
    platform::Imprime(QStringLiteral("Signature du responsable"));
    ASSERT_TRUE(platform::Fin_document());
    EXPECT_EQ(testsupport::Pages_pdf(pdf), 1);
    const QString texte = testsupport::Texte_pdf(pdf);
    EXPECT_GT(texte.indexOf(QStringLiteral("Signature du responsable")), texte.indexOf(QStringLiteral("Total")));
}

// Forty lines a page asked in landscape, in a font and with headers that leave room for fewer: each
// page takes what the paper holds, every row is printed once, on the paper, and the totals come
// with the last rows. Hidden columns make no page of their own: a page with the row labels alone
// shows nothing.
TEST(Tableau, ChaqueLigneSurLePapierQuelQueSoitLeNombreDemande) {
    const QString pdf = Pdf_de_test();
    Initialise_tableau();
    titres_tableau[1] = QStringLiteral("Bilan");
    titres_tableau[2] = QStringLiteral("du 01/11/2026 au 14/12/2026");
    titres_tableau[3] = QStringLiteral("Troisième ligne de titre");
    titres_tableau[4] = QStringLiteral("Quatrième ligne de titre");
    nb_titres_tableau = 4;
    titres_tableau[5] = QStringLiteral("N°");
    largeurs_colonnes[0] = 12;
    for (int j = 1; j <= 13; ++j) {
        entetes_colonnes(j, 1) = QStringLiteral("Col%1").arg(j);
        entetes_colonnes(j, 2) = QStringLiteral("c%1").arg(j);
        // Columns 1 to 7 are visible and 8 to 13 are hidden by their zero width, although all 13
        // are passed to Imprime_tableau.
        largeurs_colonnes[j] = j <= 7 ? 30 : 0;
    }
    nb_lignes_entetes = 2;
    for (int r = 1; r <= 130; ++r) {
        libelles_lignes[r] = QStringLiteral("L%1").arg(r);
        for (int j = 1; j <= 13; ++j) cellules_tableau(j, r) = QStringLiteral("v%1").arg(r);
    }
    nb_lignes_totaux = 2;
    libelles_totaux[1] = QStringLiteral("Total");
    libelles_totaux[2] = QStringLiteral("Moyenne");
    cellules_totaux(1, 1) = QStringLiteral("TOTAL-FINAL");
    cellules_totaux(1, 2) = QStringLiteral("MOYENNE-FINALE");
    taille_police_tableau = 12;
    orientation_tableau = QStringLiteral("PAYSAGE");
    // An upper limit, not a promise: a page takes fewer rows when the paper cannot hold 40.
    lignes_par_page = 40;
    ASSERT_TRUE(Imprime_tableau(130, 13));
    const int pages = testsupport::Pages_pdf(pdf);
    EXPECT_EQ(page_tableau, pages);
    // Forty rows on every page would need only four pages for 130 rows (40, 40, 40 and 10), so a
    // fifth shows that the height of the paper was taken into account.
    ASSERT_GE(pages, 5);
    QStringList toutes;
    for (int page = 1; page <= pages; ++page) {
        const QString texte = testsupport::Texte_pdf(pdf, page);
        const QStringList libelles = Libelles_lignes(texte);
        EXPECT_FALSE(libelles.isEmpty()) << "page " << page;
        EXPECT_LE(libelles.size(), 40) << "page " << page;
        EXPECT_TRUE(texte.contains(QStringLiteral(" -Page %1/%2-").arg(page).arg(pages))) << texte.toStdString();
        // The last visible column is on every page, so the pages are split by rows alone and the
        // hidden columns add none.
        EXPECT_TRUE(texte.contains(QStringLiteral("Col7"))) << "page " << page;
        EXPECT_EQ(texte.contains(QStringLiteral("TOTAL-FINAL")), page == pages) << "page " << page;
        EXPECT_EQ(texte.contains(QStringLiteral("MOYENNE-FINALE")), page == pages) << "page " << page;
        toutes << libelles;
    }
    QStringList voulues;
    for (int r = 1; r <= 130; ++r) voulues << QStringLiteral("L%1").arg(r);
    // Labels gathered in page order must be exactly L1 to L130, which catches a row that is
    // missing, doubled or out of place.
    EXPECT_EQ(toutes, voulues);
}

// The export writes one line per row, with a tab after each field, CR LF at the end and one byte
// per accented letter. The comparison is on bytes, so a change of encoding, blank or line ending
// fails here.
TEST(Tableau, ExportTexteOctetPourOctet) {
    Initialise_tableau();
    titres_tableau[1] = QStringLiteral("Espèces");
    titres_tableau[2] = QStringLiteral("Usine d'Hérouville");
    nb_titres_tableau = 2;
    titres_tableau[5] = QStringLiteral("N°");
    largeurs_colonnes[0] = 10;
    const QStringList entetes = {QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Taux"),
                                 QStringLiteral("Masquée")};
    for (int j = 1; j <= 4; ++j) {
        entetes_colonnes(j, 1) = entetes[j - 1];
        largeurs_colonnes[j] = 25;
    }
    // A zero width hides a column on paper only: its header and its cells are still exported, as
    // the "Masquée" fields of the expected text show.
    largeurs_colonnes[4] = 0;
    formats_colonnes[1] = QStringLiteral("0");
    formats_colonnes[3] = QStringLiteral("0.000");
    libelles_lignes[1] = QStringLiteral("1");
    cellules_tableau(1, 1) = 12;
    cellules_tableau(2, 1) = QStringLiteral("Bovins été");
    cellules_tableau(3, 1) = 12.5;
    cellules_tableau(4, 1) = QStringLiteral("caché");
    libelles_lignes[2] = QStringLiteral("2");
    cellules_tableau(1, 2) = QStringLiteral("7");
    // cellule (2, 2) null: the field is empty and the next stays under its header
    cellules_tableau(3, 2) = 10;
    cellules_tableau(4, 2) = 3.25;  // a number in a column without format is kept
    // With an empty label the row is reduced to a blank label field, " " and a tab; the 5 set in
    // its first column is not exported.
    libelles_lignes[3] = QString();
    cellules_tableau(1, 3) = 5;
    fichier_export_tableau = testsupport::Chemin("export.txt");
    export_fichier_tableau = true;
    ASSERT_TRUE(Imprime_tableau(3, 4));
    // The literals are cut after \xc8 and \xe9 where the next letter is a hexadecimal digit: C or
    // e would otherwise be read as part of the escape. Only the first title is put in capitals.
    const QByteArray attendu =
        "ESP\xc8"
        "CES\r\n"
        "Usine d'H\xe9rouville\r\n"
        "N\xb0\tCode\tLibell\xe9\tTaux\tMasqu\xe9"
        "e\t\r\n"
        "1 \t12\tBovins \xe9t\xe9\t12.5  \tcach\xe9\t\r\n"
        "2 \t7\t\t10    \t3.25\t\r\n"
        " \t\r\n";
    EXPECT_EQ(testsupport::Lit_fichier(fichier_export_tableau), attendu);
    EXPECT_FALSE(QFile::exists(testsupport::Chemin("tableau.pdf")));

    // Appending, without the title block and the headers.
    impression_titres_tableau = false;
    impression_entetes_tableau = false;
    // The new row goes after the existing content instead of replacing it, so the expected file is
    // the former bytes plus one line with the label and two columns.
    ajout_export_tableau = true;
    ASSERT_TRUE(Exporte_tableau(1, 2));
    EXPECT_EQ(testsupport::Lit_fichier(fichier_export_tableau), attendu + "1 \t12\tBovins \xe9t\xe9\t\r\n");

    // Export is still switched on, but without a file name there is nowhere to write and
    // Imprime_tableau returns false.
    fichier_export_tableau.clear();
    EXPECT_FALSE(Imprime_tableau(3, 4));
}

TEST(Tableau, FormatsDesCellules) {
    struct Cas {
        QVariant valeur;
        const char* format;
        const char* texte;
    };
    // Final zeros turn into blanks, and so does the point when no decimal remains: 3 in "0.00" is
    // "3.00", then "3" and three blanks. Rounding comes first, so 0.26 in "0.0" gives 0.3. A
    // number in an unsupported format such as "#,##0" gives an empty text, whereas a text that is
    // not a number is kept as it is.
    const Cas cas[] = {
        {12.5, "0.000", "12.5  "},
        {3, "0.00", "3   "},
        {7, "0", "7"},
        {0.26, "0.0", "0.3"},
        {10, "0.0", "10  "},
        {QStringLiteral("4.5"), "0.00", "4.5 "},
        {0.00001, "0.00000", "0.00001"},
        {2.5, "0.0000", "2.5   "},
        {2.5, "#,##0", ""},
        {QStringLiteral("ABC"), "0.00", "ABC"},
        {3.25, "", "3.25"},
        {QVariant(), "0.0", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Texte_cellule(c.valeur, QString::fromLatin1(c.format)), QString::fromUtf8(c.texte))
            << c.valeur.toString().toStdString() << " " << c.format;
}

TEST(Tableau, AidesImprimante) {
    // An unknown printer gives 0, not the -1 that indexOf would return.
    EXPECT_EQ(Renvoie_index_imprimante(QStringLiteral("Imprimante inconnue")), 0);
    EXPECT_EQ(Renvoie_index_imprimante(QStringLiteral("IMPRIMER EN PDF")),
              platform::Liste_imprimantes().indexOf(platform::nom_imprimante_pdf));
    platform::Fixe_orientation(platform::Orientation::Paysage);
    EXPECT_EQ(Renvoie_orientation_imprimante(), 2);
    ASSERT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
    // Reads the quality of the selected printer into the globals, so the PDF printer is chosen
    // first. A ratio of 4.0 for 1200 puts the reference at 300.
    Lit_qualite_impression();
    EXPECT_EQ(qualite_impression, 1200);
    EXPECT_DOUBLE_EQ(ratio_qualite_impression, 4.0);

    // Turned text on a picture: the font height of the original formula, and ink on the picture.
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    // 3937 dots a metre is 100 dots an inch (3937 x 0.0254), set so that the picture's resolution
    // does not depend on Qt's default.
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    EXPECT_EQ(Imprime_texte_oriente(QStringLiteral("Vertical"), 80, 20, QStringLiteral("DejaVu Sans"), 17, false, 700,
                                    false, false, 900, QStringLiteral("PICTURE"), &image),
              -20);
    bool encre = false;
    // Both loops also test encre, so the search ends at the first pixel that is not white.
    for (int y = 0; y < 400 && !encre; ++y)
        for (int x = 0; x < 400 && !encre; ++x) encre = image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(encre);
    // Drawing on the picture must not have opened a print document.
    EXPECT_FALSE(platform::Document_ouvert());

    // A rectangle drawn as four lines on the printer.
    const QString pdf = Pdf_de_test();
    Dessine_rectangle(10, 10, 50, 30);
    EXPECT_TRUE(platform::Fin_document());
    EXPECT_EQ(testsupport::Pages_pdf(pdf), 1);
}
