/*
 * Checks the French message that tells where printed PDF files went, first as a function of a list
 * of paths, then through a Suivi_pdf that follows real print jobs. The second test depends on
 * order: the printer and folder are set, one document is finished before the Suivi_pdf exists and
 * two after, and the answer to the box is given before Annonce shows it.
 */
#include <gtest/gtest.h>
#include <QDir>

#include "common/testsupport.h"
#include "foundation/services/printed_files.h"
#include "platform/ui/printing.h"

using namespace foundation;

TEST(Fichiers_pdf, MessageSelonLesFichiersEcrits) {
    QStringList douze;
    // Twelve paths go past the ten names the message lists: doc 1 to doc 10 are named, the other
    // two only counted.
    for (int i = 1; i <= 12; ++i) douze << QStringLiteral("/d/doc %1.pdf").arg(i);
    const struct {
        QStringList fichiers;
        QString message;
    } cas[] = {
        {{}, QString()},
        {{"/home/u/Documents/Impression 20261214 101500.pdf"},
         "Le document a été écrit en PDF dans le fichier :\n/home/u/Documents/Impression 20261214 101500.pdf"},
        {{"/d/a.pdf", "/d/b.pdf"}, "Les 2 documents ont été écrits en PDF dans le dossier /d :\na.pdf\nb.pdf"},
        {{"/d/a.pdf", "/e/b.pdf"}, "Les 2 documents ont été écrits en PDF dans les fichiers :\n/d/a.pdf\n/e/b.pdf"},
        {douze,
         "Les 12 documents ont été écrits en PDF dans le dossier /d :\ndoc 1.pdf\ndoc 2.pdf\ndoc 3.pdf\n"
         "doc 4.pdf\ndoc 5.pdf\ndoc 6.pdf\ndoc 7.pdf\ndoc 8.pdf\ndoc 9.pdf\ndoc 10.pdf\n... et 2 autres"},
    };
    for (const auto& c : cas) EXPECT_EQ(Message_fichiers_pdf(c.fichiers), c.message);
}

// A print action's documents are told once it is over, in the folder where the user finds them.
TEST(Fichiers_pdf, UneActionDitOuSontSesDocuments) {
    ASSERT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
    platform::Fixe_dossier_pdf(testsupport::Dossier_test());
    // This document is finished before pdf is built, so Nouveaux leaves it out: the size below is
    // 2, not 3.
    platform::Imprime(QStringLiteral("avant"));
    ASSERT_TRUE(platform::Fin_document());

    const Suivi_pdf pdf;
    EXPECT_TRUE(pdf.Nouveaux().isEmpty());
    pdf.Annonce();  // nothing written yet: no box
    for (const char* texte : {"un", "deux"}) {
        platform::Imprime(QString::fromLatin1(texte));
        ASSERT_TRUE(platform::Fin_document());
    }
    ASSERT_EQ(pdf.Nouveaux().size(), 2);
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    pdf.Annonce();
    ASSERT_EQ(testsupport::Messages::Textes().size(), 1);
    EXPECT_TRUE(testsupport::Messages::Textes()[0].startsWith(
        QStringLiteral("Les 2 documents ont été écrits en PDF dans le dossier ") +
        QDir(testsupport::Dossier_test()).absolutePath() + QStringLiteral(" :\n")));
}
