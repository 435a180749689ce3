#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/testsupport.h"
#include "platform/system/single_instance.h"

TEST(VerrouInstance, UneSecondeCopieEstRefuseeJusquALaFinDeLaPremiere) {
    const QString nom = QStringLiteral("pirandel-test-%1").arg(QCoreApplication::applicationPid());
    {
        platform::Verrou_instance premiere(nom);
        ASSERT_TRUE(premiere.Acquiert());
        platform::Verrou_instance seconde(nom);
        EXPECT_FALSE(seconde.Acquiert());
    }
    platform::Verrou_instance apres(nom);
    EXPECT_TRUE(apres.Acquiert());
}

using Variable = testsupport::Variable_environnement;

TEST(VerrouInstance, SansDossierDExecutionLeVerrouVaDansLeDossierPriveDuTemporaire) {
    // No usable runtime folder: the variable names a file, and so does Qt's own fallback.
    const QString tmp = testsupport::Chemin("tmp");
    QDir().mkpath(tmp);
    testsupport::Ecrit_fichier(testsupport::Chemin("pas_un_dossier"), "x");
    Variable runtime("XDG_RUNTIME_DIR", testsupport::Chemin("pas_un_dossier").toUtf8());
    Variable tmpdir("TMPDIR", tmp.toUtf8());
    const passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    testsupport::Ecrit_fichier(tmp + QStringLiteral("/runtime-") + QString::fromLocal8Bit(pw->pw_name), "x");

    // A link planted where the lock used to go loose in the temporary folder catches nothing.
    const QString cible = testsupport::Chemin("cible");
    testsupport::Ecrit_fichier(cible, "intact");
    QFile::link(cible, tmp + QStringLiteral("/pirandel-test-") + QString::number(getuid()) + QStringLiteral(".lock"));

    const QString prive = tmp + QStringLiteral("/pirandel-test-") + QString::number(getuid()) + QLatin1Char('/');
    {
        platform::Verrou_instance premiere(QStringLiteral("Pirandel-test"));
        EXPECT_EQ(premiere.Chemin(), prive + QStringLiteral("pirandel-test.lock"));
        ASSERT_TRUE(premiere.Acquiert());
        EXPECT_EQ(testsupport::Mode_fichier(prive), 0700);
        EXPECT_EQ(testsupport::Mode_fichier(premiere.Chemin()), 0600);
        platform::Verrou_instance seconde(QStringLiteral("Pirandel-test"));
        EXPECT_FALSE(seconde.Acquiert());
    }
    EXPECT_EQ(testsupport::Lit_fichier(cible), QByteArray("intact"));

    // A private folder that others may write in is not used: no lock, and the program is not
    // refused for that.
    ::chmod(QFile::encodeName(prive).constData(), 0777);
    platform::Verrou_instance ouverte(QStringLiteral("Pirandel-test"));
    EXPECT_TRUE(ouverte.Chemin().isEmpty());
    EXPECT_TRUE(ouverte.Acquiert());
}
