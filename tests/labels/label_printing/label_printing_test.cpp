/*
 * Prints labels through Imprime_etiquette_KELPO_simplifiee to a PDF, a preview picture or a text
 * printer's file, then inspects what came out: extracted text, decoded barcodes and the place of a
 * red logo. The fixture stores a mask in a SQLite database and selects the PDF printer. A PDF can
 * be read only after Fin_document, while Abandonne_document drops the job. Answers to questions
 * and handlers for modal windows are queued before the call that needs them, because that call
 * blocks. Mask texts, scale and the two-sided and abandon flags are globals that carry over from
 * one print to the next.
 */
#include "labels/label_printing/label_printing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QWheelEvent>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "factories/masks/label_masks.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_record.h"
#include "foundation/startup/site_config.h"
#include "labels/barcodes/barcode_scanning.h"
#include "labels/label_printing/label_preview.h"
#include "labels/label_printing/preview_window.h"
#include "labels/print_state/print_state.h"
#include "platform/text/textfile.h"
#include "platform/ui/printing.h"

using namespace labels;
using factories::usine;
using testsupport::Messages;
using testsupport::Saisies;

namespace {

// Used both to render the page and to convert pixels back to millimetres, so the two must stay the
// same. At 150 dpi a millimetre is about 5.9 pixels, and a tolerance of 0.5 mm is about three.
constexpr int dpi = 150;
constexpr double marge_pdf = 5;  // the PDF printer's margins, mm

Type_ligne_etiquette_simplifiee Ligne(const QString& texte, double taille = 10, int16_t marge = 0) {
    Type_ligne_etiquette_simplifiee l;
    // No stored number: the preview window hides its print button for such a label.
    l.numero_etiquette = 0;
    l.nom_produit = QStringLiteral("TRUIE GESTANTE FARINE");
    l.code_produit = QStringLiteral("F2100");
    l.version_affichee = 3;
    l.texte = texte;
    l.police = QStringLiteral("Arial");
    l.taille = taille;
    l.marge = marge;
    l.largeur = 150;
    l.alignement = 1;
    l.code_barre = QStringLiteral("3760000010001");
    return l;
}

// The second and third lines are two columns held apart by a run of blanks, the others plain text.
Lignes_simplifiees Etiquette() {
    return {Ligne(QStringLiteral("ALIMENT COMPLET POUR TRUIES GESTANTES"), 12),
            Ligne(QStringLiteral("Protéine brute          15.5 %")),
            Ligne(QStringLiteral("Cellulose brute          5.2 %")),
            Ligne(QStringLiteral("Conserver au sec et à l'abri de la lumière"))};
}

// A red picture, the mask's logo.
QString Logo() {
    // Pure red can be told from black text and white paper, so Rouge finds the logo by its colour
    // alone.
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString chemin = testsupport::Chemin(QStringLiteral("logo.png"));
    EXPECT_TRUE(image.save(chemin));
    return chemin;
}

// The red pixels' bounding box, in mm of the page.
QRectF Rouge(const QImage& page) {
    // 25.4 mm to the inch.
    const double par_mm = dpi / 25.4;
    // The box starts inside out, so the first red pixel sets all four sides; x1 still at -1
    // afterwards means none was found.
    int x0 = page.width(), y0 = page.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            // The thresholds leave room for pixels slightly altered when the picture is scaled.
            if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    // A null rectangle stands for "no red on the page"; a test relies on it to show that no logo
    // was printed.
    if (x1 < 0) return {};
    // Both end pixels belong to the box, hence the + 1: from pixel 10 to pixel 19 there are ten.
    return QRectF(x0 / par_mm, y0 / par_mm, (x1 + 1 - x0) / par_mm, (y1 + 1 - y0) / par_mm);
}

// Renders the first page in colour with the external pdftoppm tool, which must be installed. Given
// no output name it writes the PNG to its standard output, read once the process has ended.
QImage Page_couleur(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
             QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf});
    p.waitForFinished(testsupport::garde_ms);
    return QImage::fromData(p.readAllStandardOutput(), "PNG");
}

