#pragma once
// An exclusive lock on a folder for the time of a piece of work that must not run twice at once on
// it (two workstations sending from one shared work folder): held by the object, dropped by the
// system when the process ends, even after a crash.
#include <QString>

namespace platform {

class Verrou_dossier {
public:
    explicit Verrou_dossier(const QString& dossier);
    ~Verrou_dossier();
    Verrou_dossier(const Verrou_dossier&) = delete;
    Verrou_dossier& operator=(const Verrou_dossier&) = delete;

    // False only when another process holds the folder's lock; a folder whose system takes no lock
    // is not refused for that.
    bool Acquis() const { return acquis; }

private:
    int descripteur = -1;
    bool acquis = true;
};

}  // namespace platform
