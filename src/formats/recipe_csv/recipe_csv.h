#pragma once
// The recipe CSV file of a batching control system: every formula of the send is a column, every
// row a tag of the control system (the name, 25 dosing actions, 25 raw-material numbers, 25
// quantities, the formula number), always 79 lines. After the file, one control sheet per formula
// is printed on the current printer for the operator to check the weighings and sign.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "factories/prohibitions/prohibitions.h"
#include "formula/record/formula_record.h"

namespace formats {

// The largest number of ingredient lines a recipe column holds.
inline constexpr int nb_max_lignes_csv = 25;

// The 79 lines of the file for these formulas, in order.
QStringList Lignes_recette_csv(const std::vector<formula::Type_formule>& formules);

// The text of a production prohibition from its code ("" when the code names none).
using Recherche_interdit = std::function<QString(const QString&)>;

// The control sheet's lines for one formula (every ingredient line, even past the 25th).
QStringList Lignes_fiche_controle(const formula::Type_formule& formule, const Recherche_interdit& interdit);

// Prints one control sheet (landscape, "Courier New" 12), then puts the printer back in portrait.
// False, after the message, when it cannot be printed.
bool Imprime_fiche_controle(const formula::Type_formule& formule, const Recherche_interdit& interdit);

// Reads the RJE file, writes the CSV file in place of the old one (complete before it replaces
// it), then prints the control sheets. A formula of more than 25 lines is refused with a message
// (a batching system must never receive a cut recipe); the others are written. False when the RJE
// file gives nothing, a formula was refused, the file cannot be written or a sheet cannot be
// printed.
bool Transfert_RJE_CSV(const QString& chemin_rje, const QString& chemin_csv,
                       const Recherche_interdit& interdit = factories::Renvoie_texte_interdit);

}  // namespace formats
