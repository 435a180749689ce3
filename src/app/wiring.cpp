#include "app/wiring.h"

#include <QApplication>
#include <QListWidget>
#include <QMetaObject>

#include "factories/animal_kinds/animal_kinds_window.h"
#include "factories/correspondence/correspondence_window.h"
#include "factories/editor/factory_editor_window.h"
#include "factories/list/factory_list_window.h"
#include "factories/prohibitions/prohibitions_window.h"
#include "formats/database_exports/serial_number_window.h"
#include "formats/database_exports/zov_export.h"
#include "formats/documents/formula_documents.h"
#include "formats/feed_system/quambel_window.h"
#include "formats/premix_xml/premix_xml_window.h"
#include "formats/sheets/formula_sheets.h"
#include "formats/xml_recipients/xml_recipients_window.h"
#include "formula/recoding/recoding_window.h"
#include "formula/rinse/rinse_window.h"
#include "formula/rje/rje_file.h"
#include "foundation/main_window/about_window.h"
#include "foundation/main_window/printer_window.h"
#include "foundation/main_window/settings_window.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/own_database/repair_window.h"
#include "foundation/startup/command_line.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "foundation/users/password_window.h"
#include "foundation/users/rights_window.h"
#include "foundation/users/users_window.h"
#include "foundation/widgets/input_box_window.h"
#include "label_delivery/label_platform/formula_label_request.h"
#include "label_delivery/representatives/label_choice_window.h"
#include "label_delivery/representatives/representatives_window.h"
#include "label_delivery/sending/label_batch.h"
#include "label_delivery/sending/label_transfer.h"
#include "label_delivery/settings/label_settings_window.h"
#include "labels/label_file/label_file.h"
#include "labels/label_file/transfer_list_window.h"
#include "labels/label_printing/label_printing.h"
#include "labels/label_printing/preview_window.h"
#include "labels/mask_editor/mask_editor_window.h"
#include "labels/station/label_info.h"
#include "labels/station/label_search.h"
#include "labels/station/station_window.h"
#include "production/consumption/production_access.h"
#include "production/consumption/raw_material_consumption_window.h"
#include "production/corrections_tab/corrections_tab_window.h"
#include "production/formula_check/formula_check_window.h"
#include "production/listing_tab/listing_tab_window.h"
#include "production/returns_tab/returns_tab_window.h"
#include "supplementation/catalogue/catalogue_window.h"
#include "supplementation/catalogue/kind_reservations_window.h"
#include "supplementation/consumption/consumption_window.h"
#include "supplementation/formulas/supplemented_formulas_window.h"
#include "supplementation/formulas/supplemented_list_window.h"
#include "supplementation/mineral_orders/mineral_orders_window.h"
#include "supplementation/mineral_orders/order_state_window.h"
#include "supplementation/settings/supplementation_settings_window.h"
#include "transfer/actions/transfer_actions.h"
#include "transfer/code_upkeep/formula_detail.h"
#include "transfer/code_upkeep/formulas_window.h"
#include "transfer/code_upkeep/raw_materials_window.h"
#include "transfer/command/transfer_command.h"
#include "transfer/table_copy/table_copy_window.h"
#include "transfer/validation_dates/validation_dates_window.h"
#include "transfer/window/transfer_window.h"

namespace app {

void Termine_programme() {
    QMetaObject::invokeMethod(
        qApp,
        [] {
            QApplication::closeAllWindows();
            QApplication::quit();
        },
        Qt::QueuedConnection);
}

QStringList Lignes_selectionnees(QWidget* fenetre, const QString& liste) {
    QStringList lignes;
    const auto* l = fenetre ? fenetre->findChild<QListWidget*>(liste) : nullptr;
    if (!l) return lignes;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected()) lignes << l->item(i)->text();
    return lignes;
}

