#pragma once
// Which memory of what was read follows a text factory's drop folder. What was read of the files
// is remembered in the own database (file_memory/remembered_lines.h); two workstations that read one
// drop folder each with an own database of their own (the file mode, each in its workstation's
// folder) would each take every batch for new, and post it twice. A small file kept in the drop
// folder itself, ".pirandel_suivi", names the memory that follows the files of each mask there (by
// its mark, with the workstation and the base it was first noted from): a memory it does not name
// for that mask reads none of those files and says why. Workstations on one own database (a data
// source they share) share its mark and all retrieve. The first memory to read the folder is noted
// there (a memory that read files there, finding the folder empty with no note, writes nothing: it
// may be a share's mount point while the share is down), and writes the file again, as it is, once a day (a
// cleaning of old files leaves it); when the folder cannot be written (a share read-only to this
// workstation) nothing can be noted and the retrieval goes on, journaled.
#include <QString>
#include <QStringList>

namespace production {

// The name of that file in the drop folder: no factory's file, never read as one.
QString Nom_fichier_suivi();

// Whether the memory `marque` may read the files of `depot` that `masque` matches (`noms`, those
// found now): True when the folder's file names it for them, or names no other memory for them
// (then it is noted there, unless `fichiers_connus`, files read there before, and the folder shows
// neither the mask's files nor a note). False after telling the user which workstation's
// memory follows them.
bool Depot_suivi_par(const QString& depot, const QString& masque, const QStringList& noms, const QString& marque,
                     bool fichiers_connus);

}  // namespace production
