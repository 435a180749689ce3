#pragma once
// The factory's production base, as its production system writes it: EXPORT_FABRICATION, one row
// per batch (site, batch number and mix number), and EXPORT_COMPOSANT, one row per raw material of
// a batch. Every statement on them goes through Execute_production, which applies the one rule of
// the production road: a factory whose FORMAT_RECUP_USINE is "MYSQL" keeps them in a MySQL (or
// MariaDB) base reached through AdoConnectionRecupUsine and Execute_requete_recup (which reconnects
// after an error); the Oracle kinds ("QIR", "ZOV", "MOVANE") through OraDatabaseRecupUsine and
// Execute_requete. Table names carry the schema UID_RECUP_USINE; dates are written in each
// engine's form; every value read from a base or typed by a user (batch, code, site) is bound.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <optional>

#include "platform/database/database.h"

namespace production {

// The kinds of production base ("MYSQL", "QIR", "ZOV", "MOVANE"): their batches are read from it
// and flagged in it once posted. Text files ("TEXTE") and anything else are not.
bool Source_base(const QString& format_recup);
// The current factory's production base is the MySQL kind.
bool Base_mysql();

// UID_RECUP_USINE + "." + the table, or the bare table when the factory names no schema.
QString Table_production(const QString& table);
// A day in a statement on the production base: 'yyyy/mm/dd' for MySQL, a to_date literal in the
// site's ODBC date format for Oracle.
QString Date_production(const QDate& jour);

// Runs one statement on the factory's production base by the rule above; `resultat` (when given)
// receives the rows of a query. Throws platform::Erreur_base when it fails, and when the factory's
// production base is not open.
void Execute_production(const QString& sql, const QVariantList& valeurs = {},
                        platform::Resultat_ptr* resultat = nullptr);

// The connection Execute_production runs on (for writes that go together under one transaction).
// Throws platform::Erreur_base when the factory's production base is not open.
platform::Connexion_ptr Connexion_production();

// A date read from a production base: a date of the base, or its text; nothing when the value is
// not a date.
std::optional<QDateTime> Date_lot(const QVariant& v);

// Flags a batch of the current factory as taken into the formulation system (EFAB_FLG = 1), so
// that no retrieval brings it back. Throws platform::Erreur_base.
void Marque_lot_integre(const QString& lot, int32_t melange);
// The same for a line that has no batch number: the rows of that day, factory code and real
// quantity (kilograms unless the factory counts in tonnes).
void Marque_fabrication_integree(const QDate& jour, const QString& code_usine, double tonnes);

// The two tables, with the columns the program reads and writes and the keys that make a batch's
// rows unique, for the stand-ins of a production base (tests, demo) and for an empty base to be
// prepared. Engine-neutral types: SQLite and MariaDB both take them.
void Cree_tables_production(platform::Connexion& base);

}  // namespace production
