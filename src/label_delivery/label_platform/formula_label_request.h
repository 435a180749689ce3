#pragma once
// The label platform asked for the label of one formula version, as the transfer window does
// after a formula transfer, and its answer turned into a label file.
#include <QString>
#include <cstdint>

namespace transfer {
struct Commande_formules;
}

namespace label_delivery {

// Asks the platform, through the current factory's exchange folder CHEMIN_TAVLIN, to compute the
// label of internal version `version` of formula `formule` (displayed version
// `version_production`), then waits up to `secondes` for its answer:
//  - an answer already there for that formula and version is read and no request is written;
//  - otherwise the request is written (work copy, trace copy, request folder) and its waiting row
//    replaced;
//  - an answer read with a label number: the computed label is read from the formulation system
//    and written as the work folder's label file "<formula>_<version>.LLB", then the answer is
//    moved into the answer folder's "old/" and the waiting row goes; `numero_etiquette` receives
//    the number;
//  - no answer: the request waits in the waiting table.
// True when a request reached the platform or an answer was turned into a label file. False,
// after a message, when the platform refused the label or its answer is unreadable (the answer
// stays where it is), when the request could not reach the platform's folder, and, without a
// message, when the factory has no exchange folder.
// Site 266 sends its requests to the platform's test system and never reads an answer.
bool Demande_calcul_etiquette_KELPO(const QString& formule, int32_t version_production, int32_t version,
                                    int32_t& numero_etiquette, int secondes);

// At the end of a formula transfer from the transfer window: when formulas were sent from the list
// "A produire" of a factory that sends its labels with its formulas (ENVOI_SIMULTANE) and shows its
// label tab, or of site 266, asks for the label of each formula sent, waiting for each answer as
// long as the site's ATTENTE_REPONSE_TAVLIN says.
void Demande_etiquettes_formules_envoyees(const transfer::Commande_formules& commande);

}  // namespace label_delivery
