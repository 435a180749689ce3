#pragma once
// The password window's rules: which keys reach its box, what OK gives for the typed password,
// and when a refusal ends the program.
#include <QString>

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
// The outcome of a wrong password or of Abandon.
Issue_mot_de_passe Issue_du_refus();

// What OK gives for a typed password (upper-cased and trimmed into `saisie`). Shows the message of
// an empty or a wrong password.
enum class Controle_mot_de_passe { Vide, Incorrect, Correct };
Controle_mot_de_passe Controle_password(QString& saisie);

// A key the password box lets through: the letters A to Z and a to z, the point, Backspace.
bool Touche_password_acceptee(int code);

}  // namespace foundation
