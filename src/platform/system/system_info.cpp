/*
 * Answers questions about the system and its user, opens documents, and prepares the runtime
 * folder. The machine name and the document opener can each be replaced through a Fixe_ function;
 * the replacement lives in a variable registered with the program state, so
 * Reinitialise_etat_programme drops it. The other functions keep no state here, but
 * Prepare_dossier_execution changes the environment of the whole process.
 */
#include "platform/system/system_info.h"

#include <pwd.h>
#include <unistd.h>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include "platform/system/private_folder.h"
#include "platform/system/program_state.h"

namespace platform {
namespace {

#define PLATFORM_OUVREUR(X) X(std::function<bool(const QString&)>, ouvreur, {})
PIRANDEL_VARIABLES_PROGRAMME(PLATFORM_OUVREUR)

#define PLATFORM_MACHINE(X) X(std::optional<QString>, nom_machine_fixe, {})
PIRANDEL_VARIABLES_PROGRAMME(PLATFORM_MACHINE)

}  // namespace

QString Utilisateur_systeme() {
    // Never from the environment ($USER, $LOGNAME): whoever starts the program sets those, and
    // the login decides the rights.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    // No account entry for this user number: callers get an empty name.
    return QString();
}

QString Nom_machine() { return nom_machine_fixe ? *nom_machine_fixe : QSysInfo::machineHostName(); }

void Fixe_nom_machine(std::optional<QString> nom) { nom_machine_fixe = std::move(nom); }

QString Dossier_standard_systeme(Dossier_standard dossier) {
    QStandardPaths::StandardLocation l = QStandardPaths::DocumentsLocation;
    switch (dossier) {
        case Dossier_standard::Bureau: l = QStandardPaths::DesktopLocation; break;
        case Dossier_standard::Documents: l = QStandardPaths::DocumentsLocation; break;
        case Dossier_standard::Musique: l = QStandardPaths::MusicLocation; break;
        case Dossier_standard::Videos: l = QStandardPaths::MoviesLocation; break;
        case Dossier_standard::Images: l = QStandardPaths::PicturesLocation; break;
    }
    // Trailing slashes go, but the size test keeps "/" whole, and an empty location stays empty.
    QString d = QStandardPaths::writableLocation(l);
    while (d.size() > 1 && d.endsWith(QLatin1Char('/'))) d.chop(1);
    return d;
}

Version_systeme Version_du_systeme() {
    Version_systeme v;
    v.nom = QSysInfo::kernelType() == QLatin1String("linux") ? QStringLiteral("Linux") : QSysInfo::kernelType();
    const QStringList parties = QSysInfo::kernelVersion().split(QLatin1Char('.'));
    if (!parties.isEmpty()) v.majeur = parties.value(0).toInt();
    if (parties.size() > 1) {
        // Only the leading digits count: "5.15-rc1" splits into "5" and "15-rc1", giving 5 and 15.
        // Without digits the minor number is 0.
        QString mineur = parties[1];
        qsizetype n = 0;
        while (n < mineur.size() && mineur[n].isDigit()) ++n;
        v.mineur = mineur.left(n).toInt();
    }
    return v;
}

bool Fichier_existe_systeme(const QString& chemin) {
    if (chemin.isEmpty()) return false;
    const QFileInfo info(chemin);
    // The exact name is tried first, which spares listing the folder; otherwise "DATA.TXT" is also
    // found as "Data.txt".
    if (info.isFile()) return true;
    const QDir dossier = info.dir();
    if (!dossier.exists()) return false;
    // Name filters without QDir::CaseSensitive match without regard to case.
    return !dossier.entryList({info.fileName()}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

QStringList Fenetres_chargees() {
    QStringList noms;
    // Widgets exist only under a QApplication; a program without one gets an empty list.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return noms;
    for (const QWidget* w : QApplication::topLevelWidgets()) noms.append(w->objectName());
    return noms;
}

bool Ouvre_document(const QString& chemin_ou_lien) {
    if (ouvreur) return ouvreur(chemin_ou_lien);
    // An existing file comes first, so that its name is not read as a web address; its path is
    // made absolute for the URL.
    QUrl url = QFileInfo::exists(chemin_ou_lien) ? QUrl::fromLocalFile(QFileInfo(chemin_ou_lien).absoluteFilePath())
                                                 : QUrl::fromUserInput(chemin_ou_lien);
    if (!url.isValid()) return false;
    return QDesktopServices::openUrl(url);
}

void Fixe_ouvreur_documents(std::function<bool(const QString&)> o) { ouvreur = std::move(o); }

QString Prepare_dossier_execution() {
    // A folder already given is returned as it is, neither checked nor created.
    if (const QString donne = qEnvironmentVariable("XDG_RUNTIME_DIR"); !donne.isEmpty()) return donne;
    QString dossier = Dossier_temporaire_prive(QStringLiteral("runtime-pirandel"));
    if (!Prepare_dossier_prive(dossier)) {
        // Refused (someone else's, open to others, a link): one of its own, kept for the files the
        // libraries put there.
        QTemporaryDir autre(QDir::tempPath() + QStringLiteral("/runtime-pirandel-XXXXXX"));
        if (!autre.isValid()) return QString();
        // Otherwise the folder would be deleted when `autre` goes out of scope, before the caller
        // could use it.
        autre.setAutoRemove(false);
        dossier = autre.path();
        if (!Prepare_dossier_prive(dossier)) return QString();
    }
    while (dossier.size() > 1 && dossier.endsWith(QLatin1Char('/'))) dossier.chop(1);
    // Set for this process, the variable also reaches programs started later with its environment,
    // and a second call returns the same folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dossier));
    return dossier;
}

}  // namespace platform
