/*
 * Chooses the connection each SQL statement runs on, runs it there and turns failures into
 * platform::Erreur_base. The ordinary forms go through Cible, which journals the statement and
 * returns its connection, or nothing when the statement is to be skipped. Reading forms hand back
 * a result set and refuse writes, while writing forms return, compare or deliberately drop the row
 * count. Statements for the factory production base go through Sur_base_recup instead, which
 * reopens the connection and tries again. The target connections, the factory settings and the
 * debug flag are program-wide state, so they must be set before a call relies on them.
 */
#include "foundation/databases/query_runner.h"

#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"

namespace foundation {
namespace {

// Tests only that the pointer holds something: a connection object that exists but is closed
// passes here. The reference is valid as long as the caller's pointer keeps the object alive.
platform::Connexion& Ouverte(const Connexion_ptr& base) {
    if (!base)
        throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                    QStringLiteral("L'opération demandée n'est pas autorisée si l'objet est fermé."));
    return *base;
}

}  // namespace

// Compares leading characters only: "  show tables" is cut to "SHOW T", whose first four letters
// match. A statement opening with WITH, a parenthesis or an SQL comment counts as a write, so the
// reading forms refuse it.
bool Est_requete_selection(const QString& requete) {
    const QString debut = requete.trimmed().left(6).toUpper();
    return debut == QLatin1String("SELECT") || debut.left(4) == QLatin1String("SHOW");
}

// The connection a statement runs on; nothing when nothing runs. Throws when the connection it
// goes to holds nothing.
Connexion_ptr Cible(const QString& requete, const QVariantList& valeurs, const Connexion_ptr& base,
                    bool base_formulation) {
    // Only the debug mode keeps a journal: the statement is written out for it alone.
    if (mode_debogage) Ecrit_journal(QStringLiteral("Requète     : ") + platform::Requete_lisible(requete, valeurs));
    // The journal line is already written at this point, so a statement that is then skipped still
    // appears in it.
    Connexion_ptr cible;
    if (base_formulation) {
        // The formulation schema exists only for the factories fed by it.
        if (parametres_connexion_usine.TYPE_ORIGINE != QLatin1String("ORBEN")) return nullptr;
        cible = base ? base : (OraDatabaseOrig ? OraDatabaseOrig : OraDatabaseOrigEtiq);
    } else if (base) {
        cible = base;
    } else if (!Est_requete_selection(requete) && configuration_site.base_usines_access) {
        // Only writes are diverted to base_usines; a query without a base reads connexion_usines
        // even in the file mode.
        cible = base_usines;
    } else {
        cible = connexion_usines;
    }
    // Called for its exception alone. It lets callers read an empty return from Cible as "nothing
    // to run", never as a missing connection.
    Ouverte(cible);
    return cible;
}

bool Execute_requete(const QString& requete, const Connexion_ptr& base, platform::Resultat_ptr* resultat,
                     bool base_formulation) {
    return Execute_requete(requete, QVariantList(), base, resultat, base_formulation);
}

bool Execute_requete(const QString& requete, const QVariantList& valeurs, const Connexion_ptr& base,
                     platform::Resultat_ptr* resultat, bool base_formulation) {
    // Emptied before any check can throw, so the caller never mistakes an earlier result set for
    // this one.
    if (resultat) resultat->reset();
    // A statement that writes would drop its count of rows here.
    if (!Est_requete_selection(requete))
        throw platform::Erreur_base(erreur_instruction_sans_compte,
                                    QStringLiteral("Instruction d'écriture lancée comme une requête : ") + requete);
    const Connexion_ptr cible = Cible(requete, valeurs, base, base_formulation);
    // True does not prove that the query ran: a caller using base_formulation must test the result
    // set before reading it.
    if (!cible) return true;
    auto r = cible->Requete(requete, valeurs);
    if (resultat) *resultat = std::move(r);
    return true;
}

long Execute_requete(const QString& requete, const Connexion_ptr& base, bool base_formulation) {
    return Execute_requete(requete, QVariantList(), base, base_formulation);
}

long Execute_requete(const QString& requete, const QVariantList& valeurs, const Connexion_ptr& base,
                     bool base_formulation) {
    const Connexion_ptr cible = Cible(requete, valeurs, base, base_formulation);
    // This 0 looks the same as a statement that ran and matched no row.
    if (!cible) return 0;
    return cible->Execute(requete, valeurs);
}

// Builds the error without throwing it. The statement is appended after the arg calls, so a "%1"
// inside it is left as it is.
platform::Erreur_base Erreur_lignes(const QString& requete, const QVariantList& valeurs, long ecrites, long attendues) {
    return platform::Erreur_base(
        erreur_lignes_inattendues,
        QStringLiteral("L'instruction a écrit %1 ligne(s) au lieu de %2 : ").arg(ecrites).arg(attendues) +
            platform::Requete_lisible(requete, valeurs));
}

void Verifie_lignes(long ecrites, long attendues, const QString& requete, const QVariantList& valeurs) {
    if (ecrites != attendues) throw Erreur_lignes(requete, valeurs, ecrites, attendues);
}