// The own database with mask 1 of factory 1: a body zone, a logo, a text with a batch number
// field and a Code 128 of the label's barcode text.
class Impression : public ::testing::Test {
protected:
    // Each part of the mask is put in its global and then written to the database under factory 1,
    // mask 1: the write functions take their content from those globals.
    void SetUp() override {
        base = testusine::Prepare_base(testusine::Mode::Sql_sqlite);
        factories::CODE_USINE = 1;
        // Large enough not to limit the text's width; the text printer test lowers it to 40.
        usine.NB_MAX_CAR_ETIQ[1] = 1000;
        // The first value is the mask's width over its height: at 0.5, a preview 100 mm wide is
        // 200 mm high.
        factories::masque_courant = {0.5, 10, 30, 80, 40, QStringLiteral("SAC")};
        ASSERT_TRUE(factories::Ecrit_zone_masque(1, 1));
        // Left, top, width and height are percentages of the label: the logo starts at 70 % of the
        // width and 2 % of the height.
        factories::logos_masque = {{70, 2, 20, 10, Logo()}};
        ASSERT_TRUE(factories::Ecrit_logos_masque(1, 1));
        // The batch number field is answered by the user, while the barcode field takes the code
        // carried by the label's lines.
        factories::textes_masque = {
            {5, 5, 60, 6, 0, QStringLiteral("Lot : §LOT"), QStringLiteral("Arial"), 10, true, false, false, false, 0},
            {5, 14, 50, 8, 0, QStringLiteral("§CODEBARRE"), QStringLiteral("Arial"), 10, false, false, false, true, 1}};
        ASSERT_TRUE(factories::Ecrit_textes_masque(1, 1));
        // The globals are emptied once saved, so what a test prints of the mask has to be loaded
        // from the database.
        factories::masque_courant = {};
        factories::logos_masque.clear();
        factories::textes_masque.clear();
        pdf = testsupport::Chemin(QStringLiteral("etiquette.pdf"));
        platform::Choisit_imprimante(platform::nom_imprimante_pdf);
        // Fixes the path of the PDF, so the tests know which file to read back.
        platform::Fixe_fichier_sortie(pdf);
    }
    // Settings for a print on paper, 3 mm from the corner of the printable area both ways. Mask 0
    // means printing without a mask.
    Impression_etiquette Papier(int no_masque) {
        Impression_etiquette p;
        p.origine_x = p.origine_y = 3;
        p.code_usine = 1;
        p.no_masque = no_masque;
        return p;
    }
    platform::Connexion_ptr base;
    QString pdf;
};

}  // namespace

TEST_F(Impression, EtiquetteSurSonMasqueEnPdf) {
    emplacement_etiquette = 1;
    Lignes_simplifiees lignes = Etiquette();
    // Queued before printing, since the question is asked in the middle of the print.
    Saisies::Repondre(QStringLiteral("L2612-04"));
    Imprime_etiquette_KELPO_simplifiee(lignes, Papier(1));
    // The document is still open after the print; the PDF is complete only once this returns.
    ASSERT_TRUE(platform::Fin_document());
    EXPECT_EQ(Saisies::Invites(), QStringList{QStringLiteral("Entrez le n° de lot de cette étiquette : ")});

    // The lines in order, and the mask's text with its field answered.
    const QString texte = testsupport::Texte_pdf(pdf);
    const QStringList attendus = {QStringLiteral("ALIMENT COMPLET POUR TRUIES GESTANTES"),
                                  QStringLiteral("Protéine brute"), QStringLiteral("Cellulose brute"),
                                  QStringLiteral("Conserver au sec")};
    // Each search starts where the previous text was found, so a line printed out of order fails
    // just like a missing one.
    qsizetype position = 0;
    for (const QString& a : attendus) {
        const qsizetype i = texte.indexOf(a, position);
        EXPECT_GE(i, position) << a.toStdString() << "\n" << texte.toStdString();
        // A missing text gives -1; keeping the larger value lets the remaining texts be checked
        // from the last good position.
        position = std::max(position, i);
    }
    EXPECT_TRUE(texte.contains(QStringLiteral("Lot : L2612-04"))) << texte.toStdString();
    // The mask's text was filled once: the following copies print it as it is.
    EXPECT_EQ(factories::textes_masque[0].texte, QStringLiteral("Lot : L2612-04"));

    const QImage page = Page_couleur(pdf);
    ASSERT_FALSE(page.isNull());
    // The barcode is decoded from the rendered page, which checks both its drawing and the value
    // put in its field.
    EXPECT_EQ(testsupport::Lit_codes_barres(page), QStringList{QStringLiteral("3760000010001")});

    // The logo where the mask puts it, in mm of the label (the printable page, 3 mm from its corner).
    const QSizeF zone = platform::Zone_imprimable();
    // Corrects the logo's height for the shape of the printable area. With an area of 200 by 287
    // mm, for instance, 200 / 287 / 0.707 gives about 0.986, and the logo's 10 % of the height is
    // then about 28.3 mm.
    const double o = zone.width() / zone.height() / 0.707;
    const QRectF logo = Rouge(page);
    // The rendering covers the whole sheet, so the PDF margin and the origin come before the
    // mask's share. With 200 mm of printable width that is 5 + 3 + 140 = 148 mm.
    EXPECT_NEAR(logo.x(), marge_pdf + 3 + 0.70 * zone.width(), 0.5);
    EXPECT_NEAR(logo.y(), marge_pdf + 3 + 0.02 * zone.height(), 0.5);
    // The width is expected in whole millimetres, the height is not rounded.
    EXPECT_NEAR(logo.width(), std::round(0.20 * zone.width()), 0.5);
    EXPECT_NEAR(logo.height(), 0.10 * zone.height() * o, 0.5);
}

