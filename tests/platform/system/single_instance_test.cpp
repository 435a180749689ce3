#include <gtest/gtest.h>
#include <QCoreApplication>

#include "platform/system/single_instance.h"

TEST(VerrouInstance, UneSecondeCopieEstRefuseeJusquALaFinDeLaPremiere) {
    const QString nom = QStringLiteral("pirandel-test-%1").arg(QCoreApplication::applicationPid());
    {
        platform::Verrou_instance premiere(nom);
        ASSERT_TRUE(premiere.Acquiert());
        platform::Verrou_instance seconde(nom);
        EXPECT_FALSE(seconde.Acquiert());
    }
    platform::Verrou_instance apres(nom);
    EXPECT_TRUE(apres.Acquiert());
}
