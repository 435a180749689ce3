#pragma once
// Orders of a feed with a mineral added at loading. The orders base's table TRF_CMD holds the
// product line and, linked to it by CDL_MEL, its mineral lines; the order-processing program turns
// each such order line into a mineral formula (a row of VESTRIM_FORM_MIN in the formulation
// schema, which keeps the product the line had before) and stores on the line, in ETIQ_ORBEN, the
// number of the label the platform computed for it.
//
// Here: the list of the current factory's mineral orders of the last three months, the label code
// and name of an order's label and its preview, and the undoing of an order's association so that
// the order-processing program makes it again. Every value a statement needs is bound.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "labels/label_file/label_file.h"
#include "platform/database/database.h"

namespace supplementation {

// A failure told to the user and journaled.
void Signale_echec(const QString& texte);

// One product line with one of its mineral lines.
struct Commande_minerale {
    QString commande;  // CDE
    QString ligne;     // CDL of the product line
    QString code;      // the product's ART
    QString libelle;   // ART_LIB
    double quantite = 0;
    QString code_mineral;  // the mineral line's ART
    QString libelle_mineral;
    double quantite_mineral = 0;
    QDateTime date;     // the product line's DAT_CDE
    QString etiquette;  // ETIQ_ORBEN as read ("" for Null)

    // The platform has not computed the label yet (0 or nothing).
    bool Sans_etiquette() const;
};

// A value of a date column bound as the base compares it: the ISO text on an embedded stand-in,
// a date on a data source.
QVariant Date_liee(const platform::Connexion& base, const QDateTime& moment);

// The mineral lines dated after three months before `aujourdhui` of the current factory's
// product lines, newest order first. Nothing, after a message, when the orders base cannot be
// opened or refuses the query.
std::optional<std::vector<Commande_minerale>> Lit_commandes_minerales(const QDate& aujourdhui);

// "CM", the order number and the line number on two digits: order 812, line 3 gives "CM81203".
QString Code_etiquette_commande(const QString& commande, const QString& ligne);
// The product name, "+", the mineral's share of the product in whole percent, "%" and the
// mineral's name: 30 kg of M in 1000 kg of N gives "N+3%M". Without a product quantity the share
// is left out ("N+M").
QString Nom_produit_mineral(const Commande_minerale& c);

// What the grid's ticks make of the window's buttons.
struct Etat_coches {
    bool apercu_visible = false;
    QString legende_apercu;  // "&Aperçu étiquette" or "&Aperçu étiquettes"
    bool recreer_visible = false;
    int ligne_a_recreer = 0;  // the grid row (from 1) whose association may be undone; 0: none
};
// `coches` and `dates` hold, for each grid row from 1, its tick and its order date: with one
// ticked row only, dated two days ago or later, that row may be undone.
Etat_coches Calcule_etat_coches(const std::vector<bool>& coches, const std::vector<QDateTime>& dates,
                                const QDate& aujourdhui);

// An order older than two days keeps its association.
bool Association_supprimable(const QDateTime& date_commande, const QDate& aujourdhui);

// The lines of an order's label: the stored label ETIQ_ORBEN simplified under the order's label
// code and product name (no file is written). Empty when it gives none.
labels::Lignes_simplifiees Lignes_etiquette_commande(const Commande_minerale& c);

// Draws one order's label and shows it; the series stops once abandon_impression is set.
using Montre_commande = std::function<void(labels::Lignes_simplifiees& lignes, const Commande_minerale& c)>;
// Each order's label handed to `montre`, in order, leaving out those without lines, until the user
// abandons. Gives the number shown.
int Apercu_commandes(const std::vector<Commande_minerale>& commandes, const Montre_commande& montre);

enum class Issue_recreation {
    Trop_ancienne,  // refused: older than two days
    Abandonnee,     // the user answered No
    Impossible,     // no mineral formula to take the product back from
    Echec,          // a base refused a statement: nothing changed, or what was said
    Faite,
};
// Undoes the association of an order line after the two questions: the product line gets back
// the product kept by its mineral formula, it and its mineral lines go back to the
// order-processing program's queue (ETAT_TRF_ORBEN 0) together, and only then the mineral formula
// is deleted. Each refusal and failure is told to the user.
Issue_recreation Recree_association(const Commande_minerale& c, const QDate& aujourdhui);

}  // namespace supplementation
