#pragma once
// FRM_rincages ("Gestion des formules avec rinçage"): the current factory's rinse formulas, their
// edit, deletion and print; FRM_ajout_rincage: one rinse formula.
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "foundation/widgets/text_input.h"

namespace formula {

class FRM_ajout_rincage : public QDialog {
    Q_OBJECT
public:
    // `mode` (the Tag): "AJOUT" or "MODIF"; for "MODIF" the caller puts the formula code into
    // TXT_code_formule.
    explicit FRM_ajout_rincage(const QString& mode, QWidget* parent = nullptr);

    foundation::Zone_saisie* TXT_code_formule = nullptr;
    foundation::Zone_saisie* TXT_code_MP = nullptr;
    foundation::Zone_saisie* TXT_code_subst = nullptr;
    foundation::Zone_saisie* TXT_pourcentage = nullptr;
    QLabel* ZLB_nom_formule = nullptr;
    QLabel* ZLB_nom_mp = nullptr;
    QLabel* ZLB_nom_subst = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_quitter = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Active();
    void Valider();

    QString mode;
    bool active = false;
};

class FRM_rincages : public QDialog {
    Q_OBJECT
public:
    explicit FRM_rincages(QWidget* parent = nullptr);

    QListWidget* LST_rincages = nullptr;
    QPushButton* BUT_ajouter = nullptr;
    QPushButton* BUT_modifier = nullptr;
    QPushButton* BUT_supprimer = nullptr;
    QPushButton* BUT_imprimer = nullptr;
    QPushButton* BUT_quitter = nullptr;

    void Active();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Ouvre_edition(bool ajout);
    void Supprimer();
    void Imprimer();

    bool rafraichir = true;
};

}  // namespace formula
