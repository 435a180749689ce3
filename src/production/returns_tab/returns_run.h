#pragma once
// The actions of the tab "Retours Usine" of the transfer window, without the window: a retrieval
// of the open factory's production for a period, from its checks to the retrieval date it stores,
// and the re-posting of the error lines the user ticked. What the tab shows afterwards is kept in
// one plain state.
#include <QString>
#include <QStringList>
#include <vector>

#include "production/posting/error_lines.h"
#include "production/retrieval/retrieval.h"
#include "production/retrieval/tonnage_lines.h"

namespace production {

struct Etat_retours {
    std::vector<Ligne_tonnage> tonnages;  // the lines of the last retrieval
    std::vector<Ligne_erreur> erreurs;    // the error lines, as the error grid shows them
    std::vector<Ligne_erreur> controle;   // the error lines as the last retrieval or re-posting left them
    QStringList messages;                 // the problem list
};

enum class Issue_recuperation {
    Impossible,  // the formulation base could not be opened
    Rien,        // "Rien à récupérer ce jour !": the retrieval date stays
    Terminee,    // "Récupération terminée !": the lines were posted, the retrieval date is today
};

// BUT_recup, once the period is accepted (Verifie_periode): empties `etat`, opens the formulation
// base when it is not open, reads the factory's production, posts it, and stores today as the
// factory's retrieval date when lines were found (USINES.DATE_RECUP_USINE and the record in memory).
// Messages as the run goes.
Issue_recuperation Lance_recuperation(const Periode_recuperation& periode, const Suivi& suivi, Etat_retours& etat);

// BUT_valider_cochees: the ticked error lines posted again; the snapshot then takes the lines left.
void Reprend_lignes_cochees(Etat_retours& etat, const Suivi& suivi);

}  // namespace production
