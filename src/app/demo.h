#pragma once
#include <QString>

namespace app {
// Lays out the demo's folder: PIRANDEL.INI pointing into it, the own database and the work folder.
bool Prepare_demo(const QString& dossier, QString& erreur);
}
