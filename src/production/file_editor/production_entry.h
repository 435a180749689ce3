#pragma once
// The factory's production files, one line a production in fixed columns (the FRMM layout of
// text_files/production_files.h), opened from the tab "Retours Usine": shown and edited in a grid
// of kilograms and written back line for line, or given a new production day on every line.
//
// The grid's rows: column 0 the row number, 1 the product code, 2 hidden (width 0, header "Nom"):
// the rank of the row's line in the file as it was read, empty for a row added since; 3 the
// version, 4 the day "dd/mm/yyyy", 5 the kilograms. The rules below work on the grid model alone.
//
// The factory's system goes on writing to its file while the editor shows it: the editor keeps the
// bytes it read, and a save writes over the file only while it still holds exactly those.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "foundation/widgets/grid_model.h"

namespace production {

namespace colonnes_fichier {
enum { numero, code, nom, origine = nom, version, date, quantite, nombre };
}

// What the editor read of its file, byte for byte; nothing when there was no file, or it could
// not be read.
using Fichier_lu = std::optional<QByteArray>;

// The grid's columns, headers and widths (twips, 0 hides), one empty data row numbered "1".
void Prepare_grille_fichier(foundation::Modele_grille& grille);
// The rows of a file's lines, after Prepare_grille_fichier: the day of columns 2-7, code, version
// and the first quantity as numbers (leading zeros gone), the quantity in kilograms (hundredths /
// 100), the line's rank in the hidden column. Lines left blank are passed over.
void Affiche_lignes_fichier(foundation::Modele_grille& grille, const QStringList& lignes, bool code_usine);
// The file read into the grid, `lu` taking its bytes, and the snapshot taken. False (after its
// message) when the file cannot be read; the grid then stays prepared and empty.
bool Affiche_fichier(foundation::Modele_grille& grille, foundation::Modele_grille& controle, const QString& chemin,
                     bool code_usine, Fichier_lu& lu);

// One key typed in the current cell by its column's rule: code a whole number of 4 (factory codes)
// or 6 characters, version 2, day a date of 10, kilograms a number of 8 with one decimal; the
// other columns take nothing.
void Saisit_fichier(foundation::Modele_grille& grille, int code, bool code_usine);
// Enter: the next shown column; from the last, column 1 of the next row; on the last row with a
// code, a new row numbered and dated as the current one.
void Entree_fichier(foundation::Modele_grille& grille);
// A day cell left: completed with the current year ("12/03"), written in the standard form; False
// ("Date incorrecte à la ligne n !" told, the day typed over gets its cell back) when it is no date,
// a year of fewer than four digits included ("30/01/0226"). An empty cell stays empty.
bool Quitte_date_fichier(foundation::Modele_grille& grille, int ligne, const QDate& aujourdhui);
// Delete: the only row emptied, else the current row removed and the rows numbered again.
void Supprime_ligne_fichier(foundation::Modele_grille& grille);
// Ctrl+V: the text pasted from the current cell, each value by the rule of a value typed in its
// column (a code or a version a whole number of the column's size, a day completed as when its cell
// is left, kilograms a number of eight characters with one decimal); rows added as needed. The
// values a column refuses keep their cell as it was and are named to the user. Gives the rows
// pasted into.
std::vector<int> Colle_fichier(foundation::Modele_grille& grille, const QString& texte, bool code_usine,
                               const QDate& aujourdhui);
// How many lines of the file as it was read the grid no longer holds: rows removed, or whose code
// was emptied (a save leaves them out).
int Lignes_retirees(const foundation::Modele_grille& grille, const foundation::Modele_grille& controle);
// The day of row `ligne` moved by `jours`, written into that row and every row below it. False
// (after "Sélectionnez une ligne !" or "Sélectionnez une ligne correcte !") when there is no row or
// its day is no date.
bool Decale_dates_fichier(foundation::Modele_grille& grille, int ligne, int jours);

// The lines the grid's rows make (rows without a code give none). Rows must have been checked.
QStringList Lignes_fichier(const foundation::Modele_grille& grille, bool code_usine);
// Saves the grid into the file: nothing to do when it does not differ from its snapshot ("Aucun
// changement effectué !" when `rapport`); rows without a code removed; each row checked (quantity,
// day by the rule of a day typed, day to come, "below 500 kg, is it right?"), the first failure
// told and False; lines of the file the save leaves out counted and the user asked; then the file
// written whole (removed when no row is left), a row as it was read keeping its line as the factory
// wrote it (the columns no field shows too), the others in the layout; the hidden column then gives
// each row its line's rank in the file written, the snapshot is taken and `lu` the bytes written,
// "Fichier ... enregistré !" when `rapport`. A file that cannot be written is told and stays as it
// was. A file that no longer holds what was read (`lu`: the factory wrote to it since) is never
// written over: the user is told and offered to read it again (the grid then shows it, his
// changes given up).
bool Enregistre_fichier(foundation::Modele_grille& grille, foundation::Modele_grille& controle, const QString& chemin,
                        bool code_usine, bool rapport, const QDate& aujourdhui, Fichier_lu& lu);

// The day of an FRMM file's first line (columns 2-7, "yymmdd"); nothing when it holds none.
std::optional<QDate> Ancienne_date_frmm(const QString& premiere_ligne);
// The lines with the new day in columns 2-7 (FRMM files; others unchanged). Blank lines stay.
QStringList Lignes_redatees(const QStringList& lignes, const QDate& nouvelle, bool frmm);
// "Changer dates dans un fichier" once the file is chosen: asks the new day (the old one proposed),
// confirms, rewrites the whole file in place and says so. False when nothing was changed, also when
// the file changed while the user answered (the factory wrote to it): it keeps what was written,
// and the user is told to start again.
bool Change_dates_fichier(const QString& chemin, bool frmm);

}  // namespace production
