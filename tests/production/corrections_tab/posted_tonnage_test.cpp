// What the tab does with records already posted: the flag of a batch and the components it makes
// obsolete, date shifts, the purge of the tonnages posted for whole days, the protected
// recalculation, and the report of the records.
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/widgets/grid.h"
#include "production/corrections_tab/posted_tonnage.h"
#include "production/corrections_tab/production_records.h"
#include "production/posting/tonnage_posting.h"
#include "production/production_fixture.h"
#include "production/retrieval/retrieval.h"

using namespace production;
using foundation::Modele_grille;
namespace col = colonnes_saisie;

namespace {

// Batch B1 has two mixes on site 35 and one on site 40; B2 one mix. All posted, with components.
class Maintenance : public Production {
protected:
    void SetUp() override {
        Production::SetUp();
        Lot(QStringLiteral("B1"), 1, QStringLiteral("2026-12-01 06:00:00"), QStringLiteral("1234"), 2, 5000, 1);
        Lot(QStringLiteral("B1"), 2, QStringLiteral("2026-12-01 07:00:00"), QStringLiteral("1234"), 2, 6000, 1);
        Lot(QStringLiteral("B2"), 1, QStringLiteral("2026-12-02 08:00:00"), QStringLiteral("5678"), 2, 7000, 1);
        Lot(QStringLiteral("B1"), 1, QStringLiteral("2026-12-01 06:00:00"), QStringLiteral("1234"), 2, 5000, 1,
            QStringLiteral("40"));
        for (const auto& [site, lot, melange] : {std::tuple<const char*, const char*, int>{"35", "B1", 1},
                                                 {"35", "B1", 2},
                                                 {"35", "B2", 1},
                                                 {"40", "B1", 1}})
            Base_production()->Execute(
                QStringLiteral("INSERT INTO EXPORT_COMPOSANT (ECOMP_CUSI,ECOMP_NLOT,ECOMP_NMEL,ECOMP_CMP,ECOMP_REEL) "
                               "VALUES (?,?,?,'MP1001',1)"),
                {QString::fromLatin1(site), QString::fromLatin1(lot), melange});
        Usine_production(1, "ALPHA", "35");
        Ouvre("ALPHA");
        Prepare_grille_saisie(grille);
        const auto p =
            Verifie_periode_saisie(QStringLiteral("01/12/2026"), QStringLiteral("00:00:00"),
                                   QStringLiteral("02/12/2026"), QStringLiteral("23:59:59"), QDate(2026, 12, 14));
        ASSERT_EQ(Charge_fabrications(grille, *p, true), 3);
        foundation::Copie_grille_controle(grille, controle);
    }
    QStringList Flags() const {
        return testsupport::Lignes(Base_production(), QStringLiteral("SELECT EFAB_CUSI, EFAB_NLOT, EFAB_NMEL, EFAB_FLG "
                                                                     "FROM EXPORT_FABRICATION ORDER BY 1, 2, 3"));
    }
    QStringList Composants() const {
        return testsupport::Lignes(Base_production(), QStringLiteral("SELECT ECOMP_CUSI, ECOMP_NLOT, ECOMP_NMEL FROM "
                                                                     "EXPORT_COMPOSANT ORDER BY 1, 2, 3"));
    }

    // Batches the own database notes as posted, awaiting their flag.
    static void Note_integre(const QString& lot, int melange) {
        foundation::base_usines->Execute(
            QStringLiteral("INSERT INTO LOT_EN_INTEGRATION (SITE,LOT,MELANGE,ETAT,GROUPE) VALUES ('35',?,?,'I','-')"),
            {lot, melange});
    }
    // The batches noted between their posting and their flag (those posted and flagged, noted for
    // good, left out).
    static QStringList Notes() {
        return testsupport::Lignes(foundation::base_usines,
                                   QStringLiteral("SELECT LOT, MELANGE FROM LOT_EN_INTEGRATION "
                                                  "WHERE ETAT <> 'F' ORDER BY LOT, MELANGE"));
    }
    // A retrieval of the last five weeks, posted.
    static Resultat_envoi Recupere() {
        return Envoi_tonnages_ORBEN(Lit_fabrications({QDate(2026, 11, 9), QDate(2026, 12, 14)}, Lit_sites(), {}), {});
    }

    Modele_grille grille, controle;
};

}  // namespace

