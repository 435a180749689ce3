#pragma once
// FRM_formules ("Suivi des codes usines et gestions des formules"): the current site's formulas
// with their management, factory, compatibility and fourth codes, edited in a grid, with the
// duplicates marked, a search, printing and the save of the changed rows (code_upkeep.h).
#include <QCheckBox>
#include <QRadioButton>
#include <vector>

#include "foundation/widgets/text_input.h"
#include "transfer/code_upkeep/code_grid_window.h"
#include "transfer/code_upkeep/code_upkeep.h"

namespace transfer {

class FRM_formules : public FRM_codes {
    Q_OBJECT
public:
    explicit FRM_formules(QWidget* parent = nullptr);

    QCheckBox* CHK_desactivees = nullptr;
    QCheckBox* CHK_tri_code = nullptr;
    foundation::Grille* GRD_formule = nullptr;
    foundation::Zone_saisie* TXT_recherche = nullptr;
    QRadioButton* OPT_recherche_0 = nullptr;
    QRadioButton* OPT_recherche_1 = nullptr;
    QPushButton* BUT_ok = nullptr;

    void Rechercher();
    void Imprimer() override;
    void Valider() override;
    // The double click of a management-code cell: the formula's detail.
    void Ouvre_detail(int ligne);

private:
    std::optional<size_t> Remplit_liste() override;
    bool Restera_listee(int ligne) const override;
    // The formulas as the grid holds them now.
    std::vector<Ligne_code_formule> Lignes_grille() const;

    std::vector<Ligne_code_formule> formules;  // as listed, one per grid row from row 1
    std::vector<Etats_ligne> etats;
};

}  // namespace transfer
