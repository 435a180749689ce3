// The retrieval as the tab runs it, without the window: nothing to retrieve leaves the factory's
// retrieval date as it was; lines found are posted and the date becomes today.
#include <gtest/gtest.h>

#include <QDir>

#include "common/testsupport.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "production/production_fixture.h"
#include "production/returns_tab/returns_run.h"

using namespace production;
using platform::Reponse;
using testsupport::Messages;

namespace {

const QDateTime hier(QDate(2026, 12, 13), QTime(0, 0));
const Periode_recuperation periode{QDate(2026, 11, 9), QDate(2026, 12, 14)};

class Retours : public Production {
protected:
    void SetUp() override {
        Production::SetUp();
        Usine_production(1, "ALPHA", "35", [](auto& u) { u.DATE_RECUP_USINE = hier; });
    }
    // The retrieval date as the factory reader reads it back.
    static QDateTime Date_enregistree() {
        factories::CODE_USINE = 1;
        EXPECT_TRUE(factories::Lit_usine(1));
        return factories::usine.DATE_RECUP_USINE;
    }
};

}  // namespace

TEST_F(Retours, RienARecupererLaDateResteCelleDAvant) {
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-12-01 08:00:00"), QStringLiteral("1234"), 2, 1000, 1);
    Ouvre("ALPHA");
    Etat_retours etat;
    etat.messages << QStringLiteral("ancien message");
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Lance_recuperation(periode, {}, etat), Issue_recuperation::Rien);
    EXPECT_EQ(Messages::Textes(), QStringList{"Rien à récupérer ce jour !"});
    EXPECT_TRUE(etat.messages.isEmpty());
    EXPECT_TRUE(etat.tonnages.empty());
    EXPECT_EQ(factories::usine.DATE_RECUP_USINE, hier);
    EXPECT_EQ(Date_enregistree(), hier);
}

TEST_F(Retours, LesLignesSontIntegreesEtLaDateEnregistree) {
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-12-01 08:00:00"), QStringLiteral("1234"), 2, 7500);
    Lot(QStringLiteral("L2"), 1, QStringLiteral("2026-12-02 08:00:00"), QStringLiteral("XYZ"), 1, 500);
    Ouvre("ALPHA");
    Etat_retours etat;
    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    EXPECT_EQ(Lance_recuperation(periode, {}, etat), Issue_recuperation::Terminee);
    EXPECT_EQ(Messages::Textes(), (QStringList{Message_pdf(), "Récupération terminée !"}));
    EXPECT_EQ(etat.tonnages.size(), 2u);
    ASSERT_EQ(etat.erreurs.size(), 1u);
    EXPECT_EQ(etat.erreurs[0].genre, Genre_erreur::Produit_inconnu);
    EXPECT_EQ(etat.controle, etat.erreurs);
    EXPECT_EQ(etat.messages.size(), 2);
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-01 00:00:00|7.5"});
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L2|0"}));
    const QDateTime aujourdhui(QDate(2026, 12, 14), QTime(0, 0));
    EXPECT_EQ(factories::usine.DATE_RECUP_USINE, aujourdhui);
    EXPECT_EQ(Date_enregistree(), aujourdhui);
}

TEST_F(Retours, BaseDeFormulationInaccessible) {
    Ouvre("ALPHA");
    foundation::OraDatabaseOrig.reset();
    factories::usine.DSN_ORIGINE = testsupport::Chemin("ABSENTE");
    Etat_retours etat;
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Lance_recuperation(periode, {}, etat), Issue_recuperation::Impossible);
    EXPECT_EQ(Messages::Textes(), QStringList{"Impossible d'ouvrir la base ORBEN, cette opération est impossible !"});
    EXPECT_EQ(Date_enregistree(), hier);
}

// PB_RECUP.TXT that cannot take the report (a folder stands in its place): the user is told, and
// where the problems still show; the retrieval itself goes on.
TEST_F(Retours, UnRapportQuiNePeutEtreEcritEstSignale) {
    Lot(QStringLiteral("L2"), 1, QStringLiteral("2026-12-02 08:00:00"), QStringLiteral("XYZ"), 1, 500);
    Lot(QStringLiteral("L3"), 1, QStringLiteral("2026-12-03 08:00:00"), QStringLiteral("1234"), 2, 1000);
    Ouvre("ALPHA");
    const QString rapport = foundation::REP_TEMP + "PB_RECUP.TXT";
    QDir().mkpath(rapport);
    Etat_retours etat;
    Messages::Repondre({Reponse::Ok, Reponse::Ok, Reponse::Ok});
    EXPECT_EQ(Lance_recuperation(periode, {}, etat), Issue_recuperation::Terminee);
    EXPECT_EQ(Messages::Textes(),
              (QStringList{Message_pdf(),
                           "Le rapport des problèmes de récupération n'a pu être écrit dans " + rapport +
                               " : les problèmes restent affichés dans l'onglet \"Retours Usine\" jusqu'à la "
                               "prochaine récupération, imprimez-les avec son bouton \"Imprimer\".",
                           "Récupération terminée !"}));
    EXPECT_EQ(etat.erreurs.size(), 1u);
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-03 00:00:00|1"});
}

