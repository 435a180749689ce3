#pragma once
// The ">>>" buttons of the transfer window for formulas (index 0) and raw materials (index 2):
// what the window shows is read into the commands' plain picture, the command runs, and the window
// is updated from what it did.
namespace transfer {

class FRM_transfert;

// Connects BUT_transfert(0) and BUT_transfert(2) of the window to their commands.
void Relie_commandes_transfert(FRM_transfert& fenetre);

// The commands as a click runs them.
void Clic_transfert_formules(FRM_transfert& fenetre);
void Clic_transfert_matieres(FRM_transfert& fenetre);

}  // namespace transfer
