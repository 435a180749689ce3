/*
 * Turns outside text into file names and lists the names Qt leaves out. Cleaning replaces
 * characters one for one; the acceptance test then refuses what that cannot mend, such as an empty
 * name. The listing works on readdir's raw bytes.
 */
#include "platform/system/file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

QString Nom_fichier_nettoye(const QString& nom) {
    QString resultat = nom;
    for (QChar& c : resultat) {
        // "a/b:c" becomes "a_b_c", but ".." passes unchanged and is left to
        // Nom_fichier_acceptable.
        if (c.unicode() < 32 || c.unicode() == 127 || QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('_');
    }
    return resultat;
}

bool Nom_fichier_acceptable(const QString& nom) {
    return !nom.isEmpty() && nom != QLatin1String(".") && nom != QLatin1String("..") &&
           !nom.contains(QLatin1Char('/')) && !nom.contains(QLatin1Char('\\'));
}

QStringList Fichiers_au_nom_illisible(const QString& dossier) {
    const std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(QFile::encodeName(dossier).constData()), closedir);
    if (!d) return {};
    std::vector<QByteArray> noms;
    while (const dirent* e = readdir(d.get())) {
        const QByteArray nom(e->d_name);
        // A bad byte decodes to U+FFFD, which encodes back as other bytes, so a valid name alone
        // survives the round trip.
        if (QString::fromUtf8(nom).toUtf8() == nom) continue;
        struct stat etat {};
        if (fstatat(dirfd(d.get()), e->d_name, &etat, 0) == 0 && S_ISREG(etat.st_mode)) noms.push_back(nom);
    }
    std::sort(noms.begin(), noms.end());
    QStringList resultat;
    for (const QByteArray& nom : noms) {
        // Each byte outside a valid UTF-8 sequence as \xHH, the rest as it reads.
        QString texte;
        for (qsizetype i = 0; i < nom.size();) {
            // Tries the shortest piece first, up to UTF-8's four bytes: C3 A9 passes at n = 2,
            // while FF never does and is escaped alone.
            qsizetype n = 1;
            while (n <= 4 && i + n <= nom.size() && QString::fromUtf8(nom.mid(i, n)).toUtf8() != nom.mid(i, n)) ++n;
            if (n <= 4 && i + n <= nom.size()) {
                texte += QString::fromUtf8(nom.mid(i, n));
                i += n;
            } else {
                texte += QStringLiteral("\\x") +
                         QString::number(quint8(nom[i]), 16).toUpper().rightJustified(2, QLatin1Char('0'));
                ++i;
            }
        }
        resultat << texte;
    }
    return resultat;
}

}  // namespace platform
