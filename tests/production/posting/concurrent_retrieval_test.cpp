// Two retrievals of one factory at once (two users, or the automatic retrievals of two machines),
// and a machine stopped in the middle of one: every batch is posted by one retrieval, once, on a
// production base of the Oracle kind (an SQLite stand-in) and of the MySQL kind (the local MariaDB).
// The other machine has an own database of its own: only the factory's production base and the
// formulation system are shared, as between two machines in the file mode.
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/testsupport.h"
#include "foundation/databases/connections.h"
#include "platform/database/transaction.h"
#include "production/posting/tonnage_posting.h"
#include "production/production_fixture.h"
#include "production/retrieval/retrieval.h"
#include "production/returns_tab/returns_run.h"

using namespace production;
using platform::Reponse;
using testsupport::Messages;

namespace {

// Another machine retrieving the same factory: its own database is a copy of this one's made before
// either ran; what it does runs with that copy in place of the own database.
class Autre_poste {
public:
    Autre_poste() {
        const QString chemin = testsupport::Chemin(QStringLiteral("USINES_AUTRE_POSTE.DB"));
        foundation::base_usines->Execute(QStringLiteral("VACUUM INTO ?"), {chemin});
        base = platform::Connexion::Ouvre_fichier(chemin);
    }
    template <class F>
    void Fait(F&& f) {
        struct Echange {
            platform::Connexion_ptr& a;
            platform::Connexion_ptr& b;
            Echange(platform::Connexion_ptr& x, platform::Connexion_ptr& y) : a(x), b(y) { std::swap(a, b); }
            ~Echange() { std::swap(a, b); }
        } echange(foundation::base_usines, base);
        f();
    }

private:
    platform::Connexion_ptr base;
};

class Deux_postes : public Production, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        Production::SetUp();
        mysql = QString::fromLatin1(GetParam()) == QLatin1String("MYSQL");
        if (mysql) {
            Prepare_base_mariadb();
            Usine_production(1, "ALPHA", "35", Regle_mariadb);
        } else {
            Usine_production(1, "ALPHA", "35");
        }
    }
    platform::Connexion_ptr Base() const { return mysql ? Base_mariadb() : Base_production(); }
    // `nombre` batches of formula 5678, version 2, one tonne each, made on 12/12.
    void Lots(int nombre) const {
        auto p = Base();
        platform::Transaction transaction(*p);
        for (int k = 1; k <= nombre; ++k) Lot_5678(*p, QStringLiteral("L%1").arg(k, 3, 10, QLatin1Char('0')));
        transaction.Valide();
    }
    // How many batches hold each flag.
    QStringList Drapeaux_comptes() const {
        return testsupport::Lignes(
            Base(), QStringLiteral("SELECT EFAB_FLG, count(*) FROM EXPORT_FABRICATION GROUP BY EFAB_FLG ORDER BY 1"));
    }
    bool Lots_reserves() const {
        return testsupport::Lignes(Base(), QStringLiteral("SELECT count(*) FROM EXPORT_FABRICATION WHERE EFAB_FLG = 2"))
                   .value(0) != QLatin1String("0");
    }
    QStringList Tonnages_comptes() const {
        return testsupport::Lignes(Formulation(), QStringLiteral("SELECT count(*), sum(TON) FROM ST_PFO_TON"));
    }
    static std::vector<Ligne_tonnage> Lit() {
        return Lit_fabrications({QDate(2026, 11, 9), QDate(2026, 12, 14)}, Lit_sites(), {});
    }

    bool mysql = false;
};

}  // namespace

// The second retrieval read the batches before the first flagged them: its claims fail, it posts
// nothing and says that they are being posted elsewhere.
TEST_P(Deux_postes, LesLotsLusParLesDeuxSontIntegresParUnSeul) {
    Lots(3);
    Ouvre("ALPHA");
    Autre_poste autre;
    const std::vector<Ligne_tonnage> lus_ici = Lit();
    ASSERT_EQ(lus_ici.size(), 3u);

    Resultat_envoi la_bas;
    autre.Fait([&] { la_bas = Envoi_tonnages_ORBEN(Lit(), {}); });
    EXPECT_EQ(la_bas.integrees, 3);

    const Resultat_envoi ici = Envoi_tonnages_ORBEN(lus_ici, {});
    EXPECT_EQ(ici.integrees, 0);
    EXPECT_TRUE(ici.erreurs.empty());
    EXPECT_EQ(ici.messages, (QStringList{"Le lot L001 (mélange 1) est en cours d'intégration sur un autre poste, ou "
                                         "déjà intégré : il n'est pas intégré ici.",
                                         "Le lot L002 (mélange 1) est en cours d'intégration sur un autre poste, ou "
                                         "déjà intégré : il n'est pas intégré ici.",
                                         "Le lot L003 (mélange 1) est en cours d'intégration sur un autre poste, ou "
                                         "déjà intégré : il n'est pas intégré ici."}));
    EXPECT_EQ(Tonnages_comptes(), QStringList{"3|3"});
    EXPECT_EQ(Drapeaux_comptes(), QStringList{"1|3"});
}

