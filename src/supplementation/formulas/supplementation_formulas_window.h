#pragma once
// FRM_formules_par_suppl ("Visualisation des formules associées à une supplémentation"): the
// supplemented formulas of the site made with one supplementation, switched active or inactive
// and stored with the mail that announces it (supplementation_formulas.h). The catalogue and the
// supplementation editor open it on their supplementation; "&Abandon" returns to the code choice.
// Opened, it first sends the announcements of earlier switches that still wait.
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"

namespace supplementation {

class FRM_formules_par_suppl : public QDialog {
    Q_OBJECT
public:
    // Grid columns.
    static constexpr int col_numero = 0;
    static constexpr int col_code = 1;
    static constexpr int col_nom = 2;
    static constexpr int col_orben = 3;
    static constexpr int col_usine = 4;
    static constexpr int col_active = 5;

    // `code`: the supplementation shown at once (empty: the choice of a code).
    explicit FRM_formules_par_suppl(const QString& code = QString(), QWidget* parent = nullptr);

    QGroupBox* FRA_suppl = nullptr;
    QComboBox* CBX_code = nullptr;
    QGroupBox* FRA_formules = nullptr;
    foundation::Grille* GRD_form = nullptr;
    foundation::Modele_grille GRD_controle;
    QPushButton* BUT_activer = nullptr;
    QPushButton* BUT_desactiver = nullptr;
    QPushButton* BUT_valider = nullptr;
    QLabel* ZLB_aucune = nullptr;
    QPushButton* BUT_quitter = nullptr;

    // Loads the formulas of the code in the combo box.
    void Charge_code();
    void Bascule(int ligne);
    void Active_toutes(bool active);
    void Valider();
    // "&Quitter" closes; "&Abandon" returns to the code choice, after the question when something
    // changed. False when the user kept the changes.
    bool Quitter();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void Construit();
    // The announcements of earlier switches that wait are sent when the window first shows.
    bool annonces_envoyees = false;
};

}  // namespace supplementation