// One click changes every record of the batch number of this factory, and every row of that batch
// shows it. The components go for what was un-flagged, and only that.
TEST_F(Maintenance, LeDrapeauDUnLotEtSesComposants) {
    ASSERT_TRUE(Bascule_drapeau(grille, controle, 1));
    EXPECT_EQ(Flags(), (QStringList{"35|B1|1|0", "35|B1|2|0", "35|B2|1|1", "40|B1|1|1"}));
    EXPECT_EQ(Composants(), (QStringList{"35|B2|1", "40|B1|1"}));
    EXPECT_EQ(grille.Texte(1, col::ok), QString());
    EXPECT_EQ(grille.Texte(2, col::ok), QString());
    EXPECT_EQ(grille.Texte(3, col::ok), QStringLiteral("X"));
    EXPECT_FALSE(foundation::Grille_modifiee(grille, controle));
    ASSERT_TRUE(Bascule_drapeau(grille, controle, 1));
    EXPECT_EQ(Flags(), (QStringList{"35|B1|1|1", "35|B1|2|1", "35|B2|1|1", "40|B1|1|1"}));
    EXPECT_EQ(grille.Texte(1, col::ok), QStringLiteral("X"));

    // A factory that keeps its real productions keeps their components.
    factories::usine.RECUP_FABRICATIONS_REELLES = true;
    ASSERT_TRUE(Bascule_drapeau(grille, controle, 3));
    EXPECT_EQ(Composants(), (QStringList{"35|B2|1", "40|B1|1"}));
    factories::usine.RECUP_FABRICATIONS_REELLES = false;

    // Unsaved changes first.
    grille.Fixe_texte(2, col::version, QStringLiteral("1"));
    testsupport::Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_FALSE(Bascule_drapeau(grille, controle, 1));
    EXPECT_FALSE(Flagge_tout(grille, controle, false));
    EXPECT_EQ(testsupport::Messages::Textes(),
              (QStringList{"Enregistrez d'abord avant de faire cela !", "Enregistrez d'abord avant de faire cela !"}));
    EXPECT_EQ(grille.Texte(1, col::ok), QStringLiteral("X"));
}

TEST_F(Maintenance, ToutDeflaggerPuisToutFlagger) {
    testsupport::Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_TRUE(Flagge_tout(grille, controle, false));
    EXPECT_EQ(Flags(), (QStringList{"35|B1|1|0", "35|B1|2|0", "35|B2|1|0", "40|B1|1|1"}));
    EXPECT_EQ(Composants(), QStringList{"40|B1|1"});
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(grille.Texte(r, col::ok), QString());
    EXPECT_TRUE(Flagge_tout(grille, controle, true));
    EXPECT_EQ(Flags(), (QStringList{"35|B1|1|1", "35|B1|2|1", "35|B2|1|1", "40|B1|1|1"}));
    EXPECT_EQ(testsupport::Messages::Textes(), (QStringList{"Opération terminée !", "Opération terminée !"}));
    EXPECT_FALSE(foundation::Grille_modifiee(grille, controle));
}

// Batches un-flagged to be posted again whose records still said "posted" (a run whose flag went
// through but whose record could not be removed after it): they lose that record with their flag,
// and the next retrieval posts them. B3, posted and awaiting its flag, keeps its record and is only
// flagged.
TEST_F(Maintenance, UnLotDeflaggeEstReintegreMemeSiSaNoteDisaitIntegre) {
    Note_integre(QStringLiteral("B1"), 1);
    Note_integre(QStringLiteral("B2"), 1);
    Lot(QStringLiteral("B3"), 1, QStringLiteral("2026-12-02 09:00:00"), QStringLiteral("5678"), 2, 2000, 0);
    Note_integre(QStringLiteral("B3"), 1);

    // The own database refusing to forget: the flags stay as they were, and the user is told.
    foundation::base_usines->Execute(
        QStringLiteral("CREATE TRIGGER REFUS_OUBLI BEFORE DELETE ON LOT_EN_INTEGRATION BEGIN SELECT "
                       "RAISE(ABORT, 'base verrouillée'); END"));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Bascule_drapeau(grille, controle, 1));
    EXPECT_TRUE(testsupport::Messages::Textes().value(0).contains(QStringLiteral("base verrouillée")))
        << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Flags(), (QStringList{"35|B1|1|1", "35|B1|2|1", "35|B2|1|1", "35|B3|1|0", "40|B1|1|1"}));
    EXPECT_EQ(grille.Texte(1, col::ok), QStringLiteral("X"));
    foundation::base_usines->Execute(QStringLiteral("DROP TRIGGER REFUS_OUBLI"));

    ASSERT_TRUE(Bascule_drapeau(grille, controle, 1));
    EXPECT_EQ(Notes(), (QStringList{"B2|1", "B3|1"}));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_TRUE(Flagge_tout(grille, controle, false));
    EXPECT_EQ(Notes(), QStringList{"B3|1"});

    const Resultat_envoi r = Recupere();
    EXPECT_EQ(r.integrees, 3);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-01 00:00:00|5", "1234|12|35|2026-12-01 00:00:00|6",
                                       "5678|22|35|2026-12-02 00:00:00|7"}));
    EXPECT_EQ(Flags(), (QStringList{"35|B1|1|1", "35|B1|2|1", "35|B2|1|1", "35|B3|1|1", "40|B1|1|1"}));
    EXPECT_TRUE(Notes().isEmpty());
}

