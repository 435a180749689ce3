#include "platform/system/private_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace platform {
namespace {

QString Raison_systeme(int erreur) {
    switch (erreur) {
        case EACCES:
        case EPERM: return QStringLiteral("accès refusé");
        case ENOENT: return QStringLiteral("dossier parent absent");
        case ENOSPC: return QStringLiteral("disque plein");
        case EROFS: return QStringLiteral("disque en lecture seule");
        default: return QStringLiteral("erreur système ") + QString::number(erreur);
    }
}

QString Nom_compte(uid_t uid) {
    if (const passwd* pw = getpwuid(uid); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return QStringLiteral("n° ") + QString::number(uid);
}

bool Refuse(QString* erreur, const QString& texte) {
    if (erreur) *erreur = texte;
    return false;
}

// Closes a descriptor at the end of its scope.
struct Descripteur {
    int fd = -1;
    ~Descripteur() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

QString Dossier_temporaire_prive(const QString& nom) {
    QString temp = QDir::tempPath();
    // Qt gives nothing when $TMPDIR names a missing folder.
    if (temp.isEmpty()) temp = QStringLiteral("/tmp");
    while (temp.size() > 1 && temp.endsWith(QLatin1Char('/'))) temp.chop(1);
    if (temp != QLatin1String("/")) temp += QLatin1Char('/');
    return temp + nom + QLatin1Char('-') + QString::number(getuid()) + QLatin1Char('/');
}

bool Prepare_dossier_prive(const QString& dossier, QString* erreur) {
    QString d = dossier;
    while (d.size() > 1 && d.endsWith(QLatin1Char('/'))) d.chop(1);
    if (d.isEmpty()) return Refuse(erreur, QStringLiteral("Aucun dossier n'est indiqué."));
    const QByteArray chemin = QFile::encodeName(d);
    const QString nom = QStringLiteral("Le dossier ") + d;

    // Everything is judged on the folder that was opened, not on its name, which could be made to
    // point elsewhere between a check and a use.
    Descripteur dir;
    const int options = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    dir.fd = ::open(chemin.constData(), options);
    if (dir.fd < 0 && errno == ENOENT) {
        QDir().mkpath(QFileInfo(d).path());
        if (::mkdir(chemin.constData(), 0700) != 0 && errno != EEXIST)
            return Refuse(erreur, nom + QStringLiteral(" ne peut pas être créé (") + Raison_systeme(errno) +
                                      QStringLiteral(")."));
        dir.fd = ::open(chemin.constData(), options);
    }
    if (dir.fd < 0) {
        const int e = errno;
        struct stat lien {};
        if (e == ELOOP || (::lstat(chemin.constData(), &lien) == 0 && S_ISLNK(lien.st_mode)))
            return Refuse(erreur, nom + QStringLiteral(" est un lien symbolique : un dossier réel est attendu."));
        if (e == ENOTDIR) return Refuse(erreur, d + QStringLiteral(" n'est pas un dossier."));
        return Refuse(erreur, nom + QStringLiteral(" est inaccessible (") + Raison_systeme(e) + QStringLiteral(")."));
    }
    struct stat etat {};
    if (::fstat(dir.fd, &etat) != 0)
        return Refuse(erreur,
                      nom + QStringLiteral(" est inaccessible (") + Raison_systeme(errno) + QStringLiteral(")."));
    if (etat.st_uid != getuid())
        return Refuse(erreur, nom + QStringLiteral(" appartient à un autre utilisateur (") + Nom_compte(etat.st_uid) +
                                  QStringLiteral(")."));
    if (etat.st_mode & (S_IWGRP | S_IWOTH))
        return Refuse(erreur, nom + QStringLiteral(" est ouvert en écriture à d'autres utilisateurs."));
    if ((etat.st_mode & 07777) != 0700 && ::fchmod(dir.fd, 0700) != 0)
        return Refuse(erreur, QStringLiteral("Les droits du dossier ") + d +
                                  QStringLiteral(" ne peuvent pas être réservés à son propriétaire (") +
                                  Raison_systeme(errno) + QStringLiteral(")."));
    return true;
}

}  // namespace platform
