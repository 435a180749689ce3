#pragma once
// A throwaway MariaDB server for the tests that need a real one: its own data folder in the
// temporary folder, reached on 127.0.0.1 and a port its TCP relay (tests/common/tcp_relay.py) took
// itself, started on first use and shared by every test of the test program, stopped (and its
// folder removed) when the program ends.
//
//   auto& serveur = testsupport::Serveur_mariadb::Instance();   // starts it (a few seconds)
//   serveur.Cree_base("USINE");                                 // an empty database
//   auto c = platform::Connexion::Ouvre_odbc(serveur.Chaine_connexion("USINE"));
//   serveur.Sql("SELECT LENGTH(NOM) FROM T", "USINE");          // as root, outside the program
//
// Instance() throws std::runtime_error (with the server's error log) when it cannot start.
#include <QString>
#include <QStringList>

namespace testsupport {

class Serveur_mariadb {
public:
    static Serveur_mariadb& Instance();

    int Port() const { return port; }
    QString Socket() const { return dossier + QStringLiteral("/sock"); }
    QString Utilisateur() const { return QStringLiteral("pirandel"); }
    QString Mot_de_passe() const { return QStringLiteral("Mdp_pirandel"); }
    // The server part of a connection string: "127.0.0.1;PORT=nnnn".
    QString Serveur() const;
    // "DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=nnnn;DATABASE=base;UID=...;PWD=..."
    QString Chaine_connexion(const QString& base) const;

    // Drops the database when it exists and creates it empty (utf8mb4).
    void Cree_base(const QString& nom);
    // Runs statements as root through the command-line client; gives what it prints (tab-separated
    // rows, no column names). Throws std::runtime_error when the client fails.
    QString Sql(const QString& sql, const QString& base = QString());

    Serveur_mariadb(const Serveur_mariadb&) = delete;
    Serveur_mariadb& operator=(const Serveur_mariadb&) = delete;
    ~Serveur_mariadb();

private:
    Serveur_mariadb();
    void Demarre();
    void Demarre_relais();
    void Arrete();

    QString dossier;
    int port = 0;
    long pid = 0;
    long pid_relais = 0;
};

}  // namespace testsupport
