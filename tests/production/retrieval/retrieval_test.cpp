// Reading a factory's production: the period checks, the site rules and code mappings, the shares
// of supplementations and minerals, the sources of the Oracle kind (a stand-in) and of the MySQL
// kind (the local MariaDB), which give the same lines.
#include <gtest/gtest.h>

#include "common/mariadb_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"
#include "platform/database/database.h"
#include "production/production_fixture.h"
#include "production/retrieval/retrieval.h"

using namespace production;
using testsupport::Messages;

namespace {

std::vector<Ligne_tonnage> Lit(const QDate& du = QDate(2026, 11, 9), const QDate& au = QDate(2026, 12, 14)) {
    return Lit_fabrications({du, au}, Lit_sites(), {});
}

QStringList Lots(const std::vector<Ligne_tonnage>& lignes) {
    QStringList l;
    for (const auto& t : lignes) l << t.lot;
    return l;
}

class Recuperation : public Production {};

}  // namespace

TEST(PeriodeDeRecuperation, ChaqueRefusDitPourquoi) {
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    const struct {
        const char* du;
        const char* au;
        const char* message;  // nullptr: accepted
    } cas[] = {
        {"", "14/12/2026", "Indiquez la date de debut de récupération"},
        {"31/02/2026", "14/12/2026", "La date de début de récupération \"31/02/2026\" n'est pas une date !"},
        {"01/12/2026", "", "Indiquez la date de fin de récupération"},
        {"01/12/2026", "demain", "La date de fin de récupération \"demain\" n'est pas une date !"},
        {"15/12/2026", "14/12/2026", "La date de début de récupération est dans le futur !"},
        {"01/12/2026", "15/12/2026", "La date de fin de récupération est dans le futur !"},
        {"10/12/2026", "09/12/2026", "Les dates de récupération ne sont pas cohérentes entre elles !"},
        {"09/11/26", "14/12/2026", nullptr},
        {"14/12/2026", "14/12/2026", nullptr},
    };
    for (const auto& c : cas) {
        Messages::Efface();
        if (c.message) Messages::Repondre(platform::Reponse::Ok);
        const auto p = Verifie_periode(QString::fromUtf8(c.du), QString::fromUtf8(c.au));
        if (c.message) {
            EXPECT_FALSE(p) << c.du;
            EXPECT_EQ(Messages::Textes(), QStringList{QString::fromUtf8(c.message)}) << c.du;
        } else {
            ASSERT_TRUE(p) << c.du;
            EXPECT_EQ(p->au, QDate(2026, 12, 14));
            EXPECT_TRUE(Messages::Textes().isEmpty());
        }
    }
    platform::Fixe_horloge(std::nullopt);
}

TEST(CodeDeFabrication, LeCodeUsineOuLeCodeProduitEtLaCoupeDuSite140) {
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("140");
    const struct {
        const char* cfb;
        const char* cpf;
        bool mysql;
        const char* code;
    } cas[] = {
        {"1234AB", "", true, "1234"},    {"AB", "", true, "AB"},     {"12A4B", "", true, "12A4"},
        {"1234AB", "", false, "1234AB"}, {"", " 777 ", true, "777"}, {" 88 ", "99", false, "88"},
    };
    for (const auto& c : cas) {
        Fabrication f;
        f.cfb = QString::fromUtf8(c.cfb);
        f.cpf = QString::fromUtf8(c.cpf);
        EXPECT_EQ(Code_fabrication(f, c.mysql), QString::fromUtf8(c.code)) << c.cfb << " " << c.mysql;
    }
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("35");
    Fabrication f;
    f.cfb = QStringLiteral("1234AB");
    EXPECT_EQ(Code_fabrication(f, true), QStringLiteral("1234AB"));
}

