// The batch detail window on the Oracle stand-in and on the local MariaDB: neighbours, the
// record's header and name, its components and the control total's colour, a batch the base does
// not hold, and the protected rebuild.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "common/testsupport.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/grid_widget.h"
#include "production/batch_detail/batch_detail.h"
#include "production/batch_detail/batch_detail_window.h"
#include "production/production_fixture.h"

using namespace production;
using testsupport::Messages;

namespace {

class Detail_lot_test : public Production, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Production::SetUp();
        if (Mysql()) Prepare_base_mariadb();
        Usine_production(1, "ALPHA", "35", [](auto& u) {
            if (Mysql()) Regle_mariadb(u);
        });
        // Three batches of site 35 (a batch number of site 40 comes between, and is no neighbour).
        Ecrit("L01", 1, "2026-12-01 06:10:00", "1234", 850);
        Ecrit("L015", 1, "2026-12-01 07:00:00", "1234", 100, "40");
        Ecrit("L02", 2, "2026-12-02 08:00:00", "5678", 850);
        Ecrit("L03", 1, "2026-12-03 08:00:00", "1234", 400);
        Composant("L01", 1, "MP1001", 800);
        Composant("L01", 1, "M026", 50.6);
        Composant("L02", 2, "MP1001", 851.2);
        Ouvre("ALPHA");
    }
    static bool Mysql() { return GetParam(); }
    platform::Connexion_ptr Base() const { return Mysql() ? Base_mariadb() : Base_production(); }
    void Ecrit(const char* lot, int melange, const char* date, const char* code, double reel,
               const char* site = "35") const {
        Base()->Execute(QStringLiteral("INSERT INTO EXPORT_FABRICATION (EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_DATE,"
                                       "EFAB_CFB,EFAB_IFB,EFAB_CFS,EFAB_THEO,EFAB_REEL,EFAB_FLG) VALUES "
                                       "(?,?,?,?,?,2,'000',?,?,1)"),
                        {QString::fromLatin1(site), QString::fromLatin1(lot), melange, QString::fromLatin1(date),
                         QString::fromLatin1(code), reel, reel});
    }
    void Composant(const char* lot, int melange, const char* mp, double kilos, const char* site = "35") const {
        Base()->Execute(
            QStringLiteral("INSERT INTO EXPORT_COMPOSANT (ECOMP_CUSI,ECOMP_NLOT,ECOMP_NMEL,ECOMP_CMP,"
                           "ECOMP_THEO,ECOMP_REEL) VALUES (?,?,?,?,?,?)"),
            {QString::fromLatin1(site), QString::fromLatin1(lot), melange, QString::fromLatin1(mp), kilos, kilos});
    }
    static Entete_lot Grille(const char* lot, const char* site = "") {
        Entete_lot e;
        e.site = QString::fromLatin1(site);
        e.lot = QString::fromLatin1(lot);
        e.code = QStringLiteral("9999");
        e.date = QStringLiteral("05/12/2026 10:00:00");
        e.nom = QStringLiteral("DE LA GRILLE");
        e.quantite = QStringLiteral("0.85");
        return e;
    }
};

}  // namespace

