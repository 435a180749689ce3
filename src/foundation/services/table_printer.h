#pragma once
// The table printer: a caller resets it with Initialise_tableau, fills the arrays below with a
// title block, column headers, row labels, cells, widths and number formats, then calls
// Imprime_tableau, which paginates the table over rows and columns and prints it on the current
// printer, or writes it as a tab-separated text file.
//
// Indices as the callers use them: titles, header lines, rows, columns and total lines count from
// 1; largeurs_colonnes counts from 0 (index 0 is the row-label column).
#include <QString>
#include <QVariant>
#include <map>
#include <utility>

#include "platform/system/program_state.h"

class QPaintDevice;

namespace foundation {

// An array that grows when an index is written and reads its default where nothing was written.
template <typename T>
class Tableau_1d {
public:
    T& operator[](int i) { return valeurs_[i]; }
    T operator[](int i) const {
        const auto it = valeurs_.find(i);
        return it == valeurs_.end() ? T{} : it->second;
    }
    void Efface() { valeurs_.clear(); }
    bool operator==(const Tableau_1d&) const = default;

private:
    std::map<int, T> valeurs_;
};

template <typename T>
class Tableau_2d {
public:
    T& operator()(int i, int j) { return valeurs_[{i, j}]; }
    T operator()(int i, int j) const {
        const auto it = valeurs_.find({i, j});
        return it == valeurs_.end() ? T{} : it->second;
    }
    void Efface() { valeurs_.clear(); }
    bool operator==(const Tableau_2d&) const = default;

private:
    std::map<std::pair<int, int>, T> valeurs_;
};

// titres_tableau: 1 title (printed upper-cased, bold, centred); 2 to 4 subtitles; 5 header of the
// row-label column (empty: no row-label column).
// entetes_colonnes: (column, header line).
// libelles_lignes: by row; printed bold. A row with an empty label prints as an empty separator
// line.
// cellules_tableau: (column, row); an invalid QVariant is a null cell.
// largeurs_colonnes: millimetres; 0 hides a column (it still goes into the text export).
// formats_colonnes: "0", "0.0" ... "0.00000"; empty: cells as they are.
// cellules_totaux: (column, total line).
// interligne_tableau: extra height of a line in millimetres; 0: 2 with grid lines, else 1.
// page_tableau: pages printed by the last Imprime_tableau.
#define FOUNDATION_TABLEAU(X)                                   \
    X(Tableau_1d<QString>, titres_tableau, {})                  \
    X(int, nb_titres_tableau, 0)                                \
    X(Tableau_2d<QString>, entetes_colonnes, {})                \
    X(int, nb_lignes_entetes, 1)                                \
    X(Tableau_1d<QString>, libelles_lignes, {})                 \
    X(Tableau_2d<QVariant>, cellules_tableau, {})               \
    X(Tableau_1d<int>, largeurs_colonnes, {})                   \
    X(Tableau_1d<QString>, formats_colonnes, {})                \
    X(Tableau_1d<QString>, libelles_totaux, {})                 \
    X(Tableau_2d<QVariant>, cellules_totaux, {})                \
    X(int, nb_lignes_totaux, 0)                                 \
    X(int, lignes_par_page, 50)                                 \
    X(int, colonnes_par_page, 10)                               \
    X(int, bandes_tableau, 1)                                   \
    X(int, taille_police_tableau, 10)                           \
    X(int, interligne_tableau, 0)                               \
    X(bool, quadrillage_tableau, false)                         \
    X(QString, orientation_tableau, QStringLiteral("PORTRAIT")) \
    X(bool, impression_titres_tableau, true)                    \
    X(bool, impression_entetes_tableau, true)                   \
    X(bool, fin_document_tableau, true)                         \
    X(bool, export_fichier_tableau, false)                      \
    X(QString, fichier_export_tableau, {})                      \
    X(bool, ajout_export_tableau, false)                        \
    X(int, page_tableau, 0)
PIRANDEL_VARIABLES_PROGRAMME(FOUNDATION_TABLEAU)

// Puts every variable of FOUNDATION_TABLEAU back to its launch value (the arrays erased).
void Initialise_tableau();

// Prints the table of that many rows and columns on the current printer, or writes the export
// when export_fichier_tableau is set. A page takes lignes_par_page rows, or fewer when the paper
// holds fewer under the title block and the headers (the total lines come with the last rows), and
// colonnes_par_page of the columns printed: every row and every shown column is printed, on as many
// pages as they take. False when the printer or the file failed.
bool Imprime_tableau(int lignes, int colonnes);

// The text export: Windows-1252, CR LF, every field followed by a tab. False when the file
// cannot be written (an empty fichier_export_tableau included).
bool Exporte_tableau(int lignes, int colonnes);

// Cell texts shared by the print and the export.
QString Texte_cellule(const QVariant& valeur, const QString& format);

// Printer helpers.
// Makes the pending font changes take effect (the font of the printer is set anew).
void Applique_police_imprimante();
// The rectangle from (x1, y1) to (x2, y2) as four lines: down the left side, along the bottom,
// up the right side and back along the top.
void Dessine_rectangle(double x1, double y1, double x2, double y2, double epaisseur = 0.1);
// Writes a text turned by `orientation` tenths of a degree at (x, y) millimetres, on the printer
// (target empty or "PRINTER") or on `image`. Gives the font height it used: -(vertical dots per
// inch × size) / 85.
int Imprime_texte_oriente(const QString& texte, double y, double x, const QString& police, double taille, bool italique,
                          int poids, bool souligne, bool barre, int orientation, const QString& cible = QString(),
                          QPaintDevice* image = nullptr);
// The printer's print quality (dots per inch) and its ratio to 300.
#define FOUNDATION_QUALITE_IMPRESSION(X) \
    X(int, qualite_impression, 0)        \
    X(double, ratio_qualite_impression, 0)
PIRANDEL_VARIABLES_PROGRAMME(FOUNDATION_QUALITE_IMPRESSION)
void Lit_qualite_impression();
// 1 portrait, 2 landscape.
int Renvoie_orientation_imprimante();
// Index in the printer list of the first printer named so (without regard to case); 0 when none,
// the same as the first printer.
int Renvoie_index_imprimante(const QString& nom);

}  // namespace foundation
