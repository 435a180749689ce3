#pragma once
// Barcodes read back from pictures by an outside reader (zxing-cpp), as a scanner would: the
// label tests use it on drawn images and on rendered PDF pages.
#include <ZXing/ReadBarcode.h>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStringList>
#include <algorithm>

#include "common/testsupport.h"

namespace testsupport {

// One page of a PDF file as poppler-utils' pdftoppm renders it, in grey at `dpi` dots per inch
// (a null image when it fails).
inline QImage Image_page_pdf(const QString& chemin, int page = 1, int dpi = 300) {
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
             QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), chemin});
    if (!p.waitForFinished(testsupport::garde_ms) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        return {};
    }
    return QImage::fromData(p.readAllStandardOutput(), "PNG");
}

// The texts of the barcodes of the picture (Code 39, Code 128 and EAN-13), in the order found.
// One symbol is read at a time, then painted over (this reader's search for several symbols at
// once trips over linear ones).
inline QStringList Lit_codes_barres(const QImage& image, bool tourne = false) {
    QImage gris = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints indications;
    indications.setFormats(ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::EAN13);
    indications.setTryRotate(tourne);
    indications.setTryHarder(true);
    QStringList textes;
    for (int essai = 0; essai < 20; ++essai) {
        const ZXing::ImageView vue(gris.constBits(), gris.width(), gris.height(), ZXing::ImageFormat::Lum,
                                   int(gris.bytesPerLine()));
        const ZXing::Result r = ZXing::ReadBarcode(vue, indications);
        if (!r.isValid()) break;
        textes << QString::fromStdString(r.text());
        // The reader gives the line it read across: the symbol spreads on both sides of it as
        // long as the lines beside it hold dark pixels between its ends.
        int x0 = gris.width(), x1 = 0, y0 = gris.height(), y1 = 0;
        for (const auto& p : r.position()) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        x0 = std::clamp(x0, 0, int(gris.width()) - 1);
        x1 = std::clamp(x1, x0, int(gris.width()) - 1);
        y0 = std::clamp(y0, 0, int(gris.height()) - 1);
        y1 = std::clamp(y1, y0, int(gris.height()) - 1);
        const auto sombre = [&](int xa, int xb, int ya, int yb) {
            for (int y = ya; y <= yb; ++y) {
                for (int x = xa; x <= xb; ++x) {
                    if (gris.constScanLine(y)[x] < 128) return true;
                }
            }
            return false;
        };
        if (x1 - x0 >= y1 - y0) {
            while (y0 > 0 && sombre(x0, x1, y0 - 1, y0 - 1)) --y0;
            while (y1 + 1 < gris.height() && sombre(x0, x1, y1 + 1, y1 + 1)) ++y1;
        } else {
            while (x0 > 0 && sombre(x0 - 1, x0 - 1, y0, y1)) --x0;
            while (x1 + 1 < gris.width() && sombre(x1 + 1, x1 + 1, y0, y1)) ++x1;
        }
        QPainter peintre(&gris);
        peintre.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), Qt::white);
    }
    return textes;
}

// The one barcode of the picture; empty when there is none or more than one.
inline QString Lit_code_barre(const QImage& image, bool tourne = false) {
    const QStringList textes = Lit_codes_barres(image, tourne);
    return textes.size() == 1 ? textes.front() : QString();
}

}  // namespace testsupport
