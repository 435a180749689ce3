#pragma once
// A text factory's retrieval from its drop folder. Each file of CHEMIN_RECUP_USINE that
// NOM_FICHIER_RECUP_USINE matches (whatever bytes its name holds) is read whole, line by line,
// its lines matched against what the own database remembers of them (file_lines.h):
//   - a line new to the base is posted; a line posted before is never posted again: when its file
//     now says other tonnes, the user is told what was posted and where to correct it;
//   - a line held back before is posted again, with what its file says now (corrected there, its
//     new value), or as remembered when its file is gone (archived);
//   - a line whose posting was cut short before the formulation system's answer was known is
//     held back for the user to check, never posted by itself;
//   - a held line gone from its file is forgotten; a posted one stays remembered.
// A line still being written (no line end yet) is left for the next retrieval; a line that does
// not fit its format is told with its reason and its file stays where the factory dropped it, to
// be corrected. A file is archived and removed (SUPPRESSION_FICHIERS_USINE) only once every line
// of it is posted or noted as held, and only as it was read.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "production/posting/error_lines.h"
#include "production/retrieval/tonnage_lines.h"
#include "production/file_memory/remembered_lines.h"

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
};

struct Lecture_depot {
    std::vector<Ligne_tonnage> lignes;       // to post: new lines, and held lines posted again
    std::vector<Ligne_tonnage> negatives;    // held for the user to post knowingly, each on its own
    std::vector<Ligne_erreur> interrompues;  // posting cut short: for the user to check
    std::vector<Fichier_depose> fichiers;    // the files read
    Registre_fichiers::Fin_lecture fin;      // what the end of the run notes besides the held lines
    int non_lus = 0;                         // files the mask matches that could not be read
};

// Reads the current factory's dropped files as its FORMAT_RECUP_TEXTE_USINE says ("FRMM", "LIM",
// "WUP"; another type reads nothing), with what the own database remembers of them; the problems
// go to `problemes`, the files not read among them. Nothing (after its message) when the files
// would be archived and removed from the very folder they are read in, or when the own database
// cannot tell what was taken already: then no file is read and nothing is posted.
std::optional<Lecture_depot> Lit_fichiers_production(const Suivi& suivi, QStringList& problemes);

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
