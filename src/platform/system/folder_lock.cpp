/*
 * Takes a non-blocking flock on the folder and keeps its descriptor open, since closing it drops
 * the lock.
 */
#include "platform/system/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QFile>

#include <cerrno>

namespace platform {

Verrou_dossier::Verrou_dossier(const QString& dossier) {
    descripteur = ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descripteur < 0) return;
    if (::flock(descripteur, LOCK_EX | LOCK_NB) == 0) return;
    // Other errors, like a failed open, leave acquis true without a lock.
    acquis = errno != EWOULDBLOCK;
    ::close(descripteur);
    descripteur = -1;
}

Verrou_dossier::~Verrou_dossier() {
    if (descripteur >= 0) ::close(descripteur);
}

}  // namespace platform
