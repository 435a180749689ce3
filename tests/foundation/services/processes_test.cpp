#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUuid>

#include <signal.h>
#include <unistd.h>

#include "common/testsupport.h"
#include "foundation/services/processes.h"
#include "foundation/startup/globals.h"

using namespace foundation;

// Nothing here hangs on the machine's speed: a program that ends is given far more time than any
// machine needs (or none, 0), and the one that outlasts its time never ends by itself.
TEST(Processus, Lance_et_attend) {
    EXPECT_FALSE(Lance_et_attend(testsupport::Chemin("absent"), 0));  // cannot start: False
    EXPECT_FALSE(Lance_et_attend(QString(), 0));

    // A program that ends within the time gives True, whatever its exit code.
    EXPECT_TRUE(Lance_et_attend(QStringLiteral("/bin/false"), 3600));

    // Words grouped by double quotes reach the program as one argument; nothing else is interpreted.
    QDir().mkpath(testsupport::Chemin("dossier a"));
    testsupport::Ecrit_fichier(testsupport::Chemin("source"), "contenu");
    EXPECT_TRUE(Lance_et_attend(QStringLiteral("/bin/cp \"") + testsupport::Chemin("source") + QStringLiteral("\" \"") +
                                    testsupport::Chemin("dossier a/copie;rm $HOME") + QStringLiteral("\""),
                                0));
    EXPECT_EQ(testsupport::Lit_fichier(testsupport::Chemin("dossier a/copie;rm $HOME")), QByteArray("contenu"));

    // One still running at the end of its time gives False, without waiting for its end.
    EXPECT_FALSE(Lance_et_attend(QStringLiteral("/bin/sleep infinity"), 1));
}

TEST(Processus, Termine_processus_par_nom) {
    // A copy of sleep under a name of this test alone.
    const QString nom = QStringLiteral("pirandel_attente_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString chemin = testsupport::Chemin(nom);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), chemin));
    QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    qint64 pid = 0;
    // It never ends by itself: only being ended ends it.
    ASSERT_TRUE(QProcess::startDetached(chemin, {QStringLiteral("infinity")}, QString(), &pid));
    auto vivant = [&] {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly)) return false;
        return !f.readAll().contains(") Z ");  // a zombie has ended
    };
    ASSERT_TRUE(vivant());
    Termine_processus(nom);
    const bool fini = testsupport::Attend_que([&] { return !vivant(); });
    if (!fini) ::kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_TRUE(fini);
}

TEST(Processus, Termine_processus_laisse_ceux_des_autres_utilisateurs) {
    // Another user's program needs the right to start one under that user.
    if (::getuid() != 0) GTEST_SKIP() << "il faut être root pour lancer un programme d'un autre utilisateur";
    const QString nom = QStringLiteral("pirandel_autre_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    // The same name, once for nobody and once for this user.
    auto lance = [&nom](const QStringList& avant) {
        qint64 pid = 0;
        QStringList arguments = avant;
        arguments << QStringLiteral("/bin/bash") << QStringLiteral("-c")
                  << QStringLiteral("exec -a %1 /bin/sleep infinity").arg(nom);
        EXPECT_TRUE(QProcess::startDetached(arguments.takeFirst(), arguments, QString(), &pid));
        return pid;
    };
    const qint64 autre =
        lance({QStringLiteral("/usr/bin/setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
               QStringLiteral("--clear-groups"), QStringLiteral("--")});
    const qint64 mien = lance({});
    auto vivant = [](qint64 pid) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly)) return false;
        return !f.readAll().contains(") Z ");
    };
    // Both are running under the name before anything is ended (each once its shell has given way
    // to the sleep; neither ends by itself).
    auto nom_lance = [](qint64 pid) {
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().split('\0').value(0)) : QString();
    };
    testsupport::Attend_que([&] { return nom_lance(autre) == nom && nom_lance(mien) == nom; });
    ASSERT_EQ(nom_lance(autre), nom);
    ASSERT_EQ(nom_lance(mien), nom);

    Termine_processus(nom);
    EXPECT_TRUE(testsupport::Attend_que([&] { return !vivant(mien); }));
    // Both would have been signalled together: the other user's is still there once this one is gone.
    QThread::msleep(200);
    EXPECT_TRUE(vivant(autre));
    for (qint64 pid : {autre, mien}) ::kill(static_cast<pid_t>(pid), SIGKILL);
}
