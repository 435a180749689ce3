#pragma once
// The simplified label file, ".LLB": the printable lines of one product's label, as the factories
// that print their own labels receive them, as the label station and the transfer window preview
// and print them, and as the command line's -E prints them.
//
// The file is Windows-1252 text, lines ended by CR LF, numbers with a point:
//  - first the text lines, one per simplified line (formula::Type_ligne_etiquette_simplifiee),
//    each of 24 columns separated by one TAB, no TAB at the end:
//       1 label number        9 bold "1"/"0"         17 barcode text
//       2 product name       10 underline           18 language ("FR" when empty)
//       3 product code       11 italic              19 species code
//       4 displayed version  12 margin (mm)         20 free text
//       5 text               13 width (mm)          21 label type ("S": bag label)
//       6 font               14 alignment           22 label date (short date [time])
//       7 size (points)      15 formula number      23 internal version
//       8 strikethrough      16 tag ("*" as empty)  24 label version
//    Older writers give columns 1 to 14 only; the reader takes the missing ones as empty.
//  - then the species logos, one row each: "LOGO", the image's path, x, y, width and height in
//    percent of the label, separated by one TAB. A line is a logo row when it begins with "LOGO",
//    wherever it stands.
// One product per file: a reader stops at the first text line of another product code.
//
// A value is written as it is, except that a TAB, CR or LF inside it becomes a blank: a name typed
// with a line break must not add a line or a column to the file.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "factories/record/factory_record.h"
#include "formula/labels/label_lines.h"
#include "platform/system/program_state.h"

