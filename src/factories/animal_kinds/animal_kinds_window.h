#pragma once
// FRM_especes ("Gestion des espèces"): the formulation and management species lists, their
// edit, deletion, print and import; FRM_ajout_espece: one species.
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "factories/animal_kinds/animal_kinds.h"
#include "foundation/widgets/text_input.h"

namespace factories {

class FRM_ajout_espece : public QDialog {
    Q_OBJECT
public:
    // `mode`: "AJOUT ORBEN", "AJOUT GESCOM", "MODIF ORBEN" or "MODIF GESCOM" (the Tag); for a
    // modification the caller puts the code into TXT_code_espece.
    explicit FRM_ajout_espece(const QString& mode, QWidget* parent = nullptr);

    foundation::Zone_saisie* TXT_code_espece = nullptr;
    foundation::Zone_saisie* TXT_nom_espece = nullptr;
    foundation::Zone_saisie* TXT_code_GESCOM = nullptr;
    QLabel* ZLB_code_gescom = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;

    // The Tag split at activation: "AJOUT" or "MODIF", and the list.
    QString Mode() const { return mode; }
    QString Liste() const { return liste; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Active();
    void Valider();

    QString mode;
    QString liste;
    bool active = false;
};

class FRM_especes : public QDialog {
    Q_OBJECT
public:
    explicit FRM_especes(QWidget* parent = nullptr);

    QRadioButton* OPT_especes_0 = nullptr;  // "ORBEN"
    QRadioButton* OPT_especes_1 = nullptr;  // "GESCOM"
    QListWidget* LST_especes = nullptr;
    QPushButton* BUT_ajouter = nullptr;
    QPushButton* BUT_modifier = nullptr;
    QPushButton* BUT_supprimer = nullptr;
    QPushButton* BUT_recup_ORBEN = nullptr;
    QPushButton* BUT_imprimer = nullptr;
    QPushButton* BUT_quitter = nullptr;

    // Runs the activation: the buttons, and the list when it is due.
    void Active();
    Liste_especes Liste_choisie() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Ouvre_edition(bool ajout);
    void Supprimer();
    void Imprimer();
    void Recup_ORBEN();

    bool rafraichir = true;
};

}  // namespace factories
