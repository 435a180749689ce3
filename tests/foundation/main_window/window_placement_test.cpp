/*
 * Shows windows on the screen and checks where their centres land. Windows without a parent must
 * sit at the middle of the primary screen's available area, dialogs at the middle of their
 * parent's frame. Events are processed between showing and measuring, so that the placement has
 * taken effect before Attend_centre looks at it.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include "common/window_driver.h"
#include "foundation/main_window/about_window.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/printer_window.h"
#include "foundation/main_window/startup_window.h"
#include "foundation/own_database/repair_window.h"
#include "foundation/users/password_window.h"
#include "foundation/widgets/message_window.h"

using namespace foundation;

namespace {

QPoint Centre_ecran() { return QGuiApplication::primaryScreen()->availableGeometry().center(); }

// Centres within a couple of pixels (halves of odd sizes round differently).
void Attend_centre(const QWidget& w, const QPoint& centre, const char* quoi) {
    // frameGeometry includes the title bar and borders, so it is the whole visible window that
    // must be centred. manhattanLength adds both offsets: 2 across and 1 down still passes.
    const QPoint ecart = w.frameGeometry().center() - centre;
    EXPECT_LE(ecart.manhattanLength(), 3)
        << quoi << ": centre " << w.frameGeometry().center().x() << "," << w.frameGeometry().center().y()
        << " au lieu de " << centre.x() << "," << centre.y();
    EXPECT_NE(w.pos(), QPoint(0, 0)) << quoi;
}

}  // namespace

TEST(Placement, FenetresSansParentAuCentreDeLEcran) {
    FRM_menuprin principale;
    principale.show();
    FRM_demarrage demarrage;
    demarrage.show();
    FRM_image image(&demarrage);
    image.show();
    QCoreApplication::processEvents();
    Attend_centre(principale, Centre_ecran(), "FRM_menuprin");
    Attend_centre(demarrage, Centre_ecran(), "FRM_demarrage");
    Attend_centre(image, Centre_ecran(), "FRM_image");
}

TEST(Placement, FenetresAuCentreDeLeurParent) {
    // A parent away from the screen's centre, so a window centred on the screen would be seen.
    QMainWindow parent;
    parent.setGeometry(20, 30, 700, 500);
    parent.show();
    QCoreApplication::processEvents();
    const QPoint centre = parent.frameGeometry().center();
    ASSERT_NE(centre, Centre_ecran());

    FRM_imprimante imprimante(&parent);
    FRM_demande_password mot_de_passe(&parent);
    FRM_reparation_base reparation(&parent);
    A_propos a_propos(&parent);
    FRM_message message(&parent);
    message.Prepare(QStringLiteral("Question ?"), style_oui_non, QString(), QString());
    // The list's type is spelled out because the addresses have five different types. Each dialog
    // is hidden before the next is shown, so one at a time stands over the parent.
    for (QDialog* d : std::initializer_list<QDialog*>{&imprimante, &mot_de_passe, &reparation, &a_propos, &message}) {
        d->show();
        QCoreApplication::processEvents();
        Attend_centre(*d, centre, d->objectName().toUtf8().constData());
        d->hide();
    }
}
