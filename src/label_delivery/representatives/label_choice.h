#pragma once
// The choice of the labels that go to the sales representatives as documents: the transfer
// window's labels, one row each, "X" in "OK" for those whose ENVOI_COMMERCIAUX flag is set in the
// label-scale table. The flag is read and written on the label origin's connection, the one the
// label sending reads it through.
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "foundation/widgets/grid_model.h"

namespace label_delivery {

inline constexpr int colonne_numero_choix = 0;
inline constexpr int colonne_code_choix = 1;
inline constexpr int colonne_nom_choix = 2;
inline constexpr int colonne_formule_choix = 3;
inline constexpr int colonne_ok_choix = 4;

// The grid's five columns and header, then one row per entry of `lignes` (number, code, name and
// formula number, as the transfer window hands them), unticked.
void Remplit_grille_choix_etiquettes(foundation::Modele_grille& grille, const QList<QStringList>& lignes);
// Ticks each row whose label goes to the representatives, as the label-scale table holds its flag
// (labels::Lit_envoi_commerciaux); nothing is written. A label without a stored choice (never chosen
// nor sent) shows unticked, and its row says it has none (Sans_choix_enregistre): validating the
// window stores it as shown, as the clerk saw it. Throws platform::Erreur_base when the table cannot
// be read: every row is then unticked and says nothing, and only those the clerk changes are
// written.
void Marque_etiquettes_commerciaux(foundation::Modele_grille& grille);
// Whether the label of row `ligne` had no stored choice when the grid was filled.
bool Sans_choix_enregistre(const foundation::Modele_grille& grille, int ligne);

struct Choix_etiquette {
    QString code;
    bool envoi = false;
    bool operator==(const Choix_etiquette&) const = default;
};
// The labels whose row differs from the snapshot, or that had no stored choice, with the choice
// shown; a label listed twice (in both lists) once, as its first such row says.
std::vector<Choix_etiquette> Changements_choix_etiquettes(const foundation::Modele_grille& grille,
                                                          const foundation::Modele_grille& controle);
// Writes the choices for the open factory's site, every language of each label (a label without a
// row gets one, without language), in one transaction on the label origin's connection: the base
// refusing one leaves every flag as it was. Throws platform::Erreur_base, connexion_fermee when the
// label origin is not open.
void Ecrit_choix_etiquettes(const std::vector<Choix_etiquette>& choix);

}  // namespace label_delivery
