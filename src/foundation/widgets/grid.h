#pragma once
// The helpers every grid window shares: the snapshot twin and the change tests, the keystroke
// filter of edited cells, sorting, clipboard copy and paste, sizing and scrolling.
// They work on the model (grid_model.h), so the visible grid (`Grille`, grid_widget.h) and a bare
// `Modele_grille` twin both serve; they keep no state of their own.
//
// Typical window code:
//   load:    once (Premier_affichage, window_helpers.h): fill GRD_x, each row's key as its hidden
//            data (Fixe_donnee_ligne); Copie_grille_controle(GRD_x, GRD_controle);
//   leave:   if (Grille_modifiee(GRD_x, GRD_controle) && MsgBox(...) == Non) return;
//   save:    for each row r: if (Ligne_modifiee(GRD_x, r, GRD_controle)) write the record of
//            GRD_x.Donnee_ligne(r);
//   typing:  connect(&GRD_x, &Grille::Touche_pressee, [&](int& code) {
//                if (code == 13) { ...; return; }
//                Saisie_cellule(GRD_x, code, "CHAINE", 10); });
//   a cell's rules when it is left: connect(&GRD_x, &Grille::Cellule_quittee, [&](int l, int c) {...});
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/widgets/grid_model.h"

class QComboBox;

