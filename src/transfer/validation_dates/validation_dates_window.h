#pragma once
// FRM_formules_velsort ("Formules en attente de mise en place usine"): the formula versions of the
// management destination base waiting to be put in place at the factory, and their stamping with
// today's date (validation_dates.h), on the transfer window's AdoConnectionDest.
#include <QDialog>
#include <QPushButton>
#include <vector>

#include "foundation/widgets/grid_widget.h"
#include "transfer/validation_dates/validation_dates.h"

namespace transfer {

class FRM_formules_velsort : public QDialog {
    Q_OBJECT
public:
    explicit FRM_formules_velsort(QWidget* parent = nullptr);

    foundation::Grille* GRD_formule = nullptr;
    QPushButton* BUT_tout = nullptr;
    QPushButton* BUT_rien = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;

    // Lists the waiting versions (when the window opens, and after a stamping).
    void Liste();
    // A click on a row's "Ok" cell.
    void Clic_cellule(int ligne, int colonne);
    void Selectionne(bool tout);
    void Valider();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Montre_valider();

    std::vector<Version_en_attente> versions;
};

}  // namespace transfer
