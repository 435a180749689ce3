#pragma once
// The reading's first stage: the drop folder listed, each file the mask NOM_FICHIER_RECUP_USINE
// matches (whatever bytes its name holds) taken with its identity on its disk, its time and its
// bytes, read whole; what is no plain file, has too long a name or cannot be read is told.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/system/raw_file_names.h"
#include "production/text_files/found_files.h"

namespace production::depot {

// The entries of the folder the mask takes (the folder's own note of its memory left out), in the
// order of their names; nothing when the folder cannot be listed.
struct Depot_liste {
    std::vector<platform::Entree_brute> entrees;
    QStringList noms;
};
std::optional<Depot_liste> Liste_le_depot(const QString& depot, const QString& masque);
// The entries sorted by their names, as the user reads them.
void Trie_par_nom(std::vector<platform::Entree_brute>& entrees);

// Every plain file among the entries, read whole; the others told (a folder is no file: nothing
// said).
std::vector<Fichier_depose> Lit_les_entrees(const QString& depot, const std::vector<platform::Entree_brute>& entrees,
                                            Non_lus& non_lus);

}  // namespace production::depot
