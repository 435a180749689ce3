#include "platform/ui/waiting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

namespace platform {

namespace {

// The user's clicks, keys and closings on the program's windows are dropped while it waits. A box
// shown meanwhile by the wait's own caller would be its own business; nothing shows one.
class Saisie_ignoree : public QObject {
protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (!objet->isWidgetType() && !objet->isWindowType()) return false;
        // The window system's close box; the program's own closing of a window stays its own.
        return Saisie_utilisateur(*e) || (e->type() == QEvent::Close && e->spontaneous());
    }
};

QElapsedTimer& Horloge() {
    static QElapsedTimer horloge;
    if (!horloge.isValid()) horloge.start();
    return horloge;
}

}  // namespace

bool Saisie_utilisateur(const QEvent& e) {
    switch (e.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Drop: return true;
        default: return false;
    }
}

bool Attente_visible::Fenetres() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

Attente_visible::Attente_visible(QString quoi_) : quoi(std::move(quoi_)), debut(Horloge().elapsed()) {
    if (Fenetres()) {
        filtre = new Saisie_ignoree;
        qApp->installEventFilter(filtre);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    Annonce();
}

Attente_visible::~Attente_visible() {
    if (filtre) {
        qApp->removeEventFilter(filtre);
        delete filtre;
        QApplication::restoreOverrideCursor();
    }
    if (!quoi.isEmpty() && annonce_attente) annonce_attente(QString());
}

void Attente_visible::Vit(int ms) {
    if (!Fenetres()) {
        QThread::msleep(static_cast<unsigned long>(ms));
    } else {
        QEventLoop l;
        boucle = &l;
        QTimer::singleShot(ms, &l, &QEventLoop::quit);
        l.exec();
        boucle = nullptr;
    }
    Annonce();
}

void Attente_visible::Arrete() {
    if (auto* l = static_cast<QEventLoop*>(boucle)) l->quit();
}

void Attente_visible::Annonce() {
    if (quoi.isEmpty() || !annonce_attente) return;
    const qint64 secondes = (Horloge().elapsed() - debut) / 1000;
    if (secondes == dite) return;
    dite = secondes;
    annonce_attente(secondes == 0 ? quoi + QStringLiteral("...")
                                  : quoi + QStringLiteral(" (") + QString::number(secondes) +
                                        QStringLiteral("\u00a0s)..."));  // the seconds kept with their number
}

}  // namespace platform
