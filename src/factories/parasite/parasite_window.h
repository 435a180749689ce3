#pragma once
// FRM_parasite ("Formules paraistes"): the current factory's list of parasite formula codes, in a
// grid written back as a whole.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"

namespace factories {

class FRM_parasite : public QDialog {
    Q_OBJECT
public:
    explicit FRM_parasite(QWidget* parent = nullptr);

    QLabel* ZLB_consigne = nullptr;
    foundation::Grille* GRD_parasite = nullptr;
    foundation::Modele_grille GRD_controle;  // the snapshot taken after loading
    QPushButton* BUT_ok = nullptr;
    QPushButton* BUT_abandon = nullptr;

    // The codes of the data rows, in order.
    QStringList Codes() const;

public Q_SLOTS:
    void reject() override;

private:
    void Charge();
    void Numerote();
    void Touche_enfoncee(int& code);
    void Touche(int& code);
    void Ok();
};

}  // namespace factories
