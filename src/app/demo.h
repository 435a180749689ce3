#pragma once
#include <QString>

namespace app {
// Lays out the demo's folder: PIRANDEL.INI pointing into it, the own database and the work folder.
bool Prepare_demo(const QString& dossier, QString& erreur);
// The demo's own database USINES.MDB in `dossier` (ending with "/"), with its demo factories,
// each delivering into its folder under "TEMP/livraisons/".
bool Cree_usines_demo(const QString& dossier, QString& erreur);
}  // namespace app
