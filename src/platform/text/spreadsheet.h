#pragma once
// Workbooks of the older spreadsheet format (.xls: Excel 97 to 2003, and the BIFF files that
// office suites still save), read through libfreexl: the values of the cells of the first
// worksheet, as texts. What a cell shows beyond its value (its font, its colour, a number's
// display format) is not read: the library gives none.
//
// The library reads out of bounds on some damaged workbooks. Nothing of it runs in the program's
// process: a child process reads the first worksheet whole and hands its cells back through a
// pipe in a small plain format; the program only parses that answer. A child that dies, says
// nothing sensible or overruns its time refuses the workbook.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "platform/system/program_state.h"

namespace platform {

// What the child process does with a workbook's file name: the cells of its first worksheet in the
// plain format (Classeur_tableur::Depuis_cellules_transmises). The library's reading unless a test
// puts another in place.
using Lecteur_classeur = std::function<QByteArray(const QByteArray& nom_fichier)>;

// tableur_lu_dans_le_processus: the workbook is read in this process, without a child (the fuzz
// target's way, which runs thousands a second; never the program's). delai_lecture_tableur_ms: the
// child's time. lecteur_classeur: the reading done in the child (empty: the library's).
#define PLATFORM_TABLEUR(X)                      \
    X(bool, tableur_lu_dans_le_processus, false) \
    X(int, delai_lecture_tableur_ms, 10000)      \
    X(Lecteur_classeur, lecteur_classeur, nullptr)
PIRANDEL_VARIABLES_PROGRAMME(PLATFORM_TABLEUR)

class Classeur_tableur {
public:
    enum class Ouverture {
        Ouvert,
        Introuvable,  // no file of that name, or a file that cannot be read
        Illisible,    // not a workbook of that format, or damaged
        Interrompue   // its reading died, said nothing sensible or overran its time
    };

    // Opens the workbook at `chemin` and reads its first worksheet (in a child process). The file
    // is read whole and closed again; the cells are held until the object goes. `etat` tells why
    // nothing came.
    static std::unique_ptr<Classeur_tableur> Ouvre(const QString& chemin, Ouverture* etat = nullptr);

    // The workbook from the child's answer:
    //   "PIRANDEL-TABLEUR 1\n", then the opening "0" (opened), "1" (not found) or "2" (unreadable)
    //   and "\n"; when opened, "<rows> <columns>\n", then for each cell that holds something
    //   "<row> <column> <kind> <length>\n" and that many bytes followed by "\n" (row and column from
    //   1; kinds: I a whole number, D a number in C's hexadecimal form, T a text, d a date, h a date
    //   and time, t a time, the last four in UTF-8 as the library gives them); then "FIN\n".
    // Anything else, cut short or out of the sheet, is Interrompue.
    static std::unique_ptr<Classeur_tableur> Depuis_cellules_transmises(const QByteArray& reponse,
                                                                        Ouverture* etat = nullptr);
    // The child's answer for the workbook at `nom_fichier`, read through the library.
    static QByteArray Cellules_transmises(const QByteArray& nom_fichier);

    // The largest sheet read: BIFF8's rows and columns.
    static constexpr int lignes_maximum = 65536;
    static constexpr int colonnes_maximum = 256;
    // The largest answer taken (a worksheet's texts are far below).
    static constexpr qsizetype taille_maximale_reponse = 64 * 1024 * 1024;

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
    int nb_lignes = 0;
    int nb_colonnes = 0;
    QHash<qint64, QString> cellules;  // (row - 1) * colonnes_maximum + column - 1
};

// The text of one cell of the first worksheet of an open workbook (see Classeur_tableur::Cellule).
QString Lit_cellule_tableur(int ligne, int colonne, const Classeur_tableur& classeur);

}  // namespace platform
