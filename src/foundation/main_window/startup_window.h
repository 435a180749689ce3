#pragma once
// The start-up pictures: the plain start-up window `FRM_demarrage` and the splash `FRM_image`,
// a borderless window cut to the outline of its picture, which stays about two seconds.
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

class QLabel;

namespace foundation {

// The region of a picture without its pure white pixels: each row's runs of white (#FFFFFF)
// are cut out; near-white pixels stay.
QRegion Region_sans_blanc(const QImage& image);

// Gives the window the outline of its picture: the window shows the picture at its corner, takes
// its size, and keeps only the picture's non-white pixels. Kept nearly invisible while it is
// being shaped. A window that cannot be shaped keeps its rectangle.
void Decoupe_fenetre(QWidget* fenetre, QLabel* image);

// Shows a window and has it painted on the screen before returning, even though the event loop
// does not run yet: the start-up pictures are put up just before blocking work and waits.
void Affiche_et_peint(QWidget* fenetre);

class FRM_demarrage : public QWidget {
    Q_OBJECT
public:
    explicit FRM_demarrage(QWidget* parent = nullptr);
};

class FRM_image : public QWidget {
    Q_OBJECT
public:
    // `demarrage`: the start-up window the splash hides when it shows (may be nullptr).
    explicit FRM_image(QWidget* demarrage = nullptr, QWidget* parent = nullptr);

    // The activation the start-up sequence runs to its end before going on: shown on top without
    // taking the focus, shaped to its picture, the start-up window hidden, then a wait until the
    // clock shows two more seconds.
    void Active();

    QLabel* Image() const { return PicImage; }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QLabel* PicImage;
    QPointer<QWidget> demarrage;
};

// The splash picture: the program's emblem drawn on white, which the outline cuts away; at
// `echelle` times its full size (360 x 220).
QImage Image_demarrage(double echelle = 1.0);

}  // namespace foundation
