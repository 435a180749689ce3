// Posting tonnages into the formulation system: the package call and its stand-in, the kinds of
// error lines around a version's period, the flags at the factory, and the re-posting of the ticked
// error lines.
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/versions.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/database/recording_connection.h"
#include "platform/database/transaction.h"
#include "platform/text/textfile.h"
#include "production/posting/tonnage_posting.h"
#include "production/production_fixture.h"
#include "production/retrieval/retrieval.h"
#include "production/returns_tab/returns_run.h"

using namespace production;
using platform::Reponse;
using testsupport::Messages;

namespace {

QString Jour(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

class Integration : public Production {
protected:
    void SetUp() override {
        Production::SetUp();
        Usine_production(1, "ALPHA", "35");
    }
    // A tonnage line as the retrieval makes it, for one of the fixture's batches.
    static Ligne_tonnage Tonnage(const QString& code, const QString& formule, int version, const QDate& date,
                                 double tonnes, const QString& lot) {
        return {code, formule, version, false, date, tonnes, lot, 1, QString(), QStringLiteral("35")};
    }
    // A retrieval of the last five weeks, posted.
    static Resultat_envoi Recupere() {
        return Envoi_tonnages_ORBEN(Lit_fabrications({QDate(2026, 11, 9), QDate(2026, 12, 14)}, Lit_sites(), {}), {});
    }
    // The batches noted between their posting and their flag (those posted and flagged, noted for
    // good, left out).
    static QStringList Notes() {
        return testsupport::Lignes(foundation::base_usines,
                                   QStringLiteral("SELECT SITE, LOT, MELANGE, ETAT FROM LOT_EN_INTEGRATION WHERE ETAT "
                                                  "<> 'F' ORDER BY LOT, MELANGE"));
    }
    static QStringList Genres(const std::vector<Ligne_erreur>& lignes) {
        QStringList g;
        for (const auto& l : lignes) g << QString::number(int(l.genre)) + QLatin1Char(':') + l.lot;
        return g;
    }
};

}  // namespace

TEST(BlocDeTonnage, ValeursLieesEtFormeDeLUsinePRAVIN) {
    auto& u = factories::usine;
    u.UID_ORIGINE = QStringLiteral("ORBEN");
    u.LONGUEUR_CODE_FORM = 6;
    foundation::configuration_site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    const Tonnage_a_integrer t{QStringLiteral("F'1"), QStringLiteral("1234"), 2, QDate(2026, 3, 12), 8.5};
    EXPECT_EQ(Bloc_tonnage(t),
              (Instruction_liee{QStringLiteral("Declare RC Number; begin RC :=ORBEN.pck_st_pfo.f_ton_n(?,?,?,"
                                               "to_date('12/03/2026','dd/mm/yyyy'),?);end;"),
                                {QStringLiteral("1234"), QStringLiteral("2"), QStringLiteral("6"), 8.5}}));
    u.NOM_USINE = QStringLiteral("PRAVIN");
    EXPECT_EQ(Bloc_tonnage(t),
              (Instruction_liee{
                  QStringLiteral("Declare RC Number; begin RC :=ORBEN.pck_st_pfo.f_ton_n(?,0,?,?,?,"
                                 "to_date('12/03/2026','dd/mm/yyyy'),?);end;"),
                  {QStringLiteral("F'1"), QStringLiteral("1234"), QStringLiteral("2"), QStringLiteral("6"), 8.5}}));
    EXPECT_EQ(Bloc_tonnage(t, QStringLiteral("12/03/2026")).sql,
              QStringLiteral("Declare RC Number; begin RC :=ORBEN.pck_st_pfo.f_ton_n(?,0,?,?,?,?,?);end;"));
}

// The rule of the kinds: the Part's own example (a version put in production on 01/03, the next one
// on 10/03, 3 days of tolerance), a year past the version's end, and the five-day delay.
TEST(ClasseTonnage, PeriodeToleranceEtDelai) {
    const Periode_version v{QDateTime(QDate(2026, 3, 1), QTime(6, 0)), QDateTime(QDate(2026, 3, 10), QTime(6, 0))};
    const QDate aujourdhui(2026, 12, 14);
    using G = Genre_erreur;
    const struct {
        QDate date;
        bool composant;
        int tolerance;
        const char* region;
        bool periode;
        std::optional<G> genre;
    } cas[] = {
        {QDate(2026, 3, 12), false, 3, "OU", true, std::nullopt},
        {QDate(2026, 3, 13), false, 3, "OU", true, std::nullopt},
        {QDate(2026, 3, 1), false, 3, "OU", true, std::nullopt},
        {QDate(2026, 3, 14), false, 3, "OU", true, G::Hors_periode},
        {QDate(2026, 2, 28), false, 3, "OU", true, G::Avant_envoi},
        {QDate(2027, 3, 10), false, 3, "OU", true, G::Hors_periode},
        {QDate(2027, 3, 11), false, 3, "OU", true, G::Version_perimee},
        {QDate(2026, 3, 12), false, 3, "OU", false, G::Hors_periode},
        // No version check: five days, outside the region BM.
        {QDate(2026, 12, 8), true, 3, "OU", false, G::Ancienne},
        {QDate(2026, 12, 9), true, 3, "OU", false, std::nullopt},
        {QDate(2026, 11, 14), false, 0, "OU", true, G::Ancienne},
        {QDate(2026, 11, 14), false, 0, "BM", true, std::nullopt},
        {QDate(2026, 11, 14), true, 3, "BM", false, std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Classe_tonnage(c.date, c.composant, c.tolerance, QString::fromLatin1(c.region),
                                 c.periode ? std::optional(v) : std::nullopt, aujourdhui),
                  c.genre)
            << c.date.toString().toStdString() << " " << c.tolerance << " " << c.region;
}

// The stand-in records each call as a row of ST_PFO_TON, under the internal version of the
// displayed one; its switch makes it refuse, for every formula or for one.
TEST_F(Integration, LePaquetDuSubstitutEtSonEchec) {
    Ouvre("ALPHA");
    QString erreur;
    EXPECT_TRUE(Integre_tonnage({QStringLiteral("1234"), QStringLiteral("1234"), 1, QDate(2026, 3, 12), 8.5}, erreur));
    EXPECT_TRUE(erreur.isEmpty());
    EXPECT_TRUE(Integre_tonnage({QStringLiteral("4321"), QStringLiteral("4321"), 9, QDate(2026, 3, 13), 1}, erreur));
    EXPECT_EQ(Tonnages(), (QStringList{"1234|11|35|2026-03-12 00:00:00|8.5", "4321|9|35|2026-03-13 00:00:00|1"}));

    formula::Fixe_echec_tonnages(*foundation::OraDatabaseOrig, true, 4321);
    EXPECT_TRUE(Integre_tonnage({QStringLiteral("1234"), QStringLiteral("1234"), 2, QDate(2026, 3, 12), 2}, erreur));
    EXPECT_FALSE(Integre_tonnage({QStringLiteral("4321"), QStringLiteral("4321"), 1, QDate(2026, 3, 12), 2}, erreur));
    EXPECT_TRUE(erreur.contains(QStringLiteral("ORA-20001"))) << erreur.toStdString();
    formula::Fixe_echec_tonnages(*foundation::OraDatabaseOrig, true);
    EXPECT_FALSE(Integre_tonnage({QStringLiteral("1234"), QStringLiteral("1234"), 2, QDate(2026, 3, 12), 2}, erreur));
    formula::Fixe_echec_tonnages(*foundation::OraDatabaseOrig, false);
    EXPECT_TRUE(Integre_tonnage({QStringLiteral("1234"), QStringLiteral("1234"), 2, QDate(2026, 3, 12), 2}, erreur));
    EXPECT_EQ(Tonnages().size(), 4);
}

// A small table around formula 1234's versions, tolerance 3: posted lines reach the formulation
// system and their batches are flagged; the others become error lines of their kind, each with its
// reason in the messages (a date out of the period too); a formula number the formulation system
// does not hold is an unknown product; a parasite batch is flagged and never posted.
TEST_F(Integration, GenresDErreurAutourDeLaPeriodeDUneVersion) {
    for (const char* lot : {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8"})
        Lot(QString::fromLatin1(lot), 1, QStringLiteral("2026-03-12 08:00:00"), QStringLiteral("1234"), 1, 1000);
    {
        auto f = Formulation();
        foundation::Verifie_existence_table_parasite(f);
        f->Execute(
            QStringLiteral("INSERT INTO VESTRIM_FORMULE_PARASITE (CODE_USINE,CODE_FORMULE_USINE) VALUES "
                           "(35,'RINCE')"));
    }
    Ouvre("ALPHA");
    Ligne_tonnage composant =
        Tonnage(QStringLiteral("5678"), QStringLiteral("5678"), 22, QDate(2026, 12, 1), 0.5, QStringLiteral("L6"));
    composant.composant = true;
    const std::vector<Ligne_tonnage> lignes = {
        Tonnage(QStringLiteral("1234"), QStringLiteral("1234"), 1, QDate(2026, 3, 12), 6, QStringLiteral("L1")),
        Tonnage(QStringLiteral("1234"), QStringLiteral("1234"), 1, QDate(2026, 3, 14), 4, QStringLiteral("L2")),
        Tonnage(QStringLiteral("1234"), QStringLiteral("1234"), 1, QDate(2026, 2, 28), 6, QStringLiteral("L3")),
        Tonnage(QStringLiteral("5678"), QStringLiteral("5678"), 1, QDate(2026, 12, 10), 2.25, QStringLiteral("L4")),
        Tonnage(QStringLiteral("XYZ"), QString(), 3, QDate(2026, 12, 2), 1.5, QStringLiteral("L5")),
        composant,
        Tonnage(QStringLiteral("RINCE"), QStringLiteral("1234"), 1, QDate(2026, 3, 12), 9, QStringLiteral("L7")),
        Tonnage(QStringLiteral("99999"), QStringLiteral("99999"), 1, QDate(2026, 3, 12), 2.5, QStringLiteral("L8")),
    };
    QStringList suivi;
    const Resultat_envoi r = Envoi_tonnages_ORBEN(lignes, {[&](const QString& t) { suivi << t; }, {}});
    EXPECT_EQ(r.integrees, 1);
    EXPECT_EQ(Tonnages(), QStringList{"1234|11|35|2026-03-12 00:00:00|6"});
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L2|0", "L3|0", "L4|0", "L5|0", "L6|0", "L7|1", "L8|0"}));
    EXPECT_EQ(Genres(r.erreurs), (QStringList{"1:L2", "3:L3", "5:L4", "2:L5", "4:L6", "2:L8"}));
    EXPECT_EQ(r.messages, (QStringList{"PB date sur la formule ORBEN de code usine 1234",
                                       "   (version 1, fabriquée le 14/03/2026 pour 4 tonnes)",
                                       "PB date sur la formule ORBEN de code usine 1234",
                                       "   (version 1, fabriquée le 28/02/2026 pour 6 tonnes)",
                                       "PB date sur la formule ORBEN de code usine 5678",
                                       "   (version 1, fabriquée le 10/12/2026 pour 2.25 tonnes)",
                                       "Impossible de trouver la formule ORBEN de code usine XYZ",
                                       "   (version 3, fabriquée le 02/12/2026 pour 1.5 tonnes)",
                                       "PB date sur la formule ORBEN de code usine 5678",
                                       "   (version 22, fabriquée le 01/12/2026 pour 0.5 tonnes)",
                                       "Impossible de trouver la formule ORBEN de code usine 99999",
                                       "   (version 1, fabriquée le 12/03/2026 pour 2.5 tonnes)"}));
    EXPECT_EQ(Cellules(r.erreurs[1]), (QStringList{"1234", "1234", "1", "", "28/02/2026", "6.000", "6", "",
                                                   "01/03/2026", "10/03/2026", "L3", "1", "", ""}));
    EXPECT_EQ(Cellules(r.erreurs[3]), (QStringList{"XYZ", "", "3", "", "02/12/2026", "1.500", "1.5", "", "Inconnue",
                                                   "Inconnue", "L5", "1", "35", ""}));
    // No period is looked up for the five-day delay: none is shown.
    EXPECT_EQ(r.erreurs[4].libelle, QStringLiteral("OK"));
    EXPECT_EQ(r.erreurs[4].date_debut, QStringLiteral("Inconnue"));
    EXPECT_EQ(r.erreurs[4].date_fin, QStringLiteral("Inconnue"));
    EXPECT_EQ(r.erreurs[5].formule, QStringLiteral("99999"));
    EXPECT_EQ(r.erreurs[5].date_debut, QStringLiteral("Inconnue"));
    EXPECT_EQ(suivi.first(), QStringLiteral(" Intégration 1 / 8 en cours..."));
    EXPECT_EQ(suivi.last(), QString());
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

TEST_F(Integration, RegionBMSansToleranceEtCodeGestion) {
    Usine_production(2, "BETA", "35", [](auto& u) {
        u.TOLERANCE_USINE = 0;
        u.CODE_REGION = QStringLiteral("BM");
        u.SAISIE_CODE_USINE = false;
    });
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-11-14 08:00:00"), QStringLiteral("1234"), 1, 1000);
    Ouvre("BETA");
    const Resultat_envoi r = Envoi_tonnages_ORBEN(
        {Tonnage(QStringLiteral("1234"), QStringLiteral("1234"), 1, QDate(2026, 11, 14), 3, QStringLiteral("L1")),
         Tonnage(QStringLiteral("XYZ"), QString(), 3, QDate(2026, 12, 2), 1, QStringLiteral("L9"))},
        {});
    EXPECT_EQ(r.integrees, 1);
    EXPECT_EQ(Drapeaux(), QStringList{"L1|1"});
    EXPECT_EQ(r.messages.value(0), QStringLiteral("Impossible de trouver la formule ORBEN de code gestion XYZ"));
}

// A tonnage the formulation system refuses is kept as an error line, its batch left unflagged, so
// that nothing is lost: it is posted again when ticked, or comes back at the next retrieval.
TEST_F(Integration, UnTonnageRefuseNEstPasMarqueALUsine) {
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-03-12 08:00:00"), QStringLiteral("1234"), 1, 1000);
    Lot(QStringLiteral("L2"), 1, QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("5678"), 2, 1000);
    Ouvre("ALPHA");
    formula::Fixe_echec_tonnages(*foundation::OraDatabaseOrig, true, 1234);
    const Resultat_envoi r = Envoi_tonnages_ORBEN(
        {Tonnage(QStringLiteral("1234"), QStringLiteral("1234"), 1, QDate(2026, 3, 12), 6, QStringLiteral("L1")),
         Tonnage(QStringLiteral("5678"), QStringLiteral("5678"), 2, QDate(2026, 12, 12), 1, QStringLiteral("L2"))},
        {});
    EXPECT_EQ(r.integrees, 1);
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|0", "L2|1"}));
    ASSERT_EQ(r.erreurs.size(), 1u);
    EXPECT_EQ(r.erreurs[0].genre, Genre_erreur::Integration_refusee);
    EXPECT_EQ(r.erreurs[0].date_debut, QStringLiteral("01/03/2026"));
    ASSERT_EQ(r.messages.size(), 2);
    EXPECT_EQ(r.messages[0], QStringLiteral("Maj impossible : 1234 - 1 (6 T fabriquée le 12/03/2026)"));
    EXPECT_TRUE(r.messages[1].contains(QStringLiteral("ORA-20001"))) << r.messages[1].toStdString();

    // Ticked and posted again once the formulation system takes it: it leaves the error lines.
    formula::Fixe_echec_tonnages(*foundation::OraDatabaseOrig, false);
    std::vector<Ligne_erreur> erreurs = r.erreurs;
    Coche_toutes(erreurs, true);
    QStringList messages;
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Valide_lignes_cochees(erreurs, r.erreurs, messages, {}), Issue_reprise::Faite);
    EXPECT_EQ(Messages::Textes(), QStringList{"Données mise à jour !"});
    EXPECT_TRUE(erreurs.empty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L2|1"}));
    EXPECT_EQ(Tonnages().first(), QStringLiteral("1234|11|35|2026-03-12 00:00:00|6"));
}

// The re-posting's checks stop at the first incomplete ticked line, and nothing is posted.
TEST_F(Integration, RepriseRefuseeALaPremiereLigneIncomplete) {
    Ouvre("ALPHA");
    const Ligne_erreur complete = Ligne_de_cellules(
        {"1234", "1234", "1", "", "12/03/2026", "6.000", "6", "", "01/03/2026", "10/03/2026", "L1", "1", "", "X"},
        Genre_erreur::Hors_periode);
    const struct {
        int champ;
        const char* valeur;
        const char* message;
    } cas[] = {{1, "", "La ligne 2 doit avoir son code ORBEN renseigné !"},
               {1, "0", "La ligne 2 doit avoir son code ORBEN renseigné !"},
               {4, "32/12/2026", "La ligne 2 a une date incorrecte : \"32/12/2026\" !"},
               {4, "15/12/2026", "La ligne 2 ne peut avoir une date dans le futur !"},
               {6, "", "La ligne 2 doit avoir une quantité renseignée !"}};
    for (const auto& c : cas) {
        QStringList cellules = Cellules(complete);
        cellules[c.champ] = QString::fromUtf8(c.valeur);
        std::vector<Ligne_erreur> erreurs = {complete, Ligne_de_cellules(cellules, Genre_erreur::Hors_periode)};
        const auto avant = erreurs;
        QStringList messages;
        Messages::Efface();
        Messages::Repondre(Reponse::Ok);
        EXPECT_EQ(Valide_lignes_cochees(erreurs, avant, messages, {}), Issue_reprise::Refusee);
        EXPECT_EQ(Messages::Textes(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(erreurs, avant);
    }
    EXPECT_TRUE(Tonnages().isEmpty());

    // An unticked line is not looked at; nothing ticked is said so.
    std::vector<Ligne_erreur> erreurs = {Ligne_de_cellules({"XYZ", "", "3"}, Genre_erreur::Produit_inconnu)};
    QStringList messages;
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Valide_lignes_cochees(erreurs, erreurs, messages, {}), Issue_reprise::Aucune_ligne);
    EXPECT_EQ(Messages::Textes(), QStringList{"Commencez par cocher des lignes à valider !"});
    EXPECT_EQ(erreurs.size(), 1u);
}

// A version the formulation system refuses is replaced by the version in production that day (on
// 05/03, version 1 of 1234). A line refused both ways stays in the error lines, still ticked, and
// the end message does not say it went through. A line without a batch number is flagged by its
// day, code and quantity; the factory "PRAVIN" hands the day typed.
TEST_F(Integration, RepriseAvecLaVersionEnProduction) {
    Usine_production(2, "PRAVIN", "35");
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-03-12 08:00:00"), QStringLiteral("1234"), 2, 1000);
    Lot(QStringLiteral("L2"), 1, QStringLiteral("2026-12-01 08:00:00"), QStringLiteral("4321"), 1, 1000);
    Lot(QStringLiteral("L3"), 1, QStringLiteral("2026-03-20 08:00:00"), QStringLiteral("1234"), 2, 4000);
    Ouvre("PRAVIN");
    // The formulation system takes no tonnage of internal version 12 of 1234, none of 4321.
    foundation::OraDatabaseOrig->Execute(
        QStringLiteral("CREATE TRIGGER REFUS BEFORE INSERT ON ST_PFO_TON WHEN (NEW.SP_NR = 1234 AND NEW.VE_NR = 12) "
                       "OR NEW.SP_NR = 4321 BEGIN SELECT RAISE(ABORT, 'ORA-20002: refusé'); END"));
    std::vector<Ligne_erreur> erreurs = {
        Ligne_de_cellules(
            {"1234", "1234", "2", "", "05/03/2026", "1.000", "1", "", "10/03/2026", "14/12/2026", "L1", "1", "", "X"},
            Genre_erreur::Hors_periode),
        Ligne_de_cellules(
            {"4321", "4321", "1", "", "01/12/2026", "1.000", "1", "", "Inconnue", "Inconnue", "L2", "1", "", "X"},
            Genre_erreur::Hors_periode),
        Ligne_de_cellules({"1234", "1234", "1", "", "20/03/2026", "4.000", "4", "", "", "", "", "", "", "X"},
                          Genre_erreur::Hors_periode),
    };
    QStringList messages;
    Messages::Repondre(Reponse::Ok);
    // The line refused stays, with what the problem list says of it.
    std::vector<Ligne_erreur> refusee = {erreurs[1]};
    refusee[0].messages = QStringList{"Maj impossible : 4321 - 1 (1 T fabriquée le 01/12/2026)"};
    EXPECT_EQ(Valide_lignes_cochees(erreurs, {}, messages, {}), Issue_reprise::Faite);
    EXPECT_EQ(erreurs, refusee);
    EXPECT_EQ(messages, (QStringList{"Modif version  : 1234 - 1 (1 T fabriquée le 05/03/2026)", "      ancienne : 2",
                                     "Maj impossible : 4321 - 1 (1 T fabriquée le 01/12/2026)"}));
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Données mise à jour, sauf 1 ligne(s) restée(s) dans la liste des erreurs !"});
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L2|0", "L3|1"}));
    EXPECT_EQ(Tonnages(), (QStringList{"1234|11|35|05/03/2026|1", "1234|11|35|20/03/2026|4"}));

    // Still refused: nothing is said to be done.
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Valide_lignes_cochees(erreurs, {}, messages, {}), Issue_reprise::Faite);
    refusee[0].messages << refusee[0].messages.first();
    EXPECT_EQ(erreurs, refusee);
    EXPECT_EQ(messages.mid(3), refusee[0].messages.mid(1));
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Aucune donnée mise à jour : les lignes cochées restent dans la liste des erreurs !"});
}

// Site 140 posts a line whose components cannot be rebuilt (here the production base refuses to
// remove the old ones of a batch whose quantity was corrected): once its tonnage is in, the line
// leaves the error lines, the user is told its components are to be rebuilt, and a second
// re-posting has nothing left to post twice.
TEST_F(Integration, Site140IntegreSansComposantsUneSeuleFois) {
    Usine_production(3, "CENT-QUARANTE", "140");
    Lot(QStringLiteral("M1"), 1, QStringLiteral("2026-12-10 08:00:00"), QStringLiteral("1234"), 2, 1000, 0,
        QStringLiteral("140"));
    Base_production()->Execute(
        QStringLiteral("INSERT INTO EXPORT_COMPOSANT (ECOMP_SOCIETE,ECOMP_CUSI,ECOMP_NLOT,ECOMP_NMEL,ECOMP_CMP,"
                       "ECOMP_THEO,ECOMP_REEL,ECOMP_FLG) VALUES ('OU','140','M1',1,'MP1001',1000,1000,1)"));
    Ouvre("CENT-QUARANTE");
    foundation::OraDatabaseRecupUsine->Execute(
        QStringLiteral("CREATE TRIGGER REFUS_COMPOSANTS BEFORE DELETE ON EXPORT_COMPOSANT BEGIN SELECT "
                       "RAISE(ABORT, 'ORA-00054: ressource occupée'); END"));
    const std::vector<Ligne_erreur> controle = {Ligne_de_cellules(
        {"1234", "1234", "2", "", "10/12/2026", "1.000", "1", "", "10/03/2026", "14/12/2026", "M1", "1", "", ""},
        Genre_erreur::Hors_periode)};
    std::vector<Ligne_erreur> erreurs = controle;
    Fixe_cellule(erreurs[0], 5, QStringLiteral("1.500"));
    Fixe_cellule(erreurs[0], 6, QStringLiteral("1.5"));
    Coche_toutes(erreurs, true);
    QStringList messages;
    Messages::Repondre(Reponse::Ok);
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Valide_lignes_cochees(erreurs, controle, messages, {}), Issue_reprise::Faite);
    EXPECT_EQ(Messages::Textes(),
              (QStringList{"La formule 1234 (version 2) n'a pas été trouvée ou a des code MP usine non renseignés !",
                           "Données mise à jour !\nLes composants de 1 ligne(s) intégrée(s) n'ont pu être "
                           "recalculés : voyez la liste des problèmes."}));
    EXPECT_TRUE(erreurs.empty());
    EXPECT_EQ(messages, (QStringList{"Composants non recalculés : 1234 - 2 (1.5 T fabriquée le 10/12/2026)",
                                     "      tonnage intégré : recalculez ses composants par \"Recalcul magique\" ou "
                                     "le détail de fabrication"}));
    const QStringList une_fois = {"1234|12|35|2026-12-10 00:00:00|1.5"};
    EXPECT_EQ(Tonnages(), une_fois);
    EXPECT_EQ(Drapeaux(), QStringList{"M1|1"});

    // Validated again: nothing is left to post.
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Valide_lignes_cochees(erreurs, controle, messages, {}), Issue_reprise::Aucune_ligne);
    EXPECT_EQ(Tonnages(), une_fois);
}

// The flag of a posted batch refused by the production base: the batch is noted as posted in the
// own database, and the next retrievals only flag it, by its own identity: a later batch of the same
// formula, day and quantity is posted as the batch it is.
TEST_F(Integration, UnLotIntegreMaisNonMarqueNEstQueMarqueEnsuite) {
    foundation::mode_debogage = true;
    foundation::repertoire_journal = testsupport::Dossier_test();
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("5678"), 2, 1000);
    Lot(QStringLiteral("L2"), 1, QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("5678"), 2, 1000);
    Ouvre("ALPHA");
    foundation::OraDatabaseRecupUsine->Execute(
        QStringLiteral("CREATE TRIGGER REFUS_DRAPEAU BEFORE UPDATE OF EFAB_FLG ON EXPORT_FABRICATION WHEN "
                       "OLD.EFAB_NLOT = 'L1' AND NEW.EFAB_FLG = 1 BEGIN SELECT RAISE(ABORT, 'ORA-00054: ressource "
                       "occupée'); END"));
    const QStringList un_lot = {"5678|22|35|2026-12-12 00:00:00|1"};

    Resultat_envoi r = Recupere();
    EXPECT_EQ(r.integrees, 2);
    EXPECT_EQ(Tonnages(), un_lot + un_lot);
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|2", "L2|1"}));
    EXPECT_EQ(Notes(), QStringList{"35|L1|1|I"});
    EXPECT_EQ(r.messages,
              QStringList{"Le lot L1 (mélange 1) est intégré mais n'a pu être marqué dans la base usine !"});

    // Refused again: not posted again.
    r = Recupere();
    EXPECT_EQ(r.integrees, 0);
    EXPECT_TRUE(r.erreurs.empty());
    EXPECT_EQ(Tonnages().size(), 2);
    EXPECT_EQ(Notes(), QStringList{"35|L1|1|I"});

    // Accepted: only flagged; the newcomer, alike in all but its number, is posted.
    foundation::OraDatabaseRecupUsine->Execute(QStringLiteral("DROP TRIGGER REFUS_DRAPEAU"));
    Lot(QStringLiteral("L3"), 1, QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("5678"), 2, 1000);
    r = Recupere();
    EXPECT_EQ(r.integrees, 1);
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(Tonnages(), un_lot + un_lot + un_lot);
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L2|1", "L3|1"}));
    EXPECT_TRUE(Notes().isEmpty());
    const QString journal = platform::Decode_windows(testsupport::Lit_fichier(foundation::Chemin_journal()));
    EXPECT_EQ(journal.count(QStringLiteral(
                  "Le lot L1 (mélange 1) est déjà intégré dans ORBEN : il est seulement marqué dans la base usine")),
              2);

    // Nothing is left to post.
    r = Recupere();
    EXPECT_EQ(r.integrees, 0);
    EXPECT_EQ(Tonnages().size(), 3);
}

// The own database refusing to note a batch just flagged leaves it saying "posted", awaiting its
// flag: set waiting again before the next retrieval, the batch is only flagged (its tonnage is in);
// found flagged by the next retrieval, it is noted flagged then.
TEST_F(Integration, LaNoteDUnLotMarqueEstRepriseALaRecuperationSuivante) {
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("5678"), 2, 1000);
    Lot(QStringLiteral("L2"), 1, QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("5678"), 2, 1000);
    Ouvre("ALPHA");
    foundation::base_usines->Execute(
        QStringLiteral("CREATE TRIGGER REFUS_NOTE BEFORE UPDATE OF ETAT ON LOT_EN_INTEGRATION WHEN NEW.ETAT = 'F' "
                       "BEGIN SELECT RAISE(ABORT, 'base verrouillée'); END"));
    Resultat_envoi r = Recupere();
    EXPECT_EQ(r.integrees, 2);
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L2|1"}));
    EXPECT_EQ(Notes(), (QStringList{"35|L1|1|I", "35|L2|1|I"}));

    foundation::base_usines->Execute(QStringLiteral("DROP TRIGGER REFUS_NOTE"));
    Base_production()->Execute(QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_FLG = 0 WHERE EFAB_NLOT = 'L2'"));
    r = Recupere();
    EXPECT_EQ(r.integrees, 0);
    EXPECT_TRUE(r.erreurs.empty());
    EXPECT_EQ(Tonnages().size(), 2);
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L2|1"}));
    EXPECT_TRUE(Notes().isEmpty());
    EXPECT_EQ(testsupport::Lignes(foundation::base_usines,
                                  QStringLiteral("SELECT LOT, ETAT FROM LOT_EN_INTEGRATION ORDER BY LOT")),
              (QStringList{"L1|F", "L2|F"}));
}

// The own database refusing every note after the claim (down from the tonnages' commit on): the
// batch, posted and flagged, stays noted as being posted. Found flagged by the next retrieval, it is
// remembered posted and flagged; set waiting again by the factory's side, it waits for the user
// like any batch posted and flagged, never posted a second time by itself.
TEST_F(Integration, UnLotMarqueSansNoteDIntegrationRestePourLUtilisateur) {
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("5678"), 2, 1000);
    Ouvre("ALPHA");
    foundation::base_usines->Execute(
        QStringLiteral("CREATE TRIGGER REFUS_NOTE BEFORE UPDATE OF ETAT ON LOT_EN_INTEGRATION BEGIN SELECT "
                       "RAISE(ABORT, 'base verrouillée'); END"));
    EXPECT_EQ(Recupere().integrees, 1);
    EXPECT_EQ(Drapeaux(), QStringList{"L1|1"});
    EXPECT_EQ(Notes(), QStringList{"35|L1|1|E"});
    foundation::base_usines->Execute(QStringLiteral("DROP TRIGGER REFUS_NOTE"));
    EXPECT_EQ(Recupere().integrees, 0);

    Base_production()->Execute(QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_FLG = 0"));
    const Resultat_envoi r = Recupere();
    EXPECT_EQ(r.integrees, 0);
    EXPECT_EQ(Genres(r.erreurs), QStringList{QString::number(int(Genre_erreur::Douteuse)) + ":L1"});
    EXPECT_EQ(Tonnages().size(), 1);
}

// A batch posted and flagged that the factory's side sets waiting again (a correction there, a
// backup of its base restored) is never posted a second time by itself, by hand or automatically:
// it waits in the error lines for the user, who says whether it is the same batch (only flagged)
// or another production (posted). (Un-flagged by the program itself, "Corrections QIR", it is posted
// again: see the maintenance tab's tests.)
TEST_F(Integration, UnLotQueLUsineRemetEnAttenteAttendLUtilisateur) {
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("5678"), 2, 6000);
    Ouvre("ALPHA");
    EXPECT_EQ(Recupere().integrees, 1);
    const auto remet_en_attente = [&] {
        Base_production()->Execute(QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_FLG = 0"));
    };
    remet_en_attente();
    for (int fois = 0; fois < 2; ++fois) {
        Etat_retours etat;
        Messages::Efface();
        for (int k = 0; k < 4; ++k) Messages::Repondre(Reponse::Ok);
        if (fois == 0)
            ASSERT_EQ(Lance_recuperation(Periode_automatique(QDate(2026, 12, 14)), {}, etat),
                      Issue_recuperation::Terminee);
        else
            ASSERT_EQ(Recuperation_automatique(Periode_automatique(QDate(2026, 12, 14)), {}, etat),
                      Issue_recuperation::Terminee);
        Messages::Reponses_en_attente().clear();
        ASSERT_EQ(etat.erreurs.size(), 1u);
        EXPECT_EQ(etat.erreurs[0].genre, Genre_erreur::Douteuse);
        EXPECT_TRUE(etat.erreurs[0].coche.isEmpty());
        EXPECT_EQ(etat.messages.value(0),
                  QStringLiteral("Le lot L1 (mélange 1) a déjà été intégré le 14/12/2026 pour 6 tonnes et la base "
                                 "usine le présente de nouveau : il attend votre décision (même lot, ou autre "
                                 "fabrication ?), cochez-le puis validez les lignes cochées."));
        EXPECT_EQ(Tonnages().size(), 1);
        EXPECT_EQ(Drapeaux(), QStringList{"L1|0"});
    }
    // The same batch: only flagged.
    std::vector<Ligne_erreur> erreurs = Recupere().erreurs;
    Coche_toutes(erreurs, true);
    QStringList messages;
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    EXPECT_EQ(Valide_lignes_cochees(erreurs, erreurs, messages, {}), Issue_reprise::Faite);
    EXPECT_TRUE(erreurs.empty());
    EXPECT_EQ(Tonnages().size(), 1);
    EXPECT_EQ(Drapeaux(), QStringList{"L1|1"});
    EXPECT_EQ(Recupere().integrees, 0);

    // Set waiting again: another production this time, posted.
    remet_en_attente();
    erreurs = Recupere().erreurs;
    Coche_toutes(erreurs, true);
    Messages::Efface();
    Messages::Repondre({Reponse::Non, Reponse::Ok});
    EXPECT_EQ(Valide_lignes_cochees(erreurs, erreurs, messages, {}), Issue_reprise::Faite);
    EXPECT_EQ(Messages::Textes().value(0),
              QStringLiteral("Le lot L1 (mélange 1) a déjà été intégré et marqué, puis la base usine l'a présenté de "
                             "nouveau : même lot, ou autre fabrication ?\n\nOui : c'est le même, il est seulement "
                             "marqué intégré.\nNon : c'est une autre fabrication, il est intégré de nouveau.\n"
                             "Annuler : le lot reste dans la liste des erreurs."));
    EXPECT_EQ(Tonnages().size(), 2);
    EXPECT_EQ(Drapeaux(), QStringList{"L1|1"});
}

// A run cut short between noting a batch as being posted and knowing whether the formulation system
// kept its tonnage: the batch is neither posted again nor flagged, but held back for the user to
// check; ticked, it is posted, flagged and forgotten.
TEST_F(Integration, UnLotDontLIntegrationAEteInterrompueEstRetenu) {
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("5678"), 2, 1000);
    Ouvre("ALPHA");
    foundation::base_usines->Execute(
        QStringLiteral("INSERT INTO LOT_EN_INTEGRATION (SITE,LOT,MELANGE,ETAT,GROUPE) VALUES ('35','L1',1,'E','a1')"));
    const Resultat_envoi r = Recupere();
    EXPECT_EQ(r.integrees, 0);
    EXPECT_TRUE(Tonnages().isEmpty());
    EXPECT_EQ(Drapeaux(), QStringList{"L1|0"});
    EXPECT_EQ(Genres(r.erreurs), QStringList{"10:L1"});
    EXPECT_EQ(r.messages, QStringList{"Intégration interrompue du lot L1 (mélange 1) : vérifiez dans ORBEN si ses "
                                      "tonnages y sont avant de le valider !"});

    // Validated, the user is asked first whether its tonnage is in: not answered, it stays, unticked.
    std::vector<Ligne_erreur> erreurs = r.erreurs;
    Coche_toutes(erreurs, true);
    QStringList messages;
    Messages::Repondre({Reponse::Annuler, Reponse::Ok});
    EXPECT_EQ(Valide_lignes_cochees(erreurs, r.erreurs, messages, {}), Issue_reprise::Faite);
    EXPECT_EQ(Messages::Textes(),
              (QStringList{"Intégration interrompue du lot L1 (mélange 1) : ses tonnages sont-ils déjà dans ORBEN "
                           "?\n\nOui : ils y sont, le lot est seulement marqué intégré.\nNon : ils n'y sont pas, le "
                           "lot est intégré.\nAnnuler : le lot reste dans la liste des erreurs.",
                           "Aucune donnée mise à jour : les lignes cochées restent dans la liste des erreurs !"}));
    ASSERT_EQ(Genres(erreurs), QStringList{"10:L1"});
    EXPECT_TRUE(erreurs[0].coche.isEmpty());
    EXPECT_EQ(Drapeaux(), QStringList{"L1|0"});
    EXPECT_EQ(Notes(), QStringList{"35|L1|1|E"});

    // Found in ORBEN: only flagged, its tonnage not posted a second time, its note gone.
    Coche_toutes(erreurs, true);
    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    EXPECT_EQ(Valide_lignes_cochees(erreurs, r.erreurs, messages, {}), Issue_reprise::Faite);
    EXPECT_EQ(Messages::Textes().value(1), QStringLiteral("Données mise à jour !"));
    EXPECT_TRUE(erreurs.empty());
    EXPECT_TRUE(Tonnages().isEmpty());
    EXPECT_EQ(Drapeaux(), QStringList{"L1|1"});
    EXPECT_TRUE(Notes().isEmpty());
    EXPECT_TRUE(Recupere().erreurs.empty());
}

// A re-posting whose commit the formulation system refuses: whether it kept the tonnage is not known.
// The batch stays noted as being posted and claimed, its lines stay in the grid unticked, told to be
// checked, and the next retrieval holds it back rather than posting it a second time.
TEST_F(Integration, UneRepriseDontLaValidationEchoueResteARevoir) {
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("5678"), 2, 1000);
    Ouvre("ALPHA");
    formula::Fixe_echec_tonnages(*foundation::OraDatabaseOrig, true);
    Resultat_envoi r = Recupere();
    ASSERT_EQ(Genres(r.erreurs), QStringList{"6:L1"});
    formula::Fixe_echec_tonnages(*foundation::OraDatabaseOrig, false);
    // The statements go through; the commit is refused (a constraint checked at the commit).
    platform::Connexion& formulation = *foundation::OraDatabaseOrig;
    Refuse_validation(formulation, QStringLiteral("INSERT"));

