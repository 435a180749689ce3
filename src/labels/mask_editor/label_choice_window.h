#pragma once
// FRM_choix_etiquettes ("Choix des étiquettes"): a list of labels in a fixed-pitch font, several of
// which may be chosen ("&Toutes", "Au&cune"); "&Valider" hands the choice back to whoever showed
// the window, "&Abandon" gives up the print after asking. No window of the program shows it yet.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

namespace labels {

class FRM_choix_etiquettes : public QDialog {
    Q_OBJECT
public:
    explicit FRM_choix_etiquettes(QWidget* parent = nullptr);

    QListWidget* LST_formules = nullptr;
    QPushButton* BUT_toutes = nullptr;
    QPushButton* BUT_aucune = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;

protected:
    void reject() override;
};

}  // namespace labels
