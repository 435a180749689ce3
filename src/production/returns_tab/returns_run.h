#pragma once
// The actions of the tab "Retours Usine" of the transfer window, without the window: a retrieval
// of the open factory's production for a period, from its checks to the retrieval date it stores,
// and the re-posting of the error lines the user ticked. What the tab shows afterwards is kept in
// one plain state.
#include <QDate>
#include <QDateTime>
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
    QStringList dits;                     // what an automatic run would have shown in its boxes
};

enum class Issue_recuperation {
    Impossible,   // the formulation base could not be opened
    Interrompue,  // the factory's files could not be read safely (its message was shown)
    Rien,         // "Rien à récupérer ce jour !": the retrieval date stays
    Terminee,     // "Récupération terminée !": the lines were posted, the retrieval date is today
};

// The formulation connection OraDatabaseOrig, opened when it is not; False after "Impossible
// d'ouvrir la base ORBEN, cette opération est impossible !".
bool Ouvre_formulation();

// BUT_recup, once the period is accepted (Verifie_periode): empties `etat`, opens the formulation
// base when it is not open, reads the factory's production (its base, or the files it dropped),
// posts it, prints and files the problem report when something went wrong, and stores today as the
// factory's retrieval date when lines were found (USINES.DATE_RECUP_USINE and the record in memory).
// Messages as the run goes. A run that finds nothing and has only `deja_dits` to tell (what a run of
// the day that found nothing told already) does not print nor file them again.
Issue_recuperation Lance_recuperation(const Periode_recuperation& periode, const Suivi& suivi, Etat_retours& etat,
                                      const QStringList& deja_dits = {});

// The lines the open factory's retrievals held for the user, as the own database keeps them, into
// `etat` as a retrieval shows them (its error lines and problem list), with no file read and nothing
// posted: what waits for him is there as soon as the factory is opened, not only once a retrieval
// has run. A text factory's come from the memory of its files, and the held lines the posting
// would now take (the formula created since...) wait for the next retrieval, which posts them; a
// base factory's are those its last run or re-posting left (held_batches.h). False when nothing
// waits (a factory that retrieves nothing, or the own database or the formulation system unable to
// tell, which is journaled).
bool Charge_lignes_retenues(Etat_retours& etat);

// The automatic daily retrieval of a factory that has one (RECUP_AUTO_USINE): a run is due on a
// day after the last retrieval that found lines (always, for a factory never retrieved so).
bool Recuperation_due(const QDate& aujourdhui, const QDateTime& date_recup_usine);
// The day of the open factory's last retrieval that found lines, as the own database holds it now:
// another machine may have stored it since the factory was opened, and a row that holds none (made
// without it, which the factory record reads as today every day) was never retrieved so (an invalid
// date). The record's, when the base cannot say; the record takes the day read.
QDateTime Date_recuperation_enregistree();
// The period it reads: the 35 days up to today, as the tab's period boxes show when a factory opens.
Periode_recuperation Periode_automatique(const QDate& aujourdhui);
// One automatic run: the retrieval, then, when the first error line has a factory code, every
// error line that needs no decision of the user ticked and posted again. It shows no box and waits
// for nobody (unattended, a box would hold the runs of the days after): what it would have shown is
// kept in `etat.dits`, a question answered with its cautious answer. A run that finds nothing runs
// again at every tick of the day: `deja_dits`, the problems the day's last such run told, are not
// printed again (Lance_recuperation).
Issue_recuperation Recuperation_automatique(const Periode_recuperation& periode, const Suivi& suivi, Etat_retours& etat,
                                            const QStringList& deja_dits = {});

// What the user of a factory retrieved automatically is told of a run, in one text: which factory,
// when it ran, and everything it would have shown; with, when lines wait for him, where they are
// (Message_lignes_retenues). `a_signaler` is False on an ordinary day (lines posted, or nothing to
// retrieve, and nothing held, nothing to tell): the text is then only shown where it does not
// interrupt.
QString Bilan_automatique(const QString& nom_usine, const QDateTime& quand, const QStringList& avant,
                          const Etat_retours& etat, bool& a_signaler);

// The error lines hold what the user did there and has not posted yet: a value typed or pasted, a
// line ticked, a line he added and filled. A run clears the grid: the lines come back from the
// factory, what he did there does not.
bool Corrections_en_attente(const Etat_retours& etat);

// What the user of a factory retrieved automatically is told when a run leaves `lignes` error lines
// for him (a negative quantity, a batch whose posting was cut short, a line refused...): where they
// are and what to do with them.
QString Message_lignes_retenues(size_t lignes);

// BUT_valider_cochees: the ticked error lines posted again; the snapshot then takes the lines left.
// When none is left and the run left messages, the error list is offered for printing.
void Reprend_lignes_cochees(Etat_retours& etat, const Suivi& suivi);

}  // namespace production
