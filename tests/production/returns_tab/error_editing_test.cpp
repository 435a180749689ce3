// The corrections of the error grid as rules: what each column takes, a quantity that is also the
// tonnes posted again, the ticks, formula numbers pasted, and the period that follows a version typed.
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "production/production_fixture.h"
#include "production/returns_tab/error_editing.h"

using namespace production;

namespace {

// Keys typed one after the other in a column; the texts the line then shows.
Ligne_erreur Tape(Ligne_erreur l, int colonne, const QString& touches) {
    for (const QChar c : touches) Saisit(l, colonne, c == QLatin1Char('\b') ? 8 : c.unicode());
    return l;
}

}  // namespace

TEST(EditionErreurs, CeQueChaqueColonnePrend) {
    Ligne_erreur rouge;
    rouge.genre = Genre_erreur::Produit_inconnu;
    rouge.formule = QStringLiteral("12");
    EXPECT_EQ(Tape(rouge, colonne_formule, QStringLiteral("345678901")).formule, QStringLiteral("12345678"));
    EXPECT_EQ(Tape(rouge, colonne_formule, QStringLiteral("\b\bAB7")).formule, QStringLiteral("7"));
    EXPECT_EQ(Tape(rouge, colonne_version, QStringLiteral("1234")).version, QStringLiteral("123"));
    EXPECT_EQ(Tape(rouge, colonne_supplementation, QStringLiteral("42")).supplementation, QStringLiteral("42"));
    // The quantity is also what is posted again.
    const Ligne_erreur q = Tape(rouge, colonne_quantite, QStringLiteral("2.55"));
    EXPECT_EQ(q.quantite, QStringLiteral("2.5"));
    EXPECT_EQ(q.tonnes, QStringLiteral("2.5"));
    // Neither the factory's code, the period, the batch nor the tick take typing.
    for (const int c : {0, 3, 6, 8, 9, 10, 11, 12, 13}) {
        Ligne_erreur l = rouge;
        EXPECT_FALSE(Saisit(l, c, '5')) << c;
        EXPECT_EQ(l, rouge) << c;
    }
    // A line without colour takes a version of two digits, and nothing else.
    Ligne_erreur blanche;
    blanche.genre = Genre_erreur::Hors_periode;
    EXPECT_EQ(Tape(blanche, colonne_version, QStringLiteral("123")).version, QStringLiteral("12"));
    EXPECT_EQ(Tape(blanche, colonne_formule, QStringLiteral("123")).formule, QString());
    EXPECT_EQ(Tape(blanche, colonne_quantite, QStringLiteral("123")).quantite, QString());
    blanche.genre = Genre_erreur::Integration_refusee;
    EXPECT_FALSE(Saisie_erreur(colonne_date, blanche.genre));
    EXPECT_TRUE(Saisie_erreur(colonne_date, Genre_erreur::Ajoutee));
}

// A day refused as its cell is left is said wrong, naming it; a day missing, missing.
TEST(EditionErreurs, DateRefuseeOuManquante) {
    EXPECT_EQ(Message_date_erreur(23, QStringLiteral("30/01/0226")),
              QStringLiteral("La ligne 23 a une date incorrecte : \"30/01/0226\" !"));
    EXPECT_EQ(Message_date_erreur(23, QStringLiteral(" ")),
              QStringLiteral("La ligne 23 doit avoir sa date renseignée !"));
}

// What leaving the factory would lose: each line retrieved that the user changed or ticked, and a
// line he added and filled, unless the factory's files take it back.
TEST(EditionErreurs, CorrectionsQueQuitterLUsinePerdrait) {
    Ligne_erreur lue;
    lue.genre = Genre_erreur::Produit_inconnu;
    lue.code_usine = QStringLiteral("XYZ");
    lue.tonnes = lue.quantite = QStringLiteral("2");
    const std::vector<Ligne_erreur> controle = {lue, lue};
    Ligne_erreur corrigee = lue, cochee = lue, ajoutee, vide;
    corrigee.formule = QStringLiteral("1234");
    cochee.coche = QStringLiteral("X");
    ajoutee.genre = vide.genre = Genre_erreur::Ajoutee;
    ajoutee.formule = QStringLiteral("5678");
    const struct {
        std::vector<Ligne_erreur> erreurs;
        bool fichiers;
        int perdues;
    } cas[] = {
        {{lue, lue}, false, 0},
        {{corrigee, cochee}, false, 2},
        {{corrigee, cochee}, true, 2},
        {{lue, lue, ajoutee, vide}, false, 1},
        {{lue, lue, ajoutee, vide}, true, 0},
    };
    for (const auto& c : cas) EXPECT_EQ(Corrections_perdues(c.erreurs, controle, c.fichiers), c.perdues);
}