// The batches of the period, its end day included (the count and the reading agree); those taken
// already, those of another site and those outside the period stay; a Null flag waits.
TEST_F(Recuperation, LesLotsEnAttenteDeLaPeriode) {
    Usine_production(1, "ALPHA", "35");
    Lot("L01", 1, "2026-11-09 00:00:00", "1234", 2, 12000);
    Lot("L02", 1, "2026-12-14 17:45:00", "1234", 2, 6000);
    Lot("L03", 1, "2026-11-08 23:59:00", "1234", 2, 6000);
    Lot("L04", 1, "2026-12-01 08:00:00", "1234", 2, 6000, 1);
    Lot("L05", 1, "2026-12-01 08:00:00", "1234", 2, 6000, QVariant());
    Lot("L06", 1, "2026-12-01 08:00:00", "1234", 2, 6000, 0, QStringLiteral("36"));
    Lot("L07", 2, "2026-12-02 08:00:00", "5678", 1.0, 2500);
    Base_production()->Execute(
        QStringLiteral("INSERT INTO EXPORT_COMPOSANT (ECOMP_CUSI,ECOMP_NLOT,ECOMP_NMEL,ECOMP_CMP,ECOMP_REEL,ECOMP_FLG) "
                       "VALUES ('35','L01',1,'BLE',100,-1)"));
    Ouvre("ALPHA");

    QStringList suivi;
    const auto lignes =
        Lit_fabrications({QDate(2026, 11, 9), QDate(2026, 12, 14)}, Lit_sites(),
                         {[&](const QString& t) { suivi << t; }, [&](const QString& t) { suivi << t; }});
    EXPECT_EQ(Lots(lignes), (QStringList{"L01", "L05", "L07", "L02"}));
    ASSERT_EQ(lignes.size(), 4u);
    const Ligne_tonnage attendue{QStringLiteral("1234"),
                                 QStringLiteral("1234"),
                                 2,
                                 false,
                                 QDate(2026, 11, 9),
                                 12.0,
                                 QStringLiteral("L01"),
                                 1,
                                 {},
                                 QStringLiteral("35")};
    EXPECT_EQ(lignes[0], attendue);
    EXPECT_EQ(lignes[2].formule, QStringLiteral("5678"));
    EXPECT_EQ(lignes[2].version, 1);
    EXPECT_EQ(lignes[2].melange, 2);
    EXPECT_DOUBLE_EQ(lignes[2].tonnes, 2.5);
    EXPECT_EQ(suivi.mid(0, 2), (QStringList{" Récupération 1 / 4 en cours...", "Récup 1"}));
    EXPECT_EQ(suivi.last(), QStringLiteral("Récup 4"));
    // The components rebuilt since the last retrieval are taken.
    EXPECT_EQ(testsupport::Lignes(Base_production(), QStringLiteral("SELECT ECOMP_FLG FROM EXPORT_COMPOSANT")),
              QStringList{"1"});
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('|').toStdString();
}

// A code unknown as a factory code is found as a management code; a code found nowhere still gives
// its line, without a formula; a row whose date is not one, or whose tonnes are 0, gives none.
TEST_F(Recuperation, CodesInconnusEtLignesSansTonnes) {
    Usine_production(1, "ALPHA", "35");
    Lot("L01", 1, "2026-12-01 08:00:00", "A1234", 1, 3000);
    Lot("L02", 1, "2026-12-01 09:00:00", "ZZ'9;--", 1, 3000);
    Lot("L03", 1, "2026-12-01 10:00:00", "1234", 1, 0);
    Lot("L04", 1, "pas une date", "1234", 1, 3000);
    Ouvre("ALPHA");
    const auto lignes = Lit();
    ASSERT_EQ(Lots(lignes), (QStringList{"L01", "L02"}));
    EXPECT_EQ(lignes[0].formule, QStringLiteral("1234"));
    EXPECT_EQ(lignes[0].site, QStringLiteral("35"));
    EXPECT_EQ(lignes[1].code_usine, QStringLiteral("ZZ'9;--"));
    EXPECT_EQ(lignes[1].formule, QString());
    EXPECT_EQ(lignes[1].site, QString());
}

