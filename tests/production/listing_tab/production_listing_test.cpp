// The tab "Fabrications": the tonnages posted for the factory's site listed in each view (detail,
// per formula and version, per day, per month), the period's checks, the empty listing, the print
// into a PDF and into RecapFab.txt (day by day too), and the tab driven as a user does.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/testsupport.h"
#include "foundation/startup/globals.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"
#include "platform/text/textfile.h"
#include "platform/ui/printing.h"
#include "production/listing_tab/listing_tab_window.h"
#include "production/listing_tab/production_listing.h"
#include "production/production_fixture.h"

using namespace production;
using foundation::Modele_grille;
using testsupport::Messages;
namespace col = colonnes_fabr;

namespace {

// A fixed day handed to the listing as today, so the checks on future dates don't depend on when
// the tests run: 14/12/2026 is still accepted as an end, 15/12/2026 is already refused.
const QDate aujourdhui(2026, 12, 14);

// Sets six tonnages in the formulation base, then opens ALPHA, whose site is 35. Four of the rows
// belong to that site and to the period 01/11 to 14/12/2026, and make 10.75 t. The other two are
// there to be left out, and either one let in would change the totals.
class Fabrications : public Production {
protected:
    void SetUp() override {
        Production::SetUp();
        auto f = Formulation();
        // Formula, version and site are the keys as stored. The version keys 11, 12 and 22 are not
        // what the listing shows: the expected lines carry the version numbers 1, 2 and 2.
        const auto tonnage = [&](int formule, int version, int site, const char* jour, double tonnes) {
            f->Execute(QStringLiteral("INSERT INTO ST_PFO_TON (SP_NR,VE_NR,SY_NR,DT,TON) VALUES (?,?,?,?,?)"),
                       {formule, version, site, QString::fromLatin1(jour), tonnes});
        };
        tonnage(1234, 11, 35, "2026-11-02 00:00:00", 2.5);
        tonnage(1234, 12, 35, "2026-11-05 00:00:00", 1.25);
        tonnage(5678, 22, 35, "2026-11-05 00:00:00", 4);
        tonnage(1234, 12, 35, "2026-12-01 00:00:00", 3);
        tonnage(1234, 12, 36, "2026-11-05 00:00:00", 9);  // another site's
        // One day before the usual start of 01/11, so a start bound that slipped by a day would
        // bring in 7 t. The whole-year case further down does include it.
        tonnage(1234, 12, 35, "2026-10-31 00:00:00", 7);  // before the period
        f->Ferme();
        Usine_production(1, "ALPHA", "35");
        Ouvre("ALPHA");
    }

    // The visible cells of each row joined by bars. Row 0 is skipped because it holds the
    // headings.
    static QStringList Lignes(const Modele_grille& g) {
        QStringList l;
        for (int r = 1; r < g.Nb_lignes(); ++r) {
            QStringList cellules;
            // A view hides a column by giving it no width, so the number of fields in the expected
            // text also tells which columns are shown: three per day, eight in the detail.
            for (int c = 0; c < col::nombre; ++c)
                if (g.Largeur_colonne(c) != 0) cellules << g.Texte(r, c);
            l << cellules.join('|');
        }
        return l;
    }
    // The word TOTAL stands in the date or the name column depending on the view. Joining both
    // cells reads it from either, and would also reveal a text in both.
    static QString Total(const Modele_grille& t) {
        return t.Texte(0, col::date) + t.Texte(0, col::nom) + "|" + t.Texte(0, col::quantite);
    }
};

}  // namespace

