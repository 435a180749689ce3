#include "platform/database/database.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/database/odbc_sources.h"
#include "platform/database/sqlite_oracle.h"
#include "platform/system/deferred_library.h"
#include "platform/system/program_state.h"

namespace platform {

Erreur_base::Erreur_base(long n, const QString& d)
    : std::runtime_error(QStringLiteral("%1 : %2").arg(n).arg(d).toStdString()), numero(n), description(d) {}

namespace {

#define PLATFORM_MOTEUR_SQLITE(X) X(bool, moteur_sqlite_absent, false)
PIRANDEL_VARIABLES_PROGRAMME(PLATFORM_MOTEUR_SQLITE)
std::atomic<int> compteur_connexions{0};

QString Nouveau_nom(const char* prefixe) {
    return QStringLiteral("%1_%2").arg(QLatin1String(prefixe)).arg(++compteur_connexions);
}

// A rollback journal or a write-ahead log with something in it beside a base that nobody may be
// writing: its last writer stopped in the middle of a write (or another user is writing now,
// which only costs a check).
bool Journal_laisse(const QString& chemin) {
    for (const char* suffixe : {"-journal", "-wal"}) {
        const QFileInfo journal(chemin + QLatin1String(suffixe));
        if (journal.exists() && journal.size() > 0) return true;
    }
    return false;
}

Erreur_base Erreur_de(const QSqlError& e, long defaut) {
    bool ok = false;
    // ODBC drivers may give several codes separated by ";": the first is the engine's.
    long numero = e.nativeErrorCode().section(QLatin1Char(';'), 0, 0).trimmed().toLong(&ok);
    if (!ok || numero == 0) numero = defaut;
    QString description = e.databaseText().trimmed();
    if (description.isEmpty()) description = e.driverText().trimmed();
    return Erreur_base(numero, description);
}

// Marks of schema views (Connexion::Marque_schema): one counter for the whole run, so that no two
// connections ever share a mark.
quint64 Nouvelle_marque_schema() {
    static std::atomic<quint64> derniere{0};
    return ++derniere;
}

// Whether a statement may change the schema or undo a change: anything but reading, writing rows
// and opening or ending a transaction (a rollback may undo a change of the schema).
bool Peut_changer_schema(const QString& sql) {
    qsizetype i = 0;
    while (i < sql.size() && (sql[i].isSpace() || sql[i] == QLatin1Char('('))) ++i;
    qsizetype fin = i;
    while (fin < sql.size() && sql[fin].isLetter()) ++fin;
    const QStringView mot = QStringView(sql).mid(i, fin - i);
    for (const char* sans_effet : {"SELECT", "INSERT", "UPDATE", "DELETE", "REPLACE", "VALUES", "WITH", "PRAGMA",
                                   "EXPLAIN", "BEGIN", "COMMIT", "END", "SAVEPOINT", "RELEASE"})
        if (mot.compare(QLatin1String(sans_effet), Qt::CaseInsensitive) == 0) return false;
    return true;
}

// What tells a file from another one put in its place: its device and node.
struct Identite_fichier {
    dev_t appareil = 0;
    ino_t noeud = 0;
    bool operator==(const Identite_fichier&) const = default;
};
std::optional<Identite_fichier> Identite(const QString& chemin) {
    struct stat s {};
    if (::stat(QFile::encodeName(chemin).constData(), &s) != 0) return std::nullopt;
    return Identite_fichier{s.st_dev, s.st_ino};
}

// unixODBC's driver manager, for the two questions asked of an ODBC connection's handle: loaded at
// the first of them (deferred_library.h), by which time Qt's ODBC driver has loaded it already.
struct Api_odbc {
    decltype(&::SQLGetConnectAttr) GetConnectAttr = nullptr;
    decltype(&::SQLGetInfo) GetInfo = nullptr;
    bool chargee = false;
};

const Api_odbc& Odbc() {
    static const Api_odbc api = [] {
        Api_odbc a;
        QLibrary bibliotheque(QStringLiteral("odbc"), 2);
        a.chargee = bibliotheque.load() && Resous(bibliotheque, "SQLGetConnectAttr", a.GetConnectAttr) &&
                    Resous(bibliotheque, "SQLGetInfo", a.GetInfo);
        return a;
    }();
    return api;
}

sqlite3* Poignee_sqlite(const QSqlDatabase& db);

// What a connection and its result sets share: the Qt connection lives as long as one of them.
struct Etat {
    QString nom;
    QSqlDatabase db;
    std::vector<Resultat*> resultats;
    // SQLite statements with bound values, prepared once and kept while no result set uses them:
    // the program runs the same statement for each formula of a send.
    std::unordered_map<QString, QSqlQuery> preparees;
    // The same for the queries read straight from the engine (Resultat_sqlite).
    std::unordered_map<QString, sqlite3_stmt*> instructions;
    // A prepared statement its result set is done with, kept for the next run of the same text.
    void Rend(const QString& texte, QSqlQuery&& q) {
        q.finish();
        if (texte.isEmpty() || !db.isOpen() || preparees.size() >= 64) return;
        preparees.try_emplace(texte, std::move(q));
    }
    void Rend(const QString& texte, sqlite3_stmt* s) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (texte.isEmpty() || !db.isOpen() || instructions.size() >= 64 || !instructions.try_emplace(texte, s).second)
            sqlite3_finalize(s);
    }
    // PRAGMA schema_version, prepared once: the schema's users ask it before each look at it.
    sqlite3_stmt* version_schema = nullptr;
    // Before the engine's connection closes: it does not close while a statement is left.
    void Finalise_instructions() {
        for (const auto& [texte, s] : instructions) sqlite3_finalize(s);
        instructions.clear();
        sqlite3_finalize(version_schema);
        version_schema = nullptr;
    }
    ~Etat() {
        preparees.clear();
        Finalise_instructions();
        if (db.isValid()) db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nom);
    }
};

// Connections to a stand-in file left by their last user, given back to an opening of the same
// file with the same options within a minute, as the Windows data access layers keep a released
// connection in their pool: leaving a factory drops its connections, and opening it again
// would otherwise connect again and read the base's schema again. A kept connection is only given
// back for the very file it had open (the same device and node: a file put in its place is
// opened anew), and only when it was left with nothing running and no transaction open; it holds
// no lock on the file meanwhile. Past its minute it is closed at the next opening or release.
struct Reservee {
    std::shared_ptr<Etat> etat;
    QString chemin;
    Options_fichier options;
    Identite_fichier fichier;
    std::chrono::steady_clock::time_point depuis;
};
constexpr auto duree_reserve = std::chrono::seconds(60);
constexpr size_t taille_reserve = 4;

std::vector<Reservee>& Reserve() {
    static std::vector<Reservee> r;
    return r;
}

