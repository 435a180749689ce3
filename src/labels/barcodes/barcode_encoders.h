#pragma once
// The barcodes of the labels: Code 39, Code 128 and EAN-13.
//
// Each encoder turns the data into the string of a barcode font: one letter per element for
// Code 39, one character per symbol for Code 128 and EAN-13. These strings are what the label
// files, the label lines and the mask windows have always exchanged, so they are kept to the
// character; barcode_symbols.h draws them as bars (no barcode font is installed here).
#include <QString>
#include <cstdint>

namespace labels {

enum class Symbologie { Code39, Code128, Ean13 };

// The normalised name of a symbology, compared without regard to case: "CODE39", "CODE128", and
// "CODE13" (EAN-13) for anything else.
QString Normalise_type_code_barre(const QString& type);
Symbologie Symbologie_code_barre(const QString& type);
// The names the mask texts pass for their barcode type 0, 1 and 2 ("Code39", "Code128", "Code13");
// empty for any other type, which draws nothing.
QString Type_code_barre_masque(int type_code_barre);

// Code 39: "z", the start character, each character of the text, the stop character, "z". A
// character is its nine elements ("H" wide bar, "C" narrow bar, "h" wide space, "c" narrow space)
// then "c", the gap between characters; "z" is a quiet zone. Digits, letters (lower case as
// capitals), space and - . $ / + % are encoded; any other character is left out. No check
// character.
QString Encode_code39(const QString& texte);
// The text a Code 39 string carries; empty when the string does not start and end with the
// start and stop characters. Groups that are no character's pattern are skipped.
QString Decode_code39(const QString& chaine);

// Code 128 in code sets B and C: one character per symbol value v, the character v + 32 below 95
// and v + 100 from 95 (Start B 204, Start C 205, Code C 199, Code B 200, Stop 206), the check
// character before the stop. Empty for an empty text or a text holding a character outside the
// printable ASCII range (32 to 126).
QString Encode_code128(const QString& texte);

// EAN-13 in the "EanT30Rfz" layout: the first digit's character ("#" .. "-") and the left
// guard ":", digits 2 to 7 in set A ("A" + d) or K ("K" + d) by the first digit's parity
// pattern, the centre guard "=", digits 8 to 12 and the check digit in set U ("U" + d), the
// right guard ":". The data are the first 12 characters of the trimmed text; a position that
// holds no digit adds no character and counts 0 in the check digit.
QString Encode_ean13(const QString& texte);
// The EAN-13 check digit of the first 12 characters of the trimmed text.
int Renvoie_cle_ean13(const QString& texte);

QString Encode_code_barre(Symbologie symbologie, const QString& texte);

// A size for the barcode fonts from a scale factor (36 points at 1): 12, 18, 24, 36, 48, 54 or 72.
int Arrondit_taille_code_barre(double facteur);

// Whether the symbology carries the text as it stands: empty when it does, otherwise a French
// message saying what will be printed instead (characters left out of a Code 39, no Code 128 for
// a character outside printable ASCII, no EAN-13 unless the text is 12 or 13 digits, an EAN-13
// check digit replaced).
QString Controle_code_barre(Symbologie symbologie, const QString& texte);
// Whether the barcode can be drawn at all: a Code 128 needs printable ASCII, an EAN-13 12 or 13
// digits (anything shorter or not numeric would make a symbol that scans wrong or not at all).
bool Code_barre_imprimable(Symbologie symbologie, const QString& texte);

}  // namespace labels
