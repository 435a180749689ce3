#pragma once
// File names built from outside values: a formula's name or code from the formulation base, a
// factory's setting, an FTP address. Such a value may hold a folder separator, "..", a character
// that the factories' Windows shares refuse, or a control character: as a file name it must name
// one file of the folder it is meant for, never another folder.
#include <QString>
#include <QStringList>

namespace platform {

// The value with every character that no file name may hold on the factories' systems
// (\ / : * ? " < > | and the control characters) replaced by "_". Blanks stay.
QString Nom_fichier_nettoye(const QString& nom);

// Whether a name, cleaned as above, names a file of its own in a folder: not empty, not "." or
// "..", without a folder separator.
bool Nom_fichier_acceptable(const QString& nom);

// The files of a folder whose names are not UTF-8 (made on another system, or damaged), in the
// order of their names' bytes. Qt's listings leave such names out, and no path built from text can
// open them: they can only be named, each byte that is not UTF-8 shown as "\xHH" ("E4\xFF.LLB").
QStringList Fichiers_au_nom_illisible(const QString& dossier);

}  // namespace platform
