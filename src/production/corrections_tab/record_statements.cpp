/*
 * Composes the deletions, insertion and flag update for EXPORT_FABRICATION and EXPORT_COMPOSANT,
 * and runs them on the connection passed in. A blank site is turned into the current factory's
 * before it is bound, so a statement stays within one site. Bound values pair with the question
 * marks by position: a change in a statement's text needs the same change in its list. The
 * insertion does not look for an existing row, so a caller rewriting a record deletes it first and
 * holds both steps in its own transaction.
 */
#include "production/corrections_tab/record_statements.h"

#include <cmath>

#include "factories/record/factory_record.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "production/retrieval/production_base.h"

namespace production {

using factories::usine;
using foundation::Texte_lie;

namespace {

constexpr int longueur_libelle = 35;

QString Site() { return usine.CODE_USINE_ORBEN.trimmed(); }
// A site of spaces counts as empty, and " 12 " is bound as "12".
QString Site(const QString& site) { return site.trimmed().isEmpty() ? Site() : site.trimmed(); }

// A value kept from the record read, or the one a record typed here takes.
QVariant Garde(const std::optional<QString>& garde, const QString& defaut) {
    // Nothing read differs from read but empty: a record that held Null goes back as Null and does
    // not pick up the default.
    if (!garde) return Texte_lie(defaut);
    if (garde->isEmpty()) return QVariant();
    return Texte_lie(*garde);
}

// Binds the site as it comes: the caller resolves a blank one first.
void Supprime_composants_site(const platform::Connexion_ptr& base, const QString& site, const QString& lot,
                              int32_t melange) {
    foundation::Execute_requete(QStringLiteral("Delete from ") + Table_production(QStringLiteral("EXPORT_COMPOSANT")) +
                                    QStringLiteral(" where ECOMP_NLOT = ? and ECOMP_CUSI = ? and ECOMP_NMEL = ?"),
                                {Texte_lie(lot), Texte_lie(site), melange}, base);
}

// Kilograms to the gram.
double Kilos(double tonnes) { return std::round(tonnes * 1000 * 1000) / 1000; }

}  // namespace

QString Date_heure_production(const QDateTime& moment) {
    // The quotes are part of the result, which goes into the statement as it stands: 5 March 2024
    // at 14:07:09 gives '2024-03-05 14:07:09'.
    if (Base_mysql())
        return QLatin1Char('\'') + moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
    // The two patterns describe the same text in different notations: minutes are mm for Qt but mi
    // for Oracle, where mm is the month whatever its case.
    return QStringLiteral("TO_DATE('") + moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
           QStringLiteral("', 'dd/mm/yyyy hh24:mi:ss')");
}

void Supprime_enregistrement(const platform::Connexion_ptr& base, const QString& site, const QString& lot,
                             int32_t melange, bool composants) {
    // Components go first: if the second deletion throws outside a transaction, the record is
    // still there to be deleted again.
    if (composants) Supprime_composants_site(base, Site(site), lot, melange);
    foundation::Execute_requete(QStringLiteral("Delete from ") +
                                    Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                                    QStringLiteral(" where EFAB_CUSI = ? and EFAB_NLOT = ? and EFAB_NMEL = ?"),
                                {Texte_lie(Site(site)), Texte_lie(lot), melange}, base);
}

void Insere_enregistrement(const platform::Connexion_ptr& base, const Enregistrement& e) {
    // The name is cut to its column before it is bound: no text of the user's reaches the statement.
    const QString libelle = e.libelle.trimmed();
    QVariant valeur_libelle;  // Null: no name, or a number
    // A name of 40 characters loses its last 5, and a name such as "1250" leaves the column Null.
    if (!libelle.isEmpty() && !platform::IsNumeric(libelle)) valeur_libelle = Texte_lie(libelle.left(longueur_libelle));
    // Fourteen columns take thirteen bound values, since the date, fourth in the list, is already
    // in the text. Quantities pass through Kilos: 1.2345678 tonnes is stored as 1234.568.
    foundation::Execute_requete(
        QStringLiteral("Insert into ") + Table_production(QStringLiteral("EXPORT_FABRICATION")) +
            QStringLiteral("(EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_DATE,EFAB_CFB,EFAB_CFS,EFAB_IFB,EFAB_PPF,EFAB_CPF,"
                           "EFAB_THEO,EFAB_REEL,EFAB_FLG,EFAB_LIBELLE,EFAB_SOCIETE) values (?,?,?,") +
            Date_heure_production(e.date) + QStringLiteral(",?,?,?,?,?,?,?,?,?,?)"),
        {Texte_lie(Site(e.site)), Texte_lie(e.lot), e.melange, e.code.isEmpty() ? QVariant() : Texte_lie(e.code),
         Texte_lie(e.supplementation), e.version, Garde(e.presentation, QStringLiteral("VRAC")),
         Garde(e.produit, e.code), Kilos(e.theorique), Kilos(e.reel), e.integre ? 1 : 0, valeur_libelle,
         Garde(e.societe, usine.CODE_REGION)},
        base);
}

void Supprime_composants(const platform::Connexion_ptr& base, const QString& site, const QString& lot,
                         std::optional<int32_t> melange) {
    QString sql = QStringLiteral("Delete from ") + Table_production(QStringLiteral("EXPORT_COMPOSANT")) +
                  QStringLiteral(" where ECOMP_NLOT = ? and ECOMP_CUSI = ?");
    QVariantList valeurs{Texte_lie(lot), Texte_lie(Site(site))};
    // The condition and its value are added together, both last, which keeps the positions
    // matched.
    if (melange) {
        sql += QStringLiteral(" and ECOMP_NMEL = ?");
        valeurs << *melange;
    }
    foundation::Execute_requete(sql, valeurs, base);
}

void Fixe_drapeau(const platform::Connexion_ptr& base, const QString& site, const QString& lot,
                  std::optional<int32_t> melange, bool integre) {
    QString sql = QStringLiteral("Update ") + Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                  QStringLiteral(" set EFAB_FLG = ? where EFAB_NLOT = ? and EFAB_CUSI = ?");
    // The flag comes first because the set clause precedes the conditions.
    QVariantList valeurs{integre ? 1 : 0, Texte_lie(lot), Texte_lie(Site(site))};
    if (melange) {
        sql += QStringLiteral(" and EFAB_NMEL = ?");
        valeurs << *melange;
    }
    foundation::Execute_requete(sql, valeurs, base);
}

// Journaled before the box opens, so the trace does not wait for the user's answer. The error is
// not thrown again: the caller has to stop its own work.
void Signale_erreur_base(const platform::Erreur_base& e) {
    const QString texte = QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") + e.description;
    foundation::Ecrit_journal(texte);
    platform::MsgBox(texte);
}

}  // namespace production
