#pragma once
// The own database as the factory code reaches it: the embedded file in the file mode, the data
// source in the SQL mode. Statements carry their values bound ("?"), so that no text of a
// factory can change what a statement does.
#include <QString>
#include <QVariantList>

#include "platform/database/database.h"

namespace factories {

// The open own database of the mode in force. Throws platform::Erreur_base when it is not open.
platform::Connexion& Base_propre();

// Runs a query / a statement on `base`, journaling it first as every statement is journaled.
platform::Resultat_ptr Requete_journalisee(platform::Connexion& base, const QString& sql,
                                           const QVariantList& valeurs = {});
long Execute_journalise(platform::Connexion& base, const QString& sql, const QVariantList& valeurs = {});

}  // namespace factories
