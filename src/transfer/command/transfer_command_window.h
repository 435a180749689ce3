#pragma once
// The ">>>" buttons of the transfer window for formulas (index 0), labels (index 1) and raw materials
// (index 2), and the label tab's "&Forcer":
// what the window shows is read into the commands' plain picture, the command runs, and the window
// is updated from what it did.
namespace transfer {

class FRM_transfert;

// Connects the window's BUT_transfert and BUT_forcer_etiquettes to their commands.
void Relie_commandes_transfert(FRM_transfert& fenetre);

// The commands as a click runs them.
void Clic_transfert_formules(FRM_transfert& fenetre);
void Clic_transfert_matieres(FRM_transfert& fenetre);
// The label tab's ">>>" and "&Forcer" (transfer/command/label_command.h); nothing while the label
// commands are not installed.
void Clic_transfert_etiquettes(FRM_transfert& fenetre);
void Clic_forcer_etiquettes(FRM_transfert& fenetre);

}  // namespace transfer
