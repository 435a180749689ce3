/*
 * Sends one plain-text mail, with its attachments, to an SMTP server through libcurl, and reports
 * the outcome in a Resultat_smtp. Envoie_smtp checks the server, the recipients, the characters of
 * the addresses and the attachments in that order, and the first failure ends the call before the
 * library is touched. It then builds the envelope, the headers and the MIME parts on a handle made
 * for that mail alone, and runs the transfer. The table of library functions is the only state
 * shared between calls: it is filled at the first use and stays unchanged for the rest of the run.
 */
#include "platform/network/smtp.h"

#include <curl/curl.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QUuid>

#include <algorithm>
#include <memory>

#include "platform/system/clock.h"
#include "platform/system/deferred_library.h"

namespace platform {
namespace {

// libcurl and the libraries it brings (TLS, Kerberos, LDAP...) are loaded at the first mail, not
// at every start of the program (deferred_library.h): most sessions send none, and loading them
// costs more than the rest of the start-up.
struct Api_curl {
    // decltype takes the exact signature from curl's header without using the function itself, so
    // the program needs no link-time reference to libcurl. These pointers stay null until Curl()
    // resolves them, and may be called only while erreur is empty.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_mime_init) mime_init = nullptr;
    decltype(&::curl_mime_free) mime_free = nullptr;
    decltype(&::curl_mime_addpart) mime_addpart = nullptr;
    decltype(&::curl_mime_data) mime_data = nullptr;
    decltype(&::curl_mime_filedata) mime_filedata = nullptr;
    decltype(&::curl_mime_filename) mime_filename = nullptr;
    decltype(&::curl_mime_type) mime_type = nullptr;
    decltype(&::curl_mime_encoder) mime_encoder = nullptr;
    QString erreur;  // why the library could not be loaded; empty once it is
};

// The function-local static runs the loading once, even if two threads arrive together. A failure
// is kept as well: later mails in the same run get the same error text and the load is not tried
// again.
const Api_curl& Curl() {
    static const Api_curl api = [] {
        Api_curl a;
        // On Linux the number 4 makes QLibrary look for libcurl.so.4 rather than the unversioned
        // name, which is often present only with development packages.
        QLibrary bibliotheque(QStringLiteral("curl"), 4);
        if (!bibliotheque.load()) {
            a.erreur = bibliotheque.errorString();
            return a;
        }
        // The chain stops at the first name that cannot be resolved, so no later lookup can
        // replace the error text read just below.
        const bool complet = Resous(bibliotheque, "curl_global_init", a.global_init) &&
                             Resous(bibliotheque, "curl_easy_init", a.easy_init) &&
                             Resous(bibliotheque, "curl_easy_setopt", a.easy_setopt) &&
                             Resous(bibliotheque, "curl_easy_perform", a.easy_perform) &&
                             Resous(bibliotheque, "curl_easy_cleanup", a.easy_cleanup) &&
                             Resous(bibliotheque, "curl_easy_strerror", a.easy_strerror) &&
                             Resous(bibliotheque, "curl_slist_append", a.slist_append) &&
                             Resous(bibliotheque, "curl_slist_free_all", a.slist_free_all) &&
                             Resous(bibliotheque, "curl_mime_init", a.mime_init) &&
                             Resous(bibliotheque, "curl_mime_free", a.mime_free) &&
                             Resous(bibliotheque, "curl_mime_addpart", a.mime_addpart) &&
                             Resous(bibliotheque, "curl_mime_data", a.mime_data) &&
                             Resous(bibliotheque, "curl_mime_filedata", a.mime_filedata) &&
                             Resous(bibliotheque, "curl_mime_filename", a.mime_filename) &&
                             Resous(bibliotheque, "curl_mime_type", a.mime_type) &&
                             Resous(bibliotheque, "curl_mime_encoder", a.mime_encoder);
        if (!complet) {
            a.erreur = bibliotheque.errorString();
            return a;
        }
        // Stays loaded for the rest of the run: its handles outlive any one mail.
        a.global_init(CURL_GLOBAL_DEFAULT);
        // QLibrary's destructor does not unload the library, so the pointers copied into the table
        // remain valid once bibliotheque is gone.
        return a;
    }();
    return api;
}

// One deleter for the three kinds of curl object, chosen by pointer type. unique_ptr does not call
// it on a null pointer, so an object that was never created needs no special case.
struct Liberation_curl {
    void operator()(CURL* c) const { Curl().easy_cleanup(c); }
    void operator()(curl_slist* l) const { Curl().slist_free_all(l); }
    void operator()(curl_mime* m) const { Curl().mime_free(m); }
};

// True for empty text. Tabs and other control characters fail the test just as accented letters
// do.
bool Est_ascii_simple(const QString& texte) {
    for (QChar c : texte)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

// A header value must not carry a line break of its own (it would start another header).
QString Sans_saut_de_ligne(QString texte) {
    // Each character is replaced on its own, so a CR LF pair becomes two spaces and the length
    // does not change.
    texte.replace(QLatin1Char('\r'), QLatin1Char(' '));
    texte.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return texte;
}

QString Url_serveur(const QString& serveur) {
    QString s = serveur.trimmed();
    // The scheme has to go before the search for a port, since its own colon would be taken for
    // one and port 25 would never be added.
    if (s.startsWith(QLatin1String("smtp://"), Qt::CaseInsensitive)) s = s.mid(7);
    if (!s.contains(QLatin1Char(':'))) s += QStringLiteral(":25");
    return QStringLiteral("smtp://") + s;
}

// An empty sender gives "<>", which SMTP reads as the null return path.
QByteArray Adresse_enveloppe(const QString& adresse) { return "<" + adresse.trimmed().toUtf8() + ">"; }

bool Caractere_de_controle(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }

// An envelope address goes into a command line of its own ("RCPT TO:<...>"): a line break in it
// would end that command and slip others in (another recipient, another message).
QString Adresse_avec_controle(const Courriel& courriel) {
    // Returns the first offending address, sender first, then recipients, then copies. An empty
    // result can only mean that none was found, because an offending address holds at least one
    // character. The text is tested untrimmed, so a line break at the very end is caught too.
    QStringList adresses{courriel.expediteur};
    adresses << courriel.destinataires << courriel.copies;
    for (const QString& a : adresses)
        if (std::any_of(a.cbegin(), a.cend(), Caractere_de_controle)) return a;
    return QString();
}

// The address as it can be shown: each control character spelt out.
QString Adresse_lisible(const QString& adresse) {
    // Other control characters are written as two hexadecimal digits: a tab becomes "<09>" and DEL
    // becomes "<7f>".
    QString r;
    for (QChar c : adresse) {
        if (c == QLatin1Char('\r'))
            r += QStringLiteral("<CR>");
        else if (c == QLatin1Char('\n'))
            r += QStringLiteral("<LF>");
        else if (Caractere_de_controle(c))
            r += QStringLiteral("<%1>").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            r += c;
    }
    return r;
}

// The date must be valid: dayOfWeek() runs from 1 for Monday to 7 and month() from 1 to 12, hence
// the -1 on both indexes, but both return 0 for an invalid date.
QByteArray Date_rfc2822(const QDateTime& instant) {
    // Day and month names in English whatever the system's language, as the format requires.
    static const char* const jours[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const mois[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = instant.date();
    const QTime t = instant.time();
    const int decalage = instant.offsetFromUtc() / 60;
    // The sign is written apart from the digits because integer division would lose it for offsets
    // under an hour. An offset of -12600 seconds gives -210 minutes, then 210, printed as "-0330";
    // -1800 seconds gives "-0030".
    const int abs_decalage = decalage < 0 ? -decalage : decalage;
    return QStringLiteral("%1, %2 %3 %4 %5 %6%7%8")
        .arg(QLatin1String(jours[d.dayOfWeek() - 1]))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(mois[d.month() - 1]))
        .arg(d.year())
        .arg(t.toString(QStringLiteral("HH:mm:ss")))
        .arg(decalage < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(abs_decalage / 60, 2, 10, QLatin1Char('0'))
        .arg(abs_decalage % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// A random UUID makes each identifier distinct. section() returns the whole text when there is no
// "@", so its presence is tested separately before the last part is accepted as a domain.
QByteArray Identifiant_message(const QString& expediteur) {
    QString domaine = expediteur.section(QLatin1Char('@'), -1).trimmed();
    if (domaine.isEmpty() || !expediteur.contains(QLatin1Char('@')) || !Est_ascii_simple(domaine))
        domaine = QStringLiteral("pirandel.localdomain");
    return "<" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + domaine.toLatin1() + ">";
}

// curl's error buffer usually says more than the general text for the code, which serves only when
// the buffer is blank.
QString Texte_erreur(CURLcode code, const char* detail) {
    QString t = QString::fromUtf8(detail);
    if (t.trimmed().isEmpty()) t = QString::fromUtf8(Curl().easy_strerror(code));
    return t.trimmed();
}

// Separates failures to reach or talk to the server from all other codes; Envoie_smtp picks its
// flag and its wording from the answer. A timeout counts here whether it struck while connecting
// or during the transfer.
bool Erreur_de_connexion(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_SSL_CONNECT_ERROR: return true;
        default: return false;
    }
}

}  // namespace

QByteArray Encode_entete(const QString& texte) {
    const QString propre = Sans_saut_de_ligne(texte);
    if (Est_ascii_simple(propre)) return propre.toLatin1();
    // Encoded words of at most 75 characters, cut between whole characters.
    QByteArray resultat;
    QByteArray morceau;
    // Closes the current encoded word. The space between two words is only a separator: mail
    // readers drop it when they join adjacent encoded words, so it adds nothing to the text.
    auto ferme = [&] {
        if (morceau.isEmpty()) return;
        if (!resultat.isEmpty()) resultat += ' ';
        resultat += "=?UTF-8?B?" + morceau.toBase64() + "?=";
        morceau.clear();
    };
    for (int i = 0; i < propre.size(); ++i) {
        QString caractere(propre.at(i));
        // A character outside the basic plane takes two UTF-16 units, which must be converted
        // together, as half a pair has no valid UTF-8 form.
        if (propre.at(i).isHighSurrogate() && i + 1 < propre.size()) caractere += propre.at(++i);
        const QByteArray octets = caractere.toUtf8();
        // 45 bytes become 60 base64 characters, and the 12 of the wrapping make 72, under the
        // limit of 75. Fifty "é" of two bytes each are cut as 22, 22 and 6, since a 23rd would
        // bring the word to 46 bytes.
        if (morceau.size() + octets.size() > 45) ferme();
        morceau += octets;
    }
    // The last word is still pending when the loop ends.
    ferme();
    return resultat;
}

Resultat_smtp Envoie_smtp(const QString& serveur, const Courriel& courriel, int delai_secondes) {
    Resultat_smtp resultat;
    if (serveur.trimmed().isEmpty()) {
        resultat.erreur = QStringLiteral("Aucun serveur SMTP n'est indiqué.");
        // A missing server name sets both flags, so the caller sees the same state as for a server
        // that cannot be found.
        resultat.serveur_injoignable = true;
        resultat.serveur_absent = true;
        return resultat;
    }
    // Copies alone are enough, since they become envelope recipients like the others.
    if (courriel.destinataires.isEmpty() && courriel.copies.isEmpty()) {
        resultat.erreur = QStringLiteral("Le message n'a aucun destinataire.");
        return resultat;
    }
    if (const QString a = Adresse_avec_controle(courriel); !a.isEmpty()) {
        resultat.erreur = QStringLiteral("L'adresse \"") + Adresse_lisible(a) +
                          QStringLiteral("\" contient un caractère de contrôle (retour à la ligne...) : ") +
                          QStringLiteral("le message n'a pas été envoyé.");
        return resultat;
    }
    // A directory is refused as well as a missing file, and one bad attachment stops the whole
    // mail.
    for (const QString& chemin : courriel.pieces_jointes) {
        if (!QFileInfo(chemin).isFile()) {
            resultat.erreur = QStringLiteral("Le fichier joint ") + chemin + QStringLiteral(" n'existe pas !");
            return resultat;
        }
    }

    const Api_curl& curl = Curl();
    if (!curl.erreur.isEmpty()) {
        resultat.erreur =
            QStringLiteral("La bibliothèque d'envoi des courriels (libcurl) n'a pas pu être chargée : ") + curl.erreur;
        return resultat;
    }
    std::unique_ptr<CURL, Liberation_curl> c(curl.easy_init());
    if (!c) {
        resultat.erreur = QStringLiteral("La bibliothèque d'envoi des courriels n'a pas pu démarrer.");
        return resultat;
    }
    // Zero-filled so that Texte_erreur finds an empty string when curl writes nothing into it.
    char detail[CURL_ERROR_SIZE] = {};
    const QByteArray url = Url_serveur(serveur).toUtf8();
    curl.easy_setopt(c.get(), CURLOPT_URL, url.constData());
    curl.easy_setopt(c.get(), CURLOPT_ERRORBUFFER, detail);
    curl.easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    // curl_easy_setopt is variadic and reads a long here, hence the cast. Zero or a negative delay
    // becomes 0, which sets no limit on the whole transfer; the 30 seconds for connecting still
    // apply.
    curl.easy_setopt(c.get(), CURLOPT_TIMEOUT, static_cast<long>(delai_secondes > 0 ? delai_secondes : 0));
    // Keeps curl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl.easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);

    const QByteArray expediteur = Adresse_enveloppe(courriel.expediteur);
    curl.easy_setopt(c.get(), CURLOPT_MAIL_FROM, expediteur.constData());

    // curl_slist_append copies the string, so the temporary address may vanish at once. It returns
    // the head of the list, null being a valid start, and release() hands over the old head first
    // so that reset() does not free the list just extended. curl does not copy the list itself, so
    // it must live until the transfer ends.
    std::unique_ptr<curl_slist, Liberation_curl> enveloppe;
    for (const QStringList* liste : {&courriel.destinataires, &courriel.copies})
        for (const QString& a : *liste)
            enveloppe.reset(curl.slist_append(enveloppe.release(), Adresse_enveloppe(a).constData()));
    curl.easy_setopt(c.get(), CURLOPT_MAIL_RCPT, enveloppe.get());

    // These lines are only what the reader sees; delivery follows the envelope above. Each is
    // given without a line ending, which curl adds.
    QList<QByteArray> lignes_entete;
    lignes_entete << "Date: " + Date_rfc2822(Maintenant());
    lignes_entete << "Message-ID: " + Identifiant_message(courriel.expediteur);
    lignes_entete << "From: " + Sans_saut_de_ligne(courriel.expediteur).trimmed().toUtf8();
    if (!courriel.destinataires.isEmpty())
        lignes_entete << "To: " + Sans_saut_de_ligne(courriel.destinataires.join(QStringLiteral(", "))).toUtf8();
    if (!courriel.copies.isEmpty())
        lignes_entete << "Cc: " + Sans_saut_de_ligne(courriel.copies.join(QStringLiteral(", "))).toUtf8();
    // Encode_entete removes line breaks itself, so the subject needs no other cleaning.
    lignes_entete << "Subject: " + Encode_entete(courriel.sujet);
    std::unique_ptr<curl_slist, Liberation_curl> entetes;
    for (const QByteArray& l : lignes_entete) entetes.reset(curl.slist_append(entetes.release(), l.constData()));
    curl.easy_setopt(c.get(), CURLOPT_HTTPHEADER, entetes.get());

    std::unique_ptr<curl_mime, Liberation_curl> mime(curl.mime_init(c.get()));
    curl_mimepart* partie = curl.mime_addpart(mime.get());
    const QByteArray corps = courriel.corps.toUtf8();
    // curl copies these bytes. The explicit size keeps a null character in the text from cutting
    // the body short.
    curl.mime_data(partie, corps.constData(), static_cast<size_t>(corps.size()));
    curl.mime_type(partie, "text/plain; charset=utf-8");
    curl.mime_encoder(partie, "quoted-printable");
    for (const QString& chemin : courriel.pieces_jointes) {
        partie = curl.mime_addpart(mime.get());
        // Only the path is recorded here. The contents are read during the transfer, so the file
        // must still be there at that moment.
        curl.mime_filedata(partie, QFile::encodeName(chemin).constData());
        // Must follow curl_mime_filedata, which sets the part's name from the path and would
        // overwrite this one.
        curl.mime_filename(partie, Encode_entete(QFileInfo(chemin).fileName()).constData());
        curl.mime_type(partie, "application/octet-stream");
        curl.mime_encoder(partie, "base64");
    }
    curl.easy_setopt(c.get(), CURLOPT_MIMEPOST, mime.get());

    // Blocks the calling thread until the mail is accepted, refused or timed out.
    const CURLcode code = curl.easy_perform(c.get());
    if (code == CURLE_OK) {
        resultat.envoye = true;
        return resultat;
    }
    resultat.code_erreur = static_cast<int>(code);
    resultat.serveur_injoignable = Erreur_de_connexion(code);
    // Narrower than serveur_injoignable: each of these four codes is also a connection error, but
    // a connection lost midway, such as CURLE_RECV_ERROR, sets only the other flag.
    resultat.serveur_absent = code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
                              code == CURLE_COULDNT_CONNECT || code == CURLE_OPERATION_TIMEDOUT;
    const QString texte = Texte_erreur(code, detail);
    if (resultat.serveur_injoignable)
        resultat.erreur = QStringLiteral("Le message n'a pas pu être envoyé vers le serveur SMTP ") +
                          serveur.trimmed() + QStringLiteral(" (") + texte + QStringLiteral(")");
    else
        resultat.erreur = QStringLiteral("Le serveur SMTP ") + serveur.trimmed() +
                          QStringLiteral(" a refusé le message (") + texte + QStringLiteral(")");
    return resultat;
}

}  // namespace platform
