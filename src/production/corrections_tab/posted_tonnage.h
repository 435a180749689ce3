#pragma once
// What the tab "Corrections QIR" does with records already posted: their flag (taken into the
// formulation system or not) with the components it makes obsolete, the shift of their dates by a
// day, the purge of the tonnages posted for whole days, the protected recalculation of every shown
// record's components, and the printed (or exported) report of the records. The grid and its
// snapshot are those of production_records.h.
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "foundation/widgets/grid_model.h"

namespace production {

// Column 11 of `ligne` toggled, in the base for every record of that batch number on the row's own
// site (every mix; never another site's batch of the same number, which would then not be posted),
// and so in every row of that batch and site, in the snapshot too; a record no longer flagged loses
// the components of what the update touched, unless the factory keeps its real productions.
// Refused ("Enregistrez d'abord avant de faire cela !") while the grid has unsaved changes; a batch
// whose records no longer hold the flag the row shows changes nothing and is told (reload). Un-flagging
// a batch whose tonnage the formulation system holds (the program posted it, on a day not purged
// since) asks first: the next retrieval would post it a second time.
bool Bascule_drapeau(foundation::Modele_grille& grille, foundation::Modele_grille& controle, int ligne);
// "Tout flagger" / "Tout déflagger": every row not yet so, record by record (site, batch and mix),
// then "Opération terminée !". Same refusals; a record no longer as loaded keeps its row's mark.
// "Tout déflagger" asks first, naming how many batches and tonnes the formulation system holds of
// them, when un-flagging would have the next retrieval post them a second time.
bool Flagge_tout(foundation::Modele_grille& grille, foundation::Modele_grille& controle, bool integre);

// The rows a date shift moves: the selection when it spans several rows, else the current row and
// every row below it.
std::pair<int, int> Lignes_decalees(const foundation::Modele_grille& grille);
// The date of each row not flagged that holds one moved by `jours` (its time kept). Only the grid.
void Decale_dates(foundation::Modele_grille& grille, int de, int a, int jours);

// The purge button's caption for the period request's boxes, or nothing when it stays hidden (a
// period of whole days, none in the future, at most 35 days).
std::optional<QString> Libelle_purge(const QString& du, const QString& heure_du, const QString& au,
                                     const QString& heure_au, const QDate& aujourdhui);
// Removes the tonnages posted into the formulation system for the current factory's site from `du`
// to `au` (whole days), once the user confirms. The production base and its flags stay.
bool Purge_ORBEN(const QDate& du, const QDate& au);

// "Recalcul magique": with the access code typed, and a grid equal to its snapshot, the components
// of every dated row with a mix are deleted and rebuilt, each under its record's site; `avance` shows (True) and hides the
// progress frame. A wrong code ends it without a word.
bool Recalcule_composants(const foundation::Modele_grille& grille, const foundation::Modele_grille& controle,
                          const QString& code_saisi, const std::function<void(bool)>& avance = {});

// The records printed as a table ("BILAN QIR"), one table or one per day, or written to
// REP_TEMP/QIR.TXT (the days one after the other).
bool Imprime_fabrications(const foundation::Modele_grille& grille, const QString& du, const QString& au,
                          bool jour_par_jour, bool fichier);

}  // namespace production
