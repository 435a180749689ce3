/*
 * Reads the factory names a user may see and deletes factories with the rows that depend on them.
 * A deletion goes from the double confirmation to one pass per name, which checks the right, loads
 * the factory into the shared record usine, asks about existing supplementations and labels, then
 * deletes on the formulation side and in the own database. The helpers take their settings from
 * that shared record, so it must be loaded before they run. A refusal or failure on one name does
 * not stop the next.
 */
#include "factories/list/factory_list.h"

#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "factories/record/own_base.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/journal.h"
#include "foundation/users/users_rights.h"
#include "platform/database/transaction.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"

namespace factories {
namespace {

using platform::Boutons;
using platform::Reponse;

// Any answer other than Oui counts as a refusal.
bool Oui(const QString& question) { return platform::MsgBox(question, Boutons::OuiNon) == Reponse::Oui; }

// Surrounding spaces and letter case are ignored, so " orben " matches; an empty origin does not,
// and its labels are then looked for in the own database.
bool Origine_orben(const QString& origine) {
    return origine.trimmed().compare(QLatin1String("ORBEN"), Qt::CaseInsensitive) == 0;
}

// The site number as it goes into a formulation statement: digits only.
QString Site(const QString& code) { return QString::number(qint64(platform::Val(code))); }

// A query on a formulation-side connection; false when there is none or it fails (journaled).
bool A_des_lignes(const platform::Connexion_ptr& base, const QString& requete) {
    // Without an open connection the answer is "no rows", so the caller asks no question.
    if (!base || !base->Ouverte()) return false;
    try {
        platform::Resultat_ptr r;
        foundation::Execute_requete(requete, base, &r);
        return r && !r->Fin();
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Contrôle impossible : ") + e.description);
        return false;
    }
}

// Case is ignored so that the spelling the database returns for its table names does not matter.
bool Table_existe(platform::Connexion& base, const QString& table) {
    for (const QString& t : base.Tables())
        if (t.compare(table, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The formulation side of a deletion: label scales and supplementations of the factory's site.
void Supprime_cote_formulation() {
    const QString site = Site(usine.CODE_USINE_ORBEN);
    QStringList tables;
    // This test and the one in Supprime_cote_propre are opposites on the label origin: a factory's
    // label scales are deleted either here or in ECHELLE_ETIQUETTE, not in both.
    if (usine.GESTION_SUPPL_ETIQ && Origine_orben(usine.TYPE_ORIGINE_ETIQ))
        tables << QStringLiteral("VESTRIM_ECHELLE_ETIQ");
    if (usine.GESTION_SUPPL_FORM) tables << table_form_suppl << table_detail_suppl << table_suppl;
    // The supplementation table names are variables that may be empty; an empty one is skipped,
    // since the statement would have no table.
    for (const QString& table : tables)
        if (!table.isEmpty())
            // Whatever rows of the site are there go.
            foundation::Execute_requete_sans_compte(
                QStringLiteral("Delete from ") + table + QStringLiteral(" where CODE_USINE = ") + site, {}, nullptr,
                true);
}

// The own database's rows of the factory, all or nothing.
void Supprime_cote_propre(int code) {
    platform::Connexion& base = Base_propre();
    platform::Transaction transaction(base);
    QStringList tables;
    if (usine.GESTION_SUPPL_ETIQ && !Origine_orben(usine.TYPE_ORIGINE_ETIQ) &&
        Table_existe(base, QStringLiteral("ECHELLE_ETIQUETTE")))
        tables << QStringLiteral("ECHELLE_ETIQUETTE");
    // USINES comes last, after the rows that carry its code. The count of factories on the same
    // site further down also relies on this row being gone already.
    tables << QStringLiteral("MASQUE_LOGO") << QStringLiteral("MASQUE_TEXTE") << QStringLiteral("MASQUE")
           << QStringLiteral("LOGO_ESPECE") << QStringLiteral("DESTINATION_SEQUENCE") << QStringLiteral("USINES_SUITE")
           << QStringLiteral("NUTRIMENTS_USINE") << QStringLiteral("DROIT_UTILISATEUR") << QStringLiteral("USINES");
    // A code reused by a later factory must not inherit rows (rights, settings) of this one.
    for (const QString& table : tables)
        Execute_journalise(base, QStringLiteral("Delete from ") + table + QStringLiteral(" where CODE_USINE = ?"),
                           {code});
    // Species and sequences are kept by site: they go with the last factory of the site.
    const QString site = usine.CODE_USINE_ORBEN.trimmed();
    // The deleted factory no longer counts here, so any result above zero means another factory
    // still uses the site. With two factories on site 12, deleting the first counts 1 and keeps
    // the species and sequences; deleting the second counts 0 and removes them. An empty site
    // skips the step, as there is no key to delete by.
    if (!site.isEmpty()) {
        auto r =
            Requete_journalisee(base, QStringLiteral("Select count(*) from USINES where CODE_USINE_ORBEN = ?"), {site});
        const bool autre = !r->Fin() && r->Valeur(0).toInt() > 0;
        r->Ferme();
        if (!autre)
            for (const char* table : {"ESPECE_USINE", "SEQ_QUAMBERIO"})
                Execute_journalise(base,
                                   QStringLiteral("Delete from %1 where CODE_USINE = ?").arg(QLatin1String(table)),
                                   {qlonglong(platform::Val(site))});
    }
    // Reached only when no statement above has thrown; otherwise the exception goes to
    // Supprime_usine, which shows it and does not count the factory.
    transaction.Valide();
}

// One factory: true when it was deleted.
bool Supprime_usine(const QString& nom) {
    const int code = foundation::Renvoie_code_usine(nom);
    if (!foundation::Usine_autorisee(code, foundation::CODE_UTILISATEUR)) {
        platform::MsgBox(QStringLiteral("Vous n'avez pas de droits sur l'usine ") + nom + QStringLiteral(" !"));
        return false;
    }
    // From here on usine describes this factory, and the checks and both deletion steps depend on
    // it. A failed read stops before any question or deletion.
    CODE_USINE = int16_t(code);
    if (!Lit_usine(int16_t(code))) return false;

    if (Origine_orben(usine.TYPE_ORIGINE_ETIQ))
        foundation::Ouverture_base_oracle(foundation::OraDatabaseOrigEtiq, usine.DSN_ORIGINE_ETIQ,
                                          usine.UID_ORIGINE_ETIQ, usine.PWD_ORIGINE_ETIQ);
    // The supplementation check uses the label connection when it is open and falls back on the
    // formulation connection otherwise.
    const platform::Connexion_ptr formulation =
        foundation::OraDatabaseOrigEtiq && foundation::OraDatabaseOrigEtiq->Ouverte() ? foundation::OraDatabaseOrigEtiq
                                                                                      : foundation::OraDatabaseOrig;
    const QString site = Site(usine.CODE_USINE_ORBEN);

    // The conditions run from cheapest to dearest: settings first, then the query, and the
    // question only when rows were found. Declining returns before anything is deleted.
    if (usine.GESTION_SUPPL_FORM && Origine_orben(usine.TYPE_ORIGINE) && !table_suppl.isEmpty() &&
        A_des_lignes(formulation,
                     QStringLiteral("Select * from ") + table_suppl + QStringLiteral(" where Code_usine = ") + site) &&
        !Oui(QStringLiteral("Il existe des supplémentations pour l'usine ") + nom +
             QStringLiteral(", voulez-vous vraiment la supprimer ?")))
        return false;

    // Labels are looked up by site number on the formulation side but by factory code in the own
    // database, so the two branches use different keys.
    bool etiquettes = false;
    if (Origine_orben(usine.TYPE_ORIGINE_ETIQ)) {
        etiquettes = A_des_lignes(foundation::OraDatabaseOrigEtiq,
                                  QStringLiteral("Select * from VESTRIM_ECHELLE_ETIQ where Code_usine = ") + site);
    } else {
        try {
            platform::Connexion& base = Base_propre();
            // The own database may lack this table; testing first keeps that case from being
            // treated as a query error.
            if (Table_existe(base, QStringLiteral("ECHELLE_ETIQUETTE"))) {
                auto r = Requete_journalisee(
                    base, QStringLiteral("Select * from ECHELLE_ETIQUETTE where Code_usine = ?"), {code});
                etiquettes = !r->Fin();
                r->Ferme();
            }
        } catch (const platform::Erreur_base& e) {
            foundation::Ecrit_journal(QStringLiteral("Contrôle impossible : ") + e.description);
        }
    }
    if (etiquettes && !Oui(QStringLiteral("Il existe des étiquettes pour l'usine ") + nom +
                           QStringLiteral(", voulez-vous vraiment la supprimer ?")))
        return false;

    // The formulation side goes first: if it throws, the own-database transaction has not started
    // and the factory stays in the list.
    try {
        Supprime_cote_formulation();
        Supprime_cote_propre(code);
    } catch (const platform::Erreur_base& e) {
        platform::MsgBox(
            QStringLiteral("Impossible de supprimer l'usine ") + nom + QStringLiteral(" : ") + e.description,
            Boutons::Ok, platform::Icone::Critique);
        return false;
    }
    return true;
}

}  // namespace

// The join on DROIT_UTILISATEUR gives one line per right, so "distinct" keeps a factory with two
// right rows for the user from appearing twice.
QStringList Liste_usines_visibles() {
    QStringList noms;
    try {
        platform::Connexion& base = Base_propre();
        auto r =
            foundation::droits_administrateur
                ? Requete_journalisee(base, QStringLiteral("Select NOM_USINE from USINES order by NOM_USINE"))
                : Requete_journalisee(base,
                                      QStringLiteral("Select distinct U.NOM_USINE from USINES U, DROIT_UTILISATEUR D "
                                                     "where U.CODE_USINE = D.CODE_USINE and D.CODE_UTILISATEUR = ? "
                                                     "order by U.NOM_USINE"),
                                      {int(foundation::CODE_UTILISATEUR)});
        for (; !r->Fin(); r->Suivant()) noms << r->Valeur(0).toString();
        r->Ferme();
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Liste des usines illisible : ") + e.description);
        // Names read before the failure are dropped: the caller gets the complete list or an empty
        // one, not a partial one.
        noms.clear();
    }
    return noms;
}

// The second question is asked only after a yes to the first. -1 is kept apart from 0 so that the
// caller can tell "not confirmed" from "confirmed, but nothing deleted".
int Supprime_usines(const QStringList& noms) {
    if (noms.isEmpty()) return -1;
    const bool une = noms.size() == 1;
    if (!Oui(une ? QStringLiteral("Etes-vous vraiment sûr de vouloir supprimer cette usine ?")
                 : QStringLiteral("Etes-vous vraiment sûr de vouloir supprimer ces usines ?")) ||
        !Oui(une ? QStringLiteral("Cette usine sera définitivement supprimée, voulez vous vraiment faire cela ?")
                 : QStringLiteral("Ces usines seront définitivement supprimées, voulez vous vraiment faire cela ?")))
        return -1;
    int supprimees = 0;
    // Each name is handled on its own: of three names with one refused, the other two are still
    // deleted and the result is 2.
    for (const QString& nom : noms)
        if (Supprime_usine(nom.trimmed())) ++supprimees;
    return supprimees;
}

QString Message_usines_effacees(int nombre) {
    if (nombre <= 0) return QStringLiteral("Aucune usine effacée !");
    return nombre == 1 ? QStringLiteral("Usine effacée !") : QStringLiteral("Usines effacées !");
}

}  // namespace factories