// A flag or un-flag that changes no record is told, and nothing is counted as done: B2 un-flagged
// meanwhile by another user keeps its mark and its components here until the period is loaded
// again. A batch number stored with a blank after it is flagged and un-flagged by it.
TEST_F(Maintenance, UnDrapeauQuiNeChangePlusRienEstSignale) {
    Base_production()->Execute(QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_FLG = 0 WHERE EFAB_NLOT = 'B2'"));
    testsupport::Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_FALSE(Bascule_drapeau(grille, controle, 3));
    EXPECT_EQ(grille.Texte(3, col::ok), QStringLiteral("X"));
    EXPECT_EQ(Composants(), (QStringList{"35|B1|1", "35|B1|2", "35|B2|1", "40|B1|1"}));
    // The same for every row of "Tout déflagger" that no longer holds its flag.
    EXPECT_FALSE(Flagge_tout(grille, controle, false));
    EXPECT_EQ(testsupport::Messages::Textes(),
              (QStringList{"Le lot B2 n'a pu être démarqué dans la base usine : il ne l'est plus ou n'y est plus, "
                           "rechargez la période !",
                           "Le lot B2 (mélange 1) n'a pu être démarqué dans la base usine : il ne l'est plus ou n'y "
                           "est plus, rechargez la période !",
                           "Opération terminée !"}));
    EXPECT_EQ(Flags(), (QStringList{"35|B1|1|0", "35|B1|2|0", "35|B2|1|0", "40|B1|1|1"}));

    Lot(QStringLiteral("B4 "), 1, QStringLiteral("2026-12-02 10:00:00"), QStringLiteral("5678"), 2, 3000, 1);
    const auto p =
        Verifie_periode_saisie(QStringLiteral("01/12/2026"), QStringLiteral("00:00:00"), QStringLiteral("02/12/2026"),
                               QStringLiteral("23:59:59"), QDate(2026, 12, 14));
    ASSERT_EQ(Charge_fabrications(grille, *p, true), 4);
    foundation::Copie_grille_controle(grille, controle);
    ASSERT_EQ(grille.Texte(4, col::lot), QStringLiteral("B4 "));
    ASSERT_TRUE(Bascule_drapeau(grille, controle, 4));
    EXPECT_EQ(testsupport::Lignes(Base_production(),
                                  QStringLiteral("SELECT EFAB_FLG FROM EXPORT_FABRICATION WHERE EFAB_NLOT = 'B4 '")),
              QStringList{"0"});
    ASSERT_TRUE(Bascule_drapeau(grille, controle, 4));
    EXPECT_EQ(testsupport::Lignes(Base_production(),
                                  QStringLiteral("SELECT EFAB_FLG FROM EXPORT_FABRICATION WHERE EFAB_NLOT = 'B4 '")),
              QStringList{"1"});
}

// "Tenir compte du code usine" unticked: site 40's batch B1 is shown beside ours, not posted yet by
// its factory. Our B1's flag, on and off, and the rebuild of every row, each act on its own site:
// site 40's B1 stays to be posted with its components, and is rebuilt as site 40's batch.
TEST_F(Maintenance, ChaqueLigneAgitSurSonSite) {
    Base_production()->Execute(
        QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_FLG = 0, EFAB_REEL = 9000 WHERE EFAB_CUSI = '40'"));
    const auto p =
        Verifie_periode_saisie(QStringLiteral("01/12/2026"), QStringLiteral("00:00:00"), QStringLiteral("02/12/2026"),
                               QStringLiteral("23:59:59"), QDate(2026, 12, 14));
    ASSERT_EQ(Charge_fabrications(grille, *p, false), 4);
    foundation::Copie_grille_controle(grille, controle);
    int nous = 0, eux = 0;
    for (int r = 1; r < grille.Nb_lignes(); ++r)
        if (grille.Texte(r, col::lot) == QLatin1String("B1") && grille.Texte(r, col::melange) == QLatin1String("1"))
            (grille.Texte(r, col::site) == QLatin1String("40") ? eux : nous) = r;
    ASSERT_NE(nous, 0);
    ASSERT_NE(eux, 0);
    ASSERT_TRUE(Bascule_drapeau(grille, controle, nous));
    EXPECT_EQ(Flags(), (QStringList{"35|B1|1|0", "35|B1|2|0", "35|B2|1|1", "40|B1|1|0"}));
    EXPECT_EQ(Composants(), (QStringList{"35|B2|1", "40|B1|1"}));
    ASSERT_TRUE(Bascule_drapeau(grille, controle, nous));
    EXPECT_EQ(Flags(), (QStringList{"35|B1|1|1", "35|B1|2|1", "35|B2|1|1", "40|B1|1|0"}));
    // Site 40's row flagged and un-flagged touches site 40's record only.
    ASSERT_TRUE(Bascule_drapeau(grille, controle, eux));
    EXPECT_EQ(Flags(), (QStringList{"35|B1|1|1", "35|B1|2|1", "35|B2|1|1", "40|B1|1|1"}));
    ASSERT_TRUE(Bascule_drapeau(grille, controle, eux));
    EXPECT_EQ(Flags(), (QStringList{"35|B1|1|1", "35|B1|2|1", "35|B2|1|1", "40|B1|1|0"}));
    EXPECT_EQ(Composants(), (QStringList{"35|B2|1"}));

    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_TRUE(Recalcule_composants(grille, controle, QStringLiteral("TOLVEK")))
        << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_EQ(
        testsupport::Lignes(Base_production(), QStringLiteral("SELECT ECOMP_CUSI, ECOMP_NLOT, ECOMP_NMEL, "
                                                              "ECOMP_CMP, ECOMP_REEL FROM EXPORT_COMPOSANT "
                                                              "ORDER BY 1, 2, 3")),
        (QStringList{"35|B1|1|MP1001|5000", "35|B1|2|MP1001|6000", "35|B2|1|MP1001|7000", "40|B1|1|MP1001|9000"}));
}

TEST_F(Maintenance, DecalageDesDatesSaufLignesFlaggees) {
    ASSERT_TRUE(Bascule_drapeau(grille, controle, 3));  // B2 no longer flagged
    grille.Fixe_texte(2, col::ok, QString());
    grille.Fixe_cellule(2, col::date);
    const auto [de, a] = Lignes_decalees(grille);
    EXPECT_EQ(de, 2);
    EXPECT_EQ(a, 3);
    Decale_dates(grille, de, a, 1);
    EXPECT_EQ(grille.Texte(1, col::date), QStringLiteral("01/12/2026 06:00:00"));
    EXPECT_EQ(grille.Texte(2, col::date), QStringLiteral("02/12/2026 07:00:00"));
    EXPECT_EQ(grille.Texte(3, col::date), QStringLiteral("03/12/2026 08:00:00"));
    // A selection of several rows: those only.
    grille.Fixe_cellule(3, col::date);
    grille.Fixe_selection(2, col::date);
    EXPECT_EQ(Lignes_decalees(grille), std::make_pair(2, 3));
    Decale_dates(grille, 2, 3, -1);
    EXPECT_EQ(grille.Texte(3, col::date), QStringLiteral("02/12/2026 08:00:00"));
    EXPECT_TRUE(foundation::Grille_modifiee(grille, controle));
}

TEST(Purge, LeBoutonNeSeMontreQuePourDesJourneesEntieres) {
    const QDate aujourdhui(2026, 12, 14);
    const struct {
        const char *du, *heure_du, *au, *heure_au;
        const char* libelle;
    } cas[] = {
        {"01/12/2026", "00:00:00", "03/12/2026", "23:59:59", "Purger les données ORBEN à ces dates"},
        {"03/12/2026", "00:00:00", "03/12/2026", "23:59:59", "Purger les données ORBEN à cette date"},
        {"03/12/2026", "06:00:00", "03/12/2026", "23:59:59", nullptr},
        {"03/12/2026", "00:00:00", "03/12/2026", "23:00:00", nullptr},
        {"01/10/2026", "00:00:00", "06/11/2026", "23:59:59", nullptr},
        {"01/10/2026", "00:00:00", "05/11/2026", "23:59:59", "Purger les données ORBEN à ces dates"},
        {"13/12/2026", "00:00:00", "15/12/2026", "23:59:59", nullptr},
        {"", "00:00:00", "15/12/2026", "23:59:59", nullptr},
    };
    for (const auto& c : cas) {
        const auto libelle = Libelle_purge(QString::fromLatin1(c.du), QString::fromLatin1(c.heure_du),
                                           QString::fromLatin1(c.au), QString::fromLatin1(c.heure_au), aujourdhui);
        if (c.libelle)
            EXPECT_EQ(libelle, QString::fromUtf8(c.libelle)) << c.du << " " << c.au;
        else
            EXPECT_FALSE(libelle.has_value()) << c.du << " " << c.heure_du << " " << c.au << " " << c.heure_au;
    }
}

// The tonnages of the chosen days of this factory's site only; the production base stays.
TEST_F(Maintenance, LaPurgeRetireLesTonnagesDesJoursChoisis) {
    auto f = Formulation();
    for (const auto& [site, jour] : {std::pair<int, const char*>{35, "2026-11-30 00:00:00"},
                                     {35, "2026-12-01 00:00:00"},
                                     {35, "2026-12-02 00:00:00"},
                                     {35, "2026-12-03 00:00:00"},
                                     {40, "2026-12-02 00:00:00"}})
        f->Execute(QStringLiteral("INSERT INTO ST_PFO_TON (SP_NR,VE_NR,SY_NR,DT,TON) VALUES (1234,12,?,?,5)"),
                   {site, QString::fromLatin1(jour)});
    testsupport::Messages::Repondre(platform::Reponse::Non);
    EXPECT_FALSE(Purge_ORBEN(QDate(2026, 12, 1), QDate(2026, 12, 2)));
    EXPECT_EQ(Tonnages().size(), 5);
    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok});
    EXPECT_TRUE(Purge_ORBEN(QDate(2026, 12, 1), QDate(2026, 12, 2)));
    EXPECT_EQ(testsupport::Lignes(Formulation(), QStringLiteral("SELECT SY_NR, DT FROM ST_PFO_TON ORDER BY SY_NR, DT")),
              (QStringList{"35|2026-11-30 00:00:00", "35|2026-12-03 00:00:00", "40|2026-12-02 00:00:00"}));
    EXPECT_EQ(testsupport::Messages::Textes(),
              (QStringList{"ATTENTION, toutes les données de fabrication à ces dates seront effacées dans ORBEN. Il "
                           "faudra les réentrer, voulez-vous vraiment faire cela ?",
                           "ATTENTION, toutes les données de fabrication à ces dates seront effacées dans ORBEN. Il "
                           "faudra les réentrer, voulez-vous vraiment faire cela ?",
                           "Purge terminée, il faudra réentrer ces journées !"}));
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok});
    EXPECT_TRUE(Purge_ORBEN(QDate(2026, 12, 3), QDate(2026, 12, 3)));
    EXPECT_EQ(testsupport::Messages::Textes().value(1),
              QStringLiteral("Purge terminée, il faudra réentrer cette journée !"));
    EXPECT_EQ(Flags().size(), 4);
}

