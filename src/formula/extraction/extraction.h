#pragma once
// The step of a transfer that turns one chosen formula version into RJE records: the base formula,
// read with the formula reader and written in the free layout. The first formula of a transfer makes
// the file (and empties RJE.ERR), the others are appended.
#include <QDate>
#include <QString>
#include <cstdint>

namespace formula {

// Extracts one formula into the RJE file and gives the number of formulas written (0 when the base
// formula was refused or not read). `ordre`: the end of the composition's ORDER BY (empty: largest
// share first); `controle`: the reader's checks and questions; `kaplund`: also write the KAPLUND file.
int16_t Extrait_formule_rje(int32_t numero, int32_t version_interne, const QString& chemin, bool ajout,
                            const QString& ordre, bool controle, bool kaplund);

// The statements of the supplemented and mineral formulas built on a base formula, each restricted to
// the current factory's site, codes quoted, names cut to the column's 100 characters before their
// apostrophes are doubled.
QString Requete_formules_supplementees(int32_t numero);
QString Requete_noms_formules_supplementees(const QString& code_gestion_base, const QString& code_supplementation);
QString Mise_a_jour_noms_formule_supplementee(const QString& nom_gestion, const QString& nom_usine,
                                              const QString& code_gestion_base, const QString& code_supplementation);
QString Requete_formules_minerales(const QString& code_usine_base, const QDate& aujourd_hui);

}  // namespace formula
