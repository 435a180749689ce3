#pragma once
// FRM_supplementation ("Création de formules et étiquettes pour supplémentation"): the current
// site's supplementations, one line each (code, then name), sorted by code or by name, from which
// they are created, changed and deleted in the supplementation editor
// (supplementation_editor_window.h). The list is read again whenever the window becomes active
// after something may have changed it (its refresh flag).
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "supplementation/catalogue/catalogue.h"

namespace supplementation {

class FRM_supplementation : public QDialog {
    Q_OBJECT
public:
    explicit FRM_supplementation(QWidget* parent = nullptr);

    QLabel* ZLB_choix_support = nullptr;
    QCheckBox* CHK_code = nullptr;
    QListWidget* LST_supplementations = nullptr;
    QPushButton* BUT_ajouter = nullptr;
    QPushButton* BUT_modifier = nullptr;
    QPushButton* BUT_supprimer = nullptr;
    QPushButton* BUT_formules = nullptr;
    QPushButton* BUT_quitter = nullptr;

    // Refills the list.
    void Rafraichir_liste();
    // The window's activation: refills the list when its refresh flag is set.
    void Active();
    void Ajouter();
    void Modifier();
    void Supprimer();
    // The supplemented formulas of the selected supplementation.
    void Formules();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The selected supplementation; False after the message asking to select one.
    bool Selection(Supplementation_catalogue& choisie);

    bool rafraichir = true;
};

// Shows the catalogue over `parent`, for a factory that keeps one.
void Ouvre_supplementations(QWidget* parent);

}  // namespace supplementation