// The purge takes away the tonnages of batches posted but not yet flagged: they lose their records
// with it and the next retrieval posts them again (B3); a batch of another day keeps its record and
// is only flagged (B4).
TEST_F(Maintenance, LaPurgeOublieLesLotsIntegresNonMarquesDeSesJours) {
    Lot(QStringLiteral("B3"), 1, QStringLiteral("2026-12-02 09:00:00"), QStringLiteral("5678"), 2, 2000, 0);
    Lot(QStringLiteral("B4"), 1, QStringLiteral("2026-12-05 09:00:00"), QStringLiteral("5678"), 2, 3000, 0);
    Formulation()->Execute(
        QStringLiteral("INSERT INTO ST_PFO_TON (SP_NR,VE_NR,SY_NR,DT,TON) VALUES "
                       "(5678,22,35,'2026-12-02 00:00:00',2), (5678,22,35,'2026-12-05 00:00:00',3)"));
    Note_integre(QStringLiteral("B3"), 1);
    Note_integre(QStringLiteral("B4"), 1);

    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok});
    EXPECT_TRUE(Purge_ORBEN(QDate(2026, 12, 1), QDate(2026, 12, 2)));
    EXPECT_EQ(Notes(), QStringList{"B4|1"});

    const Resultat_envoi r = Recupere();
    EXPECT_EQ(r.integrees, 1);
    EXPECT_EQ(Tonnages(), (QStringList{"5678|22|35|2026-12-02 00:00:00|2", "5678|22|35|2026-12-05 00:00:00|3"}));
    EXPECT_EQ(Flags(), (QStringList{"35|B1|1|1", "35|B1|2|1", "35|B2|1|1", "35|B3|1|1", "35|B4|1|1", "40|B1|1|1"}));
    EXPECT_TRUE(Notes().isEmpty());
}

