#pragma once
// Folders and files of the user alone. The system's temporary folder is shared by every user of
// the machine: what the program keeps there lies in a folder that only the user can enter, and
// the files it appends to are never reached through a symbolic link someone planted.
#include <QString>

namespace platform {

// "<nom>-<user id>/" in the system's temporary folder ($TMPDIR, else /tmp).
QString Dossier_temporaire_prive(const QString& nom);

// Makes `dossier` a folder of the user alone. A missing one is created with mode 0700 (its
// missing parents as usual). An existing one must be a real folder (not a symbolic link) owned by
// the user and that no one else may write in: others may have put files there. Read and search
// rights left to others are taken away (a folder made with the usual mode by an earlier copy).
// False with the French reason in `erreur` when the folder is refused or cannot be made.
[[nodiscard]] bool Prepare_dossier_prive(const QString& dossier, QString* erreur = nullptr);

}  // namespace platform
