#pragma once
// Workbooks of the older spreadsheet format (.xls: Excel 97 to 2003, and the BIFF files that
// office suites still save), read through libfreexl: the values of the cells of the first
// worksheet, as texts. What a cell shows beyond its value (its font, its colour, a number's
// display format) is not read: the library gives none.
//
// The library reads out of bounds on some damaged workbooks. None of it runs in the program's
// process: the reader program (tools/lecteur_tableur, next to the program) is started afresh for
// each workbook (Execute_isole: nothing of this program open in it, its memory, processor time
// and output bounded before it starts), reads the first worksheet and writes its cells in a small
// plain format; the program only parses that answer, within the same bounds. A reading that dies,
// says nothing sensible, overruns its time or its bounds refuses the workbook.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "platform/system/program_state.h"

namespace platform {

// The reader program's name; the program looks for it in its own folder, as for the FTP program.
inline const QString nom_lecteur_tableur = QStringLiteral("lecteur_tableur");

// An answer made in this process for a workbook's file name, in place of the reader program's
// (the fuzz target's way, which runs thousands of answers a second, and the tests'); never the
// program's.
using Lecteur_classeur = std::function<QByteArray(const QByteArray& nom_fichier)>;

// delai_lecture_tableur_ms: the reader program's time, its answer read. lecteur_classeur: see above.
#define PLATFORM_TABLEUR(X)                 \
    X(int, delai_lecture_tableur_ms, 10000) \
    X(Lecteur_classeur, lecteur_classeur, nullptr)
PIRANDEL_VARIABLES_PROGRAMME(PLATFORM_TABLEUR)

class Classeur_tableur {
public:
    enum class Ouverture {
        Ouvert,
        Introuvable,      // no file of that name, or a file that cannot be read
        Illisible,        // not a workbook of that format, or damaged
        Interrompue,      // its reading died or said nothing sensible
        Delai_depasse,    // its reading overran its time
        Trop_volumineux,  // its cells make an answer beyond taille_maximale_reponse, or its reading
                          // needs more memory than memoire_maximale_lecture
        Sans_lecteur      // the reader program is missing or cannot be started
    };

    // Opens the workbook at `chemin` and reads the first `colonnes` columns (1 to 256) of its first
    // worksheet through the reader program `lecteur`. The file is read whole and closed again;
    // the cells are held until the object goes. `etat` tells why nothing came.
    static std::unique_ptr<Classeur_tableur> Ouvre(const QString& chemin, const QString& lecteur, int colonnes,
                                                   Ouverture* etat = nullptr);

    // The workbook from the reader's answer:
    //   "PIRANDEL-TABLEUR 1\n", then the opening "0" (opened), "1" (not found) or "2" (unreadable)
    //   and "\n"; when opened, "<rows> <columns>\n", then for each cell that holds something
    //   "<row> <column> <kind> <length>\n" and that many bytes followed by "\n" (row and column from
    //   1; kinds: I a whole number, D a number in C's hexadecimal form, T a text, d a date, h a date
    //   and time, t a time, the last four in UTF-8 as the library gives them); then "FIN\n".
    // An answer beyond taille_maximale_reponse is Trop_volumineux; anything else that is not of
    // this form, cut short or out of the sheet, is Interrompue.
    static std::unique_ptr<Classeur_tableur> Depuis_cellules_transmises(const QByteArray& reponse,
                                                                        Ouverture* etat = nullptr);

    // The largest sheet read: BIFF8's rows and columns.
    static constexpr int lignes_maximum = 65536;
    static constexpr int colonnes_maximum = 256;
    // The largest answer taken: a label sheet's cells are a few kilobytes; a damaged sheet whose
    // cells repeat one long text would make gigabytes of it.
    static constexpr qsizetype taille_maximale_reponse = 4 * 1024 * 1024;
    // The reader program's address space (the library holds a worksheet's cells in memory, at most
    // 268 MB for a whole BIFF8 sheet), and the descriptors it may hold.
    static constexpr qint64 memoire_maximale_lecture = 512LL * 1024 * 1024;
    static constexpr int fichiers_ouverts_lecture = 16;

    Classeur_tableur(const Classeur_tableur&) = delete;
    Classeur_tableur& operator=(const Classeur_tableur&) = delete;

    // The number of rows and columns of the first worksheet (its used range from A1, at most the
    // columns read).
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
