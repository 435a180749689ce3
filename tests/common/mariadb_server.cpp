#include "common/mariadb_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "common/testsupport.h"

namespace testsupport {
namespace {

QString Programme(const QString& nom) {
    for (const char* d : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
        const QString p = QLatin1String(d) + nom;
        if (QFile::exists(p)) return p;
    }
    return nom;
}

// Runs a program and waits for its end (a loaded machine may take its time). Gives its standard
// output; throws on failure.
QString Lance(const QString& programme, const QStringList& arguments, const QByteArray& entree = {}) {
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForStarted(-1)) throw std::runtime_error(("impossible de lancer " + programme).toStdString());
    if (!entree.isEmpty()) p.write(entree);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((programme + " : " + QString::fromUtf8(p.readAllStandardError())).toStdString());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A freshly installed data folder, made once per machine and MariaDB version (under a lock, as
// test programs run side by side) and copied for each server: installing takes seconds.
void Copie_modele(const QString& donnees, const QStringList& options) {
    const QString version = Lance(Programme(QStringLiteral("mariadbd")), {QStringLiteral("--version")}) +
                            QStringList(options).filter(QStringLiteral("--innodb")).join(' ');
    const QString modele =
        QDir::tempPath() +
        QStringLiteral("/pirandel-mariadb-modele-%1-%2")
            .arg(getuid())
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(version.toUtf8(), QCryptographicHash::Md5).toHex().left(12)));
    const QByteArray verrou = (modele + QStringLiteral(".lock")).toUtf8();
    const int fd = open(verrou.constData(), O_CREAT | O_RDWR, 0600);
    if (fd < 0) throw std::runtime_error("verrou du modèle MariaDB");
    flock(fd, LOCK_EX);
    try {
        if (!QFile::exists(modele + QStringLiteral("/pret"))) {
            std::error_code ec;
            std::filesystem::remove_all(modele.toStdString(), ec);
            QDir().mkpath(modele + QStringLiteral("/tmp"));
            QStringList installation = {
                QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + modele + QStringLiteral("/data"),
                QStringLiteral("--user=root"), QStringLiteral("--auth-root-authentication-method=normal"),
                QStringLiteral("--skip-test-db")};
            for (const QString& o : options)
                if (!o.startsWith(QLatin1String("--tmpdir="))) installation << o;
            installation << QStringLiteral("--tmpdir=") + modele + QStringLiteral("/tmp");
            Lance(Programme(QStringLiteral("mariadb-install-db")), installation);
            QFile pret(modele + QStringLiteral("/pret"));
            pret.open(QIODevice::WriteOnly);
        }
        std::filesystem::copy((modele + QStringLiteral("/data")).toStdString(), donnees.toStdString(),
                              std::filesystem::copy_options::recursive);
    } catch (...) {
        flock(fd, LOCK_UN);
        close(fd);
        throw;
    }
    flock(fd, LOCK_UN);
    close(fd);
}

// Starts a program that dies with the test program, even when that one crashes; what it writes goes
// to the file `sortie` when one is given. Its process number.
pid_t Lance_enfant(const QString& programme, const QStringList& arguments, const QString& sortie = QString()) {
    std::vector<QByteArray> octets;
    octets.push_back(programme.toUtf8());
    for (const QString& a : arguments) octets.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (auto& o : octets) argv.push_back(o.data());
    argv.push_back(nullptr);
    const QByteArray fichier = sortie.toUtf8();
    const pid_t parent = getpid();
    const pid_t fils = fork();
    if (fils < 0) throw std::runtime_error("fork");
    if (fils == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);
        if (!fichier.isEmpty()) {
            const int fd = open(fichier.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) _exit(126);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return fils;
}

}  // namespace

Serveur_mariadb& Serveur_mariadb::Instance() {
    static Serveur_mariadb serveur;
    return serveur;
}

Serveur_mariadb::Serveur_mariadb() {
    try {
        Demarre();
    } catch (...) {
        Arrete();
        throw;
    }
}

Serveur_mariadb::~Serveur_mariadb() { Arrete(); }

QString Serveur_mariadb::Serveur() const { return QStringLiteral("127.0.0.1;PORT=%1").arg(port); }

QString Serveur_mariadb::Chaine_connexion(const QString& base) const {
    return QStringLiteral("DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=%1;DATABASE=%2;UID=%3;PWD=%4")
        .arg(port)
        .arg(base, Utilisateur(), Mot_de_passe());
}

void Serveur_mariadb::Demarre() {
    QByteArray modele = QDir::tempPath().toUtf8() + "/pirandel-mariadb-XXXXXX";
    if (!mkdtemp(modele.data())) throw std::runtime_error("mkdtemp");
    dossier = QString::fromUtf8(modele);
    const QString donnees = dossier + QStringLiteral("/data");
    // Its own temporary folder: servers of test programs running side by side would otherwise
    // share /tmp and trip over each other's temporary tables.
    QDir().mkpath(dossier + QStringLiteral("/tmp"));
    const QStringList options_innodb = {QStringLiteral("--innodb-log-file-size=8M"),
                                        QStringLiteral("--innodb-buffer-pool-size=32M"),
                                        QStringLiteral("--tmpdir=") + dossier + QStringLiteral("/tmp")};

    Copie_modele(donnees, options_innodb);

    // No port of its own: MariaDB cannot be told to take one of the system's choosing, and a number
    // chosen for it could be given to another program before it binds it. It listens on its socket
    // alone; the tests reach it over TCP through a relay that binds its own port (below).
    QStringList args = {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + donnees,
                        QStringLiteral("--socket=") + Socket(), QStringLiteral("--skip-networking"),
                        QStringLiteral("--user=root"), QStringLiteral("--pid-file=") + dossier + QStringLiteral("/pid"),
                        QStringLiteral("--log-error=") + dossier + QStringLiteral("/err.log"),
                        QStringLiteral("--skip-name-resolve"), QStringLiteral("--skip-log-bin"),
                        QStringLiteral("--character-set-server=utf8mb4"),
                        QStringLiteral("--collation-server=utf8mb4_unicode_ci"),
                        // A test server needs no durability: no disk flush at each commit (creating
                        // a schema is hundreds of commits).
                        QStringLiteral("--innodb-flush-log-at-trx-commit=0"),
                        QStringLiteral("--innodb-flush-method=nosync"), QStringLiteral("--skip-innodb-doublewrite")};
    args += options_innodb;
    const pid_t fils = Lance_enfant(Programme(QStringLiteral("mariadbd")), args);
    pid = fils;

    // Ready when it answers on its socket, which only this server can have made in its own folder;
    // or ended. The bound is only there so that a server gone wrong does not hold the test program
    // until CTest's own limit: a loaded machine may take its time.
    QElapsedTimer garde;
    garde.start();
    while (true) {
        int statut = 0;
        if (waitpid(fils, &statut, WNOHANG) == fils) {
            pid = 0;
            QFile journal(dossier + QStringLiteral("/err.log"));
            journal.open(QIODevice::ReadOnly);
            throw std::runtime_error("mariadbd s'est arrêté : " + journal.readAll().toStdString());
        }
        QProcess ping;
        ping.start(Programme(QStringLiteral("mariadb-admin")),
                   {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + Socket(), QStringLiteral("-uroot"),
                    QStringLiteral("ping")});
        if (ping.waitForFinished(-1) && ping.exitCode() == 0) break;
        if (garde.elapsed() > garde_ms) {
            Arrete();
            throw std::runtime_error("mariadbd ne répond pas");
        }
        QThread::msleep(50);
    }
    // Through the relay every client comes by the socket, as 'localhost'.
    const QString u = Utilisateur(), m = Mot_de_passe();
    Sql(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'; GRANT ALL ON *.* TO '%1'@'%' WITH GRANT OPTION;"
                       "CREATE USER '%1'@'localhost' IDENTIFIED BY '%2';"
                       "GRANT ALL ON *.* TO '%1'@'localhost' WITH GRANT OPTION;")
            .arg(u, m));
    Demarre_relais();
}

