#include "common/ftp_server.h"

#include <QDir>

#include "common/testsupport.h"

namespace testsupport {

Serveur_ftp::Serveur_ftp() : racine(Chemin(QStringLiteral("serveur_ftp/"))) {
    QDir().mkpath(racine);
    demarre = serveur.Demarre(Python_systeme(), {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                                                 QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QStringLiteral("%PORT%"),
                                                 QStringLiteral("-w"), QStringLiteral("-d"), racine, QStringLiteral("-u"),
                                                 Utilisateur(), QStringLiteral("-P"), Mot_de_passe()});
}

}  // namespace testsupport
