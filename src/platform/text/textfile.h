#pragma once
// Text files in the Windows code page (Windows-1252, lines ended by CR LF), as the factories'
// systems and the sibling programs expect them.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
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
// (Qt's converter "IBM850"). A character the code page lacks is written as the nearest readable
// text it holds (Texte_page_oem); only one that has none (an emoji, a Chinese character) is "?".
QByteArray Encode_oem(const QString& texte);
// The text as code page 850 can hold it: each character it lacks replaced by the nearest readable
// text ("’" by "'", "œ" by "oe", "€" by "EUR", "“" and "”" by "«" and "»", "ŝ" by "s"...), so that a
// caller that lays out characters (pads, centres, counts a printer's line) counts those written.
QString Texte_page_oem(const QString& texte);
QString Decode_oem(const QByteArray& octets);
// Whether the converter is there (Qt built with ICU, as Debian's is).
bool Page_oem_disponible();

// Every writer below says whether the file was written ([[nodiscard]]: the build refuses a caller
// that drops the answer), and Erreur_ecriture() says why not. A caller acts on a failure (stops,
// tells the user, leaves unmarked what was not delivered), or says in a comment why it may not
// care (a best-effort cleanup).

// Appends bytes as they are to a file, creating it when missing; a symbolic link in its place is
// refused. False when the file cannot be opened or written.
[[nodiscard]] bool Ajoute_octets(const QString& chemin, const QByteArray& octets);

// Appends lines (each followed by CR LF) to a file, creating it when missing. False when the
// file cannot be opened or written, and when the path names a symbolic link: in a folder others
// can write in, a link planted under the file's name would make the program append to a file of
// the planter's choosing.
[[nodiscard]] bool Ajoute_lignes_windows(const QString& chemin, const QStringList& lignes);

// Appends lines as one whole: when any of them cannot be written the file is cut back to what it
// held before (a file the call created is removed), so a failure never leaves half of the lines.
[[nodiscard]] bool Ajoute_lignes_windows_entieres(const QString& chemin, const QStringList& lignes);
// The same for bytes already encoded.
[[nodiscard]] bool Ajoute_octets_entiers(const QString& chemin, const QByteArray& octets);

// A file of notes kept open for appending, each note whole and on the disk before its answer (the
// data synced, and the folder's entry once when the file is new): a note of a step that cannot be
// undone survives the program stopped, the workstation shut down or the power cut right after it.
// Opened once, it still takes notes when its path no longer could (the folder made read-only under
// a mount of its own, its rights taken away). A symbolic link in its place is refused. It is a work
// file (Remplace_fichier_de_travail): made the group's in a group's folder, and one that another
// user of the folder made and this one may read but not write is taken over, its notes copied to a
// new file of this user's put in its place.
class Fichier_notes {
public:
    explicit Fichier_notes(const QString& chemin);
    ~Fichier_notes();
    Fichier_notes(const Fichier_notes&) = delete;
    Fichier_notes& operator=(const Fichier_notes&) = delete;
    // False when it could not be opened (Erreur_ecriture() said why then).
    bool Ouvert() const { return fd >= 0; }
    // Appends the note whole; false (nothing of it left, Erreur_ecriture() says why) when it cannot.
    [[nodiscard]] bool Ajoute(const QByteArray& octets);
    // Puts on the disk what the file holds and its folder's entry (a file just put in place of
    // another by a rename); false when it cannot.
    [[nodiscard]] bool Synchronise();

private:
    QString chemin;
    int fd = -1;
};

// Writes a whole file through a temporary file renamed over the target, so that a failure never
// leaves a half-written file in place of a good one. The path itself is replaced: a symbolic link
// standing there is not followed (the work files of a folder someone else could write in).
[[nodiscard]] bool Ecrit_fichier_windows(const QString& chemin, const QStringList& lignes);
[[nodiscard]] bool Ecrit_fichier_octets(const QString& chemin, const QByteArray& contenu);
// The same for a file that holds a secret (a password): readable and writable by the user alone
// (mode 0600) from the moment it exists.
[[nodiscard]] bool Ecrit_fichier_windows_prive(const QString& chemin, const QStringList& lignes);