void Serveur_mariadb::Demarre_relais() {
    const QString sortie = dossier + QStringLiteral("/relais.log");
    pid_relais = Lance_enfant(Python_systeme(),
                              {Dossier_sources() + QStringLiteral("tests/common/tcp_relay.py"), Socket()}, sortie);
    // Its word (tests/common/local_server.h), from that very process, or its end.
    const QRegularExpression mot(QStringLiteral("^ECOUTE (\\d+) %1\n").arg(pid_relais),
                                 QRegularExpression::MultilineOption);
    while (true) {
        QFile f(sortie);
        const QString texte = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        const auto m = mot.match(texte);
        if (m.hasMatch()) {
            port = m.captured(1).toInt();
            return;
        }
        int statut = 0;
        if (waitpid(static_cast<pid_t>(pid_relais), &statut, WNOHANG) == pid_relais) {
            pid_relais = 0;
            throw std::runtime_error("le relais TCP de MariaDB s'est arrêté : " + texte.toStdString());
        }
        usleep(10000);
    }
}

void Serveur_mariadb::Arrete() {
    if (pid_relais > 0) {
        kill(static_cast<pid_t>(pid_relais), SIGKILL);
        int statut = 0;
        waitpid(static_cast<pid_t>(pid_relais), &statut, 0);
        pid_relais = 0;
    }
    if (pid > 0) {
        kill(static_cast<pid_t>(pid), SIGTERM);
        int statut = 0;
        bool fini = false;
        for (int i = 0; i < 100 && !fini; ++i) {
            if (waitpid(static_cast<pid_t>(pid), &statut, WNOHANG) == pid)
                fini = true;
            else
                usleep(50000);
        }
        if (!fini) {
            kill(static_cast<pid_t>(pid), SIGKILL);
            waitpid(static_cast<pid_t>(pid), &statut, 0);
        }
        pid = 0;
    }
    if (!dossier.isEmpty()) {
        std::error_code ec;
        std::filesystem::remove_all(dossier.toStdString(), ec);
        dossier.clear();
    }
}

void Serveur_mariadb::Cree_base(const QString& nom) {
    Sql(QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET utf8mb4;").arg(nom));
}

QString Serveur_mariadb::Sql(const QString& sql, const QString& base) {
    QStringList args = {QStringLiteral("--no-defaults"),
                        QStringLiteral("--socket=") + Socket(),
                        QStringLiteral("-uroot"),
                        QStringLiteral("--batch"),
                        QStringLiteral("--skip-column-names"),
                        QStringLiteral("--default-character-set=utf8mb4")};
    if (!base.isEmpty()) args << QStringLiteral("--database=") + base;
    return Lance(Programme(QStringLiteral("mariadb")), args, sql.toUtf8());
}

}  // namespace testsupport
