/*
 * Blocks the calling thread for a delay, or hands the delay to a replacement function when one is
 * set.
 */
#include "platform/system/pause.h"

#include <QThread>

#include "platform/system/program_state.h"

namespace platform {
namespace {
#define PLATFORM_ATTENTE(X) X(std::function<void(int)>, attente_remplacee, {})
PIRANDEL_VARIABLES_PROGRAMME(PLATFORM_ATTENTE)
}  // namespace

void Attente(int millisecondes) {
    if (millisecondes <= 0) return;
    if (attente_remplacee) {
        // Zero and negative delays have already returned, so this receives positive ones only.
        attente_remplacee(millisecondes);
        return;
    }
    QThread::msleep(static_cast<unsigned long>(millisecondes));
}

void Fixe_attente(std::function<void(int)> attente) { attente_remplacee = std::move(attente); }

}  // namespace platform
