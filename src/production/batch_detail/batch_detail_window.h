#pragma once
// FRM_detail_fabrication "Détail fabrication": one batch of the open factory's production base,
// opened by a double click on a record of the tab "Corrections QIR" with that record's values.
// "<<<" and ">>>" step to the previous and next batch numbers; the window turns red when the
// components do not add up to the batch's quantity; "Recalcul magique" rebuilds the components.
#include <QDialog>

#include "production/batch_detail/batch_detail.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace foundation {
class Grille;
}

namespace production {

class FRM_detail_fabrication : public QDialog {
public:
    FRM_detail_fabrication(QWidget* parent, const Entete_lot& valeurs);

    // Reads and shows the batch of TXT_no_lot.
    void Affiche();
    // The rebuild with an access code already typed.
    void Recalcule(const QString& code_saisi);
    // The background is the alarm's red.
    bool En_alerte() const { return alerte; }

    QLineEdit *TXT_no_lot, *TXT_date, *TXT_code, *TXT_version, *TXT_suppl, *TXT_nom, *TXT_quantite, *TXT_version_ORBEN,
        *TXT_mel, *TXT_total;
    foundation::Grille* GRD_compo = nullptr;
    QPushButton *BUT_prec, *BUT_suiv, *BUT_abandon, *BUT_recalcul_compo;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Entete_lot Entete() const;
    void Montre(const Detail_lot& d);
    void Colore(bool rouge);

    QString site;  // the record's site, kept while stepping through its batches
    QString precedent, suivant;
    bool alerte = false;
};

// Opens the window over `parent` for a record of the corrections grid (quantity in tonnes).
void Ouvre_detail_fabrication(QWidget* parent, const Entete_lot& valeurs);

}  // namespace production
