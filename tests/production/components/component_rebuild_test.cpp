// The component consumption of a posted batch, rebuilt in the factory's production base from the
// formula's composition: the kilograms of each raw material, when rows are written, replaced or
// left alone, and the factory's latest production day.
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "production/components/component_rebuild.h"
#include "production/production_fixture.h"

using namespace production;

namespace {

formula::Type_formule Formule(std::initializer_list<std::pair<const char*, double>> lignes) {
    formula::Type_formule f;
    for (const auto& [code, pourcentage] : lignes) {
        formula::Type_ligne_mp l;
        l.code_usine_mp = QString::fromLatin1(code);
        l.pourcentage = pourcentage;
        formula::Ajoute_ligne(f, l);
    }
    return f;
}

// Formulas of site 35 whose raw materials carry factory codes: 7777 (60 % MP1, 39.99 % MP2,
// 0.01 % MP3), 6666 (one raw material, MP1, on two lines, and MP4: 99.5 % in all), 5555 (a raw
// material without a factory code).
class Reconstruction : public Production {
protected:
    void SetUp() override {
        Production::SetUp();
        auto f = Formulation();
        const std::tuple<int, const char*, const char*> matieres[] = {{2001, "MAIS", "MP1,G1"},
                                                                      {2002, "TOURTEAU SOJA", "MP2,G2"},
                                                                      {2003, "SEL", "MP3,G3"},
                                                                      {2004, "ORGE", "MP4,G4"},
                                                                      {2005, "CRAIE", ""}};
        for (const auto& [nr, nom, code] : matieres) {
            f->Execute(QStringLiteral("INSERT INTO GS (NR,NM) VALUES (?,?)"), {nr, QString::fromLatin1(nom)});
            if (*code)
                f->Execute(QStringLiteral("INSERT INTO SY_GS (SY_NR,GS_NR,CODE_ADM) VALUES (35,?,?)"),
                           {nr, QString::fromLatin1(code)});
        }
        Compose(*f, 7777, {{2001, 60}, {2002, 39.99}, {2003, 0.01}});
        Compose(*f, 6666, {{2001, 30}, {2004, 39.5}, {2001, 30}});
        Compose(*f, 5555, {{2001, 50}, {2005, 50}});
        // A LABEL feed: its send asks "voulez-vous vraiment l'envoyer ?".
        Compose(*f, 8888, {{2001, 100}}, QStringLiteral("8888,G8888,,L"));
        // A formula without any version: it cannot be read.
        Formule(*f, 9876, QStringLiteral("9876"));
        f->Ferme();
        Usine_production(1, "ALPHA", "35");
        Ouvre("ALPHA");
    }
    static void Compose(platform::Connexion& f, int nr, std::initializer_list<std::pair<int, double>> lignes,
                        const QString& code_adm = QString()) {
        Formule(f, nr, code_adm.isEmpty() ? QString::number(nr) : code_adm);
        f.Execute(QStringLiteral("INSERT INTO ST_PFO (SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN,DT_PD) VALUES "
                                 "(?,1,1,35,'2024-01-01 00:00:00','2026-01-01 06:00:00')"),
                  {nr});
        int rang = 0;
        for (const auto& [gs, pourcentage] : lignes)
            f.Execute(QStringLiteral("INSERT INTO ST_PFO_GS (SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL) VALUES "
                                     "(?,1,?,?,35,?)"),
                      {nr, gs + 10000 * rang++, gs, pourcentage});
    }
    static Composants_fabrication Lot_de(const QString& code, double tonnes,
                                         const QString& lot = QStringLiteral("L1")) {
        Composants_fabrication c;
        c.code_usine = code;
        c.version = 1;
        c.tonnes = tonnes;
        c.lot = lot;
        c.melange = 1;
        c.date = QDate(2026, 12, 1);
        return c;
    }
    QStringList Lignes_composants() const {
        return testsupport::Lignes(
            Base_production(), QStringLiteral("SELECT ECOMP_SOCIETE, ECOMP_CUSI, ECOMP_NLOT, ECOMP_NMEL, ECOMP_CMP, "
                                              "ECOMP_THEO, ECOMP_REEL, ECOMP_FLG FROM EXPORT_COMPOSANT ORDER BY "
                                              "ECOMP_NLOT, ECOMP_CMP"));
    }
};

}  // namespace