    std::vector<Ligne_erreur> erreurs = r.erreurs;
    Coche_toutes(erreurs, true);
    QStringList messages;
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Valide_lignes_cochees(erreurs, r.erreurs, messages, {}), Issue_reprise::Faite);
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Aucune donnée mise à jour : les lignes cochées restent dans la liste des erreurs !"});
    EXPECT_EQ(Genres(erreurs), QStringList{"10:L1"});
    EXPECT_TRUE(erreurs[0].coche.isEmpty());
    EXPECT_EQ(messages.value(0), QStringLiteral("Intégration interrompue du lot L1 (mélange 1) : vérifiez dans ORBEN "
                                                "si ses tonnages y sont avant de le valider !"));
    EXPECT_EQ(Notes(), QStringList{"35|L1|1|E"});
    // Still claimed: every retrieval, on any machine, leaves it to the user.
    EXPECT_EQ(Drapeaux(), QStringList{"L1|2"});

    // The next retrieval, the formulation system taking everything again, posts nothing of it.
    formulation.Execute(QStringLiteral("DROP TRIGGER REFUS_VALIDATION"));
    r = Recupere();
    EXPECT_EQ(r.integrees, 0);
    EXPECT_EQ(Genres(r.erreurs), QStringList{"10:L1"});
    EXPECT_TRUE(Tonnages().isEmpty());
    EXPECT_EQ(Drapeaux(), QStringList{"L1|2"});
}

