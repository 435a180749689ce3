#pragma once
// The program-wide variables live in the subsystem that sets them, and every one of them must go
// back to its launch value when the program state is reset, so that tests start from a clean
// program. A header declares them through one list, which gives both the variable and its reset:
//
//   using Destinations = std::array<Connexion_ptr, 3>;  // a type with a comma needs an alias
//   #define FOUNDATION_EXEMPLE(X)  (a backslash ends each line of the list)
//       X(bool, mode_debogage, false)
//       X(int, lignes_par_page, 50)
//       X(QString, orientation, QStringLiteral("PORTRAIT"))
//       X(QString, REP_TEMP, {})
//       X(Destinations, destinations, {})
//   PIRANDEL_VARIABLES_PROGRAMME(FOUNDATION_EXEMPLE)
//
// declares `inline bool mode_debogage = false;` ... in the current namespace, and registers once
// a reset that assigns each variable the same launch value again. The launch value is written as
// after "=" (`{}` for an empty value). PIRANDEL_REMET_VARIABLES(FOUNDATION_EXEMPLE) is that reset as
// a statement, for code that must put a list back at run time.
//
// Steps that do more than assign (closing connections, deleting windows) stay registered through
// Reinitialisation; they run before the lists are put back, while the variables still hold what
// they close.
#include <functional>

namespace platform {

void Enregistre_reinitialisation(std::function<void()> reinitialise);
// The reset of a list of variables (PIRANDEL_VARIABLES_PROGRAMME); runs after every step.
void Enregistre_valeurs_lancement(std::function<void()> remet);
// Runs every registered step, in the order of registration, then puts every list back.
void Reinitialise_etat_programme();

// Registers a step at static-initialisation time:
//   static const platform::Reinitialisation r([] { ... });
struct Reinitialisation {
    explicit Reinitialisation(std::function<void()> f) { Enregistre_reinitialisation(std::move(f)); }
};

struct Valeurs_lancement {
    explicit Valeurs_lancement(std::function<void()> f) { Enregistre_valeurs_lancement(std::move(f)); }
};

}  // namespace platform

// The launch value is variadic so that a braced value with commas passes through whole.
#define PIRANDEL_VARIABLE_DECLAREE_(type, nom, ...) inline type nom = __VA_ARGS__;
#define PIRANDEL_VARIABLE_REMISE_(type, nom, ...) nom = []() -> type { return __VA_ARGS__; }();

#define PIRANDEL_REMET_VARIABLES(LISTE)  \
    do {                                 \
        LISTE(PIRANDEL_VARIABLE_REMISE_) \
    } while (false)

// An inline registration object: one registration for the whole program, however many files
// include the header.
#define PIRANDEL_VARIABLES_PROGRAMME(LISTE) \
    LISTE(PIRANDEL_VARIABLE_DECLAREE_)      \
    inline const ::platform::Valeurs_lancement valeurs_lancement_##LISTE([] { PIRANDEL_REMET_VARIABLES(LISTE); });
