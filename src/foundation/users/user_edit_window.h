#pragma once
// FRM_ajout_utilisateur ("Modification utilisateur"): a user's login, display name and e-mail address.
// The caller puts the user's code into TXT_code before showing it.
#include <QDialog>
#include <QPushButton>

#include "foundation/widgets/text_input.h"

namespace foundation {

class FRM_ajout_utilisateur : public QDialog {
    Q_OBJECT
public:
    explicit FRM_ajout_utilisateur(QWidget* parent = nullptr);

    Zone_saisie* TXT_login = nullptr;
    Zone_saisie* TXT_nom = nullptr;
    Zone_saisie* TXT_email = nullptr;
    Zone_saisie* TXT_code = nullptr;  // hidden
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;

    // Fills the boxes from the user's row (they keep what they held when there is none).
    void Active();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Valider();
};

}  // namespace foundation
