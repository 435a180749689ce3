#pragma once
// Workbooks of the older spreadsheet format (.xls: Excel 97 to 2003, and the BIFF files that
// office suites still save), read through libfreexl: the values of the cells of the first
// worksheet, as texts. What a cell shows beyond its value (its font, its colour, a number's
// display format) is not read: the library gives none.
#include <QString>
#include <memory>

namespace platform {

class Classeur_tableur {
public:
    enum class Ouverture {
        Ouvert,
        Introuvable,  // no file of that name, or a file that cannot be read
        Illisible     // not a workbook of that format, or damaged
    };

    // Opens the workbook at `chemin` and selects its first worksheet. The file is read whole and
    // closed again; the cells are held until the object goes. `etat` tells why nothing came.
    static std::unique_ptr<Classeur_tableur> Ouvre(const QString& chemin, Ouverture* etat = nullptr);
    ~Classeur_tableur();
    Classeur_tableur(const Classeur_tableur&) = delete;
    Classeur_tableur& operator=(const Classeur_tableur&) = delete;

    // The number of rows and columns of the first worksheet (its used range from A1).
    int Nb_lignes() const { return nb_lignes; }
    int Nb_colonnes() const { return nb_colonnes; }

    // The text of cell (ligne, colonne) of the first worksheet, both from 1: a text as it is, a whole
    // number without decimals ("12"), another number in its shortest form ("10.5"), a date in the
    // short date format (and the long time when it has one). An empty cell, a cell outside the
    // sheet and a cell that cannot be read give "".
    QString Cellule(int ligne, int colonne) const;

private:
    Classeur_tableur() = default;
    const void* poignee = nullptr;
    int nb_lignes = 0;
    int nb_colonnes = 0;
};

// The text of one cell of the first worksheet of an open workbook (see Classeur_tableur::Cellule).
QString Lit_cellule_tableur(int ligne, int colonne, const Classeur_tableur& classeur);

}  // namespace platform
