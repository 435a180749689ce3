/*
 * Holds the table of the transfer window's menu entries and opens the window each one stands for.
 * The wiring code reads the table to build the menus, greys the entries that Entree_disponible
 * refuses, and calls Ouvre_entree_menu on a click. That call checks the entry, sets the variables
 * the target window reads, then opens it.
 */
#include "transfer/actions/transfer_menus.h"

#include "transfer/actions/transfer_actions.h"
#include "transfer/opening/factory_opening.h"

namespace transfer {

const std::vector<Entree_menu>& Entrees_menus() {
    using F = foundation::Fenetre_menu;
    // Built at the first call and then shared by reference. Rows with `barre` true name the menu
    // bar item itself in the second field, and rows with the same submenu caption end up in one
    // submenu.
    static const std::vector<Entree_menu> entrees = {
        {"MNU_mp_orben", "MNU_matieres", "", "Orben", false, F::Matieres_premieres_codes, true},
        {"MNU_consos_mp", "MNU_matieres", "", "Consommation par période", false, F::Conso_MP, true},
        {"MNU_gestion_formules", "MNU_formules", "", "Gestion ORBEN", false, F::Formules_codes, true},
        {"MNU_parasites", "MNU_formules", "", "Formules parasites", false, std::nullopt, false},
        {"MNU_gestion_supplementations", "MNU_supplementations", "", "Gestion", false, F::Supplementation, true},
        {"MNU_conso_suppl", "MNU_supplementations", "", "Consommation par période", false, F::Conso_suppl, false},
        {"MNU_espece_supplementation", "MNU_especes_supplementations", "", "Espèces supplémentations", true,
         F::Especes_supplementations, true},
        {"MNU_formules_supplementees_courantes", "MNU_formules_supplementees", "", "Formules supplémentées en cours",
         false, F::Association_supplementations, true},
        {"MNU_liste_formules_supplementees_en_cours", "MNU_formules_supplementees", "Liste",
         "Formules supplémentées en cours", false, F::Liste_formules_supplementees, true},
        {"MNU_liste_formules_supplementees_archivees", "MNU_formules_supplementees", "Liste",
         "Formules supplémentées archivées", false, F::Liste_formules_supplementees_archivees, true},
        {"MNU_etiquettes", "MNU_etiquettes", "", "Etiquettes", true, F::Selection_ORBEN, false},
        {"MNU_etat_commande", "MNU_commandes", "", "Etat d'une commande", false, F::Etat_commande, false},
        {"MNU_commande_mineral", "MNU_commandes", "", "Commandes avec Mineraux incorporés", false, F::Commande_mineral,
         false},
        {"MNU_quambel", "MNU_quambel", "", "Quambel", true, F::Quambel, false},
    };
    return entrees;
}

bool Entree_disponible(const Entree_menu& entree) {
    return entree.fenetre && foundation::Fenetre_enregistree(*entree.fenetre);
}

bool Ouvre_entree_menu(const Entree_menu& entree, QWidget* parent) {
    // Both refusals come before the assignments, so a refused entry changes no variable. The
    // second also guarantees that `fenetre` holds a value when it is dereferenced below.
    if (entree.usine_requise && !usine_ouverte) return false;
    if (!Entree_disponible(entree)) return false;
    // The label selection prints on A4 sheets when it is opened from here; the supplementations'
    // window is handed no formula.
    if (entree.fenetre == foundation::Fenetre_menu::Selection_ORBEN) format_page_etiquette = QStringLiteral("A4");
    // The supplementations button leaves its last formula in this variable; without the reset, the
    // window opened from the menu would receive that one.
    if (entree.fenetre == foundation::Fenetre_menu::Association_supplementations) formule_a_supplementer = {};
    return foundation::Ouvre_fenetre(*entree.fenetre, parent);
}

}  // namespace transfer
