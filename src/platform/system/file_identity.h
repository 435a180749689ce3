#pragma once
// What a path names, as the file system sees it. A folder typed in the settings may reach the
// program's own work folder under another spelling (a symbolic link, "..", a "." left at the end,
// another case on a share that ignores it): compared as text, the two would pass for different
// folders, and files would be delivered to, and removed from, one same place.
#include <QByteArray>
#include <QString>

namespace platform {

// Whether both paths reach the same file or folder (the same device and inode, links followed).
// False when either cannot be reached.
bool Meme_fichier(const QString& a, const QString& b);

// What tells this very copy of a file from the other files of its folder: its inode, size and
// time of last change to the nanosecond ("" when it cannot be reached). A file written again, or
// replaced through a temporary file, answers something else; one renamed keeps its answer, and so
// does one whose file system is mounted again: the device is left out, which a network share gets
// anew at each mount (a workstation restarted), its files unchanged.
QString Identite_fichier(const QString& chemin);

// What tells bytes apart from any others: their SHA-256, in hexadecimal.
QByteArray Empreinte_sha256(const QByteArray& octets);

}  // namespace platform
