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
    Demarre_simple();
}

Serveur_ftp::Serveur_ftp(const QString& nom, const QString& u, const QString& p)
    : racine(Chemin(nom + QLatin1Char('/'))), utilisateur(u), mot_de_passe(p) {
    QDir().mkpath(racine);
    Demarre_simple();
}

void Serveur_ftp::Demarre_simple() {
    demarre =
        serveur.Demarre(Python_systeme(), {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                                           QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QStringLiteral("%PORT%"),
                                           QStringLiteral("-w"), QStringLiteral("-d"), racine, QStringLiteral("-u"),
                                           Utilisateur(), QStringLiteral("-P"), Mot_de_passe()});
}

}  // namespace testsupport
