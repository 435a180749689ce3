// Label sheets read into label lines: the .LLB columns and the text rows, from the sheets that
// fixtures/make_sheets.py makes, read by the workbook reader the build puts next to the program.
#include "labels/spreadsheets/label_sheets.h"

#include <gtest/gtest.h>

#include <QFile>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/startup/globals.h"
#include "platform/text/spreadsheet.h"

using namespace labels;
using testsupport::Messages;

namespace {

QString Feuille(const QString& nom) {
    return testsupport::Dossier_sources() + QStringLiteral("tests/labels/spreadsheets/fixtures/") + nom;
}

QStringList Textes(const Lignes_simplifiees& lignes) {
    QStringList t;
    for (const auto& l : lignes) t << l.texte;
    return t;
}

class FeuillesEtiquettes : public ::testing::Test {
protected:
    void SetUp() override { foundation::repertoire_programme = testsupport::Dossier_programmes(); }
};

}  // namespace

// The .LLB columns: the product's rows up to the first row of another code; a style column is on
// only when it holds 1; the formula number is read, the date is not; the width rule of the files.
TEST_F(FeuillesEtiquettes, ColonnesDuFichierLlb) {
    factories::logos_espece = {{QStringLiteral("10"), QStringLiteral("logo.bmp"), 1, 2, 3, 4}};
    factories::NB_LOGOS_ESPECE = 1;
    Lignes_simplifiees lignes;
    ASSERT_EQ(Lit_etiquette_tableur(Feuille(QStringLiteral("ETIQ210001.XLS")), lignes), 3);
    EXPECT_EQ(Textes(lignes), (QStringList{"PORC CROISSANCE", "Aliment complet", "=========="}));
    const auto& l = lignes[1];
    EXPECT_EQ(l.numero_etiquette, 521000001);
    EXPECT_EQ(l.nom_produit, QStringLiteral("PORC CROISSANCE"));
    EXPECT_EQ(l.code_produit, QStringLiteral("210001"));
    EXPECT_EQ(l.version_affichee, 2);
    EXPECT_EQ(l.police, QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(l.taille, 8.5);
    EXPECT_FALSE(l.gras);  // 2 is not 1
    EXPECT_TRUE(l.italique);
    EXPECT_FALSE(l.barre);
    EXPECT_TRUE(lignes[0].gras);
    EXPECT_EQ(l.marge, 5);
    EXPECT_EQ(l.largeur, 90);
    EXPECT_EQ(l.alignement, 1);
    EXPECT_EQ(l.numero_formule, QStringLiteral("21000001"));
    EXPECT_EQ(l.code_barre, QStringLiteral("3760021000001"));
    EXPECT_EQ(l.langue, QStringLiteral("FR"));  // empty in the sheet
    EXPECT_EQ(l.code_espece, QStringLiteral("10"));
    EXPECT_EQ(l.type_etiquette, QStringLiteral("C"));
    EXPECT_FALSE(l.date_etiquette.isValid());
    EXPECT_EQ(l.version_interne, 12);
    EXPECT_EQ(l.version_etiquette, 1);
    EXPECT_TRUE(formula::etiquette_recto_verso);
    EXPECT_DOUBLE_EQ(formula::largeur_etiquette, 130);  // 10 + 110 = 120 counts as 130
    EXPECT_TRUE(factories::logos_espece.empty());
    EXPECT_EQ(factories::NB_LOGOS_ESPECE, 0);

    // Scaled sizes, and the rows before the one asked for left out.
    ASSERT_EQ(Lit_etiquette_tableur(Feuille(QStringLiteral("ETIQ210001.XLS")), lignes, 2, 0.8), 2);
    EXPECT_EQ(lignes[0].texte, QStringLiteral("Aliment complet"));
    EXPECT_DOUBLE_EQ(lignes[0].taille, 8.5 * 0.8);
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

// Text rows: the language of the name on every line, two empty rows kept as empty lines, three
// ending the label.
TEST_F(FeuillesEtiquettes, LignesDeTexte) {
    Lignes_simplifiees lignes;
    ASSERT_EQ(Lit_etiquette_tableur(Feuille(QStringLiteral("ETIQ210002_NL.XLS")), lignes), 5);
    EXPECT_EQ(Textes(lignes), (QStringList{"VOLLEDIG DIERVOEDER", "voor vleesvarkens", "", "",
                                           QStringLiteral("Samenstelling: tarwe, maïs")}));
    for (const auto& l : lignes) {
        EXPECT_EQ(l.langue, QStringLiteral("NL"));
        EXPECT_EQ(l.code_produit, QStringLiteral("210002"));
        EXPECT_EQ(l.nom_produit, QStringLiteral("VOLLEDIG DIERVOEDER"));
        EXPECT_EQ(l.numero_etiquette, 0);
        EXPECT_EQ(l.version_affichee, 0);
        EXPECT_EQ(l.marge, 0);
        EXPECT_EQ(l.largeur, 120);
        EXPECT_EQ(l.alignement, 0);
        EXPECT_EQ(l.type_etiquette, QStringLiteral(" "));
        EXPECT_EQ(l.police, QStringLiteral("Arial"));
        EXPECT_DOUBLE_EQ(l.taille, 10);
        EXPECT_FALSE(l.gras || l.italique || l.souligne || l.barre);
    }
    EXPECT_DOUBLE_EQ(formula::largeur_etiquette, 170);
    EXPECT_FALSE(formula::etiquette_recto_verso);

    // Without a language in the name: French; a number among the texts reads as it shows.
    ASSERT_EQ(Lit_etiquette_tableur(Feuille(QStringLiteral("ETIQ210003.XLS")), lignes, 0, 1.5), 3);
    EXPECT_EQ(Textes(lignes), (QStringList{"ALIMENT VOLAILLE", "Protéine brute", "16.5"}));
    EXPECT_EQ(lignes[2].langue, QStringLiteral("FR"));
    EXPECT_EQ(lignes[2].code_produit, QStringLiteral("210003"));
    EXPECT_DOUBLE_EQ(lignes[2].taille, 15);
}

TEST_F(FeuillesEtiquettes, CodeEtLangueDuNom) {
    const struct {
        const char* chemin;
        Code_langue_tableur attendu;
    } cas[] = {
        {"/etiq/ETIQ210001.XLS", {"210001", "FR"}},
        {"/etiq/ETIQ210001_NL.XLS", {"210001", "NL"}},
        {"ETIQA_B_C.XLS", {"A", "B_C"}},
        {"/etiq/ETIQ.XLS", {"", "FR"}},
        {"/etiq/X.XLS", {"", "FR"}},
        {"/etiq/ETIQ21\n0001_N\rL.XLS", {"21 0001", "N L"}},
        {"ETIQ\t21\r\n0002.XLS", {" 21  0002", "FR"}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Code_langue_fichier_tableur(QString::fromUtf8(c.chemin)), c.attendu) << c.chemin;
}

TEST_F(FeuillesEtiquettes, FeuillesRefusees) {
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
    Lignes_simplifiees lignes(2);
    // A missing file leaves the lines as they were.
    const QString absent = testsupport::Chemin(QStringLiteral("ETIQ9.XLS"));
    EXPECT_EQ(Lit_etiquette_tableur(absent, lignes), 0);
    EXPECT_EQ(lignes.size(), 2u);
    // A product code that is no number, a file that is no workbook.
    EXPECT_EQ(Lit_etiquette_tableur(Feuille(QStringLiteral("ETIQ210004.XLS")), lignes), 0);
    EXPECT_TRUE(lignes.empty());
    const QString texte = testsupport::Chemin(QStringLiteral("ETIQ210005.XLS"));
    testsupport::Ecrit_fichier(texte, "210005\tPORC\r\n");
    EXPECT_EQ(Lit_etiquette_tableur(texte, lignes), 0);
    EXPECT_EQ(Messages::Textes(),
              (QStringList{"Le fichier " + absent + " est introuvable, contrôlez cela !",
                           "Il manque le code produit dans l'étiquette !",
                           "Le fichier " + texte + " n'est pas un classeur lisible, contrôlez cela !"}));
}

// A sheet the reader cannot read whole: each refused with its reason, nothing read, and this
// process goes on. A sound sheet with four bytes changed, on which the library crashes (the
// header of its fourth row's second cell made type FFFF, 127 bytes long); a sheet whose cells
// repeat one long text, beyond what a label sheet may hold; a reader that overruns its time; no
// reader next to the program.
TEST_F(FeuillesEtiquettes, FeuillesQueLeLecteurNeLitPas) {
    QByteArray octets = testsupport::Lit_fichier(Feuille(QStringLiteral("ETIQ210001.XLS")));
    const qsizetype cellule = octets.indexOf(QByteArray::fromHex("fd000a0003000100"));
    ASSERT_GT(cellule, 0);
    octets.replace(cellule, 4, QByteArray::fromHex("ffff7f00"));
    const QString endommagee = testsupport::Chemin(QStringLiteral("ETIQ210001.XLS"));
    testsupport::Ecrit_fichier(endommagee, octets);
    const QString volumineuse = Feuille(QStringLiteral("ETIQ210006.XLS"));

    Lignes_simplifiees lignes(2);
    // Read without a time limit: they end as they end, however loaded the machine.
    platform::delai_lecture_tableur_ms = 0;
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Lit_etiquette_tableur(endommagee, lignes), 0);
    EXPECT_TRUE(lignes.empty());
    EXPECT_EQ(Lit_etiquette_tableur(volumineuse, lignes), 0);

    platform::delai_lecture_tableur_ms = 500;
    testsupport::Programme_factice(platform::nom_lecteur_tableur, "while :; do :; done\n");
    foundation::repertoire_programme = testsupport::Chemin(QStringLiteral("faux"));
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Lit_etiquette_tableur(endommagee, lignes), 0);
    foundation::repertoire_programme = testsupport::Chemin(QStringLiteral("vide"));
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Lit_etiquette_tableur(endommagee, lignes), 0);
    const QString non_lu = QStringLiteral(" n'a pas pu être lu : ");
    EXPECT_EQ(Messages::Textes(),
              (QStringList{QStringLiteral("Le fichier ") + endommagee + non_lu +
                               QStringLiteral("sa lecture s'est interrompue, c'est sans doute un classeur endommagé, "
                                              "contrôlez cela !"),
                           QStringLiteral("Le fichier ") + volumineuse + non_lu +
                               QStringLiteral("ses cellules dépassent ce qu'une feuille d'étiquette peut tenir (4 Mo "
                                              "de texte, 512 Mo de mémoire pour le lire), c'est sans doute un "
                                              "classeur endommagé, contrôlez cela !"),
                           QStringLiteral("Le fichier ") + endommagee + non_lu +
                               QStringLiteral("sa lecture a dépassé le temps permis (1 s), c'est sans doute un "
                                              "classeur endommagé, contrôlez cela !"),
                           QStringLiteral("Le fichier ") + endommagee + non_lu +
                               QStringLiteral("le programme de lecture des classeurs ") +
                               testsupport::Chemin(QStringLiteral("vide/lecteur_tableur")) +
                               QStringLiteral(" est introuvable ou ne peut pas être lancé ; il doit se trouver à "
                                              "côté de Pirandel.")}));
}

