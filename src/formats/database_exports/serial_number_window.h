#pragma once
// The input box of a grouped send's serial number, over the window in front.
#include <QString>
#include <optional>

namespace formats {

// The text typed, or nothing when the box is cancelled.
std::optional<QString> Boite_numero_serie(const QString& invite);

}  // namespace formats
