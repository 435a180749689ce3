/*
 * Runs outside programs in two ways and ends running ones by name. Execute_et_attend goes through
 * QProcess and can keep the windows alive meanwhile; Execute_isole forks by hand, so that limits
 * can be set between fork and exec, and reads the output back through a pipe. Both block until the
 * program has ended or been killed, and both report through Resultat_processus. In the isolated
 * path the parent prepares paths, arguments and limits before the fork, Lance_dans_l_enfant
 * applies them in the child, and the parent then reads the pipe before it collects the status.
 */
#include "platform/system/process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "platform/ui/waiting.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

namespace platform {

Resultat_processus Execute_et_attend(const QString& programme, const QStringList& arguments, int delai_secondes,
                                     const QMap<QString, QString>& environnement, const QString& attente) {
    Resultat_processus resultat;
    QProcess processus;
    processus.setProgram(programme);
    processus.setArguments(arguments);
    // The program writes straight to this program's own output and error, so nothing is captured
    // here and no pipe has to be drained.
    processus.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!environnement.isEmpty()) {
        // Setting an environment replaces the inherited one whole, hence the copy of it first; a
        // variable given by the caller takes the place of an inherited one of the same name.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (auto it = environnement.cbegin(); it != environnement.cend(); ++it) env.insert(it.key(), it.value());
        processus.setProcessEnvironment(env);
    }
    processus.start();
    // The start has its own 30 s, not taken from delai_secondes, which counts from the started
    // program.
    if (!processus.waitForStarted(30000)) {
        resultat.fin = Fin_processus::Non_demarre;
        resultat.erreur = QStringLiteral("Le programme ") + programme + QStringLiteral(" n'a pas pu être lancé (") +
                          processus.errorString() + QStringLiteral(")");
        // The start may merely have been too slow: the kill keeps the program from running on
        // after it was reported as not started. The error text is read before, while it still
        // tells of the start.
        processus.kill();
        processus.waitForFinished(5000);
        return resultat;
    }
    processus.closeWriteChannel();  // nothing to read on its input
    // -1 means no limit to QProcess, and zero or a negative delay both lead to it; 30 gives 30000.
    const int delai_ms = delai_secondes > 0 ? delai_secondes * 1000 : -1;
    bool fini = false;
    if (!attente.isEmpty() && Attente_visible::Fenetres()) {
        // The windows live meanwhile; the wait ends the moment the program does.
        Attente_visible a(attente);
        QObject::connect(&processus, &QProcess::finished, &processus, [&a] { a.Arrete(); });
        QElapsedTimer ecoule;
        ecoule.start();
        while (processus.state() != QProcess::NotRunning) {
            // The wait goes by slices of at most a second, the state being looked at between them.
            // With a delay of 2500 ms and slices that last their full time, Vit is asked for 1000,
            // 1000, then 500; without a delay, for 1000 each time.
            const qint64 reste = delai_ms < 0 ? 1000 : delai_ms - ecoule.elapsed();
            if (reste <= 0) break;
            a.Vit(int(std::min<qint64>(reste, 1000)));
        }
        fini = processus.state() == QProcess::NotRunning;
    } else {
        fini = processus.waitForFinished(delai_ms);
    }
    if (!fini) {
        resultat.fin = Fin_processus::Delai_depasse;
        resultat.erreur = QStringLiteral("Le programme ") + programme +
                          QStringLiteral(" ne s'est pas terminé dans le délai de ") + QString::number(delai_secondes) +
                          QStringLiteral(" s : il a été arrêté.");
        processus.kill();
        processus.waitForFinished(5000);
        return resultat;
    }
    // Only a normal end gives this code a meaning, so callers must look at fin first.
    resultat.code_sortie = processus.exitCode();
    if (processus.exitStatus() == QProcess::CrashExit) {
        resultat.fin = Fin_processus::Interrompu;
        resultat.erreur = QStringLiteral("Le programme ") + programme + QStringLiteral(" s'est arrêté anormalement.");
        return resultat;
    }
    resultat.fin = Fin_processus::Termine;
    return resultat;
}

