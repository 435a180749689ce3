#pragma once
// FRM_matieres_premieres ("Suivi des codes usines et gestions des matieres premières"): the current
// site's active raw materials with their management and factory codes, edited in a grid, with the
// duplicate warnings and the save of the changed rows (code_upkeep.h).
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"
#include "transfer/code_upkeep/code_upkeep.h"

namespace transfer {

class FRM_matieres_premieres : public QDialog {
    Q_OBJECT
public:
    explicit FRM_matieres_premieres(QWidget* parent = nullptr);

    QLabel* ZLB_code = nullptr;
    QCheckBox* CHK_tri_code = nullptr;
    QCheckBox* CHK_sans_doublons = nullptr;
    foundation::Grille* GRD_mp = nullptr;
    foundation::Modele_grille GRD_controle;
    QPushButton* BUT_imprimer = nullptr;
    QPushButton* BUT_imprimer_controle = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_quitter = nullptr;

    void Active();
    void Imprimer();
    void Valider();
    void Quitter();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Touche(int& code);

    std::vector<Ligne_code_mp> matieres;  // as listed, one per grid row from row 1
    bool liste_a_faire = true;
};

}  // namespace transfer
