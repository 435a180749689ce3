#pragma once
// Real file systems of a bad day, for the tests whose fault needs one: a small disk that fills up,
// and a folder that cannot be written. The code under test runs in the test's own process, so
// these are real mounts, made in a mount namespace of the test program's own (they vanish with
// it, and nothing else on the machine sees them). That needs root, or the right to mount; where
// it cannot be had, Montage_indisponible() says why, for GTEST_SKIP.
#include <QString>

namespace testsupport {

// Why no file system can be mounted here; empty when one can.
QString Montage_indisponible();

// A small file system (tmpfs) of `octets` bytes mounted on `dossier` (made when missing) for the
// life of the object; its files go with it.
class Petit_disque {
public:
    Petit_disque(const QString& dossier, qint64 octets);
    ~Petit_disque();
    Petit_disque(const Petit_disque&) = delete;
    Petit_disque& operator=(const Petit_disque&) = delete;

    // Empty when mounted, else why not.
    const QString& Erreur() const { return erreur_; }
    // Fills the disk with a file of its own until it takes `libres` bytes more at most (rounded
    // down to its pages of 4 KiB; 0: not a byte more).
    void Remplit(qint64 libres = 0);
    // Removes what Remplit wrote.
    void Vide();
    // The bytes the disk can still take (0 when not mounted).
    qint64 Libres() const;
    // Gives the disk `octets` bytes in all, its files kept (a remount); false when it cannot.
    bool Agrandit(qint64 octets);

private:
    QString dossier_;
    QString erreur_;
    bool monte_ = false;
};

// `dossier` (which exists) read-only for the life of the object, for everyone including root: a
// read-only mount of the folder on itself. When mounts cannot be made and the test does not run as
// root, the folder's write permissions are taken away instead (root would ignore them).
class Dossier_lecture_seule {
public:
    explicit Dossier_lecture_seule(const QString& dossier);
    ~Dossier_lecture_seule();
    Dossier_lecture_seule(const Dossier_lecture_seule&) = delete;
    Dossier_lecture_seule& operator=(const Dossier_lecture_seule&) = delete;

    // Empty when the folder is read-only, else why it could not be made so.
    const QString& Erreur() const { return erreur_; }

private:
    QString dossier_;
    QString erreur_;
    bool monte_ = false;
    int mode_ = -1;  // the permissions taken away, to give back
};

// `dossier` (made when missing) on a file system that is mounted again at will, as a network share
// (NFS, SMB) is when its workstation restarts: its files keep their inodes, sizes and times, and
// the system numbers its device anew. An overlay over folders of a small disk of its own, made
// beside `dossier`, for the life of the object.
class Partage_reseau {
public:
    explicit Partage_reseau(const QString& dossier);
    ~Partage_reseau();
    Partage_reseau(const Partage_reseau&) = delete;
    Partage_reseau& operator=(const Partage_reseau&) = delete;

    // Empty when mounted, else why not.
    const QString& Erreur() const { return erreur_; }
    // Unmounted and mounted again under another device number (nothing may be open in it); false,
    // Erreur() saying why, when it cannot be.
    bool Remonte();

private:
    bool Monte();

    QString dossier_;
    QString base_;
    QString erreur_;
    int reserves_ = 0;  // the small disks that hold device numbers given up, so that none comes back
    bool monte_ = false;
};

}  // namespace testsupport
