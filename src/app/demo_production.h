#pragma once
// The demo's production returns: SAINT-MALO's production system QIR and PONTIVY's MOVANE keep the
// batches they made in production bases, stand-in files of the demo's folder (QIR.DB, and MOVANE.DB
// beside its formula import tables), a few hundred batches of the 35 days before the folder was
// laid out. Most go straight into the formulation system; some are held back for each check: a
// product the formulation system does not know, a version not in production that day, made before
// it was, unchanged for more than a year, or more than five days old at a factory that checks no
// version; and rinse batches that are never brought back. SAINT-MALO's system sends each batch's
// components, but for the last two days' batches, whose components the posting rebuilds.
// L'ISLE drops FRMM production files in its folder (two are laid out); BREST's production system
// ZOV (ZOV.DB) is retrieved by itself once a day while BREST is open.
#include <QDate>
#include <QString>
#include <cstdint>

#include "factories/record/factory_record.h"

namespace app {

// The retrieval settings of a demo factory (SAINT-MALO, PONTIVY and BREST from their production
// bases, BREST by itself; L'ISLE from its files).
void Regle_production_demo(factories::Type_configuration_usine& usine, int16_t code_usine, const QString& dossier);

// The production bases of `dossier` (ending with "/"), and the formulas of SAINT-MALO whose history
// the batches tell, in its formulation base; the batches end on `aujourdhui`. `lots_saint_malo`: so
// many batches for SAINT-MALO, in the same proportions (the benchmark's scale), instead of the
// demo's seven to nine a working day. False with `erreur` set when they cannot be made.
bool Cree_production_demo(const QString& dossier, const QDate& aujourdhui, QString& erreur, int lots_saint_malo = 0);

}  // namespace app
