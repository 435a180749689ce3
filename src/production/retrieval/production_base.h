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
#include <map>
#include <optional>
#include <utility>
#include <vector>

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
// receives the rows of a query (any other statement given here throws: it goes through the form
// below or through Connexion_production()). Throws platform::Erreur_base when it fails, and when the
// factory's production base is not open.
void Execute_production(const QString& sql, const QVariantList& valeurs = {},
                        platform::Resultat_ptr* resultat = nullptr);
// A statement over whatever rows match (a mark set on all of them, a purge), by the same rule: its
// count tells nothing (foundation::Execute_requete_sans_compte). A write whose rows matter runs on
// Connexion_production() and checks them.
void Execute_production_sans_compte(const QString& sql, const QVariantList& valeurs = {});

// The connection Execute_production runs on (for writes that go together under one transaction).
// Throws platform::Erreur_base when the factory's production base is not open.
platform::Connexion_ptr Connexion_production();

// A date read from a production base: a date of the base, or its text; nothing when the value is
// not a date.
std::optional<QDateTime> Date_lot(const QVariant& v);

// EFAB_FLG, which every machine that retrieves the factory reads: 1 when the batch is taken into the
// formulation system; any other value is waiting, for the factory's system and the programs that
// read it. A retrieval claims a batch before it posts its tonnage, in a committed statement that
// changes the flag only when it is still waiting, so that two retrievals at once never both post
// it: the claim gives it 2, or 3 when the user takes over a claim that a run cut short left (so that
// the flag changes, and a second taker finds it changed). Once posted, the batch takes 1; refused,
// it is given back as 0.
inline constexpr int drapeau_integre = 1;
inline constexpr int drapeau_reserve = 2;
inline constexpr int drapeau_reserve_repris = 3;
// A claim's value (2 or 3).
bool Drapeau_reserve(int drapeau);

// A batch of the current factory's site, by its number exactly as the base holds it (a column of
// fixed width keeps its blanks: the batch trimmed would be no row), with the flag it is expected to
// hold: a claim's value, or none for any waiting value (neither 1 nor a claim).
struct Lot_usine {
    QString lot;
    int32_t melange = 0;
    std::optional<int> drapeau;
};

// What became of one batch's flag: changed, or not (its flag, or its key, no longer as expected),
// or refused by the base (its description's first line).
struct Issue_drapeau {
    bool change = false;
    QString refus;
};

// Each of `lots` whose flag is as expected takes `vers`, on `base` inside the transaction open
// there; gives what became of each. Fifty batches of one mix a statement: a statement that changes
// fewer rows than it names, or that the base refuses, is taken back (a savepoint) and its batches
// are tried one by one, so that each answer is the batch's own. Throws platform::Erreur_base when a savepoint
// cannot be taken back: nothing of the transaction may then stand.
std::vector<Issue_drapeau> Change_drapeaux(const platform::Connexion_ptr& base, const std::vector<Lot_usine>& lots,
                                           int vers);

// The same in a transaction of its own on the factory's production base, committed. A base that
// refuses it (its commit included) changes none of them: each then carries the refusal.
std::vector<Issue_drapeau> Change_drapeaux_valides(const std::vector<Lot_usine>& lots, int vers);

// The batches of the current factory's site that a retrieval has claimed (flag 2 or 3), by number
// and mix, with their flag. Throws platform::Erreur_base.
std::map<std::pair<QString, int32_t>, int> Lit_lots_reserves();

// Flags the rows of a line that has no batch number, those of that day, factory code and real
// quantity (kilograms unless the factory counts in tonnes), when not flagged yet; gives how many
// changed. Throws platform::Erreur_base.
[[nodiscard]] long Marque_fabrication_integree(const QDate& jour, const QString& code_usine, double tonnes);

// The two tables, with the columns the program reads and writes and the keys that make a batch's
// rows unique, for the stand-ins of a production base (tests, demo) and for an empty base to be
// prepared. Engine-neutral types: SQLite and MariaDB both take them.
void Cree_tables_production(platform::Connexion& base);

}  // namespace production
