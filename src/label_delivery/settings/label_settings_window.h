#pragma once
// FRM_parametrage_etiquettes ("Paramétrage de l'envoi des étiquettes"): the label settings of the
// factory being edited, in the current factory record: where its labels come from (tab 0) and
// where they go, bulk labels (tab 1) and bag labels (tab 2). The window is filled from the record
// each time it is made; "&Valider" writes the record in memory (the factory editor saves or
// discards it) and "&Abandon" leaves the record as it was.
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>

#include "foundation/widgets/window_helpers.h"

namespace label_delivery {

class FRM_parametrage_etiquettes : public QDialog, public foundation::Controles_nommes<FRM_parametrage_etiquettes> {
    Q_OBJECT
public:
    explicit FRM_parametrage_etiquettes(QWidget* parent = nullptr);

    QTabWidget* SST_parametrage = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;

    // Every control from the record.
    void Remplit();
    // "&Valider": true when the values went into the record (the window then closes).
    bool Valider();

protected:
    void reject() override;  // "&Abandon", Esc and the close box

private:
    void Construit();
    QWidget* Onglet_origine();
    QWidget* Onglet_destination(int i);
    QWidget* Cadre_base(int i, const QString& titre, int longueur_dsn);
    void Relie();
    void Type_choisi(const QString& type, int i);
    void Diff_dest_cliquee();
    void Brelox_cliquee();
    QString Type_coche(int i) const;
};

}  // namespace label_delivery
