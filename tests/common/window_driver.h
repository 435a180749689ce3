#pragma once
// Driving modal windows in tests: an action runs once the window is up, and a watchdog closes
// whatever modal window is still open once the test has spent its time on it, so a test never
// hangs. Neither depends on how loaded the machine is: an action waits for its window however long
// the program takes to open it, and a watchdog counts the test program's own processor time (the
// work done), never the time a loaded machine takes to give it that.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "common/testsupport.h"

namespace testsupport {

// Calls `action` with the active modal window as soon as there is one (looked for every 10 ms,
// for as long as the test runs).
inline void Sur_fenetre_modale(std::function<void(QWidget*)> action) {
    QTimer::singleShot(10, Contexte_test(), [action] {
        if (QWidget* w = QApplication::activeModalWidget())
            action(w);
        else
            Sur_fenetre_modale(action);
    });
}

// Calls `garde` once the test program has spent `ms` of processor time from now on, or, whatever
// it spent, once the wait for a window it can no longer drive has lasted far beyond what any
// machine takes (garde_ms: a window waiting idle for an answer no one gives). Bound to the test.
void Apres_temps_processeur(int ms, std::function<void()> garde, QObject* contexte = Contexte_test());

// Closes every modal dialog still open after `ms` milliseconds of the test program's own processor
// time (rejecting it, a failure).
inline void Garde_fou(int ms = 5000) {
    Apres_temps_processeur(ms, [] {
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
    Apres_temps_processeur(
        5000,
        [&fenetre] {
            if (!fenetre.isVisible()) return;  // closed by its action: the test goes on with it
            ADD_FAILURE_AT(__FILE__, __LINE__) << "fenêtre restée ouverte : " << fenetre.objectName().toStdString();
            fenetre.done(-1);
        },
        &fenetre);
    return fenetre.exec();
}

template <class T>
T* Controle(QWidget* fenetre, const char* nom) {
    return fenetre->findChild<T*>(QString::fromLatin1(nom));
}

}  // namespace testsupport
