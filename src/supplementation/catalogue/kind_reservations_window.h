#pragma once
// FRM_especes_supplementations ("Attribution des espèces réservées par supplémentation"): every
// supplementation of the current site (left grid, by name) against every species of the factory
// (right grid, one narrow column each, headed by its code), an "X" where the supplementation is
// reserved for the species. "&Valider" rewrites the species rows of the lines changed; "&Quitter"
// asks before losing changes.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"
#include "supplementation/catalogue/kind_reservations.h"

namespace supplementation {

class FRM_especes_supplementations : public QDialog {
    Q_OBJECT
public:
    // Left grid columns.
    static constexpr int col_position = 0;
    static constexpr int col_code = 1;
    static constexpr int col_nom = 2;

    explicit FRM_especes_supplementations(QWidget* parent = nullptr);

    foundation::Grille* GRD_suppl = nullptr;
    foundation::Grille* GRD_espece = nullptr;
    foundation::Modele_grille GRD_controle;
    QLabel* ZLB_espece = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_quitter = nullptr;

    // The name of the species of a column of the right grid ("" outside).
    QString Nom_espece(int colonne) const;
    // What the mouse over column `colonne` of the right grid shows.
    void Survol(int colonne);
    bool Valider();
    void Quitter();

protected:
    void reject() override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void Charge();

    std::vector<Espece_usine> especes;
};

// Shows the window over `parent`, for a factory that keeps a catalogue of supplementations.
void Ouvre_especes_supplementations(QWidget* parent);

}  // namespace supplementation
