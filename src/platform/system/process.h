#pragma once
// Running an outside program and waiting for it; ending running programs by name.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace platform {

enum class Fin_processus {
    Termine,             // the program ended by itself within the time allowed
    Delai_depasse,       // still running when the time ran out: it has been ended
    Non_demarre,         // it could not be started (missing, not executable...)
    Interrompu,          // it crashed or was killed by someone else
    Sortie_trop_longue,  // it wrote more than it was allowed to: it has been ended
};

struct Resultat_processus {
    Fin_processus fin = Fin_processus::Non_demarre;
    int code_sortie = -1;
    QString erreur;  // French text when fin is not Termine
};

// Starts `programme` with its arguments (no shell: nothing in them is interpreted), with the
// variables of `environnement` added to the program's own environment, and waits for it at most
// `delai_secondes` (0: no limit). A program still running at the end of the time is ended. With
// `attente`, what the user waits for in his words ("Envoi de FORMULES.TXT au serveur 10.0.0.5 : en
// attente de sa réponse"), the windows live while it runs and are told so (platform/ui/waiting.h).
Resultat_processus Execute_et_attend(const QString& programme, const QStringList& arguments, int delai_secondes,
                                     const QMap<QString, QString>& environnement = {}, const QString& attente = {});

// What a program started by Execute_isole may use. Each limit is set in its process before it
// starts, so before it reads anything; 0 leaves one unset.
struct Limites_processus {
    qint64 memoire_octets = 0;    // its address space
    int temps_processeur_s = 0;   // processor time: the system ends it beyond
    int fichiers_ouverts = 0;     // descriptors it may hold open at once
    bool sans_processus = false;  // it may start no process of its own
    qint64 sortie_octets = 0;     // its output read back: beyond, it is ended
    int delai_ms = 0;             // the time it may take, its output read: beyond, it is ended
};

// Starts `programme` afresh (never a copy of this program, whose memory and open files it would
// hold) for a piece of work on outside input that must not touch this process: its standard input
// and error on /dev/null, its standard output read back into `sortie`, no other descriptor of this
// program open in it, an environment of PATH and LC_ALL only, no file written (a file size limit of
// 0), no core dump, and the limits above. Waits for it, within the time given.
// fin: Termine (code_sortie is its status; 127, the program could not be run, is Non_demarre),
// Delai_depasse (its time or its processor time ran out), Sortie_trop_longue, Interrompu (it died
// of a signal), Non_demarre; `sortie` holds what it wrote, at most sortie_octets.
Resultat_processus Execute_isole(const QString& programme, const QStringList& arguments,
                                 const Limites_processus& limites, QByteArray& sortie);

// Splits a command line into the program and its arguments, as a shell would split words
// (double quotes group, nothing else is interpreted). Empty when the line is blank.
QStringList Decoupe_ligne_commande(const QString& ligne);

// Ends (SIGTERM) every process of the current user whose executable's file name is `nom`
// (a file name without folder), except this program itself. Errors are ignored.
void Termine_processus_nommes(const QString& nom);

}  // namespace platform
