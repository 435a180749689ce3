#pragma once
// FRM_demande_password ("Login opérateur"): asks the site password (PASSWORD of the site
// configuration) before the program, or a window, may be used.
//
// The window never ends the program itself: it tells its caller what to do.
#include <QDialog>
#include <QPushButton>

#include "foundation/users/password_rules.h"
#include "foundation/widgets/text_input.h"

namespace foundation {

class FRM_demande_password : public QDialog {
    Q_OBJECT
public:
    explicit FRM_demande_password(QWidget* parent = nullptr);

    Zone_saisie* TXT_motpasse = nullptr;
    QPushButton* BUT_OK = nullptr;
    QPushButton* BUT_abandon = nullptr;

    Issue_mot_de_passe Issue() const { return issue; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void OK();
    void Abandon();
    Issue_mot_de_passe issue = Issue_mot_de_passe::Refuse;
};

// Shows the password window modally over `parent` and gives its outcome.
Issue_mot_de_passe Demande_password(QWidget* parent = nullptr);

// The password step of the windows that guard themselves when the program runs under another
// executable name with a site password: Accepte when there is nothing to ask.
Issue_mot_de_passe Controle_acces_fenetre(QWidget* parent = nullptr);

}  // namespace foundation
