#pragma once
// FRM_formules ("Suivi des codes usines et gestions des formules"): the current site's formulas
// with their management, factory, compatibility and fourth codes, edited in a grid, with the
// duplicates marked, a search, printing and the save of the changed rows (code_upkeep.h).
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"
#include "transfer/code_upkeep/code_upkeep.h"

namespace transfer {

class FRM_formules : public QDialog {
    Q_OBJECT
public:
    explicit FRM_formules(QWidget* parent = nullptr);

    QLabel* ZLB_code = nullptr;
    QCheckBox* CHK_desactivees = nullptr;
    QCheckBox* CHK_tri_code = nullptr;
    foundation::Grille* GRD_formule = nullptr;
    foundation::Modele_grille GRD_controle;
    foundation::Zone_saisie* TXT_recherche = nullptr;
    QRadioButton* OPT_recherche_0 = nullptr;
    QRadioButton* OPT_recherche_1 = nullptr;
    QPushButton* BUT_ok = nullptr;
    QPushButton* BUT_imprimer = nullptr;
    QPushButton* BUT_imprimer_controle = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_quitter = nullptr;

    // Builds the list when it is needed (first activation, a check box changed).
    void Active();
    void Rechercher();
    void Imprimer();
    void Valider();
    void Quitter();
    // The double click of a management-code cell: the formula's detail.
    void Ouvre_detail(int ligne);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Touche(int& code);
    // The formulas as the grid holds them now.
    std::vector<Ligne_code_formule> Lignes_grille() const;

    std::vector<Ligne_code_formule> formules;  // as listed, one per grid row from row 1
    std::vector<Etats_ligne> etats;
    bool liste_a_faire = true;
};

}  // namespace transfer
