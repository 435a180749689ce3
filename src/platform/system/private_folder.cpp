#include "platform/system/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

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

QString Nom_groupe(gid_t gid) {
    if (const group* gr = getgrgid(gid); gr && gr->gr_name) return QString::fromLocal8Bit(gr->gr_name);
    return QStringLiteral("n° ") + QString::number(gid);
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

namespace {

// Whether the group is one of the user's (the process's own, or one it belongs to).
bool Groupe_de_l_utilisateur(gid_t groupe) {
    if (groupe == ::getegid() || groupe == ::getgid()) return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groupes(static_cast<size_t>(n));
    const int lus = ::getgroups(n, groupes.data());
    return lus > 0 && std::find(groupes.begin(), groupes.begin() + lus, groupe) != groupes.begin() + lus;
}

// A folder's state says it is the group's: its group may write in it, others may not, and the group
// is one of the user's.
bool Du_groupe(const struct stat& etat) {
    return S_ISDIR(etat.st_mode) && (etat.st_mode & S_IWGRP) && !(etat.st_mode & S_IWOTH) &&
           Groupe_de_l_utilisateur(etat.st_gid);
}

// What a folder is made for: the user alone, a work folder, or a folder kept inside a work folder.
enum class Sorte { Prive, Travail, Sous_travail };

// The rights of a group's folder: the owner's and the group's, what is made in it taking its group.
constexpr mode_t mode_groupe = S_ISGID | S_IRWXU | S_IRWXG;

// What the user left in a folder just given to the group (made while it was the user's alone, before
// its folder was shared): the group's too, folders and files, so that the group's other users reach
// it (a file waiting for an FTP address, its list of labels). A file no one may write stays so; a
// link is left as it is, never followed; what another user owns is theirs.
void Donne_contenu_au_groupe(int dossier, gid_t groupe, int profondeur) {
    if (profondeur > 32) return;
    const int lecture = ::dup(dossier);
    DIR* entrees = lecture >= 0 ? ::fdopendir(lecture) : nullptr;
    if (!entrees) {
        if (lecture >= 0) ::close(lecture);
        return;
    }
    const uid_t moi = ::getuid();
    while (const dirent* e = ::readdir(entrees)) {
        const char* nom = e->d_name;
        if (std::strcmp(nom, ".") == 0 || std::strcmp(nom, "..") == 0) continue;
        struct stat s {};
        if (::fstatat(dossier, nom, &s, AT_SYMLINK_NOFOLLOW) != 0 || s.st_uid != moi) continue;
        if (S_ISDIR(s.st_mode)) {
            Descripteur sous;
            sous.fd = ::openat(dossier, nom, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sous.fd < 0) continue;
            if (::fchown(sous.fd, static_cast<uid_t>(-1), groupe) != 0 || ::fchmod(sous.fd, mode_groupe) != 0) continue;
            Donne_contenu_au_groupe(sous.fd, groupe, profondeur + 1);
        } else if (S_ISREG(s.st_mode)) {
            const mode_t mode = (s.st_mode & 07777) | S_IRGRP | ((s.st_mode & S_IWUSR) ? S_IWGRP : 0);
            // Only the user could write in the folder until now: nothing was put in its place since.
            if (::fchownat(dossier, nom, static_cast<uid_t>(-1), groupe, AT_SYMLINK_NOFOLLOW) == 0 &&
                ::fchmodat(dossier, nom, mode, 0) != 0) {
                // Kept as the system keeps it.
            }
        }
    }
    ::closedir(entrees);
}

bool Prepare(const QString& dossier, QString* erreur, Sorte sorte) {
    QString d = dossier;
    while (d.size() > 1 && d.endsWith(QLatin1Char('/'))) d.chop(1);
    if (d.isEmpty()) return Refuse(erreur, QStringLiteral("Aucun dossier n'est indiqué."));
    const QByteArray chemin = QFile::encodeName(d);
    const QString nom = QStringLiteral("Le dossier ") + d;
    // The folder it is in, when it is a group's: a work folder made or kept there is that group's.
    const auto parent_du_groupe = [&]() -> std::optional<struct stat> {
        struct stat parent {};
        if (sorte == Sorte::Prive || ::stat(QFile::encodeName(QFileInfo(d).path()).constData(), &parent) != 0 ||
            !Du_groupe(parent))
            return std::nullopt;
        return parent;
    };

    // Everything is judged on the folder that was opened, not on its name, which could be made to
    // point elsewhere between a check and a use.
    Descripteur dir;
    const int options = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    dir.fd = ::open(chemin.constData(), options);
    if (dir.fd < 0 && errno == ENOENT) {
        QDir().mkpath(QFileInfo(d).path());
        const bool cree = ::mkdir(chemin.constData(), 0700) == 0;
        if (!cree && errno != EEXIST)
            return Refuse(erreur, nom + QStringLiteral(" ne peut pas être créé (") + Raison_systeme(errno) +
                                      QStringLiteral(")."));
        dir.fd = ::open(chemin.constData(), options);
        // Made in a group's folder: the group's (it was the user's alone until now, so nothing else
        // could be put in it meanwhile). Where the system keeps the rights itself (a share mounted
        // with fixed rights), it stays as the system made it.
        if (const auto parent = parent_du_groupe(); cree && dir.fd >= 0 && parent) {
            if (::fchown(dir.fd, static_cast<uid_t>(-1), parent->st_gid) != 0) {
                // The rights below say what is left.
            }
            if (::fchmod(dir.fd, mode_groupe) != 0) {
                // Left the user's alone: the others of the group are told when they reach it.
            }
        }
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
    const bool a_moi = etat.st_uid == getuid();
    if (sorte != Sorte::Prive && !(etat.st_mode & S_IWOTH) && (etat.st_mode & S_IWGRP)) {
        if (!Groupe_de_l_utilisateur(etat.st_gid))
            return Refuse(erreur, nom + QStringLiteral(" est ouvert en écriture au groupe ") + Nom_groupe(etat.st_gid) +
                                      QStringLiteral(", dont l'utilisateur n'est pas."));
        // A group's folder: what others may still do there (read, search) is taken away where the
        // user may; a folder of the group that someone else owns is theirs to set.
        if (a_moi && (etat.st_mode & S_IRWXO) && ::fchmod(dir.fd, etat.st_mode & 07777 & ~S_IRWXO) != 0)
            return Refuse(erreur,
                          QStringLiteral("Les droits du dossier ") + d +
                              QStringLiteral(" ne peuvent pas être réservés à son propriétaire et à son groupe (") +
                              Raison_systeme(errno) + QStringLiteral(")."));
        return true;
    }
    if (!a_moi)
        return Refuse(erreur, nom + QStringLiteral(" appartient à un autre utilisateur (") + Nom_compte(etat.st_uid) +
                                  QStringLiteral(")."));
    if (etat.st_mode & (S_IWGRP | S_IWOTH))
        return Refuse(erreur, nom + QStringLiteral(" est ouvert en écriture à d'autres utilisateurs."));
    // The user's alone, in a group's folder: made before that folder was shared, it is given to the
    // group with what the user left in it, as the folders made there now are.
    if (sorte == Sorte::Sous_travail)
        if (const auto parent = parent_du_groupe()) {
            if (::fchown(dir.fd, static_cast<uid_t>(-1), parent->st_gid) == 0 && ::fchmod(dir.fd, mode_groupe) == 0) {
                Donne_contenu_au_groupe(dir.fd, parent->st_gid, 0);
                return true;
            }
            // Where the system refuses, it stays the user's alone, as below.
        }
    if ((etat.st_mode & 07777) != 0700 && ::fchmod(dir.fd, 0700) != 0)
        return Refuse(erreur, QStringLiteral("Les droits du dossier ") + d +
                                  QStringLiteral(" ne peuvent pas être réservés à son propriétaire (") +
                                  Raison_systeme(errno) + QStringLiteral(")."));
    return true;
}

}  // namespace

bool Prepare_dossier_prive(const QString& dossier, QString* erreur) { return Prepare(dossier, erreur, Sorte::Prive); }

bool Prepare_dossier_de_travail(const QString& dossier, QString* erreur) {
    return Prepare(dossier, erreur, Sorte::Travail);
}

bool Prepare_sous_dossier_de_travail(const QString& dossier, QString* erreur) {
    return Prepare(dossier, erreur, Sorte::Sous_travail);
}

bool Dossier_de_groupe(const QString& dossier) {
    struct stat etat {};
    return !dossier.isEmpty() && ::stat(QFile::encodeName(dossier).constData(), &etat) == 0 && Du_groupe(etat);
}

bool Dossier_reserve_a_chacun(const QString& dossier) {
    struct stat etat {};
    return !dossier.isEmpty() && ::stat(QFile::encodeName(dossier).constData(), &etat) == 0 && (etat.st_mode & S_ISVTX);
}

QString Groupe_proprietaire(const QString& chemin) {
    struct stat etat {};
    if (chemin.isEmpty() || ::lstat(QFile::encodeName(chemin).constData(), &etat) != 0) return {};
    return Nom_groupe(etat.st_gid);
}

QString Compte_proprietaire(const QString& chemin) {
    struct stat etat {};
    if (chemin.isEmpty() || ::lstat(QFile::encodeName(chemin).constData(), &etat) != 0) return {};
    return Nom_compte(etat.st_uid);
}

}  // namespace platform