TEST_F(Fabrications, LesQuatreVues) {
    struct Cas {
        const char* nom;
        Demande_fabrications demande;
        QStringList lignes;
        QString total;
    };
    // The detail keeps every default of the request, and the sorted one changes only its order:
    // the 1234 line of 01/12 then comes before the 5678 line of 05/11.
    Demande_fabrications detail, par_formule, par_version, par_jour, par_mois, tri;
    par_formule.vue = par_version.vue = Vue_fabrications::Par_formule;
    par_version.par_version = true;
    par_jour.vue = Vue_fabrications::Par_jour;
    par_mois.vue = Vue_fabrications::Par_mois;
    tri.tri_code_usine = true;
    // The sums follow from the rows of the set-up: version 2 of 1234 makes 1.25 + 3 = 4.25, and
    // with version 1 the formula makes 6.75; 05/11 makes 1.25 + 4 = 5.25; November makes 2.5 +
    // 1.25 + 4 = 7.75. Every view must come to the same 10.75.
    const Cas cas[] = {
        // A management code missing: the whole CODE_ADM in both code columns.
        {"détail",
         detail,
         {"1|1234|1234|A1234|ALIMENT 1234|1|02/11/2026 00:00:00|2.5",
          "2|1234|1234|A1234|ALIMENT 1234|2|05/11/2026 00:00:00|1.25",
          "3|5678|5678|5678|ALIMENT 5678|2|05/11/2026 00:00:00|4",
          "4|1234|1234|A1234|ALIMENT 1234|2|01/12/2026 00:00:00|3"},
         "TOTAL|10.75"},
        {"détail par code usine",
         tri,
         {"1|1234|1234|A1234|ALIMENT 1234|1|02/11/2026 00:00:00|2.5",
          "2|1234|1234|A1234|ALIMENT 1234|2|05/11/2026 00:00:00|1.25",
          "3|1234|1234|A1234|ALIMENT 1234|2|01/12/2026 00:00:00|3",
          "4|5678|5678|5678|ALIMENT 5678|2|05/11/2026 00:00:00|4"},
         "TOTAL|10.75"},
        // Per formula the two versions of 1234 make one line, unless asked per version.
        {"par formule",
         par_formule,
         {"1|1234|1234|A1234|ALIMENT 1234|6.75", "2|5678|5678||ALIMENT 5678|4"},
         "TOTAL|10.75"},
        {"par formule et version",
         par_version,
         {"1|1234|1234|A1234|ALIMENT 1234|1|2.5", "2|1234|1234|A1234|ALIMENT 1234|2|4.25",
          "3|5678|5678||ALIMENT 5678|2|4"},
         "TOTAL|10.75"},
        {"par jour", par_jour, {"1|02/11/2026|2.5", "2|05/11/2026|5.25", "3|01/12/2026|3"}, "TOTAL|10.75"},
        {"par mois", par_mois, {"1|11/2026|7.75", "2|12/2026|3"}, "TOTAL|10.75"},
    };
    for (const Cas& c : cas) {
        Modele_grille g, total;
        ASSERT_TRUE(Liste_fabrications(g, total, QStringLiteral("01/11/2026"), QStringLiteral("14/12/2026"), c.demande,
                                       aujourdhui))
            << c.nom;
        EXPECT_EQ(Lignes(g), c.lignes) << c.nom;
        EXPECT_EQ(Total(total), c.total) << c.nom;
        // The total is a grid of its own, so its date column must take the width of the listing's
        // for the two to line up.
        EXPECT_EQ(total.Largeur_colonne(col::date), g.Largeur_colonne(col::date)) << c.nom;
    }
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('|').toStdString();
}

