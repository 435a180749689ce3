#pragma once
// The label platform in the demo: BREST exchanges with it through the demo's folder TEMP/tavlin/,
// and `pirandel-demo --plateforme` plays the platform while the demo runs.
#include <QObject>
#include <QString>
#include <cstdint>

#include "factories/record/factory_record.h"

namespace app {

// The demo's exchange folder with the label platform, in the demo folder `dossier`.
QString Dossier_tavlin_demo(const QString& dossier);

// BREST (factory 3) sends its labels with its formulas: after each formula send it asks the
// platform for their labels through the demo's exchange folder, whose request and answer folders
// are made. No effect on the other factories.
void Regle_plateforme_etiquettes_demo(factories::Type_configuration_usine& usine, int16_t code_usine,
                                      const QString& dossier);

// Plays the label platform of the demo in `dossier` until the process is stopped: each request
// dropped into the exchange folder is taken away and answered a moment later at its FilePath,
// with a label stored in the demo's formulation base under a new number: a copy of the formula's
// current label, or, for a formula without one, a label made of its name, code and composition.
int Joue_plateforme_demo(const QString& dossier);
// The same, on the running event loop, for as long as `parent` lives.
QObject* Lance_plateforme_demo(const QString& dossier, QObject* parent);

}  // namespace app
