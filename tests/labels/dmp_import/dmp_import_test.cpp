// DMP label-printer files read back into label files, on real files of the test's work folder.
#include "labels/dmp_import/dmp_import.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/startup/globals.h"

namespace {

using namespace labels;
using testsupport::Messages;

// Builds one product's block in CRLF lines: two heading lines, the code and name, a line of
// comma-separated fields, the count of text lines, then the texts. On the fields line the code is
// the first and tenth field and champ_11 the eleventh, while the fifth stays 2201 whatever the
// code.
QByteArray Bloc(const QByteArray& code, const QByteArray& nom, const QList<QByteArray>& textes,
                const QByteArray& champ_11 = "    ") {
    // Padding to five characters makes "2201" read "2201 ,", so a reader has to trim the code. The
    // count is taken from the list and so matches the texts; a test wanting a wrong count has to
    // alter the finished bytes.
    QByteArray b = " WK  09:05\r\n DMP 14-DEC-26\r\n" + code.leftJustified(5) + "," + nom + "\r\n" +
                   code.leftJustified(5) + ",   0,   0,   0,2201,   0,   0,   0,   0," + code + "," + champ_11 +
                   "\r\n   " + QByteArray::number(textes.size()) + ",\r\n";
    for (const QByteArray& t : textes) b += t + "\r\n";
    return b;
}

// Three products, the first with the three kinds of font code, then a block without text lines
// (which gives no label).
const QByteArray trois_produits =
    Bloc("2201", "ALIMENT PORCELETS \x90", {"    9,ALIMENT PORCELETS", "    4,Constituants", "    2,Prot\x82ine 16 %"},
         "K1") +
    Bloc("2202", "ALIMENT VOLAILLES", {"    1,Bl\x82"}, "K2") + Bloc("2203", "ALIMENT LAPINS", {"    2,Lapins"}, "K3") +
    Bloc("2204", "VIDE", {}, "K4");

class ImportDmp : public ::testing::Test {
protected:
    // REP_TEMP is a global to which file names are appended directly, hence its closing slash. The
    // DMP file lies beside that folder, not in it, so Fichiers() lists only what a conversion
    // wrote.
    void SetUp() override {
        foundation::REP_TEMP = testsupport::Dossier_test() + QStringLiteral("TEMP/");
        QDir().mkpath(foundation::REP_TEMP);
        dmp = testsupport::Dossier_test() + QStringLiteral("ETIQ.DMP");
    }
    QStringList Fichiers() const { return QDir(foundation::REP_TEMP).entryList(QDir::Files, QDir::Name); }
    QString dmp;
};

TEST_F(ImportDmp, UnFichierParProduitEtLesTaillesDesCodes) {
    testsupport::Ecrit_fichier(dmp, trois_produits);
    QStringList codes;
    // An empty target gives one file per product, named after its code. 2204 has no text lines and
    // appears neither in the codes nor among the files.
    ASSERT_TRUE(Convertit_dmp_en_llb(dmp, QString(), &codes));
    EXPECT_EQ(codes, (QStringList{"2201", "2202", "2203"}));
    EXPECT_EQ(Fichiers(), (QStringList{"2201.LLB", "2202.LLB", "2203.LLB"}));

    Lignes_simplifiees lignes;
    // The loop below indexes three lines, so a wrong count has to stop the test here.
    ASSERT_EQ(Lit_etiquette_simplifiee(foundation::REP_TEMP + "2201.LLB", lignes), 3);
    // Font codes 9, 4 and 2 of the first product, in that order: 16 bold, 12 bold and 10 plain.
    // Byte 0x82 is é in the DOS code pages 437 and 850, and 0x90, in the product name, is É.
    const struct {
        const char* texte;
        double taille;
        bool gras;
    } attendu[] = {{"ALIMENT PORCELETS", 16, true}, {"Constituants", 12, true}, {"Protéine 16 %", 10, false}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lignes[i].texte, QString::fromUtf8(attendu[i].texte));
        EXPECT_EQ(lignes[i].taille, attendu[i].taille);
        EXPECT_EQ(lignes[i].gras, attendu[i].gras);
        EXPECT_EQ(lignes[i].police, "Arial");
        EXPECT_EQ(lignes[i].largeur, 160);
        EXPECT_EQ(lignes[i].alignement, 1);
        EXPECT_EQ(lignes[i].numero_etiquette, 2201);
        EXPECT_EQ(lignes[i].code_produit, "2201");
        EXPECT_EQ(lignes[i].nom_produit, QStringLiteral("ALIMENT PORCELETS É"));
    }
    // The same variable is read into again: its first line must now be the second file's, not one
    // left from 2201.
    EXPECT_EQ(Lit_etiquette_simplifiee(foundation::REP_TEMP + "2202.LLB", lignes), 1);
    EXPECT_EQ(lignes[0].texte, QStringLiteral("Blé"));
}

