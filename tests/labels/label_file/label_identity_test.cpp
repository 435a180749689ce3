#include "labels/label_file/label_identity.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/testsupport.h"

// A note holds the code as written, whatever it holds, while the file is the one noted; a file
// written again loses it, and the notes of files gone are dropped with the next note.
TEST(IdentiteEtiquette, LeCodeNoteTientTantQueLeFichierEstLeMeme) {
    const QString dossier = testsupport::Chemin("TEMP22/");
    QDir().mkpath(dossier);
    const QString a = dossier + "E22_002_NL.LLB", b = dossier + "G100+M1.LLB", c = dossier + "E1.LLB";
    testsupport::Ecrit_fichier(a, "a\r\n");
    testsupport::Ecrit_fichier(b, "b\r\n");
    testsupport::Ecrit_fichier(c, "c\r\n");
    ASSERT_TRUE(labels::Note_code_etiquette(a, QStringLiteral("E22/002")));
    ASSERT_TRUE(labels::Note_code_etiquette(b, QStringLiteral("G100+M1\t\r\n%")));
    ASSERT_TRUE(labels::Note_code_etiquette(c, QStringLiteral("E1")));
    EXPECT_EQ(labels::Code_etiquette_note(a), QStringLiteral("E22/002"));
    EXPECT_EQ(labels::Code_etiquette_note(b), QStringLiteral("G100+M1\t\r\n%"));
    EXPECT_EQ(labels::Code_etiquette_note(dossier + "E22_003.LLB"), std::nullopt);

    // Written again by another hand: no note.
    testsupport::Ecrit_fichier(a, "autre\r\n");
    EXPECT_EQ(labels::Code_etiquette_note(a), std::nullopt);
    // Noted again: the new note replaces the old.
    ASSERT_TRUE(labels::Note_code_etiquette(a, QStringLiteral("E22_002")));
    EXPECT_EQ(labels::Code_etiquette_note(a), QStringLiteral("E22_002"));

    QFile::remove(c);
    ASSERT_TRUE(labels::Note_code_etiquette(b, QStringLiteral("G100+M1")));
    EXPECT_FALSE(testsupport::Lit_fichier(dossier + labels::fichier_identites).contains("E1.LLB"));
    testsupport::Ecrit_fichier(c, "c\r\n");
    EXPECT_EQ(labels::Code_etiquette_note(c), std::nullopt);
    EXPECT_EQ(labels::Code_etiquette_note(a), QStringLiteral("E22_002"));
}
