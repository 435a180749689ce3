/*
 * Checks how raw materials are read back from rows inserted by the fixture's helpers. Each test
 * builds its own rows, then calls Lit_matiere_premiere, which fills the caller's structure and
 * reports success, or the lighter lookups for existence and plant name. Settings in the shared
 * usine object, such as the batch quantity, change the results, so they are set before the call
 * they affect.
 */
#include "formula/raw_materials/raw_material.h"

#include <gtest/gtest.h>

#include "raw_material_fixture.h"

using namespace formula;
using factories::usine;

TEST_F(Matieres, Lecture_complete_d_une_matiere_premiere) {
    usine.QUANTITE_BATCH = 1000;
    Matiere(1208, "BLE", "Blé", " Blé tendre ");
    Site(1208, " A , B ,C,D,E ", 50.0);
    Site(1208, "Z", 80.0, 36);
    // Inserted before nutrient 10 and without a French description, to show that analyses come
    // back by number and that the name falls back to CELL.
    Nutriment(12, "CELL", QVariant());
    Nutriment(10, "MS", "Matière sèche ");
    Nutriment(11, "PROT", "Protéines");
    Analyse(1208, 12, 2.25);
    Analyse(1208, 10, 87.5);
    Analyse(1208, 11, 11.0, 2);  // another matrix

    Type_matiere_premiere m;
    ASSERT_TRUE(Lit_matiere_premiere(1208, m));
    EXPECT_EQ(m.numero_mp, 1208);
    EXPECT_EQ(m.description, QStringLiteral("Blé tendre"));
    EXPECT_EQ(m.systeme, 35);
    // The site's 50 is divided by the batch quantity: 50 / 1000 = 0.05. The 80 belongs to site 36
    // and is ignored.
    EXPECT_DOUBLE_EQ(m.dosage_min, 0.05);
    EXPECT_EQ(m.date_maj, QDateTime(QDate(2026, 11, 2), QTime(8, 15)));
    EXPECT_EQ(m.code_usine_mp, QStringLiteral("A"));
    EXPECT_EQ(m.code_gestion_mp, QStringLiteral("B"));
    EXPECT_EQ(m.code_mp_3, QStringLiteral("C"));
    // The code text is cut at its first three commas only, so the fourth part keeps the rest,
    // comma included.
    EXPECT_EQ(m.code_mp_4, QStringLiteral("D,E"));
    ASSERT_EQ(m.nb_analyses, 2);
    // Analyses are numbered from 1, not 0.
    EXPECT_EQ(m.analyses[1], (Type_nutriment{10, QStringLiteral("Matière sèche"), 87.5}));
    EXPECT_EQ(m.analyses[2], (Type_nutriment{12, QStringLiteral("CELL"), 2.25}));
    EXPECT_TRUE(Existe_matiere_premiere(1208));
}

// Without a system row of the site the raw material is still read, with no codes and no dosage;
// without its language rows' names, its own name is its description.
TEST_F(Matieres, Sans_ligne_de_site_ni_analyses) {
    usine.QUANTITE_BATCH = 0;
    Matiere(1300, " MAIS ", QVariant(), QVariant(), 1, QVariant());
    Site(1300, "M1", 10.0, 36);

    Type_matiere_premiere m;
    // A leftover count, which the reading must bring back to 0 when there are no analyses.
    m.nb_analyses = 3;
    ASSERT_TRUE(Lit_matiere_premiere(1300, m));
    // The fallback name keeps its blanks, whereas the French description in the previous test was
    // trimmed.
    EXPECT_EQ(m.description, QStringLiteral(" MAIS "));
    EXPECT_EQ(m.systeme, 0);
    EXPECT_EQ(m.code_usine_mp, QString());
    EXPECT_EQ(m.code_gestion_mp, QString());
    EXPECT_EQ(m.dosage_min, 0);
    EXPECT_EQ(m.date_maj, Date_absente());
    EXPECT_EQ(m.nb_analyses, 0);
    EXPECT_EQ(Renvoie_nom_mp_usine("1300"), QString());

    // The language row's name comes before the raw material's own.
    Matiere(1301, "ORGE", "Orge de printemps", QVariant());
    ASSERT_TRUE(Lit_matiere_premiere(1301, m));
    EXPECT_EQ(m.description, QStringLiteral("Orge de printemps"));
}

