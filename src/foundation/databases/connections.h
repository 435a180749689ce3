#pragma once
// The program's database connections: one program-wide variable per database, the openers that
// fill them, their release when the user leaves a factory, and the Oracle server's clock.
//
// Every variable holds an open connection or nothing (nullptr). What the openers reach:
//  - Ouverture_base_oracle: the data source `dsn` of the factory record (or of the INI file for
//    the own database). A data source that names an existing SQLite file opens that file as a
//    stand-in of the Oracle schema owned by `uid` (tests, demo), and so does a data source name
//    of SQLite's ODBC driver (the file it names): that driver does not speak Oracle's dialect.
//    A value holding "=" is an ODBC connection string; anything else is an ODBC data source name.
//    The own database's data source (Ouverture_DSN_usines) is no Oracle schema: its name always
//    goes through ODBC. PROVIDER changes only the journal lines: every provider goes through ODBC.
//  - Ouverture_connexion_ado: an ODBC connection string in the MySQL form or the SQL Server form,
//    with the driver names of the site settings PILOTE_ODBC_MYSQL and PILOTE_ODBC_SQLSERVER.
// Passwords are masked ("****") in every journal line and message; the connection gets them.
#include <QDateTime>
#include <QString>
#include <array>

#include "platform/database/database.h"
#include "platform/system/program_state.h"

namespace foundation {

using platform::Connexion_ptr;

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
    bool operator==(const Parametres_connexion_usine&) const = default;
};

using Connexions_etiquettes = std::array<Connexion_ptr, 3>;

// base_usines, connexion_usines: the own database, the file of the file mode
// (`base_usines_access`), opened by the own-database code, and the data source of the SQL mode,
// opened by Ouverture_DSN_usines. Both stay open for the whole run.
// OraDatabaseOrig ... OraDatabaseGescom: the factory's connections, opened when a factory is
// opened, released by Libere_connexions:
//  - OraDatabaseOrig: the formulation schema; OraDatabaseOrigEtiq: the labels' source;
//    OraDatabaseOrigMp: the raw materials' source;
//  - OraDatabaseDest, AdoConnectionDest: the management destination (Ado: the MySQL or SQL Server
//    form); OraDatabaseDestUsine, AdoConnectionDestUsine: the factory destination;
//  - OraDatabaseDestEtiq: the label destinations, 1 bulk, 2 bag (0 unused); OraDatabaseDestMp: the
//    raw-material destination;
//  - OraDatabaseRecupUsine, AdoConnectionRecupUsine: the factory production data (Ado: the MySQL
//    form); OraDatabaseQirGescom: the orders base; OraDatabaseGescom: the group management base.
// ecart_heure_oracle: seconds from the PC clock to the Oracle server clock, taken when a factory
// is opened.
#define FOUNDATION_CONNEXIONS(X)                      \
    X(Connexion_ptr, base_usines, {})                 \
    X(Connexion_ptr, connexion_usines, {})            \
    X(Connexion_ptr, OraDatabaseOrig, {})             \
    X(Connexion_ptr, OraDatabaseOrigEtiq, {})         \
    X(Connexion_ptr, OraDatabaseOrigMp, {})           \
    X(Connexion_ptr, OraDatabaseDest, {})             \
    X(Connexion_ptr, AdoConnectionDest, {})           \
    X(Connexion_ptr, OraDatabaseDestUsine, {})        \
    X(Connexion_ptr, AdoConnectionDestUsine, {})      \
    X(Connexions_etiquettes, OraDatabaseDestEtiq, {}) \
    X(Connexion_ptr, OraDatabaseDestMp, {})           \
    X(Connexion_ptr, OraDatabaseRecupUsine, {})       \
    X(Connexion_ptr, AdoConnectionRecupUsine, {})     \
    X(Connexion_ptr, OraDatabaseQirGescom, {})        \
    X(Connexion_ptr, OraDatabaseGescom, {})           \
    X(long, ecart_heure_oracle, 0)                    \
    X(Parametres_connexion_usine, parametres_connexion_usine, {})
PIRANDEL_VARIABLES_PROGRAMME(FOUNDATION_CONNEXIONS)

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

// Closes every connection the program holds, the own database's included: when the program ends,
// while the application object still lives (a connection closed after it is gone brings the
// program down on its way out).
void Libere_toutes_connexions();

// The Oracle server's date and time, and its lead over the PC clock in seconds (negative when
// behind), read on OraDatabaseOrig or else OraDatabaseOrigEtiq. Failures reach the caller.
QDateTime Renvoie_date_serveur();
long Renvoie_ecart_horloge();

// Temporary user data sources. `genre` "MYSQL" or "ORACLE" chooses the default driver
// (PILOTE_ODBC_MYSQL, PILOTE_ODBC_ORACLE) when `pilote` is empty; `pilote` gets the driver used.
[[nodiscard]] bool Cree_DSN_temporaire(const QString& genre, const QString& serveur, const QString& dsn,
                                       QString& pilote);
[[nodiscard]] bool Supprime_DSN(const QString& genre, const QString& dsn);

}  // namespace foundation
