#include "formula/formulation/schema_lookups.h"

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"

namespace formula {
namespace {

// The integer a text of a number stands for, as decimal text: what goes into a statement for a key
// typed or read as text.
QString Nombre(const QString& texte) { return QString::number(qint64(platform::Val(texte))); }

QString Site_courant() { return factories::usine.CODE_USINE_ORBEN.trimmed(); }

// The first value of the first row, as text; nothing when the statement did not run or found no row.
std::optional<QString> Premiere_valeur(const QString& requete) {
    auto r = Lit_formulation(requete);
    if (!r || r->Fin()) return std::nullopt;
    return Texte(r->Valeur(0));
}

}  // namespace

QString Nettoie_code_administratif(const QString& code) {
    QString r;
    for (const QChar c : code)
        if (c.isLetterOrNumber() || c == QLatin1Char(',')) r += c;
    return r;
}

QString Renvoie_description_formule(const QString& numero) {
    if (numero.trimmed().isEmpty() || platform::Val(numero) == 0) return {};
    auto r =
        Lit_formulation(QStringLiteral("Select DESCR, NM from ") + Table_orben(QStringLiteral("SP_TAAL")) +
                        QStringLiteral(" where SP_NR = ") + Nombre(numero) + QStringLiteral(" and TAAL_CODE = 'FR'"));
    if (!r || r->Fin()) return {};
    return Texte(r->Valeur(QStringLiteral("DESCR"))).trimmed();
}

QString Renvoie_nom_systeme(int32_t systeme) {
    auto r = Lit_formulation(QStringLiteral("Select DESCR, NM from ") + Table_orben(QStringLiteral("SY")) +
                             QStringLiteral(" where NR = ") + QString::number(systeme));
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
                                   QStringLiteral(" where SP_NR = ") + QString::number(formule) +
                                   QStringLiteral(" and VE_NR = ") + QString::number(version_interne));
    return v ? int32_t(platform::Val(*v)) : 0;
}

QString Renvoie_nom_usine_production(int32_t usine) {
    return Premiere_valeur(QStringLiteral("Select NM from ") + Table_orben(QStringLiteral("PL")) +
                           QStringLiteral(" where NR = ") + QString::number(usine))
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
                                            " where sp.nr = '") +
                             QString::number(formule) + QStringLiteral("' and a.ve_nr = ") +
                             QString::number(version_interne) + QStringLiteral(" and C.taal_code = 'FR'"));
    if (!r) return {};
    if (r->Fin()) {
        code.clear();
        return {};
    }
    code = Texte(r->Valeur(1));
    return Texte(r->Valeur(0));
}

QString Renvoie_mp_par_code_usine(const QString& code) {
    if (factories::usine.ENVOI_CODES_MATIERES_USINE) return code;
    auto r = Lit_formulation(QStringLiteral("Select GS_NR, CODE_ADM from ") + Table_orben(QStringLiteral("SY_GS")) +
                             QStringLiteral(" where SY_NR = ") + Litteral(Site_courant()) +
                             QStringLiteral(" and CODE_ADM like ") + Litteral(code + QLatin1Char('%')));
    if (!r) return QStringLiteral("0");
    for (; !r->Fin(); r->Suivant()) {
        const QString nettoye = Nettoie_code_administratif(Texte(r->Valeur(QStringLiteral("CODE_ADM"))));
        if (nettoye == code || nettoye.section(QLatin1Char(','), 0, 0) == code)
            return QString::number(qint64(platform::Val(Texte(r->Valeur(QStringLiteral("GS_NR"))))));
    }
    return QStringLiteral("0");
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

QString Renvoie_formule_par_code_usine(const QString& code, bool toutes, int32_t version_affichee,
                                       const QString& site) {
    const QString systeme = site.trimmed().isEmpty() ? Site_courant() : site.trimmed();
    const QString versions =
        version_affichee == 0 ? QString()
                              : QStringLiteral(" and exists (select 1 from ") + Table_orben(QStringLiteral("ST_PFO")) +
                                    QStringLiteral(" P where P.SP_NR = SP.NR and P.VE_NR_TOON = ") +
                                    QString::number(version_affichee) + QLatin1Char(')');
    if (factories::usine.CODE_ADMIN_DANS_TABLE) {
        return Premiere_valeur(QStringLiteral("Select SP.NR from ") + Table_orben(QStringLiteral("COR_OBJ")) +
                               QStringLiteral(" C, ") + Table_orben(QStringLiteral("SP")) +
                               QStringLiteral(" SP where C.COR_TYPE_NR = 21 and C.CODE_EXT1 = ") + Litteral(code) +
                               QStringLiteral(" and C.COR_NR = ") + Litteral(systeme) +
                               QStringLiteral(" and SP.SY_NR = C.COR_NR and SP.NR = to_number(C.CODE_INT1)") + versions)
            .value_or(QString());
    }
    if (factories::usine.ENVOI_CODES_FORM_USINE) return code;
    auto r = Lit_formulation(
        QStringLiteral("Select SP.CODE_ADM, SP.NR from ") + Table_orben(QStringLiteral("SP")) +
        QStringLiteral(" SP where SP.SY_NR = ") + Litteral(systeme) + QStringLiteral(" and (SP.CODE_ADM like ") +
        Litteral(code + QLatin1Char('%')) + QStringLiteral(" or SP.CODE_ADM like ") +
        Litteral(QStringLiteral("%,") + code + QLatin1Char('%')) + QLatin1Char(')') + versions +
        (toutes ? QStringLiteral(" order by SP.LA desc") : QStringLiteral(" and SP.LA = 1 order by SP.DT_CRE desc")));
    if (!r) return {};
    for (; !r->Fin(); r->Suivant()) {
        QString nettoye = Nettoie_code_administratif(Texte(r->Valeur(0)));
        if (nettoye.startsWith(QLatin1Char(','))) nettoye.remove(0, 1);
        if (nettoye.section(QLatin1Char(','), 0, 0) == code.trimmed())
            return QString::number(qint64(platform::Val(Texte(r->Valeur(1)))));
    }
    return {};
}

}  // namespace formula