// 850.6 kg of components against 850 kg stored and shown in whole kilograms: red, as L02's 851.2 kg;
// the first batch of the site has no "<<<"; ">>>" steps to L02; L03, the last, has no ">>>".
TEST_P(Detail_lot_test, VoisinsEnteteEtTotalDeControle) {
    FRM_detail_fabrication f(nullptr, Grille("L01"));
    f.show();
    EXPECT_TRUE(f.BUT_prec->isHidden());
    EXPECT_FALSE(f.BUT_suiv->isHidden());
    EXPECT_EQ(f.TXT_code->text(), QStringLiteral("1234"));
    EXPECT_EQ(f.TXT_nom->text(), QStringLiteral("ALIMENT 1234"));
    EXPECT_EQ(f.TXT_quantite->text(), QStringLiteral("850"));
    EXPECT_EQ(f.TXT_version->text(), QStringLiteral("2"));
    EXPECT_EQ(f.TXT_version_ORBEN->text(), QStringLiteral("12"));
    EXPECT_EQ(f.TXT_mel->text(), QStringLiteral("1"));
    const auto& g = *f.GRD_compo;
    ASSERT_EQ(g.Nb_lignes(), 3);
    EXPECT_EQ(g.Texte(1, 1), QStringLiteral("MP1001"));
    EXPECT_EQ(g.Texte(1, 2), QStringLiteral("BLE"));
    EXPECT_EQ(g.Texte(2, 4), QStringLiteral("50.6"));
    EXPECT_EQ(f.TXT_total->text(), QStringLiteral("850.6  "));  // the width of "0.000" kept
    EXPECT_TRUE(f.En_alerte());

    f.BUT_suiv->click();
    EXPECT_EQ(f.TXT_no_lot->text(), QStringLiteral("L02"));
    EXPECT_EQ(f.TXT_mel->text(), QStringLiteral("2"));
    EXPECT_EQ(f.TXT_total->text(), QStringLiteral("851.2  "));
    EXPECT_TRUE(f.En_alerte());
    EXPECT_EQ(f.palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_FALSE(f.BUT_prec->isHidden());

    f.BUT_suiv->click();
    EXPECT_EQ(f.TXT_no_lot->text(), QStringLiteral("L03"));
    EXPECT_TRUE(f.BUT_suiv->isHidden());
    EXPECT_EQ(f.GRD_compo->Nb_lignes(), 2);  // header and one empty row: no component
    EXPECT_TRUE(f.En_alerte());              // 0 kg of 400
    f.BUT_prec->click();
    f.BUT_prec->click();
    EXPECT_EQ(f.TXT_no_lot->text(), QStringLiteral("L01"));
    EXPECT_TRUE(f.En_alerte());
}

// A batch of 4710 kg whose components, each weighed to the hundredth, add to 4709.99 kg: they match
// the quantity as it is stored and shown, in whole kilograms; the normal colour.
TEST_P(Detail_lot_test, DesComposantsAuCentiemePresDUnLotAuKilo) {
    Ecrit("L04", 1, "2026-12-04 08:00:00", "1234", 4710);
    Composant("L04", 1, "MP1001", 2355.33);
    Composant("L04", 1, "M026", 1413.01);
    Composant("L04", 1, "M027", 941.65);
    FRM_detail_fabrication f(nullptr, Grille("L04"));
    f.show();
    EXPECT_EQ(f.TXT_quantite->text(), QStringLiteral("4710"));
    EXPECT_EQ(f.TXT_total->text(), QStringLiteral("4709.99 "));
    EXPECT_FALSE(f.En_alerte());
    EXPECT_NE(f.palette().color(QPalette::Window), QColor(255, 0, 0));
}

// A batch the base does not hold keeps the grid's values (tonnes), with no component.
TEST_P(Detail_lot_test, LotAbsentGardeLesValeursDeLaGrille) {
    FRM_detail_fabrication f(nullptr, Grille("L99"));
    f.show();
    EXPECT_EQ(f.TXT_code->text(), QStringLiteral("9999"));
    EXPECT_EQ(f.TXT_nom->text(), QStringLiteral("DE LA GRILLE"));
    EXPECT_EQ(f.TXT_quantite->text(), QStringLiteral("0.85"));
    EXPECT_EQ(f.TXT_mel->text(), QStringLiteral("Melange"));
    EXPECT_FALSE(f.BUT_prec->isHidden());  // L03 comes before
    EXPECT_TRUE(f.BUT_suiv->isHidden());
    // Nothing to rebuild while no record is shown.
    f.Recalcule(QStringLiteral("TOLVEK"));
    EXPECT_EQ(Messages::Textes(), QStringList());
}

// "Recalcul magique": hidden but for the one formulator; a wrong code does nothing; the right one
// rebuilds the batch's components from its formula (all wheat) on the factory's own base.
TEST_P(Detail_lot_test, RecalculMagique) {
    {
        FRM_detail_fabrication f(nullptr, Grille("L01"));
        EXPECT_TRUE(f.BUT_recalcul_compo->isHidden());
    }
    foundation::configuration_site.NOM_FORMULATEUR = QStringLiteral("VAZURA RUZUZAVURE");
    FRM_detail_fabrication f(nullptr, Grille("L01"));
    f.show();
    EXPECT_FALSE(f.BUT_recalcul_compo->isHidden());
    f.Recalcule(QStringLiteral("tolvek"));
    EXPECT_EQ(Messages::Textes(), QStringList());
    EXPECT_EQ(f.GRD_compo->Nb_lignes(), 3);

    Messages::Repondre(platform::Reponse::Ok);
    f.Recalcule(QStringLiteral("TOLVEK"));
    EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Données de EXPORT_COMPOSANT recalculées !")});
    EXPECT_EQ(testsupport::Lignes(Base(), QStringLiteral("SELECT ECOMP_NLOT, ECOMP_CMP, ECOMP_REEL FROM "
                                                         "EXPORT_COMPOSANT WHERE ECOMP_NLOT = 'L01'")),
              QStringList{QStringLiteral("L01|MP1001|850")});
    EXPECT_EQ(f.GRD_compo->Nb_lignes(), 2);
    EXPECT_EQ(f.TXT_total->text(), QStringLiteral("850    "));
}

// A rebuild whose formula cannot be found leaves the batch's components as they were, and says so.
TEST_P(Detail_lot_test, RecalculImpossibleGardeLesComposants) {
    Base()->Execute(QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_CFB = '9999' WHERE EFAB_NLOT = 'L01'"));
    foundation::configuration_site.NOM_FORMULATEUR = QStringLiteral("VAZURA RUZUZAVURE");
    FRM_detail_fabrication f(nullptr, Grille("L01"));
    f.show();
    Messages::Repondre(platform::Reponse::Ok);
    f.Recalcule(QStringLiteral("TOLVEK"));
    EXPECT_EQ(
        Messages::Textes(),
        QStringList{QStringLiteral("La formule 9999 n'a pas été trouvée ou a des codes MP usine non renseignés !")});
    EXPECT_EQ(testsupport::Lignes(Base(), QStringLiteral("SELECT ECOMP_CMP, ECOMP_REEL FROM EXPORT_COMPOSANT "
                                                         "WHERE ECOMP_NLOT = 'L01' ORDER BY 1")),
              (QStringList{QStringLiteral("M026|50.6"), QStringLiteral("MP1001|800")}));
    EXPECT_EQ(f.GRD_compo->Nb_lignes(), 3);
}

// Site 40 has its own batch L02 (the factory's code not taken into account, its row is shown): its
// detail is site 40's record, components and neighbours, and its rebuild writes site 40's
// components, site 35's L02 untouched.
TEST_P(Detail_lot_test, LeLotDUnAutreSiteEstLuEtRecalculeASonSite) {
    Ecrit("L02", 1, "2026-12-02 09:00:00", "1234", 300, "40");
    Composant("L02", 1, "MP1001", 290, "40");
    foundation::configuration_site.NOM_FORMULATEUR = QStringLiteral("VAZURA RUZUZAVURE");
    FRM_detail_fabrication f(nullptr, Grille("L02", "40"));
    f.show();
    EXPECT_EQ(f.TXT_code->text(), QStringLiteral("1234"));
    EXPECT_EQ(f.TXT_quantite->text(), QStringLiteral("300"));
    EXPECT_EQ(f.TXT_mel->text(), QStringLiteral("1"));
    EXPECT_EQ(f.TXT_total->text(), QStringLiteral("290    "));
    EXPECT_TRUE(f.BUT_suiv->isHidden());
    ASSERT_FALSE(f.BUT_prec->isHidden());
    Messages::Repondre(platform::Reponse::Ok);
    f.Recalcule(QStringLiteral("TOLVEK"));
    EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Données de EXPORT_COMPOSANT recalculées !")});
    EXPECT_EQ(testsupport::Lignes(Base(), QStringLiteral("SELECT ECOMP_CUSI, ECOMP_NMEL, ECOMP_CMP, ECOMP_REEL FROM "
                                                         "EXPORT_COMPOSANT WHERE ECOMP_NLOT = 'L02' ORDER BY 1")),
              (QStringList{QStringLiteral("35|2|MP1001|851.2"), QStringLiteral("40|1|MP1001|300")}));
    // "<<<" stays on site 40.
    f.BUT_prec->click();
    EXPECT_EQ(f.TXT_no_lot->text(), QStringLiteral("L015"));
    EXPECT_EQ(f.TXT_quantite->text(), QStringLiteral("100"));
    // The factory's own L02 from a row of its own.
    FRM_detail_fabrication n(nullptr, Grille("L02", "35"));
    n.show();
    EXPECT_EQ(n.TXT_code->text(), QStringLiteral("5678"));
    EXPECT_EQ(n.TXT_mel->text(), QStringLiteral("2"));
}

// The control total against the batch's quantity, at the precision the quantity is stored and shown
// (its decimals, whole kilograms for most), the total taken as shown (three decimals).
TEST(TotalDeControle, ALaPrecisionDeLaQuantite) {
    struct Cas {
        double total;
        const char* quantite;
        bool alerte;
    };
    const Cas cas[] = {
        {4709.99, "4710", false},   {4710.01, "4710", false}, {7619.999999999999, "7620", false},
        {4709.49, "4710", true},    {850.6, "850", true},     {850.4, "850", false},
        {851.2, "850", true},       {0, "400", true},         {849.5, "850", false},
        {4712.49, "4712.5", false}, {4712.4, "4712.5", true}, {12.3456, "12.3456", false},
        {12.3446, "12.3456", true}, {850, " 850,0 ", false},  {-3.001, "-3", false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Total_en_alerte(c.total, QString::fromLatin1(c.quantite)), c.alerte)
            << c.total << " / " << c.quantite;
}

INSTANTIATE_TEST_SUITE_P(Bases, Detail_lot_test, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MariaDB" : "Oracle"; });