// A row of the .LLB layout with a size or a width beyond a label's bounds: refused, with its
// message, nothing read.
TEST_F(FeuillesEtiquettes, NombresHorsLimites) {
    const QString feuille = Feuille(QStringLiteral("ETIQ210001.XLS"));
    Lignes_simplifiees lignes(2);
    // One row of the .LLB layout, its size (column 7) or width (column 13) as given.
    const auto Rangee = [](int colonne, const char* valeur) {
        return [colonne, valeur](const QByteArray&) {
            QByteArray r = "PIRANDEL-TABLEUR 1\n0\n1 24\n";
            const QList<QByteArray> cellules{"1", "PORC", "210001", "2", "Texte", "Arial", "8",
                                             "0", "0",    "0",      "0", "0",     "90",    "1"};
            for (qsizetype j = 0; j < cellules.size(); ++j) {
                const QByteArray v = j + 1 == colonne ? QByteArray(valeur) : cellules[j];
                r += "1 " + QByteArray::number(j + 1) + " T " + QByteArray::number(v.size()) + '\n' + v + '\n';
            }
            return r + "FIN\n";
        };
    };
    platform::lecteur_classeur = Rangee(7, "1e300");
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Lit_etiquette_tableur(feuille, lignes), 0);
    EXPECT_TRUE(lignes.empty());
    platform::lecteur_classeur = Rangee(13, "-5000");
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Lit_etiquette_tableur(feuille, lignes), 0);
    platform::lecteur_classeur = Rangee(7, "12");
    ASSERT_EQ(Lit_etiquette_tableur(feuille, lignes), 1);
    EXPECT_DOUBLE_EQ(lignes[0].taille, 12);
    const QString hors_limites = QStringLiteral("Le fichier ") + feuille +
                                 QStringLiteral(
                                     " est mal formé : sa ligne 1 a une taille de police, une marge ou une "
                                     "largeur hors limites. Il n'est pas lu.");
    EXPECT_EQ(Messages::Textes(), (QStringList{hors_limites, hors_limites}));
}

