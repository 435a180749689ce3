#pragma once
// The code translations of the KORVIA production system, reached over a serial link: lookups of
// recipes, species, raw materials and locations in its database (AdoConnectionDestUsine), the
// translation of management codes into its raw-material codes, its month letters and the check
// figure of the transmitted lines. Lookups take the first row of their statement and answer ""
// when there is none; the values are bound, never pasted into the statement. Errors of the KORVIA
// database are not caught.
#include <QString>
#include <array>
#include <vector>

#include "platform/system/program_state.h"

namespace factories {

// One row of the translation table: 1 a code searched first, 2 the KORVIA code for large
// quantities (also the fallback), 3 the KORVIA code for quantities up to 3200, 4 the management
// code. Row 0 is searched by code only.
using Ligne_traduction_KORVIA = std::array<QString, 4>;
// One transmitted line: a value and a quantity, both numbers in text form.
struct Ligne_KORVIA {
    QString valeur;
    QString quantite;
};

#define FACTORIES_KORVIA(X)                                              \
    X(std::vector<Ligne_traduction_KORVIA>, table_traduction_KORVIA, {}) \
    X(std::vector<Ligne_KORVIA>, lignes_KORVIA, {})
PIRANDEL_VARIABLES_PROGRAMME(FACTORIES_KORVIA)

// The quantity above which the large-quantity codes apply.
inline constexpr double quantite_limite_KORVIA = 3200;

QString Renvoie_article_recette_KORVIA(const QString& prefixe_recette);
QString Renvoie_recette_KORVIA(const QString& prefixe_recette);
QString Renvoie_id_espece_KORVIA(const QString& code_espece);
QString Renvoie_nom_espece_KORVIA(const QString& code_espece);
QString Renvoie_code_espece_KORVIA(const QString& id_espece);
QString Renvoie_id_mp_KORVIA(int code_mp);
// The raw material's code for that quantity, left-aligned in four characters, followed by its
// keyword; "" when the raw material has no suitable row.
QString Renvoie_code_mp_KORVIA(const QString& id_mp, double quantite);
// The storage location of that code (its id beginning with `prefixe_id` when one is given), else
// the processing location, else "".
QString Renvoie_lieu_KORVIA(const QString& code_lieu, const QString& prefixe_id);
// "01" to "14" give "A" to "N"; anything else "".
QString Renvoie_lettre_mois_KORVIA(const QString& mois);
// The KORVIA raw-material code of a management code for a formula and quantity, from
// table_traduction_KORVIA; failures are written to ERR_LG.TXT.
QString Traduit_code_gestion_KORVIA(const QString& code_formule, const QString& code_cherche, double quantite,
                                    const QString& code_gestion);
// The three-digit check figure of lignes_KORVIA.
QString Calcule_controle_KORVIA();
// Appends the text as one line to ERR_LG.TXT in the work folder REP_TEMP.
void Ecrit_erreur_KORVIA(const QString& texte);

}  // namespace factories
