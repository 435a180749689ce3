/*
 * Routes SQL to the current factory's production base, MySQL or Oracle, and moves the batch flags
 * that keep two retrievals from posting the same batch. The engine is chosen again at each call
 * from the global usine, so a change of factory between two calls redirects the second. Flag
 * changes go from Change_drapeaux_valides, which opens the connection and the transaction, to
 * Change_drapeaux, which groups the batches, then to one update per group. Change_drapeaux relies
 * on its caller's transaction, since it sets savepoints and never commits. Failures travel as
 * platform::Erreur_base, and the flag functions turn them into an answer for each batch where they
 * can.
 */
#include "production/retrieval/production_base.h"

#include <algorithm>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/startup/journal.h"
#include "platform/database/transaction.h"

namespace production {

using factories::usine;

// The match is exact, case and blanks included: "mysql" is no production base, and its lines would
// then be posted as those of files.
bool Source_base(const QString& format_recup) {
    for (const char* f : {"MYSQL", "QIR", "ZOV", "MOVANE"})
        if (format_recup == QLatin1String(f)) return true;
    return false;
}

bool Base_mysql() { return usine.FORMAT_RECUP_USINE == QLatin1String("MYSQL"); }

// The result is pasted into the statement's text, not bound, so callers pass constant table names.
// A schema made only of blanks counts as none.
QString Table_production(const QString& table) {
    const QString schema = usine.UID_RECUP_USINE.trimmed();
    return schema.isEmpty() ? table : schema + QLatin1Char('.') + table;
}

// The text carries its own quotes or to_date call and goes into the SQL as it stands: 5 March 2024
// gives '2024/03/05' for MySQL.
QString Date_production(const QDate& jour) {
    if (Base_mysql()) return QLatin1Char('\'') + jour.toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char('\'');
    return foundation::Formate_to_date(jour);
}

void Execute_production(const QString& sql, const QVariantList& valeurs, platform::Resultat_ptr* resultat) {
    if (Base_mysql()) {
        foundation::Execute_requete_recup(sql, valeurs, nullptr, resultat);
        return;
    }
    // Without its own connection the query runner would take the program's own database.
    if (!foundation::OraDatabaseRecupUsine)
        throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                    QStringLiteral("La base de production de l'usine n'est pas ouverte."));
    foundation::Execute_requete(sql, valeurs, foundation::OraDatabaseRecupUsine, resultat);
}

void Execute_production_sans_compte(const QString& sql, const QVariantList& valeurs) {
    if (Base_mysql()) {
        foundation::Execute_requete_recup_sans_compte(sql, valeurs);
        return;
    }
    if (!foundation::OraDatabaseRecupUsine)
        throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                    QStringLiteral("La base de production de l'usine n'est pas ouverte."));
    foundation::Execute_requete_sans_compte(sql, valeurs, foundation::OraDatabaseRecupUsine);
}

platform::Connexion_ptr Connexion_production() {
    platform::Connexion_ptr base =
        Base_mysql() ? foundation::AdoConnectionRecupUsine : foundation::OraDatabaseRecupUsine;
    // Only the MySQL kind is reopened here; a closed Oracle connection goes straight to the throw
    // below.
    if (Base_mysql() && (!base || !base->Ouverte()))
        foundation::Reouverture_connexion_ado(foundation::AdoConnectionRecupUsine);
    // Taken again from the global, because the local copy was made before the reopening.
    base = Base_mysql() ? foundation::AdoConnectionRecupUsine : foundation::OraDatabaseRecupUsine;
    if (!base || !base->Ouverte())
        throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                    QStringLiteral("La base de production de l'usine n'est pas ouverte."));
    return base;
}

// The form a stand-in stores, "yyyy-mm-dd hh:mm:ss", is read at once, without the time zone's
// rules: only its day is used, and a retrieval reads thousands.
std::optional<QDateTime> Date_lot(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString();
        // For "2024-03-05 14:30:00", the first ten characters are the day and those from position
        // 11 the time. Any other shape, or an impossible day or hour, falls through to
        // formula::Date.
        if (t.size() == 19 && t.at(4) == QLatin1Char('-') && t.at(10) == QLatin1Char(' ')) {
            const QDate jour = QDate::fromString(t.left(10), Qt::ISODate);
            const QTime heure = QTime::fromString(t.mid(11), Qt::ISODate);
            if (jour.isValid() && heure.isValid()) return QDateTime(jour, heure, Qt::UTC);
        }
    }
    return formula::Date(v);
}

bool Drapeau_reserve(int drapeau) { return drapeau == drapeau_reserve || drapeau == drapeau_reserve_repris; }

