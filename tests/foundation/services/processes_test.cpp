#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUuid>

#include <signal.h>

#include "common/testsupport.h"
#include "foundation/services/processes.h"
#include "foundation/startup/globals.h"

using namespace foundation;

TEST(Processus, Lance_et_attend) {
    QElapsedTimer chrono;
    chrono.start();
    EXPECT_FALSE(Lance_et_attend(testsupport::Chemin("absent"), 0));  // cannot start: False at once
    EXPECT_FALSE(Lance_et_attend(QString(), 0));
    EXPECT_LT(chrono.elapsed(), 5000);

    // A program that ends within the time gives True, whatever its exit code.
    EXPECT_TRUE(Lance_et_attend(QStringLiteral("/bin/false"), 5));

    // Words grouped by double quotes reach the program as one argument; nothing else is interpreted.
    QDir().mkpath(testsupport::Chemin("dossier a"));
    testsupport::Ecrit_fichier(testsupport::Chemin("source"), "contenu");
    EXPECT_TRUE(Lance_et_attend(QStringLiteral("/bin/cp \"") + testsupport::Chemin("source") + QStringLiteral("\" \"") +
                                    testsupport::Chemin("dossier a/copie;rm $HOME") + QStringLiteral("\""),
                                5));
    EXPECT_EQ(testsupport::Lit_fichier(testsupport::Chemin("dossier a/copie;rm $HOME")), QByteArray("contenu"));

    chrono.restart();
    EXPECT_FALSE(Lance_et_attend(QStringLiteral("/bin/sleep 20"), 1));
    EXPECT_LT(chrono.elapsed(), 8000);
}

TEST(Processus, Termine_processus_par_nom) {
    // A copy of sleep under a name of this test alone.
    const QString nom = QStringLiteral("pirandel_attente_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString chemin = testsupport::Chemin(nom);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), chemin));
    QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    qint64 pid = 0;
    ASSERT_TRUE(QProcess::startDetached(chemin, {QStringLiteral("30")}, QString(), &pid));
    auto vivant = [&] {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly)) return false;
        return !f.readAll().contains(") Z ");  // a zombie has ended
    };
    ASSERT_TRUE(vivant());
    Termine_processus(nom);
    QElapsedTimer chrono;
    chrono.start();
    while (vivant() && chrono.elapsed() < 5000) QThread::msleep(20);
    const bool fini = !vivant();
    if (!fini) ::kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_TRUE(fini);
}
