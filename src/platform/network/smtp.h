#pragma once
// Sending one e-mail through an SMTP server (libcurl), with its attachments as MIME parts.
#include <QString>
#include <QStringList>

namespace platform {

struct Courriel {
    QString expediteur;         // one address
    QStringList destinataires;  // To
    QStringList copies;         // Cc
    QString sujet;
    QString corps;               // plain text, lines ended by CR LF
    QStringList pieces_jointes;  // full paths; each must exist
};

struct Resultat_smtp {
    bool envoye = false;
    // The server could not be reached or the connection broke: later messages to it would fail too.
    bool serveur_injoignable = false;
    // Of those, the server not reached at all (no such host, nobody listening, or no answer within
    // the delay): no message can leave through it now, and each try would cost that delay again.
    bool serveur_absent = false;
    int code_erreur = 0;  // libcurl's code, 0 when sent
    QString erreur;       // French text of the failure
};

// Sends `courriel` through `serveur` ("host" or "host:port"; port 25 when absent), without
// authentication. Adds the Date and Message-ID headers, encodes the subject and attachment names
// as RFC 2047 words when they are not plain ASCII, the body in UTF-8 quoted-printable and the
// attachments in base64. `delai_secondes` bounds the whole exchange. A sender or recipient
// address holding a control character (a line break...) is refused: nothing is sent.
Resultat_smtp Envoie_smtp(const QString& serveur, const Courriel& courriel, int delai_secondes = 120);

// RFC 2047 form of a header text ("=?UTF-8?B?...?="), the text itself when it is plain ASCII.
QByteArray Encode_entete(const QString& texte);

}  // namespace platform
