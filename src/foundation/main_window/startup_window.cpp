#include "foundation/main_window/startup_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

#include "foundation/widgets/window_helpers.h"
#include "platform/system/clock.h"
#include "platform/system/pause.h"

namespace foundation {

QRegion Region_sans_blanc(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    QRegion region(0, 0, image.width(), image.height());
    const QRgb blanc = qRgb(255, 255, 255);
    for (int y = 0; y < image.height(); ++y) {
        const auto* ligne = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            if ((ligne[x] & 0xFFFFFF) != (blanc & 0xFFFFFF)) {
                ++x;
                continue;
            }
            const int debut = x;
            while (x < image.width() && (ligne[x] & 0xFFFFFF) == (blanc & 0xFFFFFF)) ++x;
            region -= QRegion(debut, y, x - debut, 1);
        }
    }
    return region;
}

void Decoupe_fenetre(QWidget* fenetre, QLabel* image) {
    if (!fenetre || !image) return;
    const QPixmap picture = image->pixmap();
    if (picture.isNull()) return;
    // Nearly invisible while it is shaped.
    fenetre->setWindowOpacity(5.0 / 255.0);
    image->setGeometry(0, 0, picture.width(), picture.height());
    fenetre->resize(picture.size());
    const QRegion region = Region_sans_blanc(picture.toImage());
    fenetre->setWindowOpacity(1.0);
    if (!region.isEmpty()) fenetre->setMask(region);
}

void Affiche_et_peint(QWidget* fenetre) {
    if (!fenetre) return;
    fenetre->show();
    // The window system exposes a new window only once it has handled its showing: until then
    // nothing drawn reaches the screen. Its events are let through, user input excepted.
    QElapsedTimer attente;
    attente.start();
    const QWindow* w = fenetre->windowHandle();
    while (w && !w->isExposed() && attente.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    fenetre->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QImage Image_demarrage(double echelle) {
    const QSize taille = (QSizeF(360, 220) * echelle).toSize();
    QImage image(taille, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The full-size image is cut along its white (Decoupe_fenetre): no near-white fringe around
    // its outline. A smaller copy is drawn smooth at its own size rather than scaled down from
    // the full one.
    p.setRenderHint(QPainter::Antialiasing, echelle != 1.0);
    p.scale(echelle, echelle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x6d, 0xb4));
    p.drawEllipse(QRect(10, 10, 340, 200));
    p.setBrush(QColor(0xff, 0xc0, 0xc0));
    p.drawEllipse(QRect(40, 40, 280, 140));
    QFont police = p.font();
    police.setBold(true);
    police.setPixelSize(40);
    p.setFont(police);
    p.setPen(QColor(0x1a, 0x3d, 0x66));
    p.drawText(QRect(10, 10, 340, 200), Qt::AlignCenter, QStringLiteral("Pirandel"));
    return image;
}

FRM_demarrage::FRM_demarrage(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FRM_demarrage"));
    setWindowTitle(QStringLiteral("Démarrage en cours..."));
    auto* disposition = new QVBoxLayout(this);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("PIC_demarrage"));
    image->setPixmap(QPixmap::fromImage(Image_demarrage(0.5)));
    image->setAlignment(Qt::AlignCenter);
    auto* texte = new QLabel(QStringLiteral("Démarrage de l'application en cours..."), this);
    texte->setObjectName(QStringLiteral("ZLB_demarrage"));
    texte->setAlignment(Qt::AlignCenter);
    disposition->addWidget(image);
    disposition->addWidget(texte);
    adjustSize();
    Garde_centree(this);
}

FRM_image::FRM_image(QWidget* demarrage_, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      demarrage(demarrage_) {
    setObjectName(QStringLiteral("FRM_image"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette fond = palette();
    fond.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xff));  // light blue
    setPalette(fond);
    setAutoFillBackground(true);
    PicImage = new QLabel(this);
    PicImage->setObjectName(QStringLiteral("PicImage"));
    PicImage->setPixmap(QPixmap::fromImage(Image_demarrage()));
    PicImage->adjustSize();
    resize(PicImage->size());
    Garde_centree(this);
}

void FRM_image::Active() {
    show();
    raise();
    Decoupe_fenetre(this, PicImage);
    if (demarrage) demarrage->hide();
    // On the screen before the wait, which lets nothing be drawn.
    Affiche_et_peint(this);
    // Until the clock shows two seconds more, counted in whole seconds.
    platform::Attente(2000 - platform::Maintenant().time().msec());
}

void FRM_image::mousePressEvent(QMouseEvent* e) {
    // Dragged as if by its (absent) title bar.
    if (e->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
    QWidget::mousePressEvent(e);
}

}  // namespace foundation
