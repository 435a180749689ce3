/*
 * Lists, reads and removes files by the bytes of their names, through system calls, and turns such
 * bytes into text. The names given by Liste_dossier_brut go back unchanged, through Chemin, to
 * Lit_fichier_brut and Supprime_fichier_brut; only the folder passes through Qt's encoding.
 */
#include "platform/system/raw_file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QStringDecoder>
#include <cerrno>

#include "platform/text/textfile.h"

namespace platform {

namespace {

// An empty folder leaves the bare name, relative to the current folder; "/tmp" and "/tmp/" give
// the same path.
QByteArray Chemin(const QString& dossier, const QByteArray& nom) {
    QByteArray chemin = QFile::encodeName(dossier);
    if (!chemin.isEmpty() && !chemin.endsWith('/')) chemin += '/';
    return chemin + nom;
}

bool Utf8_valide(const QByteArray& octets) {
    // Stateless makes a sequence cut short at the end an error, instead of being kept for a next
    // call.
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString texte = decodeur.decode(octets);
    return !decodeur.hasError();
}

}  // namespace

std::optional<std::vector<Entree_brute>> Liste_dossier_brut(const QString& dossier) {
    const QByteArray chemin = Chemin(dossier, QByteArray());
    DIR* d = ::opendir(chemin.isEmpty() ? "." : chemin.constData());
    if (!d) return std::nullopt;
    std::vector<Entree_brute> entrees;
    // readdir returns null both at the end and on error; only errno tells them apart, so it must
    // be 0 before each call that can end the loop.
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray nom(e->d_name);
        if (nom == "." || nom == "..") continue;
        Entree_brute entree;
        entree.nom = nom;
        struct stat etat {};
        // The entry itself: a link is not followed to a file of another folder.
        if (::fstatat(::dirfd(d), e->d_name, &etat, AT_SYMLINK_NOFOLLOW) == 0) {
            entree.ordinaire = S_ISREG(etat.st_mode);
            entree.modification =
                QDateTime::fromMSecsSinceEpoch(qint64(etat.st_mtim.tv_sec) * 1000 + etat.st_mtim.tv_nsec / 1000000);
        }
        // An entry whose state could not be read is still listed, as not ordinary and without a
        // date.
        entrees.push_back(std::move(entree));
        errno = 0;
    }
    const bool lu = errno == 0;
    ::closedir(d);
    if (!lu) return std::nullopt;
    return entrees;
}

QString Nom_brut_decode(const QByteArray& nom) {
    if (Utf8_valide(nom)) return QString::fromUtf8(nom);
    return Decode_windows(nom);
}

QString Nom_brut_lisible(const QByteArray& nom) {
    const bool utf8 = Utf8_valide(nom);
    // Latin-1 maps each byte to the character of the same number, so the escape shows the byte
    // itself: 0xE9 gives "\xE9".
    const QString texte = utf8 ? QString::fromUtf8(nom) : QString::fromLatin1(nom);
    QString lisible;
    lisible.reserve(texte.size());
    const auto hexa = [](uint valeur, int chiffres) {
        return QStringLiteral("%1").arg(valeur, chiffres, 16, QLatin1Char('0')).toUpper();
    };
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            lisible += QStringLiteral("\\\\");
        else if (u < 0x20 || u == 0x7f || (!utf8 && u > 0x7f))
            lisible += QStringLiteral("\\x") + hexa(u, 2);
        else if (u >= 0x80 && u < 0xa0)  // a control character of a UTF-8 name, told from a byte
            lisible += QStringLiteral("\\u") + hexa(u, 4);
        else
            lisible += c;
    }
    return lisible;
}

std::optional<QByteArray> Lit_fichier_brut(const QString& dossier, const QByteArray& nom, QString* identite) {
    const QByteArray chemin = Chemin(dossier, nom);
    const int fd = ::open(chemin.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat etat {};
    // The test is made on the open descriptor, so it holds for the very file read even if the name
    // is replaced meanwhile.
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    if (identite) *identite = QString::number(qulonglong(etat.st_ino));
    QByteArray octets;
    // The size only reserves memory; the loop reads to the end, even of a file that has grown.
    octets.reserve(qsizetype(etat.st_size));
    char morceau[65536];
    for (;;) {
        const ssize_t n = ::read(fd, morceau, sizeof morceau);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        octets.append(morceau, qsizetype(n));
    }
    ::close(fd);
    return octets;
}

bool Supprime_fichier_brut(const QString& dossier, const QByteArray& nom) {
    // A link is itself removed, not the file it leads to.
    return ::unlink(Chemin(dossier, nom).constData()) == 0;
}

}  // namespace platform
