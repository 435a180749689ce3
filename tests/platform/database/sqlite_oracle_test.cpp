// Oracle's date and number formats as the stand-ins of the formulation schema apply them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/database/sqlite_oracle.h"
#include "platform/system/clock.h"

using namespace platform::oracle;

TEST(FormatsOracle, Nombres) {
    const struct {
        double valeur;
        const char* format;
        const char* attendu;
    } cas[] = {
        {12.5, "FM9990.00", "12.50"},
        {0.5, "FM9990.00", "0.50"},
        {0.5, "9.99", "  .50"},
        {-3.14159, "FM990.000", "-3.142"},
        {1234567, "FM9,999,999", "1,234,567"},
        {42, "0000", " 0042"},
        {42, "FM0000", "0042"},
        {1.5, "FM999.99", "1.5"},
        {12345, "999", "####"},
        {7, "999", "   7"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Ecrit_nombre(c.valeur, QString::fromLatin1(c.format)), QString::fromLatin1(c.attendu))
            << c.valeur << " " << c.format;
    EXPECT_EQ(Ecrit_nombre(0.25), QStringLiteral(".25"));
    EXPECT_EQ(Ecrit_nombre(-0.25), QStringLiteral("-.25"));
    EXPECT_EQ(Ecrit_nombre(100), QStringLiteral("100"));
}

TEST(FormatsOracle, Dates) {
    platform::Fixe_horloge(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));
    const QDateTime d(QDate(2026, 2, 3), QTime(14, 5, 9));
    EXPECT_EQ(Ecrit_date(d, QStringLiteral("DD/MM/YYYY HH24:MI:SS")), QStringLiteral("03/02/2026 14:05:09"));
    EXPECT_EQ(Ecrit_date(d, QStringLiteral("YYYYMMDD")), QStringLiteral("20260203"));
    EXPECT_EQ(Ecrit_date(d, QStringLiteral("DD-MON-YY HH:MI AM")), QStringLiteral("03-FEB-26 02:05 PM"));
    EXPECT_EQ(Ecrit_date(d, QStringLiteral("FMDD/MM \"le\" YYYY")), QStringLiteral("3/2 le 2026"));
    EXPECT_EQ(Ecrit_date(d, QStringLiteral("FMDD/FMMM")), QStringLiteral("3/02"));  // a second FM turns it off

    EXPECT_EQ(Lit_date(QStringLiteral("03/02/2026 14:05:09"), QStringLiteral("DD/MM/YYYY HH24:MI:SS")), d);
    EXPECT_EQ(Lit_date(QStringLiteral("3/2/2026"), QStringLiteral("DD/MM/YYYY")),
              QDateTime(QDate(2026, 2, 3), QTime(0, 0)));
    // The time may be left out of the text: Oracle stops at its end.
    EXPECT_EQ(Lit_date(QStringLiteral("03/02/2026"), QStringLiteral("DD/MM/YYYY HH24:MI:SS")),
              QDateTime(QDate(2026, 2, 3), QTime(0, 0)));
    EXPECT_EQ(Lit_date(QStringLiteral("030226"), QStringLiteral("DDMMRR")), QDateTime(QDate(2026, 2, 3), QTime(0, 0)));
    EXPECT_EQ(Lit_date(QStringLiteral("03-FEB-2026"), QStringLiteral("DD-MON-YYYY")),
              QDateTime(QDate(2026, 2, 3), QTime(0, 0)));
    EXPECT_FALSE(Lit_date(QStringLiteral("31/02/2026"), QStringLiteral("DD/MM/YYYY")));
    EXPECT_FALSE(Lit_date(QStringLiteral("03/02/2026 xx"), QStringLiteral("DD/MM/YYYY")));

    EXPECT_EQ(Lit_date_iso(QStringLiteral("2026-02-03 14:05:09")), d);
    EXPECT_EQ(Lit_date_iso(QStringLiteral("2026-02-03")), QDateTime(QDate(2026, 2, 3), QTime(0, 0)));
    EXPECT_FALSE(Lit_date_iso(QStringLiteral("03/02/2026")));
}

