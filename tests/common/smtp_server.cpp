/*
 * Starts a mail server as a separate Python program and reads back, from the mailbox folder it is
 * given, the messages it stored. The two sides share only files under one folder: the mailbox, a
 * switch file holding the words of the fault to play, and a mark file whose lines are counted. A
 * stored message is split into headers and body, its transfer encoding undone, and a multipart
 * body cut at its boundary into one text and its attachments. Messages can be waited for and left
 * in place, taken out as they are read, or thrown away unread.
 */
#include "common/smtp_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include "common/testsupport.h"

namespace testsupport {
namespace {

struct Partie {
    QMap<QByteArray, QByteArray> entetes;  // raw values, unfolded
    QByteArray corps;
};

// Line ends become LF first, so the split at the first blank line and the boundary search in
// Lit_courriel need to know one form only. Without a blank line everything is headers and the body
// is empty. Names are stored in lower case, so lookups must use lower case; a header given twice
// keeps its last value.
Partie Separe(QByteArray brut) {
    brut.replace("\r\n", "\n");
    Partie p;
    int fin = brut.indexOf("\n\n");
    const QByteArray tete = fin < 0 ? brut : brut.left(fin);
    p.corps = fin < 0 ? QByteArray() : brut.mid(fin + 2);
    QByteArray nom, valeur;
    // Stores the header gathered so far, which is complete only once the next unfolded line, or
    // the end of the headers, is reached. With no name pending it stores nothing, as on the first
    // line or after a line without a colon.
    auto range = [&] {
        if (!nom.isEmpty()) p.entetes.insert(nom.trimmed().toLower(), valeur.trimmed());
        nom.clear();
        valeur.clear();
    };
    for (const QByteArray& ligne : tete.split('\n')) {
        if (!ligne.isEmpty() && (ligne[0] == ' ' || ligne[0] == '\t')) {
            // A folded line continues the value above it: "multipart/mixed;" followed by an
            // indented "boundary=x" gives "multipart/mixed; boundary=x".
            valeur += ' ' + ligne.trimmed();
            continue;
        }
        range();
        const int deux_points = ligne.indexOf(':');
        if (deux_points < 0) continue;
        nom = ligne.left(deux_points);
        valeur = ligne.mid(deux_points + 1);
    }
    range();
    return p;
}

// The name must follow the start or a semicolon, so asking for "name" does not match inside
// "filename=". Group 2 is set only for a quoted value, which may hold semicolons and spaces:
// boundary="a;b" gives a;b. A bare value stops at the first semicolon or blank. Empty when the
// parameter is absent.
QByteArray Parametre(const QByteArray& valeur, const QByteArray& nom) {
    const QRegularExpression re(
        QStringLiteral("(?:^|;)\\s*") + QString::fromLatin1(nom) + QStringLiteral("\\s*=\\s*(\"([^\"]*)\"|[^;\\s]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromUtf8(valeur));
    if (!m.hasMatch()) return {};
    return (m.captured(2).isNull() ? m.captured(1) : m.captured(2)).toUtf8();
}

QByteArray Decode_partie(const Partie& p) {
    const QByteArray codage = p.entetes.value("content-transfer-encoding").toLower();
    if (codage == "base64") return QByteArray::fromBase64(p.corps);
    if (codage == "quoted-printable") return Decode_quoted_printable(p.corps);
    return p.corps;
}

}  // namespace

QByteArray Decode_quoted_printable(const QByteArray& texte) {
    QByteArray r;
    for (int i = 0; i < texte.size(); ++i) {
        const char c = texte[i];
        if (c != '=') {
            r += c;
            continue;
        }
        if (i + 1 < texte.size() && texte[i + 1] == '\n') {  // soft line break
            i += 1;
            continue;
        }
        if (i + 2 < texte.size() && texte[i + 1] == '\r' && texte[i + 2] == '\n') {
            i += 2;
            continue;
        }
        // Two hexadecimal digits make one byte, so "=C3=A9" gives the two UTF-8 bytes of "é".
        // Otherwise the "=" is kept as text and the characters after it are read in turn: "=ZZ"
        // stays as it is.
        bool ok = false;
        const int v = texte.mid(i + 1, 2).toInt(&ok, 16);
        if (ok) {
            r += static_cast<char>(v);
            i += 2;
        } else {
            r += c;
        }
    }
    return r;
}

// Text outside encoded words is kept as it stands. Decoded bytes are read as UTF-8 whatever
// character set the word names.
QString Decode_entete(const QByteArray& valeur) {
    static const QRegularExpression mot(QStringLiteral("=\\?([^?]+)\\?([BbQq])\\?([^?]*)\\?="));
    const QString texte = QString::fromUtf8(valeur);
    QString r;
    int position = 0;
    bool precedent_encode = false;
    auto it = mot.globalMatch(texte);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString entre = texte.mid(position, m.capturedStart() - position);
        // Blanks between two encoded words are not part of the text.
        if (!(precedent_encode && entre.trimmed().isEmpty())) r += entre;
        QByteArray octets = m.captured(3).toLatin1();
        if (m.captured(2).toUpper() == QLatin1String("B")) {
            octets = QByteArray::fromBase64(octets);
        } else {
            // Underscores become spaces before the "=XX" codes are decoded, so that an underscore
            // written "=5F" survives: "a_b=5Fc" gives "a b_c".
            octets.replace('_', ' ');
            octets = Decode_quoted_printable(octets);
        }
        r += QString::fromUtf8(octets);
        position = m.capturedEnd();
        precedent_encode = true;
    }
    r += texte.mid(position);
    return r;
}

Courriel_recu Lit_courriel(const QByteArray& brut) {
    Courriel_recu c;
    const Partie tout = Separe(brut);
    for (auto it = tout.entetes.cbegin(); it != tout.entetes.cend(); ++it)
        c.entetes.insert(it.key(), Decode_entete(it.value()));
    // Taken from the raw headers, since the boundary must match the body byte for byte.
    const QByteArray type = tout.entetes.value("content-type");
    if (!type.toLower().startsWith("multipart/")) {
        c.type_corps = QString::fromUtf8(type);
        c.corps = QString::fromUtf8(Decode_partie(tout));
        return c;
    }
    const QByteArray limite = "--" + Parametre(type, "boundary");
    QList<QByteArray> morceaux;
    int position = tout.corps.indexOf(limite);
    while (position >= 0) {
        int debut = tout.corps.indexOf('\n', position);
        if (debut < 0) break;
        // The line end before a boundary belongs to the boundary, so it is left out of the part.
        // Adding 1 to the position found then puts it back on the boundary's dashes, where two
        // more dashes after the boundary mark the last one.
        const int suivant = tout.corps.indexOf("\n" + limite, debut);
        if (suivant < 0) break;
        morceaux << tout.corps.mid(debut + 1, suivant - debut - 1);
        position = suivant + 1;
        if (tout.corps.mid(position + limite.size(), 2) == "--") break;
    }
    bool texte_vu = false;
    for (const QByteArray& m : morceaux) {
        const Partie p = Separe(m);
        const QByteArray disposition = p.entetes.value("content-disposition");
        QByteArray nom = Parametre(disposition, "filename");
        if (nom.isEmpty()) nom = Parametre(p.entetes.value("content-type"), "name");
        // Only the first part with neither a file name nor an attachment disposition becomes the
        // body. A later one, such as an HTML version of the same text, is listed among the
        // attachments with an empty name.
        if (!texte_vu && nom.isEmpty() && !disposition.toLower().startsWith("attachment")) {
            texte_vu = true;
            c.type_corps = QString::fromUtf8(p.entetes.value("content-type"));
            c.corps = QString::fromUtf8(Decode_partie(p));
            continue;
        }
        c.pieces_jointes << Piece_jointe_recue{Decode_entete(nom), QString::fromUtf8(p.entetes.value("content-type")),
                                               Decode_partie(p)};
    }
    return c;
}

// The switch file's path is built from the folder's, so the folder must be declared first in the
// class. Files left by an earlier server in the same folder are removed before the start, so that
// a past fault or mark does not carry over.
Serveur_smtp::Serveur_smtp()
    : dossier(Chemin(QStringLiteral("serveur_smtp/"))), interrupteur(dossier + QStringLiteral("pannes")) {
    QDir().mkpath(dossier);
    for (const QString& fichier : {interrupteur, Marque_muette()}) QFile::remove(fichier);
    demarre = serveur.Demarre(Python_systeme(), {Dossier_sources() + QStringLiteral("tests/common/smtp_server.py"),
                                                 dossier + QStringLiteral("boite"), interrupteur});
}

void Serveur_smtp::Comportement(const QByteArray& mots) const {
    if (mots.isEmpty())
        QFile::remove(interrupteur);
    else
        Ecrit_fichier(interrupteur, mots);
}

int Serveur_smtp::Connexions_muettes() const { return int(Lit_fichier(Marque_muette()).count('\n')); }

// The box's messages, in the order they arrived: by the number the server gave each as it stored it
// (Python's maildir names, "<seconds>.M<microseconds>P<pid>Q<number>.<host>"), never by their
// times, which two messages stored within one tick of the file system's clock share.
QFileInfoList Serveur_smtp::Fichiers_de_la_boite() const {
    // Only these two maildir folders are read: a message still being written is in "tmp" and does
    // not count yet. Numbers are compared as integers, so Q10 comes after Q9.
    QFileInfoList fichiers;
    for (const char* sous : {"new", "cur"})
        fichiers += QDir(dossier + QStringLiteral("boite/") + QLatin1String(sous)).entryInfoList(QDir::Files);
    static const QRegularExpression numero(QStringLiteral("Q(\\d+)\\."));
    const auto rang = [](const QFileInfo& f) { return numero.match(f.fileName()).captured(1).toLongLong(); };
    std::stable_sort(fichiers.begin(), fichiers.end(),
                     [&](const QFileInfo& a, const QFileInfo& b) { return rang(a) < rang(b); });
    return fichiers;
}

// Looks at least once, then every 50 ms until enough messages are there or the delay has passed.
// The result may hold fewer than expected, or more, so callers must check its size. The messages
// stay in the box and come again at the next call.
QList<Courriel_recu> Serveur_smtp::Messages(int attendus, int delai_ms) const {
    QElapsedTimer chrono;
    chrono.start();
    QFileInfoList fichiers;
    do {
        fichiers = Fichiers_de_la_boite();
        if (fichiers.size() >= attendus) break;
        QThread::msleep(50);
    } while (chrono.elapsed() < delai_ms);
    QList<Courriel_recu> r;
    for (const QFileInfo& f : fichiers) r << Lit_courriel(Lit_fichier(f.absoluteFilePath()));
    return r;
}

void Serveur_smtp::Vide() const {
    for (const char* sous : {"new", "cur"}) {
        const QDir boite(dossier + QStringLiteral("boite/") + QLatin1String(sous));
        for (const QString& f : boite.entryList(QDir::Files)) QFile::remove(boite.filePath(f));
    }
}

// Does not wait. Only files listed at the start are read and removed, so a message that arrives
// meanwhile stays for the next call, whereas Messages followed by Vide could delete it unread.
QList<Courriel_recu> Serveur_smtp::Prend_messages() const {
    QList<Courriel_recu> r;
    for (const QFileInfo& f : Fichiers_de_la_boite()) {
        r << Lit_courriel(Lit_fichier(f.absoluteFilePath()));
        QFile::remove(f.absoluteFilePath());
    }
    return r;
}

}  // namespace testsupport
