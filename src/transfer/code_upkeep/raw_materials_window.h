#pragma once
// FRM_matieres_premieres ("Suivi des codes usines et gestions des matieres premières"): the current
// site's active raw materials with their management and factory codes, edited in a grid, with the
// duplicate warnings and the save of the changed rows (code_upkeep.h).
#include <QCheckBox>
#include <vector>

#include "transfer/code_upkeep/code_grid_window.h"
#include "transfer/code_upkeep/code_upkeep.h"

namespace transfer {

class FRM_matieres_premieres : public FRM_codes {
    Q_OBJECT
public:
    explicit FRM_matieres_premieres(QWidget* parent = nullptr);

    QCheckBox* CHK_tri_code = nullptr;
    QCheckBox* CHK_sans_doublons = nullptr;
    foundation::Grille* GRD_mp = nullptr;

    void Imprimer() override;
    void Valider() override;

private:
    std::optional<size_t> Remplit_liste() override;

    std::vector<Ligne_code_mp> matieres;  // as listed, one per grid row from row 1
};

}  // namespace transfer
