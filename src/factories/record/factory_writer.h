#pragma once
// The factory writer: stores the current factory record (factory_record.h) and its companion
// lists in the own database, for CODE_USINE.
#include <cstdint>

namespace factories {

// Stores `usine` in USINES and USINES_SUITE (updated when the factory's row exists, inserted
// otherwise), then rewrites its nutrients, species logos and destination sequences whole.
// Everything is saved in one transaction: when a statement fails, nothing of the save stays,
// a French message says why, and the result is False.
[[nodiscard]] bool Ecrit_usine();

// Rewrite the NUTRIMENTS_USINE / DESTINATION_SEQUENCE rows of CODE_USINE from the lists in
// memory, in a transaction of their own (False, with a message, when it fails).
[[nodiscard]] bool Ecrit_nutriments_usine();
[[nodiscard]] bool Ecrit_destinations_sequences();

// A Boolean as the own database stores it: -1 for true in the file mode, 1 in the SQL mode,
// 0 for false in both.
int16_t Booleen_base(bool valeur);

}  // namespace factories
