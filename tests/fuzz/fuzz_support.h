#pragma once
// What the fuzz targets share: the Qt application object, a private scratch folder, the lines of
// an input, and the check that stops a run on a broken property.
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui/messages.h"

namespace fuzz {

// One application object for the process: Qt's file, path and codec functions expect it, as
// they run in the program. Every message box is answered at once (Ok, or Yes to a question).
inline void Demarre_qt() {
    static int argc = 1;
    static char nom[] = "pirandel-fuzz";
    static char* argv[] = {nom, nullptr};
    static QCoreApplication* application = nullptr;
    if (application) return;
    application = new QCoreApplication(argc, argv);
    platform::Fixe_gestionnaire_messages([](const platform::Message& m) {
        return m.boutons == platform::Boutons::OuiNon || m.boutons == platform::Boutons::OuiNonAnnuler
                   ? platform::Reponse::Oui
                   : platform::Reponse::Ok;
    });
}

// A folder of the run's own, removed when the process ends. In memory when the system has
// /dev/shm: the files are written through a temporary file and its flush to disk on every input.
inline const QString& Dossier_travail() {
    static QTemporaryDir dossier(QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm/pirandel-fuzz-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/pirandel-fuzz-XXXXXX"));
    if (!dossier.isValid()) std::abort();
    static const QString chemin = dossier.path() + QLatin1Char('/');
    return chemin;
}

// The input as UTF-8 text (invalid sequences replaced), cut at line feeds; a CR before one goes,
// and so does the line feed that ends the last line.
inline QStringList Lignes(const uint8_t* data, size_t size) {
    QString texte = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (texte.endsWith(QLatin1Char('\n'))) texte.chop(1);
    return texte.split(QLatin1Char('\n'));
}

// A property every input must keep; a broken one is a finding like a crash.
inline void Verifie(bool condition, const char* quoi, const QString& detail = QString()) {
    if (condition) return;
    std::fprintf(stderr, "Propriété non tenue : %s %s\n", quoi, detail.toUtf8().constData());
    std::abort();
}

}  // namespace fuzz
