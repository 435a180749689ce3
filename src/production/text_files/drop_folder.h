#pragma once
// A text factory's retrieval from its drop folder. Each file of CHEMIN_RECUP_USINE that
// NOM_FICHIER_RECUP_USINE matches (whatever bytes its name holds) is read whole, line by line,
// its lines matched against what the own database remembers of that file (file_memory/). The user
// is asked only where nothing read tells the answer:
//   - a file is known by what it is, not by its name, inode or time: one whose content begins with
//     exactly what was read of a file (renamed, or copied then emptied by the night's rotation, on
//     a disk or a share whatever inode numbers it gives) is that file when the file of that name
//     no longer begins so: its memory follows it, its lines are those read, with their states, and
//     only what follows is new; when the file of that name still holds them, it is a copy (a
//     backup), its lines those read, noted, neither posted nor asked about; one that repeats the
//     start of another and then goes on otherwise, which no rotation does, has those lines held
//     for the user;
//   - within its file, a line is found again by its whole content (line_matching.h): a line posted
//     before is never posted again; a line new to the memory is posted; a line with the fields of a
//     line posted and another content (changed, or another batch) waits for the user's decision,
//     unless the line posted went, whole, into another file found in the same run (a rotation):
//     then it is a batch of its own;
//   - a line gone from its file that stands whole in another file found in the same run followed
//     its bytes there, posted, held (with its own reason and tonnage) or cut short as it was;
//   - a file dropped under the name of one read and archived that does not go on from it has its
//     lines matched by content against those archived under that name on their days: those
//     repeated are the lines posted, the others new, and the user is told how many of each;
//   - a line held back before is posted again, with what its file says now (corrected there, its
//     new value), or as remembered when its file is gone (archived); one held for the user's
//     decision waits for it;
//   - a line whose posting was cut short before the formulation system's answer was known is
//     held back for the user to check, never posted by itself;
//   - a held line whose bytes are in no file found any more (a rolling file dropped its day) stays
//     the user's, as remembered, until he settles it; a posted one stays remembered.
// A WUP file's day (the day and month its name gives) is decided when it is first found, in the
// year nearest to today, and kept with it. A last line without its line end is read once its file
// has stayed as it is for ten minutes, from the first retrieval that found it so (a factory that
// writes none after its last line; one that writes a batch's line in two goes leaves it half
// written meanwhile); until then it waits, and the user is told. One whose bytes begin a whole line
// of another file of the mask (a nightly copy taken while the factory wrote that line) is no line:
// it is left unread, and nothing is said. A line that does not fit its
// format is told with its reason and its file stays where the factory dropped it, to be corrected.
// A file left in the folder as it was last read, all its lines read, is not read again. A file is archived and
// removed (SUPPRESSION_FICHIERS_USINE) only once every line of it is posted or noted as held, and
// only as it was read.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "production/file_memory/remembered_lines.h"
#include "production/posting/error_lines.h"
#include "production/retrieval/tonnage_lines.h"

namespace production {

// A dropped file as this retrieval read it.
struct Fichier_depose {
    QByteArray nom_brut;                   // the name's bytes
    QString nom;                           // as told and remembered (platform::Nom_brut_lisible)
    QString nom_propre;                    // its copy's and its archive's: no control character, no separator
    QByteArray octets;                     // as read
    QDateTime date;                        // its last change
    qint64 fin = 0;                        // the byte after its last whole line
    std::vector<Ligne_de_fichier> lignes;  // its lines with tonnes, by identity
    QStringList archives;                  // the archives of its name when it was read (Archives_du_nom)
    bool garde = false;                    // stays in the drop folder: a line is unreadable or still being written
    QString identite;                      // on its disk (platform::Lit_fichier_brut)
    int32_t nb_lignes = 0;                 // its whole lines
    std::vector<QByteArray> chaines;       // Chaine_suivante at each of them (from line 1)
    QByteArray empreinte;                  // the SHA-256 of its bytes, once taken
    std::optional<QDate> jour;             // a WUP file's day, once decided
    bool jour_lu = false;
};

struct Lecture_depot {
    std::vector<Ligne_tonnage> lignes;       // to post: new lines, and held lines posted again
    std::vector<Ligne_tonnage> negatives;    // held for the user to post knowingly, each on its own
    std::vector<Ligne_erreur> interrompues;  // posting cut short: for the user to check
    std::vector<Ligne_erreur> douteuses;     // perhaps posted already (a copy, a line changed): for the user to decide
    std::vector<Fichier_depose> fichiers;    // the files read
    Registre_fichiers::Fin_lecture fin;      // what the end of the run notes besides the held lines
    int non_lus = 0;                         // files the mask matches that could not be read
    int en_attente = 0;                      // last lines left to read: their files not yet as they are for long
};

// Reads the current factory's dropped files as its FORMAT_RECUP_TEXTE_USINE says ("FRMM", "LIM",
// "WUP"; another type reads nothing), with what the own database remembers of them; the problems
// go to `problemes`, the files not read among them. Nothing (after its message) when the files
// would be archived and removed from the very folder they are read in, or when the own database
// cannot tell what was taken already: then no file is read and nothing is posted.
std::optional<Lecture_depot> Lit_fichiers_production(const Suivi& suivi, QStringList& problemes);

// When a last line left to read will be: "elle sera lue par une prochaine récupération, une fois son
// fichier resté 10 minutes sans changer".
QString Attente_derniere_ligne();

// The lines of the open text factory that wait in the own database, as a retrieval would find them
// before posting, with no file read and nothing posted or noted: those held for the user's decision,
// those whose posting was cut short (with their messages, into `problemes`), and the other held
// lines, to post (`lignes`, `negatives`). Nothing when the factory drops no text files or the own
// database cannot tell (journaled).
std::optional<Lecture_depot> Lignes_retenues_memorisees(QStringList& problemes);

// Once the lines are posted: every line held back in `erreurs` noted as held (the marks of the
// error lines follow), the files remembered, and, when the factory asks it, each file whose every
// line is posted or noted and that is as it was read archived and removed from the drop folder
// (the error lines then name it by its archive). Problems go to `messages`.
void Termine_fichiers_production(const Lecture_depot& lecture, std::vector<Ligne_erreur>& erreurs,
                                 QStringList& messages);

// Before a file of the drop folder is written again by the program (saved from "Visualiser un
// fichier", given new days): lines of it already posted whose code, version or day the new text
// changes would be new lines to the next retrieval, posted a second time. Asked first ("Non": the
// file is not written); True when nothing of the kind is at stake (another folder, another format,
// no line posted, or the own database unable to tell, which is journaled).
bool Accepte_reecriture_fichier(const QString& chemin, const QStringList& avant, const QStringList& apres);

}  // namespace production
