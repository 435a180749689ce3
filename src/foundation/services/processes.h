#pragma once
// Starting an outside program and waiting for it; ending programs by name.
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace foundation {

// Starts the command line (program and arguments split as a shell splits words; no shell runs)
// and waits at most `delai` seconds (0: no limit). True when the program ended within the time.
// A program still running when the time runs out is ended, so that it cannot act later.
bool Lance_et_attend(const QString& ligne_commande, int16_t delai);

// The same for a program and its arguments given apart (names with blanks need no quoting),
// with variables added to its environment. `erreur` receives the French reason of a failure.
bool Lance_et_attend(const QString& programme, const QStringList& arguments, int delai,
                     const QMap<QString, QString>& environnement, QString* erreur = nullptr);

// The full path of one of the programs that lie next to the program (ftp_transfert,
// lecteur_tableur): `nom` in repertoire_programme.
QString Chemin_programme(const QString& nom);

// Ends every running program of the user whose file name (without folder) is `nom`.
void Termine_processus(const QString& nom);

}  // namespace foundation
