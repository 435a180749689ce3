// Formula documents: the RTF paragraph and header, the layouts of each kind, the key, the Word
// output on the site's model, and documents that always come out whole.
#include "formats/documents/formula_documents.h"

#include <gtest/gtest.h>

#include <QDir>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formats/documents/document_fixture.h"
#include "formats/documents/rtf_writer.h"
#include "formula/rje/rje_file.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/system/clock.h"

using namespace formats;
using formula::Type_formule;
using platform::Reponse;
using testsupport::Messages;

namespace {

class Documents : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        factories::usine.NOM_USINE = QStringLiteral("SAINT-MALO");
        factories::usine.CODE_USINE_ORBEN = QStringLiteral("35");
        foundation::repertoire_modeles = testsupport::Chemin(QStringLiteral("modeles/"));
        QDir().mkpath(foundation::repertoire_modeles);
    }
    void TearDown() override { platform::Fixe_horloge(std::nullopt); }

    // An RJE file of the formulas given.
    QString Rje(const QList<Type_formule>& formules) {
        const QString chemin = testsupport::Chemin(QStringLiteral("RJE35.TMP"));
        bool ajout = false;
        for (Type_formule f : formules) {
            EXPECT_TRUE(formula::Ecrit_formule_rje(f, chemin, ajout));
            ajout = true;
        }
        return chemin;
    }
    QStringList Paragraphes_lus(const QString& chemin) {
        const auto lus = testdoc::Lit_rtf(testsupport::Lit_fichier(chemin));
        EXPECT_TRUE(lus.has_value()) << "document mal formé : " << chemin.toStdString();
        return lus.value_or(QStringList{});
    }
    Contexte_document Contexte(bool site_30 = false) {
        return {QStringLiteral("SAINT-MALO"), site_30, QDateTime(QDate(2026, 12, 14), QTime(9, 30))};
    }
};

TEST_F(Documents, ParagrapheEtEntete) {
    struct Cas {
        QString attendu;
        QString texte;
        double taille;
        int police;
        bool gras, italique;
        double largeur;
    };
    const Cas cas[] = {
        {"\\pard\\f3\\fs20\\b0\\i0\\ri-800 Blé\\par", "Blé", 10, 3, false, false, 180},
        {"\\pard\\f3\\fs20\\b0\\i0\\ri-800 x\\par", "x", 0, 0, false, false, 0},  // 0 counts as missing
        {"\\pard\\f2\\fs17\\b\\i x\\par", "x", 8.5, 2, true, true, 170},          // 170 mm: no right indent
        {"\\pard\\f3\\fs22\\b0\\i0\\ri283 x\\par", "x", 11, 3, false, false, 160.9},
        // Sizes and widths of any value are held within what a word processor takes.
        {"\\pard\\f3\\fs3276\\b0\\i0\\ri-32767 x\\par", "x", 1e300, 3, false, false, 1e300},
        {"\\pard\\f3\\fs0\\b0\\i0\\ri32767 x\\par", "x", -1e300, 3, false, false, -1e300},
        {"\\pard\\f3\\fs0\\b0\\i0\\ri-32767 x\\par", "x", std::nan(""), 3, false, false, std::nan("")},
        // Line breaks and control characters of a text never reach the document raw.
        {"\\pard\\f3\\fs20\\b0\\i0\\ri-800 a\\line b\\line c\\line d\\'01\\'1b\\'7f\tx\\'00\\par",
         QStringLiteral("a\r\nb\rc\nd\x01\x1b\x7f\tx") + QChar(0), 10, 3, false, false, 180},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Renvoie_paragraphe_rtf(c.texte, c.taille, c.police, c.gras, c.italique, c.largeur),
                  QString(c.attendu).replace(QStringLiteral("Blé"), QStringLiteral("Bl\\'e9")));
    EXPECT_TRUE(Renvoie_paragraphe_rtf(QString()).startsWith(QStringLiteral("\\pard\\f3\\fs20\\b0\\i0\\ri-800 ")));
    EXPECT_EQ(Paragraphe_saut_page_rtf(), QStringLiteral("\\pard\\f3\\fs20\\b0\\i0\\ri-800 \\page \\par"));
    EXPECT_EQ(Entete_rtf(), (QStringList{"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl"
                                         "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}"
                                         "{\\f2\\fswiss\\fprq2\\fcharset0 Arial;}"
                                         "{\\f3\\fmodern\\fprq1\\fcharset0 Courier New;}}",
                                         "{\\*\\generator Msftedit 5.41.15.1507;}\\viewkind4\\uc1"}));
}

