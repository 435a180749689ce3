/*
 * Keeps in table FORMULE_ENVOYEE the highest version sent of each formula, keyed by factory,
 * stage, number and supplementation. Both public functions get their connection from Base() and
 * their key values from Cle(), and give up quietly when Base() yields null. A database error is
 * caught and journaled here, so it never stops the send that called.
 */
#include "transfer/dispatch/sent_versions.h"

#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/own_database/own_database.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/startup/journal.h"
#include "platform/database/transaction.h"
#include "platform/system/clock.h"

namespace transfer {

namespace {

const QString table = QStringLiteral("FORMULE_ENVOYEE");
// Shared by the select and the update: its four placeholders take the values of Cle(), in that
// same order.
const QString de_la_formule =
    QStringLiteral(" where CODE_USINE = ? and ETAPE = ? and NUMERO = ? and SUPPLEMENTATION = ?");

// The order matters twice: it follows the placeholders of the where clause and the first four
// columns of the insert.
QVariantList Cle(const QString& etape, const formula::Cle_formule& f) {
    return {int(factories::CODE_USINE), foundation::Texte_lie(etape), f.numero,
            foundation::Texte_lie(foundation::Texte_de_cle(f.supplementation))};
}

// The own database, its table ready; nothing when it is not open (a workstation without it, the
// tests of other roads).
platform::Connexion* Base() {
    const auto& ouverte = foundation::Base_fichier_active() ? foundation::base_usines : foundation::connexion_usines;
    if (!ouverte || !ouverte->Ouverte()) return nullptr;
    platform::Connexion& base = foundation::Base_usines_active();
    foundation::Prepare_table_propre(base, table);
    return &base;
}

}  // namespace

// Closed database, unknown formula and failed read all give nullopt: the caller cannot tell them
// apart.
std::optional<Version_envoyee> Derniere_version_envoyee(const QString& etape, const formula::Cle_formule& formule) {
    try {
        platform::Connexion* base = Base();
        if (!base) return std::nullopt;
        auto r = base->Requete(QStringLiteral("Select VERSION, ETAT, LIEU, DATE_ETAT from ") + table + de_la_formule,
                               Cle(etape, formule));
        if (r->Fin()) return std::nullopt;
        Version_envoyee v;
        v.version = r->Valeur(0).toInt();
        v.livree = r->Valeur(1).toString() == QLatin1String("L");
        v.lieu = r->Valeur(2).toString();
        // An unreadable date leaves an invalid QDateTime; the version and its state are still
        // returned.
        v.date = foundation::Lit_date_base(r->Valeur(3)).value_or(QDateTime());
        return v;
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Versions envoyées illisibles : ") + e.description);
        return std::nullopt;
    }
}

void Note_versions_envoyees(const QString& etape, const std::vector<formula::Cle_formule>& formules, bool livrees,
                            const QString& lieu) {
    if (formules.empty()) return;
    try {
        platform::Connexion* base = Base();
        if (!base) return;
        const QString etat = livrees ? QStringLiteral("L") : QStringLiteral("A");
        const QDateTime maintenant = platform::Maintenant();
        // One transaction for the whole list: an error on one formula leaves the loop before
        // Valide() is reached.
        platform::Transaction transaction(*base);
        for (const formula::Cle_formule& f : formules) {
            const QVariantList cle = Cle(etape, f);
            auto r = base->Requete(QStringLiteral("Select VERSION, ETAT from ") + table + de_la_formule, cle);
            if (r->Fin()) {
                const QString sql = QStringLiteral("Insert into ") + table +
                                    QStringLiteral(
                                        " (CODE_USINE,ETAPE,NUMERO,SUPPLEMENTATION,VERSION,ETAT,LIEU,"
                                        "DATE_ETAT) values (?,?,?,?,?,?,?,?)");
                base->Execute_une_ligne(
                    sql, cle + QVariantList{f.version, etat, foundation::Texte_lie(lieu.left(255)), maintenant});
                continue;
            }
            // With version 3 noted as waiting, sending 2 changes nothing, while 3 again updates
            // the place or marks it delivered. Once 3 is delivered, 3 put to wait is ignored, but
            // 4 put to wait replaces it and the state goes back to "A".
            const int32_t notee = r->Valeur(0).toInt();
            const bool deja_livree = r->Valeur(1).toString() == QLatin1String("L");
            // An older version changes nothing; the same one only once delivered, or waiting
            // elsewhere while not yet delivered.
            if (f.version < notee || (f.version == notee && deja_livree)) continue;
            const QString sql = QStringLiteral("Update ") + table +
                                QStringLiteral(" set VERSION = ?, ETAT = ?, LIEU = ?, DATE_ETAT = ?") + de_la_formule;
            // Here the key comes last, after the four values of the set clause, the reverse of the
            // insert. The place is cut to 255 characters in both.
            base->Execute_une_ligne(
                sql, QVariantList{f.version, etat, foundation::Texte_lie(lieu.left(255)), maintenant} + cle);
        }
        transaction.Valide();
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Versions envoyées non notées (") + lieu + QStringLiteral(") : ") +
                                  e.description);
    }
}

}  // namespace transfer
