// Barcodes drawn as bars and read back by a scanner's decoder, on pictures at printing
// resolutions and on the PDF printer's page.
#include <gtest/gtest.h>
#include <QPainter>
#include <cmath>
#include <set>

#include "common/testsupport.h"
#include "foundation/startup/site_config.h"
#include "labels/barcodes/barcode_printing.h"
#include "labels/barcodes/barcode_scanning.h"
#include "labels/barcodes/barcode_symbols.h"
#include "platform/ui/printing.h"

using namespace labels;

namespace {

constexpr double marge_mm = 5;

QImage Image_blanche(double largeur_mm, double hauteur_mm, int dpi) {
    const double par_mm = dpi / 25.4;
    QImage image(int(std::ceil(largeur_mm * par_mm)), int(std::ceil(hauteur_mm * par_mm)), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    return image;
}

// The symbol drawn alone on a white picture at `dpi`, as a print at that resolution would hold it.
QImage Image_symbole(Symbologie symbologie, const QString& texte, double taille, int dpi) {
    const Symbole_code_barre s = Trace_symbole(symbologie, Encode_code_barre(symbologie, texte), taille, dpi);
    QImage image = Image_blanche(s.largeur + 2 * marge_mm, s.hauteur_ligne + 2 * marge_mm, dpi);
    QPainter peintre(&image);
    peintre.scale(dpi / 25.4, dpi / 25.4);
    Dessine_symbole(peintre, QPointF(marge_mm, marge_mm), s);
    return image;
}

bool Toute_blanche(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
        }
    }
    return true;
}

struct Cas_lu {
    Symbologie symbologie;
    const char* texte;
    const char* lu;
};
const Cas_lu cas_lus[] = {
    {Symbologie::Code39, "LOT 12-B/3.5$+%", "LOT 12-B/3.5$+%"},
    {Symbologie::Code39, "vl18porc", "VL18PORC"},
    {Symbologie::Code128, "1234", "1234"},
    {Symbologie::Code128, "AB", "AB"},
    {Symbologie::Code128, "A1234", "A1234"},
    {Symbologie::Code128, "12345", "12345"},
    {Symbologie::Code128, "VL-18 porc 25kg {lot} 000123456", "VL-18 porc 25kg {lot} 000123456"},
    {Symbologie::Ean13, "123456789012", "1234567890128"},
    {Symbologie::Ean13, "4006381333931", "4006381333931"},
    {Symbologie::Ean13, "0012345678905", "0012345678905"},
};

}  // namespace

TEST(CodesBarresLus, ChaqueSymboleAuxResolutionsDImpression) {
    // A thermal label printer (203 dpi), an office printer (300 and 600 dpi); the smallest size
    // the drawing allows, the label lines' and a large one.
    for (const int dpi : {203, 300, 600}) {
        for (const double taille : {26.0, 36.0, 72.0}) {
            for (const Cas_lu& c : cas_lus) {
                const QImage image = Image_symbole(c.symbologie, QString::fromUtf8(c.texte), taille, dpi);
                EXPECT_EQ(testsupport::Lit_code_barre(image), QString::fromUtf8(c.lu))
                    << c.texte << " à " << dpi << " dpi, taille " << taille;
            }
        }
    }
}

TEST(CodesBarresLus, ChaqueSymboleDuCode128) {
    // Texts whose strings hold every Code 128 symbol the encoder writes, check characters
    // included (all but Start A, code set A being never used): each symbol's bars must be the
    // standard's for the whole to scan.
    std::set<int> vus;
    QStringList textes;
    const auto ajoute = [&](const QString& texte) {
        bool nouveau = false;
        for (QChar c : Encode_code128(texte)) {
            const int valeur = c.unicode() < 127 ? c.unicode() - 32 : c.unicode() - 100;
            nouveau = vus.insert(valeur).second || nouveau;
        }
        if (nouveau) textes << texte;
    };
    for (int k = 0; k < 100; ++k)
        ajoute(QStringLiteral("%1%2").arg(k, 2, 10, QLatin1Char('0')).arg(99 - k, 2, 10, QLatin1Char('0')));
    for (char16_t a = 32; a <= 126 && vus.size() < 106; ++a) {
        for (char16_t b = 32; b <= 126 && vus.size() < 106; ++b) ajoute(QString(QChar(a)) + QChar(b));
    }
    ASSERT_EQ(vus.size(), 106u);
    EXPECT_FALSE(vus.count(103));
    for (const QString& texte : textes) {
        EXPECT_EQ(testsupport::Lit_code_barre(Image_symbole(Symbologie::Code128, texte, 36, 300)), texte);
    }
}

TEST(CodesBarresLus, SurLaPageDeLImprimantePdf) {
    ASSERT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
    const QString pdf = testsupport::Chemin("codes.pdf");
    platform::Fixe_fichier_sortie(pdf);
    platform::Police police;
    police.nom = QStringLiteral("Liberation Sans");
    police.taille = 11;
    platform::Fixe_police(police);

    // Three barcodes under each other, as label lines print them: each ends its line.
    platform::Fixe_position(20, 20);
    const QPointF apres39 = Imprime_code_barre(QStringLiteral("AL-2024"), QStringLiteral("code39"));
    EXPECT_DOUBLE_EQ(platform::Position_x(), 0);
    EXPECT_DOUBLE_EQ(platform::Position_y(), apres39.y());
    platform::Fixe_position(20, platform::Position_y() + 10);
    Imprime_code_barre(QStringLiteral("VL18-000123"), QStringLiteral("CODE128"), {}, 36);
    platform::Fixe_position(20, platform::Position_y() + 10);
    Imprime_code_barre(QStringLiteral("400638133393"), QStringLiteral("EAN13"), QStringLiteral("EanT30Rfz"), 36);
    EXPECT_EQ(platform::Police_imprimante().nom, police.nom);
    ASSERT_TRUE(platform::Fin_document()) << platform::Erreur_impression().toStdString();

    const QImage page = testsupport::Image_page_pdf(pdf, 1, 300);
    ASSERT_FALSE(page.isNull());
    const QStringList lus = testsupport::Lit_codes_barres(page);
    EXPECT_EQ(
        std::set<QString>(lus.begin(), lus.end()),
        (std::set<QString>{QStringLiteral("AL-2024"), QStringLiteral("VL18-000123"), QStringLiteral("4006381333931")}));
}