// Tonnes x percentage x 10 on each line, to the gram; what the percentages miss of the batch goes
// to the largest line; a raw material on two lines is one row.
TEST(ComposantsDuLot, KilogrammesParMatiere) {
    EXPECT_EQ(Composants_du_lot(Formule({{"MP1", 60}, {"MP2", 39.99}, {"MP3", 0.01}}), 2.5),
              (std::vector<Composant_lot>{{"MP1", 1500}, {"MP2", 999.75}, {"MP3", 0.25}}));
    EXPECT_EQ(Composants_du_lot(Formule({{"MP1", 39.5}, {"MP2", 60}}), 1),
              (std::vector<Composant_lot>{{"MP1", 395}, {"MP2", 605}}));
    // Equal lines: the first takes the difference.
    EXPECT_EQ(Composants_du_lot(Formule({{"MP1", 49.5}, {"MP2", 49.5}}), 1),
              (std::vector<Composant_lot>{{"MP1", 505}, {"MP2", 495}}));
    // The largest line, not the largest raw material, takes it.
    EXPECT_EQ(Composants_du_lot(Formule({{"MP1", 30}, {"MP4", 39.5}, {"MP1", 30}}), 1),
              (std::vector<Composant_lot>{{"MP1", 600}, {"MP4", 400}}));
    EXPECT_TRUE(Composants_du_lot(Formule({{"MP1", 50}, {"", 50}}), 1).empty());
}

TEST_F(Reconstruction, UnLotSansComposantsRecoitCeuxDeSaFormule) {
    Composants_fabrication c = Lot_de(QStringLiteral("7777"), 2.5);
    EXPECT_TRUE(Ecrit_composants_fabrication(c));
    EXPECT_EQ(Lignes_composants(), (QStringList{"OU|35|L1|1|MP1|1500|1500|-1", "OU|35|L1|1|MP2|999.75|999.75|-1",
                                                "OU|35|L1|1|MP3|0.25|0.25|-1"}));
    // Posted again as it was: its rows stay as they are.
    Base_production()->Execute(QStringLiteral("UPDATE EXPORT_COMPOSANT SET ECOMP_FLG = 1"));
    EXPECT_TRUE(Ecrit_composants_fabrication(c));
    EXPECT_EQ(Lignes_composants().first(), QStringLiteral("OU|35|L1|1|MP1|1500|1500|1"));

    // Its tonnes corrected: the rows are those of the new weight.
    c.tonnes_precedentes = 2.5;
    c.tonnes = 1;
    EXPECT_TRUE(Ecrit_composants_fabrication(c));
    EXPECT_EQ(Lignes_composants(),
              (QStringList{"OU|35|L1|1|MP1|600|600|-1", "OU|35|L1|1|MP2|399.9|399.9|-1", "OU|35|L1|1|MP3|0.1|0.1|-1"}));

    // A raw material on two lines of the formula is one row; 99.5 % in all: the largest line takes
    // the rest.
    Composants_fabrication d = Lot_de(QStringLiteral("6666"), 1, QStringLiteral("L2"));
    EXPECT_TRUE(Ecrit_composants_fabrication(d));
    EXPECT_EQ(Lignes_composants().mid(3), (QStringList{"OU|35|L2|1|MP1|600|600|-1", "OU|35|L2|1|MP4|400|400|-1"}));
}

// The old rows stay until the new ones are known: a formula that cannot be read, or a raw
// material without a factory code, leaves the batch's rows as they were.
TEST_F(Reconstruction, UneFormuleIllisibleLaisseLesComposantsEnPlace) {
    Base_production()->Execute(
        QStringLiteral("INSERT INTO EXPORT_COMPOSANT VALUES ('OU','35','L1',1,'USINE1',2500,2500,1)"));
    Composants_fabrication c = Lot_de(QStringLiteral("5555"), 1);
    c.tonnes_precedentes = 2.5;
    EXPECT_FALSE(Ecrit_composants_fabrication(c));
    EXPECT_EQ(Lignes_composants(), QStringList{"OU|35|L1|1|USINE1|2500|2500|1"});

    // Version 9 does not exist and the batch has no day: nothing to fall back on.
    c = Lot_de(QStringLiteral("7777"), 1);
    c.tonnes_precedentes = 2.5;
    c.version = 9;
    c.date = QDate();
    EXPECT_FALSE(Ecrit_composants_fabrication(c));
    EXPECT_EQ(Lignes_composants(), QStringList{"OU|35|L1|1|USINE1|2500|2500|1"});
    // With its day: the version in production then.
    c.date = QDate(2026, 12, 1);
    EXPECT_TRUE(Ecrit_composants_fabrication(c));
    EXPECT_EQ(c.version, 1);
    EXPECT_EQ(Lignes_composants().size(), 3);
}

// The consumption of a batch made is no send: the formula of a LABEL feed is read without the
// send's question (a No would leave the batch without components).
TEST_F(Reconstruction, LaFormuleEstLueSansLesQuestionsDeLEnvoi) {
    Composants_fabrication c = Lot_de(QStringLiteral("8888"), 2);
    EXPECT_TRUE(Ecrit_composants_fabrication(c));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Lignes_composants(), QStringList{"OU|35|L1|1|MP1|2000|2000|-1"});
}

