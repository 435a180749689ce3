/*
 * Reads, checks and replaces the current factory's parasite formula codes, every statement being
 * filtered or keyed by the site number that Site takes from the current factory record. To save a
 * list, a caller first passes it through Nettoie_codes_parasites, then Cherche_doublon, and
 * finally Ecrit_formules_parasites, which itself neither cleans codes nor looks for duplicates.
 * The first two work on the list alone and need no connection.
 */
#include "factories/parasite/parasite_formulas.h"

#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/text_helpers.h"
#include "platform/database/transaction.h"

namespace factories {
namespace {

// A table name cannot be bound, so it is joined into the statement text; the site number and codes
// are bound.
const QString& Table() { return foundation::tables_maker::formule_parasite; }

// The factory's site number, bound as the column's integer.
QVariant Site() { return qlonglong(usine.CODE_USINE_ORBEN.trimmed().toLongLong()); }

// Checks the shared connection before it is dereferenced, so a null or closed one gives an
// exception that callers can show.
platform::Connexion& Base() {
    if (!foundation::OraDatabaseOrig || !foundation::OraDatabaseOrig->Ouverte())
        throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                    QStringLiteral("La base de formulation n'est pas ouverte."));
    return *foundation::OraDatabaseOrig;
}

}  // namespace

QStringList Lit_formules_parasites() {
    platform::Resultat_ptr r;
    foundation::Execute_requete(QStringLiteral("Select Code_formule_usine from ") + Table() +
                                    QStringLiteral(" where CODE_USINE = ? order by Code_formule_usine"),
                                {Site()}, foundation::OraDatabaseOrig, &r);
    QStringList codes;
    // `r` may still be null if the call gave no result, hence the test before each use.
    for (; r && !r->Fin(); r->Suivant()) {
        const QVariant v = r->Valeur(0);
        codes << (v.isNull() ? QString() : v.toString());
    }
    return codes;
}

bool Verifie_formule_parasite(const QString& code_formule_usine) {
    platform::Resultat_ptr r;
    foundation::Execute_requete(
        QStringLiteral("Select * from ") + Table() + QStringLiteral(" where CODE_USINE = ? and CODE_FORMULE_USINE = ?"),
        {Site(), foundation::Texte_lie(code_formule_usine)}, foundation::OraDatabaseOrig, &r);
    return r && !r->Fin();
}

QStringList Nettoie_codes_parasites(const QStringList& codes) {
    QStringList propres;
    for (const QString& code : codes) {
        const QString propre = foundation::Supprime_espaces(code, QString()).trimmed();
        if (!propre.isEmpty()) propres << propre;
    }
    // Keeps one entry for the grid's single blank row; Ecrit_formules_parasites skips it.
    if (propres.isEmpty()) propres << QString();
    return propres;
}

std::optional<std::pair<int, int>> Cherche_doublon(const QStringList& codes) {
    // For "A", "B", "A" the result is (1, 3). The comparison is exact, case included, and two
    // empty codes count as equal.
    for (int j = 0; j < codes.size(); ++j)
        for (int k = j + 1; k < codes.size(); ++k)
            if (codes[j] == codes[k]) return std::make_pair(j + 1, k + 1);
    return std::nullopt;
}

// An exception before Valide leaves the deletion unvalidated too, so the former list is not lost.
// A list holding only empty codes clears the factory's list.
void Ecrit_formules_parasites(const QStringList& codes) {
    platform::Transaction transaction(Base());
    // The factory's list, whatever it held, is replaced by these codes.
    foundation::Execute_requete_sans_compte(
        QStringLiteral("Delete from ") + Table() + QStringLiteral(" where CODE_USINE = ?"), {Site()},
        foundation::OraDatabaseOrig);
    for (const QString& code : codes) {
        if (code.isEmpty()) continue;
        foundation::Execute_requete_lignes(
            QStringLiteral("Insert into ") + Table() + QStringLiteral(" (Code_usine,Code_formule_usine) values (?,?)"),
            {Site(), foundation::Texte_lie(code)}, foundation::OraDatabaseOrig);
    }
    transaction.Valide();
}

}  // namespace factories
