#pragma once
// FRM_tables_cor ("Gestion des tables de correspondance"): the current factory's two
// correspondence tables, nutrients on tab 0 and raw materials on tab 1, each in a grid filled from
// the table in memory when it opens. "&Enregistrer" writes back, table by table, what
// changed: the table in memory and its two files. Rows are not added here; a row whose "Tr" is set
// to "0" is written so, and is left out at the next reading.
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <array>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"

namespace factories {

class FRM_tables_cor : public QDialog {
    Q_OBJECT
public:
    explicit FRM_tables_cor(QWidget* parent = nullptr);

    QTabWidget* SST_cor = nullptr;
    std::array<foundation::Grille*, 2> GRD_cor{};
    std::array<foundation::Modele_grille, 2> GRD_controle;
    std::array<foundation::Zone_saisie*, 2> TXT_texte{};
    QPushButton* BUT_enregistrer = nullptr;
    QPushButton* BUT_abandon = nullptr;

    // Fills both grids from the tables in memory and takes their snapshots.
    void Active();
    // A click on the current cell of grid i: toggles a "Tr" cell, else opens the edit box on it.
    void Clic_cellule(int i);
    // "&Enregistrer": true when the window closed.
    bool Enregistrer();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;  // "&Abandon", Esc and the close box

private:
    void Fin_edition(int i, bool abandon);

    int onglet_edite = -1;
    int ligne_editee = 0, colonne_editee = 0;
    QString texte_cellule;  // the cell's text when its box opened, put back by Esc
};

}  // namespace factories
