#pragma once
// The users and rights tables as the users windows and the factory list use them (UTILISATEUR,
// DROIT_UTILISATEUR). Every operation runs on the own database in the mode in force: the embedded
// file, or the data source through the query runner. Texts are bound to the statements, never
// written into them. Failures throw platform::Erreur_base unless stated.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace foundation {

// True when the user may work on the factory (a rights row exists); False as well when the
// tables cannot be read (the failure is journaled).
bool Usine_autorisee(int code_usine, int code_utilisateur);
// The user's e-mail address; "" when there is none or the table cannot be read.
QString Renvoie_email_utilisateur(int code_utilisateur);

struct Utilisateur {
    int code = 0;
    QString login;
    QString nom;
    QString email;
};
// Every user, by name then login.
std::vector<Utilisateur> Lit_utilisateurs();
// The users list's entry: NOM + " - (" + LOGIN + ")".
QString Entree_utilisateur(const Utilisateur& u);
std::optional<Utilisateur> Lit_utilisateur(int code);
// True when another user than `code` bears that name (names compared in capitals).
bool Nom_utilise_par_autre(const QString& nom, int code);
// Stores the name and the e-mail; the login is never written. False when no such user is there
// any more.
[[nodiscard]] bool Met_a_jour_utilisateur(int code, const QString& nom, const QString& email);
// True when another user than `code` has that login (logins compared in capitals).
bool Login_utilise_par_autre(const QString& login, int code);
// Stores the user's login, name and e-mail in one statement, its values bound to it. False when no
// such user is there any more (deleted meanwhile).
[[nodiscard]] bool Ecrit_utilisateur(const Utilisateur& utilisateur);
// Deletes each user's rights, then the user; all or nothing.
void Supprime_utilisateurs(const std::vector<int>& codes);

// Every login, in order.
QStringList Lit_logins();
struct Usine_nommee {
    int code = 0;
    QString nom;
};
// Every factory, by name.
std::vector<Usine_nommee> Lit_usines_par_nom();
// The factories the user may work on.
std::vector<int> Lit_droits_utilisateur(int code_utilisateur);
// Replaces the user's rights by these factories; all or nothing.
void Ecrit_droits_utilisateur(int code_utilisateur, const std::vector<int>& usines);

}  // namespace foundation
