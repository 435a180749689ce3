#pragma once
// The output of a label's text lines: each line is broken into pieces that fit its width (in
// millimetres) and the factory's maximum number of characters, keeping two-column lines together,
// and each piece is aligned and drawn on the printer or a preview picture, or appended to a
// label printer's text file.
//
// Where to break is measured in the line's font (the printing layer's current font, which the
// caller sets for each line) at the fixed resolution of platform/ui/fonts.h, so that a label
// breaks alike on every printer, on the preview and in the files.
#include <QString>

#include "labels/line_output/line_drawing.h"

namespace labels {

enum class Genre_destination { Imprimante, Apercu, Fichier };

struct Destination_etiquette {
    Genre_destination genre = Genre_destination::Imprimante;
    QString fichier;                 // Fichier: the label printer's text file, appended to
    Image_apercu* apercu = nullptr;  // Apercu: the picture drawn on (it grows with the lines)
};

// The destination of a label print by its name: "PRINTER" or empty, "APERCU" (without regard to
// case), or else the path of a label printer's text file.
Destination_etiquette Destination_etiquette_nommee(const QString& nom, Image_apercu* apercu = nullptr);

// Text printers: two columns are justified to this many characters at most, and the line of a
// label printer's file holding a gap of five blanks is exactly min(maximum, this) characters long.
inline constexpr int largeur_colonnes_fichier = 68;

// The line with its first run of five blanks widened, or narrowed (down to one blank), so that
// the line is `longueur` characters long as far as it can be; unchanged without such a run.
QString Colonnes_justifiees(const QString& ligne, qsizetype longueur);

// Outputs one label line from x (mm), in pieces no wider than `largeur` (+ TOLERANCE_ETIQUETTE)
// and no longer than the factory's NB_MAX_CAR_ETIQ of the bag (`sac`) or bulk labels.
// `alignement`: 1 left, 2 centred, 3 filled with blanks. `passer`: the factory skips the lines
// with "§" fields. In a label printer's file, a line with a gap of five blanks before its value is
// one piece of exactly min(maximum, largeur_colonnes_fichier) characters when it can be. False when
// a piece could not be written to the file (the label is then incomplete there: the pieces after
// it are not tried).
[[nodiscard]] bool Impression_texte_kelpo(bool sac, const QString& texte, double x, double largeur, int alignement,
                                          const Destination_etiquette& destination, bool passer);

// Outputs one piece: aligned, then drawn (Imprime_ligne_etiquette) from x, or appended to the
// file with its font code. False when the file cannot be written.
[[nodiscard]] bool Sortie_ligne_etiquette(bool sac, const QString& piece, double x, double largeur, int alignement,
                                          const Destination_etiquette& destination, bool passer,
                                          bool aligner_droite = false);

}  // namespace labels
