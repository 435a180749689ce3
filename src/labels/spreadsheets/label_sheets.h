#pragma once
// Label sheets: a label kept as a spreadsheet workbook (.xls), as a rule named "ETIQ", the product
// code, "_" and the language when it is not French, then ".XLS" ("ETIQ210001.XLS",
// "ETIQ210001_NL.XLS"). The label station previews and prints them as it does the .LLB files.
//
// The first worksheet holds one of two layouts:
//  - the columns of the .LLB file (label_file.h), one label line per row, when the first row read
//    has a value in column 2. The product code (column 3) must be a number; a style column
//    (strikethrough, bold, underline, italic) is on only when it holds 1; the formula number
//    (column 15) is read, the label date (column 22) is not; an empty language is "FR". The rows
//    run while column 1 holds something, and stop at the first row of another product code.
//  - text rows otherwise: each row's first cell is one line of text, the product name is cell A1,
//    the product code and the language come from the file's name (its part after "ETIQ" split at
//    the first "_"; "FR" without one).
// A TAB, CR or LF in a cell or in the file's name becomes a blank, as in a .LLB file's values: no
// label line holds one, whatever it was read from. Rows run until three empty rows in a row; an empty row
//    between two texts is an empty line. The lines are 120 mm wide from the left edge, in the
//    sheet's default font (Arial 10, times the scale): a cell's own font cannot be read from the
//    file. The label is 170 mm wide.
#include <QString>
#include <cstdint>
#include <memory>

#include "labels/label_file/label_file.h"
#include "platform/text/spreadsheet.h"

namespace labels {

// The font of the text rows' lines.
inline const QString police_tableur = QStringLiteral("Arial");
inline constexpr double taille_police_tableur = 10;
// The text rows' line width and the width of such a label, in mm.
inline constexpr int16_t largeur_ligne_tableur = 120;
inline constexpr double largeur_etiquette_tableur = 170;

// The product code and the language a sheet's file name gives: "ETIQ210001_NL.XLS" gives 210001
// and NL; without "_" the language is "FR". A TAB, CR or LF in the name becomes a blank.
struct Code_langue_tableur {
    QString code;
    QString langue;
    bool operator==(const Code_langue_tableur&) const = default;
};
Code_langue_tableur Code_langue_fichier_tableur(const QString& chemin);

// The label sheet at `chemin` opened: the first 24 columns (the .LLB layout's) of its first
// worksheet, read by the workbook reader next to the program (foundation::Chemin_programme).
// `etat` tells why nothing came, and Message_feuille_refusee says it to the user.
using Ouverture_feuille = platform::Classeur_tableur::Ouverture;
std::unique_ptr<platform::Classeur_tableur> Ouvre_feuille_etiquette(const QString& chemin,
                                                                    Ouverture_feuille* etat = nullptr);
QString Message_feuille_refusee(const QString& chemin, Ouverture_feuille ouverture);

// Reads the label sheet at `chemin` into `lignes` and gives the number of lines read, at most
// 32,767: from the first row on, or, with `a_sauter`, from the row of that number (leaving out the
// rows before it while their column 1 holds something); font sizes times `echelle` (0 counts as 1).
// Empties logos_espece (a sheet holds no logos) and sets largeur_etiquette (120 mm counting as 130)
// and etiquette_recto_verso (a text holding "=========="), as the .LLB reader does.
// 0 after a message when the file is missing or is no readable workbook (its reading, in the
// workbook reader, died, overran its time or its bounds: Message_feuille_refusee), or when a row of the .LLB
// layout has no numeric product code ("Il manque le code produit dans l'étiquette !") or a size,
// margin or width beyond the label file's bounds (label_file.h); `lignes` is
// then left empty (left as it was when the file is missing).
int16_t Lit_etiquette_tableur(const QString& chemin, Lignes_simplifiees& lignes, int a_sauter = 0, double echelle = 0);

}  // namespace labels