// The kept connections past their minute are closed (each Etat closes its own on going).
void Expire_reserve() {
    const auto maintenant = std::chrono::steady_clock::now();
    std::erase_if(Reserve(), [&](const Reservee& r) { return maintenant - r.depuis >= duree_reserve; });
}

void Vide_reserve() { Reserve().clear(); }

// Emptied between two runs of the program's state (tests); the first connection kept also asks Qt
// to empty it when the application goes, before Qt's SQL layer does (Met_en_reserve).
const Reinitialisation reinitialisation_reserve([] { Vide_reserve(); });

// Where a result set's columns stand by name, as the record's own search finds them (the first
// column of that name, whatever the case). A record of hundreds of columns read by name (a
// factory's settings) is searched through a table of its names; any other name is looked up once
// and kept, the callers asking the same names on every row, most often through the very same
// text (a literal of the calling line).
class Colonnes_nommees {
public:
    QSqlRecord enregistrement;

    int Index(const QString& champ) const {
        if (const auto i = Index_par_table(champ)) return *i;
        for (const auto& [nom, index] : index_connus)
            if (nom.constData() == champ.constData() ? nom.size() == champ.size() : nom == champ) return index;
        const int index = enregistrement.indexOf(champ);
        if (index_connus.size() < 32) index_connus.emplace_back(champ, index);
        return index;
    }

private:
    static bool Ascii(QStringView t) {
        return std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 0x80; });
    }

    // Through the table of the record's names, for a record of 32 columns or more whose names and
    // the name asked are plain ASCII, for which a comparison without case is one of lower-cased
    // letters. None where the record's search one column after the other is left to answer.
    std::optional<int> Index_par_table(const QString& champ) const {
        if (enregistrement.count() < 32 || champ.contains(QLatin1Char('.')) || !Ascii(champ)) return std::nullopt;
        if (!noms_ascii) {
            Noms_sans_casse noms;
            noms.reserve(size_t(enregistrement.count()));
            for (int i = 0; i < enregistrement.count(); ++i) {
                const QString nom = enregistrement.fieldName(i);
                if (!Ascii(nom)) {
                    noms.clear();  // an empty table: the record's search for every name
                    break;
                }
                noms.try_emplace(nom, i);
            }
            noms_ascii = std::move(noms);
        }
        if (noms_ascii->empty()) return std::nullopt;
        const auto trouve = noms_ascii->find(QStringView(champ));
        return trouve == noms_ascii->end() ? -1 : trouve->second;
    }

    // Plain ASCII names hashed and compared without regard to case, asked as views (no copy).
    struct Hache_sans_casse {
        using is_transparent = void;
        size_t operator()(QStringView t) const {
            size_t h = 1469598103934665603ull;
            for (const QChar c : t) {
                const char16_t u = c.unicode();
                h = (h ^ size_t(u >= u'A' && u <= u'Z' ? u | 0x20 : u)) * 1099511628211ull;
            }
            return h;
        }
    };
    struct Egal_sans_casse {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const { return a.compare(b, Qt::CaseInsensitive) == 0; }
    };
    using Noms_sans_casse = std::unordered_map<QString, int, Hache_sans_casse, Egal_sans_casse>;

    mutable std::vector<std::pair<QString, int>> index_connus;
    mutable std::optional<Noms_sans_casse> noms_ascii;  // the first column of each name
};

Erreur_base Aucun_enregistrement() { return Erreur_base(3021, QStringLiteral("Aucun enregistrement en cours.")); }
Erreur_base Element_absent(const QString& nom) {
    return Erreur_base(3265, QStringLiteral("Élément non trouvé dans cette collection : %1").arg(nom));
}

// What both kinds of result set share: the columns by name, and the checks before a value.
class Resultat_nomme : public Resultat {
public:
    bool Fin() const override { return fin; }
    QVariant Valeur(const QString& champ) const override {
        const int i = colonnes.Index(champ);
        if (i < 0) throw Element_absent(champ);
        return Valeur(i);
    }
    QVariant Valeur(int index) const override {
        if (index < 0 || index >= Nb_champs()) throw Element_absent(QString::number(index));
        if (fin) throw Aucun_enregistrement();
        return Valeur_courante(index);
    }
    bool A_champ(const QString& champ) const override { return colonnes.Index(champ) >= 0; }
    int Nb_champs() const override { return colonnes.enregistrement.count(); }
    QString Nom_champ(int index) const override { return colonnes.enregistrement.fieldName(index); }

protected:
    // Column `index` (one of the record's) of the current row.
    virtual QVariant Valeur_courante(int index) const = 0;

    Colonnes_nommees colonnes;
    bool fin = true;
};

class Resultat_qt final : public Resultat_nomme {
public:
    // `preparee`: the text of a kept prepared statement, given back to the connection at the end.
    Resultat_qt(std::shared_ptr<Etat> e, QSqlQuery&& q, QString preparee = {})
        : etat(std::move(e)), requete(std::move(q)), texte_prepare(std::move(preparee)) {
        etat->resultats.push_back(this);
        colonnes.enregistrement = requete.record();
        fin = !requete.isSelect() || !requete.next();
    }
    ~Resultat_qt() override {
        auto& v = etat->resultats;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        etat->Rend(texte_prepare, std::move(requete));
    }

    void Suivant() override {
        if (fin) throw Aucun_enregistrement();
        fin = !requete.next();
        if (fin) {
            const QSqlError e = requete.lastError();
            if (e.isValid()) throw Erreur_de(e, 3021);
        }
    }
    void Ferme() override {
        requete.finish();
        fin = true;
    }

private:
    QVariant Valeur_courante(int index) const override { return requete.value(index); }

    std::shared_ptr<Etat> etat;  // declared first: the query goes before the connection
    QSqlQuery requete;
    QString texte_prepare;
};

// Whether `n` bytes are all below 0x80, eight at a time.
bool Ascii(const char* octets, qsizetype n) {
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 mot;
        std::memcpy(&mot, octets + i, 8);
        if (mot & 0x8080808080808080ull) return false;
    }
    for (; i < n; ++i)
        if (uchar(octets[i]) >= 0x80) return false;
    return true;
}

QString Texte16(const void* texte, int octets) {
    return texte ? QString(static_cast<const QChar*>(texte), octets / qsizetype(sizeof(QChar))) : QString();
}

