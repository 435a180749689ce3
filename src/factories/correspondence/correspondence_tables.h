#pragma once
// The factory's correspondence tables in memory: for the factories whose formats number nutrients
// and raw materials in their own way, each row maps a formulation number to the format's code,
// with the format's name for it. The writers of factory files look codes up here.
//
// On disk each table is a pair of files in the folder CHEMIN_TABLES_COR (Windows-1252, CR LF):
// the main file (NOM_TABLE_COR_NU, NOM_TABLE_COR_MP) with four header lines, then one line a
// correspondence: the format's code right-aligned in 9 characters, the formulation number in 10
// and the transfer flag ("1" active, "0" not) in 10; and its name file (the main name with ".AST"
// in place of its last four characters), whose line k names data line k of the main file.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "platform/system/program_state.h"

namespace factories {

struct Type_ligne_cor {
    QString code_format;   // column 1: the format's code (for nutrients, the slot in the format)
    QString numero_orben;  // column 2: the formulation number of the nutrient or raw material
    QString transfert;     // column 3: "1" for every row loaded
    QString libelle;       // column 4: the format's name, from the parallel name file
    bool operator==(const Type_ligne_cor&) const = default;
};

// Rows 1 to the count are elements 0 to count - 1; each count is kept equal to its table's size
// by whoever fills it.
using Table_cor = std::vector<Type_ligne_cor>;
#define FACTORIES_TABLES_COR(X)    \
    X(Table_cor, table_cor_nu, {}) \
    X(int16_t, nb_table_cor_nu, 0) \
    X(Table_cor, table_cor_mp, {}) \
    X(int16_t, nb_table_cor_mp, 0)
PIRANDEL_VARIABLES_PROGRAMME(FACTORIES_TABLES_COR)

// The lookups look at the first `nombre` rows, compare exactly (case and blanks count) and give ""
// when no row matches.
// Column 2 of the first row whose column 1 is `code`.
QString Renvoie_code_cor(const QString& code, int nombre, const std::vector<Type_ligne_cor>& table);
// Column 1 of the first row whose column 2 is `code`.
QString Renvoie_code_cor_inverse(const QString& code, int nombre, const std::vector<Type_ligne_cor>& table);
// Column 4 of the first row whose column 2 is `code`.
QString Renvoie_libelle_cor(const QString& code, int nombre, const std::vector<Type_ligne_cor>& table);

// Which of the two tables a file holds: its header lines differ.
enum class Genre_table_cor { Nutriments, Matieres };

// The four header lines of a main file.
QStringList Entete_table_cor(Genre_table_cor genre);
// One data line as written: 29 characters, each field right-aligned and cut to its width.
QString Ligne_table_cor(const Type_ligne_cor& ligne);
// The name file of a main file's name: ".AST" in place of its last four characters; "" for a
// name shorter than that.
QString Nom_table_cor_ast(const QString& nom);

// What reading a pair of files gives: the active rows (every field trimmed), or, when the main
// file is missing, unreadable or lacks its four header lines, no row and the French message saying
// so. A data line is loaded only when its flag is "1" and it names a code and a number; the others
// are passed over (a blank line, an inactive one silently; one without a code or a number, one
// with control characters such as a DOS end-of-file mark, with a line saying so in `ignorees`;
// an unreadable name file leaves the names empty and says so there too).
struct Lecture_table_cor {
    bool lue = false;
    std::vector<Type_ligne_cor> lignes;
    QString erreur;
    QStringList ignorees;
};
// `chemin_noms` may be empty or name a missing file: the names are then "". A name file shorter
// than the main file gives "" to the rows beyond its end.
Lecture_table_cor Lit_fichier_table_cor(const QString& chemin, const QString& chemin_noms);

// Writes the main file anew (the header of `genre`, one line a row) and its name file (one line a
// row: its name; not written when `chemin_noms` is empty). False, with the French message in
// `erreur`, when a file cannot be written; each file is replaced whole or not at all.
[[nodiscard]] bool Ecrit_fichier_table_cor(const QString& chemin, const QString& chemin_noms, Genre_table_cor genre,
                                           const std::vector<Type_ligne_cor>& lignes, QString& erreur);

// The path of a table file of the current factory: CHEMIN_TABLES_COR joined to the name.
QString Chemin_table_cor(const QString& nom);

// Load table_cor_nu (from NOM_TABLE_COR_NU) and table_cor_mp (from NOM_TABLE_COR_MP) of the
// current factory record. The table is emptied first; the lines passed over go to the journal.
// False when its file cannot be read (the message is shown, except in the unattended mode, and
// journalled); True otherwise (a main file of only its header gives an empty table). The nutrient
// reader first takes one final separator off CHEMIN_TABLES_COR in the record.
bool Lit_table_cor_nu();
bool Lit_table_cor_mp();

}  // namespace factories