// Replaces a file by `contenu` through a temporary file in the same folder, renamed over it only
// once complete. Refused (False, the file untouched) when the file is marked read-only (no write
// permission for anyone), as a factory's system marks a file it must keep, whoever runs us.
[[nodiscard]] bool Remplace_fichier_octets(const QString& chemin, const QByteArray& contenu);
// The files the program keeps for itself in a work folder (the delivery journal, the notes of the
// label files' codes, the label files a send takes, the files waiting for an FTP address). A work
// folder may be shared by the users of a group (platform/system/private_folder.h), one of them
// finishing what another began: such a file is the folder's, whoever made it. Replaces the file by
// `contenu` through a new file in its folder renamed in its place, which the folder's write right
// allows whoever owns the file there; a symbolic link in its place is replaced, never followed. In a
// group's folder the file is the group's, to read and write, whatever the user's umask. Refused
// (False, the file untouched) when the file is marked read-only (no write permission for anyone), or
// when the folder refuses (a read-only disk, a folder that keeps each user's files to their owner).
[[nodiscard]] bool Remplace_fichier_de_travail(const QString& chemin, const QByteArray& contenu);
// What became of a guarded replacement (Remplace_fichier_si_inchange).
enum class Remplacement_garde {
    Fait,    // the file holds the new content (or is removed)
    Change,  // someone else wrote to the file since it was read: it keeps what they wrote
    Echec,   // the file could not be written (Erreur_ecriture() says why): it is as it was
};
// Replaces a file by `contenu`, or removes it when `contenu` is nothing, only while it still holds
// exactly `attendu`, the bytes the program read from it (nothing: there was no file then). A file
// changed since (a factory's system appending its next batch, a file removed or put in its place)
// is left as it stands: Change. The copy replaced is looked at again, through a descriptor kept
// open, once the new content stands under its name: bytes written to it in the instant between the
// last look and the renaming are not lost, the file takes back what it held with them (and what was
// written to the new file meanwhile after the program's content), and the answer is Change. A
// symbolic link is followed, as by Remplace_fichier_octets, and a read-only file refused.
[[nodiscard]] Remplacement_garde Remplace_fichier_si_inchange(const QString& chemin,
                                                              const std::optional<QByteArray>& attendu,
                                                              const std::optional<QByteArray>& contenu);
// Tests only: what runs in that instant between the last look at a guarded file and its
// replacement, given the file's path (where another program's write lands); nothing by default and
// after each test.
void Fixe_ecriture_pendant_remplacement(std::function<void(const QString& chemin)> ecriture);

// Why the last write, removal or renaming of this thread failed, in French ("accès refusé", "le
// disque est plein", "le disque est en lecture seule", "le fichier est protégé en écriture"...);
// empty after a success.
QString Erreur_ecriture();
// Whether something stands at that path that must not be replaced or deleted: a file marked
// read-only, or anything that is not a plain file.
bool Fichier_protege(const QString& chemin);

// Removes a file: true when nothing stands under that name afterwards, also when nothing stood
// there. A symbolic link is removed itself, never what it points at; a folder is not removed.
[[nodiscard]] bool Efface_fichier(const QString& chemin);
// Gives a file another name in its file system, in one step replacing the file that bore that
// name (whoever reads it sees the old file or the new one). False when the source is missing or
// is a folder, or when the system refuses.
[[nodiscard]] bool Renomme_fichier(const QString& source, const QString& cible);
// Makes a folder and the folders above it that are missing; true when it is a folder afterwards.
[[nodiscard]] bool Cree_dossier(const QString& chemin);
// Removes a folder with everything in it: true when nothing stands under that name afterwards,
// also when nothing stood there (a symbolic link is removed itself, never what it points at).
[[nodiscard]] bool Efface_dossier(const QString& chemin);
// Gives a folder another name in its file system; false when the source is no folder, or when
// something stands under the new name, or when the system refuses.
[[nodiscard]] bool Renomme_dossier(const QString& source, const QString& cible);
// Whether a folder takes a new file now and gives it up again: a small file is written into it,
// closed, then removed. False when the folder is missing, read-only, full, or the file cannot be
// removed (Erreur_ecriture() says which).
[[nodiscard]] bool Dossier_inscriptible(const QString& dossier);
// Whether the system would let this program remove the file from its folder now: the folder can
// be written (not on a read-only disk), and in a folder that keeps each user's files to their owner
// (the sticky bit of a shared temporary folder) the file or the folder is this user's. False,
// with why (Erreur_ecriture()), when it would not; true when nothing stands there.
bool Fichier_supprimable(const QString& chemin);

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
// The lines of a file's bytes, as Lit_lignes_windows reads them.
QStringList Lignes_windows(const QByteArray& octets);

// The path of `nom` in `dossier`, matched without regard to case ("Pirandel.err" finds
// "PIRANDEL.ERR"). When no file matches, the folder followed by the name as given.
QString Chemin_sans_casse(const QString& dossier, const QString& nom);

// A folder value with its final "/" (an empty value stays empty).
QString Avec_separateur_final(const QString& dossier);

}  // namespace platform
