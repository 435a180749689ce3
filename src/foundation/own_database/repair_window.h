#pragma once
// FRM_reparation_base ("Réparation et compactage de la base"): repairs and compacts USINES.MDB.
// After a repair the window hides itself (exec() answers Accepted) and reparation_effectuee is
// set; "&Quitter" closes it with nothing done (Rejected).
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>

namespace foundation {

class FRM_reparation_base : public QDialog {
    Q_OBJECT
public:
    explicit FRM_reparation_base(QWidget* parent = nullptr);

    std::array<QLabel*, 6> ZLB_consigne{};
    QLabel* PIC_sos = nullptr;
    QPlainTextEdit* TXTprocess = nullptr;
    QPushButton* BUT_reparer = nullptr;
    QPushButton* BUTquitter = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Reparer();
};

}  // namespace foundation