namespace {

// The status a started program gives when it could not be run (as the shells give it).
constexpr int statut_non_lance = 127;

// One limit to set in the child, in plain numbers that can be read there without allocating.
struct Limite {
    int ressource;
    rlim_t valeur;
};

// Between fork and exec only what is safe in the child of a program that runs threads: system
// calls, no memory allocated, nothing locked.
[[noreturn]] void Lance_dans_l_enfant(int entree_sortie_nulles, int sortie, const char* chemin, char* const* arguments,
                                      char* const* environnement, const Limite* limites, int nb_limites) {
    // The copies made by dup2 do not carry O_CLOEXEC, so descriptors 0, 1 and 2 stay open through
    // execve while the originals go.
    if (dup2(entree_sortie_nulles, STDIN_FILENO) < 0 || dup2(sortie, STDOUT_FILENO) < 0 ||
        dup2(entree_sortie_nulles, STDERR_FILENO) < 0)
        _exit(statut_non_lance);
    // Nothing else of this program stays open in it, whatever opened it without O_CLOEXEC.
    if (close_range(3, ~0U, 0) != 0) {
        // Reached when close_range fails, as on a kernel that lacks it: the descriptors are closed
        // one by one up to the soft limit, or up to 65536 when that limit is unknown or infinite.
        rlimit r{};
        const rlim_t dernier = getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur != RLIM_INFINITY ? r.rlim_cur : 65536;
        for (rlim_t fd = 3; fd < dernier; ++fd) close(int(fd));
    }
    // The signals as a new program has them: none blocked, none ignored.
    struct sigaction defaut {};
    defaut.sa_handler = SIG_DFL;
    // An ignored signal would stay ignored through execve. The call fails for SIGKILL and SIGSTOP,
    // which cannot be changed, and its result is left aside for that.
    for (int s = 1; s < NSIG; ++s) sigaction(s, &defaut, nullptr);
    // The mask also survives execve. It is emptied after the handlers are reset, so that a signal
    // held back until now meets the default action and not a handler of the parent.
    sigset_t aucun;
    sigemptyset(&aucun);
    sigprocmask(SIG_SETMASK, &aucun, nullptr);
    for (int i = 0; i < nb_limites; ++i) {
        rlimit r{};
        // A limit that cannot be read or set ends the child: the program is not run with fewer
        // limits than asked.
        if (getrlimit(limites[i].ressource, &r) != 0) _exit(statut_non_lance);
        // Never above the limit in force, which only a privileged process could raise.
        rlim_t valeur = limites[i].valeur;
        if (r.rlim_max != RLIM_INFINITY) valeur = std::min(valeur, r.rlim_max);
        // Processor time: the soft limit sends SIGXCPU, the hard one, a second later, SIGKILL.
        rlim_t dur = valeur;
        // Asked for 10 s under an infinite hard limit, the soft limit is 10 and the hard one 11.
        // Under a hard limit of 10 both are 10, since 11 would be a raise.
        if (limites[i].ressource == RLIMIT_CPU && (r.rlim_max == RLIM_INFINITY || valeur < r.rlim_max))
            dur = valeur + 1;
        const rlimit voulue{valeur, dur};
        if (setrlimit(limites[i].ressource, &voulue) != 0) _exit(statut_non_lance);
    }
    // execve returns only on failure. _exit then leaves without running the exit handlers or
    // flushing the buffers copied from the parent.
    execve(chemin, arguments, environnement);
    _exit(statut_non_lance);
}

}  // namespace