namespace foundation {

// --- Snapshot and change tests ---------------------------------------------------------------

// A row's hidden state travels with the row: a grid whose rows stand for records, or for lines of
// a file, and may move (sorted, inserted, removed, listed anew) gives each row its key as hidden
// data (Modele_grille::Donnee_ligne) or in hidden columns, not in a list of the window's kept
// beside the grid by row number, which a row moved would put out of step. The twin keeps each
// row's data with its texts, so that a row is compared with what that very row was loaded as,
// wherever it stands now.

// The twin takes the grid's columns and every row's texts and hidden data.
void Copie_grille_controle(const Modele_grille& grille, Modele_grille& controle);
// Copies one row (texts and hidden data) into the twin, growing the twin when the row lies past
// its end.
void Copie_ligne_controle(const Modele_grille& grille, int ligne, Modele_grille& controle);
// True when the row counts differ or a non-fixed cell (columns up to `derniere_colonne`, 0: the
// last) differs from the twin's. Texts compare exactly.
bool Grille_modifiee(const Modele_grille& grille, const Modele_grille& controle, int derniere_colonne = 0);
// The twin's row that row `ligne` was loaded as: the one holding the same hidden data when the row
// has some (-1 when the twin has none such: a row added since), else the row of the same number
// (-1 past the twin's end).
int Ligne_controle(const Modele_grille& grille, int ligne, const Modele_grille& controle);
// True for a row the twin does not have (a new row), or whose cells (fixed columns included, up to
// `derniere_colonne`, 0: the last) differ from those of the row it was loaded as (Ligne_controle).
bool Ligne_modifiee(const Modele_grille& grille, int ligne, const Modele_grille& controle, int derniere_colonne = 0);
// A list built anew on the user's demand (another order, more or fewer rows) keeps what he typed:
// after `grille` was filled again and its snapshot retaken, the cells he had changed in the list
// before (`avant`, against its snapshot `controle_avant`), columns `premiere_colonne` to
// `derniere_colonne` (0: the last), go into the rows of `grille` holding the same hidden data, so
// that they show as changes and a save writes them. Gives the rows of `avant` whose changes found
// no row there (what they stand for is no longer listed): the caller tells the user, or asked him
// before.
std::vector<int> Reporte_modifications(const Modele_grille& avant, const Modele_grille& controle_avant,
                                       Modele_grille& grille, int premiere_colonne, int derniere_colonne = 0);

// --- Keystroke filter of an edited cell --------------------------------------------------------

// Input types.
inline const QString saisie_chaine = QStringLiteral("CHAINE");
inline const QString saisie_reel = QStringLiteral("REEL");
inline const QString saisie_entier = QStringLiteral("ENTIER");
inline const QString saisie_non_signe = QStringLiteral("NONSIGNE");
inline const QString saisie_date = QStringLiteral("DATE");
inline const QString saisie_date_libre = QStringLiteral("DATELIBRE");

struct Resultat_saisie {
    QString texte;
    bool bip = false;    // the key was refused: the bell sounds and the text stays
    bool prise = false;  // the key edited the value: typing is under way in the cell
};

// The cell's text after one key. `code` is the key's character code (8 backspace, 32 space,
// 5 Ctrl+E; 0, a key a handler refused, changes nothing). `taille` is w.d: w the longest text
// (0: no limit, text cells only), d for "REEL" the number of decimals (8.3: 8 characters, 3
// decimals). `en_cours`: the user is already typing in the cell (Modele_grille::Saisie_en_cours);
// without it the key starts a new value that replaces the text, as in any spreadsheet: a key the
// column refuses beeps and leaves the text, one that types nothing into an empty value leaves it
// too, while backspace edits the text and Ctrl+E (and the space bar but in text cells) empties it.
// A value being edited starts from the number or date the cell holds, never from the blanks that
// pad its display ("4   " is 4) nor from a decimal comma. Pure: no sound.
Resultat_saisie Applique_saisie(const QString& texte, int code, const QString& type, double taille,
                                bool en_cours = true);
// Same, sounding the bell when the key is refused; gives the new text.
QString Saisie_cellule(const QString& texte, int code, const QString& type, double taille, bool en_cours = true);
// The grid's current cell after one key, by the typing under way there (Saisie_en_cours), which
// it keeps; sounds the bell when the key is refused. Gives the new text without writing it, for
// the windows that write it elsewhere too.
QString Saisie_courante(Modele_grille& grille, int code, const QString& type, double taille);
// Applies the key to the grid's current cell (Saisie_courante, then the text written).
void Saisie_cellule(Modele_grille& grille, int code, const QString& type, double taille);
// The number of decimals carried by a size w.d.
int Decimales_taille(double taille);

// --- Marks -------------------------------------------------------------------------------------

// The mark of a ticked cell in the grids of choices ("OK" columns, species): "X" or nothing.
inline const QString marque_grille = QStringLiteral("X");
// Turns a mark over (nothing on a fixed row or column, or outside the grid).
void Bascule_marque(Modele_grille& grille, int ligne, int colonne);
// A mouse press and release: on one row, each mark of that row from the press's column to the
// release's turns over on its own; on one column, each mark of that column from row to row, in
// either direction, both ends included; nothing when both differ.
void Bascule_marques(Modele_grille& grille, int ligne_1, int colonne_1, int ligne_2, int colonne_2);

// --- Sorting -----------------------------------------------------------------------------------

// Sorts rows `premiere_ligne` to `derniere_ligne` (0: row 1 (-1: row 0) to the last row) on
// `colonne`, moving the cells of columns `premiere_colonne` to `derniere_colonne` (below 1: the
// last). The column is compared as numbers when every non-empty cell is a number, else as dates
// when every non-empty cell is a date, else as text (ascending: upper-cased; descending: exact).
// With `couleurs` the cells' background colours move with them. With a `seconde_colonne`, runs of
// equal texts in the sort column are then sorted ascending on that column.
void Tri_grille(Modele_grille& grille, int colonne, bool descendant = false, int premiere_colonne = 0,
                int derniere_colonne = 0, int premiere_ligne = 0, int derniere_ligne = 0, bool couleurs = false,
                int seconde_colonne = 0);

// --- Clipboard ---------------------------------------------------------------------------------

// The text a copy puts on the clipboard: cells separated by tabs, each row ended by CR LF.
// `tout`: the whole grid, else the rectangle from the current cell to the selection's end; rows
// starting at row 0 leave out their last row. Hidden columns and rows (size 0) are left out
// unless asked for.
QString Texte_presse_papier(const Modele_grille& grille, bool tout, bool colonnes_cachees, bool lignes_cachees);
void Copie_presse_papier(const Modele_grille& grille, bool tout, bool colonnes_cachees = false,
                         bool lignes_cachees = false);
// A pasted value, by the rules of the cell it lands in (those of a value typed there): the text the
// cell takes, or nothing when it refuses the value and keeps its own.
using Regle_collage = std::function<std::optional<QString>(int ligne, int colonne, const QString& texte)>;
// A value of the clipboard's text and the cell it went to.
struct Valeur_collee {
    int ligne = 0, colonne = 0;
    QString texte;         // as pasted
    bool refusee = false;  // the cell's rule refused it: the cell kept its value
};
// The lines of a clipboard's text as a paste takes them: one per line break (a CR LF pair is one
// break), a final break starting none.
QStringList Lignes_collees(const QString& texte);
// Whether a paste takes a text of that many lines: at most `maximum`, or the user is told that
// nothing is pasted.
bool Collage_admis(const QString& texte, int maximum);
// Pastes tab- and line-separated text from the current cell: each value into the cell it covers,
// and nothing else changes; rows are added (and numbered in column 0) as needed; a tab skips hidden
// columns unless `colonnes_cachees`; a value past the last column is dropped. With a `regle`, each
// value goes through it. Gives the values pasted, in order.
std::vector<Valeur_collee> Colle_texte(Modele_grille& grille, const QString& texte, bool colonnes_cachees = false,
                                       const Regle_collage& regle = {});
// The same with the clipboard's text, every value taken as it is.
void Colle_presse_papier(Modele_grille& grille, bool colonnes_cachees = false);
// The values a paste refused, told to the user: each by its row and its column's header ("ligne 3,
// Qté : abc", the value cut at 40 characters), a dozen at most and how many more, then `remarque`
// when there is one; nothing shown when none was refused. Gives how many were.
int Signale_valeurs_refusees(const Modele_grille& grille, const std::vector<Valeur_collee>& collees,
                             const QString& remarque = QString());
// Elements joined by `separateur`, a dozen at most, then "... et N autres".
QString Liste_abregee(const QStringList& elements, const QString& separateur);
// The clipboard's text, for a window that pastes it by rules of its own; nothing when it holds no
// text, or (told "Copie impossible depuis le presse papier !") cannot be read.
std::optional<QString> Lit_presse_papier();

// --- Sizing and scrolling ------------------------------------------------------------------------

// Fits the grid's width to its columns (up to `maximum` twips; 0: no limit), keeping its centre.
// Nothing for a grid at the left edge of its window.
void Ajuste_largeur_grille(Modele_grille& grille, int maximum = 0);
// Fits the grid's height to its rows, at most `maximum` twips (0: no limit).
void Ajuste_hauteur_grille(Modele_grille& grille, int maximum);
// The cell under a point (twips, from the grid's edge): -1 before the first row or column.
void Renvoie_cellule_souris(const Modele_grille& grille, int x, int y, int& ligne, int& colonne);
// Scrolls one row at a time until the current row is visible.
void Rend_ligne_visible(Modele_grille& grille);
// Lets a drop-down list show up to `maximum` items (nothing when it holds fewer than 9).
void Agrandit_liste_deroulante(QComboBox& liste, int maximum);

}  // namespace foundation
