// The runtime folder a start from a plain shell lacks: made private, named in the environment, and
// then taken by the libraries without a complaint.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "common/testsupport.h"
#include "platform/system/system_info.h"

namespace {

QStringList avertissements;
void Note_avertissement(QtMsgType, const QMessageLogContext&, const QString& texte) { avertissements << texte; }

// The variables the test changes, put back when it ends.
class Environnement : public ::testing::Test {
protected:
    void SetUp() override {
        runtime_ = qgetenv("XDG_RUNTIME_DIR");
        tmpdir_ = qgetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", testsupport::Dossier_test().toUtf8());
        avertissements.clear();
    }
    void TearDown() override {
        Remet("XDG_RUNTIME_DIR", runtime_);
        Remet("TMPDIR", tmpdir_);
    }

private:
    static void Remet(const char* nom, const QByteArray& valeur) {
        if (valeur.isNull())
            qunsetenv(nom);
        else
            qputenv(nom, valeur);
    }
    QByteArray runtime_, tmpdir_;
};

constexpr QFile::Permissions prive =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

}  // namespace

TEST_F(Environnement, SansDossierDeSessionUnDossierPriveEstFait) {
    const QString attendu =
        testsupport::Dossier_test() + QStringLiteral("runtime-pirandel-") + QString::number(getuid());
    EXPECT_EQ(platform::Prepare_dossier_execution(), attendu);
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), attendu);
    EXPECT_EQ(QFileInfo(attendu).permissions(), prive);

    const QtMessageHandler avant = qInstallMessageHandler(Note_avertissement);
    const QString dossier = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qInstallMessageHandler(avant);
    EXPECT_EQ(dossier, attendu);
    EXPECT_TRUE(avertissements.isEmpty()) << avertissements.join('\n').toStdString();

    // The next start takes the same folder.
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(platform::Prepare_dossier_execution(), attendu);
}

TEST_F(Environnement, UnDossierOuvertAuxAutresEstFermeOuEcarte) {
    const QString propre =
        testsupport::Dossier_test() + QStringLiteral("runtime-pirandel-") + QString::number(getuid());
    // Readable by others (made by hand): closed to them and taken.
    ASSERT_TRUE(QDir().mkpath(propre));
    QFile::setPermissions(propre, prive | QFile::ReadOther | QFile::ExeOther);
    EXPECT_EQ(platform::Prepare_dossier_execution(), propre);
    EXPECT_EQ(QFileInfo(propre).permissions(), prive);

    // Writable by others: someone may have put files there, another folder is made.
    qunsetenv("XDG_RUNTIME_DIR");
    QFile::setPermissions(propre, prive | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const QString dossier = platform::Prepare_dossier_execution();
    EXPECT_NE(dossier, propre);
    EXPECT_TRUE(dossier.startsWith(testsupport::Dossier_test() + QStringLiteral("runtime-pirandel-")));
    EXPECT_EQ(QFileInfo(dossier).permissions(), prive);
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), dossier);
}

TEST_F(Environnement, LeDossierDeLaSessionEstGarde) {
    qputenv("XDG_RUNTIME_DIR", "/run/user/4242");
    EXPECT_EQ(platform::Prepare_dossier_execution(), QStringLiteral("/run/user/4242"));
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/run/user/4242"));
}
