/*
 * Checks how formula versions waiting for a factory validation date are listed and stamped. Apart
 * from one test that only compares the text of the statements, the tests work on a MariaDB base,
 * since the refusal and its undoing have to come from a real server. Liste_versions_en_attente
 * gives the versions, Valide_versions_usine stamps those it is handed, and Dates reads the whole
 * table back to show that the others did not move. The last two tests drive the same work through
 * the window, which is built without a connection and is given one through the global
 * AdoConnectionDest.
 */
#include "transfer/validation_dates/validation_dates.h"

#include <gtest/gtest.h>

#include "common/grid_driver.h"
#include "common/mariadb_server.h"
#include "common/testsupport.h"
#include "foundation/databases/connections.h"
#include "platform/system/clock.h"
#include "transfer/validation_dates/validation_dates_window.h"

using namespace transfer;
using platform::Reponse;
using testsupport::Messages;

namespace {

class Dates_validation : public ::testing::Test {
protected:
    void SetUp() override {
        // The window tests pass no date, so the 2026-12-14 they expect in the table comes from
        // this clock.
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        auto& serveur = testsupport::Serveur_mariadb::Instance();
        serveur.Cree_base(QStringLiteral("VELSORT"));
        base = platform::Connexion::Ouvre_odbc(serveur.Chaine_connexion(QStringLiteral("VELSORT")));
        // InnoDB matters here: it has transactions, without which stamps already made could not be
        // undone when a later version is refused.
        base->Execute(
            QStringLiteral("CREATE TABLE FM_FORMULE (ART_id varchar(20), FMFOR_version int, "
                           "FMFOR_DATE_VALIDATION_USINE date) ENGINE=InnoDB"));
        base->Execute(QStringLiteral("CREATE TABLE ARTICLE (ART_id varchar(20), ART_nom varchar(60)) ENGINE=InnoDB"));
        base->Execute(QStringLiteral("INSERT INTO ARTICLE VALUES ('A100','TRUIE GESTANTE'),('B200','PORC FINITION')"));
        // Three versions wait. B200 version 2 already has a date, and must be neither listed nor
        // stamped again.
        base->Execute(
            QStringLiteral("INSERT INTO FM_FORMULE VALUES ('A100',1,NULL),('A100',2,NULL),('B200',1,NULL),"
                           "('B200',2,'2026-11-02')"));
        foundation::AdoConnectionDest = base;
    }
    void TearDown() override { platform::Fixe_horloge(std::nullopt); }
    // Sorted by article and version, so each row has a fixed place in the comparisons; a version
    // still waiting shows as <null>.
    QStringList Dates() {
        return testsupport::Lignes(base,
                                   QStringLiteral("select ART_id, FMFOR_version, FMFOR_DATE_VALIDATION_USINE from "
                                                  "FM_FORMULE order by 1, 2"));
    }
    platform::Connexion_ptr base;
};

}  // namespace

// The statements as they are sent: the listing, and the stamping in the SQL Server form
// ("yyyymmdd", read the same whatever the server's language) and the MySQL form.
TEST(Validation_usine, Texte_des_instructions) {
    EXPECT_EQ(Requete_versions_en_attente(),
              QStringLiteral("Select F.*,ART_nom from FM_FORMULE F,ARTICLE A where FMFOR_DATE_VALIDATION_USINE is "
                             "Null and F.ART_id = A.ART_id order by A.ART_id,FMFOR_version"));
    // The apostrophe in the article must come out doubled when the statement is made readable, and
    // the version, held as a text, must appear as the bare number 2.
    const Version_en_attente v{QStringLiteral("A'100"), QStringLiteral("2"), QStringLiteral("TRUIE")};
    const auto sql_server = Instruction_validation_usine(v, QDate(2026, 12, 14), false);
    EXPECT_EQ(platform::Requete_lisible(sql_server.sql, sql_server.valeurs),
              QStringLiteral("Update FM_FORMULE set FMFOR_DATE_VALIDATION_USINE = '20261214' where ART_id = "
                             "'A''100' and FMFOR_version = 2"));
    const auto mysql = Instruction_validation_usine(v, QDate(2026, 12, 14), true);
    EXPECT_EQ(mysql.valeurs.value(0).toString(), QStringLiteral("2026-12-14"));
}

// On the MariaDB base: the waiting versions, and the stamping of one version of an article that
// has two waiting.
TEST_F(Dates_validation, Liste_et_marque_une_version) {
    EXPECT_TRUE(Base_genre_mysql(*base));
    const auto versions = Liste_versions_en_attente(base);
    ASSERT_TRUE(versions.has_value());
    // In the order of the listing these are A100 version 1, A100 version 2 and B200 version 1.
    ASSERT_EQ(versions->size(), 3u);
    EXPECT_EQ((*versions)[1].article, QStringLiteral("A100"));
    EXPECT_EQ((*versions)[1].version, QStringLiteral("2"));
    EXPECT_EQ((*versions)[2].nom, QStringLiteral("PORC FINITION"));

    // Version 1 of the same article stays null, which proves that the update is limited by the
    // version as well as by the article.
    ASSERT_EQ(Valide_versions_usine(base, {(*versions)[1]}, QDate(2026, 12, 14)), 1);
    EXPECT_EQ(Dates(), QStringList({"A100|1|<null>", "A100|2|2026-12-14", "B200|1|<null>", "B200|2|2026-11-02"}));
}

