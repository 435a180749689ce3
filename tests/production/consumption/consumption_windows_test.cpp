// The two consumption windows driven as a user does, on a production base of each kind (the
// Oracle stand-in and the local MariaDB): the raw materials' totals in whole kilograms with their
// total, per formula, the supplementations of each formula's batches, the export file, and a
// failed query that leaves no stale figures.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "common/testsupport.h"
#include "foundation/startup/globals.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"
#include "production/consumption/production_access.h"
#include "production/consumption/raw_material_consumption_window.h"
#include "production/production_fixture.h"

using namespace production;
using testsupport::Messages;

namespace {

class Consommation : public Production, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Production::SetUp();
        if (Mysql()) Prepare_base_mariadb();
        Usine_conso(1, "ALPHA", "35");
        auto f = Formulation();
        for (const auto& [nr, nom, code] :
             {std::tuple{1002, "MAIS GRAIN", "M026,G026"}, std::tuple{1003, "CUIVRE SULFATE", "CU01,G003"},
              std::tuple{1004, "AMOXICILLINE", "M1,G004"}})
            f->Execute(QStringLiteral("INSERT INTO GS (NR,NM,CODE,DT_UPD,LA) VALUES (?,?,?,'2026-01-05 00:00:00',1)"),
                       {nr, QString::fromLatin1(nom), QStringLiteral("MP%1").arg(nr)}),
                f->Execute(QStringLiteral("INSERT INTO SY_GS (SY_NR,GS_NR,CODE_ADM) VALUES (35,?,?)"),
                           {nr, QString::fromLatin1(code)});
        f->Ferme();
        // December: 1234 twice, 5678 and 4321 once; a batch of November and one of site 40 stay out.
        Ecrit("L01", 1, "2026-12-01 06:10:00", "1234", 1000);
        Ecrit("L02", 1, "2026-12-02 08:00:00", "1234", 2000);
        Ecrit("L03", 1, "2026-12-03 08:00:00", "5678", 500);
        Ecrit("L04", 1, "2026-12-14 23:00:00", "4321", 800);
        Ecrit("L00", 1, "2026-11-30 23:59:00", "1234", 900);
        Ecrit("L05", 1, "2026-12-03 08:00:00", "1234", 700, "40");
        Composant("L01", 1, "M026", 10);
        Composant("L01", 1, "CU01", 1.5);
        Composant("L02", 1, "M026", 2.5);
        Composant("L02", 1, "CU01", 1.5);
        Composant("L03", 1, "M026", 4);
        Composant("L03", 1, "CU01", 9.4);
        Composant("L04", 1, "M026", 7);
        Composant("L04", 1, "M1", 2);
        Composant("L00", 1, "M026", 100);
        Composant("L05", 1, "M026", 100, "40");
        Ouvre("ALPHA");
        foundation::REP_TEMP = testsupport::Dossier_test();
    }

    static bool Mysql() { return GetParam(); }
    // A factory reading the production base of the kind under test.
    void Usine_conso(int16_t code, const char* nom, const char* site) {
        Usine_production(code, QString::fromLatin1(nom), QString::fromLatin1(site), [](auto& u) {
            if (Mysql()) Regle_mariadb(u);
        });
    }
    platform::Connexion_ptr Base() const { return Mysql() ? Base_mariadb() : Base_production(); }
    void Ecrit(const char* lot, int melange, const char* date, const char* code, double reel,
               const char* site = "35") const {
        Base()->Execute(QStringLiteral("INSERT INTO EXPORT_FABRICATION (EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_DATE,"
                                       "EFAB_CFB,EFAB_IFB,EFAB_THEO,EFAB_REEL,EFAB_FLG) VALUES (?,?,?,?,?,1,?,?,1)"),
                        {QString::fromLatin1(site), QString::fromLatin1(lot), melange, QString::fromLatin1(date),
                         QString::fromLatin1(code), reel, reel});
    }
    void Composant(const char* lot, int melange, const char* mp, double kilos, const char* site = "35") const {
        Base()->Execute(
            QStringLiteral("INSERT INTO EXPORT_COMPOSANT (ECOMP_CUSI,ECOMP_NLOT,ECOMP_NMEL,ECOMP_CMP,"
                           "ECOMP_THEO,ECOMP_REEL) VALUES (?,?,?,?,?,?)"),
            {QString::fromLatin1(site), QString::fromLatin1(lot), melange, QString::fromLatin1(mp), kilos, kilos});
    }

    static void Choisit(supplementation::Fenetre_consommation& f, const QStringList& codes) {
        for (int i = 0; i < f.LST_mp->count(); ++i)
            f.LST_mp->item(i)->setSelected(codes.contains(f.LST_mp->item(i)->text().right(10).trimmed()));
    }
    static void Periode(supplementation::Fenetre_consommation& f, const char* du, const char* au) {
        f.TXT_date_fabrication[0]->setText(QString::fromLatin1(du));
        f.TXT_date_fabrication[1]->setText(QString::fromLatin1(au));
    }
    // The grid's rows from row 1, cells of the columns shown joined with "|".
    static QStringList Lignes(const foundation::Grille& g, int colonnes) {
        QStringList lignes;
        for (int r = 1; r < g.Nb_lignes(); ++r) {
            QStringList cellules;
            for (int c = 0; c < colonnes; ++c) cellules << g.Texte(r, c);
            lignes << cellules.join('|');
        }
        return lignes;
    }
};

}  // namespace

