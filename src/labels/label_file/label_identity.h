#pragma once
// The code a label file of a work folder is filed under, as the road that wrote it knew it. A label
// file is named after its label's code and language (label_file.h), but a name loses what no file
// name holds ("E22/002" gives E22_002.LLB), a code may hold the "_" that comes before a language
// ("E22_002"), and a computed supplemented label carries a product code other than the code it is
// filed under: read back from its file's name or its lines, a label would be stamped as sent under
// another label's code. So each road that writes a label file to be sent notes its code, and the
// sending takes it from there; the language is in the file's own lines.
//
// With the code goes where the file's text comes from: when it was taken (read from the
// formulation base, copied from the factory's label folder), on the clock its label's stamps are
// compared on (scales/label_scales.h, Heure_dates_envoi), which its stamp says once a destination
// has it, however long it waited to leave; and, for a text copied from a file of the
// factory's label folder, that file and what it held then, so that it leaves that folder once its
// text reached the factory, and only while it still holds that text.
//
// The notes of a folder are its hidden file ".IDENTITES.TXT" (no listing of the folder's files shows
// it), UTF-8, a line per note, fields separated by TABs, names, codes and paths percent-encoded: the
// file's name, a digest of its content, then its code; or then the time its text was taken (ISO),
// its source file and the source's digest (a line of its own, which a
// version that knew only codes passes by). A note holds only while the file is the one noted: a file
// written again by another hand, or put there by another road, has none.
#include <QDateTime>
#include <QString>
#include <optional>

namespace labels {

inline const QString fichier_identites = QStringLiteral(".IDENTITES.TXT");

// Where a label file's text comes from.
struct Origine_etiquette {
    QDateTime prise;           // when it was taken
    QString source;            // the file of the factory's label folder it was copied from, or nothing
    QString empreinte_source;  // what that file held then (platform::Empreinte_sha256)
    bool operator==(const Origine_etiquette&) const = default;
};

// Notes the code of the label file just written at `chemin` (as its content is now), and where its
// text comes from: taken now when `origine` gives no time (a road that reads a label's text before
// it writes it gives the time it began to read, Fixe_prise_etiquette). The notes of files no longer there are
// dropped. False, journaled, when the note cannot be written: the label is then known by its lines.
[[nodiscard]] bool Note_code_etiquette(const QString& chemin, const QString& code,
                                       const Origine_etiquette& origine = {});

// A label file a road of the label send just wrote whose note could not be written (a full disk):
// removed, journaled; false when it stays. Left in the work folder it would leave with a later send
// and be stamped with the moment it left, not the moment its text was taken: a correction made
// meanwhile would pass for sent.
bool Retire_etiquette_non_notee(const QString& chemin);

// The code noted for the label file at `chemin`, while its content is the one noted.
std::optional<QString> Code_etiquette_note(const QString& chemin);
// Where the text of the label file at `chemin` comes from, while its content is the one noted.
std::optional<Origine_etiquette> Origine_etiquette_notee(const QString& chemin);
// The label file at `chemin`, noted, had its text taken at `prise`: noted so. False when it has no
// note, or the note cannot be written.
[[nodiscard]] bool Fixe_prise_etiquette(const QString& chemin, const QDateTime& prise);

// What is noted of a label file, read before the program rewrites it as the same label (its bag
// mark set, its composition's percentages taken off), to be noted again for its new content
// (Garde_note_etiquette). A note of a version that noted no origin has its text taken now.
struct Note_etiquette {
    QString code;
    Origine_etiquette origine;
};
std::optional<Note_etiquette> Note_avant_reecriture(const QString& chemin);
// Notes again, for the file's new content, what was noted before it was rewritten (nothing when it
// had no note).
void Garde_note_etiquette(const QString& chemin, const std::optional<Note_etiquette>& note);

}  // namespace labels
