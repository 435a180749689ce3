#include "platform/text/textfile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

QByteArray Encode_windows(const QString& texte) {
    QStringEncoder enc("windows-1252");
    return enc.encode(texte);
}

QString Decode_windows(const QByteArray& octets) {
    QStringDecoder dec("windows-1252");
    return dec.decode(octets);
}

namespace {
QByteArray Lignes_crlf(const QStringList& lignes) {
    QByteArray b;
    for (const auto& l : lignes) {
        b += Encode_windows(l);
        b += "\r\n";
    }
    return b;
}
}  // namespace

bool Ajoute_lignes_windows(const QString& chemin, const QStringList& lignes) {
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray b = Lignes_crlf(lignes);
    return f.write(b) == b.size();
}

bool Ecrit_fichier_octets(const QString& chemin, const QByteArray& contenu) {
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(contenu) != contenu.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool Ecrit_fichier_windows(const QString& chemin, const QStringList& lignes) {
    return Ecrit_fichier_octets(chemin, Lignes_crlf(lignes));
}

std::optional<QStringList> Lit_lignes_windows(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QString texte = Decode_windows(f.readAll());
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList l = texte.split('\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

QString Chemin_sans_casse(const QString& dossier, const QString& nom) {
    const QString d = Avec_separateur_final(dossier);
    if (QFile::exists(d + nom)) return d + nom;
    const QStringList entrees = QDir(d).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const auto& e : entrees) {
        if (e.compare(nom, Qt::CaseInsensitive) == 0) return d + e;
    }
    return d + nom;
}

QString Avec_separateur_final(const QString& dossier) {
    if (dossier.isEmpty() || dossier.endsWith('/')) return dossier;
    return dossier + '/';
}

}  // namespace platform