TEST_F(Impression, SansMasqueRienDUnMasquePrecedent) {
    Lignes_simplifiees lignes = Etiquette();
    Saisies::Repondre(QStringLiteral("L1"));
    Imprime_etiquette_KELPO_simplifiee(lignes, Papier(1));
    // Dropping the first document leaves only the second print in the PDF, while the globals
    // filled by the first stay in place.
    platform::Abandonne_document();
    // The lines are built anew because printing takes them by reference and may change them.
    lignes = Etiquette();
    // No answer is queued for this print: without a mask there is no batch number to ask.
    Imprime_etiquette_KELPO_simplifiee(lignes, Papier(0));
    ASSERT_TRUE(platform::Fin_document());
    const QString texte = testsupport::Texte_pdf(pdf);
    EXPECT_FALSE(texte.contains(QStringLiteral("Lot"))) << texte.toStdString();
    EXPECT_TRUE(Rouge(Page_couleur(pdf)).isNull());
    // The text starts at the origin.
    EXPECT_TRUE(texte.startsWith(QStringLiteral("ALIMENT"))) << texte.toStdString();
}

TEST_F(Impression, RectoOuVerso) {
    // Set by hand, because these lines are built here and not read from a file.
    etiquette_recto_verso = true;
    // Whatever the length of the marker line (10 "=" start the verso), each side alone; a
    // shorter run of "=" is text of the label.
    for (const int egales : {10, 11, 12, 20})
        for (const bool recto : {true, false}) {
            SCOPED_TRACE(testing::Message() << egales << (recto ? " recto" : " verso"));
            emplacement_etiquette = 1;
            // The second line holds nine "=", one short of a marker, and must be printed as text
            // of the front.
            Lignes_simplifiees lignes = {Ligne(QStringLiteral("FACE AVANT")), Ligne(QStringLiteral("a =========")),
                                         Ligne(QString(egales, u'=')), Ligne(QStringLiteral("FACE ARRIERE"))};
            // Yes prints the front, No the back.
            Messages::Repondre(recto ? platform::Reponse::Oui : platform::Reponse::Non);
            // Only the front fills the mask, so only then is a batch number asked. The count of
            // questions below expects 1 for the front and 0 for the back.
            if (recto) Saisies::Repondre(QStringLiteral("L1"));
            Imprime_etiquette_KELPO_simplifiee(lignes, Papier(1));
            ASSERT_TRUE(platform::Fin_document());
            EXPECT_TRUE(imprimer_verso == !recto);
            const QString texte = testsupport::Texte_pdf(pdf);
            EXPECT_EQ(texte.contains(QStringLiteral("FACE AVANT")), recto) << texte.toStdString();
            EXPECT_EQ(texte.contains(QStringLiteral("a =========")), recto) << texte.toStdString();
            EXPECT_EQ(texte.contains(QStringLiteral("FACE ARRIERE")), !recto) << texte.toStdString();
            // The verso is printed on a mask already printed: nothing of the mask again.
            EXPECT_EQ(texte.contains(QStringLiteral("Lot")), recto) << texte.toStdString();
            EXPECT_EQ(Saisies::Affichees().size(), recto ? 1u : 0u);
            Messages::Efface();
            Saisies::Efface();
            // The front left the batch number written in the mask's texts. Emptying them lets the
            // next front start from the stored mask and ask again.
            factories::textes_masque.clear();
        }
}

