#include "platform/system/clock.h"

#include <QHash>
#include <mutex>

namespace platform {
namespace {
std::optional<QDateTime> horloge_fixee;
}

QDateTime Maintenant() { return horloge_fixee ? *horloge_fixee : QDateTime::currentDateTime(); }
QDate Aujourdhui() { return Maintenant().date(); }
qint64 Maintenant_ms() {
    return horloge_fixee ? horloge_fixee->toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}
QDateTime Debut_du_jour(QDate jour) {
    if (!jour.isValid()) return QDateTime(jour, QTime(0, 0));
    static std::mutex verrou;
    static QHash<qint64, QDateTime> jours;
    static QByteArray fuseau;
    const std::lock_guard<std::mutex> garde(verrou);
    if (const QByteArray tz = qgetenv("TZ"); tz != fuseau || tz.isNull() != fuseau.isNull()) {
        jours.clear();
        fuseau = tz;
    }
    if (const auto it = jours.constFind(jour.toJulianDay()); it != jours.cend()) return *it;
    QDateTime debut(jour, QTime(0, 0));
    // Far more days than any send dates: past them, each is made again.
    if (jours.size() < 20000) jours.insert(jour.toJulianDay(), debut);
    return debut;
}

bool Sans_changement_d_heure(QDate jour) {
    const QDateTime debut = Debut_du_jour(jour), fin = Debut_du_jour(jour.addDays(1));
    return debut.isValid() && fin.isValid() && debut.offsetFromUtc() == fin.offsetFromUtc();
}

void Fixe_horloge(std::optional<QDateTime> instant) { horloge_fixee = std::move(instant); }

}  // namespace platform
