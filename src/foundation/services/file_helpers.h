#pragma once
// File helpers: existence with attributes, copies that keep the source's date, folders with
// their parents, files sent to the trash; the label-delivery check and the list of units.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace foundation {

// The attribute bits handed back by Verifie_existence_chemin (the Windows values, which the
// callers test).
inline constexpr uint32_t ATTRIBUT_LECTURE_SEULE = 0x01;
inline constexpr uint32_t ATTRIBUT_CACHE = 0x02;
inline constexpr uint32_t ATTRIBUT_REPERTOIRE = 0x10;
inline constexpr uint32_t ATTRIBUT_ARCHIVE = 0x20;
inline constexpr uint32_t ATTRIBUTS_INVALIDES = 0xFFFFFFFF;

// Whether a file or folder exists at `chemin` (no wildcards). `attributs` receives its
// attributes: ATTRIBUT_REPERTOIRE for a folder, ATTRIBUT_ARCHIVE for a file, plus
// ATTRIBUT_LECTURE_SEULE when it cannot be written and ATTRIBUT_CACHE when its name begins with
// a point; ATTRIBUTS_INVALIDES when nothing is there.
bool Verifie_existence_chemin(const QString& chemin, uint32_t& attributs);
bool Verifie_existence_chemin(const QString& chemin);

// Copies a file; False without copying when either path is longer than 260 characters, when the
// destination exists and `ecrase` is not set, or when the copy fails. The copy keeps the
// source's modification time (the daily backup relies on it) and never leaves a half-written
// destination in place of a good one.
[[nodiscard]] bool Copie_fichier(const QString& source, const QString& destination, bool ecrase);

// Creates the folder and every missing parent. True when the folder exists afterwards (False for
// an empty path, or when something else stands at that path, or the folder could not be made).
[[nodiscard]] bool Cree_repertoire(const QString& chemin);
// The same, for callers that look for the folder themselves: nothing is given back.
void Cree_repertoire_recursif(const QString& chemin);

// Sends a file, or every file that a mask with "*" or "?" in its name matches, to the trash
// (the desktop's trash folder; a file that cannot go there is deleted, as the Windows recycle
// bin does for a drive without one). No question, no message, no result.
void Supprime_fichier(const QString& chemin);

// Whether the label of this code was delivered by the last label sending. `fichiers_en_echec`
// lists what the label senders failed to upload, each name up to its first "." (the label's
// file, possibly followed by "_" and a version or a language), or the path of a combined file
// that carried every label of the sending. False when one of them is this label's file or such a
// combined file.
bool Envoi_reussi(const QString& code_etiquette, const QStringList& fichiers_en_echec);

// Whether the text is exactly (case counts) one of the known units of the formulation system,
// or the empty text.
bool Est_unite_mesure(const QString& unite);

}  // namespace foundation
