#pragma once
// FRM_ajout_commercial ("Ajout_modif_commercial"): one sales representative's name and e-mail
// address, and the way to the product sequences he follows in the current factory.
#include <QDialog>
#include <QPushButton>

#include "foundation/widgets/text_input.h"

namespace label_delivery {

// The window's modes (its Tag).
inline const QString mode_ajout_commercial = QStringLiteral("AJOUT");
inline const QString mode_modif_commercial = QStringLiteral("MODIF");

class FRM_ajout_commercial : public QDialog {
    Q_OBJECT
public:
    // `mode`: mode_ajout_commercial, or mode_modif_commercial with the representative's code put
    // into TXT_code by the caller before showing the window.
    explicit FRM_ajout_commercial(const QString& mode, QWidget* parent = nullptr);

    foundation::Zone_saisie* TXT_code = nullptr;
    foundation::Zone_saisie* TXT_nom = nullptr;
    foundation::Zone_saisie* TXT_email = nullptr;
    QPushButton* BUT_sequences = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;

    const QString& Tag() const { return mode; }
    // Saves: a new representative is added and the window goes on in "MODIF" mode, so that his
    // sequences can be chosen at once; a representative changed is saved and the window closes.
    // False when nothing was saved.
    bool Valider();
    // Opens the sequences of the representative in the current factory.
    void Sequences();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Shows the mode: "&Séquences" in "MODIF" mode only, with the representative's row loaded.
    void Active();

    QString mode;
    bool active = false;
};

}  // namespace label_delivery
