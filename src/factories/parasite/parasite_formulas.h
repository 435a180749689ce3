#pragma once
// The parasite formulas of the current factory: factory formula codes that turn up in its
// production records but are not to be brought back into the formulation system. Kept in the
// formulation schema's VESTRIM_FORMULE_PARASITE, keyed by the factory's site number, on the
// formulation connection OraDatabaseOrig. Texts go into the statements as quoted literals with
// their apostrophes doubled. Failing statements throw platform::Erreur_base.
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace factories {

// The factory's codes, in code order.
QStringList Lit_formules_parasites();
// True when the code is listed for the current factory.
bool Verifie_formule_parasite(const QString& code_formule_usine);

// Every blank removed from each code; empty codes dropped, except that one empty code stays when
// nothing else is left.
QStringList Nettoie_codes_parasites(const QStringList& codes);
// The first pair of equal codes (j < k, numbered from 1), if any.
std::optional<std::pair<int, int>> Cherche_doublon(const QStringList& codes);
// Replaces the factory's list by the non-empty codes, in order; all or nothing.
void Ecrit_formules_parasites(const QStringList& codes);

}  // namespace factories
