// The transfer window's menu entries: which window each opens, and the entries that wait for an
// open factory.
#include "transfer/actions/transfer_menus.h"

#include <gtest/gtest.h>

#include <QSet>

#include "transfer/actions/transfer_actions.h"
#include "transfer/opening/factory_opening.h"

using namespace transfer;
using foundation::Fenetre_menu;

namespace {

const Entree_menu& Entree(const char* nom) {
    for (const Entree_menu& e : Entrees_menus())
        if (e.nom == QLatin1String(nom)) return e;
    ADD_FAILURE() << nom;
    static const Entree_menu aucune;
    return aucune;
}

}  // namespace

TEST(MenusTransfert, EntreesSelonLUsineOuverte) {
    QList<Fenetre_menu> ouvertes;
    for (const auto f :
         {Fenetre_menu::Matieres_premieres_codes, Fenetre_menu::Conso_suppl, Fenetre_menu::Selection_ORBEN,
          Fenetre_menu::Association_supplementations, Fenetre_menu::Quambel})
        foundation::Enregistre_fenetre(f, [f, &ouvertes](QWidget*) { ouvertes << f; });

    // Before any factory is opened: the entries that need one open nothing.
    usine_ouverte = false;
    EXPECT_FALSE(Ouvre_entree_menu(Entree("MNU_mp_orben"), nullptr));
    EXPECT_FALSE(Ouvre_entree_menu(Entree("MNU_formules_supplementees_courantes"), nullptr));
    EXPECT_TRUE(Ouvre_entree_menu(Entree("MNU_conso_suppl"), nullptr));
    EXPECT_TRUE(Ouvre_entree_menu(Entree("MNU_quambel"), nullptr));
    EXPECT_TRUE(ouvertes == (QList<Fenetre_menu>{Fenetre_menu::Conso_suppl, Fenetre_menu::Quambel}));

    // A factory open: they open; an entry with nothing registered still opens nothing.
    usine_ouverte = true;
    formule_a_supplementer = {QStringLiteral("35000001"), QStringLiteral("ALIMENT 1")};
    EXPECT_TRUE(Ouvre_entree_menu(Entree("MNU_mp_orben"), nullptr));
    EXPECT_TRUE(Ouvre_entree_menu(Entree("MNU_formules_supplementees_courantes"), nullptr));
    EXPECT_EQ(formule_a_supplementer, Formule_supplementee{});  // nothing handed over from the menu
    EXPECT_FALSE(Ouvre_entree_menu(Entree("MNU_gestion_formules"), nullptr));
    EXPECT_FALSE(Entree_disponible(Entree("MNU_gestion_formules")));
    EXPECT_FALSE(Ouvre_entree_menu(Entree("MNU_liste_formules_supplementees_en_cours"), nullptr));

    // The label selection opened from here prints on A4.
    EXPECT_TRUE(Ouvre_entree_menu(Entree("MNU_etiquettes"), nullptr));
    EXPECT_EQ(format_page_etiquette, QStringLiteral("A4"));
    EXPECT_EQ(ouvertes.size(), 5);
}

// Every entry has its own name, and those that need a factory are the ones the user works on.
TEST(MenusTransfert, Table) {
    QSet<QString> noms;
    QStringList usine_requise;
    for (const Entree_menu& e : Entrees_menus()) {
        EXPECT_FALSE(noms.contains(e.nom)) << e.nom.toStdString();
        noms.insert(e.nom);
        if (e.usine_requise) usine_requise << e.nom;
    }
    EXPECT_EQ(usine_requise,
              (QStringList{"MNU_mp_orben", "MNU_consos_mp", "MNU_gestion_formules", "MNU_gestion_supplementations",
                           "MNU_espece_supplementation", "MNU_formules_supplementees_courantes",
                           "MNU_liste_formules_supplementees_en_cours", "MNU_liste_formules_supplementees_archivees"}));
}