// The site rules: site 3 makes the formula number of its code whatever it maps to; site 25 reads a
// version 0 as 100; a factory that manufactures for another site finds a code there.
TEST_F(Recuperation, ReglesDesSites) {
    Usine_production(1, "TROIS", "3");
    Lot("L01", 1, "2026-12-01 08:00:00", "1234", 2, 5000, 0, QStringLiteral("3"));
    {
        auto f = Formulation();
        Formule(*f, 9001, QStringLiteral("1234"), 3);
    }
    Ouvre("TROIS");
    auto lignes = Lit();
    ASSERT_EQ(lignes.size(), 1u);
    EXPECT_EQ(lignes[0].formule, QStringLiteral("31234"));
    EXPECT_EQ(lignes[0].site, QStringLiteral("3"));

    Usine_production(2, "VINGT-CINQ", "25");
    Lot("L02", 1, "2026-12-01 08:00:00", "4321", 0, 5000, 0, QStringLiteral("25"));
    // VINGT-CINQ manufactures for ALPHA (site 35): a code unknown at 25 is found at 35.
    Usine_production(3, "ALPHA", "35", [](auto& u) { u.CODE_USINE_FABRICATION = 2; });
    Ouvre("VINGT-CINQ");
    EXPECT_EQ(Lit_sites(), (QStringList{"25", "35"}));
    lignes = Lit();
    ASSERT_EQ(lignes.size(), 1u);
    EXPECT_EQ(lignes[0].version, 100);
    EXPECT_EQ(lignes[0].formule, QStringLiteral("4321"));
    EXPECT_EQ(lignes[0].site, QStringLiteral("35"));
}

// A supplemented formula posts on its base formula the tonnes less the supplementation; with
// finished products in supplementations, a component that is a formula gets its own line.
TEST_F(Recuperation, PartDesSupplementationsEtComposants) {
    Usine_production(1, "ALPHA", "35",
                     [](auto& u) { u.GESTION_SUPPL = u.GESTION_SUPPL_FORM = u.PF_DANS_SUPPL = true; });
    {
        auto f = Formulation();
        foundation::Verifie_existence_tables_supplementation(f, true);
        f->Execute(
            QStringLiteral("INSERT INTO VESTRIM_SUPPL (CODE_USINE,CODE_SUPPLEMENTATION,NOM_SUPPLEMENTATION,"
                           "MEDICAMENTEUSE,NEGOCE) VALUES (35,'P2','PREMIX FINI',0,0)"));
        f->Execute(
            QStringLiteral("INSERT INTO VESTRIM_DETAIL_SUPPL (CODE_USINE,CODE_SUPPLEMENTATION,CODE_MP,"
                           "POURCENTAGE_MP,NOM_MP) VALUES (35,'P2','5678',15,'ALIMENT 5678')"));
        f->Execute(
            QStringLiteral("INSERT INTO VESTRIM_DETAIL_SUPPL (CODE_USINE,CODE_SUPPLEMENTATION,CODE_MP,"
                           "POURCENTAGE_MP,NOM_MP) VALUES (35,'P2','1019',5,'SEL')"));
        f->Execute(
            QStringLiteral("INSERT INTO VESTRIM_FORM_SUPPL (CODE_USINE,CODE_ORBEN_BASE,CODE_SUPPLEMENTATION,"
                           "CODE_FORMULE_USINE,CODE_USINE_BASE,ACTIVE) VALUES (35,'1234','P2','S123401','1234',1)"));
        // 5678 has a composition in the site's system: it is a formula.
        f->Execute(QStringLiteral("INSERT INTO GS (NR,NM) VALUES (1019,'SEL')"));
        f->Execute(
            QStringLiteral("INSERT INTO ST_PFO_GS (SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL) VALUES "
                           "(5678,22,1019,1019,35,100)"));
    }
    Lot("L01", 3, "2026-12-01 08:00:00", "S123401", 2, 10000);
    Ouvre("ALPHA");
    const auto lignes = Lit();
    ASSERT_EQ(lignes.size(), 2u);
    EXPECT_EQ(lignes[0].code_usine, QStringLiteral("S123401"));
    EXPECT_EQ(lignes[0].formule, QStringLiteral("1234"));
    EXPECT_DOUBLE_EQ(lignes[0].tonnes, 8.0);  // 20 % of 10,000 kg are the supplementation's
    EXPECT_FALSE(lignes[0].composant);
    const Ligne_tonnage composant{
        QStringLiteral("5678"), QStringLiteral("5678"), 22, true, QDate(2026, 12, 1), 1.5, QStringLiteral("L01"), 3, {},
        QStringLiteral("35")};
    EXPECT_EQ(lignes[1], composant);
}

