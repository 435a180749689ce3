#pragma once
// The user's ODBC data sources (unixODBC: the file ~/.odbc.ini, or the one $ODBCINI names).
#include <QString>
#include <QStringList>

namespace platform {

// Adds the user data source `dsn` for the driver `pilote` (a name registered in odbcinst.ini or a
// library path) with its attributes ("SERVER=...", "DESCRIPTION=..."). An existing one of the same
// name is replaced. False when the installer refuses; `erreur` then holds its message.
[[nodiscard]] bool Ajoute_source_odbc_utilisateur(const QString& dsn, const QString& pilote,
                                                  const QStringList& attributs, QString* erreur = nullptr);
// Removes the user data source `dsn`. False when it could not be removed.
[[nodiscard]] bool Supprime_source_odbc_utilisateur(const QString& dsn);
// The attributes of a user data source ("Driver=...", "SERVER=..."); empty when it does not exist.
QStringList Attributs_source_odbc_utilisateur(const QString& dsn);

// The base file of the data source `dsn` (the user's, else the system's) when its driver is
// SQLite's ODBC driver (named by its library or by its registered name): its "Database"
// attribute. "" for a data source of another driver, without a file, or unknown.
QString Fichier_source_sqlite(const QString& dsn);
// The value of the attribute `cle` of the data source `dsn` (the user's, else the system's); ""
// when it has none or the source is unknown.
QString Attribut_source_odbc(const QString& dsn, const char* cle);

}  // namespace platform
