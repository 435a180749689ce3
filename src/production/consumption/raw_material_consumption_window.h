#pragma once
// FRM_conso_MP "Consommations MP": the real quantities of chosen raw materials consumed by the open
// factory's production over at most 350 days, one line per raw material (and per formula with
// "Conso par formule"), in whole kilograms, with their total.
#include "supplementation/consumption/consumption_window.h"

namespace production {

class FRM_conso_MP : public supplementation::Fenetre_consommation {
public:
    explicit FRM_conso_MP(QWidget* parent);
};

void Ouvre_conso_MP(QWidget* parent);

}  // namespace production