// A batch's lines go together: while one is held back (L1's formula line, a version never in
// production) or refused by the formulation system (L2's component), the others wait with it in the
// error lines, nothing of the batch is posted and it is not flagged. The re-posting takes a batch
// whole.
TEST_F(Integration, LesLignesDUnLotPassentEnsemble) {
    for (const char* lot : {"L1", "L2", "L3"})
        Lot(QString::fromLatin1(lot), 1, QStringLiteral("2026-12-10 08:00:00"), QStringLiteral("X"), 1, 1000);
    Ouvre("ALPHA");
    formula::Fixe_echec_tonnages(*foundation::OraDatabaseOrig, true, 4321);
    const auto ligne = [](const char* formule, int version, bool composant, int jour, double tonnes, const char* lot) {
        Ligne_tonnage l = Tonnage(QString::fromLatin1(formule), QString::fromLatin1(formule), version,
                                  QDate(2026, 12, jour), tonnes, QString::fromLatin1(lot));
        l.composant = composant;
        return l;
    };
    const std::vector<Ligne_tonnage> lignes = {
        ligne("4321", 1, false, 10, 3, "L1"), ligne("5678", 2, true, 10, 0.5, "L1"),
        ligne("5678", 2, false, 12, 3, "L2"), ligne("4321", 1, true, 12, 0.5, "L2"),
        ligne("5678", 2, false, 13, 3, "L3"), ligne("1234", 2, true, 13, 0.5, "L3"),
    };
    const Resultat_envoi r = Envoi_tonnages_ORBEN(lignes, {});
    EXPECT_EQ(r.integrees, 2);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-13 00:00:00|0.5", "5678|22|35|2026-12-13 00:00:00|3"}));
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|0", "L2|0", "L3|1"}));
    EXPECT_TRUE(Notes().isEmpty());
    EXPECT_EQ(Genres(r.erreurs), (QStringList{"1:L1", "7:L1", "7:L2", "6:L2"}));
    ASSERT_EQ(r.messages.size(), 6);
    EXPECT_EQ(r.messages.mid(0, 5),
              (QStringList{"PB date sur la formule ORBEN de code usine 4321",
                           "   (version 1, fabriquée le 10/12/2026 pour 3 tonnes)",
                           "Ligne en attente du lot L1 (mélange 1) : 5678 - 2 (0.5 T fabriquée le 10/12/2026)",
                           "Ligne en attente du lot L2 (mélange 1) : 5678 - 2 (3 T fabriquée le 12/12/2026)",
                           "Maj impossible : 4321 - 1 (0.5 T fabriquée le 12/12/2026)"}));
    EXPECT_EQ(r.erreurs[1].libelle, QStringLiteral("OK"));

    // A line ticked without the rest of its batch is refused.
    std::vector<Ligne_erreur> erreurs = r.erreurs;
    erreurs[1].coche = QStringLiteral("X");
    QStringList messages;
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Valide_lignes_cochees(erreurs, r.erreurs, messages, {}), Issue_reprise::Refusee);
    EXPECT_EQ(Messages::Textes(),
              QStringList{"La ligne 2 doit être validée avec les autres lignes du lot L1 (mélange 1) : cochez-les "
                          "toutes !"});
    EXPECT_EQ(Tonnages().size(), 2);

    // L2 whole, once the formulation system takes 4321: both lines in, the batch flagged.
    formula::Fixe_echec_tonnages(*foundation::OraDatabaseOrig, false);
    erreurs = r.erreurs;
    erreurs[2].coche = erreurs[3].coche = QStringLiteral("X");
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Valide_lignes_cochees(erreurs, r.erreurs, messages, {}), Issue_reprise::Faite);
    EXPECT_EQ(Messages::Textes(), QStringList{"Données mise à jour !"});
    EXPECT_EQ(Genres(erreurs), (QStringList{"1:L1", "7:L1"}));
    EXPECT_EQ(Tonnages().size(), 4);
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|0", "L2|1", "L3|1"}));
    // The batches posted without components got them from their formulas (all wheat).
    EXPECT_EQ(testsupport::Lignes(Base_production(),
                                  QStringLiteral("SELECT ECOMP_NLOT, ECOMP_CMP, ECOMP_REEL, ECOMP_FLG FROM "
                                                 "EXPORT_COMPOSANT ORDER BY ECOMP_NLOT")),
              (QStringList{"L2|MP1001|3000|-1", "L3|MP1001|3000|-1"}));
}

