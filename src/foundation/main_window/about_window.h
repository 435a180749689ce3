#pragma once
// The about box `A_propos`: the program's name and version, the customer it was made for, and a
// small logo animation on Ctrl+Alt+Shift+F1. It closes by hiding and stays loaded: its set-up
// runs once per program run (Affiche_a_propos keeps the one instance), its activation at every
// showing.
#include <QDialog>
#include <QString>

#include "foundation/main_window/program_version.h"

class QLabel;
class QPushButton;

namespace foundation {

class A_propos : public QDialog {
    Q_OBJECT
public:
    explicit A_propos(QWidget* parent = nullptr);

    // The logo animation: five blinks of the second logo, one clock second each way.
    void Anime_logos();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;  // no close button: only "OK" closes

private:
    void Active();

    QLabel* Picture1;
    QLabel* Picture2;
    QLabel* Picture3;
    QLabel* Picture5;
    QLabel* ZLB_nom_appli;
    QLabel* ZLB_version_date;
    QLabel* Label2;
    QPushButton* But_OK;
};

// Shows the about box modally over `parent`, loading it at the first call.
void Affiche_a_propos(QWidget* parent);
// The loaded about box, or nullptr.
A_propos* A_propos_charge();

}  // namespace foundation