TEST_F(Impression, ConseilDEchelle) {
    // A text 200 high for 100 available would just fit at half the scale; the advice, in
    // hundredths, stays a little under 50.
    EXPECT_EQ(Echelle_conseillee(100, 200, 1), 48);
    EXPECT_EQ(Echelle_conseillee(100, 80, 1), 0);    // it fits
    EXPECT_EQ(Echelle_conseillee(100, 200, 0), 0);   // no scale set
    EXPECT_EQ(Echelle_conseillee(1, 200, 0.01), 0);  // nothing to advise

    foundation::configuration_site.AIDE_POURCENTAGE = true;
    echelle_impression = 1;
    emplacement_etiquette = 1;
    Lignes_simplifiees lignes;
    // Sixty lines at 12 points are far higher than the mask's text zone, which brings up the
    // advice.
    for (int i = 0; i < 60; ++i) lignes.push_back(Ligne(QStringLiteral("Ligne ") + QString::number(i), 12));
    Saisies::Repondre(QStringLiteral("L1"));
    Messages::Repondre(platform::Reponse::Ok);
    Imprime_etiquette_KELPO_simplifiee(lignes, Papier(1));
    // Only the message matters here, so the document is not finished.
    platform::Abandonne_document();
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith(QStringLiteral("Vous devriez imprimer cette étiquette à l'échelle ")));
    EXPECT_TRUE(Messages::Textes()[0].endsWith(QStringLiteral(" !")));

    // Not for a preview, nor when the fields are skipped.
    Messages::Efface();
    // The print settings keep the picture's address, so it has to outlive the calls that use them.
    Image_apercu image(100, 100);
    Impression_etiquette p = Papier(1);
    p.destination = {Genre_destination::Apercu, QString(), &image};
    // The mask's texts are taken as already filled: no batch number is asked, and no answer is
    // queued.
    p.textes_prets = true;
    // Back to sixty lines, whatever number the previous print left in the vector.
    lignes.resize(60);
    Imprime_etiquette_KELPO_simplifiee(lignes, p);
    // Starting from fresh paper settings removes the preview destination, so that skipped fields
    // are the only reason left for the advice not to appear.
    p = Papier(1);
    p.champs = Champs_lignes::Passes;
    p.textes_prets = true;
    Imprime_etiquette_KELPO_simplifiee(lignes, p);
    platform::Abandonne_document();
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

TEST_F(Impression, ApercuAuxProportionsDuMasque) {
    factories::textes_masque.clear();
    // Created 60 mm high on purpose: the print has to resize the picture to the mask's
    // proportions, 100 / 0.5 = 200 mm.
    Image_apercu image(100, 60);
    Impression_etiquette p = Papier(1);
    p.destination = {Genre_destination::Apercu, QString(), &image};
    p.echelle_x = p.echelle_y = 0.8;
    Lignes_simplifiees lignes = Etiquette();
    Saisies::Repondre(QStringLiteral("L1"));
    Imprime_etiquette_KELPO_simplifiee(lignes, p);
    // A mask twice as high as wide makes the picture so.
    EXPECT_NEAR(image.Hauteur_mm(), 200, 0.5);
    // The logo at its place of the picture, the origin not used.
    const QImage& i = image.Image();
    // The resolution comes from the picture itself, in pixels per millimetre, and not from the
    // constant used for PDF pages.
    const double par_mm = i.dotsPerMeterX() / 1000.0;
    // A point 1 mm inside the logo's corner, at 71 mm and 5 mm. Had the 3 mm origin been added,
    // the logo would start at 73 mm and 7 mm and this pixel would not be red.
    const QRgb coin = i.pixel(int((0.70 * 100 + 1) * par_mm), int((0.02 * 200 + 1) * par_mm));
    EXPECT_GT(qRed(coin), 200);
    EXPECT_LT(qGreen(coin), 80);
}

