// The Oracle stand-in functions on SQLite connections, and the date and number formats behind
// them. The input is text: the first line names a function, each following line is one argument,
// its first letter giving its type (N: Null, I: integer, R: real, T or anything else: text, the
// letter dropped for T only):
//
//     to_char
//     R-1E19
//     TFM99999999999999999999
//
// SQL functions (to_date, to_char, to_number, nvl, nvl2, decode, trunc, lpad, rpad, mod, substr,
// sysdate) run as "select f(?1, ?2...)" on one in-memory connection. lit_date (text, format),
// ecrit_date (ISO date, format), ecrit_nombre (number, format), adapte (statement, owners...) and
// bloc (a package block of the formulation schema) call the C++ functions directly.
#include <sqlite3.h>

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

#include "fuzz_support.h"
#include "platform/database/sqlite_oracle.h"
#include "platform/system/clock.h"

using namespace platform::oracle;

namespace {

sqlite3* base = nullptr;

void Lie(sqlite3_stmt* st, int i, const QString& ligne) {
    const QChar type = ligne.isEmpty() ? QLatin1Char('T') : ligne.front();
    const QString reste = ligne.mid(1);
    if (type == QLatin1Char('N')) {
        sqlite3_bind_null(st, i);
    } else if (type == QLatin1Char('I')) {
        sqlite3_bind_int64(st, i, reste.toLongLong());
    } else if (type == QLatin1Char('R')) {
        sqlite3_bind_double(st, i, reste.toDouble());
    } else {
        const QByteArray u = (type == QLatin1Char('T') ? reste : ligne).toUtf8();
        sqlite3_bind_text(st, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    }
}

void Appel_sql(const QString& fonction, const QStringList& arguments) {
    static const QStringList fonctions = {"to_date", "to_char", "to_number", "nvl", "nvl2",   "decode",
                                          "trunc",   "lpad",    "rpad",      "mod", "substr", "sysdate"};
    if (!fonctions.contains(fonction)) return;
    QString sql = QStringLiteral("select ") + fonction + QLatin1Char('(');
    for (int i = 0; i < arguments.size(); ++i) sql += (i ? QStringLiteral(", ?") : QStringLiteral("?"));
    sql += QLatin1Char(')');
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(base, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        for (int i = 0; i < arguments.size(); ++i) Lie(st, i + 1, arguments[i]);
        if (sqlite3_step(st) == SQLITE_ROW) {
            // Read the answer whole, so that a bad length shows here.
            const int n = sqlite3_column_bytes(st, 0);
            const auto* p = sqlite3_column_text(st, 0);
            if (p) fuzz::Verifie(std::string(reinterpret_cast<const char*>(p), n).size() == size_t(n), "longueur");
            if (fonction == QLatin1String("lpad") || fonction == QLatin1String("rpad"))
                fuzz::Verifie(QString::fromUtf8(reinterpret_cast<const char*>(p), n).size() <= 4000,
                              "largeur de lpad/rpad");
        }
    }
    sqlite3_finalize(st);
}

QString Sans_type(const QString& ligne) { return ligne.startsWith(QLatin1Char('T')) ? ligne.mid(1) : ligne; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    platform::Fixe_horloge(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));
    if (sqlite3_open(":memory:", &base) != SQLITE_OK) std::abort();
    Enregistre_fonctions(base);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QStringList lignes = fuzz::Lignes(data, size);
    const QString fonction = lignes.takeFirst().trimmed().toLower();
    if (lignes.size() > 16) return 0;
    const QString a = lignes.value(0), b = lignes.value(1);
    if (fonction == QLatin1String("lit_date")) {
        if (const auto d = Lit_date(Sans_type(a), Sans_type(b)))
            fuzz::Verifie(d->isValid(), "date lue valide", a + QLatin1Char('|') + b);
    } else if (fonction == QLatin1String("ecrit_date")) {
        const auto d = Lit_date_iso(Sans_type(a));
        Ecrit_date(d ? *d : QDateTime(QDate(2026, 2, 3), QTime(14, 5, 9)), Sans_type(b));
    } else if (fonction == QLatin1String("ecrit_nombre")) {
        const double v = Sans_type(a).toDouble();
        const QString s = Ecrit_nombre(v, Sans_type(b));
        Ecrit_nombre(v);
        // A negative value that shows a digit other than 0 shows its sign.
        const bool chiffre = std::any_of(s.begin(), s.end(), [](QChar c) { return c >= '1' && c <= '9'; });
        static const QRegularExpression modele_simple(QStringLiteral("^(FM)?[90,.DG]*$"),
                                                      QRegularExpression::CaseInsensitiveOption);
        if (v < 0 && chiffre && !s.contains(QLatin1Char('#')) && modele_simple.match(Sans_type(b)).hasMatch())
            fuzz::Verifie(s.contains(QLatin1Char('-')), "signe", QString::number(v) + QLatin1Char('|') + b);
    } else if (fonction == QLatin1String("bloc")) {
        // A block the stand-in understands becomes one statement, its arguments kept whole.
        if (const auto sql = Traduit_bloc_plsql(Sans_type(a)))
            fuzz::Verifie(sql->startsWith(QLatin1String("INSERT")) || sql->startsWith(QLatin1String("UPDATE")),
                          "une seule instruction", *sql);
    } else if (fonction == QLatin1String("adapte")) {
        QStringList proprietaires = lignes.mid(1);
        Adapte_requete(Sans_type(a), proprietaires);
    } else {
        Appel_sql(fonction, lignes);
    }
    return 0;
}
