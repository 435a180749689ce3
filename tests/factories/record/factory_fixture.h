#pragma once
// The own database of the factory tests, in each of its modes: the embedded file of the file mode,
// and the SQL mode through ODBC on a SQLite file and on a real MariaDB server.
#include <gtest/gtest.h>
#include <QString>

#include "factories/record/factory_record.h"
#include "platform/database/database.h"

namespace testusine {

enum class Mode { Fichier, Sql_sqlite, Sql_mariadb };
std::string Nom_mode(const ::testing::TestParamInfo<Mode>& info);

// Creates the own database of `mode` with its factory tables, makes it the one in use
// (configuration_site, base_usines / connexion_usines) and writes a PIRANDEL.INI whose work folder
// is the test folder's "TEMP/". Gives the open connection.
platform::Connexion_ptr Prepare_base(Mode mode);

// A record with a value in every column (texts kept short and unique, so that every column of
// the schema takes them and no column can stand in for another); `variante` 0 or 1 gives two
// records that differ in every column.
factories::Type_configuration_usine Usine_complete(int variante);
void Listes_completes(int variante);

// The names of the columns where two records differ.
QStringList Differences(const factories::Type_configuration_usine& a, const factories::Type_configuration_usine& b);

// A value as stored, read back through SQL (a literal query), for the checks that must not go
// through the reader.
QVariant Valeur_stockee(platform::Connexion& base, const QString& sql);

}  // namespace testusine
