#pragma once
// The Oracle dialect on SQLite connections (see database.h): functions registered on the raw
// handle, and the few rewrites SQLite needs to read the statements the program writes.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

struct sqlite3;

namespace platform::oracle {

// Registers the Oracle functions on one SQLite connection.
void Enregistre_fonctions(sqlite3* base);

// "DELETE table WHERE ..." (Oracle, SQL Server) and "INSERT table ..." (SQL Server) get the FROM or
// INTO that SQLite needs. Bare `sysdate` becomes `sysdate()`, `SYS.` becomes `temp.` (where the dictionary views live),
// and `OWNER.` becomes `main.` for each declared owner. Literals, quoted names and comments are
// left alone.
QString Adapte_requete(const QString& sql, const QStringList& proprietaires);

// The formulation schema's package blocks (pck_st_pfo.f_dt_pd_set, the production date, and
// pck_st_pfo.f_ton_n, a produced tonnage) as the statement each makes on a stand-in; nothing for any
// other statement.
std::optional<QString> Traduit_bloc_plsql(const QString& sql);

// Oracle date formats ("DD/MM/YYYY HH24:MI:SS"): reading and writing.
std::optional<QDateTime> Lit_date(const QString& texte, const QString& format);
QString Ecrit_date(const QDateTime& date, const QString& format);
// A stored date: ISO text "yyyy-MM-dd[ HH:mm:ss]" (a "T" also accepted).
std::optional<QDateTime> Lit_date_iso(const QString& texte);
QString Ecrit_date_iso(const QDateTime& date);

// Oracle number formats ("FM999990.00"), and TO_CHAR of a number without a format.
QString Ecrit_nombre(double valeur, const QString& format);
QString Ecrit_nombre(double valeur);

}  // namespace platform::oracle