// Two raw materials over December: whole kilograms (12.5 → 13, 12.4 → 12) and their total; the
// batch of November and the other site's are not counted. "&Abandon" goes back to the request.
TEST_P(Consommation, MatieresPremieresEnKilosEntiers) {
    FRM_conso_MP f(nullptr);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Consommations MP"));
    ASSERT_EQ(f.LST_mp->count(), 3);
    EXPECT_TRUE(f.FRA_conso->isHidden());
    Choisit(f, {QStringLiteral("M026"), QStringLiteral("CU01")});
    Periode(f, "01/12/2026", "02/12/2026");
    f.BUT_recherche->click();
    EXPECT_EQ(Messages::Textes(), QStringList());
    EXPECT_EQ(Lignes(*f.GRD_conso, 5),
              (QStringList{"1|CU01|CUIVRE SULFATE|3|", "2|M026|MAIS GRAIN|13|", "||Total|16|"}));
    EXPECT_FALSE(f.FRA_conso->isHidden());
    EXPECT_FALSE(f.FRA_demande->isEnabled());
    EXPECT_EQ(f.BUT_quitter->text(), QStringLiteral("&Abandon"));

    f.BUT_quitter->click();
    EXPECT_TRUE(f.FRA_conso->isHidden());
    EXPECT_TRUE(f.FRA_demande->isEnabled());
    Periode(f, "03/12/2026", "14/12/2026");
    Choisit(f, {QStringLiteral("CU01")});
    f.BUT_recherche->click();
    EXPECT_EQ(Lignes(*f.GRD_conso, 4), (QStringList{"1|CU01|CUIVRE SULFATE|9", "||Total|9"}));
    f.BUT_quitter->click();
    f.BUT_quitter->click();
    EXPECT_FALSE(f.isVisible());
}

// Per formula, typed by the beginning of the name: one raw material made by three formulas gives
// three lines, each with its formula's code and name, and the total adds them.
TEST_P(Consommation, MatieresPremieresParFormule) {
    FRM_conso_MP f(nullptr);
    f.show();
    f.OPT_choix[1]->click();
    EXPECT_TRUE(f.FRA_choix[0]->isHidden());
    f.TXT_code_mp->setText(QStringLiteral(" mais*"));
    f.CHK_formule->setChecked(true);
    Periode(f, "01/12/2026", "14/12/2026");
    f.BUT_recherche->click();
    EXPECT_EQ(f.TXT_code_mp->text(), QStringLiteral("MAIS*"));
    EXPECT_EQ(Lignes(*f.GRD_conso, 5),
              (QStringList{"1|M026|MAIS GRAIN|13|1234 ALIMENT 1234", "2|M026|MAIS GRAIN|7|4321 ALIMENT 4321",
                           "3|M026|MAIS GRAIN|4|5678 ALIMENT 5678", "||Total|24|"}));
    EXPECT_GT(f.GRD_conso->Largeur_colonne(4), 0);
}

