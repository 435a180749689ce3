// The label station's rules: the print date's checks and its reset at night, the scale bar and its
// options, the search as you type, the passes of a long series, the supplemented formula chosen.
#include "labels/station/station_rules.h"

#include <gtest/gtest.h>

using namespace labels;
using V = Verdict_date_edition;

// Today is passed in rather than read from the clock, so the limits are exact: 300 days back is
// 17/02/2026 and still valid, 301 days back is 16/02/2026 and too old. Surrounding spaces and a
// two-digit year are accepted, but a well-formed day missing from the calendar, such as 31/02, is
// no date.
TEST(ReglesStation, DateDEdition) {
    const QDate aujourdhui(2026, 12, 14);
    const struct {
        QString texte;
        V verdict;
    } cas[] = {
        {QStringLiteral("14/12/2026"), V::Valide},
        {QStringLiteral(" 13/12/26 "), V::Valide},
        {QStringLiteral("15/12/2026"), V::Future},
        {Texte_date_edition(aujourdhui.addDays(-300)), V::Valide},
        {Texte_date_edition(aujourdhui.addDays(-301)), V::Ancienne},
        {QStringLiteral("31/02/2026"), V::Pas_une_date},
        {QStringLiteral(""), V::Pas_une_date},
        {QStringLiteral("14/12/2026'; drop"), V::Pas_une_date},
    };
    for (const auto& c : cas) {
        const Controle_date_edition r = Controle_date(c.texte, aujourdhui);
        EXPECT_EQ(r.verdict, c.verdict) << c.texte.toStdString();
        // A date refused as future or too old is still handed back; it is invalid only when the
        // text could not be read as a date.
        EXPECT_EQ(r.date.isValid(), c.verdict != V::Pas_une_date) << c.texte.toStdString();
    }
    EXPECT_EQ(Texte_date_edition(aujourdhui), QStringLiteral("14/12/2026"));
    EXPECT_EQ(Message_date_edition(V::Future),
              QStringLiteral("La date au dessus du bouton <Imprimer> ne peut être postérieure à aujourd'hui !"));
    EXPECT_TRUE(Message_date_edition(V::Valide).isEmpty());
}

// The night runs from midnight included to 07:00 excluded.
TEST(ReglesStation, DateRemiseLaNuit) {
    const QDate jour(2026, 12, 14);
    EXPECT_TRUE(Date_edition_a_remettre(QDateTime(jour, QTime(0, 0))));
    EXPECT_TRUE(Date_edition_a_remettre(QDateTime(jour, QTime(6, 59, 59))));
    EXPECT_FALSE(Date_edition_a_remettre(QDateTime(jour, QTime(7, 0))));
    EXPECT_FALSE(Date_edition_a_remettre(QDateTime(jour, QTime(23, 59))));
}

// The option is worked out from the scale shown, not the one stored: 170 is outside 60-160, is
// shown as 100 and so ticks option 2. Options go in steps of 20 from 60, so 120 gives (120 - 60) /
// 20 = 3, while 95 falls between two steps and ticks none.
TEST(ReglesStation, EchellesEtOptions) {
    const struct {
        int stockee;
        int montree;
        std::optional<int> option;
    } cas[] = {
        {120, 120, 3}, {95, 95, std::nullopt}, {60, 60, 0}, {160, 160, 5}, {-1, 100, 2}, {0, 100, 2},
        {1, 100, 2},   {170, 100, 2},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(Echelle_montree(c.stockee), c.montree) << c.stockee;
        EXPECT_EQ(Option_echelle(Echelle_montree(c.stockee)), c.option) << c.stockee;
    }
}

TEST(ReglesStation, RechercheEnTapant) {
    const QStringList entrees{"A100        PORC", "AB20        AGNEAU", "AB30        TRUIE", "b40         bas"};
    EXPECT_EQ(Entree_commencant_par(entrees, QStringLiteral("ab")), 1);
    EXPECT_EQ(Entree_commencant_par(entrees, QStringLiteral("A")), 0);
    EXPECT_EQ(Entree_commencant_par(entrees, QStringLiteral("AB3")), 2);
    EXPECT_EQ(Entree_commencant_par(entrees, QStringLiteral("b4")), std::nullopt);  // upper-cased, exact
    EXPECT_EQ(Entree_commencant_par(entrees, QStringLiteral("Z")), std::nullopt);
    // Every string starts with an empty one, so without its own case a cleared field would select
    // the first entry.
    EXPECT_EQ(Entree_commencant_par(entrees, QString()), std::nullopt);
    EXPECT_EQ(Entree_commencant_par({}, QStringLiteral("A")), std::nullopt);
}

TEST(ReglesStation, PassesDesCopies) {
    EXPECT_EQ(Passes_copies(1), (std::vector<int>{1}));
    EXPECT_EQ(Passes_copies(0), (std::vector<int>{1}));
    EXPECT_EQ(Passes_copies(50), (std::vector<int>{50}));
    // Above 50 copies a first pass of one lets that copy be checked before the rest; the second
    // value stays the full 51, not the 50 left.
    EXPECT_EQ(Passes_copies(51), (std::vector<int>{1, 51}));
}

TEST(ReglesStation, SupplementationChoisie) {
    const QString entree = Entree_supplementation(QStringLiteral("35001C"), QStringLiteral("PORC + CUIVRE"));
    EXPECT_EQ(entree, QStringLiteral("35001C    PORC + CUIVRE"));
    // The entry's text alone must give back both parts, and the spaces inside the name must not
    // cut it short.
    const Supplementation_choisie s = Supplementation_de_texte(entree);
    EXPECT_EQ(s.code, QStringLiteral("35001C"));
    EXPECT_EQ(s.nom, QStringLiteral("PORC + CUIVRE"));
    EXPECT_TRUE(Supplementation_de_texte(aucune_supplementation).code.isEmpty());
    EXPECT_TRUE(Supplementation_de_texte(QString()).code.isEmpty());
}
