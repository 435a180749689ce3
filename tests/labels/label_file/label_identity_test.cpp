#include "labels/label_file/label_identity.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/testsupport.h"
#include "foundation/startup/site_config.h"
#include "labels/label_file/label_file.h"
#include "platform/text/textfile.h"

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

// Where a file's text comes from (when it was taken, the file it was copied from) is noted with its
// code, and a version that knew only codes reads the code still. The program rewriting the file as
// the same label (its bag mark set, its percentages taken off as it is read) keeps both; a file
// written again by another hand has neither.
TEST(IdentiteEtiquette, OrigineGardeeQuandLeProgrammeReecritLeFichier) {
    const QString dossier = testsupport::Chemin("TEMP22/");
    QDir().mkpath(dossier);
    const QString a = dossier + "E22001.LLB";
    const auto ecrit = [&] {
        labels::Lignes_simplifiees lignes(3);
        for (auto& l : lignes) {
            l.code_produit = QStringLiteral("E22001");
            l.langue = QStringLiteral("FR");
        }
        lignes[0].texte = QStringLiteral("Composition");
        lignes[1].texte = QStringLiteral("Blé 45.5 %");
        lignes[2].texte = QStringLiteral("Orge 20 %");
        ASSERT_TRUE(platform::Ecrit_fichier_windows(a, labels::Lignes_fichier_llb(lignes, {})));
    };
    ecrit();
    const labels::Origine_etiquette origine{QDateTime(QDate(2026, 12, 14), QTime(9, 7, 12)),
                                            testsupport::Chemin("etiquettes/E22001.LLB"), QStringLiteral("ab12")};
    ASSERT_TRUE(labels::Note_code_etiquette(a, QStringLiteral("E22/001"), origine));
    EXPECT_EQ(labels::Origine_etiquette_notee(a), origine);
    // The line of the code is as an older version wrote it.
    const QList<QByteArray> lignes = testsupport::Lit_fichier(dossier + labels::fichier_identites).split('\n');
    EXPECT_EQ(std::count_if(lignes.begin(), lignes.end(),
                            [](const QByteArray& l) { return l.endsWith("\tE22%2F001") && l.count('\t') == 2; }),
              1);

    ASSERT_TRUE(labels::Marque_etiquette_sac(a));
    EXPECT_EQ(labels::Code_etiquette_note(a), QStringLiteral("E22/001"));
    EXPECT_EQ(labels::Origine_etiquette_notee(a), origine);
    foundation::configuration_site.ENLEVER_POURCENTAGES = true;
    labels::Lignes_simplifiees lues;
    ASSERT_GT(labels::Lit_etiquette_simplifiee(a, lues), 0);
    EXPECT_FALSE(testsupport::Lit_fichier(a).contains('%'));
    EXPECT_EQ(labels::Code_etiquette_note(a), QStringLiteral("E22/001"));
    EXPECT_EQ(labels::Origine_etiquette_notee(a), origine);

    ecrit();
    EXPECT_EQ(labels::Code_etiquette_note(a), std::nullopt);
    EXPECT_EQ(labels::Origine_etiquette_notee(a), std::nullopt);
}
