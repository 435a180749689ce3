#pragma once
// What a label belongs to, told in one message box: the product, the formula version and, for a
// label stored in the formulation system, its numbers, the last version the factory's production
// label base holds and the supplemented labels made from it.
#include <QString>
#include <cstdint>

namespace labels {

// `origine` "TEXTE": the label file `dossier` + `code` + ".llb" (the folder ends with exactly one
// separator afterwards, the caller's variable too) gives its product's name, code and version.
// "ORBEN": the stored label `numero_etiquette` (0: not a correct label); an empty or numeric
// product name and an empty version are looked up (the caller's variables receive them); the last
// version comes from the bulk label destination's import tables when that base is a production
// label base. Any other origin: nothing.
void Affiche_info_etiquette(const QString& code, int32_t numero_etiquette, const QString& origine, QString& dossier,
                            const QString& formule, QString& nom_produit, QString& version);

// The message texts, for the box above and its tests.
QString Texte_info_fichier(const QString& code_produit, const QString& nom_produit, const QString& version,
                           const QString& numero);
QString Texte_info_orben(const QString& code, const QString& nom_produit, const QString& indice, int32_t numero,
                         const QString& formule, const QString& version);

}  // namespace labels
