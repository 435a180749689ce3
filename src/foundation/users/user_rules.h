#pragma once
// The users windows' rules, without a window: the list's order, the deletion's
// questions, and the user editor's checks before it saves.
#include <QString>
#include <QStringList>
#include <vector>

#include "foundation/users/users_rights.h"

namespace foundation {

// The users in the list's order: alphabetical on their entries, whatever the case (a sorted
// list), users of equal entries in the order read.
void Trie_pour_liste(std::vector<Utilisateur>& utilisateurs);

// The two questions asked before deleting, and the message after it, for one user or several.
struct Textes_suppression {
    QString premiere_question;
    QString seconde_question;
    QString effectue;
};
Textes_suppression Textes_de_suppression(int nombre);

// What the user editor saves.
struct Saisie_utilisateur {
    int code = 0;
    QString login;
    QString nom;
    QString email;
};
// Valider's checks in order, then the saving: the name is upper-cased and trimmed and the login
// trimmed in `saisie` (the window shows them so). The name is required and no other user may bear
// it; the login is required and no other user may have it, as a login identifies its user.
// Gives the refusal's message, or an empty text once the user is saved. Database failures throw.
QString Enregistre_utilisateur(Saisie_utilisateur& saisie);

}  // namespace foundation
