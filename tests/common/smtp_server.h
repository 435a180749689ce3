#pragma once
// A real SMTP server for tests (Debian's aiosmtpd, tests/common/smtp_server.py), storing each
// message it receives in a maildir, and a reader of the received messages.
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

private:
    QFileInfoList Fichiers_de_la_boite() const;

    Serveur_local serveur;
    QString dossier;
    bool demarre = false;
};

}  // namespace testsupport
