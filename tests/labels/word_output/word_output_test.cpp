/*
 * Builds RTF label documents and checks them on two levels: the raw control words in the saved
 * file, and the text that the external unrtf program reads back from it. Each test fills one
 * Document_etiquettes through Ecrit_etiquette_word, saves it with Ecrit_document_rtf, then
 * searches the result. The second test first stores mask texts in the factory base, because the
 * label's boxes come from there.
 */
#include "labels/word_output/word_output.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "common/testsupport.h"
#include "factories/masks/label_masks.h"
#include "factories/record/factory_fixture.h"
#include "platform/text/textfile.h"

using namespace labels;

namespace {

Type_ligne_etiquette_simplifiee Ligne(const QString& texte, const QString& police = QStringLiteral("Arial")) {
    Type_ligne_etiquette_simplifiee l;
    // Braces delimit groups in RTF and the accent lies outside ASCII, so this name needs both
    // kinds of escape wherever it is printed.
    l.nom_produit = QStringLiteral("PORCELET 1er ÂGE {FARINE}");
    l.code_produit = QStringLiteral("P1000");
    l.texte = texte;
    l.police = police;
    l.taille = 10;
    return l;
}

// The document as a reader of RTF shows its text (unrtf).
QString Texte_rtf_lu(const QString& chemin) {
    // If unrtf is not installed or produces nothing, the result is an empty text, which shows up
    // as failed text checks in the callers.
    QProcess p;
    p.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), chemin});
    p.waitForFinished(testsupport::garde_ms);
    return platform::Decode_windows(p.readAllStandardOutput());
}

}  // namespace

TEST(SortieWord, LignesPagesEtTabulations) {
    Lignes_simplifiees lignes = {
        Ligne(QStringLiteral("ALIMENT COMPLÉMENTAIRE")),
        Ligne(QStringLiteral("Protéine brute          17.5 %"), QStringLiteral("Times New Roman")),
        Ligne(QStringLiteral("==========")), Ligne(QStringLiteral("Mode d'emploi : à volonté"))};
    lignes[0].gras = true;
    lignes[0].taille = 14;
    Document_etiquettes document;
    Ecrit_etiquette_word(document, lignes, true, 0.5);
    Ecrit_etiquette_word(document, {Ligne(QStringLiteral("Deuxième étiquette"))}, false, 1);
    const QString chemin = testsupport::Chemin(QStringLiteral("etiquettes.rtf"));
    ASSERT_TRUE(Ecrit_document_rtf(chemin, document));

    const QString rtf = QString::fromLatin1(testsupport::Lit_fichier(chemin));
    // Two pages for the recto/verso label, a break after it, none after the last one.
    EXPECT_EQ(rtf.count(QStringLiteral("\\page")), 2);
    // Size 14 at a scale of 0.5 is 7 points, and RTF counts font sizes in half-points, hence
    // \fs14.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\f0\\fs14\\b\\ulnone ALIMENT COMPL\\'c9MENTAIRE\\par")))
        << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("Times New Roman;}")));
    // The run of ten spaces becomes a single tab.
    EXPECT_TRUE(rtf.contains(QStringLiteral("Prot\\'e9ine brute\\tab 17.5 %"))) << rtf.toStdString();

    const QString lu = Texte_rtf_lu(chemin);
    // Each search starts where the previous text was found, so the order is checked too. A missing
    // text gives -1, and the max keeps the position for the next ones.
    qsizetype position = 0;
    for (const char* attendu :
         {"ALIMENT COMPLÉMENTAIRE", "Protéine brute", "17.5 %", "Mode d'emploi : à volonté", "Deuxième étiquette"}) {
        const qsizetype i = lu.indexOf(QString::fromUtf8(attendu), position);
        EXPECT_GE(i, position) << attendu << "\n" << lu.toStdString();
        position = std::max(position, i);
    }
}

TEST(SortieWord, BoitesDesTextesDuMasque) {
    auto base = testusine::Prepare_base(testusine::Mode::Sql_sqlite);
    // The first font name would close its font table entry and open a group of its own if written
    // as is.
    factories::textes_masque = {
        {5, 5, 60, 6, 90, QStringLiteral("Lot §LOT"), QStringLiteral("Arial;}{\\evil"), 9, true},
        {5, 20, 60, 6, 90, QStringLiteral("§NOM"), QStringLiteral("Arial"), 11, false}};
    ASSERT_TRUE(factories::Ecrit_textes_masque(1, 4));
    Document_etiquettes document;
    // The final 1 and 4 match the pair given to Ecrit_textes_masque.
    Ecrit_etiquette_word(document, {Ligne(QStringLiteral("Ligne"))}, false, 1, 1, 4);
    const QString chemin = testsupport::Chemin(QStringLiteral("masque.rtf"));
    ASSERT_TRUE(Ecrit_document_rtf(chemin, document));
    const QString rtf = QString::fromLatin1(testsupport::Lit_fichier(chemin));
    EXPECT_EQ(rtf.count(QStringLiteral("{\\shp{")), 2);
    EXPECT_EQ(rtf.count(QStringLiteral("PORCELET 1er \\'c2GE \\{FARINE\\}")), 2) << rtf.toStdString();
    // A font name cannot break the font table.
    EXPECT_FALSE(rtf.contains(QStringLiteral("\\evil")));
    // The reader takes the document whole (unrtf leaves drawn shapes out of its text).
    EXPECT_TRUE(Texte_rtf_lu(chemin).contains(QStringLiteral("Ligne"))) << Texte_rtf_lu(chemin).toStdString();
}
