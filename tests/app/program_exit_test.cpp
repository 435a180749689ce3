// The real program, started as a user starts it on the demo's folder and left through its menu
// "Quitter": it must end cleanly. The test-wide reset of the program's state does not run there,
// so what outlives the application object shows.
#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include "common/testsupport.h"

namespace {

struct Execution {
    bool finie = false;
    QProcess::ExitStatus statut = QProcess::CrashExit;
    int code = -1;
    QString sorties;
};

Execution Lance(const QString& programme, const QStringList& arguments, const QProcessEnvironment& environnement) {
    QProcess p;
    p.setProcessEnvironment(environnement);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programme, arguments);
    Execution e;
    e.finie = p.waitForFinished(testsupport::garde_ms);
    if (!e.finie) {
        p.kill();
        p.waitForFinished();
    }
    e.statut = p.exitStatus();
    e.code = p.exitCode();
    e.sorties = QString::fromLocal8Bit(p.readAll());
    return e;
}

// A start from a plain shell: no runtime folder from the session, a temporary folder of the test's.
QProcessEnvironment Environnement() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    const QString tmp = testsupport::Chemin(QStringLiteral("tmp"));
    QDir().mkpath(tmp);
    env.insert(QStringLiteral("TMPDIR"), tmp);
    return env;
}

}  // namespace

TEST(FinDuProgramme, QuitterTermineLeProgrammeProprement) {
    const QProcessEnvironment env = Environnement();
    const QString demo = testsupport::Chemin(QStringLiteral("demo/"));
    const Execution preparation = Lance(QStringLiteral(PIRANDEL_DEMO), {demo}, env);
    ASSERT_TRUE(preparation.finie && preparation.statut == QProcess::NormalExit && preparation.code == 0)
        << preparation.sorties.toStdString();
    const QByteArray ini = testsupport::Lit_fichier(demo + QStringLiteral("PIRANDEL.INI"));

    QProcessEnvironment avec_quitter = env;
    avec_quitter.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PIRANDEL_QUITTE));
    const Execution e =
        Lance(QStringLiteral(PIRANDEL_PROGRAMME),
              {QStringLiteral("-R") + demo, QStringLiteral("-M") + demo, QStringLiteral("-T")}, avec_quitter);
    ASSERT_TRUE(e.finie) << "le programme ne s'est pas arrêté :\n" << e.sorties.toStdString();
    EXPECT_EQ(e.statut, QProcess::NormalExit) << e.sorties.toStdString();
    EXPECT_EQ(e.code, 0) << e.sorties.toStdString();
    // A start from a plain shell is quiet: the program makes its own runtime folder.
    EXPECT_FALSE(e.sorties.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << e.sorties.toStdString();
    // A start and a stop leave the demo's settings as they were laid out.
    EXPECT_EQ(testsupport::Lit_fichier(demo + QStringLiteral("PIRANDEL.INI")), ini);
}
