/*
 * Prints through the platform's printing functions and checks the result from outside: PDF output
 * is read back with the pdftotext and pdfinfo programs, and drawing on an image is read pixel by
 * pixel. The functions share one current printer, paper, font, position and document, so the order
 * of calls matters: choose the printer and output, draw, then close the document before reading
 * its file. Drawing coordinates are millimetres from the corner of the printable area, while the
 * PDF tools answer in points from the corner of the sheet, so expected values add the margin and
 * convert.
 */
#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include "common/testsupport.h"
#include "platform/ui/printing.h"

using namespace platform;

namespace {

// Word boxes of a PDF page by pdftotext -bbox (points from the page's top left corner).
struct Boite {
    double x_min, y_min, x_max, y_max;
};
// The result is ordered by word, not by place on the page, and a word found twice keeps only its
// first box. It is empty when the tool gives no output, so callers check that a word is there
// before calling at().
std::map<QString, Boite> Boites(const QString& pdf, int page = 1) {
    QProcess p;
    // The same number for -f and -l limits the output to that page, and the final "-" sends it to
    // standard output, where it is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    p.waitForFinished(testsupport::garde_ms);
    std::map<QString, Boite> boites;
    // The four numbers are captured in the order of Boite's fields, which the aggregate
    // initialisation below relies on.
    static const QRegularExpression mot(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    auto it = mot.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        boites.emplace(m.captured(5), Boite{m.captured(1).toDouble(), m.captured(2).toDouble(),
                                            m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return boites;
}

// An inch is 72 points or 25.4 mm, so 1 mm is about 2.835 points.
constexpr double pt_par_mm = 72.0 / 25.4;
// Millimetres left blank on each side of the sheet; a text printed at x = 20 is therefore found 25
// mm from the paper's edge.
constexpr double marge_pdf = 5.0;

}  // namespace

TEST(Impression, ImprimantePdfToujoursPresenteEtChoixParNom) {
    const QStringList noms = Liste_imprimantes();
    ASSERT_FALSE(noms.isEmpty());
    EXPECT_EQ(noms.last(), nom_imprimante_pdf);
    EXPECT_TRUE(noms.contains(Nom_imprimante_defaut()));
    EXPECT_EQ(Nom_imprimante(), Nom_imprimante_defaut());

    // The name is matched without regard to case.
    EXPECT_TRUE(Choisit_imprimante(QStringLiteral("imprimer en pdf")));
    EXPECT_EQ(Nom_imprimante(), nom_imprimante_pdf);
    // An unknown name leaves the choice as it was.
    EXPECT_FALSE(Choisit_imprimante(QStringLiteral("Imprimante du bureau 12")));
    EXPECT_EQ(Nom_imprimante(), nom_imprimante_pdf);
    EXPECT_TRUE(Choisit_imprimante(nom_imprimante_courante));
    EXPECT_EQ(Nom_imprimante(), Nom_imprimante_defaut());

    EXPECT_TRUE(Fixe_format_papier(QStringLiteral("a3")));
    EXPECT_EQ(Format_papier(), QStringLiteral("A3"));
    // A refused format, like an unknown printer, leaves the current choice in place.
    EXPECT_FALSE(Fixe_format_papier(QStringLiteral("B7")));
    EXPECT_EQ(Format_papier(), QStringLiteral("A3"));
}

TEST(Impression, TexteEtTraitsEnMillimetresSurDeuxPages) {
    ASSERT_TRUE(Choisit_imprimante(nom_imprimante_pdf));
    const QString pdf = testsupport::Chemin("sortie.pdf");
    Fixe_fichier_sortie(pdf);
    const QSizeF zone = Zone_imprimable();
    EXPECT_NEAR(zone.width(), 210 - 2 * marge_pdf, 0.01);
    EXPECT_NEAR(zone.height(), 297 - 2 * marge_pdf, 0.01);

    Police p;
    p.nom = QStringLiteral("DejaVu Sans");
    p.taille = 12;
    Fixe_police(p);
    // Setting the output file and the font opens nothing; the first print does.
    EXPECT_FALSE(Document_ouvert());
    Imprime_texte(20, 30, QStringLiteral("Repère"));
    EXPECT_TRUE(Document_ouvert());
    Trace_rectangle(20, 40, 190, 60, trait_epais);
    Fixe_position(50, 100);
    // With false the position stays on the line, just after the text; the next call, without it,
    // ends the line and returns x to 0, one text height lower.
    Imprime(QStringLiteral("Début"), false);
    EXPECT_NEAR(Position_x(), 50 + Largeur_texte(QStringLiteral("Début")), 1e-6);
    Imprime(QStringLiteral("Suite"));
    EXPECT_DOUBLE_EQ(Position_x(), 0);
    EXPECT_NEAR(Position_y(), 100 + Hauteur_texte(), 1e-6);
    // 12 points is about 4.2 mm; a line of text is a little more.
    EXPECT_GT(Hauteur_texte(), 4.2);
    EXPECT_LT(Hauteur_texte(), 6.0);
    Nouvelle_page();
    Imprime_texte(100, 10, QStringLiteral("Deuxième"));
    EXPECT_TRUE(Fin_document());
    EXPECT_FALSE(Document_ouvert());
    EXPECT_EQ(Dernier_fichier_pdf(), pdf);

    EXPECT_EQ(testsupport::Pages_pdf(pdf), 2);
    const auto page1 = Boites(pdf, 1);
    ASSERT_TRUE(page1.count(QStringLiteral("Repère")));
    const Boite b = page1.at(QStringLiteral("Repère"));
    // (5 + 20) mm is about 70.9 points.
    EXPECT_NEAR(b.x_min, (marge_pdf + 20) * pt_par_mm, 1.0);
    EXPECT_NEAR(b.y_min, (marge_pdf + 30) * pt_par_mm, 1.5);
    // The font stays in points: 12 pt text, not scaled with the millimetres.
    EXPECT_GT(b.y_max - b.y_min, 10);
    EXPECT_LT(b.y_max - b.y_min, 16);
    // The two prints touch, so pdftotext may report them as one word or as two.
    ASSERT_TRUE(page1.count(QStringLiteral("DébutSuite")) || page1.count(QStringLiteral("Début")));
    const auto page2 = Boites(pdf, 2);
    ASSERT_TRUE(page2.count(QStringLiteral("Deuxième")));
    EXPECT_NEAR(page2.at(QStringLiteral("Deuxième")).x_min, (marge_pdf + 100) * pt_par_mm, 1.0);
}

// A listing printed line by line: the lines that would pass the paper's bottom go on the next page,
// a line wider than the page and one holding a line break go on over the next lines, every word
// inside the page.
TEST(Impression, LignesDUneListeSurAutantDePagesQuIlFaut) {
    ASSERT_TRUE(Choisit_imprimante(nom_imprimante_pdf));
    const QString pdf = testsupport::Chemin("liste.pdf");
    Fixe_fichier_sortie(pdf);
    Police p;
    p.taille = 12;
    Fixe_police(p);
    // A 12 point line takes at least about 4.2 mm of the 287 mm available, so a page holds fewer
    // than 70 and 150 lines need three pages or more.
    for (int i = 1; i <= 150; ++i) Imprime_ligne(QStringLiteral("ligne-%1").arg(i));
    QString longue;
    for (int i = 1; i <= 40; ++i) longue += QStringLiteral("mot%1 ").arg(i);
    Imprime_ligne(longue.trimmed() + QStringLiteral("\napres-saut"));
    ASSERT_TRUE(Fin_document());
    const int pages = testsupport::Pages_pdf(pdf);
    ASSERT_GE(pages, 3);
    QStringList mots;
    // Words are gathered over all pages, so the counts of 1 below show that none was lost at a
    // page change or printed again on the next page.
    for (int page = 1; page <= pages; ++page)
        for (const auto& [mot, b] : Boites(pdf, page)) {
            mots << mot;
            EXPECT_GE(b.x_min, marge_pdf * pt_par_mm - 0.5) << mot.toStdString();
            EXPECT_LE(b.x_max, (210 - marge_pdf) * pt_par_mm + 0.5) << mot.toStdString();
            EXPECT_LE(b.y_max, (297 - marge_pdf) * pt_par_mm + 0.5) << mot.toStdString();
        }
    for (int i = 1; i <= 150; ++i) EXPECT_EQ(mots.count(QStringLiteral("ligne-%1").arg(i)), 1) << i;
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(mots.count(QStringLiteral("mot%1").arg(i)), 1) << i;
    EXPECT_EQ(mots.count(QStringLiteral("apres-saut")), 1);
}

TEST(Impression, PaysageEtNomAutomatique) {
    ASSERT_TRUE(Choisit_imprimante(nom_imprimante_pdf));
    // Only a folder is given here, no file name: the name is made up by the printing code,
    // starting with "Impression ".
    Fixe_dossier_pdf(testsupport::Dossier_test());
    Fixe_orientation(Orientation::Paysage);
    EXPECT_NEAR(Zone_imprimable().width(), 297 - 2 * marge_pdf, 0.01);
    Imprime_texte(0, 0, QStringLiteral("Paysage"));
    ASSERT_TRUE(Fin_document());
    const QString pdf = Dernier_fichier_pdf();
    EXPECT_TRUE(pdf.startsWith(testsupport::Dossier_test() + QStringLiteral("Impression ")));
    EXPECT_TRUE(pdf.endsWith(QStringLiteral(".pdf")));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(testsupport::garde_ms);
    // A4 on its side in whole points: 297 mm is 841.9 and 210 mm is 595.3.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("842 x 595")));
    // The next document gets its own file.
    Imprime_texte(0, 0, QStringLiteral("Encore"));
    ASSERT_TRUE(Fin_document());
    EXPECT_NE(Dernier_fichier_pdf(), pdf);
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST(Impression, EchecsSansFichierPartiel) {
    ASSERT_TRUE(Choisit_imprimante(nom_imprimante_pdf));
    // A folder that does not exist: the document fails and says where.
    const QString impossible = testsupport::Chemin("absent/sortie.pdf");
    Fixe_fichier_sortie(impossible);
    Imprime_texte(10, 10, QStringLiteral("Perdu"));
    // Drawing goes on after the failed opening without stopping the caller; the failure is
    // reported by Fin_document.
    Trace_ligne(0, 0, 10, 10);
    EXPECT_FALSE(Fin_document());
    EXPECT_EQ(Erreur_impression(), QStringLiteral("Impossible d'écrire le fichier ") + impossible);

    // An abandoned document leaves the previous file untouched and nothing beside it.
    const QString pdf = testsupport::Chemin("bon.pdf");
    Fixe_fichier_sortie(pdf);
    Imprime_texte(10, 10, QStringLiteral("Premier"));
    ASSERT_TRUE(Fin_document());
    // The bytes are kept to prove that the abandoned document did not rewrite the file.
    const QByteArray avant = testsupport::Lit_fichier(pdf);
    Imprime_texte(10, 10, QStringLiteral("Second"));
    Abandonne_document();
    EXPECT_EQ(testsupport::Lit_fichier(pdf), avant);
    EXPECT_EQ(QDir(testsupport::Dossier_test()).entryList(QDir::Files), QStringList{QStringLiteral("bon.pdf")});
    // Nothing open: ending is harmless.
    EXPECT_TRUE(Fin_document());
}

TEST(Impression, DessinSurUneImage) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(3937);  // 100 dpi
    // The density is set before Dessine_sur so that the resolution can be taken from the image:
    // 3937 dots per metre is 100 per inch, and 200 pixels are 50.8 mm.
    image.setDotsPerMeterY(3937);
    Dessine_sur(&image);
    EXPECT_EQ(Resolution_dessin(), 100);
    Trace_rectangle(10, 10, 40, 40, 1.0, true);
    // A drawing of the caller's own, in millimetres; the painter is left as it was.
    Dessine_en_mm([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.fillRect(QRectF(42, 5, 5, 25), Qt::black);
        // This shift is deliberately left in place: the small square drawn next would fall far
        // outside the image if the painter's state were not restored after the callback.
        p.translate(1000, 1000);
    });
    Trace_rectangle(5, 45, 8, 48, 0.1, true);
    Fin_dessin_appareil();
    EXPECT_FALSE(Document_ouvert());
    // 25 mm at 100 dpi is about 98 pixels.
    EXPECT_EQ(image.pixelColor(98, 98), QColor(Qt::black));
    // Pixel 180 is 45.7 mm, beyond the first rectangle, which ends at 40 mm plus its line width.
    EXPECT_EQ(image.pixelColor(180, 180), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(175, 30), QColor(Qt::black));  // 44.5 mm
    EXPECT_EQ(image.pixelColor(190, 30), QColor(Qt::white));  // 48 mm
    EXPECT_EQ(image.pixelColor(25, 185), QColor(Qt::black));  // 6.4 mm, 46.7 mm
    // Once the image is released, the resolution is the printer's again.
    EXPECT_EQ(Resolution_dessin(), Resolution_imprimante());
}
