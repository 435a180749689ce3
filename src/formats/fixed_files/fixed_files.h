#pragma once
// The fixed-layout formula files: FAB (one line of fixed columns per formula), LIM ("|" fields),
// DAT (a block per formula, with its site-61 variant), ZEFT and TRUMELIS (blocks).
//
// Each writer has two forms: the line builder the driver frame calls (`Ajoute_formule_...`), and
// `Ecrit_formule_...`, which appends one formula to a file on its own. The drivers read the
// transfer's RJE file and replace the target only once the new file is complete; each returns
// False when nothing or not everything could be written.
#include <QString>

#include "formats/drivers/format_driver.h"

namespace formats {

[[nodiscard]] bool Ajoute_formule_FAB(formula::Type_formule& formule, Fichier_formules& fichier);
[[nodiscard]] bool Ajoute_formule_LIM(formula::Type_formule& formule, Fichier_formules& fichier);
[[nodiscard]] bool Ajoute_formule_DAT(formula::Type_formule& formule, Fichier_formules& fichier);
[[nodiscard]] bool Ajoute_formule_DAT_61(formula::Type_formule& formule, Fichier_formules& fichier);
[[nodiscard]] bool Ajoute_formule_ZEFT(formula::Type_formule& formule, Fichier_formules& fichier);
[[nodiscard]] bool Ajoute_formule_TRUMELIS(formula::Type_formule& formule, Fichier_formules& fichier);

[[nodiscard]] bool Ecrit_formule_FAB(formula::Type_formule& formule, const QString& chemin);
[[nodiscard]] bool Ecrit_formule_LIM(formula::Type_formule& formule, const QString& chemin);
[[nodiscard]] bool Ecrit_formule_DAT(formula::Type_formule& formule, const QString& chemin);
[[nodiscard]] bool Ecrit_formule_DAT_61(formula::Type_formule& formule, const QString& chemin);
[[nodiscard]] bool Ecrit_formule_ZEFT(formula::Type_formule& formule, const QString& chemin);
[[nodiscard]] bool Ecrit_formule_TRUMELIS(formula::Type_formule& formule, const QString& chemin);

bool Transfert_RJE_FAB(const QString& chemin_rje, const QString& cible);
bool Transfert_RJE_LIM(const QString& chemin_rje, const QString& cible);
// The site-61 variant for every formula when the current factory is site 61.
bool Transfert_RJE_DAT(const QString& chemin_rje, const QString& cible);
bool Transfert_RJE_ZEFT(const QString& chemin_rje, const QString& cible);
// Adds the formulas after what the file already holds.
bool Transfert_RJE_TRUMELIS(const QString& chemin_rje, const QString& cible);

}  // namespace formats