void Execute_requete_lignes(const QString& requete, const QVariantList& valeurs, const Connexion_ptr& base,
                            long attendues, bool base_formulation) {
    const Connexion_ptr cible = Cible(requete, valeurs, base, base_formulation);
    if (!cible) return;
    const long ecrites = cible->Execute(requete, valeurs);
    // The rows are already written when the count is compared, so without a surrounding
    // transaction the exception does not take them back.
    if (ecrites != attendues) throw Erreur_lignes(requete, valeurs, ecrites, attendues);
}

void Execute_requete_sans_compte(const QString& requete, const QVariantList& valeurs, const Connexion_ptr& base,
                                 bool base_formulation) {
    if (const Connexion_ptr cible = Cible(requete, valeurs, base, base_formulation))
        cible->Execute_sans_compte(requete, valeurs);
}

long Execute_ecriture(const QString& requete, const QVariantList& valeurs, const Connexion_ptr& base) {
    if (mode_debogage) Ecrit_journal(QStringLiteral("Requète     : ") + platform::Requete_lisible(requete, valeurs));
    // Unlike Cible, the choice depends on the mode alone, not on the kind of statement, and the
    // formulation schema is never considered.
    const Connexion_ptr& cible = base ? base : (configuration_site.base_usines_access ? base_usines : connexion_usines);
    return Ouverte(cible).Execute(requete, valeurs);
}

bool Execute_requete_recup(const QString& requete, Connexion_ptr* connexion, platform::Resultat_ptr* resultat,
                           bool reconnecter) {
    return Execute_requete_recup(requete, QVariantList(), connexion, resultat, reconnecter);
}

namespace {

// Runs `f` on the factory production base by the rule of Execute_requete_recup: reopened first with
// `reconnecter`, three attempts, reopened after each failure but the last.
template <typename Instruction>
void Sur_base_recup(Connexion_ptr* connexion, bool reconnecter, Instruction&& f) {
    // A reference, so reopening replaces the caller's own pointer or the shared one. When the
    // caller's pointer is empty, the shared connection is used and the caller's stays empty.
    Connexion_ptr& cible = (connexion && *connexion) ? *connexion : AdoConnectionRecupUsine;

    // The production base is opened again as it was opened; one never opened takes the factory's
    // settings in the MySQL form.
    auto reconnecte = [&] {
        if (Reouverture_connexion_ado(cible)) return;
        const auto& p = parametres_connexion_usine;
        Ouverture_connexion_ado(cible, p.DSN_RECUP_USINE, p.UID_RECUP_USINE, p.PWD_RECUP_USINE, p.BASE_RECUP_USINE,
                                false,
                                p.FORMAT_RECUP_USINE == QLatin1String("MYSQL") || p.FORMAT_RECUP_USINE.isEmpty());
    };

    if (reconnecter) reconnecte();
    // With three attempts, failures 1 and 2 reopen and loop, and failure 3 is rethrown unchanged.
    for (int tentative = 1;; ++tentative) {
        try {
            // Ouverte is inside the try on purpose: an empty connection counts as a failed attempt
            // and so gets opened, leaving two attempts for the statement.
            f(Ouverte(cible));
            return;
        } catch (const platform::Erreur_base&) {
            if (tentative >= tentatives_requete_recup) throw;
            // An exception raised by the reopening itself leaves the loop at once, whatever
            // attempts remain.
            reconnecte();
        }
    }
}

}  // namespace

bool Execute_requete_recup(const QString& requete, const QVariantList& valeurs, Connexion_ptr* connexion,
                           platform::Resultat_ptr* resultat, bool reconnecter) {
    if (resultat) resultat->reset();
    // A statement that writes would drop its count of rows here.
    if (!Est_requete_selection(requete))
        throw platform::Erreur_base(erreur_instruction_sans_compte,
                                    QStringLiteral("Instruction d'écriture lancée comme une requête : ") + requete);
    // The lambda may run several times, so it sets the caller's result only after the query has
    // succeeded.
    Sur_base_recup(connexion, reconnecter, [&](platform::Connexion& base) {
        auto r = base.Requete(requete, valeurs);
        if (r->Nb_champs() == 0) r.reset();  // no rows: the result set stays closed
        if (resultat) *resultat = std::move(r);
    });
    return true;
}

void Execute_requete_recup_sans_compte(const QString& requete, const QVariantList& valeurs, Connexion_ptr* connexion,
                                       bool reconnecter) {
    // A failure may come after the statement took effect, so it must bear repeating: setting a
    // mark to 1 does, adding 1 to a counter does not.
    Sur_base_recup(connexion, reconnecter,
                   [&](platform::Connexion& base) { base.Execute_sans_compte(requete, valeurs); });
}

// Bypasses Cible: nothing is journaled and no default connection is chosen, so an empty base gives
// -1 like any other database error.
int Execute_requete_oo4o(const QString& requete, const Connexion_ptr& base, bool option) {
    Q_UNUSED(option);
    try {
        return static_cast<int>(Ouverte(base).Execute(requete));
    } catch (const platform::Erreur_base&) {
        return -1;
    }
}

// Qt tells a null QString from an empty one, and a null one would be bound as SQL NULL.
QVariant Texte_lie(const QString& texte) { return texte.isNull() ? QVariant(QStringLiteral("")) : QVariant(texte); }

// Null and empty texts both give the word. A text the caller has already quoted, even '', has two
// characters and passes through unchanged.
QString Renvoie_texte_ou_null(const QString& texte) { return texte.isEmpty() ? QStringLiteral("Null") : texte; }

}  // namespace foundation
