#pragma once
// FRM_recherche_etiquette: the stored labels of a formula (or of an article code) edited before a
// date (label_search.h). A double click on a row hands its stored label number back in Tag and
// hides the window; a right click offers to send the label to the factory again.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "foundation/widgets/grid_widget.h"

namespace labels {

class FRM_recherche_etiquette : public QDialog {
    Q_OBJECT
public:
    explicit FRM_recherche_etiquette(QWidget* parent = nullptr);

    std::array<QRadioButton*, 2> OPT_quoi{};
    QLabel* ZLB_quoi = nullptr;
    QLineEdit* TXT_sp_nr = nullptr;
    QLineEdit* TXT_date = nullptr;
    QCheckBox* CHK_date = nullptr;
    QPushButton* BUT_chercher = nullptr;
    QGroupBox* FRA_sp_nr = nullptr;
    QGroupBox* FRA_etiq = nullptr;
    foundation::Grille* GRD_etiq = nullptr;
    QLabel* ZLB_aucune = nullptr;
    QPushButton* BUT_quitter = nullptr;
    QMenu* MNU_envoi = nullptr;
    QAction* MNU_envoyer = nullptr;
    QAction* MNU_echap = nullptr;

    // The stored label number chosen; empty when none.
    QString Tag;

    static constexpr int col_numero = 1;
    static constexpr int col_code = 4;

    void Chercher();
    void Quitter();
    // A double click, a right click on row `ligne` (0: the header).
    void Choisit_ligne(int ligne);
    void Menu_ligne(int ligne);
    void Envoyer();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Montre_resultats(bool montres);
    void Prepare_grille();
};

}  // namespace labels
