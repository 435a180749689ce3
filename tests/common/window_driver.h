#pragma once
// Driving modal windows in tests: an action runs once the window is up, and a watchdog closes
// whatever modal window is still open after a few seconds, so a test never hangs.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "common/testsupport.h"

namespace testsupport {

// Calls `action` with the active modal window as soon as there is one (checked every 10 ms).
inline void Sur_fenetre_modale(std::function<void(QWidget*)> action, int essais = 300) {
    QTimer::singleShot(10, Contexte_test(), [action, essais] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            action(w);
        } else if (essais > 0) {
            Sur_fenetre_modale(action, essais - 1);
        }
    });
}

// Closes every modal dialog still open after `ms` milliseconds (rejecting it).
inline void Garde_fou(int ms = 5000) {
    QTimer::singleShot(ms, Contexte_test(), [] {
        while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE_AT(__FILE__, __LINE__) << "fenêtre modale restée ouverte : " << d->objectName().toStdString();
            d->reject();
            if (QApplication::activeModalWidget() == d) break;
        }
    });
}

// Shows `fenetre` modally, runs `action` inside it, and gives exec()'s result.
inline int Execute(QDialog& fenetre, std::function<void()> action) {
    QTimer::singleShot(0, &fenetre, [action] { action(); });
    QTimer::singleShot(5000, &fenetre, [&fenetre] {
        ADD_FAILURE_AT(__FILE__, __LINE__) << "fenêtre restée ouverte : " << fenetre.objectName().toStdString();
        fenetre.done(-1);
    });
    return fenetre.exec();
}

template <class T>
T* Controle(QWidget* fenetre, const char* nom) {
    return fenetre->findChild<T*>(QString::fromLatin1(nom));
}

}  // namespace testsupport
