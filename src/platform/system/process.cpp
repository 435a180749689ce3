#include "platform/system/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

Resultat_processus Execute_et_attend(const QString& programme, const QStringList& arguments, int delai_secondes,
                                     const QMap<QString, QString>& environnement) {
    Resultat_processus resultat;
    QProcess processus;
    processus.setProgram(programme);
    processus.setArguments(arguments);
    processus.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!environnement.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (auto it = environnement.cbegin(); it != environnement.cend(); ++it) env.insert(it.key(), it.value());
        processus.setProcessEnvironment(env);
    }
    processus.start();
    if (!processus.waitForStarted(30000)) {
        resultat.fin = Fin_processus::Non_demarre;
        resultat.erreur = QStringLiteral("Le programme ") + programme + QStringLiteral(" n'a pas pu être lancé (") +
                          processus.errorString() + QStringLiteral(")");
        processus.kill();
        processus.waitForFinished(5000);
        return resultat;
    }
    processus.closeWriteChannel();  // nothing to read on its input
    const int delai_ms = delai_secondes > 0 ? delai_secondes * 1000 : -1;
    if (!processus.waitForFinished(delai_ms)) {
        resultat.fin = Fin_processus::Delai_depasse;
        resultat.erreur = QStringLiteral("Le programme ") + programme +
                          QStringLiteral(" ne s'est pas terminé dans le délai de ") + QString::number(delai_secondes) +
                          QStringLiteral(" s : il a été arrêté.");
        processus.kill();
        processus.waitForFinished(5000);
        return resultat;
    }
    resultat.code_sortie = processus.exitCode();
    if (processus.exitStatus() == QProcess::CrashExit) {
        resultat.fin = Fin_processus::Interrompu;
        resultat.erreur = QStringLiteral("Le programme ") + programme + QStringLiteral(" s'est arrêté anormalement.");
        return resultat;
    }
    resultat.fin = Fin_processus::Termine;
    return resultat;
}

QStringList Decoupe_ligne_commande(const QString& ligne) { return QProcess::splitCommand(ligne); }

void Termine_processus_nommes(const QString& nom) {
    if (nom.isEmpty() || nom.contains(QLatin1Char('/'))) return;
    const qint64 moi = static_cast<qint64>(::getpid());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& p : pids) {
        bool ok = false;
        const qint64 pid = p.toLongLong(&ok);
        if (!ok || pid == moi) continue;
        // Only the user's own processes: the owner of /proc/<pid> is the process's user.
        struct stat etat {};
        if (::stat(QFile::encodeName(QStringLiteral("/proc/") + p).constData(), &etat) != 0 ||
            etat.st_uid != ::getuid())
            continue;
        // The executable itself, or the name the program was started under (argv[0]).
        const QString executable = QFileInfo(QStringLiteral("/proc/") + p + QStringLiteral("/exe")).symLinkTarget();
        QString nom_lance;
        QFile f(QStringLiteral("/proc/") + p + QStringLiteral("/cmdline"));
        if (f.open(QIODevice::ReadOnly)) nom_lance = QString::fromLocal8Bit(f.readAll().split('\0').value(0));
        if (QFileInfo(executable).fileName() == nom || QFileInfo(nom_lance).fileName() == nom)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
}

}  // namespace platform
