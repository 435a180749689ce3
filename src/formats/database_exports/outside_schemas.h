#pragma once
// The tables of the outside bases the database exports write into, as this program relies on them,
// for the stand-ins of those bases (tests and demo) and for an empty base to be prepared. The
// outside systems own the real ones; only the columns written or read here are given, with the keys
// that make a version's rows unique.
#include <QString>

namespace platform {
class Connexion;
}

namespace formats {

// movane.impform and movane.implig (create them in a base whose owner "movane" is declared).
void Cree_tables_movane(platform::Connexion& base);
// Import_formule, Import_formule_comp and Import_formule_nutr.
void Cree_tables_import(platform::Connexion& base);
// PRODUIT, PRODUIT_FINI, PARAM_FABRICATION and PARAM_GRANULATION.
void Cree_tables_produits(platform::Connexion& base);
// The ZOV tables: CM_ARTICLEQ, CM_NUTRIMENT, CMARQ_FAB, FORMULEQ..., FORMULEH...
void Cree_tables_ZOV(platform::Connexion& base);

}  // namespace formats
