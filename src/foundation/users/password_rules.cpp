/*
 * Decides what a typed password, a refusal or a key press leads to, without owning a window. A
 * refusal is turned into an outcome by the running executable's name alone, and the typed text is
 * compared with the site configuration.
 */
#include "foundation/users/password_rules.h"

#include "foundation/startup/site_config.h"
#include "platform/ui/application.h"
#include "platform/ui/messages.h"

namespace foundation {

bool Password_termine_programme() { return platform::Nom_executable().toUpper() == nom_executable_programme; }

Issue_mot_de_passe Issue_du_refus() {
    return Password_termine_programme() ? Issue_mot_de_passe::Fin_programme : Issue_mot_de_passe::Refuse;
}

// The text is normalised in place, so the caller gets back exactly what was compared. Case is
// ignored because both sides are upper-cased: " abc " typed matches a configured "Abc".
Controle_mot_de_passe Controle_password(QString& saisie) {
    saisie = saisie.toUpper().trimmed();
    if (saisie.isEmpty()) {
        platform::MsgBox(QStringLiteral("Saisissez le mot de passe !"));
        return Controle_mot_de_passe::Vide;
    }
    if (saisie != configuration_site.PASSWORD.toUpper()) {
        platform::MsgBox(QStringLiteral("Mot de passe incorrect, impossible de continuer !"));
        return Controle_mot_de_passe::Incorrect;
    }
    return Controle_mot_de_passe::Correct;
}

// Digits, spaces and accented letters are refused; 8 is the Backspace character, without which
// nothing could be erased.
bool Touche_password_acceptee(int code) {
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || code == '.' || code == 8;
}

}  // namespace foundation
