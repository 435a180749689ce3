#pragma once
// The transfer window's label commands (transfer/command/label_command.h), installed by the
// program's wiring: ">>>" reads each chosen label, writes its simplified file into the factory's
// work folder, sends the folder's label files to the factory's destinations (label_batch.h) and
// stamps each label that reached one as sent; "&Forcer" stamps the chosen labels without sending
// them.
#include "label_delivery/sending/label_batch.h"
#include "transfer/command/label_command.h"

namespace label_delivery {

void Transfert_etiquettes(transfer::Commande_etiquettes& commande);
void Force_etiquettes(transfer::Commande_etiquettes& commande);

}  // namespace label_delivery
