#pragma once
// Refuses a second running copy of the program for the same user: an exclusive lock on a file
// of the user's, held until the process ends (the system drops it even after a crash).
#include <QString>

namespace platform {

class Verrou_instance {
public:
    // `nom`: the program's name; the lock file is per user.
    explicit Verrou_instance(const QString& nom);
    ~Verrou_instance();
    Verrou_instance(const Verrou_instance&) = delete;
    Verrou_instance& operator=(const Verrou_instance&) = delete;

    // True when this process now holds the lock; false when another copy holds it.
    bool Acquiert();
    // The lock file: in the user's runtime folder, else in the user's private folder of the
    // temporary folder (Dossier_temporaire_prive); empty when neither can be had.
    QString Chemin() const { return chemin; }

private:
    QString chemin;
    int descripteur = -1;
};

}  // namespace platform
