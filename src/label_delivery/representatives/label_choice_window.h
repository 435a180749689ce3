#pragma once
// FRM_selection_etiquettes ("Sélection des étiquettes à envoyer aux commerciaux"): the labels of
// the transfer window, "X" in "OK" for those that go to the sales representatives as documents.
#include <QDialog>
#include <QList>
#include <QPushButton>
#include <QStringList>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"

namespace label_delivery {

class FRM_selection_etiquettes : public QDialog {
    Q_OBJECT
public:
    // `lignes`: number, code, name and formula number of each label, as the transfer window's
    // "Sélection" hands them.
    explicit FRM_selection_etiquettes(const QList<QStringList>& lignes, QWidget* parent = nullptr);

    foundation::Grille* GRD_etiq = nullptr;
    foundation::Modele_grille GRD_controle;
    QPushButton* BUT_tous = nullptr;
    QPushButton* BUT_aucun = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_quitter = nullptr;

    // Writes the choices changed, then closes; stays open when the base refuses them.
    bool Valider();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void Charge();

    bool charge = false;
};

}  // namespace label_delivery
