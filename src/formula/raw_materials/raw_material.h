#pragma once
// A raw material of the formulation system with its analyses, as the transfer sends it to the
// factories (the RM file, rm_file.h) and the outside feed system export reads it, and the small
// raw-material lookups of the current site. Renvoie_description_mp (a description in a language)
// is with the schema lookups.
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

#include "formula/record/formula_record.h"

namespace formula {

inline constexpr int nb_max_analyses = 500;

struct Type_matiere_premiere {
    int32_t numero_mp = 0;  // GS.NR
    // French description: the language row's DESCR, else its NM, else the raw material's GS.NM.
    QString description{};
    int16_t systeme = 0;                  // the site of its system row; 0 without one for the current site
    QDateTime date_maj = Date_absente();  // GS.DT_UPD, 1 January 1900 when empty
    double dosage_min = 0;                // the system row's minimum dosage over the factory's batch size
    QString code_gestion_mp{};
    QString code_usine_mp{};
    QString code_mp_3{};
    QString code_mp_4{};
    // Analyses of matrix 1 by nutrient number, 1 to nb_analyses (element 0 is never one).
    int16_t nb_analyses = 0;
    std::array<Type_nutriment, nb_max_analyses + 1> analyses{};
    bool operator==(const Type_matiere_premiere&) const = default;
};

// Reads a raw material with its French language row, its system row of the current site when it
// has one, and its analyses. False when it is not found or its statement does not run; True
// otherwise, also when its analyses cannot be read (they are then left as they were).
bool Lit_matiere_premiere(int32_t numero, Type_matiere_premiere& matiere);
// Whether the raw material would be found by Lit_matiere_premiere.
bool Existe_matiere_premiere(int32_t numero);
// The name of an active raw material of the current site: its French description when the factory
// asks for descriptions (DESCRIPTION_RENSEIGNEE), else GS.NM; "" when it has no system row of the
// site, is not active, or the statement does not run.
QString Renvoie_nom_mp_usine(const QString& numero);

}  // namespace formula
