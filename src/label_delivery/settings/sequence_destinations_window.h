#pragma once
// FRM_envoi_commerciaux ("Configuration d'envoi de fichier d'étiquettes au format.DOC"): the
// folder of each product sequence's label documents for the factory being edited. It edits
// destinations_sequences of the factory record in memory; the factory editor saves them with the
// factory.
#include <QComboBox>
#include <QDialog>
#include <QPushButton>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"

namespace label_delivery {

class FRM_envoi_commerciaux : public QDialog {
    Q_OBJECT
public:
    explicit FRM_envoi_commerciaux(QWidget* parent = nullptr);

    foundation::Grille* GRD_envoi = nullptr;
    foundation::Modele_grille GRD_controle;
    QComboBox* CBX_seq = nullptr;
    foundation::Zone_saisie* TXT_texte = nullptr;
    QPushButton* BUT_commerciaux = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;

    // A click on the current cell: the sequence list, the Email toggle or the destination box.
    void Clic_cellule();
    bool Valider();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void Active();
    void Fin_sequence(bool garder);
    void Fin_destination(bool abandon);
    void Touche(int& code, int majuscules);

    bool active = false;
    int ligne_editee = -1;
    QString texte_copie;
};

}  // namespace label_delivery