TEST(LignesPourFichier, ColonnesJustifieesEtLignesCoupees) {
    // Passes one line through the function and returns only the texts of the lines that come out.
    const auto texte = [](const QString& t, int maximum) {
        Lignes_simplifiees l = {Ligne(t)};
        QStringList r;
        for (const auto& x : Lignes_pour_fichier(l, maximum)) r << x.texte;
        return r;
    };
    // Two columns widened or narrowed to min(maximum, 68).
    EXPECT_EQ(texte(QStringLiteral("Protéine brute     15.5 %"), 40),
              QStringList{QStringLiteral("Protéine brute") + QString(20, u' ') + QStringLiteral("15.5 %")});
    // The limit of 68 applies although 1000 is allowed: 8 letters, 54 blanks and 6 characters make
    // 68.
    EXPECT_EQ(texte(QStringLiteral("Protéine") + QString(70, u' ') + QStringLiteral("15.5 %"), 1000),
              QStringList{QStringLiteral("Protéine") + QString(54, u' ') + QStringLiteral("15.5 %")});
    // Narrowed down to one blank at most.
    EXPECT_EQ(texte(QString(30, u'a') + QStringLiteral("      ") + QString(30, u'b'), 40),
              QStringList{QString(30, u'a') + QStringLiteral(" ") + QString(30, u'b')});
    // Cut at the last blank or comma of the first 78 characters, or at 78.
    const QString longue = QString(70, u'x') + QStringLiteral(" blé, orge") + QString(10, u'y');
    // The line has 90 characters, and the last blank within the first 78 is the 76th. The first
    // piece keeps that blank and the second starts at "orge".
    EXPECT_EQ(texte(longue, 1000),
              (QStringList{QString(70, u'x') + QStringLiteral(" blé, "), QStringLiteral("orge") + QString(10, u'y')}));
    // With no blank or comma to cut at, 200 characters give pieces of 78, 78 and 44.
    EXPECT_EQ(texte(QString(200, u'z'), 1000), (QStringList{QString(78, u'z'), QString(78, u'z'), QString(44, u'z')}));
    // A line shaped like two columns whose second part is itself too long must still be cut to the
    // limit.
    for (const QString& l : texte(QString(40, u'w') + QStringLiteral("     ") + QString(500, u'v'), 1000))
        EXPECT_LE(l.size(), 78);
}

TEST_F(Impression, FichierDeLImprimanteTexte) {
    const QString fichier = testsupport::Chemin(QStringLiteral("ETIQ.DMP"));
    usine.NB_MAX_CAR_ETIQ[1] = 40;
    Impression_etiquette p = Papier(1);
    // The destination is given by a file name, which sends the label to a text file instead of the
    // selected printer.
    p.destination = Destination_etiquette_nommee(fichier);
    Lignes_simplifiees lignes = {Ligne(QStringLiteral("Protéine brute     15.5 %"))};
    Imprime_etiquette_KELPO_simplifiee(lignes, p);
    // No mask on a text printer, and no document for the printer.
    EXPECT_TRUE(Saisies::Affichees().empty());
    EXPECT_FALSE(platform::Document_ouvert());
    // The caller's vector is replaced by the lines as they were written, already widened to the 40
    // characters set above: 14 + 20 + 6.
    ASSERT_EQ(lignes.size(), 1u);
    const QString attendue = QStringLiteral("Protéine brute") + QString(20, u' ') + QStringLiteral("15.5 %");
    EXPECT_EQ(lignes[0].texte, attendue);
    // The file's line as long: the blanks of the widened column are all kept.
    const QStringList ecrites = platform::Decode_oem(testsupport::Lit_fichier(fichier)).split(QStringLiteral("\r\n"));
    ASSERT_FALSE(ecrites.isEmpty());
    // The comparison starts at the seventh character, so the six written before the label's text
    // are not part of it.
    EXPECT_EQ(ecrites[0].mid(6), attendue);
}

TEST(ImprimeTexteAlpha, AlphaReleve) {
    QImage image(800, 200, QImage::Format_RGB32);
    // 11811 pixels to the metre is 300 dpi, so positions in millimetres do not depend on a default
    // resolution.
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    image.fill(Qt::white);
    // Drawing goes to this picture until Fin_dessin_appareil, which must be called while the
    // picture still exists.
    platform::Dessine_sur(&image);
    platform::Police police;
    police.nom = QStringLiteral("Arial");
    police.taille = 20;
    platform::Fixe_police(police);
    platform::Fixe_position(0, 5);
    Imprime_texte_alpha(QStringLiteral("Vitamine ñ fin"));
    // The pen is on the next line, at the left margin.
    EXPECT_NEAR(platform::Position_x(), 0, 1e-9);
    EXPECT_GT(platform::Position_y(), 5);
    platform::Fin_dessin_appareil();
}

