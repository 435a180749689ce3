#pragma once
// FRM_parametrage_calculs_suppl: the supplementation settings of the factory being edited, in the
// current factory record: how supplemented formulas are calculated, how the factory code (CUS)
// and the management code (CGS) of a new one are built and named, and how their labels are
// computed and matched. Filled from the record each time it is made; "&Valider" writes the record
// in memory (the factory editor saves or discards it), "&Abandon" leaves it as it was.
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>

#include "foundation/widgets/window_helpers.h"

namespace supplementation {

class FRM_parametrage_calculs_suppl : public QDialog,
                                      public foundation::Controles_nommes<FRM_parametrage_calculs_suppl> {
    Q_OBJECT
public:
    explicit FRM_parametrage_calculs_suppl(QWidget* parent = nullptr);

    QTabWidget* SST_suppl = nullptr;
    QTabWidget* SST_codes = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;

    void Remplit();
    bool Valider();

protected:
    void reject() override;

private:
    QWidget* Onglet_associations();
    QWidget* Onglet_regle(bool gescom);
    QWidget* Onglet_etiquettes();
    void Relie();
    void Relie_regle(bool gescom);
    void Regle_cliquee(bool gescom);
    void Partiel_choisi(bool gescom, int k);
    void Codes_auto_cliques();
    void Remplit_regle(bool gescom);
    void Decharge_regle(bool gescom);
};

}  // namespace supplementation
