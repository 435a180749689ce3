#include "platform/system/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QFile>
#include <QStandardPaths>

#include "platform/system/private_folder.h"

namespace platform {

Verrou_instance::Verrou_instance(const QString& nom) {
    // The runtime folder is the user's own (Qt checks its owner and mode). Without one, the lock
    // goes into the user's private folder of the temporary folder, never loose in a folder every
    // user can write in, where another user could hold the lock or plant a link in its place.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) {
        chemin = runtime + QLatin1Char('/') + nom.toLower() + QLatin1Char('-') + QString::number(getuid()) +
                 QStringLiteral(".lock");
    } else {
        const QString dossier = Dossier_temporaire_prive(nom.toLower());
        if (Prepare_dossier_prive(dossier)) chemin = dossier + nom.toLower() + QStringLiteral(".lock");
    }
}

Verrou_instance::~Verrou_instance() {
    if (descripteur >= 0) ::close(descripteur);
}

bool Verrou_instance::Acquiert() {
    if (descripteur >= 0) return true;
    // No lock can be had (no private folder, a link in the file's place...): the user is not
    // refused the program for that.
    if (chemin.isEmpty()) return true;
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    descripteur = fd;
    return true;
}

}  // namespace platform
