#pragma once
// The reading's third stage: each file found read, once it is identified (file_identity.h). A file
// left as it was last read, every line of it read, is not read again; the others are copied to the
// work folder and read there, their last line without its line end read only once the file has
// stayed as it is for ten minutes; each is matched with what the memory holds of its name (a file
// dropped again under the name of one taken away takes that one's memory back), and with the files
// whose lines it repeats from its start (a copy).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "production/file_memory/line_matching.h"
#include "production/text_files/file_identity.h"
#include "production/text_files/found_files.h"

namespace production::depot {

// What became of a line remembered that its file no longer holds.
enum class Sort_memoire { Disparue, Deplacee, Ailleurs };

// A file read, as it is matched against what is remembered of it and of the others.
struct Lecture_fichier {
    Fichier_depose* f = nullptr;
    QDate jour;
    Lignes_entieres entieres;
    std::vector<Ligne_memorisee> memoire;
    std::vector<Ligne_de_fichier> valides;
    bool illisible = false;
    QString copie_de;               // the file whose lines this one repeats from its start
    int32_t copie_lue = 0;          // up to that line, what was read of it or all of it: a copy
    int32_t copie_changee = 0;      // up to that line, a part of it, then other lines: the user decides
    bool copie_incertaine = false;  // or alike lines of a file that may be its copy: the user decides
    std::optional<bool> reprise;    // read before lines were remembered: whether it begins with those bytes
    std::vector<qint64> fins;
    qint64 taille_lue = 0;
    std::vector<Ligne_memorisee> archivees;  // of the archives of its name, of its days
    QDateTime archive_le;                    // when the last of them was read
    Rapprochement r;
    std::vector<std::optional<Ligne_memorisee>> apparies;  // by line read: the line of another file it is
    std::vector<bool> connues;             // by line read: the same bytes as a line posted from an archive of its name
    int du_nom = 0;                        // lines read that are lines of an archive of its name, posted or held
    std::vector<bool> doubles;             // by line read: the bytes of a line of another file read now
    std::vector<bool> doubles_incertains;  // or perhaps so: for the user to decide
    std::vector<Sort_memoire> sorts;       // by line remembered gone from the file
    QDateTime lus_depuis;                  // its bytes as they are, first read then (else now)
    bool entamee = false;                  // its last line, without its end, begins a line of another file
    bool appartenance_douteuse = false;    // its lines alike those read of its name may be new batches
    bool autre_probable = false;           // and its lines alike a held one too
    bool remis = false;                    // dropped again under its name: the memory taken back
    std::set<size_t> connues_douteuses;    // by line read: alike a line posted of an archive of its name
};

struct Fichiers_lus {
    std::vector<Lecture_fichier> lus;
    std::vector<Fichier_depose*> laisses;  // left as they were last read, not read again
    std::map<QString, int32_t> jours_lus;  // the files read, with the day of a WUP file's lines
};

// How long a file must have stayed as it is, as the retrievals saw it, before a last line without
// its line end is read: a factory's system may write a batch's line in two goes (its fields when the
// batch starts, its quantity when it ends), and two retrievals a minute apart (the automatic one's
// next tick, a second click) would read 40 kg of a 4 t batch, or an FRMM line cut short as
// unreadable. Longer than a batch of a mixer.
constexpr qint64 secondes_derniere_ligne = 10 * 60;

// Reads the files found (the files known to the memory first, so that a copy is told against what
// its original holds now); what is told goes to `problemes`, the files not read to `non_lus`, the
// last lines left to read and the bytes first found so to `lecture`.
Fichiers_lus Lit_les_fichiers(Depot_trouve& d, Identification& id, const Dossiers_lecture& dossiers, Non_lus& non_lus,
                              QStringList& problemes, Lecture_depot& lecture);

}  // namespace production::depot
