#pragma once
// The factory's correspondence tables in memory: for the factories whose formats number nutrients
// and raw materials in their own way, each row maps a formulation number to the format's code,
// with the format's name for it. The writers of factory files look codes up here.
#include <QString>
#include <cstdint>
#include <vector>

namespace factories {

struct Type_ligne_cor {
    QString code_format;   // column 1: the format's code (for nutrients, the slot in the format)
    QString numero_orben;  // column 2: the formulation number of the nutrient or raw material
    QString transfert;     // column 3: "1" for every row loaded
    QString libelle;       // column 4: the format's name, from the parallel name file
    bool operator==(const Type_ligne_cor&) const = default;
};

// Rows 1 to the count are elements 0 to count - 1; each count is kept equal to its table's size
// by whoever fills it.
inline std::vector<Type_ligne_cor> table_cor_nu;
inline int16_t nb_table_cor_nu = 0;
inline std::vector<Type_ligne_cor> table_cor_mp;
inline int16_t nb_table_cor_mp = 0;

// The lookups look at the first `nombre` rows, compare exactly (case and blanks count) and give ""
// when no row matches.
// Column 2 of the first row whose column 1 is `code`.
QString Renvoie_code_cor(const QString& code, int nombre, const std::vector<Type_ligne_cor>& table);
// Column 1 of the first row whose column 2 is `code`.
QString Renvoie_code_cor_inverse(const QString& code, int nombre, const std::vector<Type_ligne_cor>& table);
// Column 4 of the first row whose column 2 is `code`.
QString Renvoie_libelle_cor(const QString& code, int nombre, const std::vector<Type_ligne_cor>& table);

}  // namespace factories
