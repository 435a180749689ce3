#pragma once
// The versions of the formulas sent to each factory, as every workstation of the group sees them.
// A workstation whose work folder is its own (what the program makes unless a group shares one)
// cannot see what another keeps waiting for a server: on Friday A's version 1 waits, B's version 2
// waits too; on Monday A must not upload version 1 to the factory while version 2 is on its way
// from B, nor after B delivered it. So each send notes, in the own database that the workstations
// share (its table FORMULE_ENVOYEE), the latest version of each formula it sent to a factory's
// stage, with where it is: waiting in a pending folder, or delivered. A waiting version older than
// the one noted is overtaken: it never leaves (formula_queue.h), and the user is told where the
// newer one is.
//
// The note is the highest version sent whatever the workstation: a version sent after a newer one
// (the user's choice, asked for by the transfer command) leaves the note as it is. Without the own
// database (closed, or refusing), nothing is noted or known: journaled, the send goes on as before.
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "formula/sent_list/sent_list.h"

namespace transfer {

// The latest version of a formula sent to the open factory's stage.
struct Version_envoyee {
    int32_t version = 0;
    bool livree = false;  // delivered; else waiting for an FTP address
    QString lieu;         // the pending folder where it waits, or the destination that has it
    QDateTime date;       // when it was noted so
};

// What the own database knows of the formula for the stage ("gestion", "usine") of the open
// factory; nothing when it knows nothing, or cannot be read (journaled).
std::optional<Version_envoyee> Derniere_version_envoyee(const QString& etape, const formula::Cle_formule& formule);

// Notes that these versions wait for their FTP address in the pending folder `lieu`, or
// (`livrees`) were delivered to the destination `lieu`: each replaces what is noted of its formula
// when it is newer, or the same version now delivered.
void Note_versions_envoyees(const QString& etape, const std::vector<formula::Cle_formule>& formules, bool livrees,
                            const QString& lieu);

}  // namespace transfer
