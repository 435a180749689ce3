#pragma once
// Text files in the Windows code page (Windows-1252, lines ended by CR LF), as the factories'
// systems and the sibling programs expect them.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace platform {

QByteArray Encode_windows(const QString& texte);
// Appends a text's Windows-1252 bytes, the same as Encode_windows gives.
void Ajoute_windows(QByteArray& octets, QStringView texte);
// Writes a text's Windows-1252 bytes from `sortie` on, one byte at most for each UTF-16 unit;
// gives the end of what was written.
char* Encode_windows_vers(QStringView texte, char* sortie);
QString Decode_windows(const QByteArray& octets);

// The OEM code page of the workstations' text-mode programs and label printers: code page 850
// (Qt's converter "IBM850"). A character the code page lacks is written "?", as Windows wrote it.
QByteArray Encode_oem(const QString& texte);
QString Decode_oem(const QByteArray& octets);
// Whether the converter is there (Qt built with ICU, as Debian's is).
bool Page_oem_disponible();

// Appends bytes as they are to a file, creating it when missing; a symbolic link in its place is
// refused. False when the file cannot be opened or written.
bool Ajoute_octets(const QString& chemin, const QByteArray& octets);

// Appends lines (each followed by CR LF) to a file, creating it when missing. False when the
// file cannot be opened or written, and when the path names a symbolic link: in a folder others
// can write in, a link planted under the file's name would make the program append to a file of
// the planter's choosing.
bool Ajoute_lignes_windows(const QString& chemin, const QStringList& lignes);

// Appends lines as one whole: when any of them cannot be written the file is cut back to what it
// held before (a file the call created is removed), so a failure never leaves half of the lines.
bool Ajoute_lignes_windows_entieres(const QString& chemin, const QStringList& lignes);
// The same for bytes already encoded.
bool Ajoute_octets_entiers(const QString& chemin, const QByteArray& octets);

// Writes a whole file through a temporary file renamed over the target, so that a failure never
// leaves a half-written file in place of a good one. The path itself is replaced: a symbolic link
// standing there is not followed (the work files of a folder someone else could write in).
bool Ecrit_fichier_windows(const QString& chemin, const QStringList& lignes);
bool Ecrit_fichier_octets(const QString& chemin, const QByteArray& contenu);
// The same for a file that holds a secret (a password): readable and writable by the user alone
// (mode 0600) from the moment it exists.
bool Ecrit_fichier_windows_prive(const QString& chemin, const QStringList& lignes);

// Replaces a file by `contenu` through a temporary file in the same folder, renamed over it only
// once complete. Refused (False, the file untouched) when the file is marked read-only (no write
// permission for anyone), as a factory's system marks a file it must keep, whoever runs us.
bool Remplace_fichier_octets(const QString& chemin, const QByteArray& contenu);
// Why the last Remplace_fichier_octets of this thread failed, in French ("accès refusé", "le disque
// est plein", "le fichier est protégé en écriture"...); empty after a success.
QString Erreur_ecriture();
// Whether something stands at that path that must not be replaced or deleted: a file marked
// read-only, or anything that is not a plain file.
bool Fichier_protege(const QString& chemin);

// The lines as Windows-1252 bytes, each followed by CR LF.
QByteArray Octets_windows(const QStringList& lignes);

// A whole file's bytes; std::nullopt when it cannot be read.
std::optional<QByteArray> Lit_fichier_octets(const QString& chemin);
// The whole file into `tampon`, by plain reads of a fixed size, its room kept from one reading to
// the next: a file read again and again (a send's formulas, read back by each of its drivers)
// then costs no fresh memory to map and fault in. False when the file cannot be read (`tampon`
// then holds nothing).
bool Lit_fichier_octets(const QString& chemin, QByteArray& tampon);

// Reads a file's lines (CR LF or LF). std::nullopt when it cannot be read.
std::optional<QStringList> Lit_lignes_windows(const QString& chemin);

// The path of `nom` in `dossier`, matched without regard to case ("Pirandel.err" finds
// "PIRANDEL.ERR"). When no file matches, the folder followed by the name as given.
QString Chemin_sans_casse(const QString& dossier, const QString& nom);

// A folder value with its final "/" (an empty value stays empty).
QString Avec_separateur_final(const QString& dossier);

}  // namespace platform
