/*
 * Fixes the shared consumption window to raw materials and to the production base's access, then
 * runs it modally from the stack until it closes.
 */
#include "production/consumption/raw_material_consumption_window.h"

#include "production/consumption/production_access.h"

namespace production {

FRM_conso_MP::FRM_conso_MP(QWidget* parent)
    : supplementation::Fenetre_consommation(parent, supplementation::Genre_consommation::Matieres,
                                            Acces_base_production()) {}

void Ouvre_conso_MP(QWidget* parent) {
    FRM_conso_MP fenetre(parent);
    fenetre.exec();
}

}  // namespace production
