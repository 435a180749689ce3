#pragma once
// FRM_commerciaux ("Gestion des commerciaux"): the sales representatives, with a search box, the
// representative editor and the deletion of representatives.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include "foundation/widgets/text_input.h"

namespace label_delivery {

class FRM_commerciaux : public QDialog {
    Q_OBJECT
public:
    explicit FRM_commerciaux(QWidget* parent = nullptr);

    foundation::Zone_saisie* TXT_rechercher = nullptr;
    QListWidget* LST_commerciaux = nullptr;
    QPushButton* BUT_ajouter = nullptr;
    QPushButton* BUT_modifier = nullptr;
    QPushButton* BUT_supprimer = nullptr;
    QPushButton* BUT_imprimer = nullptr;
    QPushButton* BUT_quitter = nullptr;

    // The list is read again at the next activation.
    bool Rafraichir = true;
    // Reads the list again when it is due (first display, after an edit or a deletion), then
    // selects the entry remembered, when it is still in range.
    void Active();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Ajouter();
    void Modifier();
    void Supprimer();

    int index_a_reselectionner = -1;
};

}  // namespace label_delivery
