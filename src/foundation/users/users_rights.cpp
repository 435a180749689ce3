/*
 * Reads and writes users and their factory rights, in file mode through the active database and
 * otherwise, for most statements, through the shared query runner. Local helpers hide that choice,
 * turn NULL texts into empty strings and wrap multi-statement writes in a transaction. Codes are
 * integers joined into the SQL, while texts are bound as parameters. Most failures reach the
 * caller as exceptions; the right check and the e-mail lookup instead journal them and give a
 * negative or empty answer.
 */
#include "foundation/users/users_rights.h"

#include <functional>

#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/database/transaction.h"

namespace foundation {
namespace {


// The pointer starts null and the second branch fills it through its address, so callers test it
// before asking for the end of the result.
platform::Resultat_ptr Requete(const QString& sql, const QVariantList& valeurs = {}) {
    platform::Resultat_ptr r;
    if (Base_fichier_active()) {
        r = Base_usines_active().Requete(sql, valeurs);
    } else {
        Execute_requete(sql, valeurs, connexion_usines, &r);
    }
    return r;
}

// Gives the number of rows affected. A caller must use it or discard it with an explicit cast, so
// that ignoring a count is a visible decision.
[[nodiscard]] long Execute(const QString& sql, const QVariantList& valeurs = {}) {
    if (Base_fichier_active()) return Base_usines_active().Execute(sql, valeurs);
    return Execute_requete(sql, valeurs, connexion_usines);
}

// Runs `travail` as one transaction: a failure leaves the tables as they were.
void En_transaction(const std::function<void()>& travail) {
    platform::Transaction transaction(Base_usines_active());
    travail();
    // Reached only if the work did not throw; an exception leaves the block with the transaction
    // unconfirmed.
    transaction.Valide();
}

QString Texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

Utilisateur Ligne_utilisateur(const platform::Resultat& r) {
    Utilisateur u;
    u.code = r.Valeur(QStringLiteral("CODE_UTILISATEUR")).toString().toInt();
    u.login = Texte(r.Valeur(QStringLiteral("LOGIN")));
    // A users table in its first form has neither name nor e-mail, so each field is tested before
    // being read and stays empty when absent.
    if (r.A_champ(QStringLiteral("NOM"))) u.nom = Texte(r.Valeur(QStringLiteral("NOM")));
    if (r.A_champ(QStringLiteral("EMAIL"))) u.email = Texte(r.Valeur(QStringLiteral("EMAIL")));
    return u;
}

}  // namespace

// A right exists when the table holds a row for this user and factory; the row's content does not
// matter. If the reading fails, the answer stays false, so an unreadable table denies access.
bool Usine_autorisee(int code_usine, int code_utilisateur) {
    Ecrit_journal(QStringLiteral("Vérifie que l'usine ") + QString::number(code_usine) +
                  QStringLiteral(" est autorisée..."));
    bool autorisee = false;
    try {
        auto r = Requete(QStringLiteral("Select * from DROIT_UTILISATEUR where Code_utilisateur = ") +
                         QString::number(code_utilisateur) + QStringLiteral(" and CODE_USINE = ") +
                         QString::number(code_usine));
        autorisee = r && !r->Fin();
    } catch (const std::exception& e) {
        Ecrit_journal(QStringLiteral("Droits illisibles : ") + QString::fromUtf8(e.what()));
    }
    Ecrit_journal(autorisee ? QStringLiteral("Elle l'est !") : QStringLiteral("Elle ne l'est pas !"));
    return autorisee;
}

// An empty text covers three cases: no such user, no address stored, or a failed read, of which
// only the last is journalled.
QString Renvoie_email_utilisateur(int code_utilisateur) {
    try {
        const auto v = Valeur_base_usines(QStringLiteral("Select EMAIL from UTILISATEUR where CODE_UTILISATEUR = ") +
                                          QString::number(code_utilisateur));
        return v ? Texte(*v) : QString();
    } catch (const std::exception& e) {
        Ecrit_journal(QStringLiteral("Adresse de l'utilisateur illisible : ") + QString::fromUtf8(e.what()));
        return QString();
    }
}

std::vector<Utilisateur> Lit_utilisateurs() {
    std::vector<Utilisateur> liste;
    auto r = Requete(QStringLiteral("Select * from UTILISATEUR order by NOM,LOGIN"));
    // The result already stands on its first row when returned, so the loop tests for the end
    // before reading and advances afterwards.
    for (; r && !r->Fin(); r->Suivant()) liste.push_back(Ligne_utilisateur(*r));
    return liste;
}

// The name "ATELIER" with the login "poste1" gives "ATELIER - (poste1)". The list's sort compares
// this same text, so changing its form also changes the order.
QString Entree_utilisateur(const Utilisateur& u) { return u.nom + QStringLiteral(" - (") + u.login + QLatin1Char(')'); }

std::optional<Utilisateur> Lit_utilisateur(int code) {
    auto r = Requete(QStringLiteral("Select * from UTILISATEUR where CODE_UTILISATEUR = ") + QString::number(code));
    if (!r || r->Fin()) return std::nullopt;
    return Ligne_utilisateur(*r);
}

// Both sides are upper-cased, so names differing only in case count as the same. The code excluded
// is that of the user being saved.
bool Nom_utilise_par_autre(const QString& nom, int code) {
    return Valeur_base_usines(
               QStringLiteral(
                   "Select CODE_UTILISATEUR from UTILISATEUR where Upper(NOM) = ? and CODE_UTILISATEUR <> ?"),
               {Texte_lie(nom.toUpper()), code})
        .has_value();
}

namespace {

// None written: the user no longer there, or (MariaDB, MySQL) written again as he was.
bool Utilisateur_present(int code) {
    auto r = Requete(QStringLiteral("Select CODE_UTILISATEUR from UTILISATEUR where CODE_UTILISATEUR = ") +
                     QString::number(code));
    return r && !r->Fin();
}

}  // namespace

// A count of 1 settles it without a second query. Otherwise the row is looked for, because MariaDB
// and MySQL may report 0 for an update that changes nothing; false therefore means that the user
// is gone.
bool Met_a_jour_utilisateur(int code, const QString& nom, const QString& email) {
    return Execute(QStringLiteral("Update UTILISATEUR set NOM = ?,EMAIL = ? where CODE_UTILISATEUR = ?"),
                   {Texte_lie(nom), Texte_lie(email), code}) == 1 ||
           Utilisateur_present(code);
}

void Supprime_utilisateurs(const std::vector<int>& codes) {
    // A user someone else deleted meanwhile is gone as wanted: any count will do.
    En_transaction([&] {
        // Rights go before their user, so no right is left pointing at a deleted user. All the
        // codes share one transaction: a failure on the third also restores the first two.
        for (int code : codes) {
            static_cast<void>(Execute(QStringLiteral("Delete from DROIT_UTILISATEUR where CODE_UTILISATEUR = ") +
                                      QString::number(code)));
            static_cast<void>(
                Execute(QStringLiteral("Delete from UTILISATEUR where CODE_UTILISATEUR = ") + QString::number(code)));
        }
    });
}

QStringList Lit_logins() {
    QStringList logins;
    for (const QVariant& v : Valeurs_base_usines(QStringLiteral("Select Login from UTILISATEUR order by Login")))
        logins << Texte(v);
    return logins;
}

std::vector<Usine_nommee> Lit_usines_par_nom() {
    std::vector<Usine_nommee> usines;
    auto r = Requete(QStringLiteral("Select CODE_USINE,NOM_USINE from USINES order by NOM_USINE"));
    // Columns are read by position, so their order in the SELECT matters: 0 is the code, 1 the
    // name.
    for (; r && !r->Fin(); r->Suivant()) usines.push_back({r->Valeur(0).toString().toInt(), Texte(r->Valeur(1))});
    return usines;
}

std::vector<int> Lit_droits_utilisateur(int code_utilisateur) {
    std::vector<int> usines;
    auto r = Requete(QStringLiteral("Select * from DROIT_UTILISATEUR where CODE_UTILISATEUR = ") +
                     QString::number(code_utilisateur));
    for (; r && !r->Fin(); r->Suivant()) usines.push_back(r->Valeur(QStringLiteral("CODE_USINE")).toString().toInt());
    return usines;
}

// An empty list is valid and leaves the user without any right. The deletion and the insertions
// share one transaction, so a failed insertion brings the former rights back.
void Ecrit_droits_utilisateur(int code_utilisateur, const std::vector<int>& usines) {
    const QString code = QString::number(code_utilisateur);
    En_transaction([&] {
        // The user's rights, whatever they were, are replaced by these.
        static_cast<void>(Execute(QStringLiteral("Delete from DROIT_UTILISATEUR where CODE_UTILISATEUR = ") + code));
        for (int usine : usines) {
            const QString sql = QStringLiteral("Insert into DROIT_UTILISATEUR(CODE_UTILISATEUR,CODE_USINE) values(") +
                                code + QLatin1Char(',') + QString::number(usine) + QLatin1Char(')');
            // Unlike the deletion, whose count depends on what was there, each insertion has to
            // add exactly one row.
            Verifie_lignes(Execute(sql), 1, sql);
        }
    });
}

// The comparison ignores case, so "Poste1" is refused when another user has "poste1". The code
// keeps the user's own row out of the search.
bool Login_utilise_par_autre(const QString& login, int code) {
    auto r = Base_usines_active().Requete(
        QStringLiteral("Select CODE_UTILISATEUR from UTILISATEUR where Upper(LOGIN) = ? and CODE_UTILISATEUR <> ?"),
        {login.toUpper(), code});
    return r && !r->Fin();
}

// Writes the login as well as the name and e-mail, leaving the other columns, such as ADMIN,
// untouched. As in Met_a_jour_utilisateur, a count other than 1 is settled by checking that the
// user still exists.
bool Ecrit_utilisateur(const Utilisateur& u) {
    return Base_usines_active().Execute(
               QStringLiteral("Update UTILISATEUR set LOGIN = ?, NOM = ?, EMAIL = ? where CODE_UTILISATEUR = ?"),
               {u.login, u.nom, u.email, u.code}) == 1 ||
           Utilisateur_present(u.code);
}

}  // namespace foundation
