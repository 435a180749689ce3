#pragma once
// The RJE formula file: the program's own text format for formula records. Every transfer writes
// the formulas it extracts into one, and every factory format reads it back before writing its own.
//
// One formula is one record 1 (header), one record 2 (identification), one record 3 (codes and
// quantities), one record 4 per ingredient line, one or more records 5 (nutrients) and one record 6
// (reason and comments). The record type is the last character of its line. Two layouts: fixed
// (every line 80 characters, the type in column 80) and free (the content unpadded, the type right
// behind it; record 1 is still 80 characters long).
//
// The writer and the reader below work from the same description of the records (the field
// positions, widths and number patterns at the top of rje_file.cpp), so a formula read back gives
// what was written, within what the format keeps.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "formula/record/formula_record.h"
#include "platform/system/program_state.h"

namespace formula {

// One text line split at its commas: fields 1 to nb_champs (element 0 stays empty). A line holds at
// most 20 fields; `trop_de_champs` says that it had more (the extra ones are not kept).
struct Type_champs_ligne {
    int16_t nb_champs = 0;
    std::array<QString, 21> champs{};
    bool trop_de_champs = false;
};

// Splits a line at its commas. Without `ligne_entiere` the last character (the record type) and the
// blanks before it are dropped first. The first field keeps its leading blanks, later fields lose
// theirs, every field but the last keeps the blanks before its comma, an empty field between two
// commas counts, a trailing comma adds nothing. A NUL right after a comma (the separator of site
// 71) belongs to the separator.
Type_champs_ligne Decoupe_ligne_rje(const QString& ligne, bool ligne_entiere = false);
// The same split at another one-character separator.
Type_champs_ligne Decoupe_ligne_champs(const QString& ligne, QChar separateur, bool ligne_entiere = false);

// A number as the file writes it: at least one integer digit, a point and four decimals (5 gives
// "5.0000"), rounded half away from zero as the run time's Format does.
QString Quatre_decimales_rje(double x);

// Whether a field of record 3 holds a price (a number with four decimals, as the writer puts prices)
// rather than a base or supplementation code.
bool Champ_prix_rje(const QString& champ);

// The separator of the current factory: "," and a NUL at site 71, else ",".
QString Separateur_rje();

// The lines of one formula (records 1 to 6, without line ends). The name is cleaned (line breaks to
// blanks, trimmed) and stored back into the record's `nom`. `numero` and `version_interne` not 0:
// record 1 carries the formula's system and plant names, else the factory's name.
//
// Every record stays one line whatever its texts hold: their control characters become blanks
// (a TAB stays, except in the first three fields of record 6, which TABs separate), the comments'
// line breaks become the "<CR><LF>" mark, and the commas of names are replaced ("-" in the
// formula's names, a blank elsewhere). Codes are written as they are: see Refus_formule_rje.
std::vector<QString> Lignes_formule_rje(Type_formule& formule, int32_t numero, int32_t version_interne,
                                        bool format_libre);

// Why a formula cannot be written in the RJE format without changing it, or an empty text: a code
// holding a comma (the separator: the factory would get another code and the fields after it
// would move), or a number too long for its field, which would be cut into another number.
QString Refus_formule_rje(const Type_formule& formule, bool format_libre);

// Writes one formula: appended with `ajout`, else the file is made anew. The formula reaches the
// file whole or not at all. False, after the message (none in the unattended mode), when the
// formula is refused (Refus_formule_rje) or the file cannot be written.
[[nodiscard]] bool Ecrit_formule_rje(Type_formule& formule, const QString& chemin, bool ajout, int32_t numero = 0,
                                     int32_t version_interne = 0, bool format_libre = true, bool kaplund = false);

// The KAPLUND file writer, set by the production export; called between records 5 and 6 when a
// formula is written with the KAPLUND flag.
using Ecrivain_kaplund = std::function<void(const Type_formule&)>;

// The formulas read back by Decharge_fichier_rje: formula i of the file is formules_lues[i - 1].
#define FORMULA_RJE_VARIABLES(X)                    \
    X(std::vector<Type_formule>, formules_lues, {}) \
    X(Ecrivain_kaplund, Ecrit_fichier_KAPLUND, nullptr)
PIRANDEL_VARIABLES_PROGRAMME(FORMULA_RJE_VARIABLES)

// Reads a file into formules_lues (emptied first) and gives the number of formulas; 0, after the
// message, when it cannot be read (formules_lues then stays as it was). A formula that does not fit
// the record (more than 100 lines or 300 nutrients, a line of more than 20 fields, a number that is
// not finite or too large for its field) is refused with a message and left out; the others are
// read. Fields lose their leading and trailing blanks, never their TABs; record 6 is read whole,
// commas included.
int16_t Decharge_fichier_rje(const QString& chemin);

// The message of a file that cannot be opened, with the separator that follows the path.
QString Message_fichier_rje(const QString& chemin, const QString& separateur = QStringLiteral(","));

}  // namespace formula