// The child has no channel but its exit status to report a failed preparation: 127 is turned back
// into Non_demarre at the end.
Resultat_processus Execute_isole(const QString& programme, const QStringList& arguments,
                                 const Limites_processus& limites, QByteArray& sortie) {
    Resultat_processus resultat;
    sortie.clear();
    const auto Echec = [&](Fin_processus fin, const QString& raison) {
        resultat.fin = fin;
        resultat.erreur = QStringLiteral("Le programme ") + programme + raison;
        return resultat;
    };
    // The name is taken as a path, here and by execve: PATH is not searched, so a bare name means
    // a file of the current folder.
    const QFileInfo info(programme);
    if (!info.isFile() || !info.isExecutable())
        return Echec(Fin_processus::Non_demarre, QStringLiteral(" est introuvable ou ne peut pas être lancé."));

    // Everything the child needs is made before it exists.
    const QByteArray chemin = QFile::encodeName(programme);
    std::vector<QByteArray> mots{chemin};
    for (const QString& a : arguments) mots.push_back(QFile::encodeName(a));
    // argv points into the buffers of mots, which must stay alive and unchanged until the fork.
    // The first word is the program's path, and the null pointer ends the list as execve requires.
    std::vector<char*> argv;
    for (QByteArray& m : mots) argv.push_back(m.data());
    argv.push_back(nullptr);
    static char path[] = "PATH=/usr/bin:/bin";
    static char langue[] = "LC_ALL=C";
    char* envp[] = {path, langue, nullptr};
    // A file size of 0 bears on regular files, not on the pipe, so the program can still write its
    // output.
    std::vector<Limite> bornes{{RLIMIT_FSIZE, 0}, {RLIMIT_CORE, 0}};
    if (limites.memoire_octets > 0) bornes.push_back({RLIMIT_AS, rlim_t(limites.memoire_octets)});
    if (limites.temps_processeur_s > 0) bornes.push_back({RLIMIT_CPU, rlim_t(limites.temps_processeur_s)});
    // The system compares this limit with descriptor numbers, so the three standard ones count: 8
    // leaves room for five more.
    if (limites.fichiers_ouverts > 0) bornes.push_back({RLIMIT_NOFILE, rlim_t(limites.fichiers_ouverts)});
    if (limites.sans_processus) bornes.push_back({RLIMIT_NPROC, 0});

    int tube[2];
    if (pipe2(tube, O_CLOEXEC) != 0)
        return Echec(Fin_processus::Non_demarre, QStringLiteral(" n'a pas pu être lancé (pas de tube)."));
    const int nul = open("/dev/null", O_RDWR | O_CLOEXEC);
    // A failed open of /dev/null takes the same way out as a failed fork.
    const pid_t enfant = nul < 0 ? -1 : fork();
    if (enfant == 0)
        Lance_dans_l_enfant(nul, tube[1], chemin.constData(), argv.data(), envp, bornes.data(), int(bornes.size()));
    // The parent must give up its writing end: while it stayed open, read would never see the end
    // of the output.
    close(tube[1]);
    if (nul >= 0) close(nul);
    if (enfant < 0) {
        close(tube[0]);
        return Echec(Fin_processus::Non_demarre, QStringLiteral(" n'a pas pu être lancé (") +
                                                     QString::fromLocal8Bit(strerror(errno)) + QLatin1Char(')'));
    }

    QElapsedTimer minuteur;
    minuteur.start();
    // Without a time limit this stays at the largest int, so the loops below never run out of
    // time.
    const auto Reste_ms = [&]() -> qint64 {
        return limites.delai_ms > 0 ? limites.delai_ms - minuteur.elapsed() : std::numeric_limits<int>::max();
    };
    bool fin_sortie = false;
    bool trop_longue = false;
    char tampon[65536];
    while (!fin_sortie && !trop_longue && Reste_ms() > 0) {
        pollfd p{tube[0], POLLIN, 0};
        const int pret = poll(&p, 1, int(std::min<qint64>(Reste_ms(), 1000)));
        if (pret < 0 && errno == EINTR) continue;
        if (pret < 0) break;
        if (pret == 0) continue;
        // When the last writer closes the pipe, poll also returns, and read then gives 0: that is
        // the end of the output.
        const ssize_t n = read(tube[0], tampon, sizeof tampon);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fin_sortie = true;
            break;
        }
        // With a limit of 100 and 80 bytes held, reading 50 more keeps 20 and stops; reading 20
        // reaches exactly 100 and is accepted.
        if (limites.sortie_octets > 0 && sortie.size() + n > limites.sortie_octets) {
            sortie.append(tampon, qsizetype(limites.sortie_octets - sortie.size()));
            trop_longue = true;
        } else {
            sortie.append(tampon, qsizetype(n));
        }
    }
    close(tube[0]);
    // Its output closed, it is at its end: wait for it within what is left of its time.
    int statut = 0;
    // A program may close its output and run on, so its end is looked for every millisecond
    // without blocking. When the reading stopped for another reason, fini stays 0 and the kill
    // below follows at once.
    pid_t fini = 0;
    while (fin_sortie && (fini = waitpid(enfant, &statut, WNOHANG)) == 0 && Reste_ms() > 0) usleep(1000);
    if (fini != enfant) {
        kill(enfant, SIGKILL);
        // The killed child is still collected, or it would remain as a zombie; a wait cut short by
        // a signal is taken up again.
        while (waitpid(enfant, &statut, 0) < 0 && errno == EINTR) {}
        if (trop_longue)
            return Echec(Fin_processus::Sortie_trop_longue, QStringLiteral(" a écrit plus de ") +
                                                                QString::number(limites.sortie_octets) +
                                                                QStringLiteral(" octets : il a été arrêté."));
        return Echec(Fin_processus::Delai_depasse, QStringLiteral(" ne s'est pas terminé dans le délai de ") +
                                                       QString::number(limites.delai_ms) +
                                                       QStringLiteral(" ms : il a été arrêté."));
    }
    if (WIFSIGNALED(statut)) {
        // SIGXCPU comes from the soft processor limit, so it is told as time run out and not as a
        // crash.
        if (WTERMSIG(statut) == SIGXCPU)
            return Echec(Fin_processus::Delai_depasse, QStringLiteral(" a dépassé son temps de calcul de ") +
                                                           QString::number(limites.temps_processeur_s) +
                                                           QStringLiteral(" s : il a été arrêté."));
        return Echec(Fin_processus::Interrompu, QStringLiteral(" s'est arrêté anormalement (signal ") +
                                                    QString::number(WTERMSIG(statut)) + QStringLiteral(")."));
    }
    resultat.code_sortie = WEXITSTATUS(statut);
    // A program that itself ends with 127 cannot be told from one that was not run.
    if (resultat.code_sortie == statut_non_lance)
        return Echec(Fin_processus::Non_demarre, QStringLiteral(" n'a pas pu être lancé."));
    resultat.fin = Fin_processus::Termine;
    return resultat;
}

QStringList Decoupe_ligne_commande(const QString& ligne) { return QProcess::splitCommand(ligne); }

void Termine_processus_nommes(const QString& nom) {
    // A process whose executable and command line cannot be read gives empty names, which an empty
    // `nom` would match. A name with a slash could never equal a file name.
    if (nom.isEmpty() || nom.contains(QLatin1Char('/'))) return;
    const qint64 moi = static_cast<qint64>(::getpid());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& p : pids) {
        bool ok = false;
        const qint64 pid = p.toLongLong(&ok);
        // /proc also holds folders that are not processes, such as /proc/sys; their names are not
        // numbers.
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
        // The arguments in cmdline are separated by null bytes: "/opt/a/outil\0-v" gives
        // "/opt/a/outil", compared below as "outil".
        if (f.open(QIODevice::ReadOnly)) nom_lance = QString::fromLocal8Bit(f.readAll().split('\0').value(0));
        if (QFileInfo(executable).fileName() == nom || QFileInfo(nom_lance).fileName() == nom)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
}

}  // namespace platform
