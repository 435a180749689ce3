#pragma once
// The program's input box: one line of text asked over the window in front, as the message boxes
// are shown (platform::Parent_des_messages).
#include <QString>
#include <optional>

namespace foundation {

// Asks `invite` in a box named `nom` (its objectName); the text typed, or nothing when the box is
// cancelled.
std::optional<QString> Boite_saisie(const QString& nom, const QString& invite);

}  // namespace foundation