// A SQLite query read straight from the engine's statement, each value taken when asked: Qt's
// driver copies every column of every row into a QVariant, read or not. Its values, names and
// errors are the ones Qt's driver gives.
class Resultat_sqlite final : public Resultat_nomme {
public:
    // `instruction` stands on its first row (`ligne`) or past its end; `gardee`: the text under
    // which the connection keeps it for the next run, empty for a statement not kept.
    Resultat_sqlite(std::shared_ptr<Etat> e, sqlite3_stmt* s, QString gardee, bool ligne)
        : etat(std::move(e)), instruction(s), texte_garde(std::move(gardee)) {
        etat->resultats.push_back(this);
        const int n = sqlite3_column_count(s);
        for (int i = 0; i < n; ++i) {
            QString nom = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(s, i)));
            QString table = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_table_name16(s, i)));
            colonnes.enregistrement.append(
                QSqlField(nom.remove(QLatin1Char('"')), QMetaType(), table.remove(QLatin1Char('"'))));
        }
        fin = n == 0 || !ligne;
    }
    ~Resultat_sqlite() override {
        auto& v = etat->resultats;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        Ferme();
    }

    void Suivant() override {
        if (fin) throw Aucun_enregistrement();
        const int rc = sqlite3_step(instruction);
        if (rc == SQLITE_ROW) return;
        fin = true;
        if (rc != SQLITE_DONE) throw Erreur_moteur(rc);
    }
    void Ferme() override {
        if (instruction) etat->Rend(texte_garde, std::exchange(instruction, nullptr));
        fin = true;
    }

private:
    // A failed step's error as Qt's driver reports it: the engine's code and message.
    Erreur_base Erreur_moteur(int rc) const {
        const QString message = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(instruction)));
        sqlite3_reset(instruction);
        return Erreur_base(rc, message);
    }

    QVariant Valeur_courante(int index) const override {
        sqlite3_stmt* s = instruction;
        switch (sqlite3_column_type(s, index)) {
            case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(s, index)));
            case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, index));
            case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
            case SQLITE_BLOB:
                return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, index)),
                                           sqlite3_column_bytes(s, index)));
            default: {
                // A text of plain ASCII is the same taken from its stored bytes, without the
                // engine's conversion to UTF-16 into a copy of its own; any other is taken as the
                // engine converts it.
                const auto octets = reinterpret_cast<const char*>(sqlite3_column_text(s, index));
                const int n = sqlite3_column_bytes(s, index);
                if (octets && Ascii(octets, n)) return QVariant(QString::fromLatin1(octets, n));
                const void* texte = sqlite3_column_text16(s, index);
                return QVariant(Texte16(texte, sqlite3_column_bytes16(s, index)));
            }
        }
    }

    std::shared_ptr<Etat> etat;  // declared first: the statement goes before the connection
    sqlite3_stmt* instruction;
    QString texte_garde;
};

class Connexion_qt final : public Connexion {
public:
    Connexion_qt(std::shared_ptr<Etat> e, Moteur m, QString chemin_ou_chaine, Options_fichier o)
        : etat(std::move(e)),
          moteur(m),
          source(std::move(chemin_ou_chaine)),
          options(o),
          options_ouverture(std::move(o)) {
        if (moteur == Moteur::Odbc) {
            sgbd = Lit_nom_sgbd();
            const QString s = sgbd.toLower();
            serveur_mysql = s.contains(QLatin1String("mariadb")) || s.contains(QLatin1String("mysql"));
        } else {
            sgbd = QStringLiteral("SQLite");
            fichier = Identite(source);
        }
    }
    ~Connexion_qt() override {
        if (!Met_en_reserve()) Ferme();
    }

    Resultat_ptr Requete(const QString& sql) override { return Requete(sql, {}); }

    Resultat_ptr Requete(const QString& sql, const QVariantList& valeurs) override {
        if (moteur == Moteur::Sqlite)
            if (auto r = Requete_directe(sql, valeurs)) return r;
        QString preparee;
        QSqlQuery q = Lance(sql, valeurs, preparee);
        return std::make_unique<Resultat_qt>(etat, std::move(q), std::move(preparee));
    }
    long Execute_instruction(const QString& sql, const QVariantList& valeurs) override {
        // SQLite gives the rows of its last INSERT, UPDATE or DELETE, whatever ran since: a statement
        // that wrote nothing (a definition, a query, a write that matched no row) counts none, told
        // by the connection's total of changes, which it leaves as it was.
        sqlite3* const poignee = moteur == Moteur::Sqlite ? Poignee_sqlite(etat->db) : nullptr;
        const auto total_avant = poignee ? sqlite3_total_changes64(poignee) : 0;
        const auto lignes_sqlite = [&]() -> long {
            return sqlite3_total_changes64(poignee) == total_avant ? 0 : long(sqlite3_changes64(poignee));
        };
        // A SQLite statement with values runs on the engine's own statement, as a query does: Qt's
        // binding names every placeholder afresh at each run, which costs more than a row's write.
        if (poignee && !valeurs.isEmpty())
            if (auto r = Requete_directe(sql, valeurs)) {
                const long n = lignes_sqlite();
                r->Ferme();
                return n;
            }
        QString preparee;
        QSqlQuery q = Lance(sql, valeurs, preparee);
        const long n = poignee ? lignes_sqlite() : q.numRowsAffected();
        etat->Rend(preparee, std::move(q));
        return n < 0 ? 0 : n;
    }

    void Debut_transaction() override {
        Verifie_ouverte();
        if (!etat->db.transaction()) throw Erreur_de(etat->db.lastError(), 3003);
    }
    void Valide_transaction() override {
        Verifie_ouverte();
        if (!etat->db.commit()) throw Erreur_de(etat->db.lastError(), 3034);
    }
    void Annule_transaction() override {
        Verifie_ouverte();
        marque_schema = Nouvelle_marque_schema();
        if (!etat->db.rollback()) throw Erreur_de(etat->db.lastError(), 3034);
    }

    bool Ouverte() const override { return etat->db.isOpen(); }
    bool Vivante() const override {
        if (!etat->db.isOpen()) return false;
        if (moteur == Moteur::Sqlite) return fichier && Identite(source) == fichier;
        const QVariant h = etat->db.driver()->handle();
        if (!h.isValid() || (qstrcmp(h.typeName(), "SQLHANDLE") != 0 && qstrcmp(h.typeName(), "void*") != 0))
            return false;
        if (!Odbc().chargee) return false;
        SQLHANDLE hdbc = *static_cast<const SQLHANDLE*>(h.constData());
        SQLUINTEGER morte = SQL_CD_TRUE;
        return SQL_SUCCEEDED(Odbc().GetConnectAttr(hdbc, SQL_ATTR_CONNECTION_DEAD, &morte, 0, nullptr)) &&
               morte == SQL_CD_FALSE;
    }
    void Ferme() override {
        for (Resultat* r : std::vector<Resultat*>(etat->resultats)) r->Ferme();
        etat->preparees.clear();
        etat->Finalise_instructions();
        if (etat->db.isOpen()) etat->db.close();
    }

