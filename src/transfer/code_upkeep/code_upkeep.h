#pragma once
// The upkeep of the administrative codes of the current site's formulas and raw materials in the
// formulation schema: the lists the windows show, the duplicate rules, how a code is built back
// from its fields, and the saves. The windows (formulas_window.h, raw_materials_window.h) only
// show these rows and hand back what the user typed.
//
// A save writes every changed row in one transaction on the formulation connection: either all
// the accepted rows are written or, when the base refuses a statement, none is, and the user is
// told what the base answered. Fields of a stored code that a window does not show (the fourth
// code of a formula when its compatibility code lives in SP.CODE_CONT, the third and fourth fields
// of a raw material's code) are kept as they were.
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

namespace transfer {

// A statement with its bound values.
struct Instruction {
    QString sql;
    QVariantList valeurs;
};

// Runs the statements of a save in one transaction on the formulation connection, each through the
// query runner. False after the message telling what the base answered (or that the base is not
// open); nothing is then written.
bool Execute_enregistrement(const std::vector<Instruction>& instructions);

// --- Formulas ----------------------------------------------------------------------------------

struct Ligne_code_formule {
    QString numero;  // SP.NR, trimmed
    QString nom;     // SP_TAAL.DESCR
    QString code_gestion;
    QString code_usine;
    QString info1;  // compatibility code
    QString info2;  // fourth code
    bool active = true;
    QString code_adm;  // SP.CODE_ADM as stored
};

// The listing statement of the current site's formulas (site bound).
Instruction Requete_liste_formules(bool desactivees, bool tri_code);
// The formulas with their codes as the current factory's settings read them; nothing when the
// statement did not run (journalled).
std::optional<std::vector<Ligne_code_formule>> Liste_codes_formules(bool desactivees, bool tri_code);

// The colour state of a code cell.
enum class Etat_cellule { Blanc, Grise, Rouge };
struct Etats_ligne {
    Etat_cellule gestion = Etat_cellule::Blanc;
    Etat_cellule usine = Etat_cellule::Blanc;
};
// Colours as listed: grey for a deactivated formula; red for each active formula whose non-empty
// management (or factory) code another active formula also holds.
std::vector<Etats_ligne> Marque_doublons(const std::vector<Ligne_code_formule>& lignes);
// The duplicate test of the save: a row whose management cell is not white (red when listed, or
// grey) against every later row whose cell is white; the message of the first pair found, or "".
QString Doublon_a_l_enregistrement(const std::vector<Ligne_code_formule>& lignes,
                                   const std::vector<Etats_ligne>& etats);

// The administrative code of management G, factory F, Info1 and Info2: "F,G" (F alone when they
// are equal), then commas up to three fields and Info1 when it is set, then up to four fields and
// Info2 when it is set.
QString Construit_code_formule(const QString& gestion, const QString& usine, const QString& info1,
                               const QString& info2);
inline constexpr int longueur_max_code_administratif = 45;

// The code a row is saved with: the fields the list shows from the row, the others (the
// management code when factory codes live in COR_OBJ, the fourth code when the compatibility code
// lives in SP.CODE_CONT) from the stored code.
QString Code_a_enregistrer(const Ligne_code_formule& ligne);
// The statements that save one row, by the factory's settings (codes bound).
std::vector<Instruction> Instructions_code_formule(const Ligne_code_formule& ligne, const QString& code);

// Saves the rows given (the changed ones, with a management or a factory code): a code longer than
// 45 characters is refused with its message (`numeros_lignes` gives each row's grid row) and the
// others are written, all in one transaction. Gives the number written, or nothing after the
// message telling what the base answered (then nothing was written).
std::optional<int> Enregistre_codes_formules(const std::vector<Ligne_code_formule>& lignes,
                                             const std::vector<int>& numeros_lignes);

// The detail window's save: the factory and management codes (each standing for the other when
// empty), the info code, and the fourth code kept from the stored code. False after a message
// (both codes empty, or what the base answered).
[[nodiscard]] bool Enregistre_codes_detail(const QString& numero, QString gestion, QString usine, const QString& info);
// The code the detail window writes: "F,G", then ",I" when the info is set, then the fourth code
// kept.
QString Code_detail(const QString& gestion, const QString& usine, const QString& info, const QString& quatrieme);

// --- Raw materials -----------------------------------------------------------------------------

struct Ligne_code_mp {
    QString numero;  // GS.NR: the key of the save
    QString code;    // GS.CODE, trimmed
    QString nom;
    QString code_gestion;
    QString code_usine;
    QString code_adm;  // SY_GS.CODE_ADM as stored
};

Instruction Requete_liste_mp(bool tri_code);
std::optional<std::vector<Ligne_code_mp>> Liste_codes_mp(bool tri_code);
// The duplicate pairs, in the order they are asked about: (i, j, management first then factory).
struct Doublon_mp {
    int i = 0;
    int j = 0;
    bool usine = false;
    QString message;
};
std::vector<Doublon_mp> Doublons_mp(const std::vector<Ligne_code_mp>& lignes);
// "F,G" (F alone when equal), then the stored third and fourth fields kept.
QString Code_a_enregistrer(const Ligne_code_mp& ligne);
Instruction Instruction_code_mp(const Ligne_code_mp& ligne, const QString& code);
std::optional<int> Enregistre_codes_mp(const std::vector<Ligne_code_mp>& lignes);

// The codes a list leaves after the save's clean-up: trimmed, "0" emptied.
QString Nettoie_code_saisi(const QString& code);

}  // namespace transfer
