#pragma once
// The component consumption of a posted batch: the factory's production base holds one
// EXPORT_COMPOSANT row per raw material of each batch, rebuilt from the formula's composition for
// the factories that send the batch alone. Also the two retrieval dates the own database keeps for
// a factory: the day of its last retrieval that found lines, and its latest production day.
#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

#include "formula/record/formula_record.h"

namespace production {

// A batch whose components are to be rebuilt; the previous values are the batch as it was first
// retrieved (empty or 0: the same as the current ones).
struct Composants_fabrication {
    QString code_usine;
    int32_t version = 0;  // in and out: replaced by the version in production when it cannot be read
    double tonnes = 0;
    QString lot;
    int32_t melange = 0;
    QString supplementation;
    QString code_precedent;
    int32_t version_precedente = 0;
    double tonnes_precedentes = 0;
    QString supplementation_precedente;
    QDate date;    // the production day; invalid: none
    QString site;  // the batch's site; empty: the current factory's
    // Rebuild whatever rows the batch has ("Recalcul magique"): the old rows are replaced by the
    // formula's in one transaction, and stay when the formula gives none (False). Sites 4, 8 and
    // 140 keep their own rows untouched.
    bool remplacer = false;
};

// One component row: the raw material's factory code and its kilograms.
struct Composant_lot {
    QString matiere;
    double kilos = 0;
    bool operator==(const Composant_lot&) const = default;
};

// The kilograms of each raw material of a batch of `tonnes` made to `formule` (tonnes x percentage
// x 10, to the gram), in the formula's order, a raw material that comes on two lines summed on its
// first; the difference between their sum and the batch's weight goes to the largest line (the
// first of equals). Nothing when a line has no factory raw-material code.
std::vector<Composant_lot> Composants_du_lot(const formula::Type_formule& formule, double tonnes);

// Rebuilds the batch's component rows (factories whose production base is "QIR", "ZOV" or
// "MYSQL"; True without touching anything for the others). The old rows go when the batch changed
// since it was retrieved (its tonnes, or its code, version or supplementation unless the factory
// keeps its real productions), and new ones come from the formula's composition when the batch
// has none; sites 4, 8 and 140 keep their own and get none. The formula is read and the rows
// computed before anything is written, and the base's rows are replaced in one transaction: a
// formula that cannot be read, or a line without a factory raw-material code, gives False and
// leaves the batch's rows as they were. A code that maps to no formula gives True (False when
// `remplacer`). The formula is read without the send's questions.
bool Ecrit_composants_fabrication(Composants_fabrication& batch);

// DATE_DERNIERE_RECUP: the latest production day of the factory in its production base (when it
// has none, the last day of the month before last), stored in the own database and the record.
// A base that cannot be read leaves it as it was.
void Maj_date_derniere_recup();

// The access code of the two "Recalcul magique" operations (the records tab's, a batch's detail):
// whether the one typed is it.
bool Code_recalcul_accepte(const QString& code_saisi);

}  // namespace production
