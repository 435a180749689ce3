/*
 * Goes back from a supplemented or mineral formula to its base formula by reading the current
 * table, then the archive when the current one gives nothing. The two lookups by factory code
 * share Premiere_ligne, which takes the first row, so the "order by" of each query decides which
 * row wins. The two lookups by management code share Code_base and read the current table alone.
 * Output parameters are written after a row has been found, so a caller that gets an empty result
 * finds its own values unchanged.
 */
#include "formula/supplementation/bases.h"

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/supplementation/supplementation.h"
#include "formula/supplementation/supplementation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"

namespace formula {
namespace {

using foundation::Texte_lie;

// The first row's two or three texts; False when there is none.
bool Premiere_ligne(platform::Resultat_ptr r, QStringList& valeurs, int nb) {
    // A failed statement and an empty result are treated alike, and `valeurs` is not touched in
    // either case.
    if (!r || r->Fin()) return false;
    valeurs.clear();
    for (int i = 0; i < nb; ++i) valeurs << Texte(r->Valeur(i)).trimmed();
    r->Ferme();
    return true;
}

// The base code by management code: `absent` when no row, empty when the statement fails.
QString Code_base(const QString& colonne, const QString& code) {
    // The column name is joined into the statement because a name cannot be bound; it must stay a
    // constant of the code, as in the two callers below.
    auto r = suppl::Lit(QStringLiteral("Select ") + colonne + QStringLiteral(" from ") + factories::table_form_suppl +
                            QStringLiteral(" where CODE_USINE = ? and CODE_GESCOM = ?"),
                        {Site_lie(), Texte_lie(code)});
    // The two outcomes must stay apart: a failed read gives an empty text, while no row means the
    // code is itself a base. For instance "1234", absent from the table, comes back as "1234".
    if (!r) return QString();
    if (r->Fin()) return code;
    return Texte(r->Valeur(0)).trimmed();
}

}  // namespace

QString Renvoie_base_formule_supplementee(const QString& code, QString& code_supplementation, const QDateTime& date,
                                          const QString& site) {
    using namespace factories;
    QStringList v;
    if (Premiere_ligne(
            suppl::Lit(QStringLiteral("Select CODE_USINE_BASE, CODE_SUPPLEMENTATION from ") + table_form_suppl +
                           QStringLiteral(" where CODE_USINE = ? and CODE_FORMULE_USINE = ?"),
                       {Site_lie(site), Texte_lie(code)}),
            v, 2)) {
        code_supplementation = v[1];
        return v[0];
    }
    QString requete = QStringLiteral("Select CODE_USINE_BASE, CODE_SUPPLEMENTATION from ") + table_form_suppl_arch +
                      QStringLiteral(" where CODE_USINE = ? and CODE_FORMULE_USINE = ?");
    QVariantList valeurs{Site_lie(site), Texte_lie(code)};
    // The bound is kept to the second: for a date on the 20th at 08:00, the rows accepted have
    // their last order on the 13th at 08:00 or later. Its value is appended last because its
    // question mark comes last.
    if (date.isValid()) {
        requete += QStringLiteral(" and DATE_DERNIERE_COMMANDE >= to_date(?,'dd/mm/yyyy hh24:mi:ss')");
        valeurs << date.addDays(-7).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    // Ascending order, with the first row alone being read, is what selects the oldest last order.
    requete += QStringLiteral(" order by DATE_DERNIERE_COMMANDE");
    if (!Premiere_ligne(suppl::Lit(requete, valeurs), v, 2)) return QString();
    code_supplementation = v[1];
    return v[0];
}

// The date has no name because it plays no part in the search: the result is the same whatever the
// caller passes.
QString Renvoie_base_formule_minerale(const QString& code, QString& code_mineral_1, QString& code_mineral_2,
                                      const QDateTime&, const QString& site) {
    using namespace factories;
    QStringList v;
    const QString colonnes = QStringLiteral("Select CODE_USINE_BASE, CODE_MINERAL_1, CODE_MINERAL_2 from ");
    const QString conditions = QStringLiteral(" where CODE_USINE = ? and CODE_FORMULE_USINE = ?");
    const QVariantList valeurs{Site_lie(site), Texte_lie(code)};
    // The && stops at the first success, so the archive is queried only when the current table
    // gave no row. Both queries select the same three columns, which lets the code below read `v`
    // without knowing which table filled it.
    if (!Premiere_ligne(
            suppl::Lit(colonnes + table_form_min + conditions + QStringLiteral(" order by DATE_CREATION desc"),
                       valeurs),
            v, 3) &&
        !Premiere_ligne(
            suppl::Lit(colonnes + table_form_min_arch + conditions + QStringLiteral(" order by DATE_ARCHIVAGE desc"),
                       valeurs),
            v, 3))
        return QString();
    code_mineral_1 = v[1];
    code_mineral_2 = v[2];
    return v[0];
}

QString Renvoie_code_usine_base(const QString& code) { return Code_base(QStringLiteral("CODE_USINE_BASE"), code); }

QString Renvoie_code_gestion_base(const QString& code) { return Code_base(QStringLiteral("CODE_GESCOM_BASE"), code); }

QString Renvoie_correspondance_supplementation(const QString& code) {
    // This table is in the management base, so the query goes straight to Lit_formulation on that
    // connection and does not pass through the factory test of suppl::Lit.
    const auto& base = foundation::OraDatabaseGescom;
    if (!base || !base->Ouverte()) return QString();
    const auto& usine = factories::usine;
    auto r = Lit_formulation(
        QStringLiteral("Select corr_data1, Corr_cod1 from gencorr where corr_typ = 'SPL' and corr_ste = ? "
                       "and Corr_ste2 = ? and Corr_data1 = ?"),
        {Texte_lie(usine.CODE_SITE_ORIG_SUPPL), Texte_lie(usine.CODE_SITE_DEST_SUPPL), Texte_lie(code)}, base);
    if (!r || r->Fin()) return QString();
    // Column 0 is the code that was searched for; column 1 holds its counterpart.
    return Texte(r->Valeur(1)).trimmed();
}

}  // namespace formula
