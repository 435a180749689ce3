#pragma once
// A piece of a test run in a program of its own: this test program started again, which runs the
// piece registered under that name instead of its tests. The test can then stop it at a point it
// knows, as a workstation is stopped (SIGKILL: no destructor runs, nothing is tidied, what it wrote
// stays as it was), and look at what it left. The point is known, never timed: the piece (or a
// program it starts) makes a mark file there and waits, and the test waits for the mark.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace testsupport {

using Piece_enfant = std::function<void(const QStringList& arguments)>;

// Registers a piece at the test program's start (a static object of the test file).
struct Enregistre_piece_enfant {
    Enregistre_piece_enfant(const char* nom, Piece_enfant piece);
};

// Runs the piece named by the environment when this program was started as a child; false when it
// was not (the tests run). The test program's main calls it.
bool Execute_piece_enfant(int& code_sortie);

// Waits without end, doing nothing: where a piece stops for the test to kill it.
[[noreturn]] void Attend_sans_fin();

// Who a piece runs as: another user of the machine (a test run as root only), with its groups and
// its umask, as that user's session would give them. The piece gets an environment of its own (no
// folder of the test program's user in it).
struct Identite_enfant {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groupes;
    mode_t umask = 022;
};

class Enfant {
public:
    // Starts the piece `nom` with its arguments, as `identite` when one is given.
    Enfant(const QString& nom, const QStringList& arguments,
           const std::optional<Identite_enfant>& identite = std::nullopt);
    ~Enfant();
    Enfant(const Enfant&) = delete;
    Enfant& operator=(const Enfant&) = delete;

    // Waits until the file `marque` exists: the piece reached the point where the test stops it.
    // False when the piece ended first (its output is in Sortie()).
    bool Attend(const QString& marque);
    // Stops it as a machine stops (SIGKILL), with the program of its own whose process number the
    // mark holds, if any; then waits for its end.
    void Tue(const QString& marque = QString());
    QString Sortie();

private:
    QProcess processus;
    QByteArray sortie;
};

}  // namespace testsupport