namespace {

// Batches of one expected flag, `attendu` or any waiting value (a Null one included), and of one
// mix: their numbers in one list under the site and the mix, which every engine looks up in its
// key, batch after batch, in a single pass over the rows it finds. (Each batch's whole key in an
// "or" of its own cost three bound values a batch, and SQLite then gathered the rows before
// writing them.) The flag's condition stands outside the list: inside it, it would be weighed for
// every batch at every row the engine finds.
long Change_drapeaux_sur(const platform::Connexion_ptr& base, const std::vector<const Lot_usine*>& lots,
                         std::optional<int> attendu, int vers) {
    QString sql = QStringLiteral("Update ") + Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                  QStringLiteral(" set EFAB_FLG = ") + QString::number(vers) +
                  QStringLiteral(" where EFAB_CUSI = ? and EFAB_NMEL = ? and EFAB_NLOT in (");
    // The values follow the order of the question marks: site, mix, then the batches. The mix
    // comes from the first batch alone, so the list must not be empty and its batches must share
    // one mix.
    QVariantList valeurs{foundation::Texte_lie(usine.CODE_USINE_ORBEN), lots.front()->melange};
    for (size_t k = 0; k < lots.size(); ++k) {
        sql += k > 0 ? QStringLiteral(",?") : QStringLiteral("?");
        valeurs << foundation::Texte_lie(lots[k]->lot);
    }
    // Without coalesce, a Null flag compared with the list would give neither true nor false, and
    // a batch never flagged would not be found. Null and 4 count as waiting; 1, 2 and 3 do not.
    sql += attendu ? QStringLiteral(") and EFAB_FLG = ") + QString::number(*attendu)
                   : QStringLiteral(") and coalesce(EFAB_FLG,0) not in (1,2,3)");
    return foundation::Execute_ecriture(sql, valeurs, base);
}

}  // namespace

std::vector<Issue_drapeau> Change_drapeaux(const platform::Connexion_ptr& base, const std::vector<Lot_usine>& lots,
                                           int vers) {
    std::vector<Issue_drapeau> issues(lots.size());
    // The batches by the flag they are expected to hold and by their mix, fifty a statement.
    std::map<std::pair<std::optional<int>, int32_t>, std::vector<size_t>> par_attendu;
    // Positions are kept rather than batches, so that each answer lands at its batch's place in
    // the caller's list whatever the grouping. 120 batches of one flag and mix make statements of
    // 50, 50 and 20.
    for (size_t k = 0; k < lots.size(); ++k) par_attendu[{lots[k].drapeau, lots[k].melange}].push_back(k);
    constexpr size_t par_instruction = 50;
    for (const auto& [cle, indices] : par_attendu)
        for (size_t debut = 0; debut < indices.size(); debut += par_instruction) {
            const std::optional<int> attendu = cle.first;
            const size_t fin = std::min(indices.size(), debut + par_instruction);
            std::vector<const Lot_usine*> tranche;
            for (size_t k = debut; k < fin; ++k) tranche.push_back(&lots[indices[k]]);
            if (tranche.size() > 1) {
                platform::Point_de_sauvegarde point(*base);
                bool tous = false;
                try {
                    // The count must equal the group's size: 49 rows for 50 batches does not tell
                    // which one was missed. A batch listed twice also falls short, since its row
                    // is changed once.
                    tous = Change_drapeaux_sur(base, tranche, attendu, vers) == long(tranche.size());
                } catch (const platform::Erreur_base&) {
                    // Which batch the base refuses: batch by batch below.
                }
                // A group that fell short must be undone before the retry: rows it had already
                // changed would no longer hold the expected flag, and their batches would be
                // reported as unchanged.
                if (tous) {
                    point.Valide();
                    for (size_t k = debut; k < fin; ++k) issues[indices[k]].change = true;
                    continue;
                }
                // A batch no longer as expected (or a key of several rows): which, batch by batch.
                point.Annule();
            }
            for (size_t k = debut; k < fin; ++k) {
                try {
                    issues[indices[k]].change = Change_drapeaux_sur(base, {&lots[indices[k]]}, attendu, vers) > 0;
                } catch (const platform::Erreur_base& e) {
                    // The refusal stays with this batch and the loop goes on to the next ones.
                    foundation::Journalise_erreur(e);
                    issues[indices[k]].refus = e.description.section(QLatin1Char('\n'), 0, 0).trimmed();
                }
            }
        }
    return issues;
}

