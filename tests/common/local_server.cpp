#include "common/local_server.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

#include "common/testsupport.h"

namespace testsupport {

Serveur_local::~Serveur_local() { Arrete(); }

bool Serveur_local::Demarre(const QString& programme, const QStringList& arguments, int delai_ms) {
    port = Port_libre();
    QStringList args;
    for (const QString& a : arguments) args << QString(a).replace(QStringLiteral("%PORT%"), QString::number(port));
    // What the server writes (a line per command, for an FTP server) goes to a file of the test, read
    // when it fails: a pipe nobody reads while a long run goes on (a simulated month of hundreds of
    // uploads) fills, and the server then hangs on its next line, every client with it.
    journal = Chemin(QStringLiteral("serveur_local_%1.txt").arg(port));
    processus.setProcessChannelMode(QProcess::MergedChannels);
    processus.setStandardOutputFile(journal);
    processus.start(programme, args);
    if (!processus.waitForStarted(5000)) {
        ADD_FAILURE() << "Serveur de test non lancé : " << programme.toStdString();
        return false;
    }
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < delai_ms) {
        if (processus.state() != QProcess::Running) {
            ADD_FAILURE() << "Serveur de test arrêté : " << Lit_fichier(journal).toStdString();
            return false;
        }
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
        if (s.waitForConnected(200)) {
            s.disconnectFromHost();
            return true;
        }
        QThread::msleep(50);
    }
    ADD_FAILURE() << "Le serveur de test n'écoute pas sur le port " << port << " : "
                  << Lit_fichier(journal).toStdString();
    return false;
}

void Serveur_local::Arrete() {
    if (processus.state() == QProcess::NotRunning) return;
    processus.kill();
    processus.waitForFinished(5000);
}

QString Serveur_local::Hote() const { return QStringLiteral("127.0.0.1:") + QString::number(port); }

}  // namespace testsupport
