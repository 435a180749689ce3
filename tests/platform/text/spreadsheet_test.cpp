// Workbooks read through libfreexl: the cell kinds of the first worksheet as texts, and the files
// that are no workbook. The sheets are made by tests/labels/spreadsheets/fixtures/make_sheets.py.
#include "platform/text/spreadsheet.h"

#include <gtest/gtest.h>

#include "common/testsupport.h"

using platform::Classeur_tableur;

namespace {

QString Feuille(const QString& nom) {
    return testsupport::Dossier_sources() + QStringLiteral("tests/labels/spreadsheets/fixtures/") + nom;
}

}  // namespace

TEST(Tableur, CellulesDeLaPremiereFeuille) {
    Classeur_tableur::Ouverture etat = Classeur_tableur::Ouverture::Illisible;
    const auto c = Classeur_tableur::Ouvre(Feuille(QStringLiteral("CELLULES.XLS")), &etat);
    ASSERT_TRUE(c);
    EXPECT_EQ(etat, Classeur_tableur::Ouverture::Ouvert);
    EXPECT_EQ(c->Nb_lignes(), 3);
    EXPECT_EQ(c->Nb_colonnes(), 5);
    const struct {
        int ligne, colonne;
        const char* texte;
    } cas[] = {
        {1, 1, "Blé € œ"},
        {1, 2, "12"},
        {1, 3, "10.5"},
        {1, 4, "14/12/2026"},
        {1, 5, "14/12/2026 09:30:05"},
        {2, 1, ""},
        {3, 1, "après une ligne vide"},
        {3, 2, "-3"},
        {3, 3, "1234567"},
        {3, 4, ""},  // an empty cell
        {4, 1, ""},
        {1, 6, ""},
        {0, 1, ""},
        {1, 0, ""},  // outside the sheet
    };
    for (const auto& k : cas)
        EXPECT_EQ(c->Cellule(k.ligne, k.colonne), QString::fromUtf8(k.texte)) << k.ligne << "," << k.colonne;
    EXPECT_EQ(platform::Lit_cellule_tableur(1, 1, *c), QStringLiteral("Blé € œ"));
}

TEST(Tableur, FichiersQuiNeSontPasDesClasseurs) {
    Classeur_tableur::Ouverture etat = Classeur_tableur::Ouverture::Ouvert;
    EXPECT_FALSE(Classeur_tableur::Ouvre(testsupport::Chemin(QStringLiteral("ABSENT.XLS")), &etat));
    EXPECT_EQ(etat, Classeur_tableur::Ouverture::Introuvable);
    EXPECT_FALSE(Classeur_tableur::Ouvre(testsupport::Dossier_test(), &etat));  // a folder
    EXPECT_EQ(etat, Classeur_tableur::Ouverture::Introuvable);

    // A text file, and a workbook cut short.
    testsupport::Ecrit_fichier(testsupport::Chemin(QStringLiteral("TEXTE.XLS")), "Code;Nom\r\n210001;PORC\r\n");
    EXPECT_FALSE(Classeur_tableur::Ouvre(testsupport::Chemin(QStringLiteral("TEXTE.XLS")), &etat));
    EXPECT_EQ(etat, Classeur_tableur::Ouverture::Illisible);
    const QByteArray entier = testsupport::Lit_fichier(Feuille(QStringLiteral("ETIQ210001.XLS")));
    testsupport::Ecrit_fichier(testsupport::Chemin(QStringLiteral("COUPE.XLS")), entier.left(entier.size() / 2));
    EXPECT_FALSE(Classeur_tableur::Ouvre(testsupport::Chemin(QStringLiteral("COUPE.XLS")), &etat));
    EXPECT_EQ(etat, Classeur_tableur::Ouverture::Illisible);
}
