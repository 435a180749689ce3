#include "foundation/startup/system_folders.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/system_services.h"
#include "platform/system/private_folder.h"
#include "platform/ui/application.h"

namespace foundation {

QString Determine_repertoire_windows() { return QStringLiteral("/etc/"); }

QString Determine_repertoire_installation() {
    if (QFileInfo(dossier_installation_systeme).isDir()) return dossier_installation_systeme;
    return QDir::cleanPath(platform::Dossier_executable() + QStringLiteral("/.."));
}

QString Determine_repertoire_ftp() {
    // As on the workstations, the folder is found from the documents folder: everything up to
    // and including its last separator, then the user's local application data.
    const QString documents = Renvoie_dossier_special(5);
    const QString profil = documents.left(documents.lastIndexOf(QLatin1Char('/')) + 1);
    const QString ftp = profil + QStringLiteral(".local/share/Ftp/");
    // It receives the requests, which hold FTP passwords: the user's alone (mode 0700). Each request
    // checks it again before it is written, and says so when it cannot be.
    if (QString raison; !platform::Prepare_dossier_prive(ftp, &raison))
        Ecrit_journal(QStringLiteral("Dossier FTP non préparé : ") + ftp + QStringLiteral(" (") + raison +
                      QLatin1Char(')'));
    return ftp;
}

void Fixe_repertoires_systeme() {
    repertoire_windows = Determine_repertoire_windows();
    repertoire_installation = Determine_repertoire_installation();
    repertoire_ftp = Determine_repertoire_ftp();
}

}  // namespace foundation
