#include "formula/formulation/schema_lookups.h"

#include "formula/formulation/formulation_query.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"

namespace formula {
namespace {

// The first value of the first row, as text; nothing when the statement did not run or found no row.
std::optional<QString> Premiere_valeur(const QString& requete, const QVariantList& valeurs = {}) {
    auto r = Lit_formulation(requete, valeurs);
    if (!r || r->Fin()) return std::nullopt;
    return Texte(r->Valeur(0));
}

}  // namespace

QString Renvoie_description_formule(const QString& numero) {
    if (numero.trimmed().isEmpty() || platform::Val(numero) == 0) return {};
    auto r = Lit_formulation(QStringLiteral("Select DESCR, NM from ") + Table_orben(QStringLiteral("SP_TAAL")) +
                                 QStringLiteral(" where SP_NR = ? and TAAL_CODE = 'FR'"),
                             {qint64(platform::Val(numero))});
    if (!r || r->Fin()) return {};
    return Texte(r->Valeur(QStringLiteral("DESCR"))).trimmed();
}

QString Renvoie_nom_systeme(int32_t systeme) {
    auto r = Lit_formulation(
        QStringLiteral("Select DESCR, NM from ") + Table_orben(QStringLiteral("SY")) + QStringLiteral(" where NR = ?"),
        {systeme});
    if (!r || r->Fin()) return {};
    const QString descr = Texte(r->Valeur(QStringLiteral("DESCR")));
    return descr.trimmed().isEmpty() ? Texte(r->Valeur(QStringLiteral("NM"))).trimmed() : descr;
}

int32_t Renvoie_numero_systeme(const QString& nom) {
    foundation::Ecrit_journal(QStringLiteral("Lecture code système..."));
    const auto v = Premiere_valeur(QStringLiteral("Select NR from ") + Table_orben(QStringLiteral("SY")) +
                                   QStringLiteral(" where NM like ") + Litteral(nom.trimmed() + QLatin1Char('%')));
    if (!v) return 0;
    const int32_t n = int32_t(platform::Val(*v));
    foundation::Ecrit_journal(QStringLiteral("Code système lu : ") + QString::number(n));
    return n;
}

int32_t Renvoie_numero_usine_production(int32_t formule, int32_t version_interne) {
    const auto v = Premiere_valeur(QStringLiteral("Select PL_NR from ") + Table_orben(QStringLiteral("FO")) +
                                       QStringLiteral(" where SP_NR = ? and VE_NR = ?"),
                                   {formule, version_interne});
    return v ? int32_t(platform::Val(*v)) : 0;
}

QString Renvoie_nom_usine_production(int32_t usine) {
    return Premiere_valeur(
               QStringLiteral("Select NM from ") + Table_orben(QStringLiteral("PL")) + QStringLiteral(" where NR = ?"),
               {usine})
        .value_or(QString());
}

int32_t Renvoie_code_nutriment_ORBEN(const QString& nom) {
    const auto v = Premiere_valeur(QStringLiteral("Select NR from ") + Table_orben(QStringLiteral("NU")) +
                                   QStringLiteral(" where NM like ") + Litteral(nom + QLatin1Char('%')));
    return v ? int32_t(platform::Val(*v)) : 0;
}

QString Renvoie_raison_version(int32_t formule, int32_t version_interne, QString& code) {
    // Bare table names: the reasons are read in the connection user's own schema. The language
    // condition stays outside the joins, so a reason without a French description gives no row.
    auto r = Lit_formulation(QStringLiteral("Select c.descr,b.code from st_pfo a join sp on a.sp_nr = sp.nr"
                                            " left join et_reason b on a.et_reason_nr = b.nr"
                                            " left join et_reason_taal c on a.et_reason_nr = c.et_reason_nr"
                                            " where sp.nr = ? and a.ve_nr = ? and C.taal_code = 'FR'"),
                             {QString::number(formule), version_interne});
    if (!r) return {};
    if (r->Fin()) {
        code.clear();
        return {};
    }
    code = Texte(r->Valeur(1));
    return Texte(r->Valeur(0));
}

QString Renvoie_description_mp(int32_t numero, const QString& langue) {
    const QString taal = langue.trimmed().isEmpty() ? QStringLiteral("FR") : langue.trimmed();
    if (auto r = Lit_formulation(QStringLiteral("Select DESCR from ") + Table_orben(QStringLiteral("GS_TAAL")) +
                                 QStringLiteral(" where GS_NR = ") + QString::number(numero) +
                                 QStringLiteral(" and TAAL_CODE = ") + Litteral(taal));
        r && !r->Fin())
        return Texte(r->Valeur(0)).trimmed();
    return Premiere_valeur(QStringLiteral("Select NM from ") + Table_orben(QStringLiteral("GS")) +
                           QStringLiteral(" where NR = ") + QString::number(numero))
        .value_or(QString())
        .trimmed();
}

}  // namespace formula
