/*
 * Translates formula and raw-material numbers into administrative codes and back, by queries built
 * as text on the formulation base, plus one on the management base. Each lookup first tests the
 * factory's settings, which may answer without a query or send it to another table. The
 * code-to-number searches let SQL select candidates, and where the match must be exact the cleaned
 * code is compared again in C++. The number-to-code readers share one working code through
 * Code_de_travail, filled by Renvoie_codes_admin_formule or Renvoie_codes_admin_mp, and take their
 * field from it. Text put into a statement goes through Litteral or Motif_commence_par.
 */
#include "formula/codes/administrative_codes.h"

#include <functional>
#include <optional>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/databases/connections.h"
#include "platform/text/format.h"

namespace formula {
namespace {

using factories::usine;

// Read from usine at each call, so a change of current factory applies from the next lookup on.
QString Site_courant() { return usine.CODE_USINE_ORBEN.trimmed(); }

// A number read from a base, as decimal text (Oracle may hand NUMBER columns over as decimals).
QString Numero_texte(const QVariant& valeur) { return QString::number(qint64(platform::Val(Texte(valeur)))); }

// The first value of the first row, as text; nothing when the statement did not run or found no row.
std::optional<QString> Premiere_valeur(const QString& requete, const platform::Connexion_ptr& base = nullptr) {
    // A null base is the default and stands for the formulation connection. A failed statement and
    // an empty result both give nullopt, so callers cannot tell them apart.
    auto r = Lit_formulation(requete, base);
    if (!r || r->Fin()) return std::nullopt;
    return Texte(r->Valeur(0));
}

// The code a field reader works on: the caller's when it holds one, else the stored code read
// once and left in the caller's variable.
QString Code_de_travail(QString* code_adm, const std::function<QString()>& lecture) {
    // An empty text counts as not yet read, so for a formula with no code each reader queries
    // again. The caller has to clear the variable before moving to another number, or the readers
    // go on using the previous code.
    if (code_adm && !code_adm->isEmpty()) return *code_adm;
    const QString code = lecture();
    if (code_adm) *code_adm = code;
    return code;
}

// The factory code of a formula in the table mode.
QString Code_usine_table(const QString& numero) {
    // CODE_INT1 holds the formula number as text. It is converted by to_number for the join, so a
    // stored "0123" still meets formula 123.
    return Premiere_valeur(QStringLiteral("Select C.CODE_EXT1 from ") + Table_orben(QStringLiteral("COR_OBJ")) +
                           QStringLiteral(" C,") + Table_orben(QStringLiteral("SP")) +
                           QStringLiteral(" SP where C.COR_TYPE_NR = 21 and C.COR_NR = SP.SY_NR "
                                          " and SP.NR = to_number(C.CODE_INT1) and SP.NR = ") +
                           Litteral(numero))
        .value_or(QString())
        .trimmed();
}

QString Code_cont(const QString& numero) {
    return Premiere_valeur(QStringLiteral("Select CODE_CONT from ") + Table_orben(QStringLiteral("SP")) +
                           QStringLiteral(" where SY_NR = ") + Litteral(Site_courant()) + QStringLiteral(" and NR = ") +
                           Litteral(numero))
        .value_or(QString())
        .trimmed();
}

}  // namespace

// The closing "%" is added after the loop so that it alone stays a wildcard, and Litteral comes
// last so that it quotes the finished pattern. For example A_1 becomes 'A\_1%' escape '\', which
// matches "A_12" but not "AB12".
QString Motif_commence_par(const QString& debut) {
    QString motif;
    for (const QChar c : debut) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) motif += QLatin1Char('\\');
        motif += c;
    }
    return Litteral(motif + QLatin1Char('%')) + QStringLiteral(" escape '\\'");
}

