#pragma once
// The posting of a factory production base's batches (EXPORT_FABRICATION), first by the retrieval,
// then again from the error lines the user ticked.
//
// A batch is its lines (its formula's, and the supplementation components that are formulas): they
// are posted together or not at all, and the batch is flagged only once they all are. While one of
// them is held back, the others wait with it in the error lines.
//
// A group of batches is written to three bases that share no transaction: the own database, the
// formulation system and the factory's production base. The commits come in this order:
//   0. production base: the group's batches claimed (flag 2, only where it still waits), so that
//      another retrieval at the same time, on this machine or another, leaves them; a batch whose
//      claim another took first is left to it, and said so;
//   1. own database: the claimed batches noted "being posted" (E);
//   2. formulation system: the group's tonnages;
//   3. own database: the group's batches noted "posted" (I), those refused forgotten, then their
//      claims given back (flag 0) in the production base;
//   4. production base: the group's flags, from the claim to 1;
//   5. own database: the flagged batches noted so (F), for good.
// Between 2's statements and its commit, the claims are written again in a transaction of the
// production base that stays open until the flags of 4 are set: another machine's user who takes
// over a claim he took for one a stopped run left (flag 3) either does it before (this run then
// posts the group again without that batch) or waits until the batch is flagged (his taking over
// then fails): a batch is never posted by both.
// Whatever commit a crash or a failure cuts the run before, the next retrieval knows what to do
// with every batch by its flag and its record: waiting with no record, the batch was never posted;
// flagged, it is not read again; claimed with its record I, it is posted: it is only flagged;
// claimed without a record, or with its record E, the run stopped between 0 and 3 (or is running
// elsewhere) and nobody can tell whether 2 went through: the batch is held back in the error lines
// for the user to check, never posted twice nor dropped in silence. Waiting with its record F, it
// was posted and flagged, then set waiting again by the factory's side: held for the user to say
// whether it is the same batch (only flagged) or another production (posted).
#include <QStringList>
#include <vector>

#include "production/posting/error_lines.h"
#include "production/posting/tonnage_posting.h"
#include "production/retrieval/tonnage_lines.h"

namespace production {

Resultat_envoi Envoi_lots(const std::vector<Ligne_tonnage>& lignes, const Suivi& suivi);
Issue_reprise Reprise_lots(std::vector<Ligne_erreur>& erreurs, const std::vector<Ligne_erreur>& controle,
                           QStringList& messages, const Suivi& suivi);

}  // namespace production
