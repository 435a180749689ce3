/*
 * Reads, checks and writes the rinse rows of the factory held in factories::usine. The statements
 * take their table from Table() and their site from Site() at the moment of the call, so they
 * follow a change of factory without any state kept here. The code list and the single-row search
 * both go through the full read of Lit_rincages. The description functions supply the names that
 * Enregistre_rincage takes as proof that the codes exist; its refusals come back as text, while
 * database exceptions pass through to the caller.
 */
#include "formula/rinse/rinse_formulas.h"

#include <vector>

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/schema_lookups.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/databases/query_runner.h"
#include "platform/text/format.h"

namespace formula {
namespace {

// The factory record's own table name wins; the maker tables' name serves only when that one is
// empty.
QString Table() {
    return factories::table_form_avec_rincage.isEmpty() ? foundation::tables_maker::form_avec_rincage
                                                        : factories::table_form_avec_rincage;
}

// The site number as a bare number (anything else in the field cannot reach the statement).
QString Site() { return QString::number(static_cast<qlonglong>(platform::Val(factories::usine.CODE_USINE_ORBEN))); }

QString Texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The rows a statement wrote into the formulation schema (0 for a factory not fed by it).
[[nodiscard]] long Ecrit(const QString& sql, const QVariantList& valeurs) {
    return foundation::Execute_requete(sql, valeurs, nullptr, true);
}
// Codes travel as values bound to the ? marks, never as part of the statement's text, so their
// list must follow the order of the marks.
QVariant Lie(const QString& texte) { return foundation::Texte_lie(texte); }

}  // namespace

std::vector<Rincage> Lit_rincages() {
    platform::Resultat_ptr r;
    foundation::Execute_requete(QStringLiteral("Select * from ") + Table() + QStringLiteral(" where Code_usine = ") +
                                    Site() + QStringLiteral(" order by Code_formule"),
                                foundation::OraDatabaseOrig, &r);
    std::vector<Rincage> lignes;
    // A null result ends the loop at once and gives an empty list, like a factory without rows.
    for (; r && !r->Fin(); r->Suivant())
        lignes.push_back({Texte(r->Valeur(QStringLiteral("Code_formule"))), Texte(r->Valeur(QStringLiteral("Code_mp"))),
                          Texte(r->Valeur(QStringLiteral("Code_mp_subst"))),
                          platform::Valeur_numerique(r->Valeur(QStringLiteral("Pourcentage")))});
    return lignes;
}

QStringList Lit_codes_rincages() {
    QStringList codes;
    for (const Rincage& r : Lit_rincages()) codes << r.code_formule;
    return codes;
}

// Compares the codes as exact texts, so "007" does not find "7".
std::optional<Rincage> Lit_rincage(const QString& code_formule) {
    for (const Rincage& r : Lit_rincages())
        if (r.code_formule == code_formule) return r;
    return std::nullopt;
}

QString Description_formule_rincage(const QString& code_formule) { return Renvoie_description_formule(code_formule); }

// Goes from factory code to raw material number, then to the French description. An unknown code
// gives an empty text, which Enregistre_rincage refuses.
QString Description_mp_usine(const QString& code_mp_usine) {
    const QString numero = Renvoie_mp_par_code_usine(code_mp_usine);
    if (numero.isEmpty()) return QString();
    return Renvoie_description_mp(static_cast<int32_t>(platform::Val(numero)), QStringLiteral("FR"));
}

// The first failing check decides the message, and nothing is written before all of them pass. An
// empty name means that its code was not recognised.
QString Enregistre_rincage(const Saisie_rincage& s) {
    if (s.nom_formule.isEmpty()) return QStringLiteral("Vous devez indiquer un code formule correct !");
    if (s.nom_mp.isEmpty()) return QStringLiteral("Vous devez indiquer un code de mp à remplacer correct !");
    if (s.nom_subst.isEmpty()) return QStringLiteral("Vous devez indiquer un code mp de substitution correct !");
    if (s.nom_subst == s.nom_mp)
        return QStringLiteral("Le code mp à remplacer et celui de substitution sont identiques !");
    const double pourcentage = platform::Val(s.pourcentage);
    if (pourcentage == 0) return QStringLiteral("Vous devez indiquer le pourcentage d'incorporation !");
    // QString::number writes a decimal point whatever the locale, as SQL needs: 2.5 goes into the
    // statement as 2.5.
    const QString valeur = QString::number(pourcentage, 'g', 15);
    // The formula code is the key: an addition first looks for it, to refuse a duplicate with a
    // clear message, and must then insert exactly one row. A change leaves the code as it is and
    // binds it last, because its mark stands in the where clause.
    if (s.ajout) {
        if (Lit_rincage(s.code_formule))
            return QStringLiteral("Cette formule figure déjà dans les formules avec rinçage !");
        if (Ecrit(QStringLiteral("Insert into ") + Table() +
                      QStringLiteral(" (Code_usine,Code_formule,Code_mp,Code_mp_subst,Pourcentage) values (") + Site() +
                      QStringLiteral(",?,?,?,") + valeur + QLatin1Char(')'),
                  {Lie(s.code_formule), Lie(s.code_mp), Lie(s.code_subst)}) != 1)
            return QStringLiteral("La formule avec rinçage n'a pas pu être enregistrée !");
    } else if (Ecrit(QStringLiteral("Update ") + Table() +
                         QStringLiteral(" set Code_mp = ?, Code_mp_subst = ?, Pourcentage = ") + valeur +
                         QStringLiteral(" where Code_usine = ") + Site() + QStringLiteral(" and Code_formule = ?"),
                     {Lie(s.code_mp), Lie(s.code_subst), Lie(s.code_formule)}) < 1) {
        return QStringLiteral(
            "Cette formule ne figure plus dans les formules avec rinçage : elle a été supprimée "
            "entre-temps !");
    }
    return QString();
}

// The site in the condition spares the rows that other factories have for the same formula.
void Supprime_rincage(const QString& code_formule) {
    // Deleted meanwhile by someone else is gone as wanted: any count will do.
    static_cast<void>(Ecrit(QStringLiteral("Delete from ") + Table() + QStringLiteral(" where Code_usine = ") + Site() +
                                QStringLiteral(" and Code_formule = ?"),
                            {Lie(code_formule)}));
}

}  // namespace formula
