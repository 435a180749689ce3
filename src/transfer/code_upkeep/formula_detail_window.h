#pragma once
// FRM_formule_detail ("Visu d'une formule"): one formula version with its composition and
// nutrients, the check of its total, its sent date, its presence in the factory system, the
// previous and next produced versions, the save of its codes and the print of its sheet.
//
// The opener sets TXT_spec (formula number), TXT_nom, TXT_ver (internal version), optionally
// TXT_ver_toon, and the origin (Fixe_origine: "ORBEN" for the formulation schema, "RJE" for a
// formula file of the factory's CHEMIN_FICHIER_FORM), then shows the window modally.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "formula/record/formula_record.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"

namespace transfer {

class FRM_formule_detail : public QDialog {
    Q_OBJECT
public:
    explicit FRM_formule_detail(QWidget* parent = nullptr);

    void Fixe_origine(const QString& origine);
    QString Origine() const { return origine; }

    QLineEdit* TXT_spec = nullptr;
    QLineEdit* TXT_nom = nullptr;
    QLineEdit* TXT_ver = nullptr;
    QLineEdit* TXT_ver_toon = nullptr;
    foundation::Zone_saisie* TXT_code_gestion = nullptr;
    foundation::Zone_saisie* TXT_code_usine = nullptr;
    foundation::Zone_saisie* TXT_info_usine = nullptr;
    QLineEdit* TXT_qte_batch = nullptr;
    foundation::Grille* GRD_mp = nullptr;
    foundation::Grille* GRD_nut = nullptr;
    QLabel* ZLB_alerte = nullptr;
    QLabel* ZLB_alerte0 = nullptr;
    QLabel* ZLB_alerte1 = nullptr;
    QLabel* ZLB_dt_pd = nullptr;
    QPushButton* BUT_enregistrer = nullptr;
    QPushButton* BUT_imprimer = nullptr;
    QPushButton* BUT_quitter = nullptr;
    QPushButton* BUT_precedente = nullptr;
    QPushButton* BUT_suivante = nullptr;

    // Fills the window from its origin (each activation).
    void Active();
    void Enregistrer();
    void Version_voisine(bool suivante);
    void Imprimer_fiche();

    const formula::Type_formule& Formule() const { return formule; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString origine;
    formula::Type_formule formule;
    bool remplissage = false;  // the program is filling the code boxes
};

// Shows the viewer modally over `parent` on a formula version: `version` internal,
// `version_affichee` beside it (empty: none), `origine` as above.
void Ouvre_formule_detail(QWidget* parent, const QString& numero, const QString& nom, const QString& version,
                          const QString& version_affichee, const QString& origine);

}  // namespace transfer
