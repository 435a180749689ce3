#pragma once
// The factory reader: fills the current factory record (factory_record.h) from the own database.
#include <QString>
#include <cstdint>

namespace factories {

// Reads factory `code_a_lire` into `usine`, with its companion lists and the derived values.
// `trace_colonnes`: journal six column names as they are read (the editor's debug mode).
// `autre_base`: in the file mode, another own-database file to read the factory's row from (it
// is opened read-only, and the own database stays in use); empty for the open own database.
// True when the factory's row was found. When it is not, the record's fields keep their values;
// the companion lists and the work folder are rebuilt all the same.
// Database failures (base not open, query failing) reach the caller as platform::Erreur_base.
bool Lit_usine(int16_t code_a_lire, bool trace_colonnes = false, const QString& autre_base = QString());

// Rebuilds destinations_sequences for CODE_USINE; False (and an empty list) when they cannot be read.
bool Lit_destinations_sequences();
// Rebuilds liste_nutriments_usine for CODE_USINE and gives the number of names.
int16_t Lit_nutriments_usine();
// The number of ESPECE_USINE rows of a site number (CODE_USINE_ORBEN).
int16_t Compte_especes_usine(const QString& code);

// Code lists of the outside feed system for the current factory's site, from the formulation
// schema; each gives the number of codes.
int16_t Lit_formules_QUAMBEL();
int16_t Lit_mp_QUAMBEL();
int16_t Lit_nutriments_QUAMBEL();

// Hands the frame what its connections and query runner read of the record (TYPE_ORIGINE, the
// production base...). Lit_usine does it; code that changes those fields afterwards calls it again.
void Publie_parametres_connexion();

// The factory's work folder inside the site's work folder `rep_temp` (which ends with "/"):
// rep_temp + "TEMP" + site + "/", or `rep_temp` itself when the site is empty or when it already
// ends with the site and "/".
QString Repertoire_usine(const QString& rep_temp, const QString& code_usine_orben);

}  // namespace factories
