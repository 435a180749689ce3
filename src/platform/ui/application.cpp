/*
 * Gives the running program's name, folder, version and file date, a non-empty name or folder set
 * beforehand standing in for what Qt reports.
 */
#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/system/program_state.h"

namespace platform {
namespace {
#define PLATFORM_EXECUTABLE(X) \
    X(QString, nom_fixe, {})   \
    X(QString, dossier_fixe, {})
PIRANDEL_VARIABLES_PROGRAMME(PLATFORM_EXECUTABLE)
}  // namespace

QString Nom_executable() {
    if (!nom_fixe.isEmpty()) return nom_fixe.toUpper();
    // Only the last suffix is dropped: "pirandel.2.exe" gives "PIRANDEL.2".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUpper();
}

void Fixe_nom_executable(const QString& nom) { nom_fixe = nom; }

QString Dossier_executable() {
    // Returned as it was set, so the setter's caller leaves out the final separator.
    if (!dossier_fixe.isEmpty()) return dossier_fixe;
    return QCoreApplication::applicationDirPath();
}

void Fixe_dossier_executable(const QString& dossier) { dossier_fixe = dossier; }

}  // namespace platform

namespace platform {

Version_programme Version_executable() {
    return {PIRANDEL_VERSION_MAJEURE, PIRANDEL_VERSION_MINEURE, PIRANDEL_VERSION_REVISION};
}

// Reads the real file's date, even while another name or folder is set.
QDate Date_executable() { return QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date(); }

}  // namespace platform
