#include "production/posting/posted_batches.h"

#include <QRandomGenerator>
#include <algorithm>

#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/own_database/own_schema.h"
#include "platform/database/database.h"
#include "platform/database/transaction.h"
#include "platform/system/clock.h"

namespace production {

using foundation::Texte_lie;

namespace {

const QString table = QStringLiteral("LOT_EN_INTEGRATION");
const QString du_lot = QStringLiteral(" where SITE = ? and LOT = ? and MELANGE = ?");


QVariantList Valeurs(const Cle_lot& c) { return {Texte_lie(c.site), foundation::Texte_de_cle(c.lot), c.melange}; }

}  // namespace

Registre_lots::Registre_lots() : base(foundation::Base_usines_active()) {
    // A data source prepared before its numbers were kept as Texte_de_cle writes them (longer), or
    // before the tonnes posted were kept, is brought up to date.
    foundation::Prepare_table_propre(base, table);
}

std::map<Cle_lot, Etat_lot> Registre_lots::Lit(const QString& site) {
    std::map<Cle_lot, Etat_lot> lus;
    auto r = base.Requete(
        QStringLiteral("Select LOT, MELANGE, ETAT from ") + table + QStringLiteral(" where SITE = ? and ETAT <> 'F'"),
        {Texte_lie(site)});
    for (; !r->Fin(); r->Suivant()) {
        const Cle_lot cle{site, foundation::Texte_lu_de_cle(r->Valeur(0).toString()), r->Valeur(1).toInt()};
        lus[cle] = r->Valeur(2).toString() == QLatin1String("I") ? Etat_lot::Integre : Etat_lot::En_cours;
    }
    return lus;
}

std::map<Cle_lot, Lot_integre> Registre_lots::Integres(const std::vector<Cle_lot>& lots) {
    std::map<Cle_lot, Lot_integre> lus;
    // Fifty batches a statement, each by its whole key.
    constexpr size_t par_instruction = 50;
    for (size_t debut = 0; debut < lots.size(); debut += par_instruction) {
        const size_t fin = std::min(lots.size(), debut + par_instruction);
        QString sql = QStringLiteral("Select SITE, LOT, MELANGE, DATE_INTEGRATION, TONNES from ") + table +
                      QStringLiteral(" where ETAT = 'F' and (");
        QVariantList valeurs;
        for (size_t k = debut; k < fin; ++k) {
            if (k > debut) sql += QStringLiteral(" or ");
            sql += QStringLiteral("(SITE = ? and LOT = ? and MELANGE = ?)");
            valeurs << Valeurs(lots[k]);
        }
        auto r = base.Requete(sql + QLatin1Char(')'), valeurs);
        for (; !r->Fin(); r->Suivant())
            lus[{r->Valeur(0).toString(), foundation::Texte_lu_de_cle(r->Valeur(1).toString()), r->Valeur(2).toInt()}] =
                {r->Valeur(3).toDateTime(), r->Valeur(4).toDouble()};
    }
    return lus;
}

QString Registre_lots::Note_en_cours(const std::vector<Cle_lot>& lots, bool remplace,
                                     const std::vector<double>& tonnes) {
    // A mark no other posting has, even one of a run that ended before its records went.
    const QString groupe = QString::number(QRandomGenerator::global()->generate64(), 16);
    const QDateTime maintenant = platform::Maintenant();
    const QString insertion =
        QStringLiteral("Insert into ") + table + QStringLiteral(" (SITE,LOT,MELANGE,ETAT,GROUPE,TONNES) values ");
    const QString ligne = QStringLiteral("(?,?,?,'E',?,?)");
    platform::Transaction transaction(base);
    // The embedded file takes many rows a statement; a data source, whatever its engine, one.
    const size_t par_instruction = foundation::Base_fichier_active() && !remplace ? 100 : 1;
    QString sql;
    for (size_t debut = 0; debut < lots.size(); debut += par_instruction) {
        const size_t fin = std::min(lots.size(), debut + par_instruction);
        QVariantList valeurs;
        for (size_t k = debut; k < fin; ++k) {
            // What an earlier run noted of the batch, if anything.
            if (remplace) base.Execute_sans_compte(QStringLiteral("Delete from ") + table + du_lot, Valeurs(lots[k]));
            valeurs << Valeurs(lots[k]) << groupe << (k < tonnes.size() ? tonnes[k] : 0.0);
        }
        if (fin - debut != par_instruction || sql.isEmpty()) {
            sql = insertion + ligne;
            for (size_t k = debut + 1; k < fin; ++k) sql += QLatin1Char(',') + ligne;
        }
        foundation::Verifie_lignes(base.Execute(sql, valeurs), long(fin - debut), sql, valeurs);
    }
    const QString date =
        QStringLiteral("Update ") + table + QStringLiteral(" set DATE_INTEGRATION = ? where GROUPE = ?");
    foundation::Verifie_lignes(base.Execute(date, {maintenant, groupe}), long(lots.size()), date, {maintenant, groupe});
    transaction.Valide();
    return groupe;
}

void Registre_lots::Note_integres(const QString& groupe, const std::vector<Cle_lot>& refuses) {
    platform::Transaction transaction(base);
    // The refused batches are forgotten, whatever is left of their records; the others of the group
    // are posted, however many there are (none when all were refused).
    // Only while still the group's: a batch taken over meanwhile by another machine is noted by it.
    for (const Cle_lot& c : refuses)
        base.Execute_sans_compte(QStringLiteral("Delete from ") + table + du_lot + QStringLiteral(" and GROUPE = ?"),
                                 Valeurs(c) << groupe);
    base.Execute_sans_compte(QStringLiteral("Update ") + table + QStringLiteral(" set ETAT = 'I' where GROUPE = ?"),
                             {groupe});
    transaction.Valide();
}

void Registre_lots::Efface_marques(const QString& groupe, const std::vector<Cle_lot>& non_marques,
                                   const std::vector<Cle_lot>& autres) {
    platform::Transaction transaction(base);
    // The batches left to flag leave the group, whose records then go at once.
    // A batch without a record (none was noted for it) has none to take out of the group.
    for (const Cle_lot& c : non_marques)
        base.Execute_sans_compte(QStringLiteral("Update ") + table + QStringLiteral(" set GROUPE = '-'") + du_lot,
                                 Valeurs(c));
    // Whatever records are left of the group and of the other batches are flagged, and kept: a batch
    // the factory sets waiting again is not taken for a new one.
    if (!groupe.isEmpty())
        base.Execute_sans_compte(QStringLiteral("Update ") + table + QStringLiteral(" set ETAT = 'F' where GROUPE = ?"),
                                 {groupe});
    for (const Cle_lot& c : autres)
        base.Execute_sans_compte(QStringLiteral("Update ") + table + QStringLiteral(" set ETAT = 'F'") + du_lot,
                                 Valeurs(c));
    transaction.Valide();
}

void Registre_lots::Change_etat(const std::vector<Cle_lot>& lots, Etat_lot etat) {
    if (lots.empty()) return;
    const QString valeur = etat == Etat_lot::Integre  ? QStringLiteral("I")
                           : etat == Etat_lot::Marque ? QStringLiteral("F")
                                                      : QStringLiteral("E");
    platform::Transaction transaction(base);
    // A batch without a record (posted before batches were remembered) has no state to change.
    for (const Cle_lot& c : lots)
        base.Execute_sans_compte(QStringLiteral("Update ") + table + QStringLiteral(" set ETAT = ?") + du_lot,
                                 QVariantList{valeur} + Valeurs(c));
    transaction.Valide();
}

void Registre_lots::Oublie(const std::vector<Cle_lot>& lots) {
    if (lots.empty()) return;
    platform::Transaction transaction(base);
    // Forgotten, whatever is left of each record.
    for (const Cle_lot& c : lots) base.Execute_sans_compte(QStringLiteral("Delete from ") + table + du_lot, Valeurs(c));
    transaction.Valide();
}

}  // namespace production
