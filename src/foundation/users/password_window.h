#pragma once
// FRM_demande_password ("Login opérateur"): asks the site password (PASSWORD of the site
// configuration) before the program, or a window, may be used.
//
// The window never ends the program itself: it tells its caller what to do.
#include <QDialog>
#include <QPushButton>

#include "foundation/widgets/text_input.h"

namespace foundation {

enum class Issue_mot_de_passe {
    Accepte,       // the right password: the caller goes on
    Refuse,        // wrong password or Abandon under another executable name: the caller closes
    Fin_programme  // wrong password or Abandon in the program itself: the program ends
};

// The executable whose password window ends the program.
inline const QString nom_executable_programme = QStringLiteral("PIRANDEL");
// True when the password window ends the program (the running executable is the program itself).
bool Password_termine_programme();

// What OK gives for a typed password (upper-cased and trimmed into `saisie`). Shows the message of
// an empty or a wrong password.
enum class Controle_mot_de_passe { Vide, Incorrect, Correct };
Controle_mot_de_passe Controle_password(QString& saisie);

// A key the password box lets through: the letters A to Z and a to z, the point, Backspace.
bool Touche_password_acceptee(int code);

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