TEST_F(Impression, LigneDeCommande) {
    const QString llb = testsupport::Chemin(QStringLiteral("F2100.LLB"));
    ASSERT_TRUE(platform::Ecrit_fichier_windows(llb, Lignes_fichier_llb(Etiquette(), {})));
    // A printer that is not known is selected first: the command line print must not depend on
    // that choice and still ends in a PDF.
    platform::Choisit_imprimante(QStringLiteral("inconnue"));
    ASSERT_TRUE(Imprime_etiquette_ligne_commande(llb));
    EXPECT_EQ(emplacement_etiquette, 1);
    // The PDF's path is asked from the platform, as this print may not use the one fixed by the
    // fixture.
    const QString texte = testsupport::Texte_pdf(platform::Dernier_fichier_pdf());
    EXPECT_TRUE(texte.contains(QStringLiteral("ALIMENT COMPLET POUR TRUIES GESTANTES"))) << texte.toStdString();

    const QString absent = testsupport::Chemin(QStringLiteral("absent.LLB"));
    Messages::Repondre(platform::Reponse::Ok);
    // A missing file gives the reader's own message and false.
    EXPECT_FALSE(Imprime_etiquette_ligne_commande(absent));
    EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Le fichier ") + absent +
                                              QStringLiteral(" est introuvable, contrôlez cela !")});
}

