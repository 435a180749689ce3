// The mineral orders: the list, the label code and name, the ticks, the preview series and the
// undoing of an association, on the orders base's stand-in and on MariaDB.
#include "supplementation/mineral_orders/mineral_orders.h"

#include <gtest/gtest.h>

#include "labels/print_state/print_state.h"
#include "orders_fixture.h"

using namespace supplementation;
using platform::Reponse;
using testsupport::Messages;

namespace {

const QDate aujourdhui(2026, 12, 14);

QDateTime Jour(int jours_avant) { return QDateTime(aujourdhui.addDays(-jours_avant), QTime(15, 45)); }

// The listed order line `ligne` of order `commande`, of that date.
Commande_minerale Listee(const char* commande, const char* ligne, const QDateTime& date) {
    Commande_minerale c;
    c.commande = QString::fromLatin1(commande);
    c.ligne = QString::fromLatin1(ligne);
    c.date = date;
    return c;
}

}  // namespace

TEST(CommandesMinerales, CodeEtNomDeLEtiquette) {
    const struct {
        const char* commande;
        const char* ligne;
        const char* code;
    } codes[] = {{"812", "3", "CM81203"}, {"812", "12", "CM81212"}, {" 4521 ", " 1 ", "CM452101"}};
    for (const auto& c : codes)
        EXPECT_EQ(Code_etiquette_commande(QString::fromLatin1(c.commande), QString::fromLatin1(c.ligne)),
                  QString::fromLatin1(c.code));

    const struct {
        double quantite;
        double quantite_mineral;
        const char* nom;
    } noms[] = {{1000, 30, "N+3%M"}, {24000, 240, "N+1%M"}, {1000, 125, "N+13%M"}, {0, 30, "N+M"}};
    for (const auto& n : noms) {
        Commande_minerale c;
        c.libelle = QStringLiteral("N");
        c.libelle_mineral = QStringLiteral("M");
        c.quantite = n.quantite;
        c.quantite_mineral = n.quantite_mineral;
        EXPECT_EQ(Nom_produit_mineral(c), QString::fromLatin1(n.nom)) << n.quantite << " " << n.quantite_mineral;
    }
}

// The buttons follow the ticks: the preview for any tick, the undoing for one order of the last
// two days, remembered by its row.
TEST(CommandesMinerales, BoutonsSelonLesCoches) {
    const struct {
        std::vector<bool> coches;
        std::vector<int> jours;  // age of each row's order
        bool apercu;
        const char* legende;
        int ligne;
    } cas[] = {
        {{false, false}, {0, 0}, false, "", 0},
        {{false, true, false}, {5, 2, 0}, true, "&Aperçu étiquette", 2},
        {{true}, {3}, true, "&Aperçu étiquette", 0},
        {{true}, {-1}, true, "&Aperçu étiquette", 1},
        {{true, false, true}, {0, 0, 0}, true, "&Aperçu étiquettes", 0},
    };
    for (const auto& c : cas) {
        std::vector<QDateTime> dates;
        for (int j : c.jours) dates.push_back(Jour(j));
        const Etat_coches e = Calcule_etat_coches(c.coches, dates, aujourdhui);
        EXPECT_EQ(e.apercu_visible, c.apercu);
        EXPECT_EQ(e.legende_apercu, QString::fromUtf8(c.legende));
        EXPECT_EQ(e.ligne_a_recreer, c.ligne);
        EXPECT_EQ(e.recreer_visible, c.ligne != 0);
    }
    EXPECT_FALSE(Association_supprimable(QDateTime(), aujourdhui));
}

