/*
 * Checks the formula record and its helpers: adding lines and nutrients up to their limits,
 * putting the missing percentage on a line, rounding kilos, and writing a comment on one line.
 * Lines and nutrients are numbered from 1, the counters nb_lignes and nb_nutriments advance with
 * each addition, and element 0 stays unused. The record is copied and compared as a plain value,
 * although its elements take room only when written.
 */
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "formula/record/formula_record.h"

using namespace formula;

TEST(FicheFormule, ReporteLeResteSurUneLigneEtArronditSesKilos) {
    Type_formule f;
    f.taille_batch = 5000;
    f.total = 99.5;
    ASSERT_TRUE(Ajoute_ligne(f, {.pourcentage = 60.25, .quantite_batch = 3012.5}));
    ASSERT_TRUE(Ajoute_ligne(f, {.pourcentage = 39.25, .quantite_batch = 1962.5}));
    Reporte_reste_sur_ligne(f, 2);
    EXPECT_DOUBLE_EQ(f.lignes[2].pourcentage, 39.75);
    EXPECT_DOUBLE_EQ(f.lignes[2].quantite_batch, 1987.5);
    EXPECT_DOUBLE_EQ(f.lignes[1].pourcentage, 60.25);
    EXPECT_DOUBLE_EQ(f.total, 99.5);  // the total read from the base stays as it was

    Type_formule juste = f;
    juste.total = 100;
    // With a total of 100 nothing is missing, so the line keeps its percentage and kilos.
    Reporte_reste_sur_ligne(juste, 1);
    EXPECT_EQ(juste.lignes[1], f.lignes[1]);
    Reporte_reste_sur_ligne(f, 3);  // no such line: nothing changes
    EXPECT_DOUBLE_EQ(f.lignes[2].pourcentage, 39.75);
}

TEST(FicheFormule, KilosArrondisAuCentiemeParExces) {
    // The percentage is applied to the batch and rounded to two decimals: 0.333333 % of 1000 is
    // 3.33333, kept as 3.33.
    EXPECT_DOUBLE_EQ(Quantite_batch(0.333333, 1000), 3.33);
    EXPECT_DOUBLE_EQ(Quantite_batch(0.3335, 1000), 3.34);  // half up
    EXPECT_DOUBLE_EQ(Quantite_batch(12.5, 0), 0);
}

TEST(FicheFormule, NeDepassePasCentLignesNiTroisCentsNutriments) {
    Type_formule f;
    EXPECT_EQ(f.nb_lignes, 0);
    EXPECT_EQ(f.date_production, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    for (int i = 1; i <= nb_max_lignes; ++i) ASSERT_TRUE(Ajoute_ligne(f, {.numero_mp = i}));
    EXPECT_FALSE(Ajoute_ligne(f, {.numero_mp = 101}));
    EXPECT_EQ(f.nb_lignes, 100);
    EXPECT_EQ(f.lignes[100].numero_mp, 100);
    EXPECT_EQ(f.lignes[0].numero_mp, 0);  // element 0 is never a line
    for (int i = 1; i <= nb_max_nutriments; ++i) ASSERT_TRUE(Ajoute_nutriment(f, {.numero_nutriment = i}));
    EXPECT_FALSE(Ajoute_nutriment(f, {.numero_nutriment = 301}));
    EXPECT_EQ(f.nb_nutriments, 300);

    Type_formule copie = f;  // records are plain values
    copie.lignes[1].nom_mp = QStringLiteral("BLE");
    EXPECT_TRUE(f.lignes[1].nom_mp.isEmpty());
}

// Lines and nutrients take room only as they are written, yet behave as a plain array of 101 and 301
// elements: unwritten elements read as defaults, references survive writes elsewhere, and equality
// is by content, whatever room each side happens to hold.
TEST(FicheFormule, LignesEtNutrimentsCommeUnTableau) {
    const Type_formule vide;
    EXPECT_EQ(vide.lignes[nb_max_lignes], Type_ligne_mp{});
    EXPECT_EQ(vide.nutriments[nb_max_nutriments], Type_nutriment{});

    Type_formule f;
    Type_ligne_mp& premiere = f.lignes[1];
    premiere.nom_mp = QStringLiteral("BLE");
    for (int i = 2; i <= nb_max_lignes; ++i) f.lignes[size_t(i)].numero_mp = i;
    EXPECT_EQ(&premiere, &f.lignes[1]);
    EXPECT_EQ(premiere.nom_mp, QStringLiteral("BLE"));
    Type_nutriment& proteine = f.nutriments[3];
    proteine.valeur = 17.5;
    // The swap exchanges contents, not places: proteine still refers to element 3, which now holds
    // the default value.
    std::swap(f.nutriments[3], f.nutriments[nb_max_nutriments]);
    EXPECT_EQ(f.nutriments[nb_max_nutriments].valeur, 17.5);
    EXPECT_EQ(&proteine, &f.nutriments[3]);
    EXPECT_EQ(proteine.valeur, 0);

    Type_formule petite;
    ASSERT_TRUE(Ajoute_ligne(petite, {.numero_mp = 7}));
    f = petite;  // the record's extra room holds nothing of its old lines
    EXPECT_TRUE(f == petite);
    EXPECT_EQ(f.lignes[nb_max_lignes], Type_ligne_mp{});
    EXPECT_EQ(f.nutriments[nb_max_nutriments], Type_nutriment{});

    struct Cas {
        const char* nom;
        void (*change)(Type_formule&);
        bool egale_a_vide;
    };
    const Cas cas[] = {
        {"élément écrit puis remis à zéro", [](Type_formule& g) { g.lignes[60] = {}; }, true},
        {"élément seulement lu", [](Type_formule& g) { (void)g.nutriments[250].valeur; }, true},
        {"dernière ligne", [](Type_formule& g) { g.lignes[nb_max_lignes].pourcentage = 1; }, false},
        {"dernier nutriment",
         [](Type_formule& g) { g.nutriments[nb_max_nutriments].nom_nutriment = QStringLiteral("MS"); }, false},
        {"élément 0", [](Type_formule& g) { g.lignes[0].numero_mp = 1; }, false},
    };
    // Equality is tried in both directions, because either side may be the one holding more room.
    for (const Cas& c : cas) {
        Type_formule g;
        c.change(g);
        EXPECT_EQ(g == vide, c.egale_a_vide) << c.nom;
        EXPECT_EQ(vide == g, c.egale_a_vide) << c.nom;
        const Type_formule copie = g;
        EXPECT_TRUE(copie == g) << c.nom;
    }
}

TEST(FicheFormule, CommentaireSurUneLigne) {
    // Only a CR LF pair becomes the mark; a lone LF stays as it is.
    EXPECT_EQ(Commentaire_sur_une_ligne(QStringLiteral("Lot 1\r\nLot 2\nfin")),
              QStringLiteral("Lot 1<CR><LF>Lot 2\nfin"));
}
