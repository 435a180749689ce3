#pragma once
// The step of a transfer that turns one chosen formula version into RJE records: the base formula,
// then, for a factory that manages supplementations, every active supplemented formula built on it
// at the manufacturing site, and, for one that creates mineral formulas, every mineral order on it
// of the last four days; each read with the formula reader and written in the free layout. The
// first formula of a transfer makes the file (and empties RJE.ERR), the others are appended.
#include <QDate>
#include <QString>
#include <QVariantList>
#include <cstdint>

namespace formula {

// Extracts one formula into the RJE file and gives the number of formulas written (0 when the base
// formula was refused or not read). `ordre`: the end of the composition's ORDER BY (empty: largest
// share first); `controle`: the reader's checks and questions; `kaplund`: also write the KAPLUND file
// (base formula only).
int16_t Extrait_formule_rje(int32_t numero, int32_t version_interne, const QString& chemin, bool ajout,
                            const QString& ordre, bool controle, bool kaplund);

// A statement and the values bound to its "?", in order.
struct Instruction_formulation {
    QString sql;
    QVariantList valeurs;
};

// The statements of the supplemented and mineral formulas built on a base formula: the active
// supplemented formulas and the mineral orders of the manufacturing site, the stored names of the
// current site; the names cut to the column's 100 characters.
Instruction_formulation Requete_formules_supplementees(int32_t numero);
Instruction_formulation Requete_noms_formules_supplementees(const QString& code_gestion_base,
                                                            const QString& code_supplementation);
Instruction_formulation Mise_a_jour_noms_formule_supplementee(const QString& nom_gestion, const QString& nom_usine,
                                                              const QString& code_gestion_base,
                                                              const QString& code_supplementation);
Instruction_formulation Requete_formules_minerales(const QString& code_usine_base, const QDate& aujourd_hui);

}  // namespace formula
