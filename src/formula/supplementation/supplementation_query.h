#pragma once
// How the supplementation family reaches the formulation schema: only for a factory whose formulas
// come from it (Supplementations_actives), values bound, failures journaled and read as "no row".
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

#include "platform/database/database.h"

namespace formula::suppl {

// A query on `base` (OraDatabaseOrig when none); nothing when it is not sent or does not run.
platform::Resultat_ptr Lit(const QString& requete, const QVariantList& valeurs,
                           const platform::Connexion_ptr& base = nullptr);
// Any other statement: the rows it wrote; nothing when it is not sent or does not run.
[[nodiscard]] std::optional<long> Execute(const QString& instruction, const QVariantList& valeurs,
                                          const platform::Connexion_ptr& base = nullptr);
// The first column of the first row; a null value when none.
QVariant Premiere_valeur(const QString& requete, const QVariantList& valeurs);
// A number stored as a number or as a text with a decimal comma or point.
double Nombre(const QVariant& valeur);

}  // namespace formula::suppl