namespace labels {

using formula::Type_ligne_etiquette_simplifiee;
using Lignes_simplifiees = std::vector<Type_ligne_etiquette_simplifiee>;
using Logos_espece = std::vector<factories::Type_logo_espece>;

inline constexpr int nb_colonnes_llb = 24;
// Fewer columns than this make a malformed text line.
inline constexpr int nb_colonnes_llb_minimum = 14;
inline const QString marque_logo_llb = QStringLiteral("LOGO");

// ---------------------------------------------------------------------------------------------
// Lines and names.

// A value as a line of the file can hold it: a TAB, CR or LF inside becomes a blank. What a label
// holds in memory keeps to it too, from whatever source it was read (a sheet's cell, a file name).
QString Valeur_llb(const QString& valeur);

// A text line of the file, and a logo row.
QString Ligne_texte_llb(const Type_ligne_etiquette_simplifiee& ligne);
QString Ligne_logo_llb(const factories::Type_logo_espece& logo);
bool Est_ligne_logo(const QString& ligne);
// The text lines then the logo rows of a label.
QStringList Lignes_fichier_llb(const Lignes_simplifiees& lignes, const Logos_espece& logos);

// The bounds of a line's numbers as the reader takes them: a font size from 0 to 1638 points (the
// largest size word processors take), a margin and a width of at most 1000 mm either way, a logo's
// place and size of at most 1000 % of the label either way. A label file comes from outside: a
// number beyond them is no label's, and would overflow the documents and printouts made of it.
inline constexpr double taille_maximale_llb = 1638;
inline constexpr double dimension_maximale_llb = 1000;
inline constexpr double pourcentage_maximal_logo_llb = 1000;

// How a text line reads: into `ligne` (font size times `echelle`), or refused.
enum class Lecture_ligne_llb {
    Lue,
    Incomplete,         // fewer than 14 columns
    Version_manquante,  // column 4 is not a whole number of the 16-bit range
    Hors_limites        // its size, margin or width is beyond the bounds above
};
Lecture_ligne_llb Lit_ligne_texte_llb(const QString& texte, double echelle, Type_ligne_etiquette_simplifiee& ligne);
// The same from the line's columns (the label sheets give them cell by cell).
Lecture_ligne_llb Lit_colonnes_llb(QStringList colonnes, double echelle, Type_ligne_etiquette_simplifiee& ligne);
// A label date as column 22 holds it (the short date, with the long time when it has one, or the
// time alone on the zero date); none when the text is no such date.
std::optional<QDateTime> Lit_date_llb(const QString& texte);
// A logo row read; false when it has fewer than six columns (no place or size to draw it at) or a
// place or size beyond the bounds above.
bool Lit_ligne_logo_llb(const QString& texte, factories::Type_logo_espece& logo);

// The file of a label in `dossier`: the base name then ".LLB" for a French label (language "FR"
// or empty), else the base name, "_", the language and ".LLB". Every character no file name may
// hold (a folder separator, a control character, platform/system/file_names.h) becomes "_": a
// product code never names another folder, nor a file a share or an FTP server refuses.
QString Chemin_fichier_llb(const QString& dossier, const QString& nom_base, const QString& langue);

// ---------------------------------------------------------------------------------------------
// The label's width.

// Lines this wide or wider do not count for the label's width.
inline constexpr double largeur_ligne_hors_etiquette = 191;
// The label's width grown by one line (its margin plus its width, unless the line is too wide).
double Largeur_avec_ligne(double largeur, const Type_ligne_etiquette_simplifiee& ligne);
// The width found over all the lines, as the label keeps it: exactly 120 mm counts as 130.
double Largeur_finale_etiquette(double largeur);

// ---------------------------------------------------------------------------------------------
// Reading.

// What every label reader does first: journals the reading of `chemin`, clears
// etiquette_recto_verso, and, when the file is there, empties `lignes`, logos_espece and
// largeur_etiquette. False after the message "introuvable" when the file is missing (`lignes` left
// as it was).
bool Commence_lecture_etiquette(const QString& chemin, Lignes_simplifiees& lignes);
// Empties the label being read: its lines, logos_espece and largeur_etiquette.
void Vide_etiquette_lue(Lignes_simplifiees& lignes);

// Reads the label file at `chemin` into `lignes` and gives the number of lines read: the text
// lines of the first product, after skipping `a_sauter` lines of the file, font sizes times
// `echelle` (0 counts as 1), at most 32,767 of them. Replaces logos_espece and NB_LOGOS_ESPECE by the file's logo rows and
// sets largeur_etiquette and etiquette_recto_verso. With the site's ENLEVER_POURCENTAGES the
// composition's percentages are first stripped from the file (Enleve_pourcentages).
// 0 after a message when the file is missing, cannot be read or holds a malformed line (too few
// columns, or a size, margin or width beyond the bounds above); `lignes`
// is then left empty (left as it was when the file is missing). A malformed file is deleted when it
// is one of the work folder's (REP_TEMP), the copies the label sending makes; anywhere else it is
// kept.
int16_t Lit_etiquette_simplifiee(const QString& chemin, Lignes_simplifiees& lignes, int a_sauter = 0,
                                 double echelle = 0);

// Called with the file's product code when a label file turns out malformed, so that the label is
// no longer marked for sending in the transfer window; set by the program's wiring.
using Deselection_etiquette = std::function<void(const QString& code_produit)>;
#define LABELS_FICHIER_LLB(X) X(Deselection_etiquette, Deselectionne_etiquette_transfert, nullptr)
PIRANDEL_VARIABLES_PROGRAMME(LABELS_FICHIER_LLB)

// ---------------------------------------------------------------------------------------------
// Rewrites.

// The composition block without its percentages: after the first line whose text (column 5) is
// "COMPOSITION" (in any case), the lines up to the first one of blank text become one line, that
// of the block's last line with as text the block's texts, each without its trailing percentage
// ("Blé 45.5 %" gives "Blé"), joined by ", " (every column of that line followed by a TAB).
// `coupes` receives the number of percentages cut; the lines come back unchanged when it is 0.
QStringList Enleve_pourcentages(const QStringList& lignes, int& coupes);
// A text without its trailing percentage, when it ends with "%" or "%.": the run of blanks,
// points, percent signs and digits at its end goes, never its first character.
QString Sans_pourcentage(const QString& texte);

// The lines with every text line a bag label (column 21 "S"); the other columns and the logo rows
// as they were.
QStringList Lignes_marquees_sac(const QStringList& lignes);
// Rewrites the file so; false after a message when it is missing or cannot be rewritten (it then
// stays as it was).
[[nodiscard]] bool Marque_etiquette_sac(const QString& chemin);

}  // namespace labels
