/*
 * Asks the file system through stat, which follows links, so a link and its target count as one
 * file.
 */
#include "platform/system/file_identity.h"

#include <sys/stat.h>
#include <QCryptographicHash>
#include <QFile>

namespace platform {

bool Meme_fichier(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    struct stat sa {
    }, sb{};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0) return false;
    if (::stat(QFile::encodeName(b).constData(), &sb) != 0) return false;
    // Inode numbers are unique only within one device, so both must match.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString Identite_fichier(const QString& chemin) {
    if (chemin.isEmpty()) return {};
    struct stat s {};
    if (::stat(QFile::encodeName(chemin).constData(), &s) != 0) return {};
    // The nanoseconds are padded to nine digits: 5 ns past second 12 ends in "12.000000005".
    return QStringLiteral("%1:%2:%3.%4")
        .arg(qulonglong(s.st_ino))
        .arg(qlonglong(s.st_size))
        .arg(qlonglong(s.st_mtim.tv_sec))
        .arg(qlonglong(s.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'));
}

QByteArray Empreinte_sha256(const QByteArray& octets) {
    return QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex();
}

}  // namespace platform
