// The simulated month's own support: its draws are the same everywhere for a seed, its clock is the
// program's, and a seed that fails says which, with its events, and the command to play it again.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <QFile>
#include <QTimeZone>

#include "common/child_program.h"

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

// A workstation run apart writes down the instant it took from the month.
const testsupport::Enregistre_piece_enfant piece_horloge("horloge_du_poste", [](const QStringList& a) {
    testsupport::simulation::Reprend_horloge();
    testsupport::Ecrit_fichier(a.value(0), QByteArray::number(platform::Maintenant().toMSecsSinceEpoch()));
});

// A month in a time zone whose clock changes: in autumn an hour of the clock comes twice, the month's
// time going on; the workstations it runs apart take its instant, not its wall time; the journal
// says which hour it is; the zone is the seed's alone.
TEST(MoisSimule, ChangementDHeure) {
    const QByteArray tz_avant = qgetenv("TZ");
    const bool tz_fixe = qEnvironmentVariableIsSet("TZ");
    testsupport::simulation::Joue(
        QStringLiteral("essai"), {1}, QDateTime(QDate(2026, 10, 24), QTime(23, 0)), [](Mois& m) {
            m.Fixe_fuseau("Europe/Paris");
            EXPECT_EQ(platform::Maintenant().time(), QTime(23, 0));
            const std::optional<QDateTime> changement = m.Prochain_changement_d_heure();
            ASSERT_TRUE(changement);
            EXPECT_EQ(changement->toUTC(), QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC));
            // Half an hour before the change: 02:30, the first time.
            m.Va_a(changement->addSecs(-1800));
            EXPECT_EQ(platform::Maintenant().time(), QTime(2, 30));
            m.Note(QStringLiteral("première fois"));
            const QDateTime premiere = platform::Maintenant();
            const QString fichier = testsupport::Chemin(QStringLiteral("horloge"));
            EXPECT_FALSE(testsupport::simulation::Arrete_au_point(m, QStringLiteral("horloge_du_poste"), {fichier},
                                                                  testsupport::Chemin(QStringLiteral("sans-marque"))));
            EXPECT_EQ(testsupport::Lit_fichier(fichier).toLongLong(), premiere.toMSecsSinceEpoch());
            m.Avance(3600);
            m.Note(QStringLiteral("seconde fois"));
            EXPECT_EQ(platform::Maintenant().time(), QTime(2, 30));
            EXPECT_EQ(premiere.secsTo(platform::Maintenant()), 3600);
            EXPECT_TRUE(m.Evenements().value(0).endsWith(QStringLiteral("02:30:00 CEST première fois")))
                << m.Evenements().value(0).toStdString();
            EXPECT_TRUE(m.Evenements().value(2).endsWith(QStringLiteral("02:30:00 CET seconde fois")))
                << m.Evenements().value(2).toStdString();
            // No stop was planned: none is counted.
            EXPECT_EQ(m.Arrets_tentes(), 0);
        });
    EXPECT_EQ(qEnvironmentVariableIsSet("TZ"), tz_fixe);
    EXPECT_EQ(qgetenv("TZ"), tz_avant);
}

// A stop not made is owed to the month, in the road's words, until made or missed three times.
TEST(MoisSimule, ArretNonFaitDu) {
    testsupport::simulation::Joue(QStringLiteral("essai"), {1}, debut, [](Mois& m) {
        EXPECT_FALSE(m.Arret_du());
        m.Compte_arret(false, QStringLiteral("message 2"));
        EXPECT_EQ(m.Arret_du(), QStringLiteral("message 2"));
        m.Compte_arret(true, QStringLiteral("message 2"));
        EXPECT_FALSE(m.Arret_du());
        for (int essai = 1; essai <= 3; ++essai) {
            m.Compte_arret(false, QStringLiteral("ftp 1"));
            EXPECT_EQ(bool(m.Arret_du()), essai < 3) << essai;
        }
        EXPECT_EQ(m.Arrets_tentes(), 5);
        EXPECT_EQ(m.Arrets_faits(), 1);
    });
}

}  // namespace
