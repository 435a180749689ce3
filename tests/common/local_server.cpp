#include "common/local_server.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QRegularExpression>

#include "common/testsupport.h"

namespace testsupport {

Serveur_local::~Serveur_local() { Arrete(); }

bool Serveur_local::Demarre(const QString& programme, const QStringList& arguments) {
    // A name of its own for each server of the test (a test may start several, one after another).
    static int numero = 0;
    sortie = Chemin(QStringLiteral("serveur_local_%1.log").arg(++numero));
    port = 0;
    processus.setProcessChannelMode(QProcess::MergedChannels);
    processus.setStandardOutputFile(sortie);
    processus.start(programme, arguments);
    if (!processus.waitForStarted(-1)) {
        ADD_FAILURE() << "Serveur de test non lancé : " << programme.toStdString();
        return false;
    }
    const QByteArray pid = QByteArray::number(processus.processId());
    static const QRegularExpression mot(QStringLiteral("^ECOUTE (\\d+) (\\d+)\n"), QRegularExpression::MultilineOption);
    // The word, or the server's end, ends the wait; the bound is only there so that a server gone
    // wrong (alive, and silent for ever) does not hold the test until CTest's own limit.
    QElapsedTimer garde;
    garde.start();
    while (garde.elapsed() < garde_ms) {
        const QString texte = Sortie();
        for (auto it = mot.globalMatch(texte); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(2).toLatin1() == pid) {
                port = m.captured(1).toInt();
                return true;
            }
        }
        if (processus.state() != QProcess::Running) {
            ADD_FAILURE() << "Serveur de test arrêté avant d'écouter : " << texte.toStdString();
            return false;
        }
        processus.waitForFinished(10);
    }
    ADD_FAILURE() << "Le serveur de test n'a jamais dit sur quel port il écoute : " << Sortie().toStdString();
    return false;
}

void Serveur_local::Arrete() {
    if (processus.state() == QProcess::NotRunning) return;
    processus.kill();
    processus.waitForFinished(-1);
}

QString Serveur_local::Sortie() const { return QString::fromUtf8(Lit_fichier(sortie)); }

QString Serveur_local::Hote() const { return QStringLiteral("127.0.0.1:") + QString::number(port); }

}  // namespace testsupport
