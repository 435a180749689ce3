#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include "common/testsupport.h"
#include "platform/system/private_folder.h"

using Variable = testsupport::Variable_environnement;

TEST(DossierPrive, NomDansLeDossierTemporaire) {
    const QString uid = QString::number(getuid());
    QDir().mkpath(testsupport::Chemin("tmp"));
    {
        Variable tmp("TMPDIR", testsupport::Chemin("tmp/").toUtf8());
        EXPECT_EQ(platform::Dossier_temporaire_prive(QStringLiteral("pirandel")),
                  testsupport::Chemin("tmp/pirandel-") + uid + QLatin1Char('/'));
    }
    // A $TMPDIR that names no folder: the system's /tmp, never the root of the disk.
    Variable absent("TMPDIR", testsupport::Chemin("absent").toUtf8());
    EXPECT_EQ(platform::Dossier_temporaire_prive(QStringLiteral("pirandel")),
              QStringLiteral("/tmp/pirandel-") + uid + QLatin1Char('/'));
}

TEST(DossierPrive, CreeRepareOuRefuse) {
    // Missing, parents included: made with mode 0700.
    const QString neuf = testsupport::Chemin("a/b/prive/");
    QString raison;
    ASSERT_TRUE(platform::Prepare_dossier_prive(neuf, &raison)) << raison.toStdString();
    EXPECT_EQ(testsupport::Mode_fichier(neuf), 0700);
    EXPECT_TRUE(platform::Prepare_dossier_prive(neuf));  // and accepted as it is

    // Left readable by others (the usual mode of an earlier copy's folder): repaired.
    const QString lisible = testsupport::Chemin("lisible");
    QDir().mkpath(lisible);
    ::chmod(QFile::encodeName(lisible).constData(), 0755);
    EXPECT_TRUE(platform::Prepare_dossier_prive(lisible));
    EXPECT_EQ(testsupport::Mode_fichier(lisible), 0700);

    struct Cas {
        const char* nom;
        int mode;  // of a folder made by the test; -1: something else stands under the name
        const char* raison;
    };
    const QString d = testsupport::Dossier_test();
    testsupport::Ecrit_fichier(d + "fichier", "x");
    ASSERT_TRUE(QFile::link(neuf, d + "lien"));
    for (const Cas& c : {Cas{"groupe", 0770, "Le dossier %1 est ouvert en écriture à d'autres utilisateurs."},
                         Cas{"tous", 01777, "Le dossier %1 est ouvert en écriture à d'autres utilisateurs."},
                         Cas{"lien", -1, "Le dossier %1 est un lien symbolique : un dossier réel est attendu."},
                         Cas{"fichier", -1, "%1 n'est pas un dossier."}}) {
        const QString chemin = d + QLatin1String(c.nom);
        if (c.mode >= 0) {
            QDir().mkpath(chemin);
            ::chmod(QFile::encodeName(chemin).constData(), static_cast<mode_t>(c.mode));
        }
        raison.clear();
        EXPECT_FALSE(platform::Prepare_dossier_prive(chemin + QLatin1Char('/'), &raison)) << c.nom;
        EXPECT_EQ(raison, QString::fromUtf8(c.raison).arg(chemin)) << c.nom;
        // A refused folder is left as it was.
        if (c.mode >= 0) {
            EXPECT_EQ(testsupport::Mode_fichier(chemin), c.mode) << c.nom;
        }
    }
    EXPECT_EQ(testsupport::Mode_fichier(neuf), 0700);  // the link's target was not touched
}

TEST(DossierPrive, DossierDUnAutreUtilisateurRefuse) {
    if (getuid() != 0) GTEST_SKIP() << "il faut être root pour donner un dossier à un autre utilisateur";
    const QString chemin = testsupport::Chemin("autre");
    QDir().mkpath(chemin);
    ::chmod(QFile::encodeName(chemin).constData(), 0700);
    ASSERT_EQ(::chown(QFile::encodeName(chemin).constData(), 65534, 65534), 0);
    QString raison;
    EXPECT_FALSE(platform::Prepare_dossier_prive(chemin, &raison));
    EXPECT_TRUE(raison.startsWith(QStringLiteral("Le dossier ") + chemin +
                                  QStringLiteral(" appartient à un autre utilisateur (")))
        << raison.toStdString();
}
