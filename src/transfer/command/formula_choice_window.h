#pragma once
// FRM_choix_formules "Choix des formules à envoyer": the formulas gathered for a send, of which the
// user keeps some; the RJE file is then rewritten with those only, or deleted when the user gives
// up the transfer. And the two grid windows of the factory's formulas that come with it.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QString>

class QTableWidget;

namespace transfer {

class FRM_choix_formules : public QDialog {
    Q_OBJECT
public:
    // `chemin`: the RJE file of the send (the original's Tag).
    explicit FRM_choix_formules(const QString& chemin, QWidget* parent = nullptr);
    void Toutes();
    void Aucune();
    void Valider();
    void Abandon();

    QListWidget* LST_formules = nullptr;
    QPushButton* BUT_toutes = nullptr;
    QPushButton* BUT_aucune = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString chemin;
};

// Shows the choice over `parent`; True when the RJE file is there afterwards (the user validated a
// choice), False when the transfer was given up (the file is then deleted).
bool Selection_dans_RJE(const QString& chemin, QWidget* parent = nullptr);

// FRM_etat_formules_usine "Etat des fomules en usine": the grid of the factory's formulas with their
// sending date and state.
class FRM_etat_formules_usine : public QDialog {
    Q_OBJECT
public:
    explicit FRM_etat_formules_usine(QWidget* parent = nullptr);
    QTableWidget* GRD_formules = nullptr;
    QPushButton* BUT_quitter = nullptr;
};

}  // namespace transfer
