/*
 * Looks up one formula in the import tables and turns its rows into display text, telling the user
 * when a check or a query fails. Lit_formule_qir checks its inputs, reads the header row, then
 * reads the components with the same bound key; Nom_formule_qir needs only the code. Both query
 * through Execute_qir, so a closed connection ends in the same handlers as a failed query and
 * callers get an empty or missing result.
 */
#include "production/formula_check/formula_check.h"

#include "formula/formulation/formulation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/text_helpers.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "production/retrieval/production_base.h"
#include "production/retrieval/record_statements.h"

namespace production {

namespace {

// The import tables are read on the production-base connection; without it the query runner
// would read the program's own database.
void Execute_qir(const QString& sql, const QVariantList& valeurs, platform::Resultat_ptr* r) {
    const auto& base = foundation::OraDatabaseRecupUsine;
    if (!base || !base->Ouverte())
        throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                    QStringLiteral("La base de production de l'usine n'est pas ouverte."));
    foundation::Execute_requete(sql, valeurs, base, r);
}

}  // namespace

// Several versions can share a code and the query sets no order, so the database decides which row
// gives the name.
QString Nom_formule_qir(const QString& code) {
    try {
        platform::Resultat_ptr r;
        Execute_qir(QStringLiteral("Select * from IMPORT_FORMULE where IF_CODE = ?"), {foundation::Texte_lie(code)},
                    &r);
        if (r && !r->Fin()) return formula::Texte(r->Valeur(QStringLiteral("IF_LIB")));
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
    }
    return {};
}

QString Etat_qir(const QVariant& etat) {
    // The limit itself counts as taken: 9 is still waiting, 10 is not.
    return platform::Valeur_numerique(etat) < 10 ? QStringLiteral("Pas encore récupéré")
                                                 : QStringLiteral("Déja récupéré");
}

QString Pourcentage_qir(const QVariant& pourcentage) {
    QString texte = formula::Texte(pourcentage).trimmed();
    // A stored "12,5" comes out as "12.500".
    return platform::Format(platform::Val(foundation::Remplace_virgule(texte)), QStringLiteral("0.000"));
}

std::optional<Formule_qir> Lit_formule_qir(const QString& code, const QString& version) {
    if (code.trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Vous devez saisir un code !"));
        return std::nullopt;
    }
    if (version.trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Vous devez saisir une version !"));
        return std::nullopt;
    }
    // The version is bound as a number, so "3" and "03" find the same rows.
    const QVariantList cle{foundation::Texte_lie(code.trimmed()), int32_t(platform::Val(version))};
    Formule_qir f;
    try {
        platform::Resultat_ptr r;
        Execute_qir(QStringLiteral("Select * from IMPORT_FORMULE where IF_CODE = ? and IF_IND = ?"), cle, &r);
        if (!r || r->Fin()) {
            platform::MsgBox(QStringLiteral("Cette formule n'est pas présente dans QIR dans cette version !"));
            return std::nullopt;
        }
        const QVariant date = r->Valeur(QStringLiteral("IF_DATE"));
        const auto jour = Date_lot(date);
        // A date that Date_lot can't read is shown as its raw text rather than lost.
        f.date = jour ? platform::Texte_date_defaut(*jour) : formula::Texte(date);
        f.etat = Etat_qir(r->Valeur(QStringLiteral("IF_ETAT")));
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
        return std::nullopt;
    }
    // A separate try block, so that a failure here keeps the header already read.
    try {
        platform::Resultat_ptr r;
        Execute_qir(QStringLiteral("Select * from IMPORT_FORMULE_COMP where IFCOMP_CODE = ? and IFCOMP_IND = ?"), cle,
                    &r);
        // The number is the row's position in the result, counted from 1, not a stored value.
        for (int n = 1; r && !r->Fin(); r->Suivant(), ++n)
            f.composants.push_back({QString::number(n), formula::Texte(r->Valeur(QStringLiteral("IFCOMP_CMP"))),
                                    formula::Texte(r->Valeur(QStringLiteral("IFCOMP_LMP"))),
                                    Pourcentage_qir(r->Valeur(QStringLiteral("IFCOMP_PCT")))});
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
        // Rows read before the failure are dropped, so a partial list can't pass for the whole
        // formula.
        f.composants.clear();
    }
    return f;
}

}  // namespace production