// The second retrieval runs while the first is posting the batches it claimed: it holds them back
// for the user, unticked, and posts nothing; the first posts and flags them. Ticked there all the
// same, once the first is done, they are not posted a second time.
TEST_P(Deux_postes, UneRecuperationEnCoursEstLaisseeParLAutre) {
    Lots(120);
    Ouvre("ALPHA");
    Autre_poste autre;
    Resultat_envoi la_bas;
    bool faite = false;
    const Suivi suivi{[&](const QString&) {
                          if (faite || !Lots_reserves()) return;
                          faite = true;
                          autre.Fait([&] { la_bas = Envoi_tonnages_ORBEN(Lit(), {}); });
                      },
                      {}};
    const Resultat_envoi ici = Envoi_tonnages_ORBEN(Lit(), suivi);
    ASSERT_TRUE(faite);
    EXPECT_EQ(la_bas.integrees, 0);
    ASSERT_EQ(la_bas.erreurs.size(), 120u);
    for (const Ligne_erreur& l : la_bas.erreurs) {
        EXPECT_EQ(l.genre, Genre_erreur::Integration_interrompue);
        EXPECT_TRUE(l.coche.isEmpty());
    }
    EXPECT_EQ(
        la_bas.messages.value(0),
        QStringLiteral("Intégration du lot L001 (mélange 1) en cours sur un autre poste, ou interrompue : si elle "
                       "n'est plus en cours, vérifiez dans ORBEN si ses tonnages y sont avant de le valider !"));
    EXPECT_EQ(ici.integrees, 120);
    EXPECT_TRUE(ici.erreurs.empty());
    EXPECT_EQ(Tonnages_comptes(), QStringList{"120|120"});
    EXPECT_EQ(Drapeaux_comptes(), QStringList{"1|120"});

    // Asked once for all, said not in ORBEN: the claims, taken, are not taken over.
    std::vector<Ligne_erreur> erreurs = la_bas.erreurs;
    Coche_toutes(erreurs, true);
    QStringList messages;
    Messages::Repondre({Reponse::Non, Reponse::Ok});
    autre.Fait([&] { EXPECT_EQ(Valide_lignes_cochees(erreurs, la_bas.erreurs, messages, {}), Issue_reprise::Faite); });
    EXPECT_EQ(Messages::Textes(),
              (QStringList{"L'intégration de 120 lots ou lignes cochés a été interrompue : leurs tonnages sont-ils "
                           "déjà dans ORBEN ?\n\nOui : ils y sont, ils sont seulement notés intégrés.\nNon : ils n'y "
                           "sont pas, ils sont intégrés.\nAnnuler : ils restent dans la liste des erreurs (cochez-les "
                           "à part pour répondre de chacun).",
                           "Aucune donnée mise à jour : les lignes cochées restent dans la liste des erreurs !"}));
    EXPECT_EQ(erreurs.size(), 120u);
    EXPECT_EQ(messages.value(0), QStringLiteral("Le lot L001 (mélange 1) est en cours d'intégration sur un autre "
                                                "poste, ou déjà intégré : il n'est pas intégré ici."));
    EXPECT_EQ(Tonnages_comptes(), QStringList{"120|120"});
}

// A run slow to post the batches it claimed, taken for one that stopped by the other machine's user,
// who says their tonnages are not in the formulation system and validates them: the other machine
// takes the claims over and posts them; the slow run, finding its claims gone when it is about to
// commit, takes its tonnages back. Each batch is posted once.
TEST_P(Deux_postes, UneReservationRepriseNeDoubleJamaisUnLotEnCoursDIntegration) {
    Lots(5);
    Ouvre("ALPHA");
    Autre_poste autre;
    Resultat_envoi la_bas;
    bool faite = false;
    const Suivi lent{[&](const QString&) {
                         if (faite || !Lots_reserves()) return;
                         faite = true;
                         autre.Fait([&] {
                             la_bas = Envoi_tonnages_ORBEN(Lit(), {});
                             Coche_toutes(la_bas.erreurs, true);
                             QStringList messages;
                             Messages::Repondre({Reponse::Non, Reponse::Ok});
                             EXPECT_EQ(Valide_lignes_cochees(la_bas.erreurs, la_bas.erreurs, messages, {}),
                                       Issue_reprise::Faite);
                         });
                     },
                     {}};
    const Resultat_envoi ici = Envoi_tonnages_ORBEN(Lit(), lent);
    ASSERT_TRUE(faite);
    EXPECT_TRUE(la_bas.erreurs.empty());
    EXPECT_EQ(ici.integrees, 0);
    EXPECT_TRUE(ici.erreurs.empty());
    ASSERT_EQ(ici.messages.size(), 5);
    EXPECT_EQ(ici.messages[0],
              QStringLiteral("Le lot L001 (mélange 1) n'était plus réservé à cette récupération au moment d'être "
                             "intégré (repris par un autre poste, ou remis en attente dans la base usine) : il n'est "
                             "pas intégré ici."));
    EXPECT_EQ(Tonnages_comptes(), QStringList{"5|5"});
    EXPECT_EQ(Drapeaux_comptes(), QStringList{"1|5"});
    // Nothing left noted as being posted here: the next retrieval has nothing to post nor to hold.
    const Resultat_envoi ensuite = Envoi_tonnages_ORBEN(Lit(), {});
    EXPECT_EQ(ensuite.integrees, 0);
    EXPECT_TRUE(ensuite.erreurs.empty());
    EXPECT_EQ(Tonnages_comptes(), QStringList{"5|5"});
}