// The version a line's period is taken from, as the formulation system tells it for each day (the
// last put in production by fifteen days after the day, the displayed number when none was): the
// posting asks for each formula's versions once, and decides as the day-by-day questions would.
TEST_F(Integration, LaVersionDuJourCommeLaBaseLaDonne) {
    Ouvre("ALPHA");
    std::vector<Ligne_tonnage> lignes;
    std::vector<std::optional<Genre_erreur>> attendus;
    int n = 0;
    for (int version : {1, 2, 3})
        for (const QDate& jour :
             {QDate(2026, 2, 13), QDate(2026, 2, 14), QDate(2026, 2, 15), QDate(2026, 2, 22), QDate(2026, 2, 23),
              QDate(2026, 2, 24), QDate(2026, 3, 1), QDate(2026, 3, 12), QDate(2026, 3, 14), QDate(2026, 12, 10)}) {
            lignes.push_back(Tonnage(QStringLiteral("1234"), QStringLiteral("1234"), version, jour, 1,
                                     QStringLiteral("L%1").arg(++n)));
            const int32_t interne = formula::Renvoie_version_interne(1234, version, jour.startOfDay());
            Periode_version p;
            const bool lue = formula::Renvoie_periode_production(1234, interne, p.debut, p.fin);
            attendus.push_back(Classe_tonnage(jour, false, 3, QStringLiteral("OU"),
                                              lue ? std::optional(p) : std::nullopt, QDate(2026, 12, 14)));
        }
    const Resultat_envoi r = Envoi_tonnages_ORBEN(lignes, {});
    QStringList obtenus, voulus;
    for (size_t i = 0; i < lignes.size(); ++i) {
        const QString ligne = QString::number(lignes[i].version) + QLatin1Char(' ') + Jour(lignes[i].date);
        const auto e = std::find_if(r.erreurs.begin(), r.erreurs.end(),
                                    [&](const Ligne_erreur& l) { return l.lot == lignes[i].lot; });
        obtenus << ligne + QLatin1Char(':') +
                       (e == r.erreurs.end() ? QStringLiteral("-") : QString::number(int(e->genre)));
        voulus << ligne + QLatin1Char(':') + (attendus[i] ? QString::number(int(*attendus[i])) : QStringLiteral("-"));
    }
    EXPECT_EQ(obtenus, voulus);
    // Both sides of the fifteen days: version 2 (in production from 10/03 06:00) is unknown on
    // 23/02 and put in production after the day on 24/02.
    EXPECT_TRUE(voulus.contains(QStringLiteral("2 23/02/2026:1")));
    EXPECT_TRUE(voulus.contains(QStringLiteral("2 24/02/2026:3")));
}

