#include "platform/text/textfile.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>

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
    // One encoder for the whole text: a file of a few hundred lines is encoded in one go.
    QString texte;
    qsizetype taille = 0;
    for (const auto& l : lignes) taille += l.size() + 2;
    texte.reserve(taille);
    for (const auto& l : lignes) {
        texte += l;
        texte += QLatin1String("\r\n");
    }
    return Encode_windows(texte);
}

bool Ecrit_tout(int fd, const QByteArray& b) {
    qsizetype ecrit = 0;
    while (ecrit < b.size()) {
        const ssize_t n = ::write(fd, b.constData() + ecrit, static_cast<size_t>(b.size() - ecrit));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        ecrit += n;
    }
    return true;
}
}  // namespace

bool Ajoute_lignes_windows(const QString& chemin, const QStringList& lignes) {
    // O_NOFOLLOW: a symbolic link in place of the file is refused, not written through.
    const int fd =
        ::open(QFile::encodeName(chemin).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const QByteArray b = Lignes_crlf(lignes);
    const bool ecrit = Ecrit_tout(fd, b);
    return ::close(fd) == 0 && ecrit;
}

bool Ajoute_lignes_windows_entieres(const QString& chemin, const QStringList& lignes) {
    const QByteArray nom = QFile::encodeName(chemin);
    const bool existait = ::access(nom.constData(), F_OK) == 0;
    const int fd = ::open(nom.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const off_t avant = ::lseek(fd, 0, SEEK_END);
    const bool ecrit = avant >= 0 && Ecrit_tout(fd, Lignes_crlf(lignes));
    if (!ecrit && avant >= 0 && ::ftruncate(fd, avant) != 0) {
        // Nothing more can be done: the close below still reports the failure.
    }
    const bool ferme = ::close(fd) == 0;
    if (!(ecrit && ferme)) {
        if (!existait) ::unlink(nom.constData());
        return false;
    }
    return true;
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

bool Fichier_protege(const QString& chemin) {
    const QFileInfo info(chemin);
    // The mode bits alone: WriteUser says what the running user may do, and the administrator may
    // do anything.
    constexpr auto ecriture = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.exists() && (!info.isFile() || (info.permissions() & ecriture) == 0);
}

bool Remplace_fichier_octets(const QString& chemin, const QByteArray& contenu) {
    if (Fichier_protege(chemin)) return false;
    return Ecrit_fichier_octets(chemin, contenu);
}

QByteArray Octets_windows(const QStringList& lignes) { return Lignes_crlf(lignes); }

std::optional<QByteArray> Lit_fichier_octets(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

bool Ecrit_fichier_windows(const QString& chemin, const QStringList& lignes) {
    return Ecrit_fichier_octets(chemin, Lignes_crlf(lignes));
}

bool Ecrit_fichier_windows_prive(const QString& chemin, const QStringList& lignes) {
    // mkstemp makes a new file (never an existing one, never through a link) with mode 0600.
    QByteArray modele = QFile::encodeName(chemin) + ".XXXXXX";
    const int fd = ::mkostemp(modele.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const QByteArray b = Lignes_crlf(lignes);
    const bool ecrit = Ecrit_tout(fd, b);
    const bool ferme = ::close(fd) == 0;
    if (!ferme || !ecrit || ::rename(modele.constData(), QFile::encodeName(chemin).constData()) != 0) {
        ::unlink(modele.constData());
        return false;
    }
    return true;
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