// The settings are tested in order: the table mode, then the mode where the code is already the
// number, then the search in SP.CODE_ADM. Only the last one uses `toutes` and `version_affichee`,
// and only the last one trims the code.
QString Renvoie_formule_par_code_usine(const QString& code, bool toutes, int32_t version_affichee, const QString& site,
                                       bool* lue) {
    const QString systeme = site.trimmed().isEmpty() ? Site_courant() : site.trimmed();
    // Set to true at the start so that the paths that need no statement count as successful. Only
    // a statement that did not run turns it to false; a search that finds nothing leaves it true.
    if (lue) *lue = true;
    if (code.isEmpty()) return {};
    if (usine.CODE_ADMIN_DANS_TABLE) {
        // Kept to the site asked for: a factory code may be held by formulas of several sites.
        auto r = Lit_formulation(QStringLiteral("select SP.NR from ") + Table_orben(QStringLiteral("COR_OBJ")) +
                                 QStringLiteral(" C,") + Table_orben(QStringLiteral("SP")) +
                                 QStringLiteral(" SP where C.COR_TYPE_NR = 21 and C.COR_NR=SP.SY_NR "
                                                " and SP.NR = to_number(C.CODE_INT1) and C.CODE_EXT1 = ") +
                                 Litteral(code) + QStringLiteral(" and SP.SY_NR = ") + Litteral(systeme));
        if (!r && lue) *lue = false;
        return r && !r->Fin() ? QString::number(qint64(platform::Val(Texte(r->Valeur(0))))) : QString();
    }
    // The code is handed back as received, without checking that such a formula exists.
    if (usine.ENVOI_CODES_FORM_USINE) return code;

    const QString cherche = code.trimmed();
    QString requete =
        QStringLiteral("Select SP.CODE_ADM,SP.NR from ") + Table_orben(QStringLiteral("SP")) + QStringLiteral(" SP");
    // ST_PFO is joined only when a version is asked for. Joined without that condition, it would
    // repeat a formula for each of its versions and drop those that have none.
    if (version_affichee != 0)
        requete += QLatin1Char(',') + Table_orben(QStringLiteral("ST_PFO")) + QStringLiteral(" ST_PFO ");
    requete += QStringLiteral(" where SP.SY_NR = ") + Litteral(systeme);
    if (version_affichee != 0)
        requete += QStringLiteral(" and ST_PFO.SY_NR = SP.SY_NR and SP.NR = ST_PFO.SP_NR and ST_PFO.VE_NR_TOON = ") +
                   QString::number(version_affichee);
    if (!toutes) requete += QStringLiteral(" and SP.LA = 1 ");
    // These patterns only narrow the search: "12" also brings back "123,7". The second one finds
    // codes stored with a leading comma, such as ",12,7".
    requete += QStringLiteral(" and (SP.CODE_ADM like ") + Motif_commence_par(cherche) +
               QStringLiteral(" or SP.CODE_ADM like ") + Motif_commence_par(QLatin1Char(',') + cherche) +
               QLatin1Char(')');
    // The loop below returns the first exact match, so this order decides which formula wins when
    // several hold the same code.
    requete += toutes ? QStringLiteral(" order by SP.LA DESC") : QStringLiteral(" order by SP.DT_CRE DESC");
    auto r = Lit_formulation(requete);
    if (!r) {
        if (lue) *lue = false;
        return {};
    }
    for (; !r->Fin(); r->Suivant()) {
        QString nettoye = Nettoie_code_administratif_signale(Texte(r->Valeur(0)));
        // Without its leading comma ",12,7" becomes "12,7", whose first field "12" equals the code
        // searched. Left in place, the comma would make the first field empty. For "123,7" the
        // first field is "123" and the row is passed over.
        if (nettoye.startsWith(QLatin1Char(','))) nettoye.remove(0, 1);
        if (nettoye.section(QLatin1Char(','), 0, 0) == cherche) return Numero_texte(r->Valeur(1));
    }
    return {};
}

QString Renvoie_formule_par_code_gestion(const QString& code, bool toutes, const QString& site) {
    const QString systeme = site.trimmed().isEmpty() ? Site_courant() : site.trimmed();
    if (usine.CODE_ADMIN_DANS_TABLE) return {};
    if (usine.ENVOI_CODES_FORM_GESTION) return code;
    QString requete = QStringLiteral("Select NR,CODE_ADM from ") + Table_orben(QStringLiteral("SP")) +
                      QStringLiteral(" where SY_NR = ") + Litteral(systeme);
    if (!toutes) requete += QStringLiteral(" and LA = 1 ");
    // INSTR compares plain text, so "%" and "_" need no escape here. The comma in front keeps the
    // first field out, but nothing closes the field: "45" is found in "12,45" and also in
    // "12,450".
    requete += QStringLiteral(" and INSTR(CODE_ADM,") + Litteral(QLatin1Char(',') + code) + QStringLiteral(") <> 0");
    if (toutes) requete += QStringLiteral(" order by LA DESC");
    auto r = Lit_formulation(requete);
    if (!r || r->Fin()) return {};
    return Numero_texte(r->Valeur(0));
}