TEST(CodesBarres, ImprimeAvanceCommeUneLigneDeTexte) {
    QImage image = Image_blanche(150, 60, 300);
    platform::Dessine_sur(&image);
    platform::Police police;
    police.nom = QStringLiteral("Liberation Serif");
    police.taille = 9;
    platform::Fixe_police(police);

    // The size is taken halves to even, at least 26; a Code 39 without a font is always 48.
    EXPECT_EQ(Taille_code_barre(Symbologie::Code128, {}, 12), 26);
    EXPECT_EQ(Taille_code_barre(Symbologie::Code128, {}, 0), 48);
    EXPECT_EQ(Taille_code_barre(Symbologie::Code128, {}, 36, 1.25), 45);
    EXPECT_EQ(Taille_code_barre(Symbologie::Ean13, {}, 36.5), 36);
    EXPECT_EQ(Taille_code_barre(Symbologie::Ean13, {}, 37.5), 38);
    EXPECT_EQ(Taille_code_barre(Symbologie::Code39, {}, 12), 48);
    EXPECT_EQ(Taille_code_barre(Symbologie::Code39, QStringLiteral("CodeBarre39-12"), 12), 26);
    EXPECT_EQ(Taille_code_barre(Symbologie::Code39, QStringLiteral("BARCODES 72Pts"), 72, 2), 144);
    EXPECT_EQ(Taille_code_barre(Symbologie::Code128, {}, std::nan("")), 26);
    EXPECT_EQ(Taille_code_barre(Symbologie::Code128, {}, 1e12), 1000);

    const Symbole_code_barre attendu =
        Trace_symbole(Symbologie::Code128, Encode_code128(QStringLiteral("AB")), 26, 300);
    platform::Fixe_position(12, 7);
    const QPointF fin = Imprime_code_barre(QStringLiteral("AB"), QStringLiteral("Code128"), {}, 12, true);
    EXPECT_DOUBLE_EQ(fin.x(), 12 + attendu.largeur);
    EXPECT_DOUBLE_EQ(fin.y(), 7 + attendu.hauteur_ligne);
    // The position kept: at the end of the bars, on their line.
    EXPECT_DOUBLE_EQ(platform::Position_x(), fin.x());
    EXPECT_DOUBLE_EQ(platform::Position_y(), 7);
    // The picture's font is as it was.
    EXPECT_EQ(platform::Police_imprimante().nom, police.nom);
    EXPECT_EQ(platform::Police_imprimante().taille, 9);
    platform::Fin_dessin_appareil();
    EXPECT_EQ(testsupport::Lit_code_barre(image), QStringLiteral("AB"));
}

TEST(CodesBarres, TexteQueLeSymboleNePeutPorter) {
    // A Code 128 or an EAN-13 that cannot be made whole draws nothing but still takes its line;
    // a Code 39 leaves out what it cannot carry.
    const std::tuple<const char*, const char*, const char*> cas[] = {
        {"CODE128", "Blé tendre", ""},  {"CODE128", "", ""}, {"CODE13", "12345", ""}, {"CODE13", "12345678901A", ""},
        {"CODE39", "Lot*é12", "LOT12"},
    };
    for (const auto& [type, texte, lu] : cas) {
        QImage image = Image_blanche(120, 40, 300);
        platform::Dessine_sur(&image);
        platform::Fixe_position(5, 5);
        const QPointF fin = Imprime_code_barre(QString::fromUtf8(texte), QString::fromLatin1(type), {}, 36);
        platform::Fin_dessin_appareil();
        EXPECT_GT(fin.y(), 5) << texte;
        if (*lu) {
            EXPECT_EQ(testsupport::Lit_code_barre(image), QString::fromUtf8(lu)) << texte;
        } else {
            EXPECT_DOUBLE_EQ(fin.x(), 5) << texte;
            EXPECT_TRUE(Toute_blanche(image)) << texte;
        }
    }
}

TEST(CodesBarres, EssaiDImpressionDuSite) {
    foundation::configuration_site.TYPE_CODE_BARRE = QStringLiteral("CODE128");
    ASSERT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
    const QString pdf = testsupport::Chemin("essai.pdf");
    platform::Fixe_fichier_sortie(pdf);
    const platform::Police avant = platform::Police_imprimante();
    Imprime_code_barre_essai(QStringLiteral("ALIM-0042"), QStringLiteral("Essai"));
    EXPECT_EQ(platform::Police_imprimante().nom, avant.nom);
    ASSERT_TRUE(platform::Fin_document());
    EXPECT_EQ(testsupport::Lit_code_barre(testsupport::Image_page_pdf(pdf)), QStringLiteral("ALIM-0042"));
    const QString texte = testsupport::Texte_pdf(pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("ALIM-0042"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Essai"))) << texte.toStdString();
}
