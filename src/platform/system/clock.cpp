#include "platform/system/clock.h"

namespace platform {
namespace {
std::optional<QDateTime> horloge_fixee;
}

QDateTime Maintenant() { return horloge_fixee ? *horloge_fixee : QDateTime::currentDateTime(); }
QDate Aujourdhui() { return Maintenant().date(); }
qint64 Maintenant_ms() {
    return horloge_fixee ? horloge_fixee->toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}
void Fixe_horloge(std::optional<QDateTime> instant) { horloge_fixee = std::move(instant); }

}  // namespace platform
