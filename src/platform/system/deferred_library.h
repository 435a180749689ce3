#pragma once
// Libraries the program needs for a part of its work only (mail, ODBC data sources) are
// loaded at their first use rather than at every start: loading a library and those it brings
// costs start-up time whether the session uses it or not. Each user looks up, once, only the
// functions it calls.
#include <QLibrary>

namespace platform {

// Points `fonction` at `nom` in the loaded library; false when the library has no such function.
template <typename F>
bool Resous(QLibrary& bibliotheque, const char* nom, F& fonction) {
    fonction = reinterpret_cast<F>(bibliotheque.resolve(nom));
    return fonction != nullptr;
}

}  // namespace platform
