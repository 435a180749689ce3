#pragma once
// FRM_transfert_VESTRIM ("Transfert des tables VESTRIM"): copies the program's shared tables from a
// source formulation schema into a destination one, and corrects the base formula numbers of the
// destination's supplemented formulas (table_copy.h). The shared connections OraDatabaseOrig and
// OraDatabaseDest stay open on the schemas last used, until a factory is opened again.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "foundation/widgets/text_input.h"

namespace transfer {

class FRM_transfert_VESTRIM : public QDialog {
    Q_OBJECT
public:
    explicit FRM_transfert_VESTRIM(QWidget* parent = nullptr);

    // Index 0: the source, 1: the destination.
    std::array<foundation::Zone_saisie*, 2> TXT_dsn{};
    std::array<foundation::Zone_saisie*, 2> TXT_base{};
    std::array<foundation::Zone_saisie*, 2> TXT_uid{};
    std::array<foundation::Zone_saisie*, 2> TXT_pwd{};
    QCheckBox* CHK_erreur = nullptr;
    QPushButton* BUT_transfert = nullptr;
    QPushButton* BUT_correction = nullptr;
    QPushButton* BUT_quitter = nullptr;
    QLabel* ZLB_transfert = nullptr;

    void Transferer();
    void Corriger();
};

}  // namespace transfer
