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
    // failure, when it does not.
    bool Demarre(const QString& programme, const QStringList& arguments, int delai_ms = 15000);
    void Arrete();
    int Port() const { return port; }
    // "127.0.0.1:port"
    QString Hote() const;

private:
    QProcess processus;
    int port = 0;
    QString journal;  // the file where its output goes
};

}  // namespace testsupport
