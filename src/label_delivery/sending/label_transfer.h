#pragma once
// The transfer window's label commands (transfer/command/label_command.h), installed by the
// program's wiring: ">>>" reads each chosen label, writes its simplified file into the factory's
// work folder, sends the folder's label files to the factory's destinations (label_batch.h) and
// stamps each label that reached one as sent; "&Forcer" stamps the chosen labels without sending
// them.
#include <cstdint>
#include <vector>

#include "label_delivery/sending/label_batch.h"
#include "transfer/command/label_command.h"

namespace label_delivery {

void Transfert_etiquettes(transfer::Commande_etiquettes& commande);
// The label search's "Envoyer": the folder's label files sent, and each label that reached a
// destination (a label that waited for an FTP address since an earlier send among them) stamped as
// sent.
void Envoie_etiquettes_dossier(const QString& dossier, bool mineral);
void Force_etiquettes(transfer::Commande_etiquettes& commande);

// A formula version as the formulation base numbers it: the formula and its internal version.
struct Version_formule {
    int32_t formule = 0;
    int32_t version = 0;
    bool operator==(const Version_formule&) const = default;
};
// The formula versions of labels sent from "A envoyer" (`codes`: those whose formula record went
// with them), each formula found by its code (the first 12 characters, trimmed) in the first of
// `lignes` that has it: the version its file carried (`versions_portees`, the displayed version, by
// code), the newest internal version of that displayed number; a label stored anew since the lines
// were read carries its new version, which goes into production, not the one the lines show. The
// lines' version where the file's is not known.
std::vector<Version_formule> Versions_mises_en_production(const QStringList& codes, const QStringList& lignes,
                                                          const QHash<QString, int32_t>& versions_portees = {});

}  // namespace label_delivery
