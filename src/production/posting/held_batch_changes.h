#pragma once
// A batch of a production base held for the user, validated later: its record may have changed
// meanwhile (corrected in the tab "Corrections QIR", here or on another workstation, or by the
// factory's system). Posted as it was held, the correction would never reach the formulation system
// while the batch is flagged with it. So the re-posting reads the record again once it has claimed
// the batch, and compares the lines it makes now with what each held line was read as (its
// `releve`): a batch that changed is not posted, its lines show what the base now holds, and the
// user validates them again.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "production/posting/error_lines.h"
#include "production/retrieval/tonnage_lines.h"

namespace production {

// What changed, in the user's words ("Qté 10.500 -> 10.600"), and whether the lines could take it:
// a record that no longer makes those lines (gone, or now a product with other component lines) is
// taken again only by a retrieval.
struct Changement_lot {
    QStringList changements;
    bool a_recuperer = false;
    bool Change() const { return !changements.isEmpty(); }
};

// Compares the held lines `unite` of `erreurs` with the lines the record makes now (`actuelles`),
// those of parasite codes aside. A line that changed takes the record's value in each field the
// record changed (a new code brings its formula, site and version), keeps what the user typed in the
// others, takes its new reading, and is unticked. Lines held without a reading are not compared.
Changement_lot Reporte_changements_lot(std::vector<Ligne_erreur>& erreurs, const std::vector<size_t>& unite,
                                       const std::vector<Ligne_tonnage>& actuelles,
                                       const std::function<bool(const QString&)>& parasite);

// What the user is told of a batch that changed.
QString Message_lot_change(const QString& lot, int32_t melange, const Changement_lot& changement);

}  // namespace production
