/*
 * Builds the version text from the executable's version numbers and, when the file can be found,
 * its last modification date. Chemin_executable_programme supplies the path that Texte_version
 * expects.
 */
#include "foundation/main_window/program_version.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include "platform/ui/application.h"

namespace foundation {

QString Version_programme() {
    const auto v = platform::Version_executable();
    return QString::number(v.majeur) + QLatin1Char('.') + QString::number(v.mineur) + QLatin1Char('.') +
           QString::number(v.revision);
}

QString Chemin_executable_programme() {
    const QString fichier = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString candidats[] = {
        platform::Dossier_executable() + QLatin1Char('/') + fichier,
        QStringLiteral("/opt/") + fichier + QLatin1Char('/') + fichier,
    };
    // The order decides: a file in the program's own folder wins over one under /opt, and a folder
    // of the same name does not count.
    for (const QString& c : candidats)
        if (QFileInfo(c).isFile()) return c;
    return QString();
}

QString Texte_version(const QString& chemin_executable) {
    const QString version = QStringLiteral("Version ") + Version_programme();
    const QFileInfo fichier(chemin_executable);
    if (chemin_executable.isEmpty() || !fichier.isFile()) return version;
    // In a Qt date format MM is the month; mm would give the minutes.
    return version + QStringLiteral(" (") + fichier.lastModified().toString(QStringLiteral("dd/MM/yyyy")) +
           QLatin1Char(')');
}

}  // namespace foundation
