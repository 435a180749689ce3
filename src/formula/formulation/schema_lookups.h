#pragma once
// Small lookups into the formulation schema: a number to a name, a name or an outside code to a
// number. Each runs one statement on the formulation connection and answers its default ("", 0)
// both when no row matches and when the statement does not run.
#include <QString>
#include <cstdint>
#include <unordered_map>

// The matches between numbers and administrative codes, and the cleaning of codes.
#include "formula/codes/administrative_codes.h"

namespace formula {

// The French description of a formula (SP_TAAL.DESCR trimmed); "" when it is blank, when there is
// no row, or at once for an empty text or a number whose value is 0.
QString Renvoie_description_formule(const QString& numero);
// The system's (site's) DESCR as stored when it has text, else its NM trimmed.
QString Renvoie_nom_systeme(int32_t systeme);
// The first system whose name begins with `nom` (trimmed); 0 when none.
int32_t Renvoie_numero_systeme(const QString& nom);
// The production plant of a version (FO.PL_NR); 0 when none.
int32_t Renvoie_numero_usine_production(int32_t formule, int32_t version_interne);
// The plant's name as stored.
QString Renvoie_nom_usine_production(int32_t usine);

// While one lives (a send: its formulas read and written one after the other), the system and plant
// names above, and the nutrients' names the formula reader needs, come from the small SY, PL and
// NU tables read whole at their first use, not from a statement a name or a join on each row.
// They are kept for the connection and schema owner they were read from (another connection or
// owner reads them again) and dropped when the last one ends, so that the next send sees what
// changed in the formulation system meanwhile. A table that cannot be read leaves its names to
// the statements.
class Noms_formulation_gardes {
public:
    Noms_formulation_gardes();
    ~Noms_formulation_gardes();
    Noms_formulation_gardes(const Noms_formulation_gardes&) = delete;
    Noms_formulation_gardes& operator=(const Noms_formulation_gardes&) = delete;
};

// The nutrients' names as stored (NU.NM), by number, kept while a Noms_formulation_gardes lives;
// nothing outside one, or when the table cannot be read.
using Noms_par_numero = std::unordered_map<qint64, QString>;
const Noms_par_numero* Noms_nutriments_gardes();

// The first nutrient whose name begins with `nom` (not trimmed); 0 when none.
int32_t Renvoie_code_nutriment_ORBEN(const QString& nom);
// The French description of the version's reason; `code` receives the reason's code. A version
// without a reason, or whose reason has no French description, gives "" and an empty code; a
// statement that does not run gives "" and leaves `code` as it was.
QString Renvoie_raison_version(int32_t formule, int32_t version_interne, QString& code);

// A raw material's description in a language ("FR" when empty): GS_TAAL.DESCR trimmed, or, without
// that language's row, GS.NM trimmed; "" when neither.
QString Renvoie_description_mp(int32_t numero, const QString& langue = QString());
}  // namespace formula