TEST(FormatsOracle, AdaptationDesRequetes) {
    const QStringList proprietaires = {QStringLiteral("ORBEN")};
    const struct {
        const char* avant;
        const char* apres;
    } cas[] = {
        {"select sysdate from DUAL", "select sysdate() from DUAL"},
        {"select SYSDATE-1, sysdate () from DUAL", "select sysdate()-1, sysdate () from DUAL"},
        {"select 'sysdate', \"sysdate\" from orben.SP", "select 'sysdate', \"sysdate\" from main.SP"},
        {"select * from SYS.TAB where TNAME = 'ORBEN.X'", "select * from temp.TAB where TNAME = 'ORBEN.X'"},
        {"select S.ORBEN from ORBEN.SP S -- sysdate\n", "select S.ORBEN from main.SP S -- sysdate\n"},
        {"select MY_ORBEN.X from T", "select MY_ORBEN.X from T"},
        {"delete orben.IMPFORM where A = 'delete x'", "delete from main.IMPFORM where A = 'delete x'"},
        {" Delete From T where A = 1", " Delete From T where A = 1"},
        {"insert T (A) values (1)", "insert into T (A) values (1)"},
        {"INSERT INTO T values (1)", "INSERT INTO T values (1)"},
        {"insert T values ('insert x')", "insert into T values ('insert x')"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Adapte_requete(QString::fromUtf8(c.avant), proprietaires), QString::fromUtf8(c.apres)) << c.avant;
}

namespace {
// The first column of the first row of a statement on a fresh connection with the functions,
// as text ("NULL" for Null, "ERREUR: ..." when the statement fails).
QString Valeur_sql(const char* sql) {
    sqlite3* base = nullptr;
    sqlite3_open(":memory:", &base);
    Enregistre_fonctions(base);
    sqlite3_stmt* st = nullptr;
    QString r;
    if (sqlite3_prepare_v2(base, sql, -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW)
        r = QStringLiteral("ERREUR: ") + QString::fromUtf8(sqlite3_errmsg(base));
    else if (sqlite3_column_type(st, 0) == SQLITE_NULL)
        r = QStringLiteral("NULL");
    else
        r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(base);
    return r;
}
}  // namespace

// Inputs that once read outside the format, overflowed or filled the memory (most found by
// fuzzing); each must give Oracle's answer.
TEST(FormatsOracle, EntreesLimites) {
    platform::Fixe_horloge(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));
    const struct {
        const char* sql;
        const char* attendu;
    } cas[] = {
        // Letters whose upper case is longer ("ß" gives "SS", the ligature "ﬁ" gives "FI") are
        // literal text, and the elements after them are still read at the right place.
        {"select to_char('2026-02-03 14:05:09', 'ß DD')", "ß 03"},
        {"select to_char('2026-02-03 14:05:09', 'ßß!')", "ßß!"},
        {"select to_char('2026-02-03 14:05:09', 'ﬁDD/MM')", "ﬁ03/02"},
        {"select to_date('ß03/02/2026', 'ßDD/MM/YYYY')", "2026-02-03 00:00:00"},
        // More digits than a 64-bit integer holds: the sign stays.
        {"select to_char(-1E19, 'FM99999999999999999999')", "-10000000000000000000"},
        {"select to_char(-1E19, '99999999999999999999')", "-10000000000000000000"},
        {"select to_char(1E19, 'FM99999999999999999999')", "10000000000000000000"},
        // Widths beyond Oracle's 4000 characters are cut there; a width that a 32-bit reading
        // would wrap around stays large.
        {"select lpad('x', 5)", "    x"},
        {"select length(lpad('x', 4000))", "4000"},
        {"select length(lpad('x', 100000))", "4000"},
        {"select length(rpad('x', 1E12, 'ab'))", "4000"},
        {"select substr(rpad('x', 9223372036854775807, 'ab'), 1, 4)", "xaba"},
        {"select lpad('x', -5)", "NULL"},
    };
    for (const auto& c : cas) EXPECT_EQ(Valeur_sql(c.sql), QString::fromUtf8(c.attendu)) << c.sql;
}

// The formulation schema's package blocks a stand-in runs: each argument stays whole and in its
// place, so that values bound to "?" reach it; a call of another shape is left alone.
TEST(BlocsDuPaquet, TonnageEtDateDeProduction) {
    const auto tonnage = Traduit_bloc_plsql(QStringLiteral(
        "Declare RC Number; begin RC :=ORBEN.pck_st_pfo.f_ton_n(?,'2',?,to_date('12/03/2026','dd/mm/yyyy'),?);end;"));
    ASSERT_TRUE(tonnage);
    EXPECT_TRUE(tonnage->startsWith(QStringLiteral("INSERT INTO ST_PFO_TON (SP_NR, VE_NR, SY_NR, DT, TON)")));
    EXPECT_TRUE(tonnage->endsWith(
        QStringLiteral("FROM (SELECT ? AS F, '2' AS V, ? AS L, to_date('12/03/2026','dd/mm/yyyy') AS D, ? AS T) A")))
        << tonnage->toStdString();
    const auto nomme = Traduit_bloc_plsql(
        QStringLiteral("declare rc number;begin rc := pck_st_pfo.F_TON_N('A,B',0,'1','2','6','12/03/2026',1.5);end;"));
    ASSERT_TRUE(nomme);
    EXPECT_TRUE(nomme->endsWith(
        QStringLiteral("(SELECT 'A,B' AS C, 0 AS Z, '1' AS F, '2' AS V, '6' AS L, '12/03/2026' AS D, 1.5 AS T) A")))
        << nomme->toStdString();
    EXPECT_FALSE(Traduit_bloc_plsql(QStringLiteral("Declare RC Number; begin RC :=pck_st_pfo.f_ton_n(1,2,3);end;")));
    EXPECT_EQ(
        Traduit_bloc_plsql(QStringLiteral("Declare RC number;begin RC := ORBEN.pck_st_pfo.f_dt_pd_set(123,5);end;")),
        QStringLiteral("UPDATE ST_PFO SET DT_PD = sysdate WHERE SP_NR = 123 AND VE_NR = 5"));
}