TEST_F(Fabrications, PeriodeDemandeeEtListeVide) {
    struct Cas {
        const char* du;
        const char* au;
        const char* message;
    };
    // Each refused request gives one message only, even when both dates are in the future. An
    // empty listing is worded by its length: one day, or a period. 06/11 to 30/11 fits exactly
    // between the tonnages of 05/11 and 01/12, so a bound too wide on either side would find one.
    const Cas cas[] = {
        {"", "14/12/2026", "La date de début est incorrecte !"},
        {"01/11/2026", "31/11/2026", "La date de fin est incorrecte !"},
        {"02/11/2026", "01/11/2026", "La date de fin est antérieure à la date de début !"},
        {"15/12/2026", "16/12/2026", "La date de début est dans le futur!"},
        {"01/12/2026", "15/12/2026", "La date de fin est dans le futur!"},
        {"03/11/2026", "03/11/2026", "Aucune fabrication à cette date !"},
        {"06/11/2026", "30/11/2026", "Aucune fabrication sur cette période !"},
        {"01/01/2026", "14/12/2026", nullptr},  // a whole year: no limit
    };
    for (const Cas& c : cas) {
        // The messages kept from the case before would otherwise be compared with this one's.
        Messages::Efface();
        if (c.message) Messages::Repondre(platform::Reponse::Ok);
        Modele_grille g, total;
        EXPECT_EQ(Liste_fabrications(g, total, QLatin1String(c.du), QLatin1String(c.au), {}, aujourdhui),
                  c.message == nullptr)
            << c.du;
        EXPECT_EQ(Messages::Textes(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.du;
    }
}

TEST_F(Fabrications, ImpressionEtFichierTexte) {
    Modele_grille g, total;
    Demande_fabrications d;
    ASSERT_TRUE(
        Liste_fabrications(g, total, QStringLiteral("01/11/2026"), QStringLiteral("14/12/2026"), d, aujourdhui));
    // The table on the printer (a PDF here).
    EXPECT_TRUE(Imprime_fabrications_postees(g, total, QStringLiteral("01/11/2026"), QStringLiteral("14/12/2026"), d,
                                             false, false, aujourdhui));
    // Reads the last PDF produced, so this has to come right after the print. Dates are printed
    // with a two-digit year, unlike in the grid.
    const QString pdf = testsupport::Texte_pdf(platform::Dernier_fichier_pdf());
    for (const char* texte : {"BILAN FABRICATIONS ALPHA", "du 01/11/2026 au 14/12/2026", "Nom formule", "DateFab",
                              "02/11/26", "ALIMENT 5678", "TOTAL :", "10.75"})
        EXPECT_TRUE(pdf.contains(QLatin1String(texte))) << texte << "\n" << pdf.toStdString();

    // Into RecapFab.txt: the same table as text.
    const QString fichier = platform::Avec_separateur_final(foundation::REP_TEMP) + QStringLiteral("RecapFab.txt");
    Messages::Repondre(platform::Reponse::Ok);
    // The last two flags ask for day by day and for the text file, in that order.
    EXPECT_TRUE(Imprime_fabrications_postees(g, total, QStringLiteral("01/11/2026"), QStringLiteral("14/12/2026"), d,
                                             false, true, aujourdhui));
    EXPECT_EQ(Messages::Textes(), QStringList{"Le fichier " + fichier + " à été généré !"});
    const QStringList lignes = platform::Lit_lignes_windows(fichier).value_or(QStringList());
    EXPECT_EQ(lignes.value(0), QStringLiteral("BILAN FABRICATIONS ALPHA"));
    // The whole line must match, with the tab that ends each column and the blanks that pad a cell
    // before it.
    EXPECT_TRUE(lignes.contains(QStringLiteral("N°\tCode\tCodeU\tCodeG\tNom formule\tVer\tDateFab\tQté(T)\t")))
        << lignes.join('\n').toStdString();
    EXPECT_TRUE(lignes.contains(QStringLiteral("3 \t5678\t5678\t5678\tALIMENT 5678\t2\t05/11/26\t4    \t")))
        << lignes.join('\n').toStdString();

    // Day by day: each empty day told, the days with tonnages one after the other in the file; the
    // listing shown untouched.
    Messages::Efface();
    const QStringList avant = Lignes(g);
    // From 01/11 to 06/11 only the 2nd and the 5th have tonnages: four messages for the empty days
    // and one for the file make five answers.
    for (int i = 0; i < 5; ++i) Messages::Repondre(platform::Reponse::Ok);
    EXPECT_TRUE(Imprime_fabrications_postees(g, total, QStringLiteral("01/11/2026"), QStringLiteral("06/11/2026"), d,
                                             true, true, aujourdhui));
    EXPECT_EQ(Messages::Textes(), (QStringList{"Aucune fabrication à cette date !", "Aucune fabrication à cette date !",
                                               "Aucune fabrication à cette date !", "Aucune fabrication à cette date !",
                                               "Le fichier " + fichier + " à été généré !"}));
    const QStringList jours = platform::Lit_lignes_windows(fichier).value_or(QStringList());
    // Two headings, one per day with tonnages: that of the earlier print into the same file is
    // gone.
    EXPECT_EQ(jours.filter(QStringLiteral("BILAN FABRICATIONS")).size(), 2);
    EXPECT_TRUE(jours.contains(QStringLiteral("du 02/11/2026 au 02/11/2026")));
    EXPECT_TRUE(jours.contains(QStringLiteral("du 05/11/2026 au 05/11/2026")));
    EXPECT_EQ(Lignes(g), avant);
}

// The tab driven: the boxes' rules between the views, a listing built again when a view changes,
// a key in a date box hiding it.
TEST_F(Fabrications, OngletVuesEtCases) {
    Onglet_fabrications page;
    page.resize(1200, 600);
    // The page must be shown, since isVisible is false for any box whose window is not.
    page.show();
    page.TXT_date_debut->setText(QStringLiteral("01/11/2026"));
    page.TXT_date_fin->setText(QStringLiteral("14/12/2026"));
    EXPECT_TRUE(page.FRA_fabr->isHidden());
    page.BUT_fabrications->click();
    ASSERT_TRUE(page.FRA_fabr->isVisible());
    // The heading row counts: four tonnages make five rows.
    EXPECT_EQ(page.GRD_fabr->Nb_lignes(), 5);
    EXPECT_TRUE(page.BUT_fabrications->isEnabled());

    page.CHK_groupe->click();
    EXPECT_TRUE(page.CHK_version->isVisible());
    EXPECT_FALSE(page.CHK_jour_par_jour->isVisible());
    EXPECT_EQ(page.GRD_fabr->Nb_lignes(), 3);  // built again, per formula
    EXPECT_EQ(page.GRD_tot->Texte(0, col::nom), QStringLiteral("TOTAL"));

    page.CHK_regr->click();  // per day: the per-formula box goes
    EXPECT_FALSE(page.CHK_groupe->isChecked());
    EXPECT_FALSE(page.CHK_version->isVisible());
    EXPECT_TRUE(page.FRA_regr->isVisible());
    // The heading and three days; by month below, the heading and two months.
    EXPECT_EQ(page.GRD_fabr->Nb_lignes(), 4);
    page.OPT_regr[1]->click();
    EXPECT_EQ(page.CHK_jour_par_jour->text(), QStringLiteral("Mois par mois"));
    EXPECT_EQ(page.GRD_fabr->Nb_lignes(), 3);
    EXPECT_EQ(page.GRD_fabr->Texte(1, col::date), QStringLiteral("11/2026"));

    // Leaving the regrouping comes back to the detail, not to the per-formula view, whose box was
    // unchecked on the way.
    page.CHK_regr->click();
    EXPECT_TRUE(page.CHK_jour_par_jour->isVisible());
    EXPECT_FALSE(page.FRA_regr->isVisible());
    EXPECT_EQ(page.GRD_fabr->Nb_lignes(), 5);

    // A real key press, as the listing shown no longer answers to dates being edited.
    QTest::keyClick(page.TXT_date_fin, Qt::Key_Backspace);
    EXPECT_TRUE(page.FRA_fabr->isHidden());
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('|').toStdString();
}
