/*
 * Reads supplementations: their names, medicated flag, components and percentages, and the rinsing
 * material of a formula. The queries go through suppl::Lit, which refuses them when the factory
 * does not use supplementations, so callers handle that case exactly like a failed statement.
 * Site_lie supplies the site number bound in each query. The longest path is
 * Lit_composition_supplementation, which can replace a component that is itself a formula by that
 * formula's own ingredients and then merges the repeated codes.
 */
#include "formula/supplementation/supplementation.h"

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/formulation/versions.h"
#include "formula/raw_materials/raw_material.h"
#include "formula/reader/formula_reader.h"
#include "formula/supplementation/supplementation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"

namespace formula {
using foundation::Ecrit_journal;

// Both conditions are needed: the origin says that the factory works this way, and the table name,
// when empty, would leave the queries without a table to read.
bool Supplementations_actives() {
    return factories::usine.TYPE_ORIGINE.trimmed().compare(QLatin1String("ORBEN"), Qt::CaseInsensitive) == 0 &&
           !factories::table_suppl.isEmpty();
}

QVariant Site_lie(const QString& site) {
    // The site is bound as a number, so "040" and "40" designate the same one; an empty site means
    // the current factory.
    return qlonglong(platform::Val(site.isEmpty() ? factories::usine.CODE_USINE_ORBEN : site));
}

QString Site_fabrication() {
    const int fabrication = factories::usine.CODE_USINE_FABRICATION;
    // Zero or the factory's own number means that it makes its formulas itself, and no lookup is
    // needed.
    if (fabrication == 0 || fabrication == factories::CODE_USINE) return factories::usine.CODE_USINE_ORBEN;
    try {
        const QString site = foundation::Renvoie_code_usine_ORBEN(fabrication);
        // A blank answer, like an error caught below, falls through to the current factory's code,
        // so a failed lookup never stops the caller.
        if (!site.trimmed().isEmpty()) return site.trimmed();
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") + e.description);
    }
    return factories::usine.CODE_USINE_ORBEN;
}

namespace suppl {

platform::Resultat_ptr Lit(const QString& requete, const QVariantList& valeurs, const platform::Connexion_ptr& base) {
    // The refusal is journaled with the statement; the null result is the same sign callers get
    // for a statement that did not run.
    if (!Supplementations_actives()) {
        Ecrit_journal(QStringLiteral("Pas de supplémentation pour une usine hors formulation : ") + requete);
        return nullptr;
    }
    return Lit_formulation(requete, valeurs, base);
}

std::optional<long> Execute(const QString& instruction, const QVariantList& valeurs,
                            const platform::Connexion_ptr& base) {
    if (!Supplementations_actives()) {
        Ecrit_journal(QStringLiteral("Pas de supplémentation pour une usine hors formulation : ") + instruction);
        // No value, as opposed to zero, tells the caller that the statement was not run at all.
        return std::nullopt;
    }
    return Execute_formulation(instruction, valeurs, base);
}

QVariant Premiere_valeur(const QString& requete, const QVariantList& valeurs) {
    auto r = Lit(requete, valeurs);
    // Without a row the value returned is null, which Verifie_existence_supplementation relies on
    // to detect a missing code.
    if (!r || r->Fin()) return {};
    const QVariant v = r->Valeur(0);
    r->Ferme();
    return v;
}

double Nombre(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong: return v.toDouble();
        // Numbers may come back as text with a decimal comma: "2,5" becomes "2.5" before it is
        // converted.
        default: return platform::Val(Texte(v).replace(QLatin1Char(','), QLatin1Char('.')));
    }
}

}  // namespace suppl

namespace {

// The connection of the compositions: the formulation base, else the label base.
platform::Connexion_ptr Base_composition() {
    // The first connection is tested for being open, but the second is handed over as it is,
    // possibly null or closed, and the reading function has to deal with it.
    if (foundation::OraDatabaseOrig && foundation::OraDatabaseOrig->Ouverte()) return foundation::OraDatabaseOrig;
    return foundation::OraDatabaseOrigEtiq;
}

// A component taken as a formula: one of that number has a composition in the factory's system.
bool Est_formule(const QString& code) {
    const int32_t numero = int32_t(platform::Val(code));
    // A code that gives no number cannot be a formula, and the search is spared.
    if (numero == 0) return false;
    // Outputs the call requires; the answer alone is used.
    int32_t version = 0;
    QString systeme;
    return Verifie_existence_formule(numero, version, systeme);
}

// Adds the percentages of equal codes onto the first occurrence, whose name and place are kept.
// Codes 10, 20, 10 at 1, 2 and 0.5 become 10, 20 at 1.5 and 2. `nb` must equal the length of the
// three lists on entry, and still does on return.
void Fusionne_doublons(int& nb, Composition_supplementation& c) {
    for (int p = 0; p < nb - 1; ++p) {
        int i = p + 1;
        while (i < nb) {
            // After a removal the next element slides into position `i`, so the index must not
            // advance; otherwise the second of two adjacent duplicates would be skipped.
            if (c.codes[i] == c.codes[p]) {
                c.pourcentages[p] += c.pourcentages[i];
                c.codes.removeAt(i);
                c.noms.removeAt(i);
                c.pourcentages.removeAt(i);
                --nb;
            } else {
                ++i;
            }
        }
    }
}

}  // namespace

