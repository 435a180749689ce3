#pragma once
// The supplemented formulas of one base formula: the site's formulas to choose from, the base
// formula's codes and species, the supplementations that suit it, its stored supplemented
// formulas, and the rules of the association grid (one line per supplementation, a line ticked
// for each supplemented formula, its codes and name proposed by the factory's rules) down to the
// statements of a save.
//
// The grid is a plain grid model, so these rules run without a window. A save writes only the
// lines that differ from the snapshot (the grid as loaded or last saved) and addresses each
// stored row by its own management code as the snapshot holds it: two supplemented formulas of
// one base and one supplementation are two rows, and changing one never touches the other.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "foundation/widgets/grid_model.h"
#include "supplementation/catalogue/catalogue.h"
#include "transfer/code_upkeep/code_upkeep.h"

namespace supplementation {

// Columns of the association grid and of its twins.
namespace colonne_association {
constexpr int numero = 0;
constexpr int code = 1;  // supplementation code
constexpr int nom = 2;   // supplementation name
constexpr int ok = 3;
constexpr int code_usine = 4;
constexpr int code_gestion = 5;
constexpr int nom_formule = 6;
constexpr int active = 7;
constexpr int gestion_base = 8;  // management code of the base as stored on the row (hidden)
constexpr int nb = 9;
}  // namespace colonne_association

// --- The base formula --------------------------------------------------------------------------

struct Formule_site {
    QString numero;
    QString nom;
};
// The site's formulas that have a version, by number or by name.
std::optional<std::vector<Formule_site>> Lit_formules_site(bool tri_code, QString& erreur);
// A line of the choice list: the name in 30 characters, then the number in 10.
QString Ligne_formule_site(const Formule_site& f);
QString Numero_ligne_formule(const QString& ligne);

struct Formule_base {
    QString numero;
    QString nom;
    QString code_usine;
    QString code_gestion;
    QString code_espece;        // filters the supplementations; empty: no filter
    QString code_espece_orben;  // the formula's own species code
    QString espece;             // management species name
    QString espece_orben;
};
// A formula chosen in the list: its name, codes and species. `usine_a_especes`: the factory has
// species; without, the species stay empty and every supplementation is offered.
Formule_base Lit_formule_base(const QString& numero, bool usine_a_especes);
// The codes of a formula typed by its number (factory code, then management code); False when the
// formula has none on the site.
bool Codes_formule_base(const QString& numero, QString& code_usine, QString& code_gestion);

// --- What the grid shows -----------------------------------------------------------------------

// The site's supplementations reserved for `espece` (all of them when it is empty or "0"), by code.
std::optional<std::vector<Supplementation_catalogue>> Lit_supplementations_offertes(const QString& espece,
                                                                                    QString& erreur);

struct Formule_supplementee_lue {
    QString code_supplementation;
    QString code_gestion;
    QString code_usine;
    QString nom;
    QString code_gestion_base;
    bool active = false;
};
// The supplemented formulas stored on the base formula, by factory code and name.
std::optional<std::vector<Formule_supplementee_lue>> Lit_formules_supplementees(const QString& numero, QString& erreur);

// The grid's header and one empty line, columns and widths set.
void Prepare_grille_association(foundation::Modele_grille& g);
// One line per supplementation, numbered from 1.
void Remplit_supplementations(foundation::Modele_grille& g, const std::vector<Supplementation_catalogue>& offertes);
// Puts each stored supplemented formula on the first line of its supplementation; one whose line
// already holds a management code gets a new line right below it. Rows of a supplementation that
// is not offered are not shown.
void Place_formules_supplementees(foundation::Modele_grille& g, const std::vector<Formule_supplementee_lue>& lues);

// --- Ticking -----------------------------------------------------------------------------------

// Whether a line's supplemented formula may be removed: in a factory whose production base ("QIR")
// records batches, a factory code already made is refused unless another supplemented formula of
// the site carries it, which is asked. A count that cannot be made refuses too.
bool Decoche_permise(const QString& code_usine);
// Unticks a line; its codes and name go to `memoire`, to come back if it is ticked again.
void Decoche_ligne(foundation::Modele_grille& g, foundation::Modele_grille& memoire, int ligne);
// Ticks a line: active, the factory code and name it had, then the codes and name the factory's
// rules make for what is still empty.
void Coche_ligne(foundation::Modele_grille& g, const foundation::Modele_grille& memoire, int ligne,
                 const Formule_base& base);
// The name proposed by the factory's rule MODE_ATTRIBUTION_NUS.
QString Nom_propose(int mode, const QString& nom_base, const QString& code_supplementation,
                    const QString& nom_supplementation);

// --- The line menu -----------------------------------------------------------------------------

// Inserts below `ligne`, in the grid and both twins, a line of the same supplementation.
void Duplique_ligne(foundation::Modele_grille& g, foundation::Modele_grille& controle,
                    foundation::Modele_grille& memoire, int ligne);
// The only line of its supplementation.
bool Ligne_unique(const foundation::Modele_grille& g, int ligne);
// Removes a line from the grid and both twins.
void Retire_ligne(foundation::Modele_grille& g, foundation::Modele_grille& controle, foundation::Modele_grille& memoire,
                  int ligne);
// After the archiving of the line's supplemented formula: the line and its twins stand unticked.
void Vide_ligne_archivee(foundation::Modele_grille& g, foundation::Modele_grille& controle,
                         foundation::Modele_grille& memoire, int ligne);

// --- Saving ------------------------------------------------------------------------------------

// The first reason the grid cannot be saved (a missing value, a duplicate), as the user is told;
// empty when it can.
QString Refus_association(const foundation::Modele_grille& g);
// The statements that write the changed lines: a new supplemented formula is inserted (always
// active, created on `jour`), an unticked one deleted, any other changed line updated on the row
// of the management code the snapshot holds for it.
std::vector<transfer::Instruction> Instructions_association(const foundation::Modele_grille& g,
                                                            const foundation::Modele_grille& controle,
                                                            const Formule_base& base, const QDate& jour);

}  // namespace supplementation
