#pragma once
// Walking the lists of program-wide variables (PIRANDEL_VARIABLES_PROGRAMME) in tests. A test
// gives every variable of a list a value other than its launch value, resets the program state and
// finds each back at its launch value:
//
//   using namespace testsupport;             // and a Derange for each type of its own
//   FOUNDATION_GLOBALS(TESTSUPPORT_DERANGE)
//   platform::Reinitialise_etat_programme();
//   FOUNDATION_GLOBALS(TESTSUPPORT_VERIFIE_LANCEMENT)
//
// The walk expands where it is written, so the Derange of the test's own types are found there; a
// variable of a type with no Derange does not compile.
#include <gtest/gtest.h>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <concepts>
#include <functional>
#include <vector>

namespace testsupport {

inline void Derange(bool& v) { v = !v; }
template <std::integral T>
void Derange(T& v) {
    v = static_cast<T>(v + 7);
}
template <std::floating_point T>
void Derange(T& v) {
    v += 1.5;
}
inline void Derange(QString& v) { v += QStringLiteral("~"); }
inline void Derange(QStringList& v) { v.append(QStringLiteral("~")); }
inline void Derange(QDate& v) { v = v.isValid() ? v.addDays(1) : QDate(2001, 2, 3); }
inline void Derange(QVariant& v) { v = QVariant(v.toString() + QStringLiteral("~")); }
template <class T>
void Derange(std::vector<T>& v) {
    v.emplace_back();
}
template <class R, class... A>
void Derange(std::function<R(A...)>& f) {
    f = [](A...) { return R{}; };
}

template <class T>
bool Egal(const T& a, const T& b) {
    return a == b;
}
// A function is compared by whether it is set: at launch none is.
template <class R, class... A>
bool Egal(const std::function<R(A...)>& a, const std::function<R(A...)>& b) {
    return static_cast<bool>(a) == static_cast<bool>(b);
}

}  // namespace testsupport

// The launch value of a list entry, as the list writes it.
#define TESTSUPPORT_LANCEMENT(type, ...) ([]() -> type { return __VA_ARGS__; }())

#define TESTSUPPORT_DERANGE(type, nom, ...)                                        \
    Derange(nom);                                                                  \
    EXPECT_FALSE(testsupport::Egal(nom, TESTSUPPORT_LANCEMENT(type, __VA_ARGS__))) \
        << #nom " garde sa valeur de lancement";

#define TESTSUPPORT_VERIFIE_LANCEMENT(type, nom, ...)                             \
    EXPECT_TRUE(testsupport::Egal(nom, TESTSUPPORT_LANCEMENT(type, __VA_ARGS__))) \
        << #nom " n'est pas revenue à sa valeur de lancement";