    // Keeps the connection of a stand-in file for the next opening of that file (Reserve): only
    // when nothing runs on it, no transaction is open and the file is still the one it opened.
    bool Met_en_reserve() {
        if (moteur != Moteur::Sqlite || !options_ouverture.substitut_oracle || !etat->db.isOpen() ||
            !etat->resultats.empty() || !QCoreApplication::instance())
            return false;
        sqlite3* const h = Poignee_sqlite(etat->db);
        if (!h || !sqlite3_get_autocommit(h)) return false;
        for (sqlite3_stmt* i = sqlite3_next_stmt(h, nullptr); i; i = sqlite3_next_stmt(h, i))
            if (sqlite3_stmt_busy(i)) return false;
        const auto identite = Identite(source);
        if (!fichier || identite != fichier) return false;
        static const bool nettoyage = [] {
            qAddPostRoutine(Vide_reserve);
            return true;
        }();
        Q_UNUSED(nettoyage);
        Expire_reserve();
        auto& reserve = Reserve();
        if (reserve.size() >= taille_reserve) reserve.erase(reserve.begin());
        reserve.push_back({etat, source, options_ouverture, *fichier, std::chrono::steady_clock::now()});
        return true;
    }

    // A server of MariaDB or MySQL (the DBMS its driver names).
    bool Serveur_mysql() const { return serveur_mysql; }

    // MariaDB and MySQL read a backslash in a quoted text as an escape by default: a text that
    // holds one would end the literal early. Their sessions read it as every other engine does.
    void Prepare_session() {
        if (!serveur_mysql) return;
        Execute_sans_compte(QStringLiteral(
            "SET SESSION sql_mode = TRIM(BOTH ',' FROM CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES'))"));
    }

    Moteur Moteur_base() const override { return moteur; }
    QString Nom_sgbd() const override { return sgbd; }
    QString Chemin_fichier() const override { return moteur == Moteur::Sqlite ? source : QString(); }
    QString Description() const override { return moteur == Moteur::Sqlite ? source : Masque_mot_de_passe(source); }

    void Declare_proprietaire(const QString& proprietaire) override {
        if (!proprietaire.isEmpty() && !options.proprietaires.contains(proprietaire, Qt::CaseInsensitive)) {
            options.proprietaires << proprietaire;
            textes_sqlite.clear();
        }
    }

    QStringList Tables() override {
        Verifie_ouverte();
        QStringList t;
        if (moteur == Moteur::Odbc) {
            // MariaDB's driver lists the tables of every database of the server: a table of a
            // neighbouring base would pass for one of ours.
            const QString nom = sgbd.toLower();
            if (!nom.contains(QLatin1String("mariadb")) && !nom.contains(QLatin1String("mysql")))
                return etat->db.tables(QSql::Tables);
            auto r = Requete(
                QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                               "AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME"));
            for (; !r->Fin(); r->Suivant()) t << r->Valeur(0).toString();
            return t;
        }
        auto r = Requete(QStringLiteral(
            "SELECT name FROM main.sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name"));
        for (; !r->Fin(); r->Suivant()) t << r->Valeur(0).toString();
        return t;
    }
    std::optional<quint64> Marque_schema() const override {
        if (moteur != Moteur::Sqlite) return std::nullopt;
        return marque_schema;
    }
    std::optional<qint64> Version_schema() override {
        if (moteur != Moteur::Sqlite) return std::nullopt;
        Verifie_ouverte();
        sqlite3* const h = Poignee_sqlite(etat->db);
        if (!h) return std::nullopt;
        sqlite3_stmt*& s = etat->version_schema;
        if (!s &&
            sqlite3_prepare_v3(h, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            s = nullptr;
            throw Erreur_base(sqlite3_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)));
        }
        const int rc = sqlite3_step(s);
        const std::optional<qint64> version =
            rc == SQLITE_ROW ? std::optional<qint64>(sqlite3_column_int64(s, 0)) : std::nullopt;
        const int fin = sqlite3_reset(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw Erreur_base(fin, QString::fromUtf8(sqlite3_errmsg(h)));
        return version;
    }
    QStringList Colonnes(const QString& table) override {
        Verifie_ouverte();
        QStringList c;
        if (moteur == Moteur::Sqlite) {
            auto r = Requete(QStringLiteral("SELECT name FROM pragma_table_info(?, 'main') ORDER BY cid"), {table});
            for (; !r->Fin(); r->Suivant()) c << r->Valeur(0).toString();
            return c;
        }
        // The drivers' catalogues differ (case, current database): ask the table itself.
        auto r = Requete(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
        for (int i = 0; i < r->Nb_champs(); ++i) c << r->Nom_champ(i);
        return c;
    }

private:
    // A SQLite query run on the engine's own statement (see Resultat_sqlite), bound as Qt's
    // driver binds. Null where Qt's road is left to run it: a text of several statements, which
    // it refuses, or of none.
    Resultat_ptr Requete_directe(const QString& sql, const QVariantList& valeurs) {
        Verifie_ouverte();
        sqlite3* const h = Poignee_sqlite(etat->db);
        if (!h) return nullptr;
        if (Peut_changer_schema(sql)) marque_schema = Nouvelle_marque_schema();
        const QString texte = Texte_sqlite(sql);
        sqlite3_stmt* s = nullptr;
        if (const auto it = etat->instructions.find(texte); it != etat->instructions.end()) {
            s = it->second;
            etat->instructions.erase(it);
        } else {
            const QByteArray utf8 = texte.toUtf8();
            const char* reste = nullptr;
            const int rc = sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &s, &reste);
            if (rc != SQLITE_OK) {
                sqlite3_finalize(s);
                throw Erreur_base(rc, QString::fromUtf8(sqlite3_errmsg(h)));
            }
            const auto blanc = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
            if (!s || (reste && !std::all_of(reste, utf8.constData() + utf8.size(), blanc))) {
                sqlite3_finalize(s);
                return nullptr;
            }
        }
        const QString gardee = valeurs.isEmpty() ? QString() : texte;
        // The statement given back before the error goes: the engine's message is read first.
        const auto echec = [&](int numero, const QString& message) {
            etat->Rend(gardee, s);
            return Erreur_base(numero, message);
        };
        if (sqlite3_bind_parameter_count(s) != valeurs.size())
            throw echec(3146, QStringLiteral("Parameter count mismatch"));
        for (int i = 0; i < valeurs.size(); ++i)
            if (const int rc = Lie(s, i + 1, valeurs[i]); rc != SQLITE_OK)
                throw echec(rc, QString::fromUtf8(sqlite3_errmsg(h)));
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw echec(rc, QString::fromUtf8(sqlite3_errmsg(h)));
        return std::make_unique<Resultat_sqlite>(etat, s, gardee, rc == SQLITE_ROW);
    }

    // A value bound as Qt's SQLite driver binds it: Null for a null value (a null text, byte
    // array or date, an invalid date and time), whole numbers and doubles as such, a date and time
    // as ISO text with milliseconds, anything else as its text.
    static int Lie(sqlite3_stmt* s, int n, const QVariant& v) {
        const auto texte = [&](const QString& t) {
            return sqlite3_bind_text16(s, n, t.utf16(), int(t.size() * qsizetype(sizeof(QChar))), SQLITE_TRANSIENT);
        };
        switch (v.typeId()) {
            case QMetaType::UnknownType: return sqlite3_bind_null(s, n);
            case QMetaType::QString: {
                const QString& t = *static_cast<const QString*>(v.constData());
                return t.isNull() ? sqlite3_bind_null(s, n) : texte(t);
            }
            case QMetaType::QByteArray: {
                const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
                return b.isNull() ? sqlite3_bind_null(s, n)
                                  : sqlite3_bind_blob(s, n, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
            case QMetaType::Int:
            case QMetaType::Bool: return sqlite3_bind_int(s, n, v.toInt());
            case QMetaType::Double: return sqlite3_bind_double(s, n, v.toDouble());
            case QMetaType::UInt:
            case QMetaType::LongLong: return sqlite3_bind_int64(s, n, v.toLongLong());
            case QMetaType::QDateTime: {
                const QDateTime& d = *static_cast<const QDateTime*>(v.constData());
                return d.isValid() ? texte(d.toString(Qt::ISODateWithMs)) : sqlite3_bind_null(s, n);
            }
            case QMetaType::QDate: {
                const QDate& d = *static_cast<const QDate*>(v.constData());
                return d.isNull() ? sqlite3_bind_null(s, n) : texte(v.toString());
            }
            case QMetaType::QTime: {
                const QTime& t = *static_cast<const QTime*>(v.constData());
                return t.isValid() ? texte(t.toString(u"hh:mm:ss.zzz")) : sqlite3_bind_null(s, n);
            }
            default: return v.isNull() ? sqlite3_bind_null(s, n) : texte(v.toString());
        }
    }

    void Verifie_ouverte() const {
        if (!etat->db.isOpen())
            throw Erreur_base(erreurs_base::connexion_fermee,
                              QStringLiteral("L'opération demandée n'est pas autorisée si l'objet est fermé."));
    }

    // Runs a statement. A SQLite statement with bound values comes prepared from the connection's
    // kept ones when it can: `preparee` then names it, for its result set to give it back.
    QSqlQuery Lance(const QString& sql, const QVariantList& valeurs, QString& preparee) {
        Verifie_ouverte();
        if (Peut_changer_schema(sql)) marque_schema = Nouvelle_marque_schema();
        const QString texte = moteur == Moteur::Sqlite ? Texte_sqlite(sql) : sql;
        QSqlQuery q(etat->db);
        q.setForwardOnly(true);
        bool ok;
        if (valeurs.isEmpty()) {
            ok = q.exec(texte);
        } else {
            if (moteur == Moteur::Sqlite) preparee = texte;
            if (const auto it = etat->preparees.find(texte); it != etat->preparees.end()) {
                q = std::move(it->second);
                etat->preparees.erase(it);
                ok = true;
            } else {
                ok = q.prepare(texte);
            }
            if (ok) {
                for (int i = 0; i < valeurs.size(); ++i) {
                    const QVariant& v = valeurs[i];
                    // MariaDB's ODBC driver keeps the terminating NUL of bound wide texts: bind UTF-8
                    // (an empty text stays an empty text, a null one Null).
                    if (serveur_mysql && v.typeId() == QMetaType::QString) {
                        const QString t = v.toString();
                        q.bindValue(i, t.isNull() ? QByteArray() : t.isEmpty() ? QByteArray("") : t.toUtf8());
                    } else
                        q.bindValue(i, v);
                }
                ok = q.exec();
            }
        }
        if (!ok) {
            const QSqlError e = q.lastError();
            q.finish();
            throw Erreur_de(e, 3146);
        }
        return q;
    }

    // A statement as SQLite reads it (see database.h), rewritten once a text: the program runs the
    // same statements over and over.
    QString Texte_sqlite(const QString& sql) {
        if (const auto it = textes_sqlite.constFind(sql); it != textes_sqlite.cend()) return *it;
        QString texte = sql;
        if (options.substitut_oracle)
            if (const auto bloc = oracle::Traduit_bloc_plsql(sql)) texte = *bloc;
        texte = oracle::Adapte_requete(texte, options.proprietaires);
        // Statements with their values written in: the cache is started again rather than grow.
        if (textes_sqlite.size() >= 256) textes_sqlite.clear();
        textes_sqlite.insert(sql, texte);
        return texte;
    }

    QString Lit_nom_sgbd() const {
        const QVariant h = etat->db.driver()->handle();
        if (!h.isValid() || (qstrcmp(h.typeName(), "SQLHANDLE") != 0 && qstrcmp(h.typeName(), "void*") != 0))
            return QString();
        if (!Odbc().chargee) return QString();
        SQLHANDLE hdbc = *static_cast<const SQLHANDLE*>(h.constData());
        SQLCHAR nom[256] = {};
        SQLSMALLINT longueur = 0;
        if (!SQL_SUCCEEDED(Odbc().GetInfo(hdbc, SQL_DBMS_NAME, nom, sizeof nom, &longueur))) return QString();
        return QString::fromUtf8(reinterpret_cast<const char*>(nom));
    }

    std::shared_ptr<Etat> etat;
    Moteur moteur;
    QString source;
    Options_fichier options;
    Options_fichier options_ouverture;  // as opened, before the owners declared since
    QString sgbd;
    quint64 marque_schema = Nouvelle_marque_schema();
    std::optional<Identite_fichier> fichier;  // an embedded base's file, as it was opened
    bool serveur_mysql = false;
    QHash<QString, QString> textes_sqlite;
};

sqlite3* Poignee_sqlite(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// The dialect of the Oracle bases the embedded files stand in for (see database.h).
void Prepare_dialecte_oracle(QSqlDatabase& db, const Options_fichier& options) {
    sqlite3* h = Poignee_sqlite(db);
    if (!h) throw Erreur_base(erreurs_base::moteur_absent, QStringLiteral("Le moteur SQLite n'est pas accessible."));
    oracle::Enregistre_fonctions(h);
    static const char* const instructions[] = {
        "CREATE TEMP TABLE DUAL(DUMMY VARCHAR(1))",
        "INSERT INTO temp.DUAL VALUES('X')",
        "CREATE TEMP VIEW TAB AS SELECT upper(name) AS TNAME, "
        "CASE type WHEN 'view' THEN 'VIEW' ELSE 'TABLE' END AS TABTYPE, NULL AS CLUSTERID "
        "FROM main.sqlite_master WHERE type IN ('table', 'view') AND substr(name, 1, 7) <> 'sqlite_'",
        "CREATE TEMP VIEW COL AS SELECT upper(m.name) AS TNAME, p.cid + 1 AS COLNO, upper(p.name) AS CNAME, "
        "upper(trim(CASE WHEN instr(p.type, '(') > 0 THEN substr(p.type, 1, instr(p.type, '(') - 1) "
        "ELSE p.type END)) AS COLTYPE, "
        "CASE WHEN instr(p.type, '(') > 0 THEN CAST(substr(p.type, instr(p.type, '(') + 1) AS INTEGER) END AS WIDTH, "
        "CASE WHEN instr(p.type, ',') > 0 THEN CAST(substr(p.type, instr(p.type, ',') + 1) AS INTEGER) END AS SCALE, "
        "NULL AS PRECISION, CASE WHEN p.\"notnull\" THEN 'NOT NULL' ELSE 'NULL' END AS NULLS, "
        "p.dflt_value AS DEFAULTVAL, NULL AS CHARACTER_SET_NAME "
        "FROM main.sqlite_master m JOIN pragma_table_info(m.name, 'main') p "
        "WHERE m.type IN ('table', 'view') AND substr(m.name, 1, 7) <> 'sqlite_'",
    };
    for (const char* sql : instructions) {
        char* erreur = nullptr;
        if (sqlite3_exec(h, sql, nullptr, nullptr, &erreur) != SQLITE_OK) {
            const QString texte = QString::fromUtf8(erreur ? erreur : "");
            sqlite3_free(erreur);
            throw Erreur_base(erreurs_base::ouverture_impossible, texte);
        }
    }
    if (options.substitut_oracle) sqlite3_exec(h, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
}

}  // namespace

Connexion_ptr Connexion::Ouvre_fichier(const QString& chemin, bool lecture_seule) {
    Options_fichier o;
    o.lecture_seule = lecture_seule;
    return Ouvre_fichier(chemin, o);
}

Connexion_ptr Connexion::Cree_fichier(const QString& chemin) {
    Options_fichier o;
    o.creer = true;
    return Ouvre_fichier(chemin, o);
}

Connexion_ptr Connexion::Ouvre_substitut_oracle(const QString& chemin, const QString& proprietaire) {
    Options_fichier o;
    o.creer = true;
    o.substitut_oracle = true;
    if (!proprietaire.isEmpty()) o.proprietaires << proprietaire;
    return Ouvre_fichier(chemin, o);
}

Connexion_ptr Connexion::Ouvre_fichier(const QString& chemin, const Options_fichier& options) {
    const QString driver = QStringLiteral("QSQLITE");
    if (moteur_sqlite_absent || !QSqlDatabase::isDriverAvailable(driver))
        throw Erreur_base(erreurs_base::moteur_absent,
                          QStringLiteral("Le composant ActiveX ne peut pas créer d'objet (pilote SQLite absent)."));
    const QFileInfo info(chemin);
    if (!info.exists() && !options.creer)
        throw Erreur_base(erreurs_base::fichier_introuvable, QStringLiteral("Fichier '%1' introuvable.").arg(chemin));
    if (info.exists() && !info.isFile())
        throw Erreur_base(erreurs_base::ouverture_impossible,
                          QStringLiteral("'%1' n'est pas un chemin d'accès valide.").arg(chemin));

    // A stand-in's connection its last user left a moment ago, on this very file (Reserve).
    if (options.substitut_oracle) {
        Expire_reserve();
        auto& reserve = Reserve();
        const auto identite = Identite(chemin);
        const auto gardee = std::find_if(reserve.begin(), reserve.end(), [&](const Reservee& r) {
            return identite && r.fichier == *identite && r.chemin == chemin && r.options == options;
        });
        if (gardee != reserve.end()) {
            auto etat = std::move(gardee->etat);
            reserve.erase(gardee);
            return std::make_shared<Connexion_qt>(std::move(etat), Moteur::Sqlite, chemin, options);
        }
    }
    // Looked at before the opening, which may roll the journal back and remove it.
    const bool journal_laisse = Journal_laisse(chemin);
    auto etat = std::make_shared<Etat>();
    etat->nom = Nouveau_nom("pirandel_sqlite");
    etat->db = QSqlDatabase::addDatabase(driver, etat->nom);
    if (!etat->db.isValid())
        throw Erreur_base(erreurs_base::moteur_absent, QStringLiteral("Le pilote SQLite ne peut pas être chargé."));
    etat->db.setDatabaseName(chemin);
    if (options.lecture_seule) etat->db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!etat->db.open()) {
        const QSqlError e = etat->db.lastError();
        throw Erreur_base(erreurs_base::ouverture_impossible,
                          QStringLiteral("Impossible d'ouvrir la base '%1' : %2").arg(chemin, e.databaseText()));
    }
    // The journal of a savepoint (and the engine's temporary tables and sorts) stays in memory.
    // SQLite writes it to a file of the system's temporary folder once it holds sixteen pages: a
    // savepoint over rows scattered in a large table (a group's batch flags, fifty a statement)
    // then wrote every page it touched to the disk, thousands of pages a retrieval. Set before
    // anything temporary is made, which the setting would drop.
    if (sqlite3* h = Poignee_sqlite(etat->db)) sqlite3_exec(h, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    // SQLite reads the file only when asked: reading the catalogue tells a database from anything
    // else. The whole check reads every page, which a large base pays at every opening: it is made
    // where it protects data, when asked (the own database before its daily copy) and when the
    // last writer left its journal behind, the mark of a crash or a power cut in the middle of a
    // write. A stand-in of a server never gets it: a connection to a server does not check the
    // whole base either.
    {
        const bool controle = !options.substitut_oracle && (options.controle_integrite || journal_laisse);
        QSqlQuery q(etat->db);
        QString probleme;
        if (!controle) {
            if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next())
                probleme = q.lastError().databaseText();
        } else if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
            probleme = q.lastError().databaseText();
        } else if (!q.next() || q.value(0).toString() != QLatin1String("ok")) {
            probleme = q.value(0).toString();
        }
        q.finish();
        if (!probleme.isNull())
            throw Erreur_base(erreurs_base::pas_une_base,
                              QStringLiteral("Format de base de données '%1' non reconnu : %2").arg(chemin, probleme));
    }
    Prepare_dialecte_oracle(etat->db, options);
    return std::make_shared<Connexion_qt>(std::move(etat), Moteur::Sqlite, chemin, options);
}

