#include "platform/system/file_identity.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/testsupport.h"

// A folder reached under other spellings is the same folder; a folder of another case, a missing
// one or a sibling is not.
TEST(IdentiteFichier, MemeDossierSousDAutresEcritures) {
    const QString travail = testsupport::Chemin("TEMP22/");
    const QString autre = testsupport::Chemin("autre/");
    QDir().mkpath(travail);
    QDir().mkpath(autre + "sous");
    ASSERT_TRUE(QFile::link(travail.chopped(1), testsupport::Chemin("lien")));
    ASSERT_TRUE(QFile::link(autre + "sous", testsupport::Chemin("lien_sous")));
    const struct {
        QString chemin;
        bool meme;
    } cas[] = {
        {travail, true},
        {travail.chopped(1), true},
        {travail + ".", true},
        {travail + "./", true},
        {testsupport::Chemin("lien/"), true},
        {testsupport::Chemin("autre/../TEMP22/"), true},
        // "lien_sous/.." is the parent of what the link reaches (autre/), not the test's folder.
        {testsupport::Chemin("lien_sous/../../TEMP22/"), true},
        {testsupport::Chemin("lien_sous/../TEMP22/"), false},
        {testsupport::Chemin("temp22/"), false},
        {autre, false},
        {testsupport::Chemin("absent/"), false},
        {QString(), false},
    };
    for (const auto& c : cas) EXPECT_EQ(platform::Meme_fichier(travail, c.chemin), c.meme) << c.chemin.toStdString();
}