// Cleans each candidate with Nettoie_code_administratif, not the variant that reports dropped
// characters, since the rows scanned may belong to materials the user did not ask for.
QString Renvoie_mp_par_code_usine(const QString& code) {
    if (usine.ENVOI_CODES_MATIERES_USINE) return code;
    auto r = Lit_formulation(QStringLiteral("Select GS_NR,CODE_ADM from ") + Table_orben(QStringLiteral("SY_GS")) +
                             QStringLiteral(" where SY_NR = ") + Litteral(Site_courant()) +
                             QStringLiteral(" and CODE_ADM like ") + Motif_commence_par(code));
    if (!r) return {};
    for (; !r->Fin(); r->Suivant()) {
        const QString nettoye = Nettoie_code_administratif(Texte(r->Valeur(1)));
        // The comparison with the whole code serves a code that itself holds a comma: "12,7" can
        // equal a full code but not a first field. For "12" the first field decides, so "12,7"
        // matches and "123" does not.
        if (nettoye == code || nettoye.section(QLatin1Char(','), 0, 0) == code) return Numero_texte(r->Valeur(0));
    }
    return QStringLiteral("0");
}

QString Renvoie_mp_par_code_gestion(const QString& code) {
    if (usine.ENVOI_CODES_MATIERES_GESTION) return code;
    // SUBSTR takes the last n + 1 characters of the trimmed code. For "45" in "12,45", n is 2 and
    // the length 5, so 3 characters from position 3 give ",45", a match. In "1,45,9" INSTR finds
    // ",45" but the last three characters are "5,9", so the row is refused.
    const QString n = QString::number(code.size());
    const QString fin = Litteral(QLatin1Char(',') + code);
    auto r = Lit_formulation(QStringLiteral("Select GS_NR from ") + Table_orben(QStringLiteral("SY_GS")) +
                             QStringLiteral(" where SY_NR = ") + Litteral(Site_courant()) +
                             QStringLiteral(" and INSTR(CODE_ADM,") + fin +
                             QStringLiteral(") <> 0 and SUBSTR(Trim(CODE_ADM),LENGTH(Trim(CODE_ADM)) - ") + n +
                             QLatin1Char(',') + QString::number(code.size() + 1) + QStringLiteral(") = ") + fin);
    if (!r) return {};
    if (!r->Fin()) return Numero_texte(r->Valeur(0));
    // No code whose last field is the code: a code of one field.
    r = Lit_formulation(QStringLiteral("Select GS_NR from ") + Table_orben(QStringLiteral("SY_GS")) +
                        QStringLiteral(" where SY_NR = ") + Litteral(Site_courant()) +
                        QStringLiteral(" and CODE_ADM = ") + Litteral(code));
    // The second statement has its own failure test, so that "0" is answered only when both
    // searches ran and found nothing.
    if (!r) return {};
    return r->Fin() ? QStringLiteral("0") : Numero_texte(r->Valeur(0));
}

QString Renvoie_codes_admin_formule(const QString& numero) {
    // Both settings are needed to skip the query. With one alone, the stored code is still read
    // for the sake of the other fields.
    if (usine.ENVOI_CODES_FORM_USINE && usine.ENVOI_CODES_FORM_GESTION) return numero;
    const QString code_cont = usine.COMPATIBILITE_DANS_TABLE ? Code_cont(numero) : QString();
    // In the table mode Renvoie_code_usine_formule does not come back to this method: it gives the
    // number or reads COR_OBJ. That keeps the two from calling each other without end.
    if (usine.CODE_ADMIN_DANS_TABLE)
        return Assemble_code_formule(Renvoie_code_usine_formule(numero), {}, code_cont, {});
    const QString code_adm = Premiere_valeur(QStringLiteral("Select CODE_ADM from ") +
                                             Table_orben(QStringLiteral("SP")) + QStringLiteral(" where SY_NR = ") +
                                             Litteral(Site_courant()) + QStringLiteral(" and NR = ") + Litteral(numero))
                                 .value_or(QString());
    // code_cont is empty unless COMPATIBILITE_DANS_TABLE is set.
    return Normalise_code_formule(code_adm, code_cont);
}

// The settings answer before Code_de_travail is reached, so in those modes `code_adm` is neither
// read nor filled, and the next reader given the same variable may still have to query.
QString Renvoie_code_usine_formule(const QString& numero, QString* code_adm) {
    if (usine.ENVOI_CODES_FORM_USINE) return numero;
    if (usine.CODE_ADMIN_DANS_TABLE) return Code_usine_table(numero);
    return Code_usine_formule(Code_de_travail(code_adm, [&] { return Renvoie_codes_admin_formule(numero); }));
}

QString Renvoie_code_gestion_formule(const QString& numero, QString* code_adm) {
    if (usine.ENVOI_CODES_FORM_GESTION) return numero;
    if (usine.CODE_ADMIN_DANS_TABLE) return {};
    return Code_gestion_formule(Code_de_travail(code_adm, [&] { return Renvoie_codes_admin_formule(numero); }));
}

