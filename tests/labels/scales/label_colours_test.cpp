// The label colours: their display, the click cycle and the keys; the colour window's rows read from
// the station's entries.
#include "labels/scales/label_colours.h"

#include <gtest/gtest.h>

#include "common/testsupport.h"

using namespace labels;

// Checks the colour rules without a window or a database: how a stored word is displayed, which
// colour follows on a click or a key, and how a station entry splits into code, name and language.
// An empty value and "0" both count as white, and a word outside the nine has no display colour
// and no successor. Absent results are returned as std::nullopt.
TEST(CouleursEtiquettes, AffichageEtCycle) {
    EXPECT_EQ(Couleur_affichee(QString()), QColor(Qt::white));
    EXPECT_EQ(Couleur_affichee(QStringLiteral("0")), QColor(Qt::white));
    EXPECT_EQ(Couleur_affichee(QStringLiteral("ORANGE")), QColor(0xFF, 0x80, 0x00));
    EXPECT_EQ(Couleur_affichee(QStringLiteral("MARRON")), QColor(0xC0, 0x40, 0x00));
    EXPECT_EQ(Couleur_affichee(QStringLiteral("BLEU")), std::nullopt);  // not one of the nine
    EXPECT_EQ(Couleur_montree(QStringLiteral("0")), QStringLiteral("BLANCHE"));
    EXPECT_EQ(Couleur_montree(QStringLiteral("BLEU")), QStringLiteral("BLEU"));

    QStringList cycle;
    QString c;
    // Each result feeds the next call, starting from a null string taken as white. Nine steps end
    // on BLANCHE and the tenth wraps round to CYAN.
    for (int i = 0; i < 10; ++i) cycle << (c = Couleur_suivante(c));
    EXPECT_EQ(cycle, (QStringList{"CYAN", "MAGENTA", "BLEUE", "JAUNE", "VERTE", "ROUGE", "ORANGE", "MARRON", "BLANCHE",
                                  "CYAN"}));
    EXPECT_EQ(Couleur_suivante(QStringLiteral("0")), QStringLiteral("CYAN"));
    EXPECT_EQ(Couleur_suivante(QStringLiteral("BLEU")), QStringLiteral("BLEU"));
}

TEST(CouleursEtiquettes, Touches) {
    const struct {
        char touche;
        const char* avant;
        const char* apres;  // nullptr: the key does nothing
    } cas[] = {
        {'c', "BLANCHE", "CYAN"}, {'M', "BLANCHE", "MARRON"}, {'m', "MARRON", "MAGENTA"}, {'M', "MAGENTA", "MARRON"},
        {'B', "ROUGE", "BLEUE"},  {'b', "BLEUE", "BLANCHE"},  {'J', "", "JAUNE"},         {'v', "0", "VERTE"},
        {'R', "BLEU", "ROUGE"},   {'o', "CYAN", "ORANGE"},    {'X', "CYAN", nullptr},     {'1', "CYAN", nullptr},
    };
    // The result depends on the colour before: M gives MARRON unless it is already there, then
    // MAGENTA. R on BLEU gives ROUGE, so a key can replace a word that clicks leave alone.
    for (const auto& k : cas) {
        const auto resultat = Couleur_touche(QLatin1Char(k.touche), QString::fromLatin1(k.avant));
        if (k.apres)
            EXPECT_EQ(resultat, QString::fromLatin1(k.apres)) << k.touche << " " << k.avant;
        else
            EXPECT_EQ(resultat, std::nullopt) << k.touche;
    }
}

TEST(CouleursEtiquettes, EntreesDeLaStation) {
    const QString entree = QStringLiteral("210001      PORC CROISSANCE                         14/12/26") +
                           QString(52, QLatin1Char(' ')) + QStringLiteral("NL");
    EXPECT_EQ(Lit_entree_couleur(entree, QStringLiteral("ORBEN")),
              (Etiquette_couleur{QStringLiteral("210001"), QStringLiteral("PORC CROISSANCE"), QStringLiteral("NL")}));
    // An entry shorter than the code column is still read: the name is empty and the language is
    // the last two characters, even though they belong to the code.
    EXPECT_EQ(Lit_entree_couleur(QStringLiteral("ABC"), QStringLiteral("ORBEN")), (Etiquette_couleur{"ABC", "", "BC"}));
    // The other sources: the two characters after the first "_", else French.
    EXPECT_EQ(Lit_entree_couleur(QStringLiteral("ABC_EN      PORC") + QString(40, u' ') + QStringLiteral("NL"),
                                 QStringLiteral("FERU")),
              (Etiquette_couleur{"ABC_EN", "PORC", "EN"}));
    // The same entry ends in NL, but outside ORBEN that ending is ignored, and without an
    // underscore the language is FR.
    EXPECT_EQ(Lit_entree_couleur(entree, QStringLiteral("TEXTE")).langue, QStringLiteral("FR"));
}
