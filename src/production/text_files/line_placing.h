#pragma once
// The reading's fourth stage: each line of the files read placed (reading_rules.h, the rules of a
// line), by its bytes, never by its place: against the lines remembered of its file
// (file_memory/line_matching.h), then against the other files found in the same run. A line gone
// from its file whose bytes stand in another file follows them there with its state; a line of a
// file dropped under an archived name that repeats a line of that name's archives of its day is
// that line; a line new to its file whose bytes another file found holds (a copy written again, a
// batch written into a file and its copy) is noted as a copy.
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "production/text_files/file_reading.h"

namespace production::depot {

// A line's identity, as the own database keeps it.
using Identite_ligne = std::tuple<QString, QString, QString, int32_t, int32_t, int32_t>;
Identite_ligne Identite_de(const Ligne_de_fichier& l);

struct Placement {
    // The lines that follow their bytes into another file, their rows to move before anything is
    // posted; of those, the held lines that went into a file left as it was (not read again).
    std::vector<Registre_fichiers::Deplacement> deplacements;
    std::vector<std::pair<Ligne_memorisee, Fichier_depose*>> suivies;
    std::set<Identite_ligne> deplacees_de;  // the lines moved, as they were, once noted
};

// Places the lines of every file read (Lecture_fichier: r, apparies, connues, du_nom, doubles,
// doubles_incertains, sorts, connues_douteuses). Nothing when the own database cannot tell which
// files hold the lines new to theirs (told).
std::optional<Placement> Place_les_lignes(Depot_trouve& d, Identification& id, Fichiers_lus& fl);

// The rows of the lines that followed their bytes moved, all at once. False (told) when the own
// database refuses: then nothing is read and nothing posted.
bool Note_deplacements(Depot_trouve& d, Placement& p);

}  // namespace production::depot