// A batch posted and flagged, noted so for good, loses its tonnage with its day's purge: set waiting
// again to be entered anew (by the factory's side), it is posted again, not held as a batch posted
// already (said the same batch there, it would be only flagged, its tonnage lost). A batch of
// another day keeps its note and waits for the user.
TEST_F(Maintenance, UnLotMarqueDontLeJourEstPurgeEstReposte) {
    Lot(QStringLiteral("B6"), 1, QStringLiteral("2026-12-02 09:00:00"), QStringLiteral("5678"), 2, 2000, 0);
    Lot(QStringLiteral("B7"), 1, QStringLiteral("2026-12-05 09:00:00"), QStringLiteral("5678"), 2, 3000, 0);
    EXPECT_EQ(Recupere().integrees, 2);
    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok});
    EXPECT_TRUE(Purge_ORBEN(QDate(2026, 12, 1), QDate(2026, 12, 2)));
    EXPECT_EQ(Tonnages(), QStringList{"5678|22|35|2026-12-05 00:00:00|3"});

    Base_production()->Execute(
        QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_FLG = 0 WHERE EFAB_NLOT IN ('B6', 'B7')"));
    const Resultat_envoi r = Recupere();
    EXPECT_EQ(r.integrees, 1);
    ASSERT_EQ(r.erreurs.size(), 1u);
    EXPECT_EQ(r.erreurs[0].lot, QStringLiteral("B7"));
    EXPECT_EQ(r.erreurs[0].genre, Genre_erreur::Douteuse);
    EXPECT_EQ(Tonnages(), (QStringList{"5678|22|35|2026-12-02 00:00:00|2", "5678|22|35|2026-12-05 00:00:00|3"}));
}

