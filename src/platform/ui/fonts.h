#pragma once
// The fonts of labels, documents and printed tables, and the measure of a text in them.
//
// Labels and documents name Windows fonts (Arial, Times New Roman, Courier New...). Each name is
// drawn with the Liberation family of the same widths, through the one table of Famille_police, so
// that the printer, the previews and every measure use the same glyphs.
//
// Line breaking and padding of label files depend on text widths, and a label file must come out
// the same on every workstation: the measure below is taken at a fixed logical resolution, never
// the screen's or a printer's, with hinting off (hinted widths follow the pixel grid of a device).
#include <QFont>
#include <QString>

#include "platform/ui/printing.h"

namespace platform {

// The family drawn for a font name, compared without regard to case: Arial and Helvetica (and
// their variants) give "Liberation Sans", Times New Roman "Liberation Serif", Courier New
// "Liberation Mono"; any other name, and an empty one, gives "Liberation Sans".
QString Famille_police(const QString& nom);

// The font of a Police: its family by the table, size in points (10 when the size is not above
// 0), styles, no hinting.
QFont Fonte_police(const Police& police);

// The resolution of the measures, in dots per inch.
inline constexpr int resolution_mesure = 1200;

// Width of a text in the font, in millimetres, at the fixed resolution.
double Largeur_texte_police(const Police& police, const QString& texte);
// Height of one line of the font (ascent, descent and leading), in millimetres.
double Hauteur_ligne_police(const Police& police);

}  // namespace platform
