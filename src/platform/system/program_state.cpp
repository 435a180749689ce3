/*
 * Keeps two lists of reset functions in registration order.
 */
#include "platform/system/program_state.h"

#include <vector>

namespace platform {
namespace {
// A function-local static exists from its first use, so registrations made while other files'
// static objects are built find it ready whatever the order.
std::vector<std::function<void()>>& reinitialisations() {
    static std::vector<std::function<void()>> v;
    return v;
}
std::vector<std::function<void()>>& valeurs_lancement() {
    static std::vector<std::function<void()>> v;
    return v;
}
}  // namespace

void Enregistre_reinitialisation(std::function<void()> f) { reinitialisations().push_back(std::move(f)); }

void Enregistre_valeurs_lancement(std::function<void()> f) { valeurs_lancement().push_back(std::move(f)); }

void Reinitialise_etat_programme() {
    for (auto& f : reinitialisations()) f();
    for (auto& f : valeurs_lancement()) f();
}

}  // namespace platform
