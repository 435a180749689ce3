/*
 * Checks that a program-wide reset returns the listed variables to their launch values, after the
 * registered steps have run. Change_tout first moves each one off its launch value, so one the
 * reset missed would show. The tests share these variables, so each sets what it needs before
 * resetting.
 */
#include "platform/system/program_state.h"

#include <gtest/gtest.h>

#include "program_state_fixture.h"

namespace essai_etat {
int Lignes_vues_ailleurs();

namespace {
// A step registered the old way: it sees the variables as the program left them.
int lignes_vues_par_l_etape = -1;
const platform::Reinitialisation etape([] { lignes_vues_par_l_etape = lignes; });

void Change_tout() {
    lignes = 7;
    orientation = QStringLiteral("PAYSAGE");
    dossier = QStringLiteral("/tmp/ailleurs/");
    actif = false;
    noms.clear();
    noms[3] = QStringLiteral("trois");
    rappel = [] { return 1; };
    objet = std::make_unique<Objet_compte>();
    remises = -1;
    autre = 9;
}
}  // namespace

TEST(EtatProgramme, ChaqueVariableDeLaListeRevientASaValeurDeLancement) {
    Change_tout();
    ASSERT_EQ(objets_vivants, 1);
    // Read here, not assumed to be 1, because other tests' resets advance the counter too. From 1,
    // one reset gives 2; a list registered twice would give 3.
    const int evaluations = evaluations_lancement;

    platform::Reinitialise_etat_programme();

    EXPECT_EQ(lignes, 50);
    EXPECT_EQ(Lignes_vues_ailleurs(), 50);  // one variable for the whole program
    EXPECT_EQ(orientation, QStringLiteral("PORTRAIT"));
    EXPECT_TRUE(dossier.isNull());
    EXPECT_TRUE(actif);
    EXPECT_EQ(noms, (Dictionnaire{{1, QStringLiteral("un")}, {2, QStringLiteral("deux")}}));
    EXPECT_FALSE(rappel);
    EXPECT_EQ(objet, nullptr);
    EXPECT_EQ(objets_vivants, 0);
    EXPECT_EQ(autre, 3);
    // Two files include the list; its reset ran once.
    EXPECT_EQ(evaluations_lancement, evaluations + 1);
    EXPECT_EQ(remises, evaluations + 1);
}

TEST(EtatProgramme, LesEtapesPassentAvantLesListes) {
    lignes = 12;
    platform::Reinitialise_etat_programme();
    // Would be 50 if the lists were reset before the steps.
    EXPECT_EQ(lignes_vues_par_l_etape, 12);
    EXPECT_EQ(lignes, 50);
}

TEST(EtatProgramme, UneListeRemiseSeuleLaisseLesAutres) {
    Change_tout();
    PIRANDEL_REMET_VARIABLES(ESSAI_VARIABLES);
    EXPECT_EQ(lignes, 50);
    EXPECT_EQ(orientation, QStringLiteral("PORTRAIT"));
    EXPECT_EQ(objets_vivants, 0);
    // Still the value from Change_tout, since its list was not named.
    EXPECT_EQ(autre, 9);
}

}  // namespace essai_etat
