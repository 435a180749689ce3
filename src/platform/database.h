#pragma once
// The database layer: one connection type over two engines.
//  - an embedded SQLite file (the own database of the file mode, and the stand-ins of outside
//    bases in tests and in the demo);
//  - an ODBC data source or connection string (unixODBC), for everything else.
// A failing statement throws Erreur_base with the engine's number and description; nothing here
// catches on the caller's behalf.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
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
inline constexpr long moteur_absent = 429;       // the engine's driver cannot be loaded
inline constexpr long pas_une_base = 3343;       // not a database / failed integrity check
inline constexpr long ouverture_impossible = 3044;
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

class Connexion {
public:
    virtual ~Connexion() = default;

    // Opens a SQLite file as an embedded base. Throws Erreur_base (pas_une_base for a file SQLite
    // refuses, ouverture_impossible when it cannot be opened, moteur_absent without the driver).
    static std::shared_ptr<Connexion> Ouvre_fichier(const QString& chemin, bool lecture_seule = false);
    // Opens an ODBC connection string ("DSN=...;UID=...;PWD=..." or "DRIVER=...;...").
    static std::shared_ptr<Connexion> Ouvre_odbc(const QString& chaine_connexion);
    // A data-source value that names an existing SQLite file opens it as an embedded base;
    // anything else is an ODBC data source name, opened with the user and password given.
    static std::shared_ptr<Connexion> Ouvre_source(const QString& source, const QString& utilisateur,
                                                   const QString& mot_de_passe);

    // SELECT (and SHOW, WITH ...): a forward-only result set.
    virtual std::unique_ptr<Resultat> Requete(const QString& sql) = 0;
    // Any other statement; returns the number of rows affected.
    virtual long Execute(const QString& sql) = 0;
    // Statements with bound values (texts bound safely whatever the driver).
    virtual std::unique_ptr<Resultat> Requete(const QString& sql, const QVariantList& valeurs) = 0;
    virtual long Execute(const QString& sql, const QVariantList& valeurs) = 0;

    virtual void Debut_transaction() = 0;
    virtual void Valide_transaction() = 0;
    virtual void Annule_transaction() = 0;

    virtual bool Ouverte() const = 0;
    virtual void Ferme() = 0;

    virtual Moteur Moteur_base() const = 0;
    // For ODBC, the DBMS name the driver reports ("MariaDB", "SQLite", ...); "SQLite" for files.
    virtual QString Nom_sgbd() const = 0;
    // The file of an embedded base; empty for ODBC.
    virtual QString Chemin_fichier() const = 0;

    // The catalogue: user tables, and a table's columns, as the engine names them.
    virtual QStringList Tables() = 0;
    virtual QStringList Colonnes(const QString& table) = 0;
};

using Connexion_ptr = std::shared_ptr<Connexion>;

}  // namespace platform
