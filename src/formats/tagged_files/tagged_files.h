#pragma once
// The tagged and block formula files: ALL (tagged lines), PR (comma blocks with correspondence
// codes), NC (quoted values), ALO (titled TAB blocks), VERLAIX (TAB blocks with optional
// nutrients) and WUP (three fixed-width variants by site, optionally one file per formula).
//
// Same shape as the fixed-layout files: a line builder per format for the driver frame, an
// `Ecrit_formule_...` that appends one formula to a file, and a driver that replaces the target
// only once the new file is complete and returns False when not everything could be written.
#include <QString>

#include "formats/drivers/format_driver.h"

namespace formats {

[[nodiscard]] bool Ajoute_formule_ALL(formula::Type_formule& formule, Fichier_formules& fichier);
[[nodiscard]] bool Ajoute_formule_PR(formula::Type_formule& formule, Fichier_formules& fichier);
[[nodiscard]] bool Ajoute_formule_NC(formula::Type_formule& formule, Fichier_formules& fichier);
[[nodiscard]] bool Ajoute_formule_ALO(formula::Type_formule& formule, Fichier_formules& fichier);
[[nodiscard]] bool Ajoute_formule_VERLAIX(formula::Type_formule& formule, Fichier_formules& fichier,
                                          bool sans_nutriments);
// False, after the message, for a formula the site's layout cannot hold whole (site 40: more than
// 30 ingredients).
[[nodiscard]] bool Ajoute_formule_WUP(formula::Type_formule& formule, Fichier_formules& fichier);

[[nodiscard]] bool Ecrit_formule_ALL(formula::Type_formule& formule, const QString& chemin);
[[nodiscard]] bool Ecrit_formule_PR(formula::Type_formule& formule, const QString& chemin);
// Writes the file's header first when no file is there yet.
[[nodiscard]] bool Ecrit_formule_NC(formula::Type_formule& formule, const QString& chemin);
[[nodiscard]] bool Ecrit_formule_ALO(formula::Type_formule& formule, const QString& chemin);
[[nodiscard]] bool Ecrit_formule_VERLAIX(formula::Type_formule& formule, const QString& chemin, bool sans_nutriments);
[[nodiscard]] bool Ecrit_formule_WUP(formula::Type_formule& formule, const QString& chemin);

// Adds the formulas after what the file already holds.
bool Transfert_RJE_ALL(const QString& chemin_rje, const QString& cible);
bool Transfert_RJE_PR(const QString& chemin_rje, const QString& cible);
bool Transfert_RJE_NC(const QString& chemin_rje, const QString& cible);
bool Transfert_RJE_ALO(const QString& chemin_rje, const QString& cible);
bool Transfert_RJE_VERLAIX(const QString& chemin_rje, const QString& cible, bool sans_nutriments);
// A "*" in the target stands for each formula's management code (one file per formula). Every old
// file matching the target is deleted first; one that cannot be deleted stops the driver with
// "Le fichier destination <target> est bloqué par WUP !" and False.
bool Transfert_RJE_WUP(const QString& chemin_rje, const QString& cible);

// The largest ingredient count of the site-40 WUP line.
inline constexpr int nb_max_lignes_wup_40 = 30;

}  // namespace formats
