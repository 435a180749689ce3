#include "common/local_server.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

int Serveur_local::Attend_connexions_precedentes(const std::function<bool(int)>& prise) {
    if (port == 0) return 0;
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return 0;
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    adresse.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t longueur = sizeof adresse;
    if (::connect(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&adresse), &longueur) != 0) {
        ::close(s);
        return 0;
    }
    const int mien = ntohs(adresse.sin_port);
    const bool prise_vue = Attend_que([&] {
        pollfd p{s, POLLIN, 0};
        // A word, the end of the connection or an error: the server has taken it.
        if (::poll(&p, 1, 0) > 0) return true;
        if (prise(mien)) return true;
        processus.waitForFinished(0);
        return processus.state() != QProcess::Running;
    });
    ::close(s);
    if (!prise_vue)
        ADD_FAILURE() << "Le serveur de test n'a jamais pris la connexion du test : " << Sortie().toStdString();
    return mien;
}

int Compte_connexions_muettes(Serveur_local& serveur, const QString& fichier, QSet<int>& du_test) {
    const auto ports = [&fichier] {
        QList<int> l;
        for (const QByteArray& ligne : Lit_fichier(fichier).split('\n'))
            if (ligne.startsWith("connexion ")) l << ligne.mid(10).toInt();
        return l;
    };
    const int mien = serveur.Attend_connexions_precedentes([&](int port) { return ports().contains(port); });
    if (mien > 0) du_test.insert(mien);
    int n = 0;
    for (int port : ports())
        if (!du_test.contains(port)) ++n;
    return n;
}

QString Serveur_local::Sortie() const { return QString::fromUtf8(Lit_fichier(sortie)); }

QString Serveur_local::Hote() const { return QStringLiteral("127.0.0.1:") + QString::number(port); }

}  // namespace testsupport
