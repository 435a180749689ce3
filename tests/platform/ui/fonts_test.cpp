#include "platform/ui/fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <cmath>

using namespace platform;

TEST(Polices, UneFamilleLiberationPourChaqueNom) {
    const std::pair<const char*, const char*> cas[] = {
        {"Arial", "Liberation Sans"},           {"ARIAL NARROW", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},     {" courier", "Liberation Mono"},
        {"Police inconnue", "Liberation Sans"}, {"", "Liberation Sans"},
    };
    for (const auto& [nom, famille] : cas) {
        EXPECT_EQ(Famille_police(QLatin1String(nom)), QLatin1String(famille)) << nom;
        // The family is installed: the font drawn is that one, not a fallback.
        EXPECT_EQ(QFontInfo(Fonte_police({QLatin1String(nom), 10})).family(), QLatin1String(famille)) << nom;
    }
}

// Liberation Mono draws every character 1229/2048 em wide, as Courier New, and the font is sized in
// whole dots of the fixed resolution: 10 points at 1,200 dots per inch make 167 dots.
TEST(Polices, MesureALaResolutionFixe) {
    const Police courier{QStringLiteral("Courier New"), 10};
    auto attendu = [](double points, int caracteres) {
        const double dots = std::round(points * resolution_mesure / 72.0);
        return caracteres * dots * 1229 / 2048 * 25.4 / resolution_mesure;
    };
    EXPECT_NEAR(Largeur_texte_police(courier, QStringLiteral("iiiiiiiiii")), attendu(10, 10), 0.01);
    EXPECT_NEAR(Largeur_texte_police(courier, QStringLiteral("MMMMMMMMMM")), attendu(10, 10), 0.01);
    EXPECT_NEAR(Largeur_texte_police({courier.nom, 20}, QStringLiteral("iiiiiiiiii")), attendu(20, 10), 0.01);
    const Police arial{QStringLiteral("Arial"), 10};
    EXPECT_LT(Largeur_texte_police(arial, QStringLiteral("iiiii")),
              Largeur_texte_police(arial, QStringLiteral("MMMMM")));
    Police gras = arial;
    gras.gras = true;
    EXPECT_GT(Largeur_texte_police(gras, QStringLiteral("Protéine brute")),
              Largeur_texte_police(arial, QStringLiteral("Protéine brute")));
    EXPECT_NEAR(Hauteur_ligne_police(arial), 10 / 72.0 * 25.4 * 1.15, 0.3);
}