// The list on a MariaDB orders base: the site's product lines with a mineral line of the last three
// months, one row per mineral, newest first, the label number as stored.
TEST_F(Commandes, ListeDesTroisDerniersMoisSurMariaDB) {
    Ouvre_commandes_mariadb();
    Commande_avec_mineral(QStringLiteral("812"), 3, Jour(1), 90000012, QStringLiteral("PORC D'ENGRAIS"));
    Commande_avec_mineral(QStringLiteral("900"), 1, Jour(0), QVariant());
    Ligne_commande({QStringLiteral("900"), 5, QStringLiteral("SEL"), QStringLiteral("SEL MARIN"), 12, Jour(0), 1});
    Commande_avec_mineral(QStringLiteral("700"), 1, Jour(100), 90000001);  // older than three months
    Ligne_commande({QStringLiteral("950"),
                    1,
                    QStringLiteral("CM950"),
                    QStringLiteral("AUTRE SITE"),
                    1000,
                    Jour(0),
                    {},
                    90000002,
                    QStringLiteral("36")});
    Ligne_commande({QStringLiteral("950"), 2, QStringLiteral("M1"), QStringLiteral("CARBONATE"), 30, Jour(0), 1});
    Ligne_commande({QStringLiteral("960"), 1, QStringLiteral("G960"), QStringLiteral("SANS MINERAL"), 1000, Jour(0)});

    const auto liste = Lit_commandes_minerales(aujourdhui);
    ASSERT_TRUE(liste);
    QStringList lignes;
    for (const Commande_minerale& c : *liste)
        lignes << QStringList{c.commande,
                              c.ligne,
                              c.code,
                              c.libelle,
                              QString::number(c.quantite),
                              c.code_mineral,
                              c.libelle_mineral,
                              QString::number(c.quantite_mineral),
                              c.date.toString(QStringLiteral("dd/MM/yyyy")),
                              c.etiquette,
                              c.Sans_etiquette() ? QStringLiteral("rouge") : QStringLiteral("blanche")}
                      .join(QLatin1Char('|'));
    lignes.sort();  // the two mineral lines of order 900 come in either order
    EXPECT_EQ(lignes, (QStringList{"812|3|CM812|PORC D'ENGRAIS|1000|M3|CARBONATE|30|13/12/2026|90000012|blanche",
                                   "900|1|CM900|PORC CROISSANCE|1000|M1|CARBONATE|30|14/12/2026||rouge",
                                   "900|1|CM900|PORC CROISSANCE|1000|SEL|SEL MARIN|12|14/12/2026||rouge"}));
    EXPECT_EQ((*liste)[0].commande, QStringLiteral("900"));
}

TEST_F(Commandes, BaseDesCommandesIllisible) {
    commandes->Execute(QStringLiteral("Drop table TRF_CMD"));
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Lit_commandes_minerales(aujourdhui));
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(
        Messages::Textes()[0].startsWith(QStringLiteral("Impossible de lire les commandes avec ajout de minéral : ")));
}

// Three ticked orders, the second without a computed label: the preview shows the label of each
// order under its code and name, leaves out the one without, and stops at the first abandon.
TEST_F(Commandes, ApercuDesEtiquettesJusquALAbandon) {
    Etiquette(600, 100, 1, 1);
    Etiquette(601, 100, 1, 1);
    std::vector<Commande_minerale> cochees(3);
    cochees[0] = {
        QStringLiteral("812"), QStringLiteral("3"), {}, QStringLiteral("N"), 1000, {}, QStringLiteral("M"), 30, Jour(0),
        QStringLiteral("600")};
    cochees[1] = {
        QStringLiteral("813"), QStringLiteral("1"), {}, QStringLiteral("N"), 1000, {}, QStringLiteral("M"), 30, Jour(0),
        QStringLiteral("0")};
    cochees[2] = {
        QStringLiteral("814"), QStringLiteral("1"), {}, QStringLiteral("P"), 1000, {}, QStringLiteral("M"), 30, Jour(0),
        QStringLiteral("601")};

    QStringList vues;
    const auto montre = [&](labels::Lignes_simplifiees& lignes, const Commande_minerale& c) {
        QStringList textes;
        for (const auto& l : lignes) textes << l.texte.trimmed();
        vues << c.commande + QStringLiteral(": ") + lignes.front().code_produit + QLatin1Char(' ') +
                    lignes.front().nom_produit + QStringLiteral(": ") + textes.join(QLatin1Char('/'));
    };
    EXPECT_EQ(Apercu_commandes(cochees, montre), 2);
    EXPECT_EQ(vues, (QStringList{"812: CM81203 N+3%M: PORC/G100/Aliment complet pour porcs",
                                 "814: CM81401 P+3%M: PORC/G100/Aliment complet pour porcs"}));
    // No label file is left in the work folder for the next label sending.
    EXPECT_TRUE(Fichiers(foundation::REP_TEMP).filter(QStringLiteral("CM")).isEmpty());

    vues.clear();
    EXPECT_EQ(Apercu_commandes(cochees,
                               [&](labels::Lignes_simplifiees& l, const Commande_minerale& c) {
                                   montre(l, c);
                                   labels::abandon_impression = true;
                               }),
              1);
    EXPECT_EQ(vues.size(), 1);
}

