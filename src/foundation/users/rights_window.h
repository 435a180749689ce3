#pragma once
// FRM_droits ("GESTION des droits"): the factories each user may work on, ticked in a grid.
// Two states: choosing a user (user frame enabled, rights hidden, "&Quitter") and editing that
// user's rights (user frame disabled, rights shown, "&Abandon").
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <vector>

#include "foundation/users/rights_grid.h"
#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"

namespace foundation {

class FRM_droits : public QDialog {
    Q_OBJECT
public:
    explicit FRM_droits(QWidget* parent = nullptr);

    QGroupBox* FRA_utilisateur = nullptr;
    QComboBox* CBX_user = nullptr;
    QPushButton* BUT_ok = nullptr;
    Zone_saisie* TXT_code = nullptr;  // hidden
    QGroupBox* FRA_droits = nullptr;
    Grille* GRD_droit = nullptr;
    Modele_grille GRD_controle;  // the snapshot of what was loaded
    QPushButton* BUT_tous = nullptr;
    QPushButton* BUT_aucune = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_quitter = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Charge();
    void OK();
    void Valider();
    void Quitter();
    // Back to choosing a user; False when the user keeps the changed rights on screen.
    bool Abandon();
    void Relachement_souris();
    void Clic_grille();

    bool edition = false;
    bool ignorer_clic = false;  // a drag over the ticks has just toggled them
};

}  // namespace foundation
