#pragma once
// Small text helpers used everywhere: fixed-width fields of the factory files and printed lists,
// SQL literals, number columns, and the cutting of texts and file masks.
//
// Values of any kind come as QVariant: a text is taken as it is, a number is converted as each
// helper says, a date takes its default text, and Null (an invalid or null QVariant) counts as
// the empty text.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace foundation {

// The value on the left of a field of exactly `largeur` characters: filled on the right with
// the first character of `remplissage` (a blank when it is empty), or cut to its first `largeur`
// characters. A number is written as the run time's Str writes it, trimmed: 0.5 gives ".5",
// -0.5 "-.5", 12.25 "12.25". A width below 0 counts as 0.
QString Cadre_gauche(const QVariant& valeur, int16_t largeur, const QString& remplissage = QString());

// The value on the right of a field of exactly `largeur` characters: filled on the left, or cut
// to its first `largeur` characters (the end is cut, as on the left). A number is written with
// its leading zero, as CStr writes it: 0.5 gives "0.5".
QString Cadre_droite(const QVariant& valeur, int16_t largeur, const QString& remplissage = QString());

// The value in the middle of a field of `largeur` blanks (the odd blank goes to the left), or
// cut to its first `largeur` characters. A value that reads as a number keeps Str's leading
// blank: 12, or the text "12", is written " 12".
QString Centre_texte(const QVariant& valeur, int16_t largeur);

// A number column: the value with `format` ("0" to "0.00000") and its trailing decimal zeros,
// then a bare point, replaced by blanks, so that the width stays: 12.5 with "0.000" gives
// "12.5  ", 10 with "0.0" gives "10  ". An empty or non-numeric value, or any other format,
// gives "".
QString Formate_decimales(const QVariant& valeur, const QString& format);

// Every apostrophe doubled, for an SQL literal.
QString Double_apostrophes(const QVariant& valeur);

// Every comma of `valeur` replaced by `remplacement` ("." when it is empty); the variable gets
// the new text, which is also returned.
QString Remplace_virgule(QString& valeur, const QString& remplacement = QString());

// Every blank removed, or replaced by `remplacement` when one is given.
QString Supprime_espaces(const QString& texte, const QString& remplacement = QString());

// The French accented small letters made plain (î ï é ê ë è ö ô ù û ü â ä à, and ° as "o");
// capitals and ç stay.
QString Supprime_accents(const QString& texte);

// The first character upper case, the rest lower case.
QString Formate_majuscule_initiale(const QString& texte);

// Whether the text occurs in ";:-.,)]} +" (so an empty text is a separator too).
bool Est_separateur(const QString& caractere);

// Splits the text at each occurrence of the one-character separator (a tab when it is empty; a
// longer separator never matches) into `parties`, and gives their number: 1 for an empty text,
// empty parts between consecutive separators and after a final one. `parties` holds exactly
// that many texts (the first part is parties[0]).
int Decoupe_chaine(const QString& texte, QStringList& parties, const QString& separateur = QString());

// A file mask "prefix*.ext": the text before the first "*" or "." is the prefix, the run of "*"
// and "." after it is skipped (`etoile` tells whether it held a "*"), the rest is the extension.
void Decoupe_masque_fichier(const QString& masque, QString& prefixe, QString& extension, bool& etoile);

}  // namespace foundation
