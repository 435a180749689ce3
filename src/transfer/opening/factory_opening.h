#pragma once
// Opening a factory in the transfer window: its configuration, every connection it asks for, the
// maker tables, its folders, which tabs, frames, buttons and menus show, what the first lists are,
// and the summary lines; then leaving it. The steps work on a plain description of the window
// (Presentation_transfert) that the window applies afterwards, so the whole opening runs and is
// tested without a window. Messages are the steps' own (platform::MsgBox).
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

#include "platform/system/program_state.h"
#include "transfer/lists/list_queries.h"

namespace transfer {

using Drapeaux_etiquettes = std::array<bool, 3>;  // [1] bulk, [2] bag ([0] unused)

// The open factory's connection flags and the state that other commands read. Set afresh by each
// opening; `usine_ouverte` only at its very end.
#define TRANSFER_USINE_OUVERTE(X)                        \
    X(bool, usine_ouverte, false)                        \
    X(bool, base_dest_ouverte, false)                    \
    X(bool, base_dest_usine_ouverte, false)              \
    X(Drapeaux_etiquettes, bases_dest_etiq_ouvertes, {}) \
    X(bool, base_recup_ouverte, false)                   \
    X(bool, base_qir_gescom_ouverte, false)              \
    X(bool, base_gescom_ouverte, false)
PIRANDEL_VARIABLES_PROGRAMME(TRANSFER_USINE_OUVERTE)

// The families of source and destination controls, by index.
namespace famille {
inline constexpr int origine_formules = 0, origine_etiquettes = 1, gestion = 2, usine = 3, etiquettes = 4,
                     origine_mp = 5, matieres = 6, nombre = 7;
}

// What one family's boxes show.
struct Boites_famille {
    QString dsn, uid, pwd;
    QString lecteur, chemin;  // DRV_texte / DIR_texte or TXT_fichier_ad
    QString format, nom, email, ftp;
    bool nom_visible = true;
    bool email_visible = false;
    bool ftp_visible = false;
    bool operator==(const Boites_famille&) const = default;
};

struct Confirmation_courriel {
    bool cochee = false;
    QString adresse_1, adresse_2;
    bool operator==(const Confirmation_courriel&) const = default;
};

// Which frame of a pair or triple shows: -1 leaves them as they are.
struct Cadres {
    int origine = -1;             // FRA_origine(0..2)
    int origine_etiquettes = -1;  // FRA_origine_etiquettes(0..2)
    int origine_mp = -1;          // FRA_origine_mp(0..1)
    int destination = -1;         // FRA_destination(0..1)
    int destination_usine = -1;   // FRA_destination_usine(0..1)
    int destination_etiquettes = -1;
    int destination_matieres = -1;
    bool operator==(const Cadres&) const = default;
};

// The transfer window as the loading, the openings and the leaving leave it.
struct Presentation_transfert {
    std::array<bool, 10> onglet_visible{true, true, true, true, true, true, true, true, true, true};
    std::array<bool, 10> onglet_actif{true, true, true, true, true, true, true, true, true, true};
    int onglet_courant = 0;
    bool chemins_saisis = false;  // FRA_fichier_ad shown instead of FRA_fichier (Active Directory)
    Cadres cadres;
    std::array<Boites_famille, famille::nombre> familles{};
    std::array<Confirmation_courriel, famille::nombre> confirmations{};
    QStringList masques{QStringLiteral(" AUCUN")};
    bool masques_visibles = false;

    // Menus.
    bool menu_matieres_visible = false, menu_matieres_actif = true;
    bool menu_formules_visible = false, menu_formules_actif = true;
    bool menu_supplementations = false, menu_formules_supplementees = false, menu_especes_supplementations = false;
    bool menu_commandes = false, menu_quambel = false;
    bool menu_etiquettes = true;

    // Buttons and boxes.
    bool formules_velsort = false, controle_formule_qir = false, selection_etiquettes = false;
    bool supplementations = false;  // BUT_supplementations and CHK_etiq_suppl
    bool kaplund_visible = false, kaplund_coche = false, maj_dt_pd_coche = false;
    bool forcer_visible = true;
    bool rafraichir_actif = true, rafraichir_mp_actif = true;
    std::array<bool, 3> transfert_actif{true, true, true};
    bool changer_date_visible = false, visu_fichier_visible = false;
    bool erreurs_visibles = false;  // FRA_erreurs and LST_pb
    bool recup_auto = false;        // Tim_recup
    bool fra_qir_visible = true, date_qir_actif = true;

    QString rappel_formules, rappel_etiquettes;

    // The lists the opening fills: the state shown (-1: none) with option 0 enabled or not, the
    // label sub-tab shown with its tab 0 enabled or not.
    int etat_formules = -1;
    bool option_a_produire_active = true;
    bool rafraichir_etiquettes = false;
    int onglet_etiquettes = 0;
    bool onglet_a_envoyer_actif = true;
    bool rafraichir_mp = false;
    bool rafraichir_fichiers_formules = false;
    bool rafraichir_fichiers_etiquettes = false;
    bool rafraichir_fichiers_mp = false;

    QDate du, au;  // tab 7's period

    bool transfert_visible = false;  // FRA_transfert
    bool usine_active = true;        // FRA_usine
    QString quitter = QStringLiteral("&Quitter");
};

// The loading of the window: what it shows before any factory is open.
Presentation_transfert Presentation_chargement();

enum class Issue_ouverture {
    Ouverte,         // the factory is open
    Arretee,         // a step stopped the opening (its message was shown)
    Fenetre_fermee,  // a label folder is unreachable: the window closes
};

// Opens the factory `nom_usine`; `sans_etiquettes`: "Transférer uniquement les formules" is ticked.
Issue_ouverture Ouvre_usine(const QString& nom_usine, bool sans_etiquettes, Presentation_transfert& p);

// "Formules issues de ORBEN et envoyées vers TEXTE (format DAT)" and its label twin ("" when the
// site does not manage labels), from the current factory record.
QString Rappel_formules();
QString Rappel_etiquettes(bool gestion_etiquettes);

// Whether a site number is one of a list such as "35,36,37,38,61" (whole items, blanks ignored).
bool Site_dans_liste(const QString& site, const QString& liste);

// The factories the user has rights on, in name order (empty when the own database cannot be
// read).
QStringList Usines_utilisateur(int code_utilisateur);

// The destination kind that sends a factory destination's formulas: "QIR" databases are written as
// "FERU" ones; "" for the kinds that the transfer window opens but nothing can send to.
QString Genre_envoi_destination(const QString& type_dest);
// The message for a send asked towards such a kind.
QString Message_destination_sans_envoi(const QString& type_dest);

// Leaving the factory once the user confirmed: the factory menus hidden, every connection
// released; `nb_usines` below 2 closes the window (True), else the window is back to the choice of
// a factory.
bool Quitte_usine(int nb_usines, Presentation_transfert& p);

}  // namespace transfer
