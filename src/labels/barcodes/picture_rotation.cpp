/*
 * Turns a picture about its centre into one with width and height exchanged, by exact pixel copy
 * for odd quarter turns and by smoothed painting otherwise.
 */
#include "labels/barcodes/picture_rotation.h"

#include <QPainter>
#include <QTransform>
#include <cmath>
#include <numbers>

namespace labels {

QImage Tourne_image(const QImage& source, double angle) {
    if (source.isNull()) return {};
    // Qt turns clockwise for a positive angle in degrees (the y axis points down).
    const double degres = -angle * 180 / std::numbers::pi;
    const double quarts = std::round(degres / 90);
    // The default angle gives about 90.000004 degrees, hence the tolerance. A half turn is left to
    // the painter, because transformed() would keep the source's width and height unexchanged.
    if (std::abs(degres - quarts * 90) < 1e-4 && std::lround(quarts) % 2 != 0)
        return source.transformed(QTransform().rotate(quarts * 90));
    QImage cible(source.height(), source.width(),
                 source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    cible.fill(source.hasAlphaChannel() ? Qt::transparent : Qt::white);
    QPainter p(&cible);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(cible.width() / 2.0, cible.height() / 2.0);
    p.rotate(degres);
    p.drawImage(QPointF(-source.width() / 2.0, -source.height() / 2.0), source);
    return cible;
}

}  // namespace labels
