#pragma once
// FRM_quambel ("Quambel"): the raw materials, formulas and nutrients of the current factory that go
// to the outside feed system QUAMBEL, ticked in two tabs, saved per site, and sent as DOSPR / DOSPF
// files to the factory's QUAMBEL address.
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <array>

#include "formats/feed_system/quambel.h"
#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"

namespace formats {

class FRM_quambel : public QDialog {
    Q_OBJECT
public:
    explicit FRM_quambel(QWidget* parent = nullptr);

    // Set after loading: the next activation fills the grids (once).
    bool Rafraichir = true;

    QLineEdit* TXT_email_QUAMBEL = nullptr;
    QTabWidget* TAB_onglets = nullptr;
    std::array<foundation::Grille*, 2> GRD_mp{};
    std::array<foundation::Modele_grille, 2> GRD_controle_mp;
    std::array<foundation::Grille*, 2> GRD_nut{};
    std::array<foundation::Modele_grille, 2> GRD_controle_nut;
    std::array<std::array<QRadioButton*, 3>, 2> OPT_tri_mp{};
    std::array<std::array<QRadioButton*, 3>, 2> OPT_tri_nut{};
    std::array<QCheckBox*, 2> CHK_selection{};
    std::array<QPushButton*, 2> BUT_valider{};
    std::array<QPushButton*, 2> BUT_transferer{};
    QPushButton* BUT_abandon = nullptr;

    // Fills the grids when Rafraichir is set.
    void Active();
    void Affiche_selection(int index);
    // Saves the tab's choice (and the nutrients); false when refused.
    bool Valider(int index);
    void Transferer(int index);
    void Abandon();
    // A click on the "Ok" column of a nutrient grid row.
    void Bascule_nutriment(int ligne);

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;  // Esc: as Abandon

private:
    static Grille_quambel Type_mp(int index) {
        return index == 0 ? Grille_quambel::Matieres : Grille_quambel::Formules;
    }
    bool Onglet_modifie(int index) const;
    void Trie(int index, bool nutriments, int colonne);
    std::array<int, 2> ligne_enfoncee{-1, -1};
};

}  // namespace formats
