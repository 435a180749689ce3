#pragma once
// What the label station does with its list besides printing labels: the supplemented formulas
// of a stored label's formula, deleting label files (kept in ARCHIVES), and the list itself
// written to LST_etiq.txt or printed.
#include <QString>
#include <QStringList>
#include <optional>

#include "labels/station_list/station_list.h"

namespace labels {

// The combo's entries for the supplemented formulas made from formula `numero_formule` at the
// current factory's site (" Aucune" first); empty when there are none or the statement failed.
QStringList Entrees_supplementation(const QString& numero_formule);

// Deletes the label files of the entries from `dossier` after keeping a copy in its sub-folder
// ARCHIVES (made when missing): each entry's own .LLB file, never another found by its code. A
// file is deleted only once its copy is there. Gives the codes of the entries whose file could not
// be archived or that have no label file in the folder (an entry of the formulation system, a
// label sheet, a file whose name cannot be read); their files are left as they are.
inline const QString dossier_archives = QStringLiteral("ARCHIVES");
QStringList Supprime_etiquettes(const Entrees_station& entrees, const QString& dossier);

// LST_etiq.txt of the work folder, the list one entry a line; false when it cannot be written.
inline const QString nom_liste_etiquettes = QStringLiteral("LST_etiq.txt");
[[nodiscard]] bool Ecrit_liste_etiquettes(const QStringList& entrees, const QString& chemin);

// Prints the list on the printer: its title with today's date, an empty line, then the entries in
// Courier New 8, the document ended. False after a message when the printer failed.
bool Imprime_liste_etiquettes(const QStringList& entrees);

}  // namespace labels