// A mineral formula of the day posts on its base formula without the minerals added at loading,
// as the batch's components weigh them.
TEST_F(Recuperation, PartDesMinerauxDUnLot) {
    Usine_production(1, "ALPHA", "35", [](auto& u) { u.GESTION_SUPPL = u.CREATION_FORMULE_MINERALE = true; });
    {
        auto f = Formulation();
        foundation::Verifie_existence_tables_supplementation(f, true);
        for (int i = 0; i < 3; ++i) foundation::Verifie_existence_tables_mineraux(f);
        f->Execute(
            QStringLiteral("INSERT INTO VESTRIM_FORM_MIN (CODE_USINE,CODE_COMMANDE,NO_LIGNE,CODE_USINE_BASE,"
                           "CODE_MINERAL_1,CODE_MINERAL_2,CODE_FORMULE_USINE,DATE_CREATION) VALUES "
                           "(35,'C1',1,'1234','CARB','SEL','5001','2026-12-01 06:00:00')"));
    }
    Lot("L01", 1, "2026-12-01 08:00:00", "5001", 2, 10000);
    auto p = Base_production();
    for (const auto& [composant, reel] : {std::pair{"BLE", 9000.0}, {"CARB", 600.0}, {"SEL", 400.0}})
        p->Execute(QStringLiteral("INSERT INTO EXPORT_COMPOSANT (ECOMP_CUSI,ECOMP_NLOT,ECOMP_NMEL,ECOMP_CMP,"
                                  "ECOMP_REEL,ECOMP_FLG) VALUES ('35','L01',1,?,?,1)"),
                   {QString::fromLatin1(composant), reel});
    Ouvre("ALPHA");
    const auto lignes = Lit();
    ASSERT_EQ(lignes.size(), 1u);
    EXPECT_EQ(lignes[0].formule, QStringLiteral("1234"));
    EXPECT_DOUBLE_EQ(lignes[0].tonnes, 9.0);
}

