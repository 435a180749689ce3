/*
 * Answers small questions about users with single-value queries, and creates the two users tables
 * where a file database lacks them. An absent value is turned into a plain default, 0 or false, so
 * callers need not tell a missing row from an empty field. Journal lines placed before and after a
 * step show where it stopped if it throws.
 */
#include "foundation/users/users_lookup.h"

#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/own_database/schema_helpers.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"

namespace foundation {

void Verifie_existence_table_droits() {
    Ecrit_journal(QStringLiteral("Avant Verifie_existence_table_droits"));
    // The file just opened (in the SQL mode, another file read through the file mode's opening).
    if (base_usines && Base_fichier_active()) {
        for (const QString& nom : {QStringLiteral("UTILISATEUR"), QStringLiteral("DROIT_UTILISATEUR")}) {
            // Each table is tested separately, so a database holding only one of them gets just
            // the other, and a second call changes nothing.
            if (Existe_table_access(nom)) continue;
            // The result is dereferenced untested: both names must exist in the declared schema.
            const Table_schema& t = *Table_du_schema(nom);
            // The first form of the users table: its name and e-mail come with the schema patches.
            const auto colonnes =
                nom == QLatin1String("UTILISATEUR") ? t.Colonnes_jusqua(QStringLiteral("ADMIN")) : t.colonnes;
            // The table has to exist before its key can be added.
            base_usines->Execute_sans_compte(Creation_table(t, Dialecte::Fichier, colonnes));
            base_usines->Execute_sans_compte(Creation_cle(t.nom, t.cle));
        }
    }
    Ecrit_journal(QStringLiteral("Apres Verifie_existence_table_droits"));
}

// The login is bound as a parameter, so a quote in it cannot break the statement. A null code also
// gives 0, just like a login that is not found.
int Renvoie_code_utilisateur(const QString& login) {
    Ecrit_journal(QStringLiteral("Avant Renvoie_code_utilisateur"));
    const auto v = Valeur_base_usines(QStringLiteral("Select Code_utilisateur from UTILISATEUR where Login = ?"),
                                      {Texte_lie(login)});
    Ecrit_journal(QStringLiteral("Après Renvoie_code_utilisateur"));
    return v ? v->toString().toInt() : 0;
}

// On an empty table MAX yields NULL, which converts to 0 and gives 1. With codes 1, 2 and 7 the
// result is 8: gaps are not filled.
int Renvoie_nouveau_code_utilisateur() {
    const auto v = Valeur_base_usines(QStringLiteral("Select MAX(Code_utilisateur) from UTILISATEUR"));
    return (v ? v->toString().toInt() : 0) + 1;
}

bool Utilisateur_administrateur(int code_utilisateur) {
    Ecrit_journal(QStringLiteral("Avant Utilisateur_administrateur"));
    const auto v = Valeur_base_usines(QStringLiteral("Select ADMIN from UTILISATEUR where Code_utilisateur = ") +
                                      QString::number(code_utilisateur));
    Ecrit_journal(QStringLiteral("Après Utilisateur_administrateur"));
    // Any non-zero number counts as true, so both 1 and -1 do; a NULL is ruled out first.
    return v && !v->isNull() && v->toString().toInt() != 0;
}

}  // namespace foundation
