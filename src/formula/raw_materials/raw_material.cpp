/*
 * Loads a raw material of the formulation base in two steps: one statement joins the record with
 * its French row and the current site's system row, a second reads its analyses. Values arrive as
 * text and are turned into numbers here. The existence test runs the same first statement as the
 * load, so the two agree on what is found. The name lookup has its own, stricter statement, which
 * also demands a system row of the site and a non-zero GS.LA.
 */
#include "formula/raw_materials/raw_material.h"

#include "factories/record/factory_record.h"
#include "formula/codes/code_rules.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/services/text_helpers.h"
#include "platform/text/format.h"

namespace formula {
namespace {

QString Site_courant() { return factories::usine.CODE_USINE_ORBEN.trimmed(); }

// The raw material, its French language row and, when there is one, its system row of the current
// site. The schema's outer join is written as a LEFT JOIN, which Oracle reads the same.
QString Requete_matiere_premiere(int32_t numero) {
    // The site test stands in the ON clause: in the WHERE clause it would drop a raw material that
    // has no system row for the site. The French row is an inner join, so without one the raw
    // material is not found.
    return QStringLiteral(
               "select SY_GS.CODE_ADM as CodeAdmSyGS,SY_GS.DOSAGE_MIN as mwq,GS_TAAL.NM as NomSyGS,"
               " GS_TAAL.DESCR as DescrSyGS,SY_GS.SY_NR as SySYS, GS.NR, GS.NM, GS.DT_UPD from ") +
           Table_orben(QStringLiteral("GS")) + QStringLiteral(" GS join ") + Table_orben(QStringLiteral("GS_TAAL")) +
           QStringLiteral(" GS_TAAL on GS.NR = GS_TAAL.GS_NR and GS_TAAL.TAAL_CODE = 'FR' left join ") +
           Table_orben(QStringLiteral("SY_GS")) + QStringLiteral(" SY_GS on SY_GS.GS_NR = GS.NR and SY_GS.SY_NR = ") +
           Litteral(Site_courant()) + QStringLiteral(" where GS.NR = ") + QString::number(numero);
}

// The decimal comma is replaced first because Val reads only the point: "12,5" would otherwise
// stop at 12.
double Nombre(const QVariant& valeur) {
    QString t = Texte(valeur).trimmed();
    return platform::Val(foundation::Remplace_virgule(t));
}

}  // namespace

bool Lit_matiere_premiere(int32_t numero, Type_matiere_premiere& matiere) {
    auto r = Lit_formulation(Requete_matiere_premiere(numero));
    // Nothing has been written to `matiere` yet, so a False leaves the caller's record untouched.
    if (!r || r->Fin()) return false;

    matiere.numero_mp = int32_t(platform::Val(Texte(r->Valeur(QStringLiteral("NR")))));
    // Trimmed before the test below, so that a description made of blanks falls through to the
    // language row's name.
    const QString descr = Texte(r->Valeur(QStringLiteral("DescrSyGS"))).trimmed();
    const QString nom_langue = Texte(r->Valeur(QStringLiteral("NomSyGS")));
    matiere.description = !descr.isEmpty()        ? descr
                          : !nom_langue.isEmpty() ? nom_langue
                                                  : Texte(r->Valeur(QStringLiteral("NM")));
    matiere.systeme = int16_t(platform::Val(Texte(r->Valeur(QStringLiteral("SySYS")))));
    const int16_t batch = factories::usine.QUANTITE_BATCH;
    // A batch size of 0 gives 0 instead of a division by zero; a minimum of 50 for a batch of 1000
    // gives 0.05.
    matiere.dosage_min = batch == 0 ? 0 : Nombre(r->Valeur(QStringLiteral("mwq"))) / batch;
    matiere.date_maj = Date(r->Valeur(QStringLiteral("DT_UPD"))).value_or(Date_absente());

    const Codes_matiere_premiere codes =
        Decoupe_codes_matiere_premiere(Texte(r->Valeur(QStringLiteral("CodeAdmSyGS"))));
    matiere.code_usine_mp = codes.usine;
    matiere.code_gestion_mp = codes.gestion;
    matiere.code_mp_3 = codes.code_3;
    matiere.code_mp_4 = codes.code_4;
    r.reset();

    // to_char without a format follows the session's decimal character, hence Nombre on AN below.
    // The joins are all inner: a nutrient without a French row is left out.
    auto a = Lit_formulation(
        QStringLiteral("Select to_char(MX_GS_NU.AN) as AN,NU.NR,NU_TAAL.DESCR,NU.NM from ") +
        Table_orben(QStringLiteral("MX_GS_NU")) + QLatin1Char(',') + Table_orben(QStringLiteral("MX")) +
        QLatin1Char(',') + Table_orben(QStringLiteral("NU_TAAL")) + QLatin1Char(',') +
        Table_orben(QStringLiteral("NU")) + QStringLiteral(" where MX_NR = 1 and GS_NR = ") +
        QString::number(matiere.numero_mp) +
        QStringLiteral(" and MX.NR = MX_GS_NU.MX_NR and MX_GS_NU.NU_NR = NU.NR and NU.NR = NU_TAAL.NR and "
                       "NU_TAAL.TAAL_CODE = 'FR' order by NU.NR"));
    if (!a) return true;
    // Reset only once the statement has run; elements past the new count keep their former
    // content, so readers must stop at nb_analyses.
    matiere.nb_analyses = 0;
    for (; !a->Fin() && matiere.nb_analyses < nb_max_analyses; a->Suivant()) {
        // The increment comes first, so the first analysis goes to element 1 and the 500th to the
        // last element; further rows are not read.
        Type_nutriment& n = matiere.analyses[size_t(++matiere.nb_analyses)];
        const QString d = Texte(a->Valeur(QStringLiteral("DESCR"))).trimmed();
        n.nom_nutriment = d.isEmpty() ? Texte(a->Valeur(QStringLiteral("NM"))).trimmed() : d;
        n.numero_nutriment = int32_t(platform::Val(Texte(a->Valeur(QStringLiteral("NR")))));
        n.valeur = Nombre(a->Valeur(QStringLiteral("AN")));
    }
    return true;
}

bool Existe_matiere_premiere(int32_t numero) {
    auto r = Lit_formulation(Requete_matiere_premiere(numero));
    return r && !r->Fin();
}

QString Renvoie_nom_mp_usine(const QString& numero) {
    const QString site = Litteral(Site_courant());
    const QString requete =
        factories::usine.DESCRIPTION_RENSEIGNEE
            ? QStringLiteral("SELECT GS_TAAL.DESCR from ") + Table_orben(QStringLiteral("SY_GS")) +
                  QStringLiteral(" SY_GS, ") + Table_orben(QStringLiteral("GS_TAAL")) + QStringLiteral(" GS_TAAL, ") +
                  Table_orben(QStringLiteral("GS")) + QStringLiteral(" GS where GS.NR = ") + Litteral(numero) +
                  QStringLiteral(
                      " and GS_TAAL.GS_NR = SY_GS.GS_NR and GS.NR = SY_GS.GS_NR and GS.LA <> 0 and "
                      "GS_TAAL.TAAL_CODE = 'FR' and SY_GS.SY_NR = ") +
                  site
            : QStringLiteral("SELECT GS.NM, GS.CODE,GS.DT_UPD,GS.NR,SY_GS.CODE_ADM from ") +
                  Table_orben(QStringLiteral("SY_GS")) + QStringLiteral(" SY_GS, ") +
                  Table_orben(QStringLiteral("GS")) + QStringLiteral(" GS where GS.NR = ") + Litteral(numero) +
                  QStringLiteral(" and GS.NR = SY_GS.GS_NR and GS.LA <> 0 and SY_GS.SY_NR = ") + site;
    auto r = Lit_formulation(requete);
    if (!r || r->Fin()) return {};
    // Both statements put the wanted name in the first column, so it is read by position. An empty
    // French description is not replaced by GS.NM.
    return Texte(r->Valeur(0));
}

}  // namespace formula
