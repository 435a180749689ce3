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
#include <QString>
#include <QStringList>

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
    // "127.0.0.1:port"
    QString Hote() const;

private:
    QString Sortie() const;

    QProcess processus;
    QString sortie;
    int port = 0;
};

}  // namespace testsupport
