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
namespace {

struct Jour_local {
    QDateTime debut;
    int decalage = 0;  // seconds from universal time at its start
};

// The days made, for the program, as long as TZ keeps its value.
struct Jours_locaux {
    std::mutex verrou;
    QHash<qint64, Jour_local> table;
    QByteArray fuseau;

    // Under the lock, once for each question: the days made in another time zone are dropped.
    void Suit_le_fuseau() {
        if (const QByteArray tz = qgetenv("TZ"); tz != fuseau || tz.isNull() != fuseau.isNull()) {
            table.clear();
            fuseau = tz;
        }
    }
    // Under the lock, after Suit_le_fuseau.
    Jour_local Jour(QDate jour) {
        if (const auto it = table.constFind(jour.toJulianDay()); it != table.cend()) return *it;
        // Its distance from universal time is asked now, once: a local date-time works it out
        // again, from the time zone's file, at each time it is asked.
        Jour_local j{QDateTime(jour, QTime(0, 0))};
        j.decalage = j.debut.isValid() ? j.debut.offsetFromUtc() : 0;
        // Far more days than any send or list dates: past them, each is made again.
        if (table.size() < 20000) table.insert(jour.toJulianDay(), j);
        return j;
    }
};

Jours_locaux& Jours() {
    static Jours_locaux jours;
    return jours;
}

}  // namespace

QDateTime Debut_du_jour(QDate jour) {
    if (!jour.isValid()) return QDateTime(jour, QTime(0, 0));
    Jours_locaux& jours = Jours();
    const std::lock_guard<std::mutex> garde(jours.verrou);
    jours.Suit_le_fuseau();
    return jours.Jour(jour).debut;
}

bool Sans_changement_d_heure(QDate jour) {
    if (!jour.isValid()) return false;
    Jours_locaux& jours = Jours();
    const std::lock_guard<std::mutex> garde(jours.verrou);
    jours.Suit_le_fuseau();
    const Jour_local debut = jours.Jour(jour), fin = jours.Jour(jour.addDays(1));
    return debut.debut.isValid() && fin.debut.isValid() && debut.decalage == fin.decalage;
}

void Fixe_horloge(std::optional<QDateTime> instant) { horloge_fixee = std::move(instant); }

}  // namespace platform
