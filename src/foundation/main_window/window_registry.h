#pragma once
// The main window's menus, and windows such as the factory editor, open windows of later
// subsystems; those subsystems register their windows here (the application's wiring does it at
// start-up), so that no subsystem links upward.
#include <QWidget>
#include <functional>

namespace foundation {

enum class Fenetre_menu {
    Usines,
    Transfert,
    Supplementation,
    Reparation_base,
    Utilisateurs,
    Droits,
    Recodif,
    Transfert_VESTRIM,
    Especes,
    Commerciaux,
    Parametres,
    Imprimante,
    Interdits,
    A_propos,
    Tables_cor,
    Demande_password,
    // Opened from the factory editor.
    Destinations_XML,
    // The mask editor (also from the label station): on the mask factories::no_masque_a_editer, else
    // on the one loaded in factories::masque_courant, else on a new mask.
    Editeur_masque,
    Parametrage_etiquettes,
    Parametrage_calculs_suppl,
    Commentaires_interdits,
    Rincages,
    // Premix XML and outside feed system, opened from the transfer window: FRM_liste_ftp_YTR reads
    // the selected lines of its parent's formula list (LST_formules).
    Liste_ftp_YTR,
    Quambel,
    // Code upkeep and validation dates, opened from the transfer window (and the raw-material codes
    // from the supplementation window).
    Formules_codes,
    Matieres_premieres_codes,
    Formules_velsort,
    // The transfer window's actions and menus: the windows of the label, supplementation and
    // production subsystems. Those that take a formula or labels read what the transfer window
    // hands them (transfer/actions/transfer_actions.h).
    Conso_MP,
    Controle_formule_QIR,
    Conso_suppl,
    Especes_supplementations,
    Association_supplementations,
    Liste_formules_supplementees,
    Liste_formules_supplementees_archivees,
    Selection_ORBEN,
    Etat_commande,
    Commande_mineral,
    Selection_etiquettes,
    Info_etiquette,
    // The preview and the print of the labels ticked in the transfer window's label list.
    Apercu_etiquettes,
    Impression_etiquettes,
};

// Opens the window modally over `parent`.
using Ouvreur_fenetre = std::function<void(QWidget* parent)>;

void Enregistre_fenetre(Fenetre_menu fenetre, Ouvreur_fenetre ouvreur);
bool Fenetre_enregistree(Fenetre_menu fenetre);
// False when no window is registered under that entry.
bool Ouvre_fenetre(Fenetre_menu fenetre, QWidget* parent);

// Tabs of the transfer window whose content belongs to a later subsystem: the transfer window
// asks for the page when it builds itself, and keeps an empty page when none is registered.
enum class Onglet_transfert {
    Retours_usine,    // tab 7, the production retrieval
    Corrections_QIR,  // tab 8, the factory's production records
    Fabrications,     // tab 9, the listing of the tonnages posted
};

// Builds the tab's page for the window `fenetre` (the page's controls keep their control names,
// so the window reaches the few it sets when a factory opens).
using Constructeur_onglet = std::function<QWidget*(QWidget* fenetre)>;

void Enregistre_onglet(Onglet_transfert onglet, Constructeur_onglet constructeur);
// nullptr when no page is registered under that entry.
QWidget* Construit_onglet(Onglet_transfert onglet, QWidget* fenetre);

}  // namespace foundation
