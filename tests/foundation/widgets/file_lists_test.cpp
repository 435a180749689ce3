// The lists of a file chooser: a path's parts, the folder list's moves and the file list's patterns.
#include <gtest/gtest.h>

#include <QDir>

#include "common/testsupport.h"
#include "foundation/widgets/file_lists.h"

using namespace foundation;

// The split falls at the last slash. "/porc.bmp" keeps "/" as its folder, "/a/b/" gives the folder
// "/a/b" with an empty name, and a bare name has an empty folder.
TEST(ListesFichiers, PartiesDUnChemin) {
    const struct {
        const char* chemin;
        const char* dossier;
        const char* nom;
    } cas[] = {{"/logos/porc.bmp", "/logos", "porc.bmp"},
               {"/porc.bmp", "/", "porc.bmp"},
               {"/a/b/", "/a/b", ""},
               {"porc.bmp", "", "porc.bmp"}};
    for (const auto& c : cas) {
        EXPECT_EQ(Dossier_du_chemin(c.chemin), c.dossier) << c.chemin;
        EXPECT_EQ(Nom_du_chemin(c.chemin), c.nom) << c.chemin;
    }
    EXPECT_EQ(Lecteur_du_chemin(QStringLiteral("/logos/porc.bmp")), "/");
}

TEST(ListesFichiers, DossiersEtFichiers) {
    // Normalised because the paths read back from the folder list are compared with this one as
    // text.
    const QString racine = QDir::cleanPath(testsupport::Chemin(QStringLiteral("images")));
    QDir().mkpath(racine + "/sous");
    for (const char* f : {"b.JPG", "a.bmp", "c.png", "d.bmp.txt"})
        testsupport::Ecrit_fichier(racine + QLatin1Char('/') + QLatin1String(f), "x");
    Liste_dossiers dossiers(nullptr, QStringLiteral("DIR_x"));
    // Patterns ignore case and must match the whole name: "b.JPG" passes "*.jpg", while
    // "d.bmp.txt" fails "*.bmp".
    Liste_fichiers fichiers(nullptr, QStringLiteral("FLB_x"), QStringLiteral("*.bmp;*.jpg"));
    // Connected before the first path is set, since the file list gets its folder only through
    // this signal.
    QObject::connect(&dossiers, &Liste_dossiers::Change, [&] { fichiers.Fixe_chemin(dossiers.Chemin()); });
    ASSERT_TRUE(dossiers.Fixe_chemin(racine));
    EXPECT_FALSE(dossiers.Fixe_chemin(racine + "/absent"));  // the list stays
    EXPECT_EQ(dossiers.Chemin(), racine);
    ASSERT_EQ(dossiers.count(), 2);
    EXPECT_EQ(dossiers.item(0)->text(), "..");
    EXPECT_EQ(dossiers.item(1)->text(), "sous");
    QStringList noms;
    for (int i = 0; i < fichiers.count(); ++i) noms << fichiers.item(i)->text();
    EXPECT_EQ(noms, (QStringList{"a.bmp", "b.JPG"}));
    EXPECT_EQ(fichiers.Nom_choisi(), "");
    // The search ignores case, but the name read back is spelled as on disk.
    EXPECT_TRUE(fichiers.Choisit(QStringLiteral("B.jpg")));
    EXPECT_EQ(fichiers.Nom_choisi(), "b.JPG");
    EXPECT_FALSE(fichiers.Choisit(QStringLiteral("c.png")));
    // Opening a subfolder, then going up again.
    Q_EMIT dossiers.itemDoubleClicked(dossiers.item(1));
    EXPECT_EQ(dossiers.Chemin(), racine + "/sous");
    EXPECT_EQ(fichiers.count(), 0);
    // Row 0 is now the ".." of the subfolder, as the list was refilled by the first double click.
    Q_EMIT dossiers.itemDoubleClicked(dossiers.item(0));
    EXPECT_EQ(dossiers.Chemin(), racine);
    EXPECT_EQ(fichiers.count(), 2);
}
