#pragma once
// FRM_imprimante: chooses the program's default printer (IMPRIMANTE_GENERIQUE) among the
// installed printers and "COURANTE", and saves the site configuration.
#include <QComboBox>
#include <QDialog>
#include <QPushButton>

namespace foundation {

class FRM_imprimante : public QDialog {
    Q_OBJECT
public:
    explicit FRM_imprimante(QWidget* parent = nullptr);

    QComboBox* CBX_imprimante = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;

private:
    void Valider();
};

}  // namespace foundation
