#pragma once
// A real FTP server for tests (Debian's pyftpdlib) on a root folder of the current test, with one
// user "user" allowed to write, whose password holds an "@" as some sites' do. A plain server can
// be made to misbehave (refuse every upload, keep part of each, answer no SIZE, drop the link
// mid-upload, hang without a word, refuse a rename once), or to behave as other kinds of servers
// do (no MLST, Windows listings, an upload hook, a write-only drop box, no renames), then to
// behave again, while it runs.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <vector>

#include "common/local_server.h"

namespace testsupport {

// One thing a plain server came to hold, as its journal says (tests/common/ftp_server.py): a file
// received whole ("STOR") or cut off ("INCOMPLET") under `nom` with its `contenu`, a rename of
// `nom` to `autre` ("RNTO"), a removal ("DELE"), a file taken away on arrival ("EMPORTE").
struct Evenement_ftp {
    QString genre;
    QString nom;
    QString autre;
    QByteArray contenu;
};

class Serveur_ftp {
public:
    // `securise`: the server requires explicit TLS (AUTH TLS) on control and data connections,
    // with a certificate of its own for 127.0.0.1 (Certificat()).
    explicit Serveur_ftp(bool securise = false);
    // A plain server of its own root folder `nom`/ in the test's folder, whose one user is given.
    Serveur_ftp(const QString& nom, const QString& utilisateur, const QString& mot_de_passe);
    bool Demarre() const { return demarre; }
    QString Hote() const { return serveur.Hote(); }  // "127.0.0.1:port"
    QString Racine() const { return racine; }        // the server's root on disk, ending with "/"
    QString Certificat() const { return racine + QStringLiteral("../cert.pem"); }
    QString Utilisateur() const { return utilisateur; }
    QString Mot_de_passe() const { return mot_de_passe; }
    // A plain server refuses every upload after login (552), or takes them again.
    void Refuse_les_envois(bool refuse) const;
    // A plain server answers every upload "226 Transfer complete" and keeps only its first
    // `octets` bytes; Retablit() puts it right.
    void Tronque_les_envois(int octets) const;
    // A plain server answers no SIZE command (502).
    void Sans_taille() const;
    // A plain server behaves as the words of tests/common/ftp_server.py say, combined ("tronque 40
    // sans-taille sans-mlst", "emporte", "depot", "sans-renommage", "liste-dos"...), in place of
    // what it did before. Besides those:
    //   "coupe N"   the link drops mid-upload: the data connection of each upload is closed after
    //               its first N bytes (the client sees the transfer fail), which stay on the server
    //               under the name being written, temporary or final;
    //   "muet"      a hanging service: each connection is taken and no word is ever said on it;
    //   "renommage-occupe-une-fois"  the next rename (RNTO) is refused once, "550 The process
    //               cannot access the file because it is being used by another process.", then
    //               renames work; the words written again arm it again;
    //   "renommage-interdit"  every rename's new name (RNTO) is refused, "550 Access is denied.",
    //               its old name (RNFR) taken.
    void Comportement(const QByteArray& mots) const;
    // The connections a "muet" server took (and never answered) since it started: every one a
    // client made before the call, however late the server came to take it (the test's own
    // connection that makes sure of it is not counted).
    int Connexions_muettes() const;
    // Where a plain server in mode "emporte" puts each file it takes away, ending with "/".
    QString Emportes() const { return racine.chopped(1) + QStringLiteral(".emportes/"); }
    void Retablit() const { Refuse_les_envois(false); }
    // What a plain server came to hold, in order, since it started or its journal was emptied.
    std::vector<Evenement_ftp> Journal() const;
    // Returns once the server has dealt with everything that reached it before the call (the
    // connections of a workstation killed in the middle of an upload, whose file it then notes): a
    // word asked of it on a connection of its own and answered. Nothing is waited for from a server
    // made to hang ("muet").
    void Synchronise() const;
    void Vide_journal() const;

private:
    void Demarre_simple();
    // Writes the words of the switch; what a word that acts once gave is forgotten.
    void Ecrit_mots(const QByteArray& mots) const;

    mutable Serveur_local serveur;
    // The ports of the test's own connections that made sure every earlier one was taken.
    mutable QSet<int> connexions_du_test;
    QString racine;
    QString utilisateur = QStringLiteral("user");
    QString mot_de_passe = QStringLiteral("s3cret@Pw");
    QString interrupteur;
    QString journal;
    bool demarre = false;
};

}  // namespace testsupport
