#pragma once
// The program's idea of "now". Tests fix it; otherwise it is the system clock.
#include <QDate>
#include <QDateTime>
#include <optional>

namespace platform {

QDateTime Maintenant();
QDate Aujourdhui();

// Fixes the clock (tests). std::nullopt puts the system clock back.
void Fixe_horloge(std::optional<QDateTime> instant);

}  // namespace platform
