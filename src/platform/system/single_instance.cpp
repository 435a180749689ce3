#include "platform/system/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QDir>
#include <QStandardPaths>

namespace platform {

Verrou_instance::Verrou_instance(const QString& nom) {
    QString dossier = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dossier.isEmpty()) dossier = QDir::tempPath();
    chemin = dossier + QLatin1Char('/') + nom.toLower() + QLatin1Char('-') + QString::number(getuid()) +
             QStringLiteral(".lock");
}

Verrou_instance::~Verrou_instance() {
    if (descripteur >= 0) ::close(descripteur);
}

bool Verrou_instance::Acquiert() {
    if (descripteur >= 0) return true;
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;  // no lock can be had: do not refuse the user the program for that
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    descripteur = fd;
    return true;
}

}  // namespace platform
