// The simulated month's own support: its draws are the same everywhere for a seed, its clock is the
// program's, and a seed that fails says which, with its events, and the command to play it again.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <QFile>

#include "common/simulation.h"
#include "common/testsupport.h"
#include "platform/system/clock.h"

namespace {

using testsupport::simulation::Mois;

const QDateTime debut(QDate(2026, 3, 2), QTime(7, 0));

TEST(MoisSimule, TirageIdentiquePourUneGraineEtBorne) {
    testsupport::simulation::Tirage a(42), b(42), c(43);
    std::vector<int> suite_a, suite_b, suite_c;
    for (int i = 0; i < 200; ++i) {
        suite_a.push_back(a.Entre(-3, 9));
        suite_b.push_back(b.Entre(-3, 9));
        suite_c.push_back(c.Entre(-3, 9));
    }
    EXPECT_EQ(suite_a, suite_b);
    EXPECT_NE(suite_a, suite_c);
    for (int v : suite_a) EXPECT_TRUE(v >= -3 && v <= 9) << v;
    // The draws are the algorithm's, not the library's: a seed replays the same month on any
    // machine that builds the tests.
    testsupport::simulation::Tirage d(1);
    EXPECT_EQ(d.Brut(), 0xb3f2af6d0fc710c5ULL);
}

TEST(MoisSimule, GrainesDeLEnvironnement) {
    using testsupport::simulation::Graines;
    EXPECT_EQ(Graines({5, 6}), (std::vector<std::uint64_t>{5, 6}));
    {
        testsupport::Variable_environnement v("PIRANDEL_GRAINES", "1-3, 7,10-10");
        EXPECT_EQ(Graines({5}), (std::vector<std::uint64_t>{1, 2, 3, 7, 10}));
    }
    testsupport::Variable_environnement v("PIRANDEL_GRAINES", "9-2");
    EXPECT_NONFATAL_FAILURE(Graines({5}), "ni une graine ni un intervalle");
}

// Each seed has its folder and the program's clock from the month's start; the one that fails is
// reported with its events and the way to play it again, and the run stops there.
TEST(MoisSimule, UneGraineEnEchecDitSesEvenementsEtCommentLaRejouer) {
    std::vector<std::uint64_t> vues;
    std::vector<std::uint64_t> echecs;
    EXPECT_NONFATAL_FAILURE(
        echecs = testsupport::simulation::Joue(
            QStringLiteral("essai"), {1, 2, 3}, debut,
            [&](Mois& m) {
                vues.push_back(m.Graine());
                EXPECT_EQ(platform::Maintenant(), debut);
                EXPECT_TRUE(
                    testsupport::Chemin(QStringLiteral("x")).endsWith(QStringLiteral("graine-%1/x").arg(m.Graine())));
                m.Avance(3600);
                EXPECT_EQ(platform::Maintenant(), debut.addSecs(3600));
                m.Note(QStringLiteral("envoi de la formule 1"));
                m.Verifie(m.Graine() != 2, QStringLiteral("l'usine a la formule 1"));
            }),
        "graine 2 : l'usine a la formule 1");
    EXPECT_EQ(vues, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(echecs, (std::vector<std::uint64_t>{2}));
}

// A question on an ordinary day fails the month; an information box does not, and every box is in
// the journal.
TEST(MoisSimule, QuestionUnJourOrdinaire) {
    EXPECT_NONFATAL_FAILURE(testsupport::simulation::Joue(QStringLiteral("essai"), {1}, debut,
                                                          [](Mois& m) {
                                                              platform::MsgBox(QStringLiteral("Envoi terminé !"));
                                                              m.Verifie_sans_question();
                                                              m.Journee_ordinaire(false);
                                                              platform::MsgBox(QStringLiteral("Copie ?"),
                                                                               platform::Boutons::OuiNon);
                                                              m.Verifie_sans_question();
                                                              m.Journee_ordinaire(true);
                                                              EXPECT_EQ(platform::MsgBox(QStringLiteral("Remplacer ?"),
                                                                                         platform::Boutons::OuiNon),
                                                                        platform::Reponse::Non);
                                                              m.Verifie_sans_question();
                                                          }),
                            "question posée un jour ordinaire : \"Remplacer ?\"");
}

}  // namespace
