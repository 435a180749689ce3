#pragma once
// Archiving a supplemented formula no longer made: its row leaves the current supplemented
// formulas for their archive, where the production retrieval still finds it, and the orders base
// is told (its waiting table on sites 40 and 41, its archive list everywhere).
#include <QString>

#include "platform/database/database.h"

namespace formula {

// The orders base (foundation::OraDatabaseQirGescom): the one already open, else the data source
// of the site setting DSN_COMMANDES, else the factory's DSN_QIR_GESCOM, opened and kept there.
// Nothing when none is set or it cannot be opened (journaled).
platform::Connexion_ptr Base_commandes();

// Moves the supplemented formula of `site` whose management code is `code_gestion` into the
// archive: stamp, copy and delete go together or not at all. True when it was archived, or when
// there was no such formula (journaled as archived all the same); False, after a message (none in
// the unattended mode), when the archive refused it: the formula then stays current and the
// orders base is not told.
[[nodiscard]] bool Archive_formule_supplementee(const QString& site, const QString& code_gestion);

// The orders base's tables this program writes, made where missing (the stand-in of the tests and
// the demo), in types every engine takes.
void Cree_schema_commandes(platform::Connexion& base);

}  // namespace formula