// With a target every product goes into that one file, which replaces an older one; the label
// readers take its first product. KORLU2 gives the code in the fourth line's eleventh field.
TEST_F(ImportDmp, UnSeulFichierCibleEtKorlu2) {
    testsupport::Ecrit_fichier(dmp, trois_produits);
    testsupport::Ecrit_fichier(foundation::REP_TEMP + "ETIQDMP.LLB", "ancien\r\n");
    factories::usine.NOM_USINE = QStringLiteral("KORLU2");
    QStringList codes;
    // The blanks around the target are not part of the file name, as the listing below shows.
    ASSERT_TRUE(Convertit_dmp_en_llb(dmp, QStringLiteral(" ETIQDMP.LLB "), &codes));
    EXPECT_EQ(codes, (QStringList{"K1", "K2", "K3"}));
    EXPECT_EQ(Fichiers(), QStringList{"ETIQDMP.LLB"});
    // One line per text, 3 + 1 + 1 = 5 for the three products kept; the old "ancien" line would
    // make six.
    EXPECT_EQ(testsupport::Lit_fichier(foundation::REP_TEMP + "ETIQDMP.LLB").count("\r\n"), 5);
    Lignes_simplifiees lignes;
    EXPECT_EQ(Lit_etiquette_simplifiee(foundation::REP_TEMP + "ETIQDMP.LLB", lignes), 3);
    EXPECT_EQ(lignes[0].code_produit, "K1");
}

// A file cut short, a count that is no number, a product without code, a missing file: said, and
// no label file written.
TEST_F(ImportDmp, FichiersMalFormes) {
    const QByteArray bloc = Bloc("2201", "A", {"    2,Un", "    2,Deux"});
    // In turn: a count of 2 followed by one text, an unreadable count, an empty code, and a block
    // cut after its first line, where no code has been read yet and the message ends without one.
    const struct {
        QByteArray contenu;
        const char* raison;
    } cas[] = {
        {bloc.left(bloc.lastIndexOf("    2,Deux")), "il s'arrête au milieu du produit 2201"},
        {QByteArray(bloc).replace("   2,\r\n", "   x,\r\n"), "le nombre de lignes du produit 2201 est illisible (x,)"},
        {Bloc("", "A", {"    2,Un"}), "un produit n'a pas de code"},
        {bloc + " WK  09:05\r\n", "il s'arrête au milieu du produit "},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.raison);
        QDir(foundation::REP_TEMP).removeRecursively();
        QDir().mkpath(foundation::REP_TEMP);
        // Three sound products come before the faulty one, so an empty folder shows that an error
        // found late still leaves no file for the earlier products.
        testsupport::Ecrit_fichier(dmp, trois_produits + c.contenu);
        Messages::Efface();
        // The reply is set before the call because the message comes up during the conversion.
        Messages::Repondre(platform::Reponse::Ok);
        EXPECT_FALSE(Convertit_dmp_en_llb(dmp, QString()));
        EXPECT_TRUE(Fichiers().isEmpty());
        EXPECT_EQ(Messages::Textes(), QStringList{"Le fichier d'étiquettes " + dmp + " ne peut être converti : " +
                                                  QString::fromUtf8(c.raison) + ". Aucune étiquette n'en est tirée !"});
    }
    Messages::Efface();
    Messages::Repondre(platform::Reponse::Ok);
    // No file has this name, so the reason is that it can't be read, within the same sentence as
    // the other failures.
    EXPECT_FALSE(Convertit_dmp_en_llb(dmp + "X", QString()));
    EXPECT_EQ(Messages::Textes(), QStringList{"Le fichier d'étiquettes " + dmp +
                                              "X ne peut être converti : il ne peut être lu. Aucune étiquette n'en est "
                                              "tirée !"});
}

}  // namespace
