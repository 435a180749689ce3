#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "platform/text/textfile.h"

TEST(FichierTexte, Windows1252EtCrLf) {
    const QString chemin = testsupport::Chemin("f.txt");
    ASSERT_TRUE(platform::Ecrit_fichier_windows(chemin, {QStringLiteral("é€"), QStringLiteral("b")}));
    EXPECT_EQ(testsupport::Lit_fichier(chemin), QByteArray("\xe9\x80\r\nb\r\n"));
    EXPECT_EQ(*platform::Lit_lignes_windows(chemin), (QStringList{QStringLiteral("é€"), QStringLiteral("b")}));
}

TEST(FichierTexte, RechercheSansCasse) {
    testsupport::Ecrit_fichier(testsupport::Chemin("PIRANDEL.ERR"), "x");
    EXPECT_EQ(platform::Chemin_sans_casse(testsupport::Dossier_test(), QStringLiteral("Pirandel.err")),
              testsupport::Chemin("PIRANDEL.ERR"));
    EXPECT_EQ(platform::Chemin_sans_casse(testsupport::Dossier_test(), QStringLiteral("Absent.txt")),
              testsupport::Chemin("Absent.txt"));
}