// A batch posted and claimed, awaiting its flag (B3): a purge whose delete the formulation system
// does not commit leaves its tonnage, so the batch is not forgotten; noted as being posted, it is
// held for the user by the next retrieval, never posted a second time. The purge done, it is given
// back and forgotten, and the next retrieval posts it once.
TEST_F(Maintenance, LaPurgeNOublieLesLotsQuUneFoisValidee) {
    Lot(QStringLiteral("B3"), 1, QStringLiteral("2026-12-02 09:00:00"), QStringLiteral("5678"), 2, 2000, 2);
    Formulation()->Execute(QStringLiteral(
        "INSERT INTO ST_PFO_TON (SP_NR,VE_NR,SY_NR,DT,TON) VALUES (5678,22,35,'2026-12-02 00:00:00',2)"));
    Note_integre(QStringLiteral("B3"), 1);
    const QStringList b3 = {"5678|22|35|2026-12-02 00:00:00|2"};
    // The formulation system refuses the commit (a constraint checked then).
    platform::Connexion& formulation = *foundation::OraDatabaseOrig;
    Refuse_validation(formulation, QStringLiteral("DELETE"));

    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_FALSE(Purge_ORBEN(QDate(2026, 12, 1), QDate(2026, 12, 2)));
    EXPECT_EQ(testsupport::Messages::Textes().value(2),
              QStringLiteral("La purge a peut-être été faite dans ORBEN : les lots notés de ces jours seront retenus à "
                             "la prochaine récupération, vérifiez dans ORBEN si leurs tonnages y sont avant de les "
                             "valider !"));
    EXPECT_EQ(Tonnages(), b3);
    EXPECT_EQ(testsupport::Lignes(foundation::base_usines, QStringLiteral("SELECT LOT, ETAT FROM LOT_EN_INTEGRATION")),
              QStringList{"B3|E"});
    Resultat_envoi r = Recupere();
    EXPECT_EQ(r.integrees, 0);
    ASSERT_EQ(r.erreurs.size(), 1u);
    EXPECT_EQ(r.erreurs[0].genre, Genre_erreur::Integration_interrompue);
    EXPECT_EQ(Tonnages(), b3);

    // Done this time.
    formulation.Execute(QStringLiteral("DROP TRIGGER REFUS_VALIDATION"));
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok});
    EXPECT_TRUE(Purge_ORBEN(QDate(2026, 12, 1), QDate(2026, 12, 2)));
    EXPECT_TRUE(Tonnages().isEmpty());
    EXPECT_TRUE(Notes().isEmpty());
    r = Recupere();
    EXPECT_EQ(r.integrees, 1);
    EXPECT_EQ(Tonnages(), b3);
    EXPECT_EQ(Flags(), (QStringList{"35|B1|1|1", "35|B1|2|1", "35|B2|1|1", "35|B3|1|1", "40|B1|1|1"}));
}

