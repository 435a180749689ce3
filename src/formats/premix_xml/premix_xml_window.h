#pragma once
// FRM_liste_ftp_YTR ("Envoi des fichiers XML de ORBEN"): before a transfer to a factory that takes
// premix XML files, archives the old files, lists the selected formulas that have one, and on OK
// copies the ticked ones to DESTINATION_XML and mails their preparation sheets to the recipients.
// Its keys are those of every dialog: Enter is OK, Escape leaves without sending any XML file (the
// formula send goes on).
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "foundation/widgets/grid_widget.h"

namespace formats {

class FRM_liste_ftp_YTR : public QDialog {
    Q_OBJECT
public:
    // `lignes_selection`: the selected lines of the transfer window's formula list, in list order.
    explicit FRM_liste_ftp_YTR(const QStringList& lignes_selection, QWidget* parent = nullptr);

    QLabel* ZLB_consigne = nullptr;
    foundation::Grille* GRD_liste = nullptr;
    QLabel* ZLB_aucun = nullptr;
    QLabel* ZLB_email = nullptr;
    foundation::Grille* GRD_email = nullptr;
    QPushButton* BUT_toutes = nullptr;
    QPushButton* BUT_aucunes = nullptr;
    QPushButton* BUT_ok = nullptr;

    void OK();
    // Whether a formula of the selection has its XML file: otherwise the window has nothing to
    // offer.
    bool A_proposer() const { return !GRD_liste->isHidden(); }

private:
    int ligne_enfoncee = -1;
};

// Before a send of the formulas `lignes_selection`: the old XML files archived, then the window
// shown over `parent` when one of them has an XML file; the send is not stopped for nothing.
void Propose_fichiers_xml(const QStringList& lignes_selection, QWidget* parent);

}  // namespace formats
