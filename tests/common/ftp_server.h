#pragma once
// A real FTP server for tests (Debian's pyftpdlib) on a root folder of the current test, with one
// user "user" allowed to write, whose password holds an "@" as some sites' do.
#include <QString>

#include "common/local_server.h"

namespace testsupport {

class Serveur_ftp {
public:
    // `securise`: the server requires explicit TLS (AUTH TLS) on control and data connections,
    // with a certificate of its own for 127.0.0.1 (Certificat()).
    explicit Serveur_ftp(bool securise = false);
    bool Demarre() const { return demarre; }
    QString Hote() const { return serveur.Hote(); }  // "127.0.0.1:port"
    QString Racine() const { return racine; }        // the server's root on disk, ending with "/"
    QString Certificat() const { return racine + QStringLiteral("../cert.pem"); }
    static QString Utilisateur() { return QStringLiteral("user"); }
    static QString Mot_de_passe() { return QStringLiteral("s3cret@Pw"); }

private:
    Serveur_local serveur;
    QString racine;
    bool demarre = false;
};

}  // namespace testsupport
