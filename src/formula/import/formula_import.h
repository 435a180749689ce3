#pragma once
// The import of formula export files. A factory whose formulas come from text files
// (TYPE_ORIGINE "TEXTE") in the "ALL" format receives files of tagged lines from the formulation
// side: each line is a key, a tag and data fields separated by "|". The import reads every formula
// of a file into formules_lues and appends them to the transfer's RJE file.
//
// Tags read (field 1 is the key, field 2 the tag, then the data):
//   1  starts a formula, whose code is the key's numeric value
//   3  name (field 3)            11 validation date (field 3)     22 batch size (field 3)
//   27 column titles: field 5 "POIDS" means the ingredient values are weights, else percentages
//   15 ingredient: code, name, percentage or weight (fields 3, 4, 5)
//   17 nutrient: number (field 3), name (field 4), value (field 6)
// Any other tag is skipped, and so is a line without a readable tag, a line before the first
// formula and a date or batch size left empty. The ALL file this program writes is read back too:
// its column titles (tag 27) announce its ingredient lines, factory code, management code, factory
// code, name and percentage (the first column left out at site 16).
// A file is imported whole or not at all: a line that would change a formula (a number, a date or
// a batch size that does not read, an ingredient or nutrient without its value) is reported with
// its number and nothing of the file is imported.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "formula/record/formula_record.h"
#include "formula/rje/rje_file.h"

namespace formula {

// A line of an export file split at "|", as Decoupe_ligne_rje splits a whole line at commas.
Type_champs_ligne Decoupe_ligne_export(const QString& ligne);

// Why a file cannot be imported: the line (from 1) and what is wrong with it.
struct Erreur_export {
    int ligne = 0;
    QString raison;
};

// The formulas of an export file's lines, each completed to 100 % on its largest line; or, in
// `erreur`, the first line that cannot be read (the formulas are then not given). The lines passed
// over are told in `ignorees` ("ligne N ignorée : why").
std::optional<std::vector<Type_formule>> Lit_formules_export(const QStringList& lignes, Erreur_export& erreur,
                                                             QStringList* ignorees = nullptr);

// Imports the export file `chemin` into formules_lues and the sent lists (codes, names, reasons),
// and writes its formulas into the RJE file `fichier_rje` in the free layout (the fixed one would
// cut long codes and lose the nutrients' numbers): after what it holds when `ajout` is set, else
// the RJE file is made anew. The lines passed over go to the journal. False, after a message, when the file cannot be opened, when a line
// cannot be read or a formula cannot be written in the RJE format as it is (a comma in a code),
// when the RJE file cannot be written: the RJE file and the lists are then left as they were.
bool Importe_fichier_formules(const QString& chemin, const QString& fichier_rje, bool ajout);

}  // namespace formula