bool Lit_composition_supplementation(const QString& code, int& nb, Composition_supplementation& composition,
                                     bool& medicamenteuse, bool developpe, QString& site) {
    using namespace factories;
    // `site` is also an output: a caller that passes it empty gets back the site whose composition
    // was read.
    if (site.isEmpty()) site = Site_fabrication();
    bool developpee = false;
    // The two tables are not joined by a column condition; each is restricted to the same site and
    // code, which is why both values are bound twice. The medicated flag of the supplementation is
    // thus repeated on each component row.
    auto r = suppl::Lit(
        QStringLiteral("Select DS.*, S.MEDICAMENTEUSE as MEDICAMENTEUSE from ") + table_detail_suppl +
            QStringLiteral(" DS, ") + table_suppl +
            QStringLiteral(" S where DS.CODE_USINE = ? and S.CODE_USINE = ? and DS.CODE_SUPPLEMENTATION = ? and "
                           "S.CODE_SUPPLEMENTATION = ?"),
        {Site_lie(site), Site_lie(site), foundation::Texte_lie(code), foundation::Texte_lie(code)}, Base_composition());
    // Leaves before the lists are cleared, so a supplementation without rows does not disturb what
    // the caller had in them.
    if (!r || r->Fin()) return false;
    composition.codes.clear();
    composition.noms.clear();
    composition.pourcentages.clear();
    nb = 0;
    // Expansion needs both the caller's request and the factory's option; otherwise a formula
    // among the components stays a single line.
    const bool formules_permises = developpe && usine.PF_DANS_SUPPL;
    for (; !r->Fin(); r->Suivant()) {
        const QString code_mp = Texte(r->Valeur(QStringLiteral("CODE_MP"))).trimmed();
        const double part = suppl::Nombre(r->Valeur(QStringLiteral("POURCENTAGE_MP")));
        if (formules_permises && Est_formule(code_mp)) {
            developpee = true;
            const int32_t numero = int32_t(platform::Val(code_mp));
            int32_t version = Renvoie_version_en_production(numero, {}, 0, -1);
            Type_formule f;
            // A formula that has no version in production or cannot be read makes the whole
            // composition fail, since its share would be missing from the total. The lists may
            // then be partly filled, so they have a meaning only when the function returns true.
            if (version <= 0 || Lit_formule(numero, version, f) != lecture_reussie) {
                Ecrit_journal(QStringLiteral("La formule ") + code_mp + QStringLiteral(" de la supplémentation ") +
                              code + QStringLiteral(" ne peut être lue"));
                return false;
            }
            // The ingredient lines of a formula are numbered from 1.
            for (int i = 1; i <= f.nb_lignes; ++i) {
                const Type_ligne_mp& l = f.lignes[size_t(i)];
                composition.codes << QString::number(l.numero_mp);
                composition.noms << l.nom_mp;
                // The ingredient's percentage is scaled to the formula's share: 40 % of a formula
                // that counts for 5 % gives 40 / 100 * 5 = 2.
                composition.pourcentages << l.pourcentage / 100 * part;
                ++nb;
            }
            continue;
        }
        // Passing through a number gives the same writing as the codes of expanded formulas
        // ("0123" becomes "123"), without which the merge below would miss equal codes.
        composition.codes << QString::number(qlonglong(platform::Val(code_mp)));
        composition.noms << Texte(r->Valeur(QStringLiteral("NOM_MP")));
        composition.pourcentages << part;
        ++nb;
        medicamenteuse = suppl::Nombre(r->Valeur(QStringLiteral("MEDICAMENTEUSE"))) != 0;
    }
    // Expansion can bring in a material already present, directly or through another formula;
    // without expansion the rows stay as the table gives them.
    if (developpee) Fusionne_doublons(nb, composition);
    return true;
}

QString Renvoie_nom_supplementation(const QString& code) {
    // The name is looked up on the current factory's site, not on the one given by
    // Site_fabrication as compositions are by default.
    return Texte(suppl::Premiere_valeur(QStringLiteral("Select NOM_SUPPLEMENTATION from ") + factories::table_suppl +
                                            QStringLiteral(" where CODE_USINE = ? and CODE_SUPPLEMENTATION = ?"),
                                        {Site_lie(), foundation::Texte_lie(code)}));
}