// Two users validate the same error lines, the second after the first: the batch is posted once.
TEST_P(Deux_postes, DeuxPostesValidentLesMemesLignes) {
    Lots(2);
    Ouvre("ALPHA");
    Autre_poste autre;
    formula::Fixe_echec_tonnages(*foundation::OraDatabaseOrig, true);
    const Resultat_envoi r = Envoi_tonnages_ORBEN(Lit(), {});
    ASSERT_EQ(r.erreurs.size(), 2u);
    EXPECT_EQ(Drapeaux_comptes(), QStringList{"0|2"});
    formula::Fixe_echec_tonnages(*foundation::OraDatabaseOrig, false);

    std::vector<Ligne_erreur> ici = r.erreurs, la_bas = r.erreurs;
    Coche_toutes(ici, true);
    Coche_toutes(la_bas, true);
    QStringList messages_ici, messages_la_bas;
    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    EXPECT_EQ(Valide_lignes_cochees(ici, r.erreurs, messages_ici, {}), Issue_reprise::Faite);
    autre.Fait([&] { EXPECT_EQ(Valide_lignes_cochees(la_bas, r.erreurs, messages_la_bas, {}), Issue_reprise::Faite); });
    EXPECT_EQ(Messages::Textes(),
              (QStringList{"Données mise à jour !",
                           "Aucune donnée mise à jour : les lignes cochées restent dans la liste des erreurs !"}));
    EXPECT_TRUE(ici.empty());
    ASSERT_EQ(la_bas.size(), 2u);
    EXPECT_TRUE(la_bas[0].coche.isEmpty());
    EXPECT_EQ(messages_la_bas.size(), 2);
    EXPECT_EQ(Tonnages_comptes(), QStringList{"2|2"});
    EXPECT_EQ(Drapeaux_comptes(), QStringList{"1|2"});
}

// A machine stopped while it posts the batches it claimed (the formulation system keeps nothing of
// an uncommitted transaction): started again, its automatic retrievals neither post them again in
// silence nor lose them; they wait, unticked, for the user, whose validation posts each once.
TEST_P(Deux_postes, UnPosteArreteEnCoursDIntegrationNeDoubleNiNePerdRien) {
    Lots(120);
    Ouvre("ALPHA");
    const Suivi arret{[&](const QString&) {
                          if (Lots_reserves()) throw std::runtime_error("poste arrêté");
                      },
                      {}};
    EXPECT_THROW(Envoi_tonnages_ORBEN(Lit(), arret), std::runtime_error);
    EXPECT_EQ(Tonnages_comptes().value(0).section(QLatin1Char('|'), 0, 0), QStringLiteral("0"));
    EXPECT_EQ(Drapeaux_comptes(), QStringList{"2|120"});

    // The program started again: nothing of its memory is left but its bases.
    foundation::Libere_connexions();
    Ouvre("ALPHA");
    QStringList vus;
    platform::Fixe_gestionnaire_messages([&](const platform::Message& m) {
        vus << m.texte;
        return m.boutons == platform::Boutons::Ok ? Reponse::Ok : Reponse::Non;
    });
    for (int jour = 0; jour < 2; ++jour) {
        Etat_retours etat;
        EXPECT_EQ(Recuperation_automatique(Periode_automatique(QDate(2026, 12, 14)), {}, etat),
                  Issue_recuperation::Terminee);
        EXPECT_EQ(etat.erreurs.size(), 120u);
        EXPECT_TRUE(std::all_of(etat.erreurs.begin(), etat.erreurs.end(), [](const Ligne_erreur& l) {
            return l.genre == Genre_erreur::Integration_interrompue && l.coche.isEmpty();
        }));
        EXPECT_EQ(vus.filter(QStringLiteral("Données mise à jour")), QStringList{});
        EXPECT_EQ(Tonnages_comptes().value(0).section(QLatin1Char('|'), 0, 0), QStringLiteral("0"));
        if (jour == 1) {
            // Checked in the formulation system, and validated.
            Coche_toutes(etat.erreurs, true);
            Reprend_lignes_cochees(etat, {});
            EXPECT_TRUE(vus.contains(QStringLiteral("Données mise à jour !")));
            EXPECT_TRUE(etat.erreurs.empty());
        }
    }
    EXPECT_EQ(Tonnages_comptes(), QStringList{"120|120"});
    EXPECT_EQ(Drapeaux_comptes(), QStringList{"1|120"});
    EXPECT_TRUE(testsupport::Lignes(foundation::base_usines,
                                    QStringLiteral("SELECT * FROM LOT_EN_INTEGRATION WHERE ETAT <> 'F'"))
                    .isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Bases, Deux_postes, ::testing::Values("QIR", "MYSQL"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });
