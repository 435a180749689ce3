// The answers of the label platform (label_delivery/label_platform): whatever the bytes, the
// reader says "read" or "unreadable" with a reason, never crashes; a label number is never
// negative; the complete-answer reader agrees with it; and the label number read, written back into
// an answer, reads back the same.
#include "fuzz_support.h"
#include "label_delivery/label_platform/platform_answer.h"

using label_delivery::Reponse_plateforme;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Reponse_plateforme r = label_delivery::Lit_reponse_plateforme(octets);
    fuzz::Verifie(r.etat != Reponse_plateforme::Etat::Absente, "jamais absente");
    fuzz::Verifie(r.numero_etiquette >= 0, "numéro positif");
    if (r.etat == Reponse_plateforme::Etat::Illisible) {
        fuzz::Verifie(!r.erreur.isEmpty(), "une raison");
        fuzz::Verifie(r.numero_etiquette == 0, "pas de numéro d'une réponse illisible");
    }
    label_delivery::Etiquette_reponse etiquette;
    const Reponse_plateforme complete = label_delivery::Lit_etiquette_reponse(octets, etiquette);
    fuzz::Verifie(complete.etat == r.etat && complete.numero_etiquette == r.numero_etiquette, "lecteurs d'accord");
    if (complete.etat != Reponse_plateforme::Etat::Lue)
        fuzz::Verifie(etiquette.lignes.empty(), "pas de lignes d'une réponse illisible");
    if (r.etat == Reponse_plateforme::Etat::Lue) {
        const QByteArray relue = "<R><LabelRequests><LabelRequest><LabelHistoryId>" +
                                 QByteArray::number(r.numero_etiquette) +
                                 "</LabelHistoryId></LabelRequest></LabelRequests></R>";
        fuzz::Verifie(label_delivery::Lit_reponse_plateforme(relue).numero_etiquette == r.numero_etiquette,
                      "numéro relu");
    }
    return 0;
}
