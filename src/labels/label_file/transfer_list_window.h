#pragma once
// What a malformed label file does to the transfer window: the label is no longer marked for
// sending there.
#include <QString>

namespace labels {

// Unselects, in the loaded transfer window's list of labels to send (LST_code(0)), the first
// selected entry that begins with the product code followed by a blank. Nothing when that window
// is not loaded.
void Deselectionne_dans_liste_transfert(const QString& code_produit);

}  // namespace labels
