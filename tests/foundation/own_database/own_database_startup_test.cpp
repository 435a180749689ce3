// The start-up's own-database step on real files: the patches and the opening, or the end.
#include <gtest/gtest.h>
#include <QCoreApplication>

#include "foundation/main_window/main_window.h"
#include "foundation/main_window/main_window_load.h"
#include "foundation/own_database/own_database.h"
#include "foundation/own_database/own_db_fixture.h"
#include "foundation/own_database/schema_patches.h"

using namespace foundation;
using platform::Reponse;

namespace {

class DemarrageBase : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name make this name unique, so tests running side by side do not
        // meet on the same instance lock.
        nom_verrou_instance = QStringLiteral("pirandel-base-%1-%2")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(::testing::UnitTest::GetInstance()->current_test_info()->name());
        qputenv("TMPDIR", testsupport::Dossier_test().toUtf8());
        platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
        // The file bears the executable name set just above and points the own database at the
        // test's folder. It is written here so that it exists before Lance loads the window.
        testsupport::Ecrit_fichier(testsupport::Chemin("PIRANDEL.INI"),
                                   "[SITE]\r\nTYPE_BASE_USINES=ACCESS\r\nACTIVE_DIRECTORY=NON\r\nCHEMIN_BASE_USINES=" +
                                       testsupport::Dossier_test().toUtf8() + "\r\n");
    }
    Issue_demarrage Lance() {
        return Charge_fenetre_principale(fenetre,
                                         {QStringLiteral("-R") + testsupport::Dossier_test(), QStringLiteral("-T")});
    }
    FRM_menuprin fenetre;
};

}  // namespace

TEST_F(DemarrageBase, LaBaseEstPatcheeEtOuverte) {
    owndb_test::Site_fichier();
    ASSERT_TRUE(Applique_patches());
    {
        // Two factories give nb_usines and the later recount a known value; the connection is
        // closed before the start-up opens the file.
        auto base = owndb_test::Ouvre();
        base->Execute("INSERT INTO USINES(CODE_USINE, NOM_USINE) VALUES(1, 'A'), (2, 'B')");
        base->Ferme();
    }
    EXPECT_EQ(Lance(), Issue_demarrage::Continuer);
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('\n').toStdString();
    ASSERT_TRUE(base_usines && base_usines->Ouverte());
    EXPECT_EQ(nb_usines, 2);
    // Non-zero means that the start-up found or added a row for the Windows user.
    EXPECT_NE(CODE_UTILISATEUR, 0);
    fenetre.Active();
    EXPECT_EQ(Compte_usines_base(), 2);
    EXPECT_EQ(nb_usines, 2);
    EXPECT_FALSE(droits_administrateur);
}

TEST_F(DemarrageBase, UneBaseCorrompueArreteLeDemarrage) {
    testsupport::Ecrit_fichier(testsupport::Chemin("USINES.MDB"), QByteArray(2048, 'x'));
    // The 2048 bytes of x are no SQLite database. Replies are used in the order of the messages:
    // Non declines the repair, Ok closes message_pas_lancer, and the start-up returns Fin.
    testsupport::Messages::Repondre({Reponse::Non, Reponse::Ok});
    EXPECT_EQ(Lance(), Issue_demarrage::Fin);
    EXPECT_EQ(testsupport::Messages::Textes(), (QStringList{question_base_corrompue, message_pas_lancer}));
}
