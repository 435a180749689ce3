#pragma once
// The program's idea of "now". Tests fix it; otherwise it is the system clock.
#include <QDate>
#include <QDateTime>
#include <optional>

namespace platform {

QDateTime Maintenant();
QDate Aujourdhui();
// The same instant as milliseconds since 1970 (UTC), without the conversion to local time, which
// reads the time zone's file on every call.
qint64 Maintenant_ms();

// The local start of a day, as QDateTime(jour, QTime(0, 0)) gives it. Each conversion to local
// time reads the time zone's file again, and a file of formulas read back dates hundreds of them
// with a few hundred days: each day's is made once for the program (again when TZ changes).
QDateTime Debut_du_jour(QDate jour);
// Whether every time of the day is a local time as written, once: the day's start and the next
// day's are at the same distance from universal time (a change of the clock within the day moves
// it). False for a day whose start is not a valid date-time.
bool Sans_changement_d_heure(QDate jour);

// Fixes the clock (tests). std::nullopt puts the system clock back.
void Fixe_horloge(std::optional<QDateTime> instant);

}  // namespace platform