QString Renvoie_code_compatibilite_formule(const QString& numero, QString* code_adm) {
    // Queried at each call in this mode, whatever `code_adm` holds, since the value comes from a
    // column of its own.
    if (usine.COMPATIBILITE_DANS_TABLE) return Code_cont(numero);
    return Code_compatibilite_formule(Code_de_travail(code_adm, [&] { return Renvoie_codes_admin_formule(numero); }));
}

// No setting answers directly for this field: it is taken from the working code in every mode.
QString Renvoie_code_label_formule(const QString& numero, QString* code_adm) {
    return Code_label_formule(Code_de_travail(code_adm, [&] { return Renvoie_codes_admin_formule(numero); }));
}

QString Renvoie_codes_admin_mp(const QString& numero) {
    if (usine.ENVOI_CODES_MATIERES_USINE && usine.ENVOI_CODES_MATIERES_GESTION) return numero;
    const auto code = Premiere_valeur(QStringLiteral("Select CODE_ADM from ") + Table_orben(QStringLiteral("SY_GS")) +
                                      QStringLiteral(" where SY_NR = ") + Litteral(Site_courant()) +
                                      QStringLiteral(" and GS_NR = ") + Litteral(numero));
    // A statement that fails and a material that is not found both end as an empty string, without
    // going through the cleaning.
    return code ? Nettoie_code_administratif_signale(code->trimmed()) : QString();
}

QString Renvoie_code_usine_mp(const QString& numero, QString* code_adm) {
    if (usine.ENVOI_CODES_MATIERES_USINE) return numero;
    return Code_usine_mp(Code_de_travail(code_adm, [&] { return Renvoie_codes_admin_mp(numero); }));
}

QString Renvoie_code_gestion_mp(const QString& numero, QString* code_adm) {
    if (usine.ENVOI_CODES_MATIERES_GESTION) return numero;
    return Code_gestion_mp(Code_de_travail(code_adm, [&] { return Renvoie_codes_admin_mp(numero); }));
}

QString Renvoie_code_externe_cor_obj(int32_t type, int32_t numero, const QString& code) {
    // A numeric code is compared as a number, so "007" also finds a row stored as "7". Seventeen
    // significant digits are enough to write a double without changing its value. Any other code
    // is compared as quoted text, exactly as given.
    QString requete = QStringLiteral("Select CODE_EXT1 from ") + Table_orben(QStringLiteral("COR_OBJ")) +
                      QStringLiteral(" where COR_TYPE_NR = ") + QString::number(type) +
                      QStringLiteral(" and COR_NR = ") + QString::number(numero);
    // A numeric code is written by this program, never as typed, so that the statement stays one.
    if (platform::IsNumeric(code))
        requete +=
            QStringLiteral(" and to_number(CODE_INT1) = ") + QString::number(platform::Valeur_numerique(code), 'g', 17);
    else
        requete += QStringLiteral(" and CODE_INT1 = ") + Litteral(code);
    return Premiere_valeur(requete).value_or(QString()).trimmed();
}

QString Renvoie_code_espece_formule(const QString& numero) {
    // Premiere_valeur reads column 0, so E.CODE has to stay first in the select list.
    return Premiere_valeur(QStringLiteral("Select E.CODE, ESP_NR from ") + Table_orben(QStringLiteral("SP")) +
                           QStringLiteral(" S,ESP E where SY_NR = ") + Litteral(Site_courant()) +
                           QStringLiteral(" and S.NR = ") + Litteral(numero) + QStringLiteral(" and ESP_NR = E.NR"))
        .value_or(QString())
        .trimmed();
}

QString Renvoie_description_espece(int32_t code) {
    // The species code is an integer, so it goes into the statement without quoting. The language
    // condition keeps one language out of the descriptions held in ESP_TAAL.
    return Premiere_valeur(QStringLiteral("Select DESCR from ") + Table_orben(QStringLiteral("ESP_TAAL")) +
                           QStringLiteral(",ESP where CODE = ") + QString::number(code) +
                           QStringLiteral(" and ESP_NR = NR and TAAL_CODE = 'FR'"))
        .value_or(QString())
        .trimmed();
}

QString Renvoie_reference_article(const QString& article) {
    const auto& gescom = foundation::OraDatabaseGescom;
    // Tested here because a null connection passed to Premiere_valeur would stand for the
    // formulation base, and the article would be looked up in the wrong place.
    if (!gescom || !gescom->Ouverte()) return {};
    return Premiere_valeur(QStringLiteral("Select ART_REF from ART_REF where ART = ") + Litteral(article), gescom)
        .value_or(QString())
        .trimmed();
}

}  // namespace formula