TEST(EditionErreurs, CochesEtNumerosColles) {
    std::vector<Ligne_erreur> lignes(4);
    Fixe_coches(lignes, 2, 0, true);
    EXPECT_EQ(lignes[0].coche, QStringLiteral("X"));
    EXPECT_EQ(lignes[2].coche, QStringLiteral("X"));
    EXPECT_EQ(lignes[3].coche, QString());
    Fixe_coches(lignes, 1, 9, false);
    EXPECT_EQ(lignes[0].coche, QStringLiteral("X"));
    EXPECT_EQ(lignes[1].coche, QString());

    for (Ligne_erreur& l : lignes) l.genre = Genre_erreur::Produit_inconnu;
    EXPECT_EQ(Colle_formules(lignes, 0, 3, {}), 0);
    EXPECT_EQ(lignes[0].formule, QString());
    EXPECT_EQ(Colle_formules(lignes, 1, 3, {QStringLiteral("1234")}), 0);
    EXPECT_EQ(lignes[0].formule, QString());
    EXPECT_EQ(lignes[3].formule, QStringLiteral("1234"));
    // Several: in order from the first line, as far as they go.
    EXPECT_EQ(Colle_formules(lignes, 2, 2, {QStringLiteral("11"), QStringLiteral("22"), QStringLiteral("33")}), 0);
    EXPECT_EQ(lignes[1].formule, QStringLiteral("1234"));
    EXPECT_EQ(lignes[2].formule, QStringLiteral("11"));
    EXPECT_EQ(lignes[3].formule, QStringLiteral("22"));
    // Only where a number could be typed: a line without colour takes nothing but its version, and
    // a number its column would refuse typed (a letter, a ninth digit) goes nowhere.
    lignes[2].genre = Genre_erreur::Hors_periode;
    EXPECT_EQ(Colle_formules(lignes, 1, 3, {QStringLiteral("5678")}), 1);
    EXPECT_EQ(lignes[1].formule, QStringLiteral("5678"));
    EXPECT_EQ(lignes[2].formule, QStringLiteral("11"));
    EXPECT_EQ(lignes[3].formule, QStringLiteral("5678"));
    EXPECT_EQ(Colle_formules(lignes, 0, 1, {QStringLiteral("12A"), QStringLiteral("123456789")}), 2);
    EXPECT_EQ(lignes[0].formule, QString());
    EXPECT_EQ(lignes[1].formule, QStringLiteral("5678"));
}

// A version typed: the period of that version; a version without one leaves nothing to show.
TEST_F(Production, PeriodeDUneVersionSaisieEtVersionProbable) {
    Usine_production(1, "ALPHA", "35");
    Ouvre("ALPHA");
    Ligne_erreur l;
    l.formule = QStringLiteral("1234");
    l.version = QStringLiteral("1");
    l.date = QStringLiteral("05/03/2026");
    EXPECT_EQ(Periode_version_saisie(l), (std::pair<QString, QString>{"01/03/2026", "10/03/2026"}));
    l.version = QStringLiteral("2");
    EXPECT_EQ(Periode_version_saisie(l), (std::pair<QString, QString>{"10/03/2026", "14/12/2026"}));
    l.formule = QStringLiteral("4321");
    l.version = QStringLiteral("1");
    EXPECT_EQ(Periode_version_saisie(l), std::nullopt);

    l.formule = QStringLiteral("1234");
    EXPECT_EQ(Version_probable(l), 1);
    l.date = QStringLiteral("12/03/2026");
    EXPECT_EQ(Version_probable(l), 2);
    l.formule.clear();
    EXPECT_EQ(Version_probable(l), 0);
}
