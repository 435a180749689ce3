/*
 * Assembles the table of species marks from three reads, and turns changed lines back into
 * statements. Lit_matrice_especes reads both lists first, because Place_reservations takes the
 * size of the marks from them.
 */
#include "supplementation/catalogue/kind_reservations.h"

#include <QHash>
#include <algorithm>

#include "transfer/code_upkeep/code_upkeep.h"

namespace supplementation {

// Earlier marks are discarded. Codes are turned into indexes through two hashes: with
// supplementations A, B and species P, Q, R, a row (B, R) sets marques[1][2]. A repeated row sets
// the same mark again.
void Place_reservations(Matrice_especes& matrice, const std::vector<Reservation>& reservations) {
    matrice.marques.assign(matrice.supplementations.size(), std::vector<bool>(matrice.especes.size(), false));
    QHash<QString, size_t> lignes;
    QHash<QString, size_t> colonnes;
    for (size_t i = 0; i < matrice.supplementations.size(); ++i) lignes.insert(matrice.supplementations[i].code, i);
    for (size_t j = 0; j < matrice.especes.size(); ++j) colonnes.insert(matrice.especes[j].code, j);
    for (const Reservation& r : reservations) {
        const auto ligne = lignes.constFind(r.code_supplementation);
        const auto colonne = colonnes.constFind(r.code_espece);
        if (ligne != lignes.cend() && colonne != colonnes.cend()) matrice.marques[*ligne][*colonne] = true;
    }
}

Matrice_especes Lit_matrice_especes(QString& erreur) {
    Matrice_especes matrice;
    QString e;
    // Each failed read overwrites `e`; it is copied only while `erreur` is empty, so the caller
    // must pass an empty `erreur`.
    const auto note = [&] {
        if (erreur.isEmpty()) erreur = e;
    };
    if (auto s = Lit_catalogue(false, e))
        matrice.supplementations = std::move(*s);
    else
        note();
    if (auto s = Lit_especes_usine(e))
        matrice.especes = std::move(*s);
    else
        note();
    std::vector<Reservation> reservations;
    if (auto r = Lit_reservations(e))
        reservations = std::move(*r);
    else
        note();
    // Called even after a failed read, so that `marques` always has the dimensions of the two
    // lists.
    Place_reservations(matrice, reservations);
    return matrice;
}

bool Enregistre_especes(const std::vector<Especes_supplementation>& lignes) {
    std::vector<transfer::Instruction> instructions;
    // Appending line by line keeps each deletion ahead of its own insertions.
    for (const Especes_supplementation& l : lignes)
        for (transfer::Instruction& i : Instructions_especes(l.code, l.especes)) instructions.push_back(std::move(i));
    return transfer::Execute_enregistrement(instructions);
}

}  // namespace supplementation
