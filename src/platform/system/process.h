#pragma once
// Running an outside program and waiting for it; ending running programs by name.
#include <QMap>
#include <QString>
#include <QStringList>

namespace platform {

enum class Fin_processus {
    Termine,        // the program ended by itself within the time allowed
    Delai_depasse,  // still running when the time ran out: it has been ended
    Non_demarre,    // it could not be started (missing, not executable...)
    Interrompu,     // it crashed or was killed by someone else
};

struct Resultat_processus {
    Fin_processus fin = Fin_processus::Non_demarre;
    int code_sortie = -1;
    QString erreur;  // French text when fin is not Termine
};

// Starts `programme` with its arguments (no shell: nothing in them is interpreted), with the
// variables of `environnement` added to the program's own environment, and waits for it at most
// `delai_secondes` (0: no limit). A program still running at the end of the time is ended.
Resultat_processus Execute_et_attend(const QString& programme, const QStringList& arguments, int delai_secondes,
                                     const QMap<QString, QString>& environnement = {});

// Splits a command line into the program and its arguments, as a shell would split words
// (double quotes group, nothing else is interpreted). Empty when the line is blank.
QStringList Decoupe_ligne_commande(const QString& ligne);

// Ends (SIGTERM) every process of the current user whose executable's file name is `nom`
// (a file name without folder), except this program itself. Errors are ignored.
void Termine_processus_nommes(const QString& nom);

}  // namespace platform
