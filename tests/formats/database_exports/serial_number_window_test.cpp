/*
 * Checks the serial number box by driving the real dialog: accepting returns the typed text,
 * cancelling returns nullopt.
 */
#include "formats/database_exports/serial_number_window.h"

#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLineEdit>
#include <QTest>

#include "common/window_driver.h"

using namespace formats;

TEST(BoiteNumeroSerie, SaisieOuAnnulation) {
    testsupport::Garde_fou();
    // The handler is registered first because the box blocks its caller until it is closed, which
    // leaves no later point to type or click.
    testsupport::Sur_fenetre_modale([](QWidget* w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("FRM_numero_serie"));
        QTest::keyClicks(w->findChild<QLineEdit*>(), QStringLiteral("124"));
        qobject_cast<QInputDialog*>(w)->accept();
    });
    EXPECT_EQ(Boite_numero_serie(QStringLiteral("Entrez un n° de série pour cet envoi groupé : ")),
              std::optional<QString>(QStringLiteral("124")));

    testsupport::Sur_fenetre_modale([](QWidget* w) { qobject_cast<QInputDialog*>(w)->reject(); });
    EXPECT_EQ(Boite_numero_serie(QStringLiteral("?")), std::nullopt);
}
