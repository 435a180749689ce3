// One drop folder read by two workstations: the manager's, whose automatic retrieval runs in the
// morning, and a formulator's, who retrieves by hand later, the files kept in the folder. Each
// workstation has its own database in the file mode (the default): what one read, the other does
// not know, and posting it would post every batch twice. Two workstations on one own database (a
// shared data source) share what was read and both retrieve.
#include <gtest/gtest.h>

#include <QFile>

#include "common/testsupport.h"
#include "foundation/databases/connections.h"
#include "platform/system/clock.h"
#include "production/production_fixture.h"
#include "production/returns_tab/returns_run.h"
#include "production/text_files/drop_folder_fixture.h"

using namespace production;
using testsupport::Messages;

namespace {

// Another workstation: its own database, a file of its own, made when it was set up (before either
// retrieved anything); what it does runs with it in place of this one's.
class Poste {
public:
    explicit Poste(const QString& nom) {
        const QString chemin = testsupport::Chemin(nom + QStringLiteral(".DB"));
        foundation::base_usines->Execute(QStringLiteral("VACUUM INTO ?"), {chemin});
        base = platform::Connexion::Ouvre_fichier(chemin);
    }
    template <class F>
    void Fait(F&& f) {
        std::swap(foundation::base_usines, base);
        f();
        std::swap(foundation::base_usines, base);
    }

private:
    platform::Connexion_ptr base;
};

class Deux_postes_un_depot : public Fichiers {};

}  // namespace

// The manager's automatic run posts at 08:00; the formulator, on a workstation of his own database,
// retrieves by hand at 10:00 and again at 11:00: nothing is posted twice, and he is told why his
// workstation posts nothing. The manager's later runs post what came since.
TEST_F(Deux_postes_un_depot, UnPosteQuiNePartagePasLaMemoireNIntegreRienEtDitPourquoi) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    Poste formulateur(QStringLiteral("FORMULATEUR"));
    Depose(QStringLiteral("FABR.DAT"), {Frmm("261214", "1234", 2, 400000)});
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    Recupere_auto(Issue_recuperation::Terminee);
    ASSERT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-14 00:00:00|4"});

    for (const QTime heure : {QTime(10, 0), QTime(11, 0)}) {
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), heure));
        formulateur.Fait([&] {
            Etat_retours etat;
            Messages::Efface();
            for (int k = 0; k < 4; ++k) Messages::Repondre(platform::Reponse::Ok);
            EXPECT_EQ(Lance_recuperation({}, {}, etat), Issue_recuperation::Interrompue);
            ASSERT_FALSE(Messages::Textes().isEmpty());
            EXPECT_TRUE(Messages::Textes().front().startsWith(
                QStringLiteral("Les fichiers de l'usine dans ") + depot +
                QStringLiteral(" sont suivis par la base USINES d'un autre poste")))
                << Messages::Textes().join('|').toStdString();
            Messages::Reponses_en_attente().clear();
        });
        EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-14 00:00:00|4"});
    }
    // The manager's workstation goes on.
    Ajoute(QStringLiteral("FABR.DAT"), platform::Encode_windows(Frmm("261214", "5678", 2, 300000)) + "\r\n");
    Recupere(Issue_recuperation::Terminee);
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-14 00:00:00|4", "5678|22|35|2026-12-14 00:00:00|3"}));
}

// Two workstations on one own database (a data source both reach): what one read, the other knows;
// each posts only what is new.
TEST_F(Deux_postes_un_depot, DeuxPostesSurUneMemeBaseRecuperentTousDeux) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    Depose(QStringLiteral("FABR.DAT"), {Frmm("261214", "1234", 2, 400000)});
    Recupere_auto(Issue_recuperation::Terminee);
    Ajoute(QStringLiteral("FABR.DAT"), platform::Encode_windows(Frmm("261214", "5678", 2, 300000)) + "\r\n");
    // The other workstation: the same base, its program's state of its own.
    Recupere(Issue_recuperation::Terminee);
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-14 00:00:00|4", "5678|22|35|2026-12-14 00:00:00|3"}));
}
