#pragma once
// The database layer: one connection type over two engines.
//  - an embedded SQLite file (the own database of the file mode, and the stand-ins of outside
//    bases in tests and in the demo);
//  - an ODBC data source or connection string (unixODBC), for everything else.
// A failing statement throws Erreur_base with the engine's number and description; nothing here
// catches on the caller's behalf.
//
// Every SQLite connection understands the Oracle dialect the program writes: the functions
// to_date, to_char, to_number, nvl, nvl2, decode, trunc, lpad, rpad, mod, substr (Oracle's),
// sysdate (also written bare, without parentheses), the table DUAL and the dictionary views
// SYS.TAB (TNAME, TABTYPE, CLUSTERID) and SYS.COL (TNAME, COLNO, CNAME, COLTYPE, WIDTH, SCALE,
// PRECISION, NULLS, DEFAULTVAL, CHARACTER_SET_NAME). Dates are ISO texts "yyyy-MM-dd HH:mm:ss".
// A stand-in of an Oracle schema (substitut_oracle) also has a case-sensitive LIKE and resolves
// the schema-owner prefix OWNER.TABLE to its own tables for every owner declared.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>

namespace platform {

class Erreur_base : public std::runtime_error {
public:
    Erreur_base(long numero, const QString& description);
    long numero;
    QString description;
};

// Error numbers the callers test, whatever the engine.
namespace erreurs_base {
inline constexpr long moteur_absent = 429;  // the engine's driver cannot be loaded
inline constexpr long pas_une_base = 3343;  // not a database / failed integrity check
inline constexpr long ouverture_impossible = 3044;
inline constexpr long fichier_introuvable = 3024;  // the base file does not exist
inline constexpr long connexion_fermee = 3704;     // a statement on a connection that is not open
inline constexpr long lignes_inattendues = 3021;   // a write that wrote another number of rows than meant
}  // namespace erreurs_base

// A forward-only result set, as the callers walk them: while (!r->Fin()) { ...; r->Suivant(); }
class Resultat {
public:
    virtual ~Resultat() = default;
    virtual bool Fin() const = 0;                             // EOF
    virtual void Suivant() = 0;                               // MoveNext
    virtual QVariant Valeur(const QString& champ) const = 0;  // by name, case-insensitive; throws when absent
    virtual QVariant Valeur(int index) const = 0;             // by position, from 0
    virtual bool A_champ(const QString& champ) const = 0;
    virtual int Nb_champs() const = 0;
    virtual QString Nom_champ(int index) const = 0;
    virtual void Ferme() = 0;
};

enum class Moteur { Sqlite, Odbc };

// How an embedded file is opened.
struct Options_fichier {
    bool lecture_seule = false;
    bool creer = false;             // an empty base is created when the file is missing
    bool substitut_oracle = false;  // stands in for an Oracle schema (case-sensitive LIKE)
    QStringList proprietaires;      // schema owners whose prefix OWNER.TABLE names this file's tables
    // The whole file read and checked at the opening (PRAGMA integrity_check). Without it, only
    // the catalogue is read, which tells a database from anything else; the whole check is made
    // anyway when the last writer left its journal behind (a crash, a power cut).
    bool controle_integrite = false;
    bool operator==(const Options_fichier&) const = default;
};

class Connexion {
public:
    virtual ~Connexion() = default;

    // Opens a SQLite file as an embedded base. Throws Erreur_base (fichier_introuvable for a missing
    // file, pas_une_base for a file SQLite refuses or that fails its integrity check when one is made,
    // ouverture_impossible when it cannot be opened, moteur_absent without the driver).
    static std::shared_ptr<Connexion> Ouvre_fichier(const QString& chemin, bool lecture_seule = false);
    static std::shared_ptr<Connexion> Ouvre_fichier(const QString& chemin, const Options_fichier& options);
    // Creates the file when it is missing (an empty base), then opens it.
    static std::shared_ptr<Connexion> Cree_fichier(const QString& chemin);
    // A stand-in of an Oracle schema owned by `proprietaire` (created when missing).
    static std::shared_ptr<Connexion> Ouvre_substitut_oracle(const QString& chemin, const QString& proprietaire);
    // Opens an ODBC connection string ("DSN=...;UID=...;PWD=..." or "DRIVER=...;...").
    // On a MariaDB or MySQL server the session's sql_mode gets NO_BACKSLASH_ESCAPES, so that a
    // backslash in a text written between apostrophes is only a backslash, as on every other engine.
    static std::shared_ptr<Connexion> Ouvre_odbc(const QString& chaine_connexion);
    // A data-source value that names an existing SQLite file opens it as a stand-in of an Oracle
    // schema owned by the user given; a value holding "=" is an ODBC connection string; anything
    // else is an ODBC data source name. The user and password are added for ODBC.
    static std::shared_ptr<Connexion> Ouvre_source(const QString& source, const QString& utilisateur,
                                                   const QString& mot_de_passe);

    // Runs a statement and gives its forward-only result set. Meant for SELECT (and SHOW, WITH ...);
    // a statement that returns no rows gives a result set with no field that is at its end.
    virtual std::unique_ptr<Resultat> Requete(const QString& sql) = 0;
    // Any other statement; returns the number of rows affected, which the caller checks against
    // what it meant to write ([[nodiscard]]: a statement that wrote no row is no success). MariaDB
    // and MySQL count the rows an UPDATE changed: a row written again with its own values counts
    // none there, which a caller that allows it tells from a row no longer there by looking.
    [[nodiscard]] long Execute(const QString& sql) { return Execute_instruction(sql, {}); }
    // Statements with bound values ("?" placeholders; texts bound safely whatever the driver).
    virtual std::unique_ptr<Resultat> Requete(const QString& sql, const QVariantList& valeurs) = 0;
    [[nodiscard]] long Execute(const QString& sql, const QVariantList& valeurs) {
        return Execute_instruction(sql, valeurs);
    }
    // A statement whose count of rows tells its caller nothing: one that writes no row (a table's,
    // index's or trigger's definition, a savepoint, a session setting), or a purge of whatever
    // rows are there. Its failure throws, as any statement's.
    void Execute_sans_compte(const QString& sql, const QVariantList& valeurs = {}) {
        static_cast<void>(Execute_instruction(sql, valeurs));
    }
    // A statement that writes exactly one row (an INSERT of values, an UPDATE or DELETE by a whole
    // key); any other count throws Erreur_base (erreurs_base::lignes_inattendues), as a failing
    // statement does.
    void Execute_une_ligne(const QString& sql, const QVariantList& valeurs = {});

    virtual void Debut_transaction() = 0;
    virtual void Valide_transaction() = 0;
    virtual void Annule_transaction() = 0;

    virtual bool Ouverte() const = 0;
    // Whether the connection can be used again as it stands: open, the engine has not found it
    // broken, and an embedded base's path still names the file it opened (not a file since put in
    // its place). False when the driver cannot tell.
    virtual bool Vivante() const { return Ouverte(); }
    // Closes the result sets still open on it, then the connection.
    virtual void Ferme() = 0;

    virtual Moteur Moteur_base() const = 0;
    // For ODBC, the DBMS name the driver reports ("MariaDB", "SQLite", ...); "SQLite" for files.
    virtual QString Nom_sgbd() const = 0;
    // The file of an embedded base; empty for ODBC.
    virtual QString Chemin_fichier() const = 0;
    // The ODBC connection string, password masked; the file for an embedded base.
    virtual QString Description() const = 0;

    // Embedded stand-in: OWNER.TABLE names this base's TABLE from now on (no effect on ODBC).
    virtual void Declare_proprietaire(const QString& proprietaire) = 0;

    // The catalogue: user tables, and a table's columns, as the engine names them.
    virtual QStringList Tables() = 0;
    virtual QStringList Colonnes(const QString& table) = 0;

    // A mark of this connection's view of its schema: it moves on whenever one of the connection's
    // own statements may have changed the schema or undone such a change, and no two connections
    // of the run share one. What is worked out from the schema may be kept as long as the mark
    // (and the file's own schema version, for other programs' changes) stays. None when the
    // connection cannot tell: nothing is then kept.
    virtual std::optional<quint64> Marque_schema() const { return std::nullopt; }
    // The file's schema version (SQLite's PRAGMA schema_version), which other programs' changes
    // to the schema move on; none when the engine has none.
    virtual std::optional<qint64> Version_schema() { return std::nullopt; }

protected:
    // What Execute runs. Execute itself is not virtual: the compiler holds every caller of a plain
    // function to its [[nodiscard]] answer, not every caller of a virtual one.
    virtual long Execute_instruction(const QString& sql, const QVariantList& valeurs) = 0;
};

using Connexion_ptr = std::shared_ptr<Connexion>;
using Resultat_ptr = std::unique_ptr<Resultat>;

// A connection string with the value of every PWD=/PASSWORD= item replaced by "****", and a
// password alone masked the same way: for journals and messages.
QString Masque_mot_de_passe(const QString& chaine_connexion);
inline const QString mot_de_passe_masque = QStringLiteral("****");

// A statement with its bound values written in place of its "?" placeholders (a text between
// apostrophes, its own doubled; Null for a null value): for journals and messages, never to run.
QString Requete_lisible(const QString& sql, const QVariantList& valeurs);

// Puts a value into an ODBC connection string item, in braces when it holds ";", "{" or "}".
QString Valeur_odbc(const QString& valeur);

// Stand-in of an Oracle server: sysdate runs `secondes` ahead of the program's clock
// (platform::Maintenant). Kept in the base itself (table HORLOGE_SERVEUR), so that every
// connection to that file sees it.
void Fixe_ecart_horloge_substitut(Connexion& base, qint64 secondes);

// Rebuilds the embedded file `source` into the new file `cible`, as compact as it can be: every
// table's rows, with the indexes built again from them. The source is opened as it stands, without
// the integrity check of Ouvre_fichier, since the damaged files this repairs (pages no longer
// used, an index that no longer matches its table) are exactly those the check refuses; the
// source is left as it is, but for the rollback of a transaction that a crash left unfinished.
// The result must pass the check, or it is removed. Throws
// Erreur_base (fichier_introuvable, pas_une_base when the rows cannot be read back, or
// ouverture_impossible); `cible` never remains after a failure.
void Compacte_fichier(const QString& source, const QString& cible);

// Tests: pretend that the SQLite driver cannot be loaded.
void Simule_moteur_sqlite_absent(bool absent);

}  // namespace platform
