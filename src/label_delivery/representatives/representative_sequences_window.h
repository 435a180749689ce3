#pragma once
// FRM_sequences_commercial ("Séquence commercial"): the product sequences a sales representative
// follows in the current factory, one row a sequence of the factory's product-sequence list, "X"
// in "OK" for those followed.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"

namespace label_delivery {

class FRM_sequences_commercial : public QDialog {
    Q_OBJECT
public:
    explicit FRM_sequences_commercial(QWidget* parent = nullptr);

    QGroupBox* FRA_commercial = nullptr;
    foundation::Zone_saisie* TXT_code = nullptr;  // set by the caller before showing the window
    foundation::Zone_saisie* TXT_nom = nullptr;
    QLabel* ZLB_usine = nullptr;
    foundation::Grille* GRD_sequence = nullptr;
    foundation::Modele_grille GRD_controle;
    QPushButton* BUT_toutes = nullptr;
    QPushButton* BUT_aucunes = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;

    // Writes the rows changed, then closes; stays open when the base refuses them.
    bool Valider();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void Charge();

    bool charge = false;
};

}  // namespace label_delivery
