#pragma once
// The text formats of the label destinations, as plain writers over a label's simplified lines:
//  - ETQ: one file per label, each line its tag ("gar*", "add*", "art*"...) then its text;
//  - LIM: one file for all labels, one "|"-separated line per label line;
//  - ALL and KELPO: the formula's record, then the tagged lines as record-18 lines (ALL) or as
//    "gar*"/"add*" lines of fixed columns (KELPO);
//  - ZEFT: the tagged lines in pieces of 40 characters, pairs of blanks removed.
// A tag of the ALL and KELPO formats holds a section and a sub-tag separated by a comma ("GAR,GAR");
// a tag without a comma is both.
//
// The writers give lines of text; the caller encodes them (Windows-1252, or code page 850 for LIM)
// and ends them with CR LF.
#include <QString>
#include <QStringList>

#include "labels/label_file/label_file.h"

namespace label_delivery {

// A text of a label (a line's text, its tag, the product's name or code) as one line of a file:
// every control character (CR, LF, TAB...) a blank. A label file can hold a bare CR in a text, and
// the factories' readers would take it for the end of a line. Every writer below and the label
// printers' headers put their texts through it.
QString Texte_sur_une_ligne(const QString& texte);
// The same for a field of a "|"-separated line (LIM, ALL): a "|" of the text is a blank too.
QString Champ_barre(const QString& texte);

// ---------------------------------------------------------------------------------------------
// ETQ

// The ETQ file's name: code, product name and ".ETQ", without "%", "*" or "\" and with every "/"
// made "-" (then cleaned of what no file name may hold).
QString Nom_fichier_etq(const QString& code_produit, const QString& nom_produit);
// The lines: "num*" + product code, "ver*" + displayed version, then each label line as its tag
// and its text ("rev*" in place of "ver*"). The first run of eight blanks or more followed by text
// is resized so that the line is 80 characters long (one blank at least); "VITAMINES" and
// "OLIGO-ELEMENTS" take the tag "add*", "CONSTITUANTS ANALYTIQUES" the tag "gar*".
QStringList Lignes_etq(const labels::Lignes_simplifiees& lignes);

// ---------------------------------------------------------------------------------------------
// LIM

// The lines of one label: code|first line's text|line number from 1|line text|.
QStringList Lignes_lim(const QString& code, const labels::Lignes_simplifiees& lignes);

// ---------------------------------------------------------------------------------------------
// ALL and KELPO

// A guaranteed value's text split from its end: the unit (the words after the last digit), the
// value (the number that ends there) and the name (the rest). No value and no unit when no word
// is preceded by a digit.
struct Nom_valeur_unite {
    QString nom;
    QString valeur;
    QString unite;
    bool operator==(const Nom_valeur_unite&) const = default;
};
Nom_valeur_unite Decoupe_nom_valeur_unite(const QString& texte);

// A "GPC" text in parts of at most 200 characters, each cut at the last "/" of its first 200
// (the "/" dropped, the next part trimmed), or at 200 without one.
QStringList Parties_gpc(const QString& texte);

enum class Format_balise { All, Kelpo };

// The tagged lines of a label in the ALL or KELPO format; `code_formule` is the code of the
// formula written before them (empty when none was read). `balisee` tells whether the label had
// any tagged line (a label without one cannot be sent in these formats).
struct Lignes_balisees {
    QStringList lignes;
    bool balisee = false;
};
Lignes_balisees Lignes_format_balise(const labels::Lignes_simplifiees& lignes, const QString& code_formule,
                                     Format_balise format);

// ---------------------------------------------------------------------------------------------
// ZEFT

// The text without its pairs of adjacent blanks, removed again until none is left: an even run
// of blanks disappears, an odd one leaves one blank.
QString Sans_paires_de_blancs(QString texte);
// The text in pieces of at most 40 characters; a piece that would cut a word ends with its last
// blank instead, and the next piece loses one leading blank. An empty text gives one empty piece.
QStringList Morceaux_zeft(const QString& texte);
// The label's ZEFT lines: its tagged lines and its empty lines, each piece after its tag (the text
// of an "art*" line followed by "/" and the displayed version).
Lignes_balisees Lignes_zeft(const labels::Lignes_simplifiees& lignes);

}  // namespace label_delivery
