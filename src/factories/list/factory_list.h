#pragma once
// The factory list: which factories the user sees, and the deletion of factories with their dependent rows.
#include <QString>
#include <QStringList>

namespace factories {

// The factories the current user may see, by name: every factory for an administrator, else those
// the user has a right on. Empty (and journaled) when the own database cannot be read.
QStringList Liste_usines_visibles();

// Deletes the factories named, in that order, after the two confirmations; for each one the right,
// the questions on its supplementations and labels, then its rows: those of the formulation schema
// (label scales, supplementations) and, in one transaction, every own-database row keyed by the
// factory (with its species and sequences when no other factory has its site). A factory refused,
// declined or whose deletion fails keeps its rows and is not counted. Returns how many were deleted;
// -1 when the user did not confirm.
int Supprime_usines(const QStringList& noms);

// "Aucune usine effacée !", "Usine effacée !" or "Usines effacées !".
QString Message_usines_effacees(int nombre);

}  // namespace factories
