#pragma once
// The demo's supplementations: SAINT-MALO (site 21) manages supplemented formulas and mineral
// orders; its formulation base gains a medicated and a plain supplementation, supplemented formulas
// on a few of its formulas, a rinse formula and a mineral order of the day; the orders base they
// are archived to is a stand-in file of the demo folder.
#include <QDate>
#include <QString>

#include "factories/record/factory_record.h"
#include "platform/database/database.h"

namespace app {

// The supplementation settings of a demo factory (only site 21 manages them), its orders base and
// its label-platform exchange folder in the demo folder `dossier`.
void Regle_supplementations_demo(factories::Type_configuration_usine& usine, const QString& dossier);

// The supplementation tables and rows in the demo formulation base (`base`), the day of the mineral
// order being `jour`. Failures throw platform::Erreur_base.
void Ajoute_supplementations_demo(const platform::Connexion_ptr& base, const QDate& jour);

// The orders base's stand-in file COMMANDES.DB of the demo folder `dossier`, with SAINT-MALO's
// order lines of the last days (`jour` being today), and the label requests and answers its
// exchange folder kept of them. Reads the names from the demo's FORMULATION.DB. False with
// `erreur` set when it cannot be made.
bool Cree_base_commandes_demo(const QString& dossier, const QDate& jour, QString& erreur);

}  // namespace app
