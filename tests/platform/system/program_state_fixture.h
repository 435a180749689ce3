#pragma once
// A list of program-wide variables of the kinds the headers declare, included by two test files
// so that its reset must still be registered once.
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "platform/system/program_state.h"

namespace essai_etat {

// How many times the launch value of `remises` was computed: at launch, then once a reset.
inline int evaluations_lancement = 0;
inline int Compte_evaluation() { return ++evaluations_lancement; }

// How many Objet_compte are alive: putting a pointer back must free what it held.
inline int objets_vivants = 0;
struct Objet_compte {
    Objet_compte() { ++objets_vivants; }
    ~Objet_compte() { --objets_vivants; }
};

using Dictionnaire = std::map<int, QString>;

#define ESSAI_VARIABLES(X)                                                          \
    X(int, lignes, 50)                                                              \
    X(QString, orientation, QStringLiteral("PORTRAIT"))                             \
    X(QString, dossier, {})                                                         \
    X(bool, actif, true)                                                            \
    X(Dictionnaire, noms, {{1, QStringLiteral("un")}, {2, QStringLiteral("deux")}}) \
    X(std::function<int()>, rappel, {})                                             \
    X(std::unique_ptr<Objet_compte>, objet, {})                                     \
    X(int, remises, Compte_evaluation())
PIRANDEL_VARIABLES_PROGRAMME(ESSAI_VARIABLES)

#define ESSAI_AUTRES_VARIABLES(X) X(int, autre, 3)
PIRANDEL_VARIABLES_PROGRAMME(ESSAI_AUTRES_VARIABLES)

}  // namespace essai_etat
