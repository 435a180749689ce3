#pragma once
// The outside feed system QUAMBEL: per factory, the raw materials, formulas and nutrients it
// receives (stored in the formulation schema, VESTRIM_*_QUAMBEL, keyed by the site number), and the
// two tab-separated files that carry their analyses, DOSPR_ORBEN.TXT (raw materials) and
// DOSPF_ORBEN.TXT (formulas), mailed to the factory's QUAMBEL address.
#include <QList>
#include <QString>
#include <QStringList>

#include "formula/raw_materials/raw_material.h"
#include "formula/record/formula_record.h"

namespace foundation {
class Modele_grille;
}

namespace formats {

// The nutrient that QUAMBEL takes as dry matter: always sent, as 100 minus its value ("MS").
inline constexpr int nutriment_matiere_seche = 13;

// A number as the files write it: a point, no grouping, its shortest form within 15 significant
// digits.
QString Nombre_quambel(double valeur);

// The DOSPF lines of a formula: one per code of `codes_nutriments` (in their order) that the formula
// carries: the last 6 characters of its number, its name, the nutrient's name ("MS" for 13), the
// nutrient's number and its value (100 minus it for 13), separated by tabs.
QStringList Lignes_dospf(const formula::Type_formule& formule, const QStringList& codes_nutriments);
// The DOSPR lines of a raw material: its number, its minimum dosage, the nutrient's number and the
// analysis (100 minus it for 13).
QStringList Lignes_dospr(const formula::Type_matiere_premiere& matiere, const QStringList& codes_nutriments);

// The first code that is not a whole number, or an empty text when all are.
QString Code_nutriment_incorrect(const QStringList& codes);

// The grids of the window. Raw materials and nutrients: "N°", "Nom", "Code", "Seq", "Ok"; formulas:
// "N°", "Nom", "Code", "Seq", "Ver", "Ok". A row is ticked when its "Ok" cell holds "X".
enum class Grille_quambel { Matieres, Formules, Nutriments };
void Prepare_grille_quambel(foundation::Modele_grille& grille, Grille_quambel type);
int Colonne_ok(Grille_quambel type);
// Appends a row (numbered), ticked when its code is in `cochees`.
void Ajoute_ligne_quambel(foundation::Modele_grille& grille, Grille_quambel type, const QStringList& cellules,
                          const QStringList& cochees);
// The codes (column "Code") of the ticked rows, in grid order.
QStringList Codes_coches(const foundation::Modele_grille& grille, Grille_quambel type);
// Toggles the ticks from row `depart` to row `arrivee`, each row on its own (rows below 1 count as 1).
void Bascule_lignes_quambel(foundation::Modele_grille& grille, Grille_quambel type, int depart, int arrivee);
// Numbers the rows shown 1, 2...: with `selection` only the ticked rows show.
void Affiche_selection_quambel(foundation::Modele_grille& grille, Grille_quambel type, bool selection);

// The rows offered, read from the formulation schema for the current site: raw materials, formula
// versions validated within 15 months and still open (one row per formula), nutrients of the
// factory's sequences visible to the user (all of them in the development mode). Empty when the
// statement does not run (journaled).
void Charge_matieres_quambel(foundation::Modele_grille& grille);
void Charge_formules_quambel(foundation::Modele_grille& grille);
void Charge_nutriments_quambel(foundation::Modele_grille& grille, const QStringList& sequences);

// The factory's nutrient sequences (SEQ_QUAMBERIO of the own database, keyed by the site number).
QStringList Lit_sequences_quambel();

// Replaces the site's codes of a choice table (VESTRIM_MP_QUAMBEL, VESTRIM_FORMULE_QUAMBEL or
// VESTRIM_NUTRIMENT_QUAMBEL) in one transaction. False, after the message, when refused.
[[nodiscard]] bool Enregistre_choix_quambel(const QString& table, const QString& colonne, const QStringList& codes);

// A formula row of the grid: number, displayed version, name.
struct Formule_quambel {
    QString code;
    QString version;
    QString nom;
};

// Writes DOSPF_ORBEN.TXT (or DOSPR_ORBEN.TXT) in REP_TEMP and mails it; shows "Données envoyées !"
// only when the mail left, else what went wrong. A formula that cannot be read is reported and
// skipped; a raw material that cannot be read is skipped. False when nothing was mailed.
bool Envoie_formules_quambel(const QList<Formule_quambel>& formules, const QStringList& codes_nutriments,
                             const QString& destinataire);
bool Envoie_matieres_quambel(const QStringList& codes_mp, const QStringList& codes_nutriments,
                             const QString& destinataire);
QString Chemin_dospf();
QString Chemin_dospr();

}  // namespace formats
