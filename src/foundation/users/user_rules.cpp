/*
 * Orders the users for display, chooses the wording of a deletion and checks a user before saving.
 * The checks go from the entry itself to the database, and the first one that fails supplies the
 * message and stops the saving.
 */
#include "foundation/users/user_rules.h"

#include <algorithm>

namespace foundation {

// The entry compared starts with the name, so the login only decides between equal names.
void Trie_pour_liste(std::vector<Utilisateur>& utilisateurs) {
    std::stable_sort(utilisateurs.begin(), utilisateurs.end(), [](const Utilisateur& a, const Utilisateur& b) {
        return Entree_utilisateur(a).compare(Entree_utilisateur(b), Qt::CaseInsensitive) < 0;
    });
}

// Every number other than 1 gets the plural texts, 0 included.
Textes_suppression Textes_de_suppression(int nombre) {
    if (nombre == 1)
        return {QStringLiteral("Etes-vous vraiment sûr de vouloir supprimer cet utilisateur ?"),
                QStringLiteral("Cet utilisateur sera définitivement supprimé, voulez vous vraiment faire cela ?"),
                QStringLiteral("Utilisateur effacé !")};
    return {QStringLiteral("Etes-vous vraiment sûr de vouloir supprimer ces utilisateurs ?"),
            QStringLiteral("Ces utilisateurs seront définitivement supprimés, voulez vous vraiment faire cela ?"),
            QStringLiteral("Utilisateurs effacés !")};
}

QString Enregistre_utilisateur(Saisie_utilisateur& s) {
    // Cleaning comes before the checks, so a name made of spaces counts as empty and the
    // uniqueness test sees the form that will be stored.
    s.nom = s.nom.toUpper().trimmed();
    s.login = s.login.trimmed();
    if (s.nom.isEmpty()) return QStringLiteral("Le nom est obligatoire !");
    // The user's own code is left out of the search; otherwise saving with an unchanged name would
    // be refused.
    if (Nom_utilise_par_autre(s.nom, s.code)) return QStringLiteral("Ce nom existe déjà pour un autre utilisateur !");
    if (s.login.isEmpty()) return QStringLiteral("Le login est obligatoire !");
    if (Login_utilise_par_autre(s.login, s.code))
        return QStringLiteral("Ce login existe déjà pour un autre utilisateur !");
    // The update reports false when the user's row is no longer there, for instance after a
    // deletion while the window was open.
    if (!Ecrit_utilisateur({s.code, s.login, s.nom, s.email}))
        return QStringLiteral("Cet utilisateur n'existe plus : il a été supprimé entre-temps !");
    return QString();
}

}  // namespace foundation