// A stamping the base refuses for one version stamps none and says what the base answered.
TEST_F(Dates_validation, Un_refus_ne_marque_rien) {
    // Only B200 is refused, and it comes last in the list, after both A100 versions. Their dates
    // must therefore be taken back, not merely never written.
    base->Execute(
        QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON FM_FORMULE FOR EACH ROW "
                       "IF NEW.ART_id = 'B200' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                       "'version verrouillee'; END IF"));
    const auto versions = Liste_versions_en_attente(base);
    ASSERT_TRUE(versions.has_value());
    Messages::Repondre(Reponse::Ok);
    // A failure gives no value at all, which keeps it distinct from a count of stamped versions.
    EXPECT_FALSE(Valide_versions_usine(base, *versions, QDate(2026, 12, 14)).has_value());
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(
        Messages::Textes()[0].startsWith(QStringLiteral("Aucune formule n'a été marquée, la base a répondu : ")));
    EXPECT_TRUE(Messages::Textes()[0].contains(QStringLiteral("version verrouillee")));
    EXPECT_EQ(Dates(), QStringList({"A100|1|<null>", "A100|2|<null>", "B200|1|<null>", "B200|2|2026-11-02"}));
}

// The window: choosing and unchoosing shows and hides "Valider"; everything stamped, the list is
// empty and only the selection buttons and "Abandon" remain.
TEST_F(Dates_validation, Fenetre_choix_et_marquage) {
    FRM_formules_velsort fenetre;
    fenetre.show();
    auto& G = *fenetre.GRD_formule;
    // Row 0 holds the headings, so three waiting versions make four rows, and grid row n is
    // version n of the list. Column 4 is where a choice is marked with X.
    ASSERT_EQ(G.Nb_lignes(), 4);
    EXPECT_EQ(G.Texte(0, 4), QStringLiteral("Ok"));
    EXPECT_EQ(G.Texte(3, 1), QStringLiteral("B200"));
    EXPECT_TRUE(fenetre.BUT_valider->isHidden());
    fenetre.Clic_cellule(1, 4);
    fenetre.Clic_cellule(2, 4);
    EXPECT_EQ(G.Texte(2, 4), QStringLiteral("X"));
    EXPECT_FALSE(fenetre.BUT_valider->isHidden());
    // Drops both choices at once. Row 1 is not chosen again, so the dates read below also show
    // that its earlier click left nothing behind.
    fenetre.Selectionne(false);
    EXPECT_TRUE(fenetre.BUT_valider->isHidden());
    fenetre.Clic_cellule(2, 4);
    Messages::Repondre(Reponse::Oui);
    fenetre.Valider();
    EXPECT_EQ(Dates(), QStringList({"A100|1|<null>", "A100|2|2026-12-14", "B200|1|<null>", "B200|2|2026-11-02"}));
    // The stamped version has left the list: the headings and two versions remain.
    EXPECT_EQ(G.Nb_lignes(), 3);
    fenetre.Selectionne(true);
    Messages::Repondre(Reponse::Oui);
    fenetre.Valider();
    EXPECT_TRUE(G.isHidden());
    EXPECT_TRUE(fenetre.BUT_valider->isHidden());
    EXPECT_FALSE(fenetre.BUT_tout->isHidden());
    EXPECT_FALSE(fenetre.BUT_abandon->isHidden());
}

// A version chosen, the window minimised and restored: it is still chosen, and the stamping marks it.
TEST_F(Dates_validation, Un_choix_reste_quand_la_fenetre_est_reduite) {
    FRM_formules_velsort fenetre;
    fenetre.show();
    auto& G = *fenetre.GRD_formule;
    // Goes through a click on the grid, and later on the button itself, where the previous test
    // calls the window's methods directly.
    testsupport::Clique_cellule(G, 2, 4);
    ASSERT_EQ(G.Texte(2, 4), QStringLiteral("X"));
    testsupport::Minimise_et_restaure(&fenetre);
    EXPECT_EQ(G.Texte(2, 4), QStringLiteral("X"));
    // The button is checked along with the X, because both must survive for the choice to be
    // usable after the restore.
    EXPECT_FALSE(fenetre.BUT_valider->isHidden());
    Messages::Repondre(Reponse::Oui);
    fenetre.BUT_valider->click();
    EXPECT_EQ(Dates(), QStringList({"A100|1|<null>", "A100|2|2026-12-14", "B200|1|<null>", "B200|2|2026-11-02"}));
}
