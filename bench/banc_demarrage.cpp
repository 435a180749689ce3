// The start-up benchmark: the program started on the demo's folder as the run command starts it,
// up to its main window and out through its menu "Quitter", against the floor: a Qt program that
// shows an empty main window and leaves the same way. Both run under the same window system
// (offscreen unless QT_QPA_PLATFORM says otherwise); each time is the median of alternating
// trials, wall time and the CPU time of the started process, the ratio the median of the trials'
// own ratios.
//
//   banc_demarrage [--essais N] [--dossier DIR]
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

// Starts a program with its arguments and the watch that quits it once its main window is shown;
// false when it could not start or did not end normally.
bool Lance(const QByteArray& programme, const QList<QByteArray>& arguments, banc::Temps& temps) {
    std::vector<QByteArray> env;
    for (char** e = environ; *e; ++e)
        if (qstrncmp(*e, "LD_PRELOAD=", 11) != 0) env.emplace_back(*e);
    env.emplace_back(QByteArray("LD_PRELOAD=") + BANC_GUET);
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
    if (lance != 0) return false;
    int statut = 0;
    rusage u{};
    if (wait4(pid, &statut, 0, &u) != pid) return false;
    temps.mur = banc::Horloge(CLOCK_MONOTONIC) - debut;
    temps.cpu = (qint64(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000000000 +
                (qint64(u.ru_utime.tv_usec) + u.ru_stime.tv_usec) * 1000;
    return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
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

    std::vector<banc::Temps> projet, plancher;
    for (int i = 0; i < essais; ++i) {
        banc::Temps t;
        if (!Lance(BANC_FENETRE_VIDE, {}, t)) {
            Ecrit(QStringLiteral("La fenêtre vide ne s'est pas terminée normalement."));
            return 1;
        }
        plancher.push_back(t);
        if (!Lance(BANC_PROGRAMME, arguments_programme, t)) {
            Ecrit(QStringLiteral("Le programme ne s'est pas terminé normalement."));
            return 1;
        }
        projet.push_back(t);
    }
    Ecrit(banc::Ligne_rapport(QStringLiteral("Démarrage jusqu'à la fenêtre principale"), projet, plancher));
    return 0;
}
