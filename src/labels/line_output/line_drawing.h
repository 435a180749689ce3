#pragma once
// One label line drawn on the printing layer's current target (platform/ui/printing.h): the
// printer, or a preview picture given to platform::Dessine_sur. Positions are millimetres, the
// font is the target's current one (the caller sets the line's font).
#include <QImage>
#include <QString>

namespace labels {

// The fonts the barcode forms of a line were once printed in, by TYPE_CODE_BARRE ("CODE39",
// "CODE128", "CODE13"): the name decides the size of a Code 39.
QString Police_code_barre_ligne(const QString& type_code_barre);

// Interprets the line (Interprete_ligne_etiquette) and draws it from x, the pen being on the
// line's top (the caller puts it at x); then sets position_y_impression.
//  - a line with a gap of ten blanks (the text after it having no gap of six) gets the text after
//    the gap ending at x + largeur + TOLERANCE_ETIQUETTE, on the next line when it would start
//    within 2 mm of the text before; with `aligner_droite`, the text after the line's last run
//    of five blanks ends at x + largeur (its own trailing blanks counted, which centres a piece
//    padded on both sides);
//  - "ñ" is the Greek alpha (ALPHA), else the word "Alpha";
//  - "BARCODE(data)" draws the barcode of the site's symbology (TYPE_CODE_BARRE) after the text
//    before it, centred in the width when it starts the line;
//  - "DATE(format)" left by the interpretation prints the current date and time.
void Imprime_ligne_etiquette(const QString& texte, bool passer, bool aligner_droite, double largeur, double x = 0);

// A preview picture: white, drawn on in millimetres through the printing layer, taller when the
// lines reach its bottom.
class Image_apercu {
public:
    // A picture of that size at `resolution` dots per inch.
    Image_apercu(double largeur_mm, double hauteur_mm, int resolution = 96);
    ~Image_apercu();
    Image_apercu(const Image_apercu&) = delete;
    Image_apercu& operator=(const Image_apercu&) = delete;

    // Makes the picture the printing layer's target, until Termine_dessin.
    void Commence_dessin();
    void Termine_dessin();

    double Largeur_mm() const;
    double Hauteur_mm() const;
    // The picture grows by `mm` at the bottom (up to hauteur_maximale_mm), its drawing kept; the
    // drawing goes on on the taller picture.
    void Agrandit(double mm);
    const QImage& Image() const { return image; }

    static constexpr double hauteur_maximale_mm = 2000;

private:
    QImage image;
    bool dessin_en_cours = false;
};

}  // namespace labels
