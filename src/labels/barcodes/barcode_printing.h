#pragma once
// Barcodes on the printer or on a picture: the label lines, the mask texts and the mask windows
// draw them here, at the printing layer's current position, like a line of text.
#include <QPointF>
#include <QString>

#include "labels/barcodes/barcode_encoders.h"

namespace labels {

// The size a barcode is drawn at, in points: the size (48 when 0) times the scale (1 when 0),
// rounded halves to even, at least 26; a Code 39 without a font named is always 48.
int Taille_code_barre(Symbologie symbologie, const QString& police, double taille = 0, double echelle = 0);

// Draws the barcode of `texte` at the current position of the printing target (the printer, or
// the picture given to platform::Dessine_sur), then ends the line. `type` is "CODE39" (the
// default), "CODE128" or anything else for EAN-13, compared without regard to case; `police`
// only matters for a Code 39 (see Taille_code_barre). Returns where the barcode took the pen: x
// after the bars, y after the line end (mm). With `garder_position` the pen stays at the end of
// the bars on their own line (x returned, the line's top), otherwise it starts the next line.
// The printing target's font is left as it was.
//
// Text a symbology cannot carry is not reported to the user (labels print on): a Code 39 leaves
// those characters out, a Code 128 or EAN-13 that cannot be made whole is not drawn at all; the
// debug journal says why (Controle_code_barre).
QPointF Imprime_code_barre(const QString& texte, const QString& type = QStringLiteral("CODE39"),
                           const QString& police = {}, double taille = 0, bool garder_position = false,
                           double echelle = 0);

// A trial print of the site's barcode (TYPE_CODE_BARRE) on the printer: the text at (10, 0) in
// Times New Roman 12, the barcode below it from x 8, and the caption in Times New Roman 10
// centred on x 30. The printer's font is put back afterwards.
void Imprime_code_barre_essai(const QString& texte, const QString& legende);

}  // namespace labels