// Asked to rebuild whatever the batch holds ("Recalcul magique"): the old rows are replaced in the
// same transaction; a formula that cannot be read, or a code of no formula, leaves them; a site
// whose production system keeps its own rows keeps them.
TEST_F(Reconstruction, ReconstructionDemandeeRemplaceOuLaisse) {
    const QString ancien = QStringLiteral("INSERT INTO EXPORT_COMPOSANT VALUES ('OU',?,'L1',1,'USINE1',2500,2500,1)");
    Base_production()->Execute(ancien, {QStringLiteral("35")});
    Base_production()->Execute(ancien, {QStringLiteral("8")});
    struct Cas {
        const char* code;
        int32_t version;
        const char* site;
        bool reussi;
    };
    for (const Cas& cas : {Cas{"5555", 1, "35", false}, Cas{"INCONNU", 1, "35", false}, Cas{"9876", 1, "35", false},
                           Cas{"7777", 1, "8", true}}) {
        Composants_fabrication c = Lot_de(QString::fromLatin1(cas.code), 2.5);
        c.version = cas.version;
        c.site = QString::fromLatin1(cas.site);
        c.remplacer = true;
        EXPECT_EQ(Ecrit_composants_fabrication(c), cas.reussi) << cas.code;
        EXPECT_EQ(Lignes_composants(), (QStringList{"OU|35|L1|1|USINE1|2500|2500|1", "OU|8|L1|1|USINE1|2500|2500|1"}))
            << cas.code;
    }
    Composants_fabrication c = Lot_de(QStringLiteral("7777"), 1);
    c.remplacer = true;
    EXPECT_TRUE(Ecrit_composants_fabrication(c));
    EXPECT_EQ(Lignes_composants(), (QStringList{"OU|35|L1|1|MP1|600|600|-1", "OU|35|L1|1|MP2|399.9|399.9|-1",
                                                "OU|35|L1|1|MP3|0.1|0.1|-1", "OU|8|L1|1|USINE1|2500|2500|1"}));
}

TEST_F(Reconstruction, CasOuRienNEstReconstruit) {
    // A code of no formula: nothing to rebuild from.
    Composants_fabrication c = Lot_de(QStringLiteral("INCONNU"), 1);
    EXPECT_TRUE(Ecrit_composants_fabrication(c));
    EXPECT_TRUE(Lignes_composants().isEmpty());

    // Site 8 keeps its own rows: nothing is added, changed tonnes only remove the old ones.
    Base_production()->Execute(
        QStringLiteral("INSERT INTO EXPORT_COMPOSANT VALUES ('OU','8','L8',1,'USINE1',2500,2500,1)"));
    c = Lot_de(QStringLiteral("7777"), 2.5, QStringLiteral("L9"));
    c.site = QStringLiteral("8");
    EXPECT_TRUE(Ecrit_composants_fabrication(c));
    EXPECT_EQ(Lignes_composants(), QStringList{"OU|8|L8|1|USINE1|2500|2500|1"});
    c.lot = QStringLiteral("L8");
    c.tonnes_precedentes = 2;
    EXPECT_TRUE(Ecrit_composants_fabrication(c));
    EXPECT_TRUE(Lignes_composants().isEmpty());

    // A MOVANE factory's system keeps its components: its base is not touched.
    factories::usine.FORMAT_RECUP_USINE = QStringLiteral("MOVANE");
    c = Lot_de(QStringLiteral("7777"), 2.5);
    EXPECT_TRUE(Ecrit_composants_fabrication(c));
    EXPECT_TRUE(Lignes_composants().isEmpty());
}

// The latest production day of the factory, or the last day of the month before last when its base
// has none; stored in the own database.
TEST_F(Reconstruction, DateDeDerniereRecuperation) {
    const auto enregistree = [] {
        factories::CODE_USINE = 1;
        EXPECT_TRUE(factories::Lit_usine(1));
        return factories::usine.DATE_DERNIERE_RECUP.date();
    };
    Maj_date_derniere_recup();
    EXPECT_EQ(factories::usine.DATE_DERNIERE_RECUP.date(), QDate(2026, 10, 30));
    EXPECT_EQ(enregistree(), QDate(2026, 10, 30));
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-12-01 08:00:00"), QStringLiteral("1234"), 2, 100);
    Lot(QStringLiteral("L2"), 1, QStringLiteral("2026-12-09 17:45:00"), QStringLiteral("1234"), 2, 100, 1);
    Lot(QStringLiteral("L3"), 1, QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("1234"), 2, 100, 0,
        QStringLiteral("36"));
    Ouvre("ALPHA");
    Maj_date_derniere_recup();
    EXPECT_EQ(enregistree(), QDate(2026, 12, 9));
}
