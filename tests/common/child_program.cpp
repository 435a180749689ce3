#include "common/child_program.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QThread>

#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "common/testsupport.h"

namespace testsupport {
namespace {

constexpr char variable_piece[] = "PIRANDEL_PIECE_ENFANT";
constexpr char variable_arguments[] = "PIRANDEL_PIECE_ARGUMENTS";

QMap<QString, Piece_enfant>& Pieces() {
    static QMap<QString, Piece_enfant> pieces;
    return pieces;
}

}  // namespace

Enregistre_piece_enfant::Enregistre_piece_enfant(const char* nom, Piece_enfant piece) {
    Pieces().insert(QString::fromUtf8(nom), std::move(piece));
}

bool Execute_piece_enfant(int& code_sortie) {
    const QString nom = qEnvironmentVariable(variable_piece);
    if (nom.isEmpty()) return false;
    const auto piece = Pieces().constFind(nom);
    if (piece == Pieces().cend()) {
        code_sortie = 3;
        return true;
    }
    (*piece)(qEnvironmentVariable(variable_arguments).split(QLatin1Char('\n')));
    code_sortie = 0;
    return true;
}

void Attend_sans_fin() {
    for (;;) ::pause();
}

Enfant::Enfant(const QString& nom, const QStringList& arguments, const std::optional<Identite_enfant>& identite) {
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QString::fromLatin1(variable_piece), nom);
    environnement.insert(QString::fromLatin1(variable_arguments), arguments.join(QLatin1Char('\n')));
    if (identite) {
        // The test program's own folders are its user's: the piece makes its own.
        for (const char* v : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "ODBCINI", "HOME"})
            environnement.remove(QString::fromLatin1(v));
        const Identite_enfant id = *identite;
        // Run in the child between fork and exec, which may share the test program's memory (vfork):
        // the system's own calls, for this process alone (the C library's would change every thread
        // of the test program as well). The groups first, then the group, then the user, after which
        // no other could be taken.
        processus.setChildProcessModifier([id] {
            if (::syscall(SYS_setgroups, id.groupes.size(), id.groupes.data()) != 0 ||
                ::syscall(SYS_setresgid, id.gid, id.gid, id.gid) != 0 ||
                ::syscall(SYS_setresuid, id.uid, id.uid, id.uid) != 0)
                ::_exit(126);
            ::umask(id.umask);
        });
    }
    processus.setProcessEnvironment(environnement);
    processus.setProcessChannelMode(QProcess::MergedChannels);
    processus.start(QCoreApplication::applicationFilePath(), {});
}

Enfant::~Enfant() { Tue(); }

bool Enfant::Attend(const QString& marque) {
    // The mark is what ends the wait; the bound is only there so that a piece gone wrong does not
    // hold the test forever.
    QElapsedTimer garde;
    garde.start();
    while (garde.elapsed() < 30 * 60 * 1000) {
        if (QFileInfo::exists(marque) && !Lit_fichier(marque).isEmpty()) return true;
        if (processus.state() == QProcess::NotRunning) return false;
        if (processus.waitForReadyRead(20)) sortie += processus.readAll();
    }
    return false;
}

void Enfant::Tue(const QString& marque) {
    if (processus.state() != QProcess::NotRunning) {
        processus.kill();
        processus.waitForFinished(-1);
    }
    if (marque.isEmpty()) return;
    const pid_t autre = pid_t(Lit_fichier(marque).trimmed().toLongLong());
    if (autre <= 0 || autre == ::getpid() || ::kill(autre, SIGKILL) != 0) return;
    // Its end, with its connections closed (a server then deals with them), before going on: no
    // longer there, or a zombie its new parent has not reaped. The bound is for a process that
    // cannot be killed, never reached otherwise.
    QElapsedTimer garde;
    garde.start();
    const QString etat = QStringLiteral("/proc/%1/stat").arg(autre);
    while (garde.elapsed() < 60000) {
        const QByteArray stat = Lit_fichier(etat);
        const qsizetype fin_nom = stat.lastIndexOf(')');
        if (stat.isEmpty() || fin_nom < 0 || stat.mid(fin_nom + 2, 1) == "Z") return;
        QThread::msleep(2);
    }
}

QString Enfant::Sortie() {
    sortie += processus.readAll();
    return QString::fromUtf8(sortie);
}

}  // namespace testsupport
