// The start-up benchmark: the program started on the demo's folder as the run command starts it,
// up to the first frame of its main window on the screen, against the floor: a Qt program that
// shows an empty main window, timed to the same point. Both then leave through their menu
// "Quitter", which is not timed. Both run under the same window system: a real X server when
// DISPLAY names one (scripts/bench.sh starts Xvfb when it can), else offscreen. Each time is the
// median of alternating trials, wall time from the start of the process and the CPU time it spent,
// the ratio the median of the trials' own ratios. A program that has not ended after a minute is
// stopped and the benchmark fails.
//
//   banc_demarrage [--essais N] [--dossier DIR]
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <vector>

#include "app/demo.h"
#include "mesure.h"
#include "platform/text/textfile.h"

extern char** environ;

namespace {

using banc::Ecrit;

// Starts a program with its arguments and the watch that notes its first frame and quits it;
// false with the reason when it could not start, did not end normally within a minute, or ended
// without drawing its main window.
bool Lance(const QByteArray& programme, const QList<QByteArray>& arguments, const QByteArray& mesure,
           banc::Temps& temps, QString& raison) {
    QFile::remove(QString::fromLocal8Bit(mesure));
    std::vector<QByteArray> env;
    for (char** e = environ; *e; ++e)
        if (qstrncmp(*e, "LD_PRELOAD=", 11) != 0 && qstrncmp(*e, "BANC_MESURE=", 12) != 0) env.emplace_back(*e);
    env.emplace_back(QByteArray("LD_PRELOAD=") + BANC_GUET);
    env.emplace_back("BANC_MESURE=" + mesure);
    std::vector<char*> envp;
    for (QByteArray& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    QList<QByteArray> args{programme};
    args += arguments;
    std::vector<char*> argv;
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const qint64 debut = banc::Horloge(CLOCK_MONOTONIC);
    pid_t pid = 0;
    // The programs' own messages (the window system's notices) would drown the figures.
    posix_spawn_file_actions_t sorties;
    posix_spawn_file_actions_init(&sorties);
    posix_spawn_file_actions_addopen(&sorties, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&sorties, 2, "/dev/null", O_WRONLY, 0);
    const int lance = posix_spawn(&pid, programme.constData(), &sorties, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&sorties);
    if (lance != 0) {
        raison = QStringLiteral("impossible de le lancer");
        return false;
    }
    // A program stopped on a box nobody sees (another copy already running, a setting refused)
    // would hold the benchmark for ever.
    int statut = 0;
    pid_t fini = 0;
    const qint64 limite = debut + qint64(60) * 1000000000;
    while ((fini = waitpid(pid, &statut, WNOHANG)) == 0 && banc::Horloge(CLOCK_MONOTONIC) < limite) usleep(5000);
    if (fini == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &statut, 0);
        raison = QStringLiteral("pas terminé au bout d'une minute (une fenêtre attend-elle une réponse ?)");
        return false;
    }
    if (fini != pid || !WIFEXITED(statut) || WEXITSTATUS(statut) != 0) {
        raison = QStringLiteral("terminé anormalement");
        return false;
    }
    QFile f(QString::fromLocal8Bit(mesure));
    const QList<QByteArray> champs =
        f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().split(' ') : QList<QByteArray>{};
    if (champs.size() != 2) {
        raison = QStringLiteral("sa fenêtre principale ne s'est pas affichée");
        return false;
    }
    temps.mur = champs[0].toLongLong() - debut;
    temps.cpu = champs[1].toLongLong();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    int essais = 7;
    QString dossier;
    const QStringList args = application.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--essais"))
            essais = std::max(1, args[i + 1].toInt());
        else if (args[i] == QStringLiteral("--dossier"))
            dossier = args[i + 1];
    }
    QTemporaryDir temporaire;
    if (dossier.isEmpty()) dossier = temporaire.path();
    dossier = platform::Avec_separateur_final(dossier);
    QString erreur;
    Ecrit(QStringLiteral("Préparation du dossier de démonstration..."));
    if (!app::Prepare_demo(dossier, erreur)) {
        Ecrit(QStringLiteral("Impossible de préparer la démonstration : ") + erreur);
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray d = QFile::encodeName(dossier);
    const QList<QByteArray> arguments_programme{"-R" + d, "-M" + d, "-T"};

    const QByteArray mesure = QFile::encodeName(temporaire.filePath(QStringLiteral("premier_affichage.txt")));
    const bool serveur_x = qgetenv("QT_QPA_PLATFORM") == "xcb";
    std::vector<banc::Temps> projet, plancher;
    for (int i = 0; i < essais; ++i) {
        banc::Temps t;
        QString raison;
        if (!Lance(BANC_FENETRE_VIDE, {}, mesure, t, raison)) {
            Ecrit(QStringLiteral("La fenêtre vide : ") + raison + QLatin1Char('.'));
            return 1;
        }
        plancher.push_back(t);
        if (!Lance(BANC_PROGRAMME, arguments_programme, mesure, t, raison)) {
            Ecrit(QStringLiteral("Le programme : ") + raison + QLatin1Char('.'));
            return 1;
        }
        projet.push_back(t);
    }
    Ecrit(banc::Ligne_rapport(serveur_x ? QStringLiteral("Démarrage jusqu'à la première image (serveur X)")
                                        : QStringLiteral("Démarrage jusqu'à la première image (offscreen)"),
                              projet, plancher));
    return 0;
}