namespace {

// The first line that PRAGMA integrity_check gives on an open handle ("ok" for a sound file), or
// the engine's error.
QString Controle_integrite(sqlite3* h) {
    sqlite3_stmt* instruction = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &instruction, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(h));
    QString resultat;
    const int rc = sqlite3_step(instruction);
    if (rc == SQLITE_ROW)
        resultat = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(instruction, 0)));
    else
        resultat = QString::fromUtf8(sqlite3_errmsg(h));
    sqlite3_finalize(instruction);
    return resultat;
}

// An engine handle closed however the work on it ends.
struct Poignee {
    sqlite3* h = nullptr;
    ~Poignee() { sqlite3_close_v2(h); }
};

}  // namespace

void Compacte_fichier(const QString& source, const QString& cible) {
    if (moteur_sqlite_absent)
        throw Erreur_base(erreurs_base::moteur_absent, QStringLiteral("Le moteur SQLite n'est pas accessible."));
    if (!QFileInfo(source).isFile())
        throw Erreur_base(erreurs_base::fichier_introuvable, QStringLiteral("Fichier '%1' introuvable.").arg(source));
    if (QFileInfo::exists(cible))
        throw Erreur_base(erreurs_base::ouverture_impossible,
                          QStringLiteral("Le fichier '%1' existe déjà.").arg(cible));
    QString probleme;
    {
        // Opened for writing so that the engine can roll back a transaction left unfinished by a
        // crash (its journal beside the file); nothing else writes to it.
        Poignee base;
        const QByteArray chemin = QFile::encodeName(source);
        if (sqlite3_open_v2(chemin.constData(), &base.h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw Erreur_base(erreurs_base::ouverture_impossible,
                              QStringLiteral("Impossible d'ouvrir la base '%1' : %2")
                                  .arg(source, QString::fromUtf8(sqlite3_errmsg(base.h))));
        sqlite3_stmt* instruction = nullptr;
        if (sqlite3_prepare_v2(base.h, "VACUUM INTO ?", -1, &instruction, nullptr) == SQLITE_OK) {
            const QByteArray vers = QFile::encodeName(cible);
            sqlite3_bind_text(instruction, 1, vers.constData(), int(vers.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(instruction) != SQLITE_DONE) probleme = QString::fromUtf8(sqlite3_errmsg(base.h));
            sqlite3_finalize(instruction);
        } else {
            probleme = QString::fromUtf8(sqlite3_errmsg(base.h));
        }
    }
    if (probleme.isNull()) {
        // The copy takes the indexes' pages as they are: building them again from the rows mends
        // an index that no longer matches its table.
        Poignee resultat;
        const QByteArray chemin = QFile::encodeName(cible);
        char* erreur = nullptr;
        if (sqlite3_open_v2(chemin.constData(), &resultat.h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            probleme = QString::fromUtf8(sqlite3_errmsg(resultat.h));
        } else if (sqlite3_exec(resultat.h, "REINDEX", nullptr, nullptr, &erreur) != SQLITE_OK) {
            probleme = QString::fromUtf8(erreur ? erreur : sqlite3_errmsg(resultat.h));
        } else {
            const QString controle = Controle_integrite(resultat.h);
            if (controle != QLatin1String("ok")) probleme = controle;
        }
        sqlite3_free(erreur);
    }
    if (!probleme.isNull()) {
        QFile::remove(cible);
        throw Erreur_base(erreurs_base::pas_une_base,
                          QStringLiteral("Compactage de la base '%1' impossible : %2").arg(source, probleme));
    }
}

namespace {

// MariaDB and MySQL count by default the rows an UPDATE changed, not those it matched: a row
// written again with the values it holds (a flag set to the value it has, a cell typed back to its
// old value) would count none, as a row no longer there does, and a check of the rows written
// would take it for a failure. Their ODBC drivers ask the server for the rows matched with this
// bit of their OPTION.
constexpr qulonglong option_lignes_trouvees = 2;

// The items of a connection string, cut at the ";" outside braces.
QStringList Elements_chaine(const QString& chaine) {
    QStringList elements;
    QString element;
    bool accolade = false;
    for (qsizetype k = 0; k < chaine.size(); ++k) {
        const QChar c = chaine[k];
        if (accolade && c == QLatin1Char('}')) {
            if (k + 1 < chaine.size() && chaine[k + 1] == QLatin1Char('}')) {
                element += QLatin1String("}}");
                ++k;
                continue;
            }
            accolade = false;
        } else if (!accolade && c == QLatin1Char('{')) {
            accolade = true;
        } else if (!accolade && c == QLatin1Char(';')) {
            elements << element;
            element.clear();
            continue;
        }
        element += c;
    }
    if (!element.trimmed().isEmpty()) elements << element;
    return elements;
}

// An item's name, in capitals ("" for an item without "="), and its value.
QString Nom_element(const QString& element) {
    const qsizetype egal = element.indexOf(QLatin1Char('='));
    return egal <= 0 ? QString() : element.left(egal).trimmed().toUpper();
}
QString Valeur_element(const QString& element) {
    QString valeur = element.mid(element.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (valeur.size() >= 2 && valeur.startsWith(QLatin1Char('{')) && valeur.endsWith(QLatin1Char('}')))
        valeur = valeur.mid(1, valeur.size() - 2).replace(QLatin1String("}}"), QLatin1String("}"));
    return valeur;
}

bool Nom_option(const QString& nom) { return nom == QLatin1String("OPTION") || nom == QLatin1String("OPTIONS"); }

// The driver a connection string names, by itself or through its data source.
QString Pilote_chaine(const QStringList& elements) {
    QString dsn;
    for (const QString& e : elements) {
        if (Nom_element(e) == QLatin1String("DRIVER")) return Valeur_element(e);
        if (Nom_element(e) == QLatin1String("DSN")) dsn = Valeur_element(e);
    }
    return dsn.isEmpty() ? QString() : Attribut_source_odbc(dsn, "Driver");
}

bool Pilote_mysql(const QString& pilote) {
    const QString p = pilote.toLower();
    for (const char* nom : {"mariadb", "mysql", "maodbc", "myodbc"})
        if (p.contains(QLatin1String(nom))) return true;
    return false;
}

bool Compte_lignes_trouvees(const QStringList& elements) {
    for (const QString& e : elements)
        if (Nom_option(Nom_element(e)) && (Valeur_element(e).toULongLong() & option_lignes_trouvees)) return true;
    return false;
}

// The connection string with that bit added to its OPTION, or to its data source's when it names
// none (the string's OPTION stands in for the data source's), the other bits kept.
QString Avec_lignes_trouvees(const QStringList& elements) {
    QStringList avec = elements;
    bool option = false;
    QString dsn;
    for (QString& e : avec) {
        const QString nom = Nom_element(e);
        if (nom == QLatin1String("DSN")) dsn = Valeur_element(e);
        if (!Nom_option(nom)) continue;
        e = e.left(e.indexOf(QLatin1Char('=')) + 1) +
            QString::number(Valeur_element(e).toULongLong() | option_lignes_trouvees);
        option = true;
    }
    if (!option) {
        qulonglong bits = option_lignes_trouvees;
        if (!dsn.isEmpty())
            for (const char* cle : {"OPTION", "OPTIONS"}) bits |= Attribut_source_odbc(dsn, cle).toULongLong();
        avec << QStringLiteral("OPTION=") + QString::number(bits);
    }
    return avec.join(QLatin1Char(';'));
}

std::shared_ptr<Connexion_qt> Ouvre_odbc_tel(const QString& chaine_connexion, const QString& chaine_ouverte) {
    const QString driver = QStringLiteral("QODBC");
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw Erreur_base(erreurs_base::moteur_absent, QStringLiteral("Le pilote ODBC ne peut pas être chargé."));
    auto etat = std::make_shared<Etat>();
    etat->nom = Nouveau_nom("pirandel_odbc");
    etat->db = QSqlDatabase::addDatabase(driver, etat->nom);
    if (!etat->db.isValid())
        throw Erreur_base(erreurs_base::moteur_absent, QStringLiteral("Le pilote ODBC ne peut pas être chargé."));
    // Qt puts "DSN=" before a text that names neither a driver nor a server (and takes a text
    // holding ".dsn" for a file data source): give it what follows "DSN=".
    QString pour_qt = chaine_ouverte;
    if (!pour_qt.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) &&
        !pour_qt.contains(QLatin1String("SERVER="), Qt::CaseInsensitive) &&
        pour_qt.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive))
        pour_qt = pour_qt.mid(4);
    // MariaDB's driver refuses, through Qt, a string that ends with ";".
    while (pour_qt.endsWith(QLatin1Char(';')) || pour_qt.endsWith(QLatin1Char(' '))) pour_qt.chop(1);
    etat->db.setDatabaseName(pour_qt);
    etat->db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=20"));
    if (!etat->db.open()) throw Erreur_de(etat->db.lastError(), erreurs_base::ouverture_impossible);
    return std::make_shared<Connexion_qt>(std::move(etat), Moteur::Odbc, chaine_connexion, Options_fichier{});
}

}  // namespace

Connexion_ptr Connexion::Ouvre_odbc(const QString& chaine_connexion) {
    // A driver of MariaDB or MySQL is asked at once for the rows matched; a server of theirs found
    // behind another driver's name is opened again so.
    const QStringList elements = Elements_chaine(chaine_connexion);
    const bool mysql = Pilote_mysql(Pilote_chaine(elements)) && !Compte_lignes_trouvees(elements);
    std::shared_ptr<Connexion_qt> connexion =
        Ouvre_odbc_tel(chaine_connexion, mysql ? Avec_lignes_trouvees(elements) : chaine_connexion);
    if (connexion->Serveur_mysql() && !mysql && !Compte_lignes_trouvees(elements)) {
        connexion->Ferme();
        connexion = Ouvre_odbc_tel(chaine_connexion, Avec_lignes_trouvees(elements));
    }
    connexion->Prepare_session();
    return connexion;
}

Connexion_ptr Connexion::Ouvre_source(const QString& source, const QString& utilisateur, const QString& mot_de_passe) {
    const QFileInfo info(source);
    if (!source.contains(QLatin1Char('=')) && info.isFile()) {
        Options_fichier o;
        o.substitut_oracle = true;
        if (!utilisateur.isEmpty()) o.proprietaires << utilisateur;
        return Ouvre_fichier(source, o);
    }
    QString chaine = source.contains(QLatin1Char('=')) ? source : QStringLiteral("DSN=") + Valeur_odbc(source);
    if (!utilisateur.isEmpty() || !mot_de_passe.isEmpty()) {
        if (!chaine.endsWith(QLatin1Char(';'))) chaine += QLatin1Char(';');
        chaine +=
            QStringLiteral("UID=") + Valeur_odbc(utilisateur) + QStringLiteral(";PWD=") + Valeur_odbc(mot_de_passe);
    }
    return Ouvre_odbc(chaine);
}

namespace {

QString Litteral_lisible(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QStringLiteral("Null");
    switch (v.typeId()) {
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float: return v.toString();
        case QMetaType::QByteArray: return QStringLiteral("<%1 octets>").arg(v.toByteArray().size());
        case QMetaType::QDateTime:
            return QLatin1Char('\'') + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                   QLatin1Char('\'');
        default: break;
    }
    QString t = v.toString();
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

}  // namespace

QString Requete_lisible(const QString& sql, const QVariantList& valeurs) {
    if (valeurs.isEmpty()) return sql;
    QString texte;
    texte.reserve(sql.size() + 16 * valeurs.size());
    QChar guillemet;  // the quote of the literal or name being read, if any
    qsizetype suivante = 0;
    for (const QChar c : sql) {
        if (!guillemet.isNull()) {
            if (c == guillemet) guillemet = QChar();
            texte += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            guillemet = c;
            texte += c;
        } else if (c == QLatin1Char('?') && suivante < valeurs.size()) {
            texte += Litteral_lisible(valeurs[suivante++]);
        } else {
            texte += c;
        }
    }
    return texte;
}

QString Valeur_odbc(const QString& valeur) {
    if (!valeur.contains(QLatin1Char(';')) && !valeur.contains(QLatin1Char('{')) && !valeur.contains(QLatin1Char('}')))
        return valeur;
    QString v = valeur;
    v.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

QString Masque_mot_de_passe(const QString& chaine_connexion) {
    // PWD=..., PASSWORD=..., "pwd = ..." up to the next ";" (or a braced value).
    static const QRegularExpression motif(QStringLiteral(R"(((?:\bpwd|\bpassword)\s*=\s*)(\{(?:[^}]|\}\})*\}|[^;]*))"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString s = chaine_connexion;
    s.replace(motif, QStringLiteral("\\1") + mot_de_passe_masque);
    return s;
}

void Connexion::Execute_une_ligne(const QString& sql, const QVariantList& valeurs) {
    const long lignes = Execute_instruction(sql, valeurs);
    if (lignes != 1)
        throw Erreur_base(erreurs_base::lignes_inattendues,
                          QStringLiteral("L'instruction a écrit %1 ligne(s) au lieu de 1 : ").arg(lignes) +
                              Requete_lisible(sql, valeurs));
}

void Fixe_ecart_horloge_substitut(Connexion& base, qint64 secondes) {
    base.Execute_sans_compte(QStringLiteral("CREATE TABLE IF NOT EXISTS HORLOGE_SERVEUR(DECALAGE_SECONDES INTEGER)"));
    base.Execute_sans_compte(QStringLiteral("DELETE FROM HORLOGE_SERVEUR"));
    base.Execute_une_ligne(QStringLiteral("INSERT INTO HORLOGE_SERVEUR(DECALAGE_SECONDES) VALUES (?)"), {secondes});
}

void Simule_moteur_sqlite_absent(bool absent) { moteur_sqlite_absent = absent; }

}  // namespace platform
