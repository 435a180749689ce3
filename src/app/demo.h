#pragma once
#include <QString>
#include <cstdint>

namespace app {
// Lays out the demo's folder: PIRANDEL.INI pointing into it, the own database and the work folder.
bool Prepare_demo(const QString& dossier, QString& erreur);
// The demo's own database USINES.MDB in `dossier` (ending with "/"), with its demo factories,
// each delivering into its folder under "TEMP/livraisons/".
bool Cree_usines_demo(const QString& dossier, QString& erreur);
// The demo factory that delivers into a stand-in outside base gets its destination (no effect on
// the others); the stand-in itself is made by Cree_bases_exterieures_demo.
void Complete_usine_demo(int16_t code_usine, const QString& dossier);
bool Cree_bases_exterieures_demo(const QString& dossier, QString& erreur);
}  // namespace app
