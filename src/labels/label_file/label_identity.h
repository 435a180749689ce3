#pragma once
// The code a label file of a work folder is filed under, as the road that wrote it knew it. A label
// file is named after its label's code and language (label_file.h), but a name loses what no file
// name holds ("E22/002" gives E22_002.LLB), a code may hold the "_" that comes before a language
// ("E22_002"), and a computed supplemented label carries a product code other than the code it is
// filed under: read back from its file's name or its lines, a label would be stamped as sent under
// another label's code. So each road that writes a label file to be sent notes its code, and the
// sending takes it from there; the language is in the file's own lines.
//
// The notes of a folder are its hidden file ".IDENTITES.TXT" (no listing of the folder's files shows
// it), UTF-8: a line per label file, its name, a digest of its content and its code, separated by
// TABs, name and code percent-encoded. A note holds only
// while the file is the one noted: a file written again by another hand, or put there by another
// road, has none.
#include <QString>
#include <optional>

namespace labels {

inline const QString fichier_identites = QStringLiteral(".IDENTITES.TXT");

// Notes the code of the label file just written at `chemin` (as its content is now); the notes of
// files no longer there are dropped. False, journaled, when the note cannot be written: the label
// is then known by its lines.
[[nodiscard]] bool Note_code_etiquette(const QString& chemin, const QString& code);

// The code noted for the label file at `chemin`, while its content is the one noted.
std::optional<QString> Code_etiquette_note(const QString& chemin);

}  // namespace labels