// No label line holds a TAB, CR or LF, whatever it was read from: the cells of either layout (a
// product name typed with a line break) and the code and language a sheet's name gives.
TEST_F(FeuillesEtiquettes, SautsDeLigneDesCellulesEtDuNom) {
    Lignes_simplifiees lignes;
    const auto Sans_saut = [&] {
        for (const auto& l : lignes)
            for (const QString& v : {l.nom_produit, l.code_produit, l.texte, l.police, l.langue, l.code_barre,
                                     l.code_espece, l.balise, l.texte_complementaire, l.numero_formule})
                EXPECT_FALSE(v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n')) ||
                             v.contains(QLatin1Char('\t')))
                    << v.toStdString();
    };
    // A text-row sheet under a name holding CR and LF (a real file of that name).
    const QString nom = testsupport::Chemin(QStringLiteral("ETIQ21\n0001_N\rL.XLS"));
    ASSERT_TRUE(QFile::copy(Feuille(QStringLiteral("ETIQ210002_NL.XLS")), nom));
    ASSERT_EQ(Lit_etiquette_tableur(nom, lignes), 5);
    EXPECT_EQ(lignes[0].code_produit, QStringLiteral("21 0001"));
    EXPECT_EQ(lignes[0].langue, QStringLiteral("N L"));
    Sans_saut();

    // Cells holding CR LF and TAB, in each layout.
    const auto Reponse = [](const QList<QByteArray>& cellules) {
        return [cellules](const QByteArray&) {
            QByteArray r = "PIRANDEL-TABLEUR 1\n0\n2 24\n";
            for (qsizetype j = 0; j < cellules.size(); ++j)
                if (!cellules[j].isEmpty())
                    r += "1 " + QByteArray::number(j + 1) + " T " + QByteArray::number(cellules[j].size()) + '\n' +
                         cellules[j] + '\n';
            return r + "FIN\n";
        };
    };
    platform::lecteur_classeur = Reponse({"1",
                                          "PORC\r\nCROISSANCE",
                                          "210001",
                                          "2",
                                          "Aliment\tcomplet\r\n",
                                          "Ari\nal",
                                          "8",
                                          "0",
                                          "0",
                                          "0",
                                          "0",
                                          "0",
                                          "90",
                                          "1",
                                          "2100\r01",
                                          "B\nA",
                                          "376\r\n",
                                          "N\nL",
                                          "1\t0",
                                          "libre\r\n",
                                          "C",
                                          "",
                                          "12",
                                          "1"});
    ASSERT_EQ(Lit_etiquette_tableur(Feuille(QStringLiteral("ETIQ210001.XLS")), lignes), 1);
    EXPECT_EQ(lignes[0].nom_produit, QStringLiteral("PORC  CROISSANCE"));
    EXPECT_EQ(lignes[0].texte, QStringLiteral("Aliment complet  "));
    EXPECT_EQ(lignes[0].langue, QStringLiteral("N L"));
    Sans_saut();
    platform::lecteur_classeur = Reponse({"ALIMENT\r\nPORC"});
    ASSERT_EQ(Lit_etiquette_tableur(Feuille(QStringLiteral("ETIQ210003.XLS")), lignes), 1);
    EXPECT_EQ(lignes[0].nom_produit, QStringLiteral("ALIMENT  PORC"));
    EXPECT_EQ(lignes[0].texte, QStringLiteral("ALIMENT  PORC"));
    Sans_saut();
    EXPECT_TRUE(Messages::Textes().isEmpty());
}
