#pragma once
// The tab "Fabrications" of the transfer window FRM_transfert: the period, the views (per formula
// and version, per day or month, sorted by factory code), the listing of the tonnages posted with
// its total line, its print (day by day, or into a text file) and Ctrl+C. The transfer window hosts
// it (the application registers it, foundation/main_window/window_registry.h) and hides FRA_fabr
// when a factory is left. The rules are production_listing.h.
#include <QWidget>
#include <array>

#include "foundation/widgets/window_helpers.h"
#include "production/listing_tab/production_listing.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace foundation {
class Grille;
class Zone_saisie;
}  // namespace foundation

namespace production {

class Onglet_fabrications : public QWidget, public foundation::Controles_nommes<Onglet_fabrications> {
    Q_OBJECT
public:
    explicit Onglet_fabrications(QWidget* parent = nullptr);

    // "Lister les fabrications".
    void Liste();
    // "&Imprimer".
    void Imprime();
    // The request the boxes make.
    Demande_fabrications Demande() const;

    foundation::Zone_saisie* TXT_date_debut = nullptr;
    foundation::Zone_saisie* TXT_date_fin = nullptr;
    QPushButton* BUT_fabrications = nullptr;
    QCheckBox* CHK_tri_code_PF = nullptr;
    QCheckBox* CHK_groupe = nullptr;
    QCheckBox* CHK_version = nullptr;
    QCheckBox* CHK_regr = nullptr;
    QGroupBox* FRA_regr = nullptr;
    std::array<QRadioButton*, 2> OPT_regr{};
    QGroupBox* FRA_fabr = nullptr;
    foundation::Grille* GRD_fabr = nullptr;
    foundation::Grille* GRD_tot = nullptr;
    QPushButton* BUT_imprimer_fabr = nullptr;
    QCheckBox* CHK_jour_par_jour = nullptr;
    QCheckBox* CHK_fab_fichier = nullptr;

private:
    void Construit();
    void Relie();
    void Groupe_clique();
    void Regroupement_clique();
    // A shown listing is built again when a view changes.
    void Reliste();
    // Both grids' columns at the view's widths, widened to their texts on this screen's font, and
    // the total line under the listing's columns.
    void Ajuste_colonnes();
};

}  // namespace production
