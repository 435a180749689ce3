/*
 * Gives tests throwaway file systems with awkward properties: a disk of fixed size that can be
 * filled, a folder that refuses writes, and a share whose device number changes on remounting.
 * Each constructor first obtains a private mount namespace, then mounts, and leaves the system's
 * message in erreur_ when a step fails. The flag monte_ records that a mount is in place: the
 * later operations do nothing useful without it, and the destructors use it to undo only what was
 * done.
 */
#include "common/file_systems.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace testsupport {
namespace {

constexpr qint64 page = 4096;
const char* const remplissage = "~REMPLISSAGE";

// Reads errno, so it has to be called straight after the failing system call, before another one
// can overwrite it.
QString Erreur_systeme(const char* quoi) {
    return QString::fromLatin1(quoi) + QStringLiteral(" : ") + QString::fromLocal8Bit(std::strerror(errno));
}

// The namespace is made once for the process: the mounts of a test stay in it, and the tests that
// follow see the machine's file systems as before once those are undone.
const QString& Espace_de_montage() {
    // The static runs the attempt once and keeps its outcome, failure included; an empty string
    // means the namespace is ready.
    static const QString erreur = []() -> QString {
        if (::unshare(CLONE_NEWNS) != 0) return Erreur_systeme("unshare(CLONE_NEWNS)");
        // What is mounted here must never reach the machine's own mounts.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return Erreur_systeme("mount --make-rprivate /");
        return {};
    }();
    return erreur;
}

// cleanPath drops a trailing slash, so callers can append '/' and a file name.
QByteArray Chemin(const QString& dossier) { return QFile::encodeName(QDir::cleanPath(dossier)); }

}  // namespace

QString Montage_indisponible() {
    const QString& erreur = Espace_de_montage();
    return erreur.isEmpty() ? QString() : QStringLiteral("pas de système de fichiers de test : ") + erreur;
}

