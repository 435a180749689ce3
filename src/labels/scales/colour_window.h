#pragma once
// FRM_couleur ("Couleurs d'étiquettes"): the colour of each label of the label station's list, as
// the station shows it in its swatch. A click on a colour gives the next one, a letter chooses one
// (label_colours.h); "&Valider" stores the colours changed, "&Abandon" leaves without storing.
#include <QDialog>
#include <QPushButton>
#include <QStringList>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"

namespace labels {

class FRM_couleur : public QDialog {
    Q_OBJECT
public:
    // `entrees`: the entries of the station's list, in list order, one row each.
    explicit FRM_couleur(const QStringList& entrees, QWidget* parent = nullptr);

    static constexpr int col_code = 0;
    static constexpr int col_nom = 1;
    static constexpr int col_couleur = 2;
    static constexpr int col_langue = 3;

    foundation::Grille* GRD_couleur = nullptr;
    foundation::Modele_grille GRD_controle;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;

    // A click on the current cell, a character typed on it.
    void Clic_cellule();
    void Touche(int& code);
    // Stores the rows changed and closes; a row that cannot be stored keeps the window open after
    // a message saying which.
    void Valider();

protected:
    void reject() override;

private:
    void Charge(const QStringList& entrees);
    void Fixe_couleur(int ligne, const QString& couleur);
};

}  // namespace labels
