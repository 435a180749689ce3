#pragma once
// What the factory editor shows, hides and enables as the user picks options and ticks boxes,
// and the codes its option groups store: plain tables, so that the rules are read (and tested)
// without drawing a window.
#include <QString>
#include <vector>

namespace factories {

// The options of the five source/destination groups (groups 0, 1, 2, 5 and 6).
enum class Option_groupe { Orben, Zozur, Texte, Email, Ftp, Brulven, Nutriciel, Agroelec, Feru };

// The groups, in the order of their tabs.
const std::vector<int>& Groupes_options();
// The options a group offers, in their order on the screen.
const std::vector<Option_groupe>& Options_du_groupe(int k);
// The control array of an option ("OPT_orben") and its caption in group k.
QString Nom_option(Option_groupe o);
QString Libelle_option(Option_groupe o, int k);
// The code an option stores in its group's field ("" when it has none: loading never selects it
// and saving keeps the stored code).
QString Code_option(Option_groupe o, int k);
// The field of a group: TYPE_ORIGINE, TYPE_DEST, TYPE_DEST_USINE, TYPE_ORIGINE_MP, TYPE_DEST_MP.
QString Champ_groupe(int k);

// One control shown or hidden (objectName, arrays with their index: "FRA_base_2").
struct Effet_affichage {
    QString controle;
    bool visible;
    bool operator==(const Effet_affichage&) const = default;
};

// Choosing option `o` in group `k`. `brulven_gestion`: the management destination (group 1) is
// "GESTION BRULVEN", which decides whether its article and kind controls show.
std::vector<Effet_affichage> Effets_option(Option_groupe o, int k, bool brulven_gestion);

// Ticking or unticking a check box (objectName); empty for a box that shows nothing.
std::vector<Effet_affichage> Effets_case(const QString& case_a_cocher, bool cochee);

// The retrieval format: a database format shows the database frame, "TEXTE" the text-file frame.
std::vector<Effet_affichage> Effets_format_recup(const QString& format);

// Tabs of the editor and their states by the operating mode (0, 1, 2).
inline constexpr int onglet_gestion = 1;
inline constexpr int onglet_usine = 2;
inline constexpr int onglet_destination_etiquettes = 4;
inline constexpr int onglet_logo_espece = 9;
inline constexpr int onglet_supplementations = 12;
inline constexpr int onglet_especes = 13;
struct Etat_onglets_mode {
    bool gestion;  // tab 1 enabled
    bool usine;    // tab 2 enabled
};
Etat_onglets_mode Onglets_mode(int mode);

// The window's caption for a mode ("AJOUT", "MODIF", "VISU").
QString Titre_mode(const QString& mode);

// The sites whose sequences are sent to the outside feed system, whatever the formulation schema
// says: a code in the list, never a piece of one.
bool Site_a_sequences_forcees(const QString& code_usine_orben);

}  // namespace factories
