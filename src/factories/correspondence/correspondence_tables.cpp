#include "factories/correspondence/correspondence_tables.h"

#include <algorithm>

#include "platform/system/program_state.h"

namespace factories {
namespace {

const platform::Reinitialisation reinitialisation([] {
    table_cor_nu.clear();
    nb_table_cor_nu = 0;
    table_cor_mp.clear();
    nb_table_cor_mp = 0;
});

const Type_ligne_cor* Premiere_ligne(int nombre, const std::vector<Type_ligne_cor>& table,
                                     QString Type_ligne_cor::*colonne, const QString& code) {
    const int n = std::clamp(nombre, 0, int(table.size()));
    for (int i = 0; i < n; ++i)
        if (table[size_t(i)].*colonne == code) return &table[size_t(i)];
    return nullptr;
}

}  // namespace

QString Renvoie_code_cor(const QString& code, int nombre, const std::vector<Type_ligne_cor>& table) {
    const auto* l = Premiere_ligne(nombre, table, &Type_ligne_cor::code_format, code);
    return l ? l->numero_orben : QString();
}

QString Renvoie_code_cor_inverse(const QString& code, int nombre, const std::vector<Type_ligne_cor>& table) {
    const auto* l = Premiere_ligne(nombre, table, &Type_ligne_cor::numero_orben, code);
    return l ? l->code_format : QString();
}

QString Renvoie_libelle_cor(const QString& code, int nombre, const std::vector<Type_ligne_cor>& table) {
    const auto* l = Premiere_ligne(nombre, table, &Type_ligne_cor::numero_orben, code);
    return l ? l->libelle : QString();
}

}  // namespace factories
