#pragma once
// A test server run as a child program on 127.0.0.1 and a free port, ended with the test.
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

    // Starts the program with its arguments (where "%PORT%" stands for the port chosen) and waits
    // until the port accepts connections (at most `delai_ms`). False, with the reason as a test
    // failure, when it does not. What the program writes goes to a file of the test's folder: a
    // server that logs every command would fill a pipe no one reads, and stop answering, in a test
    // that talks to it long enough (a simulated month).
    bool Demarre(const QString& programme, const QStringList& arguments, int delai_ms = 15000);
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
