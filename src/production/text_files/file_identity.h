#pragma once
// The reading's second stage: each file found identified against the memory (reading_rules.h, the
// rules of identity), as a log shipper knows its files by what they hold and never by their names.
// First the analysis: by its name (the file read, grown, written again, or another now), by the
// chain of its first lines (a file read, renamed or copied then emptied), by the lines a stopped run
// claimed in it, or gone. Then what it decides is noted (the memory follows each file to its name
// now, the files gone are kept as files taken away and told). Then the ties between the files found,
// which the copies' reading weighs: two files of one rotation, a file and its copy held by one alike
// line only.
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "production/text_files/found_files.h"
#include "production/text_files/reading_rules.h"

namespace production::depot {

// What ties the files found to one another, as the identification leaves it.
struct Liens_fichiers {
    // Two files of one rotation that moved (the file read renamed or copied then emptied, a new one
    // begun under its name), in this run or before: the new one is no copy of the other, whatever
    // their names.
    std::set<std::pair<QString, QString>> separes;
    // A file that took in this run the memory of one whose name still holds its next file, which goes
    // on from it (a rolling file whose days read are gone, its dated copy taken since): the copies of
    // that name are its copies too.
    std::map<QString, QString> heritiers;
    std::map<std::pair<QString, QString>, bool> parentes;  // Parents, taken once
};

// Whether two files are one file's copies, by their names (a rotation's), the memory that followed
// a file, or, where a name holds the copies of one file, their days.
bool Parents(Depot_trouve& d, Liens_fichiers& liens, const QString& a, const QString& b);
// A file new to the memory whose name is another's as a rotation names its files (FABR20261104.DAT of
// FABR.DAT), when that file is not there, or holds now less than it of its days (it was emptied
// since): it is what that file was, not a copy of it as it is; the file of that name from then on
// is a newer one. Its name then, else none.
QString Generation_de(Depot_trouve& d, const QString& nom);

struct Identification {
    // What decided each file found (by its name), and of each memory that followed another file.
    std::map<QString, Regle> regles;

    // By name: whether the file found is the file its name's memory remembers.
    std::map<QString, bool> suit;
    std::vector<Fichier_depose*> libres;  // the others: free to be another's
    // The names whose file read went whole (moved or renamed away, emptied): the file found there
    // holds none of its lines. Its memory follows a file that goes on from it, or is kept as a
    // file's taken away; the file found is a new one.
    std::set<QString> partis;
    // The files found under the name of a file read whose lines alike other batches' they hold are
    // not every line read of their days: that file written again, or a new one of its name.
    std::set<QString> appartenance_douteuse;
    // Of those, the files that no longer hold lines posted of the file read: likely a new file of
    // that name (the one read moved out at night), whose lines alike a held one may be other batches.
    std::set<QString> autre_fichier_probable;

    // The memories that follow another file (old name, new), the names they leave and take.
    std::vector<std::pair<QString, QString>> renommages;
    std::set<QString> sources, cibles;
    // The names whose file is gone from them (another there now, or none): their memory kept as a
    // file's taken away; of those, the files the user is to be told of.
    QStringList fermes;
    std::set<QString> partis_a_dire;
    // The files that took the memory of another while a new file began under its name.
    std::set<QString> nouveaux_separes;

    // Once noted: the files renamed in this run (their names before), the files that took in this
    // run the memory of another (read whole, so that their rows note them as they are on their disk).
    std::map<QString, QString> precedents;
    std::set<QString> suivis;
    // The file found under a name and the one the memory of that name went to, that one line alike
    // another batch's alone ties (the one kept whole, or a new one after the other went?); of those,
    // two files that nothing read before ties: a file that repeats from its start what was read of
    // the other is no copy of it on that alone.
    std::set<std::pair<QString, QString>> incertains;
    std::set<std::pair<QString, QString>> incertains_sans_lecture;
    Liens_fichiers liens;
};

// The analysis: each file found weighed against the memory, nothing written. `dossier_vu`: the
// folder shows the mask's files or its note of the memory that follows it (not a share unmounted).
// Nothing when the own database cannot tell what it holds of the files' lines (told).
std::optional<Identification> Identifie_fichiers(Depot_trouve& d, bool dossier_vu);

// What the analysis decided, noted: the memory follows each file that took another's (and the rows
// of the names whose file went are kept as files taken away), the files gone told in `problemes`
// (by `depot`, the folder as the user names it) and in `partis_dits`.
void Note_identification(Depot_trouve& d, Identification& id, const QString& depot, QStringList& problemes,
                         QStringList& partis_dits);

// The ties between the files found, once the memory follows them.
void Lie_fichiers(Depot_trouve& d, Identification& id);

}  // namespace production::depot
