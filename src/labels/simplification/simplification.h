#pragma once
// Label simplification: the detailed lines of a label stored in the formulation system (read by
// formula::Lit_etiquette_ORBEN) become the printable lines of a simplified label, and, when asked,
// its .LLB file in the work folder.
//
// On the way the product placeholders are filled, numeric values are written with their units,
// lines that continue each other are joined, texts are wrapped to the factory's maximum number of
// characters per line, and values are padded with blanks towards the line's right end, measured
// in the line's font at the fixed resolution of platform/ui/fonts.h: the same label gives the same
// file on every workstation.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "formula/labels/label_lines.h"
#include "labels/label_file/label_file.h"
#include "platform/system/program_state.h"
#include "platform/ui/printing.h"

namespace labels {

using formula::Type_ligne_etiquette_detaillee;
using Lignes_detaillees = std::vector<Type_ligne_etiquette_detaillee>;

// A maximum number of characters per line that stands for no limit (the factory's 0 is read so).
inline constexpr int sans_limite_caracteres = 1000;
// What a padded value stops short of the line's width, in millimetres.
inline constexpr double marge_droite_valeur = 5;

// noms_mineraux: the names of the minerals added at loading of a mineral order's feed (the name of
// mineral n is element n - 1), set by the label requests of mineral orders.
#define LABELS_SIMPLIFICATION(X) X(QStringList, noms_mineraux, {})
PIRANDEL_VARIABLES_PROGRAMME(LABELS_SIMPLIFICATION)

// Simplifies the first `nb_lignes` detailed lines into `resultat` and gives the number of lines:
//  - nom_base: when not empty, the label is also written to the work folder's file of that base
//    name (Chemin_fichier_llb with the label's language), followed by the species logos
//    (logos_espece); an existing file is replaced only by a whole new one. 0 after the message
//    "Le fichier ... est verrouillé, impossible de le remplacer par celui que vous envoyez !" when
//    it cannot be replaced.
//  - echelle: multiplies the font sizes used for measuring (0 counts as 1).
//  - code, nom: a supplemented formula's code and name, or a mineral mix's base code and
//    description (the base feed's name, then for each mineral "+", its percentage, "%" and name).
//  - codes_mineraux, nb_mineraux: the text shown after the mineral mix's line, and the number of
//    minerals added at loading (0 for none).
// The detailed lines are changed in place: placeholder lines are filled, inserted or deleted.
// With a file whose lines were re-cut (Recoupe_lignes_llb, at a factory's maximum other than 1000)
// the count is that of the file's text lines; `resultat` is not re-cut.
// A line's font: its name (the previous line's when empty, "Arial" for the first) and its size
// (the previous line's when not between 0 and 1638 points, 8 for the first); the file names the
// font as the label does, whatever family draws it.
int Simplifie_etiquette(Lignes_detaillees& lignes, int16_t& nb_lignes, Lignes_simplifiees& resultat,
                        const QString& nom_base = QString(), double echelle = 0, const QString& code = QString(),
                        const QString& nom = QString(), const QString& codes_mineraux = QString(), int nb_mineraux = 0);

// The placeholder lines "§NR" (the product name) and "§DESCR" (the product code) filled, inserted
// or deleted as the factory's REMPLACE_PARAGRAPHES and CALCUL_ETIQ_KELPO, the code, the name and
// the minerals say; lines holding "§SALESORDER" deleted when there is no "§NR" line.
void Remplace_marques_produit(Lignes_detaillees& lignes, int16_t& nb_lignes, const QString& code, const QString& nom,
                              const QString& codes_mineraux, int nb_mineraux);

// A numeric value as a label line shows it: "####0", with `virgule` decimals when above 0, trimmed,
// then a blank and the unit ("16.5 %").
QString Texte_valeur(double valeur, int virgule, const QString& unite);

// Whether the character at `i` ends a word: a separator (Est_separateur), except a point followed
// by a digit, which belongs to its number.
bool Coupe_mot(const QString& texte, qsizetype i);

// The printed lines of a text: cut at each CR (an LF right after it dropped), each piece trimmed
// and wrapped at `maximum` characters (trailing blanks not counted; a word longer than that stands
// alone; a "." followed by a digit belongs to its word), then cut again at each LF.
QStringList Coupe_texte(const QString& texte, int maximum);

// The lines of a .LLB file whose text (column 5) is longer than `maximum` + 1 characters written
// again once per piece: a piece ends at the last blank or comma of its first `maximum` characters
// (kept at its end), or after `maximum` characters.
QStringList Recoupe_lignes_llb(const QStringList& lignes, int maximum);
// The same on a file, replaced whole; gives the number of lines written (0 after a message when
// the file cannot be read or replaced).
int Recoupe_fichier_llb(const QString& chemin, int maximum);

}  // namespace labels