TEST_F(Matieres, Introuvable_sans_ligne_francaise_ou_sans_base) {
    Ligne(QStringLiteral("GS"), QStringLiteral("NR,NM,LA"), {1400, QStringLiteral("SON"), 1});
    Ligne(QStringLiteral("GS_TAAL"), QStringLiteral("GS_NR,TAAL_CODE,NM"),
          {1400, QStringLiteral("NL"), QStringLiteral("Zemelen")});
    Type_matiere_premiere m;
    EXPECT_FALSE(Lit_matiere_premiere(1400, m));
    EXPECT_FALSE(Lit_matiere_premiere(9999, m));
    EXPECT_FALSE(Existe_matiere_premiere(1400));
    // A failed reading leaves the structure at its default values.
    EXPECT_EQ(m, Type_matiere_premiere{});

    Matiere(1401, "SOJA", "Soja", QVariant());
    // The row exists, so the failures below come from the missing connection alone.
    foundation::OraDatabaseOrig.reset();
    EXPECT_FALSE(Lit_matiere_premiere(1401, m));
    EXPECT_FALSE(Existe_matiere_premiere(1401));
}

TEST_F(Matieres, Au_plus_500_analyses_par_numero_de_nutriment) {
    Matiere(1500, "PREMIX", "Prémix", QVariant());
    base->Debut_transaction();
    // Inserted from 520 down to 1, so keeping 1 to 500 proves that sorting by number comes before
    // the limit; 501 to 520 are dropped.
    for (int nu = 520; nu >= 1; --nu) {
        Nutriment(nu, QStringLiteral("N%1").arg(nu), QVariant());
        Analyse(1500, nu, nu / 10.0);
    }
    base->Valide_transaction();
    Type_matiere_premiere m;
    ASSERT_TRUE(Lit_matiere_premiere(1500, m));
    ASSERT_EQ(m.nb_analyses, 500);
    EXPECT_EQ(m.analyses[1].numero_nutriment, 1);
    EXPECT_EQ(m.analyses[500].numero_nutriment, 500);
    EXPECT_DOUBLE_EQ(m.analyses[500].valeur, 50.0);
    EXPECT_EQ(m.analyses[500].nom_nutriment, QStringLiteral("N500"));
}

TEST_F(Matieres, Une_valeur_a_virgule_decimale_est_lue) {
    Matiere(1600, "SEL", "Sel", QVariant());
    Nutriment(20, "NA", "Sodium");
    Analyse(1600, 20, QStringLiteral("39,3"));
    Type_matiere_premiere m;
    ASSERT_TRUE(Lit_matiere_premiere(1600, m));
    ASSERT_EQ(m.nb_analyses, 1);
    EXPECT_DOUBLE_EQ(m.analyses[1].valeur, 39.3);
}

TEST_F(Matieres, Nom_pour_l_usine) {
    Matiere(1208, "BLE", "Blé", " Blé tendre ");
    Site(1208, "A");
    // Has a site row like 1208, so the inactive flag is what hides its name.
    Matiere(1209, "AVOINE", "Avoine", "Avoine noire", 0);
    Site(1209, "B");
    EXPECT_EQ(Renvoie_nom_mp_usine("1208"), QStringLiteral("BLE"));
    EXPECT_EQ(Renvoie_nom_mp_usine("1209"), QString());  // not active
    usine.DESCRIPTION_RENSEIGNEE = true;
    // With this setting the French description replaces the raw material's own name, and its
    // blanks are kept.
    EXPECT_EQ(Renvoie_nom_mp_usine("1208"), QStringLiteral(" Blé tendre "));
    EXPECT_EQ(Renvoie_nom_mp_usine("1208' or '1'='1"), QString());
}
