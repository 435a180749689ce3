#pragma once
// The RM file: the raw materials a transfer sends to a factory, one block of 209 lines each, after
// a two-line header. Windows code page, CR LF line ends.
//
//   header   " RM  hh:mm" and " ALL dd-mmm-yy" (the program's French month abbreviations)
//   block    1        format code "," name (raw-material correspondence table, else the description)
//            2 to 9   fixed zero lines (line 6 carries today's date)
//            10       "    100.00000,[VOLUME]" (nutrient slot 1)
//            11-209   nutrient slots 2 to 200, from the nutrient correspondence table: the value
//                     right-aligned on 13 characters with five decimals, ",", the format's label
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "formula/raw_materials/raw_material.h"

namespace formula {

inline constexpr int dernier_emplacement_rm = 200;

// The two header lines of a new file, at `moment`.
QStringList Entete_rm(const QDateTime& moment);
// The block of one raw material (`numero` looks its code and name up in the raw-material
// correspondence table), on `jour`.
QStringList Bloc_matiere_premiere_rm(const Type_matiere_premiere& matiere, int32_t numero, const QDate& jour);

// Writes the raw material's block: appended to the file with `ajout`, else in a new file after the
// header. False, after a message (none in the unattended mode), when the file cannot be written.
[[nodiscard]] bool Ecrit_matiere_premiere_rm(const Type_matiere_premiere& matiere, const QString& chemin, bool ajout,
                                             int32_t numero);
// One raw material of a send: without `ajout` (the first of the send) the error file RM.ERR of the
// work folder is emptied first; the raw material is read and, when found, its block is written.
// Whether it was found.
bool Extrait_matiere_premiere_rm(int32_t numero, const QString& chemin, bool ajout);

}  // namespace formula
