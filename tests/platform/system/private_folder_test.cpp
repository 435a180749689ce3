#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>

#include "common/child_program.h"
#include "common/group_accounts.h"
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

namespace {

// A piece run as a user of the mill's group: each folder given is made ready as its kind says
// ("prive", "travail" or "sous"), and what became of it ("ok", or the reason) is written on its
// output, a line each after "issue: " (the first argument is not used).
const testsupport::Enregistre_piece_enfant piece_dossiers("prepare_dossiers", [](const QStringList& a) {
    QByteArray lignes;
    for (qsizetype i = 1; i + 1 < a.size(); i += 2) {
        QString raison;
        const QString& sorte = a[i];
        const bool fait = sorte == QLatin1String("prive") ? platform::Prepare_dossier_prive(a[i + 1], &raison)
                          : sorte == QLatin1String("travail")
                              ? platform::Prepare_dossier_de_travail(a[i + 1], &raison)
                              : platform::Prepare_sous_dossier_de_travail(a[i + 1], &raison);
        lignes += "issue: " + (fait ? QStringLiteral("ok") : raison).toUtf8() + '\n';
    }
    std::fwrite(lignes.constData(), 1, size_t(lignes.size()), stdout);
    std::fflush(stdout);
});

}  // namespace

// Work folders as a user of the mill's group (pir-poste-a) finds them: the user's alone, or the
// group's, whoever owns it; made as the folder they are made in is shared, a folder the program
// keeps in a group's folder given to the group; a folder others may write in, or a group the user
// is not of, or another user's own, or a link, refused as before, and the private folders of the
// user alone as they were.
TEST(DossierDeTravail, DeLUtilisateurOuDeSonGroupe) {
    QString raison;
    const testsupport::Comptes_moulin comptes = testsupport::Comptes_du_moulin(raison);
    if (!raison.isEmpty()) GTEST_SKIP() << raison.toStdString();
    const QString d = testsupport::Dossier_test();
    ::chmod(QFile::encodeName(d).constData(), 0711);
    const uid_t a = comptes.a.uid, b = comptes.b.uid;
    const gid_t moulin = comptes.gid, dehors = comptes.dehors.gid;
    struct Cas {
        const char* sorte;
        const char* nom;
        int mode;  // of a folder made by the test; -1: none, -2: a link to "groupe"
        uid_t proprietaire;
        gid_t groupe;
        const char* issue;  // "ok" or the reason, %1 the folder
        int mode_apres;     // -1: as it was
        gid_t groupe_apres;
    };
    const Cas cas[] = {
        {"travail", "groupe", 02770, 0, moulin, "ok", 02770, moulin},
        {"travail", "groupe/neuf", -1, 0, 0, "ok", 02770, moulin},
        {"travail", "groupe-lisible", 02775, a, moulin, "ok", 02770, moulin},
        {"travail", "groupe-dehors", 0775, 0, dehors,
         "Le dossier %1 est ouvert en écriture au groupe pir-dehors, dont l'utilisateur n'est pas.", -1, dehors},
        {"travail", "tous", 0777, a, moulin, "Le dossier %1 est ouvert en écriture à d'autres utilisateurs.", -1,
         moulin},
        {"travail", "de-b", 0755, b, moulin, "Le dossier %1 appartient à un autre utilisateur (pir-poste-b).", -1,
         moulin},
        {"travail", "lien", -2, 0, 0, "Le dossier %1 est un lien symbolique : un dossier réel est attendu.", -1, 0},
        // Kept in a group's folder: given to the group; the site's own folder, never.
        {"sous", "groupe/prive-de-a", 0700, a, comptes.a.gid, "ok", 02770, moulin},
        {"travail", "groupe/prive-a", 0700, a, comptes.a.gid, "ok", 0700, comptes.a.gid},
        {"sous", "a-seul", 0700, a, comptes.a.gid, "ok", 0700, comptes.a.gid},
        {"sous", "a-seul/neuf", -1, 0, 0, "ok", 0700, comptes.a.gid},
        // The folders of the user alone take no group.
        {"prive", "groupe", 02770, 0, moulin, "Le dossier %1 appartient à un autre utilisateur (root).", -1, moulin},
    };
    QStringList arguments{QString()};
    for (const Cas& c : cas) {
        const QString chemin = d + QLatin1String(c.nom);
        if (c.mode >= 0 && !QFileInfo(chemin).isDir()) {
            QDir().mkpath(chemin);
            ASSERT_EQ(::chown(QFile::encodeName(chemin).constData(), c.proprietaire, c.groupe), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(chemin).constData(), static_cast<mode_t>(c.mode)), 0);
        }
        if (c.mode == -2) {
            ASSERT_TRUE(QFile::link(d + QStringLiteral("groupe"), chemin));
        }
        arguments << QLatin1String(c.sorte) << chemin + QLatin1Char('/');
    }
    // What A left in the folder made before it was shared: a file, a folder with a file A marked
    // read-only, and a link to a file of root's.
    const QString laisse = d + QStringLiteral("groupe/prive-de-a/");
    const auto de_a = [&](const QString& chemin, mode_t mode) {
        ASSERT_EQ(::lchown(QFile::encodeName(chemin).constData(), a, comptes.a.gid), 0);
        if (mode) {
            ASSERT_EQ(::chmod(QFile::encodeName(chemin).constData(), mode), 0);
        }
    };
    testsupport::Ecrit_fichier(laisse + QStringLiteral("f.txt"), "f");
    de_a(laisse + QStringLiteral("f.txt"), 0600);
    QDir().mkpath(laisse + QStringLiteral("sous"));
    de_a(laisse + QStringLiteral("sous"), 0700);
    testsupport::Ecrit_fichier(laisse + QStringLiteral("sous/g.txt"), "g");
    de_a(laisse + QStringLiteral("sous/g.txt"), 0400);
    testsupport::Ecrit_fichier(d + QStringLiteral("de-root.txt"), "r");
    ASSERT_EQ(::chmod(QFile::encodeName(d + QStringLiteral("de-root.txt")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(d + QStringLiteral("de-root.txt"), laisse + QStringLiteral("lien")));
    de_a(laisse + QStringLiteral("lien"), 0);
    QStringList issues;
    {
        testsupport::Enfant enfant(QStringLiteral("prepare_dossiers"), arguments, testsupport::Identite(comptes.a));
        ASSERT_FALSE(enfant.Attend(d + QStringLiteral("jamais")));
        for (const QString& ligne : enfant.Sortie().split('\n'))
            if (ligne.startsWith(QLatin1String("issue: "))) issues << ligne.mid(7);
    }
    ASSERT_EQ(issues.size(), qsizetype(std::size(cas)));
    for (size_t k = 0; k < std::size(cas); ++k) {
        const Cas& c = cas[k];
        const QString chemin = d + QLatin1String(c.nom);
        SCOPED_TRACE(std::string(c.sorte) + " " + c.nom);
        const QString issue = QString::fromUtf8(c.issue);
        EXPECT_EQ(issues[qsizetype(k)], issue.contains(QLatin1String("%1")) ? issue.arg(chemin) : issue);
        if (c.mode == -2) continue;
        struct stat etat {};
        ASSERT_EQ(::lstat(QFile::encodeName(chemin).constData(), &etat), 0);
        EXPECT_EQ(int(etat.st_mode & 07777), c.mode_apres >= 0 ? c.mode_apres : c.mode);
        EXPECT_EQ(etat.st_gid, c.groupe_apres);
    }
    // Given to the group with it; the link left as it is, its target untouched.
    for (const auto& [nom, mode] :
         {std::pair{"f.txt", 0660}, std::pair{"sous", 02770}, std::pair{"sous/g.txt", 0440}}) {
        struct stat etat {};
        ASSERT_EQ(::lstat(QFile::encodeName(laisse + QLatin1String(nom)).constData(), &etat), 0);
        EXPECT_EQ(int(etat.st_mode & 07777), mode) << nom;
        EXPECT_EQ(etat.st_gid, moulin) << nom;
    }
    struct stat cible {};
    ASSERT_EQ(::stat(QFile::encodeName(d + QStringLiteral("de-root.txt")).constData(), &cible), 0);
    EXPECT_EQ(int(cible.st_mode & 07777), 0600);
    EXPECT_EQ(cible.st_gid, 0u);
}
