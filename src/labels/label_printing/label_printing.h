#pragma once
// Printing a label: its mask (body zone, logos, fixed texts with their operator fields), its text
// lines, its species logos, and the advice of a print scale when the text overflows the body. The
// printer and the preview picture share this one drawing, in millimetres, so that what the
// preview shows is what prints; a label printer's text file takes the text lines only.
#include <QImage>
#include <QPicture>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>

#include "factories/masks/label_masks.h"
#include "labels/barcodes/barcode_symbols.h"
#include "labels/label_file/label_file.h"
#include "labels/line_output/line_output.h"

namespace labels {

// Whether the "§" fields of the label lines are asked: as the factory says
// (ON_PASSE_LES_PARAGRAPHES), or never (the lines holding them are dropped).
enum class Champs_lignes { Selon_usine, Passes };

// Where and how one label is drawn.
struct Impression_etiquette {
    double echelle_x = 1;  // multiplies the page width and the font sizes
    double echelle_y = 1;  // multiplies the page height
    double origine_x = 0;  // top left corner of the label on the page, mm (printer only)
    double origine_y = 0;
    Destination_etiquette destination;
    int code_usine = 0;
    int no_masque = 0;  // 0: no mask
    Champs_lignes champs = Champs_lignes::Selon_usine;
    // The mask texts of textes_masque are already filled (the following copies of a label): they
    // are neither read again nor asked.
    bool textes_prets = false;
};

// Draws one label on the printer or the preview picture. The caller ends the printer's document
// (which says whether the printing failed). Messages: the recto/verso question at the first slot
// of a sheet, the operator fields, and the scale advice. A label printer's file goes through
// Ecrit_etiquette_fichier_imprimante, which says whether it was written.
void Imprime_etiquette_KELPO_simplifiee(Lignes_simplifiees& lignes, const Impression_etiquette& impression);

// Appends a label's text lines to a label printer's text file (the "DMP", "ETI" and "NC"
// destinations): scale 1, 3 mm from the corner, no mask, no question. `lignes` become the
// justified and cut lines that went into it. False when a line could not be written (a full disk,
// a read-only folder): the file then holds only part of the label, which must not leave.
[[nodiscard]] bool Ecrit_etiquette_fichier_imprimante(Lignes_simplifiees& lignes, const QString& fichier);

// The lines as a text printer takes them: in each line holding five blanks in a row, the first
// such run widened or narrowed (down to one blank) so that the line is exactly min(maximum, 68)
// characters long; then every line longer than 78 characters cut at the last blank or comma of
// its first 78 (ending the first piece), or at 78 when there is none, the pieces keeping the
// line's attributes.
Lignes_simplifiees Lignes_pour_fichier(const Lignes_simplifiees& lignes, int maximum);

// The print scale to advise, in percent, for a text reaching `etendue` mm down a body `hauteur`
// mm high, at the scale `echelle` (the label station's, 1 for 100 %); 0 when the text fits or no
// scale can be advised.
int Echelle_conseillee(double hauteur, double etendue, double echelle);

// A fixed text of a mask drawn once for a label, in memory (so the following copies and the
// preview replay it): its lines in its font at four times its size (the first "ñ" of each line the
// Greek alpha), or its barcode; `taille` is the drawing's extent in mm (empty: nothing to draw,
// as for an empty text or an unknown barcode type).
struct Dessin_texte_masque {
    QPicture dessin;  // a text
    bool code_barre = false;
    Symbole_code_barre symbole;  // a barcode
    QSizeF taille;
    bool tourne = false;  // turned a quarter turn clockwise
};
Dessin_texte_masque Dessin_texte_masque_de(const factories::Type_texte_masque& texte, double echelle_x);
// Draws it stretched into `place` (mm of the printing target), as a text, so that the page keeps
// it as text.
void Dessine_texte_masque(const Dessin_texte_masque& dessin, const QRectF& place);

// Prints a text at the pen position of the printing target and ends the line; its first "ñ" is
// the Greek alpha, raised by a third of the height of an "A" between the text before and after.
void Imprime_texte_alpha(const QString& texte);

// Prints the label file `dossier` + `nom` + ".LLB" (a "/" added to the folder when missing); with
// a preview the "§" lines are left out. False when the file could not be read (after its message),
// or when a line could not be written to a label printer's file.
[[nodiscard]] bool Imprime_fichier_llb(const QString& nom, const QString& dossier, double echelle, double origine_x,
                                       double origine_y, const Destination_etiquette& destination, int code_usine,
                                       int no_masque);

// The command line's label print: the file on the default printer (the PDF printer when none is
// installed), at scale 1, 3 mm from the top left corner, without a mask, the document ended.
// False after a message when the file is missing, cannot be read, or the print fails.
bool Imprime_etiquette_ligne_commande(const QString& fichier);

}  // namespace labels