// The own database refusing to forget once the formulation system has committed the purge (as a
// program stopped there): the batch stays noted as being posted, and the next retrieval holds it for
// the user rather than only flagging it, which would lose its tonnage; validated, it is posted once.
TEST_F(Maintenance, UnePurgeValideeMaisNonOublieeNePerdRien) {
    Lot(QStringLiteral("B5"), 1, QStringLiteral("2026-12-03 09:00:00"), QStringLiteral("5678"), 2, 2000, 2);
    Formulation()->Execute(QStringLiteral(
        "INSERT INTO ST_PFO_TON (SP_NR,VE_NR,SY_NR,DT,TON) VALUES (5678,22,35,'2026-12-03 00:00:00',2)"));
    Note_integre(QStringLiteral("B5"), 1);
    foundation::base_usines->Execute(
        QStringLiteral("CREATE TRIGGER REFUS_OUBLI BEFORE DELETE ON LOT_EN_INTEGRATION BEGIN SELECT "
                       "RAISE(ABORT, 'base verrouillée'); END"));
    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_TRUE(Purge_ORBEN(QDate(2026, 12, 3), QDate(2026, 12, 3)));
    EXPECT_EQ(testsupport::Messages::Textes().mid(1),
              (QStringList{"Les lots B5 (mélange 1) restent notés en cours d'intégration : la prochaine récupération "
                           "les retiendra, validez-les une fois vérifiés dans ORBEN.",
                           "Purge terminée, il faudra réentrer cette journée !"}));
    EXPECT_TRUE(Tonnages().isEmpty());
    foundation::base_usines->Execute(QStringLiteral("DROP TRIGGER REFUS_OUBLI"));

    Resultat_envoi r = Recupere();
    EXPECT_EQ(r.integrees, 0);
    ASSERT_EQ(r.erreurs.size(), 1u);
    EXPECT_EQ(r.erreurs[0].genre, Genre_erreur::Integration_interrompue);
    EXPECT_TRUE(Tonnages().isEmpty());
    std::vector<Ligne_erreur> erreurs = r.erreurs;
    Coche_toutes(erreurs, true);
    QStringList messages;
    testsupport::Messages::Efface();
    // Not in ORBEN, as the purge left it.
    testsupport::Messages::Repondre({platform::Reponse::Non, platform::Reponse::Ok});
    EXPECT_EQ(Valide_lignes_cochees(erreurs, r.erreurs, messages, {}), Issue_reprise::Faite);
    EXPECT_EQ(testsupport::Messages::Textes().mid(1), QStringList{"Données mise à jour !"});
    EXPECT_EQ(Tonnages(), QStringList{"5678|22|35|2026-12-03 00:00:00|2"});
    EXPECT_TRUE(Notes().isEmpty());
}

TEST_F(Maintenance, RecalculMagiqueAvecLeBonCodeSeulement) {
    bool avance = false;
    EXPECT_FALSE(
        Recalcule_composants(grille, controle, QStringLiteral("tolvek"), [&](bool v) { avance = v || avance; }));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
    EXPECT_FALSE(avance);
    EXPECT_EQ(Composants().size(), 4);
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_TRUE(Recalcule_composants(grille, controle, QStringLiteral("TOLVEK"), [&](bool v) { avance = v || avance; }))
        << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_TRUE(avance);
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Données de EXPORT_COMPOSANT recalculées !"});
    // Each batch's components come from its formula (5 t, 6 t and 7 t of wheat); site 40's stay.
    EXPECT_EQ(testsupport::Lignes(Base_production(), QStringLiteral("SELECT ECOMP_CUSI, ECOMP_NLOT, ECOMP_NMEL, "
                                                                    "ECOMP_CMP, ECOMP_REEL FROM EXPORT_COMPOSANT "
                                                                    "ORDER BY 1, 2, 3")),
              (QStringList{"35|B1|1|MP1001|5000", "35|B1|2|MP1001|6000", "35|B2|1|MP1001|7000", "40|B1|1|MP1001|1"}));
    testsupport::Messages::Efface();
    grille.Fixe_texte(1, col::version, QStringLiteral("1"));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Recalcule_composants(grille, controle, QStringLiteral("TOLVEK")));
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"Vous devez tout enregistrer avant de faire cette opération !"});
}

