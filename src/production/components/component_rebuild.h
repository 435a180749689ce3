#pragma once
// The component consumption of a posted batch: the factory's production base holds one
// EXPORT_COMPOSANT row per raw material of each batch, rebuilt from the formula's composition for
// the factories that send the batch alone.
#include <QDate>
#include <QString>
#include <cstdint>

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
};

// Rebuilds the batch's component rows. False when its formula is found but cannot be read, or has a
// line without a factory raw-material code; the callers then tell the user.
bool Ecrit_composants_fabrication(Composants_fabrication& batch);

}  // namespace production