TEST_F(Documents, LesAccoladesEtBarresObliquesDesNomsSurvivent) {
    const QString nom = QStringLiteral("Mash {bio} C:\\lot\\par 2€ é");
    const QString chemin = testsupport::Chemin(QStringLiteral("nom.rtf"));
    ASSERT_TRUE(Ecrit_entete_rtf(chemin));
    Type_formule f = testdoc::Exemple(100003, nom);
    f.lignes[1].nom_mp = QStringLiteral("Prémix }{ \\");
    ASSERT_TRUE(Ecrit_formule_document(f, chemin, doc_pr, true, false));
    const QStringList lus = Paragraphes_lus(chemin);
    ASSERT_FALSE(lus.isEmpty());
    EXPECT_TRUE(lus.filter(QStringLiteral("Nom : ") + nom).size() == 1) << lus.join('\n').toStdString();
    EXPECT_EQ(lus.filter(QStringLiteral("Prémix }{ \\")).size(), 1);
    // A reader users have sees the same texts.
    const QString texte = testdoc::Texte_unrtf(chemin);
    EXPECT_TRUE(texte.contains(QStringLiteral("Mash {bio} C:\\lot\\par 2"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Prémix }{ \\"))) << texte.toStdString();
}

TEST_F(Documents, CleDeFormule) {
    Type_formule f = testdoc::Exemple();
    EXPECT_EQ(Renvoie_cle_formule(f), 36);  // S = 100003 = 0x0186A3: A3 ^ 86 ^ 01
    Type_formule vide;
    EXPECT_EQ(Renvoie_cle_formule(vide), 0);
    vide.code_compatibilite = QStringLiteral("-1");  // negative S: its two's complement bytes
    EXPECT_EQ(Renvoie_cle_formule(vide), 0);         // FF ^ FF ^ FF ^ FF

    // The set-up section shows it at site 30 only, with the rounded column.
    const Paragraphes p30 = Paragraphes_formule(f, doc_mp, true, false, Sortie_document::Rtf, Contexte(true));
    EXPECT_EQ(p30[3].texte, QStringLiteral("Clé de formule :  36       Famille : 3"));
    EXPECT_TRUE(p30[8].texte.endsWith(QStringLiteral("     Orben")));
    const Paragraphes p = Paragraphes_formule(f, doc_mp, true, false, Sortie_document::Rtf, Contexte(false));
    EXPECT_EQ(p.size(), p30.size() - 1);
    EXPECT_EQ(p[3].texte, QString());
    // Sizes: 9 for the heading, 10 up to line 5, then 11 (9 at site 30).
    EXPECT_EQ(p[0].taille, 9);
    EXPECT_EQ(p[2].taille, 10);
    EXPECT_EQ(p[4].taille, 11);
    EXPECT_EQ(p30[5].taille, 9);
    EXPECT_EQ(p[4].texte, QStringLiteral("Code gestion : G100"));
    // The code column is as wide as the longest management code (5) and shows the factory codes.
    EXPECT_EQ(p[11].texte, QStringLiteral("   12   Blé tendre                       60.00     3000.000       3.000"));
}

TEST_F(Documents, LignesDePreparationEtDeMelange) {
    const Type_formule f = testdoc::Exemple();
    const Paragraphes p = Paragraphes_formule(f, doc_pr, true, true, Sortie_document::Rtf, Contexte());
    EXPECT_EQ(p[0].texte, QStringLiteral("FERU-BRULVEN\t\t\tSAINT-MALO\t\t\t14/12/2026 09:30"));
    EXPECT_EQ(p[2].texte, QStringLiteral("\t\t\t\t\tPR PRINT"));
    EXPECT_EQ(p[6].texte, QStringLiteral("Formule : 100003/2       Nom : Porc croissance                     (G100)"));
    EXPECT_EQ(p[7].texte, QStringLiteral("M.a.j : 20/11/2026"));
    EXPECT_EQ(p[8].texte, QString(p[6].texte.size(), QLatin1Char('-')));
    EXPECT_EQ(p[9].texte, QStringLiteral("Prix vente : 250.250   Coût fab. :  201.500   Qté batch. (kg) : 5000.000"));
    EXPECT_EQ(p[15].texte, QStringLiteral("BLE01 Blé tendre                         *  60.0000   3000.000   3000.000"));
    EXPECT_EQ(p[16].texte, QStringLiteral(" SOJA Tourteau de soja                   *  40.0000   2000.000   5000.000"));
    // Analyses asked: five nutrients, three rows (1 and 4, 2 and 5, 3 alone), names trimmed.
    int a = -1;
    for (int i = 0; i < p.size(); ++i)
        if (p[i].texte.trimmed() == QStringLiteral("Analyses")) a = i;
    ASSERT_GT(a, 0);
    EXPECT_EQ(p[a + 2].texte, QStringLiteral("\tProtéines             16.500     Cendres                5.500"));
    EXPECT_EQ(p[a + 3].texte, QStringLiteral("\tMatière grasse         3.200     Humidité              12.000"));
    EXPECT_EQ(p[a + 4].texte, QStringLiteral("\tCellulose              4.100     "));
    EXPECT_EQ(p.size(), a + 5);

    // The Word layout puts the tabs the model's stops place, and always the analyses.
    const Paragraphes w = Paragraphes_formule(f, doc_pr, true, false, Sortie_document::Word, Contexte());
    EXPECT_EQ(w[6].texte, QStringLiteral("\tFormule : 100003/2       Nom : Porc croissance                     (G100) "
                                         "M.a.j : 20/11/2026"));
    EXPECT_EQ(w.last().texte.left(3), QStringLiteral("\t\tC"));  // size 8: one more tab
    EXPECT_EQ(w.last().taille, 8);

    // Mixing: cumulative percentages, kilograms with four decimals; no code: a blank and 39 wide.
    Type_formule sans = f;
    sans.lignes[1].code_gestion_mp.clear();
    sans.lignes[2].code_gestion_mp.clear();
    const Paragraphes m = Paragraphes_formule(sans, doc_mix, true, false, Sortie_document::Rtf, Contexte());
    EXPECT_EQ(m[2].texte, QStringLiteral("\t\t\t\t\tMIX Feuille de mélange"));
    EXPECT_EQ(m[15].texte,
              QStringLiteral(" Tourteau de soja                        * 7             40.0000    100.0000    "
                             "2000.000   5000.0000"));
    EXPECT_EQ(m[17].texte.trimmed(), QStringLiteral("Total :      100.000     100.000    5000.000    5000.000"));
    EXPECT_EQ(m[0].taille, 8);
}

TEST_F(Documents, ChaqueTypeDonneUnDocumentComplet) {
    const QString rje =
        Rje({testdoc::Exemple(100001, "Un"), testdoc::Exemple(100002, "Deux"), testdoc::Exemple(100003, "Trois")});
    struct Cas {
        QString type;
        int sauts;        // page breaks in the document
        QString present;  // a line of the kind
    };
    const Cas cas[] = {
        {doc_pr, 2, "PR PRINT"},
        {doc_mix, 2, "MIX Feuille de mélange"},
        {doc_tot, 5, "MIX Feuille de mélange"},
        {doc_mp, 2, "BON POUR LA MISE EN PLACE FORMULE"},
        {doc_fp, 2, "PR PRINT"},  // the preparation layout
        {"DOC(XX)", 0, ""},       // no layout: the header and the closing brace alone
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.type.toStdString());
        const QString cible = testsupport::Chemin(QStringLiteral("FORMULES.DOC"));
        QStringList joints;
        ASSERT_TRUE(Ecrit_document_formules(rje, cible, c.type, false, true, joints));
        EXPECT_EQ(joints, QStringList{cible});
        const QStringList lus = Paragraphes_lus(cible);
        EXPECT_EQ(lus.filter(QStringLiteral("<page>")).size(), c.sauts);
        if (!c.present.isEmpty()) {
            EXPECT_EQ(lus.filter(c.present).size(), c.type == doc_tot ? 3 : 3);
            EXPECT_EQ(lus.filter(QStringLiteral("Trois")).size(), c.type == doc_tot ? 2 : 1);
        } else {
            EXPECT_TRUE(lus.isEmpty());
        }
        const auto lignes = platform::Lit_lignes_windows(cible).value_or(QStringList{});
        EXPECT_EQ(lignes.last(), QStringLiteral("}"));
        EXPECT_FALSE(testdoc::Texte_unrtf(cible).contains(QStringLiteral("<unrtf en échec>")));
    }
}

TEST_F(Documents, SortieWordSurLeModeleDuSite) {
    foundation::configuration_site.WORD_PRESENT = true;
    const QString rje = Rje({testdoc::Exemple(100001, "Un"), testdoc::Exemple(100002, "Deux")});
    const QString cible = testsupport::Chemin(QStringLiteral("TOTO.DOC"));
    QStringList joints;

    // Missing model: the message, nothing written.
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Ecrit_document_formules(rje, cible, doc_pr, false, false, joints));
    EXPECT_EQ(Messages::Textes(), QStringList{"Impossible, le modèle " + foundation::repertoire_modeles +
                                              "MODELE_RJE.DOC \rn'existe pas, contrôlez ce fichier !"});
    EXPECT_FALSE(QFile::exists(cible));

    // An RTF model: its header and body kept, Courier New added to its font table, our lines after.
    testsupport::Ecrit_fichier(foundation::repertoire_modeles + "modele_rje.doc",
                               "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n"
                               "\\pard\\f0\\fs24 EN-TETE DU SITE\\par\r\n}\r\n");
    Messages::Efface();
    ASSERT_TRUE(Ecrit_document_formules(rje, cible, doc_pr, false, false, joints));
    EXPECT_TRUE(Messages::Textes().isEmpty());
    const QByteArray brut = testsupport::Lit_fichier(cible);
    EXPECT_TRUE(brut.contains("{\\f1\\fmodern\\fprq1\\fcharset0 Courier New;}"));
    EXPECT_TRUE(brut.contains("\\margl850\\margr850"));
    const QStringList lus = Paragraphes_lus(cible);
    ASSERT_GT(lus.size(), 3);
    EXPECT_EQ(lus[0], QStringLiteral("EN-TETE DU SITE"));
    EXPECT_EQ(lus[1], QStringLiteral("\t\tFERU-BRULVEN\t\t\tSAINT-MALO\t\t\t14/12/2026 09:30"));
    EXPECT_EQ(lus.filter(QStringLiteral("Analyses")).size(), 2);  // always, in the Word layout
    EXPECT_TRUE(brut.contains("\\pard\\f1\\fs16\\b0\\i0\\ri-800 "));

    // A model whose Courier New is font 0: a paragraph cannot name it (0 is the default font 3), so
    // the lines get an entry of their own and every font they use is in the table.
    testsupport::Ecrit_fichier(foundation::repertoire_modeles + "modele_rje.doc",
                               "{\\rtf1\\ansi\\ansicpg1252\\deff0\r\n{\\fonttbl{\\f0\\fmodern Courier New;}}\r\n"
                               "\\f0\\fs20\r\n}\r\n");
    ASSERT_TRUE(Ecrit_document_formules(rje, cible, doc_pr, false, false, joints));
    const QByteArray zero = testsupport::Lit_fichier(cible);
    EXPECT_TRUE(zero.contains("{\\f1\\fmodern\\fprq1\\fcharset0 Courier New;}"));
    EXPECT_TRUE(zero.contains("\\pard\\f1\\fs"));
    EXPECT_FALSE(zero.contains("\\f3")) << zero.mid(zero.indexOf("\\f3") - 300, 400).toStdString();
    EXPECT_TRUE(zero.contains("\\pard\\f1\\fs20\\b0\\i0\\ri-800 \\page \\par"));  // page breaks too

    // Small models: no font table, blanks before the opening, no version number.
    for (const QByteArray& modele : {QByteArray("{\\rtf1 corps\\par}"), QByteArray("  {\\rtf\\ansi corps\\par}\r\n")}) {
        SCOPED_TRACE(modele.toStdString());
        testsupport::Ecrit_fichier(foundation::repertoire_modeles + "modele_rje.doc", modele);
        ASSERT_TRUE(Ecrit_document_formules(rje, cible, doc_mix, false, false, joints));
        const QStringList p = Paragraphes_lus(cible);
        ASSERT_FALSE(p.isEmpty());
        EXPECT_EQ(p[0], QStringLiteral("corps"));
        EXPECT_EQ(p.filter(QStringLiteral("MIX Feuille de mélange")).size(), 2);
    }

    // A binary Word model cannot serve: said, and the document is written without it.
    testsupport::Ecrit_fichier(foundation::repertoire_modeles + "modele_rje.doc",
                               QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(64, '\0'));
    Messages::Repondre(Reponse::Ok);
    ASSERT_TRUE(Ecrit_document_formules(rje, cible, doc_pr, false, false, joints));
    EXPECT_EQ(Messages::Textes(), QStringList{Message_modele_inutilisable(Chemin_modele_rje())});
    EXPECT_EQ(Paragraphes_lus(cible).filter(QStringLiteral("PR PRINT")).size(), 2);
}

}  // namespace
