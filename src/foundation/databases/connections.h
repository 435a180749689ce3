#pragma once
// The program's database connections: one program-wide variable per database, the openers that
// fill them, their release when the user leaves a factory, and the Oracle server's clock.
//
// Every variable holds an open connection or nothing (nullptr). What the openers reach:
//  - Ouverture_base_oracle: the data source `dsn` of the factory record (or of the INI file for
//    the own database). A data source that names an existing SQLite file opens that file as a
//    stand-in of the Oracle schema owned by `uid` (tests, demo); a value holding "=" is an ODBC
//    connection string; anything else is an ODBC data source name. PROVIDER changes only the
//    journal lines: every provider goes through ODBC.
//  - Ouverture_connexion_ado: an ODBC connection string in the MySQL form or the SQL Server form,
//    with the driver names of the site settings PILOTE_ODBC_MYSQL and PILOTE_ODBC_SQLSERVER.
// Passwords are masked ("****") in every journal line and message; the connection gets them.
#include <QDateTime>
#include <QString>
#include <array>

#include "platform/database/database.h"

namespace foundation {

using platform::Connexion_ptr;

// The own database: the file of the file mode (`base_usines_access`), opened by the own-database
// code, and the data source of the SQL mode, opened by Ouverture_DSN_usines. Both stay open for
// the whole run.
inline Connexion_ptr base_usines;
inline Connexion_ptr connexion_usines;

// The factory's connections, opened when a factory is opened, released by Libere_connexions.
inline Connexion_ptr OraDatabaseOrig;                     // the formulation schema
inline Connexion_ptr OraDatabaseOrigEtiq;                 // the labels' source
inline Connexion_ptr OraDatabaseOrigMp;                   // the raw materials' source
inline Connexion_ptr OraDatabaseDest;                     // management destination
inline Connexion_ptr AdoConnectionDest;                   // management destination, MySQL or SQL Server form
inline Connexion_ptr OraDatabaseDestUsine;                // factory destination
inline Connexion_ptr AdoConnectionDestUsine;              // factory destination, MySQL or SQL Server form
inline std::array<Connexion_ptr, 3> OraDatabaseDestEtiq;  // label destinations: 1 bulk, 2 bag (0 unused)
inline Connexion_ptr OraDatabaseDestMp;                   // raw-material destination
inline Connexion_ptr OraDatabaseRecupUsine;               // factory production data
inline Connexion_ptr AdoConnectionRecupUsine;             // factory production data, MySQL form
inline Connexion_ptr OraDatabaseQirGescom;                // orders base
inline Connexion_ptr OraDatabaseGescom;                   // group management base

// Seconds from the PC clock to the Oracle server clock, taken when a factory is opened.
inline long ecart_heure_oracle = 0;

// What the connections and the query runner read of the current factory record. The factory
// layer copies these fields from the record it reads (Lit_usine) and after it changes them; the
// frame cannot read that record itself.
struct Parametres_connexion_usine {
    QString TYPE_ORIGINE;        // "ORBEN": statements for the formulation schema run
    QString FORMAT_RECUP_USINE;  // "MYSQL": the production base is reached in the MySQL form
    QString DSN_RECUP_USINE;     // the production base's server
    QString UID_RECUP_USINE;
    QString PWD_RECUP_USINE;
    QString BASE_RECUP_USINE;  // its database
    QString BASE_GESCOM;       // shown in the Oracle Objects journal line
};
inline Parametres_connexion_usine parametres_connexion_usine;

// Opens `connexion` on the data source `dsn` as user `uid` (see above). An empty `dsn` answers False
// at once and leaves `connexion` as it was. Otherwise what `connexion` held is closed first. A
// failure shows "Impossible d'ouvrir la base de ..." (unless `silencieux`) and answers False; in
// debug mode the failure is not caught: the platform::Erreur_base reaches the caller.
bool Ouverture_base_oracle(Connexion_ptr& connexion, const QString& dsn, const QString& uid, const QString& pwd,
                           bool silencieux = false, bool reserve = false);

// Opens `connexion` on the server `serveur` (a host, possibly followed by ";PORT=..."), database
// `base`, in the MySQL form (`mysql`) or the SQL Server form. An empty server answers False at once.
bool Ouverture_connexion_ado(Connexion_ptr& connexion, const QString& serveur, const QString& uid, const QString& pwd,
                             const QString& base, bool reserve, bool mysql);
// The connection string Ouverture_connexion_ado opens.
QString Chaine_connexion_ado(const QString& serveur, const QString& uid, const QString& pwd, const QString& base,
                             bool mysql);
// Opens the same connection again, with what Ouverture_connexion_ado was given when it opened
// `connexion`; False when `connexion` was not opened by it or the opening fails.
bool Reouverture_connexion_ado(Connexion_ptr& connexion);

// Opens connexion_usines on DSN_USINES, UID_USINES, PWD_USINES of the site settings.
bool Ouverture_DSN_usines();

// Releases the factory's connections (see the .cpp for which); the own database stays open.
void Libere_connexions();

// The Oracle server's date and time, and its lead over the PC clock in seconds (negative when
// behind), read on OraDatabaseOrig or else OraDatabaseOrigEtiq. Failures reach the caller.
QDateTime Renvoie_date_serveur();
long Renvoie_ecart_horloge();

// Temporary user data sources. `genre` "MYSQL" or "ORACLE" chooses the default driver
// (PILOTE_ODBC_MYSQL, PILOTE_ODBC_ORACLE) when `pilote` is empty; `pilote` gets the driver used.
bool Cree_DSN_temporaire(const QString& genre, const QString& serveur, const QString& dsn, QString& pilote);
bool Supprime_DSN(const QString& genre, const QString& dsn);

}  // namespace foundation
