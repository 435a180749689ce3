#pragma once
// Private ODBC data sources for the tests: the test program points unixODBC's user data-source
// file (ODBCINI) at a file of its own before anything touches ODBC (unixODBC keeps the path it
// first read), so tests add data sources without touching the machine's.
#include <QMap>
#include <QString>

namespace testsupport {

// Called once by the test main, before the first ODBC call.
void Prepare_sources_odbc();
// The user data-source file in force.
QString Fichier_sources_odbc();
// Adds (or replaces) the data source `nom`: its driver (a registered name or a library path)
// and its other attributes ("Database", "SERVER", ...).
void Ajoute_source_odbc(const QString& nom, const QString& pilote, const QMap<QString, QString>& attributs = {});

// Debian's SQLite ODBC driver, usable without any registration.
inline const QString pilote_sqlite_odbc = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");

}  // namespace testsupport