// A row whose formula cannot be read (9876 has no version) or whose code is of no formula keeps the
// components it had, and the user is told; the others are rebuilt.
TEST_F(Maintenance, RecalculMagiqueSansFormuleGardeLesComposants) {
    Formule(*Formulation(), 9876, QStringLiteral("9876"));
    for (int r = 1; r < grille.Nb_lignes(); ++r) {
        const QString lot = grille.Texte(r, col::lot), melange = grille.Texte(r, col::melange).trimmed();
        const auto change = [&](int colonne, const QString& texte) {
            grille.Fixe_texte(r, colonne, texte);
            controle.Fixe_texte(r, colonne, texte);
        };
        if (lot == QLatin1String("B2")) {
            change(col::code, QStringLiteral("9876"));
        } else if (melange == QLatin1String("2")) {
            change(col::code, QStringLiteral("9999"));
        }
    }
    testsupport::Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_FALSE(Recalcule_composants(grille, controle, QStringLiteral("TOLVEK")));
    EXPECT_EQ(testsupport::Messages::Textes(),
              (QStringList{"La formule 9999 n'a pas été trouvée ou a des code MP usine non renseignés !",
                           "La formule 9876 n'a pas été trouvée ou a des code MP usine non renseignés !",
                           "Données de EXPORT_COMPOSANT recalculées !"}));
    EXPECT_EQ(testsupport::Lignes(Base_production(), QStringLiteral("SELECT ECOMP_CUSI, ECOMP_NLOT, ECOMP_NMEL, "
                                                                    "ECOMP_CMP, ECOMP_REEL FROM EXPORT_COMPOSANT "
                                                                    "ORDER BY 1, 2, 3")),
              (QStringList{"35|B1|1|MP1001|5000", "35|B1|2|MP1001|1", "35|B2|1|MP1001|1", "40|B1|1|MP1001|1"}));
}

// With "Fichier" and "Jour par jour" each day's table follows the one before in QIR.TXT.
TEST_F(Maintenance, LeBilanJourParJourDansUnFichier) {
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    ASSERT_TRUE(Imprime_fabrications(grille, QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"), true, true));
    const QString chemin = foundation::REP_TEMP + QStringLiteral("QIR.TXT");
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{QStringLiteral("Fichier ") + chemin + QStringLiteral(" créé !")});
    const QString texte = QString::fromLatin1(testsupport::Lit_fichier(chemin));
    EXPECT_EQ(texte.count(QStringLiteral("BILAN QIR ALPHA")), 2);
    EXPECT_TRUE(texte.contains(QStringLiteral("le 01/12/2026\r\n")));
    EXPECT_TRUE(texte.contains(QStringLiteral("le 02/12/2026\r\n")));
    EXPECT_LT(texte.indexOf(QStringLiteral("le 01/12/2026")), texte.indexOf(QStringLiteral("le 02/12/2026")));
    EXPECT_TRUE(texte.contains(QStringLiteral("B2\t")));
    // Once for the period.
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    ASSERT_TRUE(Imprime_fabrications(grille, QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"), false, true));
    const QString une = QString::fromLatin1(testsupport::Lit_fichier(chemin));
    EXPECT_EQ(une.count(QStringLiteral("BILAN QIR ALPHA")), 1);
    EXPECT_TRUE(une.contains(QStringLiteral("du 01/12/2026 au 02/12/2026")));
}

// Ninety records printed, landscape: every one of them on the paper, the total with the last ones.
TEST_F(Maintenance, LeBilanDeQuatreVingtDixLotsEnEntier) {
    Modele_grille g;
    Prepare_grille_saisie(g);
    g.Fixe_nb_lignes(91);
    for (int r = 1; r <= 90; ++r) {
        g.Fixe_texte(r, col::numero, QString::number(r));
        g.Fixe_texte(r, col::lot, QStringLiteral("LOT%1").arg(r, 3, 10, QLatin1Char('0')));
        g.Fixe_texte(r, col::melange, QStringLiteral("1"));
        g.Fixe_texte(r, col::code, QStringLiteral("1234"));
        g.Fixe_texte(r, col::nom, QStringLiteral("ALIMENT 1234"));
        g.Fixe_texte(r, col::version, QStringLiteral("2"));
        g.Fixe_texte(r, col::date, QStringLiteral("01/12/2026 06:00:00"));
        g.Fixe_texte(r, col::theorique, QStringLiteral("5"));
        g.Fixe_texte(r, col::reel, QStringLiteral("5"));
    }
    ASSERT_TRUE(Imprime_fabrications(g, QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"), false, false));
    const QString pdf = platform::Dernier_fichier_pdf();
    const int pages = testsupport::Pages_pdf(pdf);
    ASSERT_GE(pages, 2);
    QString tout;
    for (int page = 1; page <= pages; ++page) tout += testsupport::Texte_pdf(pdf, page);
    for (int r = 1; r <= 90; ++r)
        EXPECT_EQ(tout.count(QStringLiteral("LOT%1").arg(r, 3, 10, QLatin1Char('0'))), 1) << r;
    EXPECT_TRUE(testsupport::Texte_pdf(pdf, pages).contains(QStringLiteral("450"))) << tout.toStdString();
}
