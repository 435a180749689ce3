// Loaded into the program timed by banc_demarrage (LD_PRELOAD): the moment its main window is
// shown, chooses the menu entry "Quitter" as a user would, so that the time measured is the start
// up to the main window and a normal end. Nothing here is part of the program.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class Guet : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::Show && objet->objectName() == QLatin1String("FRM_menuprin")) {
            auto* fenetre = static_cast<QWidget*>(objet);
            if (fenetre->isWindow()) {
                qApp->removeEventFilter(this);
                // After the events of the showing, as a click would come.
                QTimer::singleShot(0, fenetre, [fenetre] {
                    if (auto* quitter = fenetre->findChild<QAction*>(QStringLiteral("MNU_quitter"))) quitter->trigger();
                });
            }
        }
        return false;
    }
};

void Guette_la_fenetre_principale() { qApp->installEventFilter(new Guet(qApp)); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Guette_la_fenetre_principale)
