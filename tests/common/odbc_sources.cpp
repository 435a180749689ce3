/*
 * Gives the test program its own unixODBC data-source file and edits it. The path is held only in
 * the ODBCINI environment variable: the preparation sets it, the other functions read it back, so
 * the preparation comes first.
 */
#include "common/odbc_sources.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {
namespace {
QTemporaryDir* dossier = nullptr;
}

void Prepare_sources_odbc() {
    // A file already named by the environment is kept, and added sources go into it.
    if (qEnvironmentVariableIsSet("ODBCINI")) return;
    dossier = new QTemporaryDir;  // lives as long as the program; removed by the system's temp cleanup
    dossier->setAutoRemove(true);
    const QString f = dossier->filePath(QStringLiteral("odbc.ini"));
    QFile(f).open(QIODevice::WriteOnly);
    qputenv("ODBCINI", f.toUtf8());
}

QString Fichier_sources_odbc() { return qEnvironmentVariable("ODBCINI"); }

void Ajoute_source_odbc(const QString& nom, const QString& pilote, const QMap<QString, QString>& attributs) {
    QFile f(Fichier_sources_odbc());
    QStringList lignes;
    if (f.open(QIODevice::ReadOnly)) lignes = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    f.close();
    // Drop the section of the same name.
    QStringList gardees;
    bool dans_section = false;
    for (const QString& l : lignes) {
        const QString t = l.trimmed();
        // Each header decides for the lines below it: with nom "Usine", "[usine]" starts the
        // skipping and the next "[...]" ends it.
        if (t.startsWith(QLatin1Char('[')))
            dans_section = t.compare(QLatin1Char('[') + nom + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
        if (!dans_section && !t.isEmpty()) gardees << l;
    }
    gardees << QLatin1Char('[') + nom + QLatin1Char(']') << QStringLiteral("Driver=") + pilote;
    for (auto it = attributs.begin(); it != attributs.end(); ++it) gardees << it.key() + QLatin1Char('=') + it.value();
    // The file is rewritten whole, kept sections first.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write((gardees.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

}  // namespace testsupport
