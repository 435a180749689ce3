/*
 * Polls from a repeating Qt timer, and so needs a running event loop, until a budget of processor
 * time or elapsed time is used up, then calls back once.
 */
#include "common/window_driver.h"

#include <QElapsedTimer>
#include <ctime>
#include <memory>

namespace testsupport {
namespace {

// The processor time this test program has spent so far, every thread counted.
qint64 Temps_processeur_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

void Apres_temps_processeur(int ms, std::function<void()> garde, QObject* contexte) {
    const qint64 depart = Temps_processeur_ms();
    auto duree = std::make_shared<QElapsedTimer>();
    duree->start();
    auto* minuteur = new QTimer(contexte);
    QObject::connect(minuteur, &QTimer::timeout, minuteur, [=] {
        if (Temps_processeur_ms() - depart < ms && duree->elapsed() < garde_ms) return;
        // Stopped before garde runs: an event loop opened inside it cannot fire this timer again.
        minuteur->stop();
        minuteur->deleteLater();
        garde();
    });
    minuteur->start(20);
}

}  // namespace testsupport