// Posted in groups: thousands of batches alike in all but their numbers are each posted once and
// flagged, but the one whose flag the production base refuses, which stays noted as posted; the
// progress moves on to the last line.
TEST_F(Integration, DesMilliersDeLotsParGroupes) {
    const int nombre = 2100;
    {
        auto p = Base_production();
        platform::Transaction transaction(*p);
        for (int k = 1; k <= nombre; ++k) Lot_5678(*p, QStringLiteral("L%1").arg(k, 4, 10, QLatin1Char('0')));
        // Their components came with them: none is rebuilt.
        p->Execute(
            QStringLiteral("INSERT INTO EXPORT_COMPOSANT (ECOMP_SOCIETE,ECOMP_CUSI,ECOMP_NLOT,ECOMP_NMEL,"
                           "ECOMP_CMP,ECOMP_THEO,ECOMP_REEL,ECOMP_FLG) SELECT 'OU',EFAB_CUSI,EFAB_NLOT,"
                           "EFAB_NMEL,'MP1001',1000,1000,1 FROM EXPORT_FABRICATION"));
        p->Execute(
            QStringLiteral("CREATE TRIGGER REFUS_DRAPEAU BEFORE UPDATE OF EFAB_FLG ON EXPORT_FABRICATION WHEN "
                           "OLD.EFAB_NLOT = 'L1500' AND NEW.EFAB_FLG = 1 BEGIN SELECT RAISE(ABORT, 'ORA-00054: "
                           "occupé'); END"));
        transaction.Valide();
    }
    Ouvre("ALPHA");
    QStringList suivi;
    const Resultat_envoi r =
        Envoi_tonnages_ORBEN(Lit_fabrications({QDate(2026, 11, 9), QDate(2026, 12, 14)}, Lit_sites(), {}),
                             {[&](const QString& t) { suivi << t; }, {}});
    EXPECT_EQ(r.integrees, nombre);
    EXPECT_EQ(testsupport::Lignes(Formulation(), QStringLiteral("SELECT count(*), sum(TON) FROM ST_PFO_TON")),
              QStringList{QStringLiteral("%1|%1").arg(nombre)});
    EXPECT_EQ(testsupport::Lignes(Base_production(), QStringLiteral("SELECT EFAB_NLOT FROM EXPORT_FABRICATION "
                                                                    "WHERE EFAB_FLG <> 1")),
              QStringList{"L1500"});
    EXPECT_EQ(Notes(), QStringList{"35|L1500|1|I"});
    // Their components, which came with them, stay as they were.
    EXPECT_EQ(testsupport::Lignes(Base_production(), QStringLiteral("SELECT count(*), sum(ECOMP_REEL), min(ECOMP_FLG) "
                                                                    "FROM EXPORT_COMPOSANT")),
              QStringList{QStringLiteral("%1|%2|1").arg(nombre).arg(nombre * 1000)});
    ASSERT_GE(suivi.size(), 2);
    EXPECT_EQ(suivi[suivi.size() - 2], QStringLiteral(" Intégration 2100 / 2100 en cours..."));
    int avant = 0;
    for (const QString& t : suivi.mid(0, suivi.size() - 1)) {
        const int vues = t.section(QLatin1Char(' '), 2, 2).toInt();
        EXPECT_GE(vues, avant) << t.toStdString();
        avant = vues;
    }
}

