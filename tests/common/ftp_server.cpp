#include "common/ftp_server.h"

#include <QDir>

#include "common/testsupport.h"

namespace testsupport {

Serveur_ftp::Serveur_ftp(bool securise) : racine(Chemin(QStringLiteral("serveur_ftp/"))) {
    QDir().mkpath(racine);
    if (securise) {
        demarre = serveur.Demarre(Python_systeme(),
                                  {Dossier_sources() + QStringLiteral("tests/common/ftps_server.py"),
                                   QStringLiteral("%PORT%"), racine, Utilisateur(), Mot_de_passe(), Chemin(QString())});
        return;
    }
    demarre =
        serveur.Demarre(Python_systeme(), {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                                           QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QStringLiteral("%PORT%"),
                                           QStringLiteral("-w"), QStringLiteral("-d"), racine, QStringLiteral("-u"),
                                           Utilisateur(), QStringLiteral("-P"), Mot_de_passe()});
}

}  // namespace testsupport