// A query that fails is told, and leaves neither the rows nor the total of the report before it.
TEST_P(Consommation, UneRequeteEchoueeNeLaissePasDeTotal) {
    FRM_conso_MP f(nullptr);
    f.show();
    Choisit(f, {QStringLiteral("M026")});
    Periode(f, "01/12/2026", "14/12/2026");
    f.BUT_recherche->click();
    ASSERT_EQ(f.GRD_conso->Nb_lignes(), 3);
    f.BUT_quitter->click();
    Base()->Execute(QStringLiteral("DROP TABLE EXPORT_COMPOSANT"));
    Messages::Repondre(platform::Reponse::Ok);
    f.BUT_recherche->click();
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith(QStringLiteral("Erreur "))) << Messages::Textes()[0].toStdString();
    EXPECT_EQ(f.GRD_conso->Nb_lignes(), 1);
    EXPECT_TRUE(f.FRA_conso->isHidden());
    EXPECT_TRUE(f.FRA_demande->isEnabled());
}

// The supplementations' report per formula: the batches of 1234 with the same supplementations make
// one line with their sums; the export writes what the grid shows, without its key.
TEST_P(Consommation, SupplementationsParFormuleEtExport) {
    supplementation::FRM_conso_suppl f(nullptr, Acces_base_production());
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Consommations supplémentation"));
    EXPECT_TRUE(f.FRA_suppl->isHidden());
    Choisit(f, {QStringLiteral("M026"), QStringLiteral("CU01"), QStringLiteral("M1")});
    f.CHK_formule->setChecked(true);
    Periode(f, "01/12/2026", "14/12/2026");
    f.BUT_recherche->click();
    EXPECT_EQ(Messages::Textes(), QStringList());
    const auto& g = *f.GRD_conso;
    ASSERT_EQ(g.Nb_colonnes(), 11);
    EXPECT_EQ(Lignes(g, 11), (QStringList{"1|1234|ALIMENT 1234|CU01|3|M026|12.5|||3000|1234CU01+M026",
                                          "2|4321|ALIMENT 4321|M026|7|M1|2|||800|4321M026+M1",
                                          "3|5678|ALIMENT 5678|CU01|9.4|M026|4|||500|5678CU01+M026"}));
    EXPECT_EQ(g.Largeur_colonne(10), 0);

    Messages::Repondre(platform::Reponse::Ok);
    f.BUT_imprimer->click();
    const QString chemin = foundation::REP_TEMP + QStringLiteral("CONSOS_SUPPL.XLS");
    EXPECT_EQ(Messages::Textes(),
              QStringList{QStringLiteral("Le fichier ") + chemin + QStringLiteral(" a été créé !")});
    EXPECT_EQ(testsupport::Lit_fichier(chemin),
              QByteArray("CONSOMMATION DE SUPPL\xC9MENTATIONS\r\n"
                         "du 01/12/2026 au 14/12/2026\r\n"
                         "N\xB0\tCodeF\tFormule\tSup1\tQt\xE9\tSup2\tQt\xE9\tSup3\tQt\xE9\tTotal\t\r\n"
                         "1 \t1234\tALIMENT 1234\tCU01\t3\tM026\t12.5\t\t\t3000\t\r\n"
                         "2 \t4321\tALIMENT 4321\tM026\t7\tM1\t2\t\t\t800\t\r\n"
                         "3 \t5678\tALIMENT 5678\tCU01\t9.4\tM026\t4\t\t\t500\t\r\n"));
}

// The result takes the window below the request (the list is put away until "&Abandon"), in a
// window that fits a 1366x768 screen, and every column shown is as wide as its widest text: a large
// quantity is never cut.
TEST_P(Consommation, LeResultatPrendLaPlaceEtSesColonnesSesChiffres) {
    Ecrit("L06", 1, "2026-12-04 08:00:00", "5678", 1234567.5);
    Composant("L06", 1, "CU01", 1234567.891);
    supplementation::FRM_conso_suppl f(nullptr, Acces_base_production());
    f.show();
    EXPECT_LE(f.frameGeometry().width(), 1366);
    EXPECT_LE(f.frameGeometry().height(), 740);
    Choisit(f, {QStringLiteral("M026"), QStringLiteral("CU01")});
    Periode(f, "01/12/2026", "14/12/2026");
    for (const bool par_formule : {true, false}) {
        SCOPED_TRACE(par_formule);
        f.CHK_formule->setChecked(par_formule);
        f.BUT_recherche->click();
        ASSERT_FALSE(f.FRA_conso->isHidden());
        EXPECT_FALSE(f.FRA_mp->isVisible());
        EXPECT_GT(f.FRA_conso->height(), 2 * f.FRA_demande->height());
        const auto& g = *f.GRD_conso;
        bool grand = false;
        for (int c = 0; c < g.Nb_colonnes(); ++c) {
            if (g.Largeur_colonne(c) == 0) continue;
            for (int r = 0; r < g.Nb_lignes(); ++r) {
                grand = grand || g.Texte(r, c).startsWith(QStringLiteral("12345"));
                EXPECT_LE(g.fontMetrics().horizontalAdvance(g.Texte(r, c)),
                          foundation::Twips_en_pixels(g.Largeur_colonne(c)))
                    << r << "," << c << " " << g.Texte(r, c).toStdString();
            }
        }
        EXPECT_TRUE(grand);
        f.BUT_quitter->click();
        EXPECT_TRUE(f.FRA_mp->isVisible());
        EXPECT_TRUE(f.FRA_conso->isHidden());
    }
}