// The MySQL kind on the real MariaDB: every waiting batch since June 2010 whatever the period, the
// batches taken more than three months ago removed, site 140's codes cut; the same batches give
// the same lines as from the Oracle kind (the site a formula was found under is told by the Oracle
// kind only).
TEST_F(Recuperation, BaseMySQLEtBaseOracleDonnentLesMemesLignes) {
    auto& serveur = testsupport::Serveur_mariadb::Instance();
    serveur.Cree_base(QStringLiteral("pirandel"));
    {
        auto m = platform::Connexion::Ouvre_odbc(serveur.Chaine_connexion(QStringLiteral("pirandel")));
        Cree_tables_production(*m);
    }
    const struct {
        const char* lot;
        const char* date;
        const char* code;
        double version, reel;
    } lots[] = {{"L01", "2026-11-20 06:10:00", "1234", 2, 12500},
                {"L02", "2026-12-14 07:00:00", "5678", 1, 4000},
                {"L03", "2026-12-01 08:00:00", "A1234", 1, 2000},
                {"L04", "2026-12-02 09:30:00", "INCONNU", 3, 1500}};
    for (const auto& l : lots) {
        Lot(QString::fromLatin1(l.lot), 1, QString::fromLatin1(l.date), QString::fromLatin1(l.code), l.version, l.reel);
        serveur.Sql(QStringLiteral("INSERT INTO EXPORT_FABRICATION (EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_DATE,EFAB_CFB,"
                                   "EFAB_IFB,EFAB_CPF,EFAB_REEL,EFAB_FLG) VALUES ('35','%1',1,'%2','%3',%4,'%3',%5,0)")
                        .arg(QString::fromLatin1(l.lot), QString::fromLatin1(l.date), QString::fromLatin1(l.code))
                        .arg(l.version)
                        .arg(l.reel),
                    QStringLiteral("pirandel"));
    }
    serveur.Sql(QStringLiteral("INSERT INTO EXPORT_FABRICATION (EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_DATE,EFAB_CFB,"
                               "EFAB_REEL,EFAB_FLG) VALUES ('35','V1',1,'2010-05-31 08:00:00','1234',100,0),"
                               "('35','V2',1,'2026-08-01 08:00:00','1234',100,1),"
                               "('35','V3',1,'2026-10-01 08:00:00','1234',100,1)"),
                QStringLiteral("pirandel"));

    // The MySQL kind's settings: the server, its user (also the schema of the tables).
    const auto mysql_local = [&](auto& u) {
        u.FORMAT_RECUP_USINE = QStringLiteral("MYSQL");
        u.DSN_RECUP_USINE = serveur.Serveur();
        u.UID_RECUP_USINE = serveur.Utilisateur();
        u.PWD_RECUP_USINE = serveur.Mot_de_passe();
        u.BASE_RECUP_USINE = QStringLiteral("pirandel");
    };
    Usine_production(1, "ORACLE", "35");
    Usine_production(2, "MARIADB", "35", mysql_local);
    Ouvre("ORACLE");
    auto oracle = Lit();
    transfer::Presentation_transfert p;
    transfer::Quitte_usine(2, p);
    Ouvre("MARIADB");
    // The MySQL kind reads every waiting batch, whatever the period given.
    auto mysql = Lit(QDate(2026, 12, 14), QDate(2026, 12, 14));
    for (auto& l : oracle) l.site.clear();
    EXPECT_EQ(Lots(mysql), Lots(oracle));
    EXPECT_EQ(mysql, oracle);
    ASSERT_EQ(mysql.size(), 4u);
    EXPECT_EQ(mysql[1].formule, QStringLiteral("1234"));  // A1234 as a management code
    EXPECT_EQ(mysql[2].formule, QString());
    EXPECT_EQ(serveur.Sql(QStringLiteral("SELECT EFAB_NLOT FROM EXPORT_FABRICATION WHERE EFAB_NLOT LIKE 'V%' "
                                         "ORDER BY EFAB_NLOT"),
                          QStringLiteral("pirandel")),
              QStringLiteral("V1\nV3\n"));

    // Site 140 reads its codes without the letters that end them.
    serveur.Sql(
        QStringLiteral("INSERT INTO EXPORT_FABRICATION (EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_DATE,EFAB_CFB,"
                       "EFAB_IFB,EFAB_REEL,EFAB_FLG) VALUES ('140','M1',1,'2026-12-10 08:00:00','1234AB',2,800,0)"),
        QStringLiteral("pirandel"));
    {
        auto f = Formulation();
        Formule(*f, 7001, QStringLiteral("1234"), 140);
    }
    Usine_production(3, "CENT-QUARANTE", "140", mysql_local);
    transfer::Quitte_usine(2, p);
    Ouvre("CENT-QUARANTE");
    const auto cent_quarante = Lit();
    ASSERT_EQ(cent_quarante.size(), 1u);
    EXPECT_EQ(cent_quarante[0].code_usine, QStringLiteral("1234"));
    EXPECT_EQ(cent_quarante[0].formule, QStringLiteral("7001"));
}
