#pragma once
// The lines a retrieval from a factory's production base ("QIR", "ZOV", "MOVANE", "MYSQL") held for
// the user. A text factory's held lines are kept line by line with the memory of its files
// (text_files/); a base factory's batches wait in its base, where only a run reads them again,
// and a run comes once a day for a factory retrieved automatically. So the lines the tab "Retours
// Usine" shows once a run or a re-posting ends are kept in the own database (LIGNES_RETENUES_BASE):
// they show whenever the factory is opened, on any workstation and after a restart, until they are
// settled (posted there, or posted meanwhile elsewhere).
#include <vector>

#include "production/returns_tab/returns_run.h"

namespace production {

// Whether the open factory's held lines are kept here: its production comes from a base.
bool Retenues_en_base();

// The open factory's kept lines into `etat` (its error lines, their snapshot and the problem list),
// but those whose batch its production base no longer holds waiting (posted meanwhile by another
// workstation, or flagged in the records tab), which are forgotten. False when none is kept, or
// when the own database cannot tell (journaled).
bool Charge_retenues_base(Etat_retours& etat);

// After a run of the open base factory: the kept lines whose batch the run did not read (of a day
// before its period) and that still wait join its error lines, held as they were; then what the
// tab shows is kept.
void Complete_retenues_base(Etat_retours& etat);

// The open base factory's kept lines become `lignes`, those the user added excepted (his own, not
// held by a run). A failure is journaled: the lines still show until the factory is left.
void Memorise_retenues_base(const std::vector<Ligne_erreur>& lignes);

}  // namespace production