// A batch of a negative quantity in the production base is not posted nor flagged: held with its
// reason, it comes back at the next retrieval until the user posts it knowingly.
TEST_F(Retours, UnLotNegatifEstRetenuSansEtreMarque) {
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("1234"), 2, -500);
    Lot(QStringLiteral("L2"), 1, QStringLiteral("2026-12-12 09:00:00"), QStringLiteral("1234"), 2, 1000);
    Ouvre("ALPHA");
    for (int fois = 0; fois < 2; ++fois) {
        Etat_retours etat;
        Messages::Efface();
        Messages::Repondre({Reponse::Ok, Reponse::Ok});
        EXPECT_EQ(Lance_recuperation(periode, {}, etat), Issue_recuperation::Terminee);
        ASSERT_EQ(etat.erreurs.size(), 1u) << fois;
        EXPECT_EQ(etat.erreurs[0].genre, Genre_erreur::Quantite_negative);
        EXPECT_EQ(etat.erreurs[0].lot, QStringLiteral("L1"));
        EXPECT_EQ(etat.erreurs[0].tonnes, QStringLiteral("-0.5"));
        EXPECT_TRUE(etat.messages.value(0).startsWith("Quantité négative sur la formule ORBEN de code usine 1234"));
    }
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-12 00:00:00|1"});
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|0", "L2|1"}));

    // The automatic retrieval, which posts every line held back, leaves it unticked in the grid; it
    // shows no box, what it would have shown kept to be told at once.
    Etat_retours etat;
    Messages::Efface();
    EXPECT_EQ(Recuperation_automatique(periode, {}, etat), Issue_recuperation::Terminee);
    EXPECT_TRUE(Messages::Textes().isEmpty());
    EXPECT_EQ(etat.dits, (QStringList{Message_pdf(), "Récupération terminée !"}));
    ASSERT_EQ(etat.erreurs.size(), 1u);
    EXPECT_TRUE(etat.erreurs[0].coche.isEmpty());
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-12 00:00:00|1"});

    // Ticked and posted knowingly: the problem list no longer tells of it (nothing left to print).
    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    Reprend_lignes_cochees(etat, {});
    EXPECT_EQ(Messages::Textes(), QStringList{"Données mise à jour !"});
    EXPECT_TRUE(etat.erreurs.empty());
    EXPECT_EQ(etat.messages, QStringList());
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-12 00:00:00|-0.5", "1234|12|35|2026-12-12 00:00:00|1"}));
}

// A batch whose posting was cut short (noted "being posted" in the own database, its outcome
// unknown) is held for the user to check; the automatic retrieval, which posts every line held
// back, leaves it unticked with the lines of its batch, never posted a second time by itself.
TEST_F(Retours, UnLotInterrompuAttendLUtilisateurMemeEnAutomatique) {
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("1234"), 2, 1000);
    Lot(QStringLiteral("L2"), 1, QStringLiteral("2026-12-12 09:00:00"), QStringLiteral("1234"), 2, 2000);
    Ouvre("ALPHA");
    foundation::base_usines->Execute(
        QStringLiteral("INSERT INTO LOT_EN_INTEGRATION (SITE,LOT,MELANGE,ETAT,GROUPE) VALUES ('35','L1',1,'E','a1')"));
    // Whatever the run would have shown, nothing says a line was posted again.
    Etat_retours etat;
    EXPECT_EQ(Recuperation_automatique(periode, {}, etat), Issue_recuperation::Terminee);
    EXPECT_TRUE(etat.dits.contains(QStringLiteral("Récupération terminée !")));
    EXPECT_EQ(etat.dits.filter(QStringLiteral("Données mise à jour")), QStringList{});
    ASSERT_EQ(etat.erreurs.size(), 1u);
    EXPECT_EQ(etat.erreurs[0].lot, QStringLiteral("L1"));
    EXPECT_EQ(etat.erreurs[0].genre, Genre_erreur::Integration_interrompue);
    EXPECT_TRUE(etat.erreurs[0].coche.isEmpty());
    EXPECT_TRUE(etat.messages.value(0).startsWith(QStringLiteral("Intégration interrompue du lot L1 (mélange 1)")));
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-12 00:00:00|2"});
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|0", "L2|1"}));
}

// What the automatic retrieval waits for: a line the user changed or ticked, or added and filled;
// a line added and left empty (an Enter too many) is none.
TEST(CorrectionsEnAttente, CeQueLUtilisateurAFaitDepuisLaDerniereIntegration) {
    Etat_retours etat;
    Ligne_erreur l;
    l.genre = Genre_erreur::Quantite_negative;
    l.code_usine = QStringLiteral("1234");
    l.version = QStringLiteral("2");
    etat.erreurs = {l};
    etat.controle = etat.erreurs;
    EXPECT_FALSE(Corrections_en_attente(etat));
    Ligne_erreur ajoutee;
    ajoutee.genre = Genre_erreur::Ajoutee;
    etat.erreurs.push_back(ajoutee);
    EXPECT_FALSE(Corrections_en_attente(etat));
    etat.erreurs.back().formule = QStringLiteral("5678");
    EXPECT_TRUE(Corrections_en_attente(etat));
    etat.erreurs.pop_back();
    etat.erreurs.front().coche = QStringLiteral("X");
    EXPECT_TRUE(Corrections_en_attente(etat));
    etat.erreurs.front().coche.clear();
    etat.erreurs.front().version = QStringLiteral("1");
    EXPECT_TRUE(Corrections_en_attente(etat));
}
