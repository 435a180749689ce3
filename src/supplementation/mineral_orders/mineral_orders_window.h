#pragma once
// FRM_commande_mineral ("Commandes avec ajout de minéral au chargement"): the current factory's
// orders of the last three months with a mineral added at loading, one row per product line and
// mineral line, newest first. A row whose label the platform has not computed yet is red and only
// its tick cell can be ticked. "&Aperçu étiquette(s)" previews the labels of the ticked rows;
// with one recent row ticked, "&Recréer association" undoes its association so that the
// order-processing program makes it again.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "foundation/widgets/grid_widget.h"
#include "supplementation/mineral_orders/mineral_orders.h"

namespace supplementation {

class FRM_commande_mineral : public QDialog {
    Q_OBJECT
public:
    // Grid columns.
    static constexpr int col_libelle = 4;
    static constexpr int col_etiquette = 10;  // hidden: ETIQ_ORBEN
    static constexpr int col_code_usine = 11;
    static constexpr int col_coche = 12;

    explicit FRM_commande_mineral(QWidget* parent = nullptr);

    QLabel* ZLB_liste = nullptr;
    foundation::Grille* GRD_comm = nullptr;
    QPushButton* BUT_apercu = nullptr;
    QPushButton* BUT_recreer_formule = nullptr;
    QPushButton* BUT_quitter = nullptr;

    // The orders listed, row r of the grid showing element r - 1.
    const std::vector<Commande_minerale>& Commandes() const { return commandes; }
    // The row whose association "&Recréer association" undoes (0: none).
    int Ligne_a_recreer() const { return ligne_a_recreer; }

    // Fills the grid again from the orders base.
    void Remplit();
    // A click on a cell of the grid.
    void Clic(int ligne, int colonne);
    void Apercu();
    void Recreer();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Ajuste_colonnes();
    bool Rouge(int ligne) const;

    std::vector<Commande_minerale> commandes;
    int ligne_a_recreer = 0;
    bool a_remplir = true;
};

}  // namespace supplementation
