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

// A work folder (the program's, each factory's folder in it, the folders a send keeps there) is the
// user's alone, as above, or shared by the users of a group: two workstations or two accounts that
// send from one folder (a network share, a group folder). A folder is the group's when its group may
// write in it, others may not, and the group is one of the user's: whoever can put a file there is
// its owner or of that group, and no one else. A folder that others may write in, or a group the
// user is not of, stays refused, and so does a symbolic link.

// Whether `dossier` (its path's last link followed) is a folder of one of the user's groups.
bool Dossier_de_groupe(const QString& dossier);

// Makes `dossier` a work folder. A missing one is made as the folder it is made in is shared: a
// group's folder inside a group's folder (mode 2770, that group, so that what is made in it is the
// group's too), else the user's alone (0700). An existing one is accepted as the user's alone (as
// Prepare_dossier_prive makes it), or as a group's folder, whoever owns it; read and search rights
// left to others are taken away where the user may. False with the French reason in `erreur`.
[[nodiscard]] bool Prepare_dossier_de_travail(const QString& dossier, QString* erreur = nullptr);
// The same for a folder the program keeps inside a work folder (a factory's folder, the pending FTP
// queue and its folders): shared as the folder it is in, so that each user of the group reaches it.
// One of the user's alone found in a group's folder (made before the folder was shared) is given to
// that group, with what the user left in it (the folders and files of theirs, links left alone).
[[nodiscard]] bool Prepare_sous_dossier_de_travail(const QString& dossier, QString* erreur = nullptr);

// Whether the folder keeps each user's files to their owner (its sticky bit, as the system's
// temporary folder has it): there no user replaces or removes another's file.
bool Dossier_reserve_a_chacun(const QString& dossier);

// The group of the file or folder (its link itself, not followed), as the system names it; empty when
// nothing stands there.
QString Groupe_proprietaire(const QString& chemin);

// The account that owns the file or folder (its link itself, not followed), as the system names it;
// empty when nothing stands there.
QString Compte_proprietaire(const QString& chemin);

}  // namespace platform
