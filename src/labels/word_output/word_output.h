#pragma once
// Labels typed into a document, as a word processor reads them: RTF written by the program itself
// (no office suite needed). One paragraph per label line in the line's font and styles, a page
// break at the recto/verso separator, and, on a mask, a vertical text box with the product name
// for each of the mask's fixed texts.
#include <QString>
#include <QStringList>

#include "labels/label_file/label_file.h"

namespace labels {

// A document being typed: its fonts (font n of the RTF font table is element n) and its body.
struct Document_etiquettes {
    QStringList polices;
    QStringList corps;
};

// Types the label at the end of the document:
//  - saut_final: a page break after the label;
//  - echelle: multiplies the font sizes (0 counts as 1);
//  - no_masque: the mask of factory `code_usine` whose fixed texts become text boxes (0: none);
//  - passer: the factory skips the lines with "§" fields (Renvoie_texte_ligne_etiquette).
// Runs of ten blanks become tabs.
void Ecrit_etiquette_word(Document_etiquettes& document, const Lignes_simplifiees& lignes, bool saut_final,
                          double echelle, int code_usine = 0, int no_masque = 0, bool passer = false);

// The whole RTF file of the document (Windows-1252 text, one line per entry).
QStringList Lignes_document_rtf(const Document_etiquettes& document);
// Writes it, replacing the file only once it is whole. False when it cannot be written.
[[nodiscard]] bool Ecrit_document_rtf(const QString& chemin, const Document_etiquettes& document);

}  // namespace labels
