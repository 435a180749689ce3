// Loaded into the program before it starts (LD_PRELOAD): once its main window is shown, chooses
// the menu entry "Quitter", as a user would, so that a test sees the program end the normal way.
// Nothing here is part of the program.
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

// Runs inside the application object's construction: from then on a watch looks for the window.
void Quitte_par_le_menu() {
    auto* guet = new QTimer(QCoreApplication::instance());
    QObject::connect(guet, &QTimer::timeout, guet, [guet] {
        for (QWidget* fenetre : QApplication::topLevelWidgets()) {
            if (fenetre->objectName() != QLatin1String("FRM_menuprin") || !fenetre->isVisible()) continue;
            if (auto* quitter = fenetre->findChild<QAction*>(QStringLiteral("MNU_quitter"))) {
                guet->stop();
                quitter->trigger();
                return;
            }
        }
    });
    guet->start(100);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Quitte_par_le_menu)
