#pragma once
// The list of the formulas a transfer sent, for the confirmation e-mail and printout: one line per
// formula with its reason, its management code and a mark for medicated supplementations. Built
// from the transfer's RJE file, then sorted by factory code and laid out.
//
// Each item keeps its fields (name, number, version, factory code) beside its display line, so the
// sort and the final layout never have to find them again in a text that a formula's own name can
// scramble.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "formula/record/formula_record.h"
#include "platform/system/program_state.h"

namespace formula {

// A formula of a send, as its delivery is followed from one destination to the next: its number,
// its displayed version and its supplementation code, as the RJE file gives them back. A
// supplemented (medicated) formula shares its number and version with its base formula: it is
// another formula all the same, with a file line, a queue place and a delivery of its own.
struct Cle_formule {
    int32_t numero = 0;
    int32_t version = 0;
    QString supplementation;
    bool operator==(const Cle_formule&) const = default;
    // The same formula, whatever its version.
    bool Meme_formule(const Cle_formule& autre) const {
        return numero == autre.numero && supplementation == autre.supplementation;
    }
};
Cle_formule Cle_de(const Type_formule& formule);

struct Element_envoye {
    QString nom;
    QString numero;
    QString version;  // displayed version
    QString code_usine;
    Cle_formule cle;
    bool operator==(const Element_envoye&) const = default;
};

// A formula's item as its records 2 and 3 in an RJE file give it (lines without their ends).
Element_envoye Element_des_lignes(const QString& enregistrement_2, const QString& enregistrement_3);

// Whether a supplementation is medicated for the current factory; set by the supplementation
// lookups (without them, no supplementation counts as medicated).
using Test_supplementation = std::function<bool(const QString&)>;

// The transfer report's lists: item i is element i - 1 of each.
#define FORMULA_SENT_LIST_VARIABLES(X)                           \
    X(int16_t, nb_elements_envoyes, 0)                           \
    X(QStringList, lignes_elements_envoyes, {})                  \
    X(QStringList, codes_elements_envoyes, {})                   \
    X(QList<bool>, medicamenteux_elements_envoyes, {})           \
    X(QStringList, raisons_elements_envoyes, {})                 \
    X(std::vector<Element_envoye>, details_elements_envoyes, {}) \
    X(Test_supplementation, Est_supplementation_medicamenteuse, nullptr)
PIRANDEL_VARIABLES_PROGRAMME(FORMULA_SENT_LIST_VARIABLES)

// Fills the lists from an RJE file (nothing, and empty lists, when it cannot be read). Display line:
// name + " -> Code formulation : " + number + " version " + displayed version + " Code usine : " +
// factory code.
void Lit_formules_envoyees(const QString& chemin);

// A formula's item as the transfer report lists it, from the lines of its RJE records (without
// their ends): its display line in the sorted list's layout, its management code, whether its
// supplementation is medicated, and its reason. For a formula that leaves with a send without being
// one of its own (one that waited for its server), so that the send's mails name it too.
struct Element_liste {
    QString ligne;
    QString code;
    bool medicamenteux = false;
    QString raison;
};
Element_liste Element_de_formule(const QStringList& lignes);

// Sorts the items by factory code (an empty code first) and gives each display line its final
// layout: the factory code (or "Indéfini"), "/", version and name in 35 characters, then
// " CodeF : " + number + " (CodeG : " + management code + ")".
void Tri_formules_envoyees();

}  // namespace formula