TEST_F(Impression, FenetreApercuSuivantEtAbandon) {
    // An empty name gives the test's folder itself, where the label files are written.
    usine.CHEMIN_FICHIER_ETIQ = testsupport::Chemin(QString());
    QStringList liste;
    for (int i = 1; i <= 5; ++i) {
        const QString code = QStringLiteral("F210") + QString::number(i);
        Lignes_simplifiees l = Etiquette();
        // Each file has its own product code in its lines, in agreement with its name.
        for (auto& x : l) x.code_produit = code;
        ASSERT_TRUE(platform::Ecrit_fichier_windows(Chemin_fichier_llb(usine.CHEMIN_FICHIER_ETIQ, code, QString()),
                                                    Lignes_fichier_llb(l, {})));
        liste << code;
    }
    int vues = 0;
    // A std::function and not a plain lambda, because the handler has to name itself to be
    // installed again for the next window.
    std::function<void(QWidget*)> pas = [&](QWidget* w) {
        ++vues;
        EXPECT_EQ(w->objectName(), QStringLiteral("FRM_apercu_KELPO"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Apercu ORBEN"));
        // A label without a stored number cannot be printed from here; a short one does not scroll.
        EXPECT_FALSE(testsupport::Controle<QPushButton>(w, "BUT_imprimer")->isVisible());
        EXPECT_FALSE(testsupport::Controle<QScrollBar>(w, "VSC_image")->isVisible());
        EXPECT_FALSE(testsupport::Controle<QLabel>(w, "Picture1")->pixmap().isNull());
        // A short label does not move.
        QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(testsupport::Controle<QLabel>(w, "Picture1")->y(), 0);
        if (vues < 3) {
            // The handler serves one window only, so it is installed again before the click that
            // leads to the next preview.
            testsupport::Sur_fenetre_modale(pas);
            testsupport::Controle<QPushButton>(w, "BUT_suivant")->click();
        } else {
            // The third preview gives up the series, and labels four and five are never shown.
            testsupport::Controle<QPushButton>(w, "BUT_abandon")->click();
        }
    };
    // Installed before the call below, which does not return until the series of windows is over.
    testsupport::Sur_fenetre_modale(pas);
    testsupport::Garde_fou();
    // The count includes the preview on which the user gave up.
    EXPECT_EQ(Montre_apercus(nullptr, liste, QStringLiteral("TEXTE"), usine.CHEMIN_FICHIER_ETIQ, false, 0), 3);
    EXPECT_EQ(vues, 3);
    // This flag is how the caller learns that the series was stopped and not finished.
    EXPECT_TRUE(abandon_impression);
}

// The transfer window's print of label files: each line of its label-file list shows 12
// characters of its file's name, and prints its own file (1234567890123.LLB, not
// 123456789012.LLB). On a mask asking a batch number, the number is asked for each label.
TEST_F(Impression, EtiquettesDeFichiersChacuneSonFichierEtSonLot) {
    const QString dossier = testsupport::Chemin(QStringLiteral("etiquettes/"));
    QDir().mkpath(dossier);
    // The two codes share their first twelve characters and differ only by the thirteenth.
    for (const char* code : {"123456789012", "1234567890123"}) {
        Lignes_simplifiees l = {Ligne(QStringLiteral("ETIQUETTE ") + QLatin1String(code), 12)};
        l[0].code_produit = QLatin1String(code);
        ASSERT_TRUE(platform::Ecrit_fichier_windows(dossier + QLatin1String(code) + ".LLB", Lignes_fichier_llb(l, {})));
    }
    // Both rows read the same, so nothing in their text can tell which file each one stands for.
    const QStringList lignes = {QStringLiteral("123456789012(0)"), QStringLiteral("123456789012(0)")};
    // The file names are given in the order of the rows, the longer code first; swapping them
    // would print each label in the other's place.
    const std::vector<Etiquette_liste> etiquettes =
        Etiquettes_de_lignes(lignes, QStringLiteral("TEXTE"), {"1234567890123.LLB", "123456789012.LLB"});
    ASSERT_EQ(etiquettes.size(), 2u);
    Lignes_simplifiees lues;
    // Reading the first label alone shows that the long name was used, before any printing.
    ASSERT_TRUE(Lignes_etiquette(etiquettes[0], dossier, lues));
    EXPECT_EQ(lues.front().texte, QStringLiteral("ETIQUETTE 1234567890123"));

    // One answer for each label: the number typed for the first must not be reused for the second.
    Saisies::Repondre({QStringLiteral("L3"), QStringLiteral("L4")});
    ASSERT_EQ(Imprime_etiquettes(etiquettes, dossier, 1), 2);
    EXPECT_EQ(Saisies::Invites().size(), 2);
    // Both outputs are joined, so the checks below do not depend on which one holds which label.
    const QString deux = testsupport::Texte_pdf(pdf, 0) + testsupport::Texte_pdf(pdf, 1);
    EXPECT_TRUE(deux.contains(QStringLiteral("ETIQUETTE 1234567890123"))) << deux.toStdString();
    EXPECT_TRUE(deux.contains(QStringLiteral("Lot : L3")) && deux.contains(QStringLiteral("Lot : L4")))
        << deux.toStdString();
}

TEST_F(Impression, FenetreApercuDefilement) {
    FRM_apercu_KELPO fenetre;
    Lignes_simplifiees lignes;
    // Eighty lines make a picture higher than the window, which brings up the scroll bar.
    for (int i = 0; i < 80; ++i) lignes.push_back(Ligne(QStringLiteral("Ligne ") + QString::number(i), 12));
    Impression_etiquette p;
    p.echelle_x = p.echelle_y = 0.8;
    // The print draws straight into the window's own picture, emptied first, so the window must
    // exist before the print and outlast it.
    p.destination = {Genre_destination::Apercu, QString(), &fenetre.Efface()};
    Imprime_etiquette_KELPO_simplifiee(lignes, p);
    // With a stored number the print button becomes visible, unlike in the preview of labels
    // without one.
    fenetre.TXT_code_etiquette->setText(QStringLiteral("610001"));
    testsupport::Sur_fenetre_modale([](QWidget* w) {
        auto* barre = testsupport::Controle<QScrollBar>(w, "VSC_image");
        EXPECT_TRUE(barre->isVisible());
        EXPECT_GT(barre->maximum(), 0);
        EXPECT_TRUE(testsupport::Controle<QPushButton>(w, "BUT_imprimer")->isVisible());
        barre->setValue(4);
        auto* image = testsupport::Controle<QLabel>(w, "Picture1");
        // One step of the bar is 5 mm, so 4 steps move the picture up 20 mm: 20 / 25.4 x 96 =
        // 75.6, rounded to 76 pixels.
        EXPECT_EQ(image->y(), -76);  // 20 mm at 96 dpi
        // The mouse wheel over the picture moves the bar, down then back up.
        const auto molette = [image](int cran) {
            const QPointF point(10, 10);
            // A notch of the wheel is 120; a negative value turns it towards the user and scrolls
            // down.
            QWheelEvent e(point, image->mapToGlobal(point), QPoint(), QPoint(0, cran), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(image, &e);
        };
        molette(-120);
        EXPECT_GT(barre->value(), 4);
        EXPECT_LT(image->y(), -76);
        // More notches than needed: the bar must stop at 0 and the picture return exactly to its
        // place.
        for (int i = 0; i < 20; ++i) molette(120);
        EXPECT_EQ(barre->value(), 0);
        EXPECT_EQ(image->y(), 0);
        // Keys, pressed where the focus is, move the picture and never close the window; a click on
        // the picture does not close it either.
        const auto touche = [w](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            // A key press reaches the focused control first, so it is sent there when that control
            // belongs to the window, and to the window otherwise.
            QWidget* cible = QApplication::focusWidget();
            QTest::keyClick(cible && w->isAncestorOf(cible) ? cible : w, k, m);
            EXPECT_TRUE(w->isVisible()) << k;
        };
        touche(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(barre->value(), barre->maximum());
        // End does the same with or without Ctrl; at the end already, it must leave the bar where
        // it is.
        touche(Qt::Key_End);
        EXPECT_EQ(barre->value(), barre->maximum());
        touche(Qt::Key_Home);
        EXPECT_EQ(barre->value(), 0);
        touche(Qt::Key_PageDown);
        // A page down cannot go beyond the end, so the expected position is the smaller of a page
        // and the whole range.
        const int page = std::min(barre->pageStep(), barre->maximum());
        // Makes sure that a page is more than one step, so that the page keys and the arrow keys
        // can be told apart.
        EXPECT_GT(page, 1);
        EXPECT_EQ(barre->value(), page);
        touche(Qt::Key_Up);
        EXPECT_EQ(barre->value(), page - 1);
        touche(Qt::Key_Down);
        EXPECT_EQ(barre->value(), page);
        touche(Qt::Key_PageUp);
        EXPECT_EQ(barre->value(), 0);
        touche(Qt::Key_Home, Qt::ControlModifier);
        // A letter and bare modifier keys have nothing to scroll, and must not close the window
        // either.
        touche(Qt::Key_A);
        touche(Qt::Key_Shift);
        touche(Qt::Key_Alt);
        QTest::mouseClick(image, Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        // Escape closes it, the series going on.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    testsupport::Garde_fou();
    // Escape counts as going on: the result is true and the abandon flag stays off, unlike after
    // BUT_abandon.
    EXPECT_TRUE(fenetre.Montre());
    EXPECT_FALSE(abandon_impression);
}

TEST_F(Impression, ApercuDUnMasqueHautDefileJusquAuBas) {
    // A mask twice as high as wide, its vertical product name (here a logo) at the bottom, under
    // a short text.
    factories::masque_courant = {0.5, 10, 10, 80, 30, QStringLiteral("HAUT")};
    ASSERT_TRUE(factories::Ecrit_zone_masque(1, 2));
    // The logo starts at 90 % of the height and ends at 98 %, far below the text, so a scroll
    // range computed from the text alone would not reach it.
    factories::logos_masque = {{10, 90, 80, 8, Logo()}};
    ASSERT_TRUE(factories::Ecrit_logos_masque(1, 2));
    // Emptied so that the preview has to load the logo from mask 2 in the database.
    factories::logos_masque.clear();
    FRM_apercu_KELPO fenetre;
    // Proves that the handler ran; if the window never opened, its checks would be skipped without
    // a failure.
    bool vue = false;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        vue = true;
        auto* barre = testsupport::Controle<QScrollBar>(w, "VSC_image");
        auto* image = testsupport::Controle<QLabel>(w, "Picture1");
        EXPECT_TRUE(barre->isVisible());
        barre->setValue(barre->maximum());
        // At the end of the bar the picture's bottom is within the frame, the logo with it.
        QWidget* cadre = image->parentWidget();
        // One pixel is allowed for rounding between millimetres and pixels.
        EXPECT_LE(image->y() + image->height(), cadre->height() + 1);
        // Grabbing the frame and not the picture gives only what the user can see at this scroll
        // position.
        const QImage vu = cadre->grab().toImage();
        bool rouge = false;
        // Both loops stop at the first red pixel.
        for (int y = 0; y < vu.height() && !rouge; ++y)
            for (int x = 0; x < vu.width() && !rouge; ++x) {
                const QRgb p = vu.pixel(x, y);
                rouge = qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
            }
        EXPECT_TRUE(rouge);
        testsupport::Controle<QPushButton>(w, "BUT_suivant")->click();
    });
    testsupport::Garde_fou();
    EXPECT_TRUE(Montre_etiquette(fenetre, Etiquette(), 0.8, 2, 0));
    EXPECT_TRUE(vue);
    // The picture takes the mask's height and not that of the short text, which is why there is
    // something to scroll.
    EXPECT_GT(fenetre.Image().Hauteur_mm(), 300);
}
