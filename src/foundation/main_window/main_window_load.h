#pragma once
// The start-up sequence: from launch to the main window. It fixes the folders, reads the command
// line and the site configuration, refuses to run where the program cannot work (a second copy,
// a comma as decimal separator, no printer, an unreadable configuration file, an own database
// that cannot be opened), forces the program's number and date settings and opens the own
// database. Every refusal shows its message and ends the program.
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/system/program_state.h"
#include "platform/system/single_instance.h"

namespace foundation {

class FRM_menuprin;

enum class Issue_demarrage { Continuer, Fin };

// verrou_instance: the lock that refuses a second copy; held from the start-up until the program
// ends (putting it back releases it).
// nom_verrou_instance: the lock's name (tests give each run its own).
#define FOUNDATION_VERROU_INSTANCE(X)                                  \
    X(std::unique_ptr<platform::Verrou_instance>, verrou_instance, {}) \
    X(QString, nom_verrou_instance, QStringLiteral("pirandel"))
PIRANDEL_VARIABLES_PROGRAMME(FOUNDATION_VERROU_INSTANCE)

// The main window's Load: the printers, the development folder, the sequence, the caption.
Issue_demarrage Charge_fenetre_principale(FRM_menuprin& fenetre, const QStringList& arguments);

// The sequence itself (arguments: the command line without the program's own path).
Issue_demarrage Initialise_application(FRM_menuprin& fenetre, const QStringList& arguments);

// A short date format of exactly ten characters is kept; any other becomes "dd/MM/" followed by
// four copies of its last character (d/M/yyyy gives dd/MM/yyyy).
QString Normalise_format_date_court(const QString& format);

// The main window's caption from the program's version and the date of its file.
QString Titre_fenetre_principale();

}  // namespace foundation
