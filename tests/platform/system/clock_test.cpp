// The local start of a day, kept once made: the same instant as the one made afresh, in a time
// zone whose clock changes, and the new zone's once TZ changes.
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "platform/system/clock.h"

namespace {

TEST(Horloge, DebutDuJourCommeRefait) {
    const QDate jours[] = {QDate(2026, 12, 15), QDate(2026, 3, 29), QDate(2026, 10, 25),
                           QDate(1900, 1, 1),   QDate(2018, 11, 4), QDate()};
    for (const char* fuseau : {"Europe/Paris", "America/Sao_Paulo", "UTC"}) {
        const testsupport::Fuseau_horaire tz(fuseau);
        // Twice: made, then kept.
        for (int tour = 0; tour < 2; ++tour) {
            for (const QDate& jour : jours) {
                SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(fuseau), jour.toString()).toStdString());
                const QDateTime attendu(jour, QTime(0, 0));
                const QDateTime debut = platform::Debut_du_jour(jour);
                EXPECT_EQ(debut.isValid(), attendu.isValid());
                if (attendu.isValid()) {
                    EXPECT_EQ(debut, attendu);
                    EXPECT_EQ(debut.toMSecsSinceEpoch(), attendu.toMSecsSinceEpoch());
                    EXPECT_EQ(debut.timeSpec(), Qt::LocalTime);
                }
            }
        }
    }
    // A day kept in one zone is another instant in the next.
    qint64 paris = 0;
    {
        const testsupport::Fuseau_horaire tz("Europe/Paris");
        paris = platform::Debut_du_jour(QDate(2026, 12, 15)).toMSecsSinceEpoch();
    }
    const testsupport::Fuseau_horaire tz("America/Sao_Paulo");
    EXPECT_EQ(platform::Debut_du_jour(QDate(2026, 12, 15)).toMSecsSinceEpoch() - paris, qint64(4) * 3600 * 1000);
}

}  // namespace