// A batch with four of the chosen raw materials gets a fourth pair of columns before "Total": no
// figure lands on the total or the key.
TEST_P(Consommation, UnQuatriemeComposantASesColonnes) {
    auto base = Formulation();
    base->Execute(
        QStringLiteral("INSERT INTO GS (NR,NM,CODE,DT_UPD,LA) VALUES (1005,'ZINC OXYDE','MP1005',"
                       "'2026-01-05 00:00:00',1)"));
    base->Execute(QStringLiteral("INSERT INTO SY_GS (SY_NR,GS_NR,CODE_ADM) VALUES (35,1005,'ZN01')"));
    base->Ferme();
    Composant("L04", 1, "CU01", 1);
    Composant("L04", 1, "ZN01", 3);
    // Not a raw material of the list: not asked for.
    Composant("L04", 1, "L9", 3);
    supplementation::FRM_conso_suppl f(nullptr, Acces_base_production());
    f.show();
    f.OPT_choix[1]->click();
    f.TXT_code_mp->setText(QStringLiteral("*"));
    f.CHK_formule->setChecked(true);
    Periode(f, "14/12/2026", "14/12/2026");
    f.BUT_recherche->click();
    const auto& g = *f.GRD_conso;
    ASSERT_EQ(g.Nb_colonnes(), 13);
    EXPECT_EQ(g.Texte(0, 9), QStringLiteral("Sup4"));
    EXPECT_EQ(g.Texte(0, 11), QStringLiteral("Total"));
    EXPECT_EQ(Lignes(g, 13), QStringList{"1|4321|ALIMENT 4321|CU01|1|M026|7|M1|2|ZN01|3|800|4321CU01+M026+M1+ZN01"});
}

// Site 41: "MP" only, the lines whose factory code begins with B, P, V or L selected, and the
// report covers those codes whatever is selected.
TEST_P(Consommation, Site41ParPrefixes) {
    Usine_conso(2, "QUARANTE", "41");
    auto f = Formulation();
    f->Execute(
        QStringLiteral("INSERT INTO GS (NR,NM,CODE,DT_UPD,LA) VALUES (1050,'LYSINE','MP1050','2026-01-05 "
                       "00:00:00',1)"));
    f->Execute(QStringLiteral("INSERT INTO SY_GS (SY_NR,GS_NR,CODE_ADM) VALUES (41,1050,'L050')"));
    f->Execute(QStringLiteral("INSERT INTO SY_GS (SY_NR,GS_NR,CODE_ADM) VALUES (41,1002,'M026')"));
    f->Ferme();
    Ecrit("Q01", 1, "2026-12-05 08:00:00", "1234", 1000, "41");
    Composant("Q01", 1, "L050", 20, "41");
    Composant("Q01", 1, "P777", 5, "41");
    Composant("Q01", 1, "M026", 50, "41");
    Ouvre("QUARANTE");
    supplementation::FRM_conso_suppl fenetre(nullptr, Acces_base_production());
    fenetre.show();
    EXPECT_FALSE(fenetre.OPT_quoi[0]->isEnabled());
    EXPECT_FALSE(fenetre.OPT_quoi[1]->isEnabled());
    ASSERT_EQ(fenetre.LST_mp->count(), 2);
    EXPECT_EQ(fenetre.LST_mp->selectedItems().size(), 1);
    Choisit(fenetre, {QStringLiteral("M026")});
    Periode(fenetre, "01/12/2026", "14/12/2026");
    fenetre.BUT_recherche->click();
    EXPECT_EQ(Lignes(*fenetre.GRD_conso, 4), (QStringList{"1|L050|LYSINE|20", "2|P777||5", "||Total|25"}));
}

INSTANTIATE_TEST_SUITE_P(Bases, Consommation, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MariaDB" : "Oracle"; });
