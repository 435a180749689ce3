#pragma once
// Blocking waits of the windows (a splash that stays up two seconds, a picture that blinks):
// they freeze the program on purpose. Tests replace them so that nothing waits.
#include <functional>

namespace platform {

// Waits that many milliseconds without handling window events.
void Attente(int millisecondes);
// Replaces the wait (tests); an empty function puts the real one back. Reset between tests.
void Fixe_attente(std::function<void(int millisecondes)> attente);

}  // namespace platform