// The same safety on a production base of the MySQL kind (the local MariaDB): the flags of a group
// in one transaction there, a flag refused by the base left to the next retrieval, which only
// flags it.
TEST_F(Integration, UneBaseMysqlRefuseUnDrapeauPuisLAccepte) {
    Prepare_base_mariadb();
    Usine_production(2, "MYSQL", "35", Regle_mariadb);
    auto p = Base_mariadb();
    for (const char* lot : {"L1", "L2", "L3"}) Lot_5678(*p, QString::fromLatin1(lot));
    p->Execute(
        QStringLiteral("CREATE TRIGGER REFUS_DRAPEAU BEFORE UPDATE ON EXPORT_FABRICATION FOR EACH ROW BEGIN "
                       "IF OLD.EFAB_NLOT = 'L2' AND NEW.EFAB_FLG = 1 THEN SIGNAL SQLSTATE '45000' SET "
                       "MESSAGE_TEXT = 'verrou'; "
                       "END IF; END"));
    Ouvre("MYSQL");
    const auto drapeaux = [&] {
        return testsupport::Lignes(p, QStringLiteral("SELECT EFAB_NLOT, EFAB_FLG FROM EXPORT_FABRICATION ORDER BY "
                                                     "EFAB_NLOT"));
    };

    Resultat_envoi r = Recupere();
    EXPECT_EQ(r.integrees, 3);
    EXPECT_EQ(drapeaux(), (QStringList{"L1|1", "L2|2", "L3|1"}));
    EXPECT_EQ(Notes(), QStringList{"35|L2|1|I"});
    EXPECT_EQ(r.messages,
              QStringList{"Le lot L2 (mélange 1) est intégré mais n'a pu être marqué dans la base usine !"});

    p->Execute(QStringLiteral("DROP TRIGGER REFUS_DRAPEAU"));
    r = Recupere();
    EXPECT_EQ(r.integrees, 0);
    EXPECT_EQ(drapeaux(), (QStringList{"L1|1", "L2|1", "L3|1"}));
    EXPECT_TRUE(Notes().isEmpty());
    EXPECT_EQ(Tonnages().size(), 3);
}