// Undoing an association on a MariaDB orders base: the product line gets its product back (a name
// with an apostrophe stays whole), it and its mineral lines return to the queue, and the mineral
// formula goes.
TEST_F(Commandes, RecreationSurMariaDB) {
    Ouvre_commandes_mariadb();
    Commande_avec_mineral(QStringLiteral("812"), 3, Jour(2), 90000012);
    Ligne_commande({QStringLiteral("812"), 1, QStringLiteral("AUTRE"), QStringLiteral("AUTRE LIGNE"), 500, Jour(2)});
    Formule_minerale(QStringLiteral("812"), 3, QStringLiteral("G10001"), QStringLiteral("10001"),
                     QStringLiteral("BLE D'HIVER"), 24000);
    Formule_minerale(QStringLiteral("812"), 1, QStringLiteral("G2"), QStringLiteral("2"), QStringLiteral("AUTRE"), 1);

    Messages::Repondre({Reponse::Oui, Reponse::Oui});
    EXPECT_EQ(Recree_association(Listee("812", "3", Jour(2)), aujourdhui), Issue_recreation::Faite);
    EXPECT_EQ(Commande("Select CDL, ART, FRM, COD_ART_USI, ART_LIB, QTE_CDE, ETAT_TRF_ORBEN from TRF_CMD order by CDL"),
              (QStringList{"1|AUTRE|5001|5001|AUTRE LIGNE|500|1", "3|G10001|10001|10001|BLE D'HIVER|24000|0",
                           "4|M3|5001|5001|CARBONATE|30|0"}));
    EXPECT_EQ(Lignes("SELECT CODE_COMMANDE, NO_LIGNE FROM VESTRIM_FORM_MIN"), QStringList{"812|1"});
}

// Refused, abandoned and impossible: nothing changes.
TEST_F(Commandes, RecreationRefuseeOuImpossible) {
    Commande_avec_mineral(QStringLiteral("812"), 3, Jour(3), 90000012);
    Commande_avec_mineral(QStringLiteral("813"), 1, Jour(0), 90000013);
    Formule_minerale(QStringLiteral("812"), 3, QStringLiteral("G1"), QStringLiteral("1"), QStringLiteral("BLE"), 1000);
    Formule_minerale(QStringLiteral("813"), 1, QString(), QStringLiteral("1"), QStringLiteral("BLE"), 1000);
    const QStringList avant = Commande("Select * from TRF_CMD order by CDE, CDL");

    Commande_minerale ancienne = Listee("812", "3", Jour(3));
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Recree_association(ancienne, aujourdhui), Issue_recreation::Trop_ancienne);
    EXPECT_EQ(
        Messages::Textes().back(),
        QStringLiteral("Il n'est pas possible de supprimer l'association d'une commande de plus de deux jours !"));

    ancienne.date = Jour(2);
    Messages::Repondre({Reponse::Oui, Reponse::Non});
    EXPECT_EQ(Recree_association(ancienne, aujourdhui), Issue_recreation::Abandonnee);

    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    EXPECT_EQ(Recree_association(Listee("813", "1", Jour(0)), aujourdhui), Issue_recreation::Impossible);
    EXPECT_EQ(Messages::Textes().back(),
              QStringLiteral("Opération impossible à réaliser, voyez avec l'informatique !"));

    EXPECT_EQ(Commande("Select * from TRF_CMD order by CDE, CDL"), avant);
    EXPECT_EQ(Lignes("SELECT count(*) FROM VESTRIM_FORM_MIN"), QStringList{"2"});
}

// A base that refuses a statement: the order lines stay as they were, both updates or none, and
// the mineral formula is kept; the user is told.
TEST_F(Commandes, RecreationEchoueeSansRienChanger) {
    Commande_avec_mineral(QStringLiteral("812"), 3, Jour(0), 90000012);
    Formule_minerale(QStringLiteral("812"), 3, QStringLiteral("G1"), QStringLiteral("1"), QStringLiteral("BLE"), 1000);
    const QStringList avant = Commande("Select * from TRF_CMD order by CDL");
    const Commande_minerale c = Listee("812", "3", Jour(0));

    const struct {
        platform::Connexion_ptr base;
        const char* declencheur;
    } refus[] = {
        {commandes,
         "CREATE TRIGGER REFUS BEFORE UPDATE OF ETAT_TRF_ORBEN ON TRF_CMD BEGIN SELECT RAISE(ABORT, "
         "'ORA-01031: privilèges insuffisants'); END"},
        {base,
         "CREATE TRIGGER REFUS BEFORE DELETE ON VESTRIM_FORM_MIN BEGIN SELECT RAISE(ABORT, "
         "'ORA-01031: privilèges insuffisants'); END"},
    };
    for (const auto& r : refus) {
        r.base->Execute(QString::fromUtf8(r.declencheur));
        Messages::Efface();
        Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
        EXPECT_EQ(Recree_association(c, aujourdhui), Issue_recreation::Echec);
        EXPECT_EQ(Messages::Textes().back(),
                  QStringLiteral("La commande 812 ligne 3 n'a pas été remise en ligne, rien n'a été changé : "
                                 "ORA-01031: privilèges insuffisants"));
        EXPECT_EQ(Commande("Select * from TRF_CMD order by CDL"), avant);
        EXPECT_EQ(Lignes("SELECT count(*) FROM VESTRIM_FORM_MIN"), QStringList{"1"});
        r.base->Execute(QStringLiteral("DROP TRIGGER REFUS"));
    }
}
