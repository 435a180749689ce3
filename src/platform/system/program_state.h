#pragma once
// The program-wide variables live in the subsystem that sets them. Each such module registers
// here how to put them back to their launch values, so that tests start from a clean program.
#include <functional>

namespace platform {

void Enregistre_reinitialisation(std::function<void()> reinitialise);
// Runs every registered reset, in the order of registration.
void Reinitialise_etat_programme();

// Registers a reset at static-initialisation time:
//   static const platform::Reinitialisation r([] { ... });
struct Reinitialisation {
    explicit Reinitialisation(std::function<void()> f) { Enregistre_reinitialisation(std::move(f)); }
};

}  // namespace platform
