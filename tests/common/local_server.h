#pragma once
// A test server run as a child program on 127.0.0.1, on a port it chose itself, ended with the test.
//
// The server binds port 0 and, once it listens, writes on its output the line
//   ECOUTE <port> <its process number>
// The test waits for that line from that very process: no port number is chosen before a server
// holds it, and nothing that happens to listen on a number is ever taken for the server (another
// test program's server given the same number, or a server that died after a check that it
// listened).
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace testsupport {

class Serveur_local {
public:
    Serveur_local() = default;
    Serveur_local(const Serveur_local&) = delete;
    Serveur_local& operator=(const Serveur_local&) = delete;
    ~Serveur_local();

    // Starts the program with its arguments and waits for its word (above), or for its end. False,
    // with the reason and what it wrote as a test failure, when it ends or never says it. What the
    // program writes goes to a file of the test's folder: a server that logs every command would
    // fill a pipe no one reads, and stop answering, in a test that talks to it long enough (a
    // simulated month).
    bool Demarre(const QString& programme, const QStringList& arguments);
    void Arrete();
    int Port() const { return port; }
    // Opens a connection to the server and waits until the server has taken it: it said something
    // on it or closed it, or `prise` says so of the connection's port on this side (a silent server
    // notes each connection it takes), or the server ended. The system hands a server its
    // connections in the order they came: once this one is taken, every connection a client made
    // before it has been taken too, however late a loaded machine let the server run. Gives that
    // port, 0 when no connection could be opened.
    int Attend_connexions_precedentes(const std::function<bool(int port)>& prise);
    // "127.0.0.1:port"
    QString Hote() const;

private:
    QString Sortie() const;

    QProcess processus;
    QString sortie;
    int port = 0;
};

// The connections a silent server (FTP or SMTP, "muet") took since it started, from its file of
// lines "connexion <the client's port>", once it has taken every connection made before the call;
// the test's own connections that made sure of it (their ports in `du_test`) are not counted.
int Compte_connexions_muettes(Serveur_local& serveur, const QString& fichier, QSet<int>& du_test);

}  // namespace testsupport
