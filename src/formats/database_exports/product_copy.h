#pragma once
// Product creation by copy: at the sites 20, 30 and 31, a formula sent into the AGROELEC base also
// gets a product of its factory code, copied from the product it derives from (IF_CPROD of its
// IMPORT_FORMULE row), with that product's manufacturing (PARAM_FABRICATION) and pelleting
// (PARAM_GRANULATION) parameters. Site 20 keeps its products in PRODUIT, sites 30 and 31 in
// PRODUIT_FINI. Tables live in the schema of the AGROELEC base the formula was written into.
//
// Values are copied as read and bound (a text with an apostrophe stays whole); a number the source
// leaves empty is written as Null. A row the new product already has is not written again, so that
// a formula sent again adds nothing. The product and its parameters are written as one transaction.
#include <QString>
#include <vector>

#include "platform/database/database.h"

namespace formats {

// The sites where products are created by copy, and their product table ("" elsewhere).
QString Table_produit_copie(const QString& code_usine_orben);

// The columns a copy writes into a table ("PRODUIT", "PRODUIT_FINI", "PARAM_FABRICATION",
// "PARAM_GRANULATION"), in the order written, each with whether it holds a number.
struct Colonne_copiee {
    QString nom;
    bool nombre = false;
};
std::vector<Colonne_copiee> Colonnes_copiees(const QString& table);

// Creates the product `code_usine` in the tables of `schema` when the site and the data allow it;
// nothing is shown.
void Cree_produit_par_copie(const QString& code_usine, const platform::Connexion_ptr& base, const QString& schema);

}  // namespace formats