Petit_disque::Petit_disque(const QString& dossier, qint64 octets) : dossier_(dossier) {
    erreur_ = Montage_indisponible();
    if (!erreur_.isEmpty()) return;
    QDir().mkpath(dossier);
    const QByteArray options = "size=" + QByteArray::number(octets) + ",mode=0777";
    if (::mount("tmpfs", Chemin(dossier).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        erreur_ = Erreur_systeme("mount -t tmpfs");
        return;
    }
    monte_ = true;
}

Petit_disque::~Petit_disque() {
    if (monte_) ::umount2(Chemin(dossier_).constData(), MNT_DETACH);
}

// Fills the disk with one file, then shortens that file to leave the room asked for, rounded down
// to whole pages: 10000 gives 2 pages, 8192 bytes, and anything under 4096 leaves the disk full.
void Petit_disque::Remplit(qint64 libres) {
    if (!monte_) return;
    const QByteArray nom = Chemin(dossier_) + '/' + remplissage;
    const int fd = ::open(nom.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const QByteArray bloc(page, 'x');
    // A short write or an error ends the loop, which is how the full disk shows itself.
    while (::write(fd, bloc.constData(), size_t(bloc.size())) == bloc.size()) {}
    // Full to the page: giving back whole pages leaves exactly that room.
    const off_t taille = ::lseek(fd, 0, SEEK_END);
    const off_t rendus = off_t(libres / page * page);
    if (rendus > 0 && taille >= rendus && ::ftruncate(fd, taille - rendus) != 0) {
        // The disk stays full: the test then sees less room than it asked for, and says so.
    }
    ::close(fd);
}

void Petit_disque::Vide() {
    if (monte_) ::unlink((Chemin(dossier_) + '/' + remplissage).constData());
}

// Zero means a full disk, but also one that is not mounted or cannot be queried.
qint64 Petit_disque::Libres() const {
    struct statvfs s {};
    if (!monte_ || ::statvfs(Chemin(dossier_).constData(), &s) != 0) return 0;
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

// The size is the new total, not an addition; remounting keeps the files already there.
bool Petit_disque::Agrandit(qint64 octets) {
    if (!monte_) return false;
    const QByteArray options = "size=" + QByteArray::number(octets) + ",mode=0777";
    return ::mount("tmpfs", Chemin(dossier_).constData(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV,
                   options.constData()) == 0;
}

Dossier_lecture_seule::Dossier_lecture_seule(const QString& dossier) : dossier_(dossier) {
    const QByteArray chemin = Chemin(dossier);
    if (Montage_indisponible().isEmpty()) {
        // Two calls are needed, because Linux ignores the read-only flag when a bind mount is
        // created and applies it only on a remount.
        if (::mount(chemin.constData(), chemin.constData(), nullptr, MS_BIND, nullptr) != 0) {
            erreur_ = Erreur_systeme("mount --bind");
            return;
        }
        // Set before the remount, so that the destructor removes the bind mount even if making it
        // read-only fails.
        monte_ = true;
        if (::mount(nullptr, chemin.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            erreur_ = Erreur_systeme("mount -o remount,bind,ro");
        return;
    }
    // Root bypasses permission bits, so the chmod fallback below would not stop its writes.
    if (::geteuid() == 0) {
        erreur_ = Montage_indisponible();
        return;
    }
    struct stat s {};
    if (::stat(chemin.constData(), &s) != 0) {
        erreur_ = Erreur_systeme("stat");
        return;
    }
    // Kept for the destructor, which restores it: 0755 becomes 0555 in the meantime.
    mode_ = int(s.st_mode & 07777);
    if (::chmod(chemin.constData(), mode_t(mode_) & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) != 0)
        erreur_ = Erreur_systeme("chmod");
}

Dossier_lecture_seule::~Dossier_lecture_seule() {
    const QByteArray chemin = Chemin(dossier_);
    if (monte_) ::umount2(chemin.constData(), MNT_DETACH);
    if (mode_ >= 0) ::chmod(chemin.constData(), mode_t(mode_));
}

Partage_reseau::Partage_reseau(const QString& dossier) : dossier_(dossier) {
    erreur_ = Montage_indisponible();
    if (!erreur_.isEmpty()) return;
    // A sibling folder, since the overlay will cover the folder itself: "/tmp/x/" gives
    // "/tmp/x.partage/".
    base_ = QDir::cleanPath(dossier) + QStringLiteral(".partage/");
    QDir().mkpath(base_);
    QDir().mkpath(dossier);
    if (::mount("tmpfs", Chemin(base_).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m,mode=0700") != 0) {
        erreur_ = Erreur_systeme("mount -t tmpfs");
        base_.clear();
        return;
    }
    // An overlay needs its upper and work folders on the same file system, here the tmpfs just
    // mounted.
    for (const char* d : {"bas", "haut", "travail"}) QDir().mkpath(base_ + QLatin1String(d));
    Monte();
}

Partage_reseau::~Partage_reseau() {
    if (monte_) ::umount2(Chemin(dossier_).constData(), MNT_DETACH);
    // With the small disks mounted under it.
    if (!base_.isEmpty()) ::umount2(Chemin(base_).constData(), MNT_DETACH);
}

bool Partage_reseau::Monte() {
    const QByteArray options = "lowerdir=" + Chemin(base_ + QStringLiteral("bas")) +
                               ",upperdir=" + Chemin(base_ + QStringLiteral("haut")) +
                               ",workdir=" + Chemin(base_ + QStringLiteral("travail"));
    if (::mount("overlay", Chemin(dossier_).constData(), "overlay", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        erreur_ = Erreur_systeme("mount -t overlay");
        return false;
    }
    monte_ = true;
    return true;
}

// Unmounts the share and mounts it again over the same layers, so its files survive while its
// device number changes. True only when the number really differs.
bool Partage_reseau::Remonte() {
    if (!monte_) return false;
    struct stat avant {};
    if (::stat(Chemin(dossier_).constData(), &avant) != 0) {
        erreur_ = Erreur_systeme("stat");
        return false;
    }
    // Without MNT_DETACH, the call fails if a file is still open there, instead of leaving the old
    // mount alive with its number.
    if (::umount2(Chemin(dossier_).constData(), 0) != 0) {
        erreur_ = Erreur_systeme("umount");
        return false;
    }
    monte_ = false;
    // The system gives the lowest free device number: small disks take the free ones up to the one
    // given up, so that the share gets another.
    for (;;) {
        // The counter carries on from one call to the next, so a new small disk never lands on the
        // folder of an earlier one.
        const QString reserve = base_ + QStringLiteral("reserve") + QString::number(++reserves_);
        QDir().mkpath(reserve);
        struct stat s {};
        if (::mount("tmpfs", Chemin(reserve).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4k") != 0 ||
            ::stat(Chemin(reserve).constData(), &s) != 0) {
            erreur_ = Erreur_systeme("mount -t tmpfs");
            return false;
        }
        // If the share had minor number 50 and 48 was the lowest free, the disks take 48, 49, then
        // 50, and the loop stops. The cap of 256 covers all calls on this object; the comparison
        // after remounting still decides the result.
        if (s.st_dev == avant.st_dev || reserves_ >= 256) break;
    }
    struct stat apres {};
    if (!Monte() || ::stat(Chemin(dossier_).constData(), &apres) != 0) return false;
    if (apres.st_dev != avant.st_dev) return true;
    erreur_ = QStringLiteral("le partage a gardé son numéro de périphérique");
    return false;
}

}  // namespace testsupport
