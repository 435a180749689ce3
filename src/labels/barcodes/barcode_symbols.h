#pragma once
// Barcodes drawn as bars from the strings of barcode_encoders.h, in place of the barcode fonts
// the workstations had: each character of the string is drawn as the font's glyph would have
// been (one element per letter for Code 39, one symbol per character for Code 128, digits with
// their guards and human-readable figures for EAN-13), at a size given in points like a font's.
//
// Proportions, for a size s in points (the font's em, s × 25.4 / 72 mm, is the line height): the
// narrow module is s / 104 mm (0.25 mm at 26 points, the smallest size drawn, as label printers
// need), a wide Code 39 element three modules; bars are three quarters of the em high (EAN-13:
// guards 5 modules longer, figures under the bars, the line a little taller than the em); quiet
// zones of 10 modules frame a Code 39 ("z") and a Code 128, 11 and 7 modules an EAN-13.
#include <QChar>
#include <QPointF>
#include <QString>
#include <vector>

#include "labels/barcodes/barcode_encoders.h"

class QPainter;

namespace labels {

// One bar, in millimetres from the top left corner of the symbol.
struct Barre {
    double x = 0;
    double largeur = 0;
    double hauteur = 0;
};

// A human-readable figure of an EAN-13, centred on x, its top at the symbol's `y_chiffres`.
struct Chiffre_lisible {
    double x = 0;
    QChar chiffre;
};

struct Symbole_code_barre {
    double largeur = 0;        // extent with the quiet zones (0 for an empty string), mm
    double hauteur_ligne = 0;  // the line the symbol takes, mm
    double module = 0;         // narrow element, mm
    std::vector<Barre> barres;
    std::vector<Chiffre_lisible> chiffres;
    double y_chiffres = 0;
    double taille_chiffres = 0;  // height of the figures' font, mm
};

// The bars of an encoded string at a size in points. Characters that are no glyph of the
// symbology's font take no room, as they had none in the font. With the resolution of the device
// (dots per inch) the module is a whole number of its dots (at least one), so that every bar of a
// width prints alike: scanners read bar widths against each other.
Symbole_code_barre Trace_symbole(Symbologie symbologie, const QString& chaine, double taille, double resolution = 0);

// Draws the symbol with its top left corner at `origine`, on a painter whose unit is the
// millimetre (any device: printer, PDF, image). Where the painter is not turned, bar edges fall
// on whole device pixels so that a raster image holds sharp bars.
void Dessine_symbole(QPainter& peintre, QPointF origine, const Symbole_code_barre& symbole);

}  // namespace labels
