#pragma once
// The files of a folder by their names as the file system holds them: bytes. A factory's system,
// or a share mounted from Windows, may write a name in its own code page ("FABR\xE9 04.DAT") or
// with control characters ("FABR\n02.DAT"); Qt's listing leaves out a name that is not valid in
// the system's encoding, and a path made of its text no longer reaches the file. What the
// program is asked to take from a folder is found here whatever its name holds.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace platform {

struct Entree_brute {
    QByteArray nom;          // the name's bytes
    bool ordinaire = false;  // a plain file (not a folder, a link or a device)
    QDateTime modification;  // its last change, local time (invalid when unknown)
};

// The entries of a folder but "." and "..", in no set order; nothing when it cannot be listed.
std::optional<std::vector<Entree_brute>> Liste_dossier_brut(const QString& dossier);

// A name's text: UTF-8 when its bytes are valid UTF-8, else Windows-1252, the factories' code page.
QString Nom_brut_decode(const QByteArray& nom);
// A name as the program tells and remembers it, on one line and never mistaken for another: the
// text of a valid UTF-8 name; each byte above 127 of any other name, every control character and
// every backslash written as an escape ("\xE9", "\x0A", "\\").
QString Nom_brut_lisible(const QByteArray& nom);

// A plain file of the folder, read whole; nothing when it cannot be read or is not a plain file.
// `identite`, when given, takes the identity in its folder of the very file read: its inode
// ("3456"), which a rename keeps and a copy does not. The device is left out: a network share takes
// another number each time it is mounted, its files unchanged.
std::optional<QByteArray> Lit_fichier_brut(const QString& dossier, const QByteArray& nom, QString* identite = nullptr);
// Removes that file; False when it could not be removed.
[[nodiscard]] bool Supprime_fichier_brut(const QString& dossier, const QByteArray& nom);

}  // namespace platform
