#pragma once
// Our own small RTF writer: the fixed header of a formula document, one line per paragraph, and
// the text escapes that keep any name readable. No office suite is needed to write or read it.
#include <QString>
#include <QStringList>

namespace formats {

// The two header lines: the font table (Times New Roman, Arial, Courier New as fonts 1 to 3, no
// font 0) and the generator line.
QStringList Entete_rtf();

// A number of a control word: the whole value (rounded towards zero), held within
// [minimum, maximum]; NaN gives the minimum. A size or a width read from a label file can be any
// number, and a converted number out of the integers' range would be undefined.
long long Entier_rtf(double valeur, long long minimum, long long maximum);
// The largest \fs (half-points: 1638 points, the largest size word processors take) and the
// largest indent, in twips, either way (a 16-bit signed number, as the older readers keep it).
inline constexpr long long demi_points_maximum_rtf = 3276;
inline constexpr long long twips_maximum_rtf = 32767;
// The right indent (\ri, twips) of a line `largeur` mm wide, held within those bounds.
long long Retrait_droit_rtf(double largeur);

// A text as RTF text: "\", "{" and "}" escaped, letters beyond ASCII as \'hh in Windows-1252 (or
// \uN? when that code page has no such letter); tabs stay tab characters; a line break (CR, LF or
// CR LF) is \line, any other control character \'hh: no text can end a group or a control word.
QString Texte_rtf(const QString& texte);

// One paragraph line: \pard, \f font, \fs twice the size, \b or \b0, \i or \i0, \ri the right
// indent unless the width is 170 mm, a blank, the text (escaped) and \par. A size, font or width
// of 0 counts as missing (10 points, font 3, 180 mm).
QString Renvoie_paragraphe_rtf(const QString& texte, double taille = 10, int police = 3, bool gras = false,
                               bool italique = false, double largeur = 180);

// The page-break paragraph (a paragraph with every default but its font, whose content is \page).
QString Paragraphe_saut_page_rtf(int police = 3);

// Creates (or empties) the file and writes the header. False when it cannot be written.
[[nodiscard]] bool Ecrit_entete_rtf(const QString& chemin);

}  // namespace formats