void Enregistre_fenetres() {
    using foundation::Fenetre_menu;
    foundation::Enregistre_fenetre(Fenetre_menu::Usines, [](QWidget* parent) { factories::Ouvre_usines(parent); });
    factories::Fixe_editeur_usine(factories::Ouvre_editeur_usine);
    foundation::Enregistre_fenetre(Fenetre_menu::Especes, [](QWidget* parent) {
        factories::FRM_especes fenetre(parent);
        fenetre.exec();
    });
    // The factory editor opens the factory's formulation base before it asks for this window.
    foundation::Enregistre_fenetre(Fenetre_menu::Rincages, [](QWidget* parent) {
        formula::FRM_rincages fenetre(parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Recodif, [](QWidget* parent) {
        formula::FRM_recodif fenetre(parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Destinations_XML, [](QWidget* parent) {
        formats::FRM_destinations_XML fenetre(parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Imprimante, [](QWidget* parent) {
        foundation::FRM_imprimante fenetre(parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Parametres, [](QWidget* parent) {
        foundation::FRM_parametres fenetre(parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Reparation_base, [](QWidget* parent) {
        foundation::FRM_reparation_base fenetre(parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Utilisateurs,
                                   [](QWidget* parent) { foundation::Ouvre_utilisateurs(parent); });
    foundation::Enregistre_fenetre(Fenetre_menu::Droits, [](QWidget* parent) {
        foundation::FRM_droits fenetre(parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::A_propos,
                                   [](QWidget* parent) { foundation::Affiche_a_propos(parent); });
    foundation::Enregistre_fenetre(Fenetre_menu::Demande_password, [](QWidget* parent) {
        if (foundation::Demande_password(parent) == foundation::Issue_mot_de_passe::Fin_programme) Termine_programme();
    });
    // Database exports: the KAPLUND file written with the RJE file, the serial number's box.
    // A file that cannot be written is said by its writer: that formula does not reach KAPLUND.
    formula::Ecrit_fichier_KAPLUND = [](const formula::Type_formule& f) {
        static_cast<void>(formats::Ecrit_fichier_KAPLUND(f));
    };
    formats::Saisie_numero_serie = formats::Boite_numero_serie;
    foundation::Enregistre_fenetre(Fenetre_menu::Transfert,
                                   [](QWidget* parent) { transfer::Ouvre_transferts(parent); });
    // After a formula send, the label platform is asked for the labels of the formulas sent.
    transfer::demande_etiquettes_formules = label_delivery::Demande_etiquettes_formules_envoyees;
    // A malformed label file is no longer marked for sending in the transfer window.
    labels::Deselectionne_etiquette_transfert = labels::Deselectionne_dans_liste_transfert;
    // The mask editor, from the factory editor and the label station: the mask they name.
    foundation::Enregistre_fenetre(Fenetre_menu::Editeur_masque, labels::Ouvre_editeur_masque_demande);
    // The label preview and print of the transfer window, and the command line's label print (-E).
    foundation::Enregistre_fenetre(Fenetre_menu::Apercu_etiquettes, labels::Apercu_etiquettes_transfert);
    foundation::Enregistre_fenetre(Fenetre_menu::Impression_etiquettes, labels::Impression_etiquettes_transfert);
    foundation::Fixe_impression_etiquette_ligne_commande(labels::Imprime_etiquette_ligne_commande);
    // The label station ("Etiquettes" of the transfer window), the information of a label of its
    // list or of the transfer window's, and its search's "Envoyer" through the label sending.
    foundation::Enregistre_fenetre(Fenetre_menu::Selection_ORBEN, labels::Ouvre_selection_ORBEN);
    foundation::Enregistre_fenetre(Fenetre_menu::Info_etiquette, [](QWidget*) {
        transfer::Info_etiquette& e = transfer::etiquette_a_decrire;
        labels::Affiche_info_etiquette(e.code, int32_t(e.numero.toInt()), e.origine, e.dossier, e.formule, e.nom,
                                       e.version);
    });
    labels::Envoi_etiquettes_dossier = label_delivery::Envoie_etiquettes_dossier;
    // The transfer window's label send and forcing, and the name prompt of a "?" destination.
    transfer::Transfert_etiquettes_usine = label_delivery::Transfert_etiquettes;
    transfer::Force_etiquettes_envoyees = label_delivery::Force_etiquettes;
    label_delivery::Saisie_nom_fichier_etiquettes = [](const QString& invite) {
        return foundation::Boite_saisie(QStringLiteral("FRM_nom_fichier_etiquettes"), invite);
    };
    foundation::Enregistre_onglet(foundation::Onglet_transfert::Retours_usine,
                                  [](QWidget* fenetre) { return new production::Onglet_retours_usine(fenetre); });
    foundation::Enregistre_onglet(foundation::Onglet_transfert::Corrections_QIR,
                                  [](QWidget* fenetre) { return new production::Onglet_corrections_QIR(fenetre); });
    // The consumption reports and the formula check of the transfer window's menus and button; the
    // supplementations' report reaches the production base by the production road's rule.
    foundation::Enregistre_fenetre(Fenetre_menu::Conso_MP, production::Ouvre_conso_MP);
    foundation::Enregistre_fenetre(Fenetre_menu::Conso_suppl, [](QWidget* parent) {
        supplementation::Ouvre_conso_suppl(parent, production::Acces_base_production());
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Controle_formule_QIR, production::Ouvre_controle_formule_QIR);
    foundation::Enregistre_onglet(foundation::Onglet_transfert::Fabrications,
                                  [](QWidget* fenetre) { return new production::Onglet_fabrications(fenetre); });
    // The factory editor's settings windows: each edits the record being edited in memory and is
    // filled from it at each opening; the editor saves or discards.
    for (const auto fenetre : {Fenetre_menu::Interdits, Fenetre_menu::Commentaires_interdits})
        foundation::Enregistre_fenetre(fenetre, [](QWidget* parent) {
            factories::FRM_commentaires_interdits fenetre(parent);
            fenetre.exec();
        });
    foundation::Enregistre_fenetre(Fenetre_menu::Tables_cor, [](QWidget* parent) {
        factories::FRM_tables_cor fenetre(parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Parametrage_etiquettes, [](QWidget* parent) {
        label_delivery::FRM_parametrage_etiquettes fenetre(parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Commerciaux, [](QWidget* parent) {
        label_delivery::FRM_commerciaux fenetre(parent);
        fenetre.exec();
    });
    // The transfer window's "Sélection": its labels, handed over in etiquettes_a_choisir.
    foundation::Enregistre_fenetre(Fenetre_menu::Selection_etiquettes, [](QWidget* parent) {
        label_delivery::FRM_selection_etiquettes fenetre(transfer::etiquettes_a_choisir, parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Parametrage_calculs_suppl, [](QWidget* parent) {
        supplementation::FRM_parametrage_calculs_suppl fenetre(parent);
        fenetre.exec();
    });
    // The supplementation catalogue and the species of supplementations, from the transfer window.
    foundation::Enregistre_fenetre(Fenetre_menu::Supplementation,
                                   [](QWidget* parent) { supplementation::Ouvre_supplementations(parent); });
    foundation::Enregistre_fenetre(Fenetre_menu::Especes_supplementations,
                                   [](QWidget* parent) { supplementation::Ouvre_especes_supplementations(parent); });
    // The supplemented formulas of a base formula: the one the transfer window hands over, else a
    // formula to choose; and the lists of the current and archived supplemented formulas.
    foundation::Enregistre_fenetre(Fenetre_menu::Association_supplementations, [](QWidget* parent) {
        supplementation::Ouvre_association_supplementations(parent, transfer::formule_a_supplementer.numero,
                                                            transfer::formule_a_supplementer.nom);
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Liste_formules_supplementees, [](QWidget* parent) {
        supplementation::Ouvre_liste_formules_supplementees(parent, false);
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Liste_formules_supplementees_archivees, [](QWidget* parent) {
        supplementation::Ouvre_liste_formules_supplementees(parent, true);
    });
    // The transfer window's menu "Commandes": mineral orders and the state of an order line.
    foundation::Enregistre_fenetre(Fenetre_menu::Commande_mineral, [](QWidget* parent) {
        supplementation::FRM_commande_mineral fenetre(parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Etat_commande, [](QWidget* parent) {
        supplementation::FRM_etat_commande fenetre(parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Liste_ftp_YTR, [](QWidget* parent) {
        formats::Propose_fichiers_xml(Lignes_selectionnees(parent, QStringLiteral("LST_formules")), parent);
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Quambel, [](QWidget* parent) {
        formats::FRM_quambel fenetre(parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Transfert_VESTRIM, [](QWidget* parent) {
        transfer::FRM_transfert_VESTRIM fenetre(parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Formules_codes, [](QWidget* parent) {
        transfer::FRM_formules fenetre(parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Matieres_premieres_codes, [](QWidget* parent) {
        transfer::FRM_matieres_premieres fenetre(parent);
        fenetre.exec();
    });
    foundation::Enregistre_fenetre(Fenetre_menu::Formules_velsort, [](QWidget* parent) {
        transfer::FRM_formules_velsort fenetre(parent);
        fenetre.exec();
    });
    // The formula viewer's sheet: the preparation document printed through the site's model when
    // Word output is on, else the mixing sheet with its analyses.
    transfer::imprime_fiche_formule = [](const QString& fichier_rje, QWidget*) {
        if (foundation::configuration_site.WORD_PRESENT)
            return formats::Imprime_document_word(fichier_rje, QStringLiteral("DOC(PR)"), false);
        return formats::Imprime_document_formules(fichier_rje, QStringLiteral("DOC(MIX)"), true) > 0;
    };
}

}  // namespace app