// A batch number stored with blanks after it, as a factory's system may write it or as a column of
// fixed width holds it, is flagged and remembered by its key exactly as stored: on every kind of
// production base, each batch is posted once however many times the retrieval runs. On MariaDB, a
// column compared without padding keeps its blank, and a CHAR column gives its number without them.
TEST_F(Integration, UnNumeroDeLotEstMarqueTelQuIlEstStocke) {
    const QStringList lots = {"L1 ", "L2        ", "L3"};
    const auto trois_fois = [&](const std::function<QStringList()>& drapeaux, const QString& cas) {
        for (int passe = 1; passe <= 3; ++passe) {
            const Resultat_envoi r = Recupere();
            EXPECT_EQ(r.integrees, passe == 1 ? lots.size() : 0) << cas.toStdString() << " passe " << passe;
            EXPECT_TRUE(r.erreurs.empty()) << cas.toStdString();
            EXPECT_TRUE(r.messages.isEmpty()) << cas.toStdString() << r.messages.join('|').toStdString();
        }
        EXPECT_EQ(Tonnages().size(), lots.size()) << cas.toStdString();
        EXPECT_EQ(drapeaux(), (QStringList{"1|3"})) << cas.toStdString();
        EXPECT_TRUE(Notes().isEmpty()) << cas.toStdString();
    };
    const QString compte = QStringLiteral("SELECT EFAB_FLG, count(*) FROM EXPORT_FABRICATION GROUP BY EFAB_FLG");
    int code = 10;
    for (const char* genre : {"QIR", "ZOV", "MOVANE"}) {
        SCOPED_TRACE(genre);
        // New batches under the same numbers: the memory of those posted before goes with them.
        Formulation()->Execute(QStringLiteral("DELETE FROM ST_PFO_TON"));
        Base_production()->Execute(QStringLiteral("DELETE FROM EXPORT_FABRICATION"));
        foundation::base_usines->Execute(QStringLiteral("DELETE FROM LOT_EN_INTEGRATION"));
        for (const QString& lot : lots)
            Lot(lot, 1, QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("5678"), 2, 1000);
        Usine_production(int16_t(++code), QString::fromLatin1(genre), QStringLiteral("35"),
                         [&](auto& u) { u.FORMAT_RECUP_USINE = QString::fromLatin1(genre); });
        Ouvre(QString::fromLatin1(genre));
        trois_fois([&] { return testsupport::Lignes(Base_production(), compte); }, QString::fromLatin1(genre));
        EXPECT_EQ(testsupport::Lignes(Base_production(), QStringLiteral("SELECT EFAB_NLOT FROM EXPORT_FABRICATION "
                                                                        "ORDER BY 1")),
                  lots);
    }

    Prepare_base_mariadb();
    Usine_production(2, "MYSQL", "35", Regle_mariadb);
    const struct {
        const char* colonne;
        QStringList lus;  // what the base gives back
    } cas[] = {{"VARCHAR(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_nopad_bin NOT NULL", lots},
               {"CHAR(10) NOT NULL", {"L1", "L2", "L3"}}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.colonne);
        Formulation()->Execute(QStringLiteral("DELETE FROM ST_PFO_TON"));
        foundation::base_usines->Execute(QStringLiteral("DELETE FROM LOT_EN_INTEGRATION"));
        auto p = Base_mariadb();
        p->Execute(QStringLiteral("DELETE FROM EXPORT_FABRICATION"));
        p->Execute(QStringLiteral("ALTER TABLE EXPORT_FABRICATION MODIFY EFAB_NLOT ") + QString::fromLatin1(c.colonne));
        for (const QString& lot : lots) Lot_5678(*p, lot);
        Ouvre("MYSQL");
        trois_fois([&] { return testsupport::Lignes(Base_mariadb(), compte); }, QString::fromLatin1(c.colonne));
        EXPECT_EQ(testsupport::Lignes(Base_mariadb(), QStringLiteral("SELECT EFAB_NLOT FROM EXPORT_FABRICATION "
                                                                     "ORDER BY 1")),
                  c.lus);
    }
}