std::vector<Issue_drapeau> Change_drapeaux_valides(const std::vector<Lot_usine>& lots, int vers) {
    if (lots.empty()) return {};
    try {
        const platform::Connexion_ptr production = Connexion_production();
        platform::Transaction transaction(*production);
        std::vector<Issue_drapeau> issues = Change_drapeaux(production, lots, vers);
        // The commit stands inside the try, so when it fails the answers gathered above are
        // dropped and every batch is reported refused.
        transaction.Valide();
        return issues;
    } catch (const platform::Erreur_base& e) {
        foundation::Journalise_erreur(e);
        return std::vector<Issue_drapeau>(lots.size(),
                                          {false, e.description.section(QLatin1Char('\n'), 0, 0).trimmed()});
    }
}

std::map<std::pair<QString, int32_t>, int> Lit_lots_reserves() {
    std::map<std::pair<QString, int32_t>, int> reserves;
    platform::Resultat_ptr r;
    Execute_production(QStringLiteral("Select EFAB_NLOT, EFAB_NMEL, EFAB_FLG from ") +
                           Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                           QStringLiteral(" where EFAB_CUSI = ? and EFAB_FLG in (2,3)"),
                       {foundation::Texte_lie(usine.CODE_USINE_ORBEN)}, &r);
    for (; r && !r->Fin(); r->Suivant())
        reserves[{r->Valeur(0).toString(), int32_t(r->Valeur(1).toLongLong())}] = int(r->Valeur(2).toLongLong());
    return reserves;
}

long Marque_fabrication_integree(const QDate& jour, const QString& code_usine, double tonnes) {
    // The day runs from its midnight to before the next, so a batch made at any hour matches.
    // Unless the factory counts in tonnes, 2.5 is looked up as 2500. Rows claimed with 2 or 3 are
    // flagged too; those already at 1 are left out of the count.
    return foundation::Execute_ecriture(
        QStringLiteral("Update ") + Table_production(QStringLiteral("EXPORT_FABRICATION")) +
            QStringLiteral(" set EFAB_FLG = 1 where EFAB_DATE >= ") + Date_production(jour) +
            QStringLiteral(" and EFAB_DATE < ") + Date_production(jour.addDays(1)) +
            QStringLiteral(" and EFAB_CUSI = ? and EFAB_CFB = ? and EFAB_REEL = ? and coalesce(EFAB_FLG,0) <> 1"),
        {foundation::Texte_lie(usine.CODE_USINE_ORBEN), foundation::Texte_lie(code_usine),
         usine.USINE_EN_TONNES ? tonnes : tonnes * 1000},
        Connexion_production());
}

void Cree_tables_production(platform::Connexion& base) {
    // EFAB_FLG has no default, so a row inserted without it holds Null, which the flag updates
    // read as waiting. Creation fails if the table already exists.
    base.Execute_sans_compte(QStringLiteral(
        "CREATE TABLE EXPORT_FABRICATION (EFAB_CUSI VARCHAR(10) NOT NULL, EFAB_NLOT VARCHAR(20) NOT NULL, "
        "EFAB_NMEL INTEGER NOT NULL, EFAB_DATE DATETIME, EFAB_CFB VARCHAR(20), EFAB_CFS VARCHAR(10), "
        "EFAB_IFB DOUBLE, EFAB_PPF VARCHAR(10), EFAB_CPF VARCHAR(20), EFAB_THEO DOUBLE, EFAB_REEL DOUBLE, "
        "EFAB_FLG INTEGER, EFAB_LIBELLE VARCHAR(35), EFAB_SOCIETE VARCHAR(10), "
        "PRIMARY KEY (EFAB_CUSI, EFAB_NLOT, EFAB_NMEL))"));
    // Serves searches by site and range of days, such as the one in Marque_fabrication_integree.
    base.Execute_sans_compte(
        QStringLiteral("CREATE INDEX EXPORT_FABRICATION_DATE ON EXPORT_FABRICATION (EFAB_CUSI, EFAB_DATE)"));
    // The key adds the raw material to the batch's own key, so a material appears once per batch
    // and mix. No foreign key ties these rows to their batch: deleting the batch leaves them.
    base.Execute_sans_compte(
        QStringLiteral("CREATE TABLE EXPORT_COMPOSANT (ECOMP_SOCIETE VARCHAR(10), ECOMP_CUSI VARCHAR(10) NOT NULL, "
                       "ECOMP_NLOT VARCHAR(20) NOT NULL, ECOMP_NMEL INTEGER NOT NULL, ECOMP_CMP VARCHAR(20) NOT NULL, "
                       "ECOMP_THEO DOUBLE, ECOMP_REEL DOUBLE, ECOMP_FLG INTEGER, "
                       "PRIMARY KEY (ECOMP_CUSI, ECOMP_NLOT, ECOMP_NMEL, ECOMP_CMP))"));
}

}  // namespace production
