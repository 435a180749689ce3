#pragma once
// FRM_etat_commande ("Etat d'une commande"): an order number and a line number typed, "&OK" shows
// what the supplementation and mineral processing made of that order line (order_state.h). While
// the line is not fully analysed its factory formula codes can be corrected. The exit button
// reads "&Abandon" while a state is shown (back to the order entry), "&Quitter" otherwise.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "supplementation/mineral_orders/order_state.h"

namespace supplementation {

class FRM_etat_commande : public QDialog {
    Q_OBJECT
public:
    explicit FRM_etat_commande(QWidget* parent = nullptr);

    QGroupBox* FRA_commande = nullptr;
    std::array<QLineEdit*, 2> TXT_commande{};  // order number, line number
    QPushButton* BUT_ok = nullptr;
    QLabel* ZLB_aucune = nullptr;
    QGroupBox* FRA_etat = nullptr;
    QLineEdit* TXT_date = nullptr;
    QLineEdit* TXT_date_creation = nullptr;
    std::array<QLineEdit*, 10> TXT_quoi{};  // 6 and 9 are the formula codes of FRA_code
    std::array<QCheckBox*, 3> CHK_info{};
    std::array<QGroupBox*, 3> FRA_info{};
    std::array<QLabel*, 2> ZLB_quoi{};  // ZLB_quoi(6) and ZLB_quoi(7): the label request and answer
    QGroupBox* FRA_code = nullptr;
    QPushButton* BUTok = nullptr;
    QPushButton* BUT_quitter = nullptr;

    // "&OK": shows the order line typed.
    void Montre_commande();
    // "&OK" of the formula codes.
    void Enregistre_codes();
    void Quitter();

protected:
    void reject() override;

private:
    void Affiche(const Etat_commande& e);

    Etat_commande etat;
};

}  // namespace supplementation
