// A date read from the formulation base: the texts read by position give what Qt's parser gives for
// the same text, in time zones whose clock skips or repeats an hour, or skips a midnight.
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "formula/formulation/formulation_query.h"

namespace {

// What the parser alone reads, format after format.
std::optional<QDateTime> Par_le_lecteur(const QString& texte) {
    const QString t = texte.trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd",
                          "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

TEST(DatesFormulation, CommeLeLecteurDeQt) {
    const char* const textes[] = {
        "2026-12-01 08:05:09",  "2026-12-03T23:59:59",
        "2026-12-02",           " 2026-12-02 ",
        "2026-03-29 01:59:59",  "2026-03-29 02:30:00",
        "2026-03-29 03:00:00",  "2026-03-29",
        "2026-10-25 02:30:00",  "2026-10-25",
        "2018-11-04",           "2018-11-04 00:30:00",
        "2026-02-30 08:00:00",  "2026-02-30",
        "2026-12-04 24:00:00",  "2026-12-05 8:00:00",
        "2026-12-06 08:00",     "2026-12-07 08:61:00",
        "2026-1a-01",           "2026/12/01",
        "0000-01-01",           "2026-12-08T08:00:00.250",
        "01/12/2026 08:05:09",  "01/12/2026",
        "2026-12-09 08:05:09x",
    };
    for (const char* fuseau : {"Europe/Paris", "America/Sao_Paulo", "UTC"}) {
        const testsupport::Fuseau_horaire tz(fuseau);
        for (const char* texte : textes) {
            SCOPED_TRACE(std::string(fuseau) + " \"" + texte + "\"");
            const QString t = QString::fromLatin1(texte);
            const auto lu = formula::Date(QVariant(t));
            const auto attendu = Par_le_lecteur(t);
            ASSERT_EQ(lu.has_value(), attendu.has_value());
            if (!lu) continue;
            EXPECT_EQ(lu->toMSecsSinceEpoch(), attendu->toMSecsSinceEpoch());
            EXPECT_EQ(lu->date(), attendu->date());
            EXPECT_EQ(lu->time(), attendu->time());
            EXPECT_EQ(lu->timeSpec(), attendu->timeSpec());
        }
    }
}

}  // namespace
