#pragma once
// The box that asks the name of a label destination's file ("?" as the destination's name).
#include <QString>
#include <optional>

namespace label_delivery {

// Shows the prompt over the window in front; the text typed, nothing when the box is cancelled.
std::optional<QString> Boite_nom_fichier(const QString& invite);

}  // namespace label_delivery
