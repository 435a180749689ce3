#pragma once
// A real SMTP server for tests (Debian's aiosmtpd, tests/common/smtp_server.py), storing each
// message it receives in a maildir, and a reader of the received messages. It can be made to
// misbehave as the mail servers of a bad day do (down, refusing a recipient, hanging, dropping the
// link in the middle of a message), then to behave again, while it runs.
#include <QByteArray>
#include <QFileInfoList>
#include <QList>
#include <QMap>
#include <QString>

#include "common/local_server.h"

namespace testsupport {

struct Piece_jointe_recue {
    QString nom;   // file name, RFC 2047 decoded
    QString type;  // Content-Type
    QByteArray contenu;
};

struct Courriel_recu {
    QMap<QByteArray, QString> entetes;  // lower-case names; values unfolded and RFC 2047 decoded
    QString corps;                      // the text part, decoded (lines end with "\n")
    QString type_corps;                 // its Content-Type
    QList<Piece_jointe_recue> pieces_jointes;
    QString Entete(const char* nom) const { return entetes.value(QByteArray(nom).toLower()); }
};

// Parses one received message (headers, multipart/mixed, base64 and quoted-printable).
Courriel_recu Lit_courriel(const QByteArray& brut);
QByteArray Decode_quoted_printable(const QByteArray& texte);
QString Decode_entete(const QByteArray& valeur);

class Serveur_smtp {
public:
    // Starts the server in a folder of the current test. Check Demarre() with ASSERT_TRUE.
    Serveur_smtp();
    bool Demarre() const { return demarre; }
    QString Adresse() const { return serveur.Hote(); }
    // The messages received so far, waiting up to `delai_ms` until there are at least `attendus`.
    QList<Courriel_recu> Messages(int attendus = 1, int delai_ms = 5000) const;
    // Forgets the messages received so far (a test that runs many cases on one server).
    void Vide() const;
    // The messages received since the last call, in the order they arrived, taken out of the box
    // (a run that reads its mailboxes event after event sees each message once). Each was stored
    // whole before the server answered its sender: nothing is waited for.
    QList<Courriel_recu> Prend_messages() const;

    // The server behaves as the words of tests/common/smtp_server.py say, combined, in place of
    // what it did before: "panne" (down: each connection cut at once), "refuse ADDRESS" (that
    // recipient refused, 550; once per address), "muet" (a hanging service: no word ever said),
    // "coupe N" (the link dropped once N bytes of a message came in: the message is not stored).
    // Empty: it behaves.
    void Comportement(const QByteArray& mots) const;
    // The connections a "muet" server took (and never answered) since it started.
    int Connexions_muettes() const;
    // The file a "muet" server adds a line to as it takes each connection: the mark a test waits
    // for (removed first), to stop a workstation while its mail hangs.
    QString Marque_muette() const { return interrupteur + QStringLiteral(".muet"); }

private:
    QFileInfoList Fichiers_de_la_boite() const;

    Serveur_local serveur;
    QString dossier;
    QString interrupteur;
    bool demarre = false;
};

}  // namespace testsupport