// A production base that refuses the claim of one batch, and one whose flag changes no row: a
// trigger of the factory's system that drops it (Oracle kind), or the batch's claim undone by another
// hand (MariaDB, which counts the rows matched: a claim written as the row holds it is a claim
// taken). The first is held back, not posted. On the Oracle kind the second is posted, and since its
// flag changed no row it is not taken as flagged: it stays noted as posted, the user is told, and the
// next retrieval only flags it. On MariaDB its claim is found gone before the commit: it is not
// posted, said so, and posted by the next retrieval that keeps its claim.
TEST_F(Integration, UnDrapeauRefuseOuSansEffetNEstPasUnSucces) {
    const struct {
        bool mysql;
        QStringList pieges, retraits;
        const char* l2;  // L2's flag once its flag failed
        int integrees;   // by the first run
        QStringList notes;
        const char* message;  // of L2
    } cas[] = {
        {false,
         {"CREATE TRIGGER REFUS_RESERVE BEFORE UPDATE OF EFAB_FLG ON EXPORT_FABRICATION WHEN OLD.EFAB_NLOT = 'L1' "
          "BEGIN SELECT RAISE(ABORT, 'ORA-00054: ressource occupée'); END",
          "CREATE TRIGGER DRAPEAU_IGNORE BEFORE UPDATE OF EFAB_FLG ON EXPORT_FABRICATION WHEN OLD.EFAB_NLOT = 'L2' "
          "AND NEW.EFAB_FLG = 1 BEGIN SELECT RAISE(IGNORE); END"},
         {"DROP TRIGGER REFUS_RESERVE", "DROP TRIGGER DRAPEAU_IGNORE"},
         "L2|2",
         2,
         {"35|L2|1|I"},
         "Le lot L2 (mélange 1) est intégré mais n'a pu être marqué dans la base usine !"},
        {true,
         {"CREATE TRIGGER PIEGES BEFORE UPDATE ON EXPORT_FABRICATION FOR EACH ROW BEGIN "
          "IF OLD.EFAB_NLOT = 'L1' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ressource occupée'; END IF; "
          "IF OLD.EFAB_NLOT = 'L2' AND NEW.EFAB_FLG = 2 THEN SET NEW.EFAB_FLG = 0; END IF; END"},
         {"DROP TRIGGER PIEGES"},
         "L2|0",
         1,
         {},
         "Le lot L2 (mélange 1) n'était plus réservé à cette récupération au moment d'être intégré (repris par un "
         "autre poste, ou remis en attente dans la base usine) : il n'est pas intégré ici."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.mysql ? "MariaDB" : "QIR");
        Formulation()->Execute(QStringLiteral("DELETE FROM ST_PFO_TON"));
        foundation::base_usines->Execute(QStringLiteral("DELETE FROM LOT_EN_INTEGRATION"));
        if (c.mysql) {
            Prepare_base_mariadb();
            Usine_production(2, "MYSQL", "35", Regle_mariadb);
        }
        const platform::Connexion_ptr p = c.mysql ? Base_mariadb() : Base_production();
        for (const char* lot : {"L1", "L2", "L3"}) Lot_5678(*p, QString::fromLatin1(lot));
        Ouvre(c.mysql ? "MYSQL" : "ALPHA");
        for (const QString& piege : c.pieges) p->Execute(piege);
        const auto drapeaux = [&] {
            return testsupport::Lignes(
                p, QStringLiteral("SELECT EFAB_NLOT, EFAB_FLG FROM EXPORT_FABRICATION ORDER BY EFAB_NLOT"));
        };

        Resultat_envoi r = Recupere();
        EXPECT_EQ(r.integrees, c.integrees);
        EXPECT_EQ(Tonnages().size(), c.integrees);
        EXPECT_EQ(drapeaux(), (QStringList{"L1|0", QString::fromLatin1(c.l2), "L3|1"}));
        EXPECT_EQ(Notes(), c.notes);
        EXPECT_EQ(Genres(r.erreurs), QStringList{"6:L1"});
        ASSERT_EQ(r.messages.size(), 3);
        EXPECT_EQ(r.messages[0], QStringLiteral("Maj impossible : 5678 - 2 (1 T fabriquée le 12/12/2026)"));
        EXPECT_TRUE(r.messages[1].contains(QStringLiteral("ressource occupée"))) << r.messages[1].toStdString();
        EXPECT_EQ(r.messages[2], QString::fromUtf8(c.message));

        // Still so: nothing posted again.
        r = Recupere();
        EXPECT_EQ(r.integrees, 0);
        EXPECT_EQ(Tonnages().size(), c.integrees);

        // The base takes them: L1 posted, L2 posted or only flagged.
        for (const QString& retrait : c.retraits) p->Execute(retrait);
        r = Recupere();
        EXPECT_EQ(r.integrees, 3 - c.integrees);
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('|').toStdString();
        EXPECT_EQ(Tonnages().size(), 3);
        EXPECT_EQ(drapeaux(), (QStringList{"L1|1", "L2|1", "L3|1"}));
        EXPECT_TRUE(Notes().isEmpty());
    }
}

// The formulation system refuses to take back a batch's first line when its second is refused (a
// savepoint it cannot roll back to): nothing of the group is committed, its batches are held back
// and given back to be posted again; the next retrieval posts each once.
TEST_F(Integration, UnRetourAuPointDeSauvegardeRefuseFaitEchouerLeGroupe) {
    for (const char* lot : {"L1", "L2", "L3"})
        Lot(QString::fromLatin1(lot), 1, QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("5678"), 2, 1000);
    Ouvre("ALPHA");
    formula::Fixe_echec_tonnages(*foundation::OraDatabaseOrig, true, 4321);
    const platform::Connexion_ptr formulation = foundation::OraDatabaseOrig;
    auto serveur = std::make_shared<platform::Connexion_enregistreuse>(formulation, QStringLiteral("SQLite"));
    serveur->Refuse(QStringLiteral("ROLLBACK TO"));
    foundation::OraDatabaseOrig = serveur;
    Ligne_tonnage composant =
        Tonnage(QStringLiteral("4321"), QStringLiteral("4321"), 1, QDate(2026, 12, 12), 0.5, QStringLiteral("L2"));
    composant.composant = true;
    const std::vector<Ligne_tonnage> lignes = {
        Tonnage(QStringLiteral("5678"), QStringLiteral("5678"), 2, QDate(2026, 12, 12), 1, QStringLiteral("L1")),
        Tonnage(QStringLiteral("5678"), QStringLiteral("5678"), 2, QDate(2026, 12, 12), 1, QStringLiteral("L2")),
        composant,
        Tonnage(QStringLiteral("5678"), QStringLiteral("5678"), 2, QDate(2026, 12, 12), 1, QStringLiteral("L3")),
    };
    const Resultat_envoi r = Envoi_tonnages_ORBEN(lignes, {});
    EXPECT_EQ(serveur->Textes().filter(QStringLiteral("ROLLBACK TO")).size(), 1);
    EXPECT_EQ(r.integrees, 0);
    EXPECT_TRUE(Tonnages().isEmpty());
    EXPECT_EQ(Genres(r.erreurs), (QStringList{"6:L1", "7:L2", "6:L2", "6:L3"}));
    EXPECT_EQ(r.messages.filter(QStringLiteral("Instruction refusée")).size(), 2) << r.messages.join('|').toStdString();
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|0", "L2|0", "L3|0"}));
    EXPECT_TRUE(Notes().isEmpty());

    foundation::OraDatabaseOrig = formulation;
    formula::Fixe_echec_tonnages(*formulation, false);
    const Resultat_envoi encore = Envoi_tonnages_ORBEN(lignes, {});
    EXPECT_EQ(encore.integrees, 4);
    EXPECT_EQ(Tonnages().size(), 4);
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L2|1", "L3|1"}));
}
