#pragma once
// What the formula send's simulated months share: the formulation stand-in they send from, and the
// transfer command as the window runs it.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <utility>
#include <vector>

#include "platform/database/database.h"
#include "platform/ui/messages.h"

namespace mois_formules {

// The formulation stand-in of a month, as the transfer command reads it: formulas 1 to `formules`
// of site 35 (number 3500000k, factory code Uk, management code Gk), each version with its
// composition (formula 2 has more lines, its files are longer) and a nutrient; formulas 1 and 2 have
// a supplemented formula "MED", active at first. Each version is named "ALIMENT k Vv" (the formula's
// description, which a version takes when it is made), so that every file shows which.
namespace formulation {
void Ligne(const platform::Connexion_ptr& base, const QString& table, const QString& colonnes,
           const QVariantList& valeurs);
// Version v of formula k, made now, named after it.
void Version(const platform::Connexion_ptr& base, int k, int v);
void Prepare(const QString& chemin, int formules);
// Whether the supplemented formula of formula k leaves with it.
void Active_supplementee(const platform::Connexion_ptr& base, int k, bool active);
}  // namespace formulation

// The transfer command as the window runs it: the list "A produire" (or that of the versions produced
// within the month), the lines of the versions chosen selected, ">>>" clicked, its confirmation
// answered by the message handler; "Imprimer le transfert" ticked with `impression`. Gives the lines
// chosen that the list did not show.
QStringList Transfert(const std::vector<std::pair<int, int>>& versions, bool a_produire, bool impression = false);

// The transfer command as the window runs it for a factory whose formulas come from files
// (TYPE_ORIGINE "TEXTE", formula files in RJE, as a factory without a site number in the formulation
// system has them): the version of each formula chosen, exported by the formulators as "F<k>.RJE"
// into the factory's formula folder (CHEMIN_FICHIER_FORM), each file of the list selected, ">>>"
// clicked ("Imprimer le transfert" ticked with `impression`). False when a file could not be exported.
bool Transfert_texte(const std::vector<std::pair<int, int>>& versions, bool impression = false);

// A box that waits for the user's choice.
bool Question(const platform::Message& b);
bool Confirmation_du_transfert(const platform::Message& b);

// What a workstation started apart showed, written as it goes (it may be killed at any moment) into
// the file `fichier`: a line per box, "Q " for a question other than the transfer's confirmation,
// "B " for the others, then the text in base64. A piece notes the versions it chose that its list
// did not show itself, as "A " lines.
void Note_boite(const QString& fichier, const platform::Message& b);
struct Boites_du_poste {
    QStringList textes, questions;
    QStringList absentes;  // the versions chosen that the list did not show
};
Boites_du_poste Lit_boites(const QString& fichier);

}  // namespace mois_formules