QString Renvoie_code_supplementation(const QString& nom) {
    return Texte(suppl::Premiere_valeur(QStringLiteral("Select CODE_SUPPLEMENTATION from ") + factories::table_suppl +
                                            QStringLiteral(" where CODE_USINE = ? and NOM_SUPPLEMENTATION = ?"),
                                        {Site_lie(), foundation::Texte_lie(nom)}));
}

bool Est_supplementation_medicamenteuse(const QString& code, const QString& site) {
    // Any number other than 0 counts as medicated.
    return suppl::Nombre(
               suppl::Premiere_valeur(QStringLiteral("Select MEDICAMENTEUSE from ") + factories::table_suppl +
                                          QStringLiteral(" where CODE_USINE = ? and CODE_SUPPLEMENTATION = ?"),
                                      {Site_lie(site), foundation::Texte_lie(code)})) != 0;
}

bool Verifie_existence_supplementation(const QString& code) {
    using namespace factories;
    // Two stages: the supplementation must have its own row, then each of its components must be
    // known.
    if (suppl::Premiere_valeur(QStringLiteral("Select CODE_SUPPLEMENTATION from ") + table_suppl +
                                   QStringLiteral(" where CODE_USINE = ? and CODE_SUPPLEMENTATION = ?"),
                               {Site_lie(), foundation::Texte_lie(code)})
            .isNull())
        return false;
    auto r = suppl::Lit(QStringLiteral("Select CODE_MP from ") + table_detail_suppl +
                            QStringLiteral(" where CODE_USINE = ? and CODE_SUPPLEMENTATION = ?"),
                        {Site_lie(), foundation::Texte_lie(code)});
    if (!r) return false;
    const QString site = usine.CODE_USINE_ORBEN.trimmed();
    for (; !r->Fin(); r->Suivant()) {
        const QString code_mp = Texte(r->Valeur(0)).trimmed();
        // A component passes as a formula when the option is on, its code begins with the site's
        // code and the formula exists. The test on an empty site is needed because every text
        // starts with an empty one. Other components must exist as raw materials, and the first
        // unknown one ends the check.
        if (usine.PF_DANS_SUPPL && !site.isEmpty() && code_mp.startsWith(site) && Est_formule(code_mp)) continue;
        if (!Existe_matiere_premiere(int32_t(platform::Val(code_mp)))) return false;
    }
    return true;
}

double Calcule_pourcentage_supplementation(const QString& code_usine) {
    using namespace factories;
    // Several rows for the same factory code would repeat each component, and "distinct" removes
    // these repeats. CODE_MP is selected for that reason although it is not read: two materials at
    // 0.5 each must add up to 1, whereas distinct percentages alone would give 0.5.
    auto r =
        suppl::Lit(QStringLiteral("Select distinct DS.CODE_MP, DS.POURCENTAGE_MP from ") + table_detail_suppl +
                       QStringLiteral(" DS, ") + table_form_suppl +
                       QStringLiteral(" FS where DS.CODE_USINE = FS.CODE_USINE and DS.CODE_SUPPLEMENTATION = "
                                      "FS.CODE_SUPPLEMENTATION and FS.CODE_USINE = ? and FS.CODE_FORMULE_USINE = ?"),
                   {Site_lie(), foundation::Texte_lie(code_usine)});
    double somme = 0;
    // A query that was refused or failed gives a sum of 0, the same as a formula without
    // components.
    for (; r && !r->Fin(); r->Suivant()) somme += suppl::Nombre(r->Valeur(1));
    return somme;
}

bool Renvoie_rincage_formule(const QString& formule, QString& code_mp, QString& code_mp_subst, double& pourcentage,
                             const QString& site) {
    // The outputs are reset before anything can fail, so that a false return leaves empty codes
    // and a zero percentage instead of those of a previous formula.
    code_mp.clear();
    code_mp_subst.clear();
    pourcentage = 0;
    // The table is optional: with no name for it, no formula has a rinsing and no query is sent.
    if (factories::table_form_avec_rincage.isEmpty()) return false;
    auto r = suppl::Lit(QStringLiteral("Select CODE_MP, CODE_MP_SUBST, POURCENTAGE from ") +
                            factories::table_form_avec_rincage +
                            QStringLiteral(" where CODE_USINE = ? and CODE_FORMULE = ?"),
                        {Site_lie(site), foundation::Texte_lie(formule)});
    if (!r || r->Fin()) return false;
    code_mp = Texte(r->Valeur(0)).trimmed();
    code_mp_subst = Texte(r->Valeur(1)).trimmed();
    pourcentage = suppl::Nombre(r->Valeur(2));
    return true;
}

}  // namespace formula
