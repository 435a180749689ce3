#pragma once
// The wiring of the transfer window's printing, forcing, deleting, detail and menu commands to the
// actions of transfer/actions/. Commands whose window is not part of the program (nothing is
// registered under its entry) stay greyed.
#include <QString>

namespace transfer {

class FRM_transfert;

void Relie_actions(FRM_transfert& fenetre);
// Whether Relie_actions wires the command of that name (the window greys the others until they
// come).
bool Commande_reliee(const QString& nom);

// Whether "Transférer uniquement les formules" may be changed for the factory chosen in the combo:
// not for the factories whose formulas and labels always go together.
bool Choix_sans_etiquettes_permis(const QString& nom_usine);

}  // namespace transfer
