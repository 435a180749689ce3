#pragma once
// The factory's own production records of a period (EXPORT_FABRICATION, with their components in
// EXPORT_COMPOSANT), as the tab "Corrections QIR" shows and corrects them: the record grid and its
// snapshot twin are plain grid models here, so every rule runs without a window. Quantities in the
// grid are tonnes whatever the factory counts in; the base holds kilograms.
//
// Grid columns: 0 row number, 1 batch, 2 mix, 3 factory code, 4 name, 5 version, 6 supplementation,
// 7 date, 8 theoretical and 9 real quantity as shown, 10 (hidden) the real quantity totals use and
// the save writes, 11 "X" when the record is taken into the formulation system. Hidden after them,
// what a record read from the base holds and the grid does not show: its site, presentation,
// product code and company, the code it was read with, its key as stored (batch and mix), its flag
// as read and a print of the rest (Empreinte_enregistrement). A save writes into a record read from
// the base only the cells the user changed (under its own site, whatever the factory opened), and
// only while the base still holds it as it was read; all of them are empty on a row typed here.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/widgets/grid.h"
#include "foundation/widgets/grid_model.h"
#include "production/batch_detail/batch_detail.h"

namespace production {

namespace colonnes_saisie {
inline constexpr int numero = 0, lot = 1, melange = 2, code = 3, nom = 4, version = 5, supplementation = 6, date = 7,
                     theorique = 8, reel = 9, quantite = 10, ok = 11;
inline constexpr int nombre = 12;  // the columns the user sees and types in
inline constexpr int site = 12, presentation = 13, produit = 14, societe = 15, code_lu = 16, lot_lu = 17,
                     melange_lu = 18, drapeau_lu = 19, empreinte = 20;
inline constexpr int nombre_total = 21;
}  // namespace colonnes_saisie

// The grid's columns, headers and widths (manual mode hides batch, mix, supplementation and the
// theoretical quantity), one empty data row numbered 1.
void Prepare_grille_saisie(foundation::Modele_grille& grille);
// Manual mode: the widths of columns 1, 2, 6 and 8 (0, or their normal widths); the cells stay,
// and a current cell in a column now hidden moves to the next one shown (Rend_colonne_visible).
void Fixe_saisie_manuelle(foundation::Modele_grille& grille, bool manuelle);
// The current cell, in a column hidden, moves to the next column shown that takes typing (the code's
// past the last one), so that what is typed or pasted next lands where the user sees it.
void Rend_colonne_visible(foundation::Modele_grille& grille);

// The site of a row's record: the one it was read from, the current factory's for a row typed here.
QString Site_ligne(const foundation::Modele_grille& grille, int ligne);

// The period asked for, its exact bounds (day and time).
struct Periode_saisie {
    QDate du, au;
    QDateTime debut, fin;
};
// The period request's checks in order, each refusal showing its message: two dates, none in the
// future, the end not before the start, at most 35 days. A time box that holds no time counts as
// the start or the end of its day.
std::optional<Periode_saisie> Verifie_periode_saisie(const QString& du, const QString& heure_du, const QString& au,
                                                     const QString& heure_au, const QDate& aujourdhui);

// A time box left: completed on the right with the end of "00:00:00" (08 gives 08:00:00); nothing
// when the result is no time.
std::optional<QString> Complete_heure(const QString& texte);
// A date cell left: blanks around it ignored, a day shorter than 7 characters takes the year of
// `aujourdhui` ("12/03" gives "12/03/2026"), a time after a blank is completed as a time box's
// ("06:4" gives 06:40:00), a day given without its time keeps the time of `ancienne` (the value it
// replaces), and the date is written in the standard form (the time when it is not midnight).
// Nothing when it is no date or no time (foundation::Lit_date_tapee): "31/02/2026 06:44:00" is
// never another day.
std::optional<QString> Complete_date(const QString& texte, const QDate& aujourdhui,
                                     const QString& ancienne = QString());
// One key typed in the date cell of a record, which holds a day and its time: the day as in any
// date cell (foundation::Applique_saisie of "DATE", 10), then, after a blank typed once the day is
// whole, the time's digits with a ":" after each pair (eight characters at most). A blank anywhere
// else is ignored: it never empties the cell. `en_cours` as for foundation::Applique_saisie.
foundation::Resultat_saisie Applique_saisie_date_heure(const QString& texte, int code, bool en_cours);

// The rules of a value put into a column of the record grid, typed or pasted: what the column
// takes ("" empties it), written as the cell holds it (a batch upper-cased, a date completed and in
// the standard form, keeping the time of `ancienne`, a number with a point); nothing when the
// column refuses it. The flag takes only the mark it holds (it changes through its own
// operations); the other columns that take no typing (name, the hidden ones) give `ancienne`.
std::optional<QString> Valeur_acceptee(int colonne, const QString& texte, const QString& ancienne,
                                       const QDate& aujourdhui);

// The name shown for a record that carries none: the formula found by factory code, or (with a
// supplementation in column 6, or when the factory manages supplemented formulas) the base formula
// of a supplemented code, whose supplementation code goes to `supplementation`, or by management
// code.
QString Nom_fabrication(const QString& code, QString& supplementation);

// The header of "Détail fabrication" for a row (code, date, name, the hidden real quantity, batch,
// its record's site); nothing, with the reason told, for a row without a batch number.
std::optional<Entete_lot> Entete_detail(const foundation::Modele_grille& grille, int ligne);

// Loads the records of the period (only the current factory's with `code_usine`) into the grid,
// those outside the exact bounds left out, and gives how many. A base that cannot be read shows
// its error and loads nothing.
int Charge_fabrications(foundation::Modele_grille& grille, const Periode_saisie& periode, bool code_usine);

// The next batch number: from the right, a character below 9 takes the next character and the walk
// stops, a 9 (or more) becomes 0 and the walk goes on (A19 gives A20, 999 gives 000, 12A gives 12B).
QString Incremente_lot(const QString& lot);

// A number as the grid's cells hold it (a point or a comma); nothing for anything else.
std::optional<double> Nombre_saisi(const QString& texte);
// The total in tonnes of column 10 over rows `de` to `a`, or every row when they are one cell.
double Calcule_total(const foundation::Modele_grille& grille, int de, int a);

// One key typed in the grid's current cell by the rules of its column (batch upper-cased, code
// emptying the name of its row, quantities also into the hidden quantity). Gives True when the
// total must be shown again. Column 11 is not handled here (the flag, posted_tonnage.h).
bool Saisit_correction(foundation::Modele_grille& grille, int code);
// The most lines a paste takes: more than a period's records would ever make, fewer than would hold
// the window up (a clipboard of 40 kB of line breaks is 40 000 rows).
inline constexpr int lignes_collees_max = 5000;
// Ctrl+V: the clipboard's text from the current cell, each value into the cell it covers and
// nothing else, by the rules of a value typed there (Valeur_acceptee): the real quantity follows a
// theoretical one that equalled it, the hidden quantity the real one, a code changed empties the
// name and takes its formula's (Regle_code). A value refused leaves its cell as it was, and the user
// is told which, as he is told in one message of the codes no formula has. A text of more than
// lignes_collees_max lines is not pasted (told). Gives the rows the values went to.
std::vector<int> Colle_corrections(foundation::Modele_grille& grille, const QString& texte, const QDate& aujourdhui);

// Enter: to the next visible column (the name skipped), then to column 3 of the next row; past the
// last row a new row (in the snapshot too, so that an empty new row is no change) with the date of
// the current one and, when it has a batch, the next batch number, mix "0" and supplementation
// "000". Gives True when a row was added.
bool Entree_corrections(foundation::Modele_grille& grille, foundation::Modele_grille& controle);

// The code of row `ligne`, typed or pasted: the name of its formula (found by factory code, then as
// a supplemented code, then by management code), the supplementation of a supplemented code (any
// other keeps the row's), or "Code usine ou gestion inconnu !" / "Code gestion inconnu !". With
// `change` (the code is another than the row had) the row takes the version of that formula in
// production on its day, and the user is asked for it when there is none (the row has no day, or
// the formula no version): cancelled, the version is emptied for the save to ask again.
// With `inconnus`, a code no formula has is noted there (its row's number) rather than told.
void Regle_code(foundation::Modele_grille& grille, int ligne, bool change, const QDate& aujourdhui,
                QStringList* inconnus = nullptr);

// Leaving a cell (`ligne`, `colonne`): the date rule of column 7 (False: refused with "Date
// incorrecte à la ligne n !"; the caller beeps), the number rule of columns 2, 5, 8 and 9 (a text
// that is no number, such as a lone "-", is refused with the column's message; False), and the code
// rule of column 3 (Regle_code, for a code typed). A value refused gives way to the one it replaced
// (with the quantities that follow it), or empties its cell when that is not known.
bool Quitte_cellule_saisie(foundation::Modele_grille& grille, int ligne, int colonne, const QDate& aujourdhui);

// Delete: the rows `de` to `a` removed and the grid renumbered (a single data row is emptied
// instead); the current row stays inside the grid.
void Supprime_lignes_saisie(foundation::Modele_grille& grille, int de, int a);
// F2: the next row (cycling) whose code is the code of `ligne`; 0 when none.
int Prochain_identique(const foundation::Modele_grille& grille, int ligne);
// F3: the next row (cycling) that is a presumed duplicate of `ligne` (same code, version, real and
// theoretical quantities); 0 when none.
int Doublon_suivant(const foundation::Modele_grille& grille, int ligne);
// F4: for each row, the first later presumed duplicate (row, duplicate).
std::vector<std::pair<int, int>> Doublons_presumes(const foundation::Modele_grille& grille);
QString Message_doublons(int nombre);

// Saves the grid's differences with its snapshot into the production base, in one transaction: a
// record is its site, batch and mix. Every row to be written is checked again, cell by cell, by the
// rules of a value typed (Valeur_acceptee) and those of a record; a save that deletes records asks
// first, naming how many. A record read from the base gets only the cells the user changed (its
// batch and mix too: its components follow it), and only while the base holds it as it was read,
// its flag above all: one changed since (a retrieval posted and flagged it, another machine saved
// it) is left as the base holds it, reloaded into the grid without the user's changes, and the user
// is told. A row removed, or whose code the user emptied, loses its record and components; a new row
// is inserted, unless its key is already a record's. A record read without a code keeps it Null.
// The components of new rows and of rows changed in what they are made of are then rebuilt, the
// snapshot taken again and the factory's last production day refreshed. Nothing happens for a grid
// equal to its snapshot. With `rapport`, the user is told it was saved ("Enregistrement effectué !",
// or "Aucun changement effectué !"). False, with its message, when a row is refused or the base
// refuses a statement (the base is then as it was, the grid keeps the user's work). The rows are read
// from the grid once and saved by the stages of record_save.h.
bool Enregistre_fabrications(foundation::Modele_grille& grille, foundation::Modele_grille& controle,
                             bool rapport = false);

}  // namespace production
