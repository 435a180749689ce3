#include "platform/system/pause.h"

#include <QThread>

#include "platform/system/program_state.h"

namespace platform {
namespace {
std::function<void(int)> attente_remplacee;
const Reinitialisation reinitialisation([] { attente_remplacee = nullptr; });
}  // namespace

void Attente(int millisecondes) {
    if (millisecondes <= 0) return;
    if (attente_remplacee) {
        attente_remplacee(millisecondes);
        return;
    }
    QThread::msleep(static_cast<unsigned long>(millisecondes));
}

void Fixe_attente(std::function<void(int)> attente) { attente_remplacee = std::move(attente); }

}  // namespace platform
