#include <gtest/gtest.h>
#include <QPainter>

#include "common/testsupport.h"
#include "labels/barcodes/barcode_scanning.h"
#include "labels/barcodes/barcode_symbols.h"
#include "labels/barcodes/picture_rotation.h"

using namespace labels;

TEST(TourneImage, QuartDeTourHoraireExact) {
    // Three pixels marking the corners of a 4 x 2 picture.
    QImage source(4, 2, QImage::Format_RGB32);
    source.fill(Qt::white);
    source.setPixel(0, 0, qRgb(255, 0, 0));  // top left
    source.setPixel(3, 0, qRgb(0, 255, 0));  // top right
    source.setPixel(0, 1, qRgb(0, 0, 255));  // bottom left

    const QImage cible = Tourne_image(source, quart_de_tour_horaire);
    ASSERT_EQ(cible.size(), QSize(2, 4));
    // The top edge becomes the right edge, read from top to bottom.
    EXPECT_EQ(cible.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(cible.pixel(1, 3), qRgb(0, 255, 0));
    EXPECT_EQ(cible.pixel(0, 0), qRgb(0, 0, 255));
    int blancs = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 2; ++x) blancs += cible.pixel(x, y) == qRgb(255, 255, 255);
    }
    EXPECT_EQ(blancs, 5);
    // The other way round gives the source back.
    EXPECT_EQ(Tourne_image(cible, -quart_de_tour_horaire), source);
    EXPECT_TRUE(Tourne_image(QImage()).isNull());
}

TEST(TourneImage, UnCodeBarreTourneSeLitEncore) {
    const Symbole_code_barre s = Trace_symbole(Symbologie::Code128, Encode_code128(QStringLiteral("VL18-42")), 36, 300);
    const double par_mm = 300 / 25.4;
    QImage image(int((s.largeur + 10) * par_mm), int((s.hauteur_ligne + 10) * par_mm), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.scale(par_mm, par_mm);
        Dessine_symbole(p, QPointF(5, 5), s);
    }
    const QImage tournee = Tourne_image(image);
    EXPECT_EQ(tournee.size(), image.size().transposed());
    EXPECT_EQ(testsupport::Lit_code_barre(tournee, true), QStringLiteral("VL18-42"));

    // Another angle keeps the frame of a quarter turn, the corners left clear.
    const QImage penchee = Tourne_image(image, -0.3);
    EXPECT_EQ(penchee.size(), image.size().transposed());
    EXPECT_EQ(qAlpha(penchee.pixel(0, 0)), 0);
}
