#pragma once
// The XML formula document: one document per formula, in UTF-8, written with Qt's XML stream
// writer (never as hand-built text), so names holding "<", "&" or quotes stay well formed.
#include <QByteArray>
#include <QString>

#include "formula/record/formula_record.h"

namespace formats {

// The formula's key: its number followed by its version on three digits (version 7 of formula 1234
// gives "1234007"; a longer version is cut to its first three characters).
QString Cle_formule_xml(const formula::Type_formule& formule);

// The document of one formula (duplicate ingredients merged in the record first).
QByteArray Document_formule_xml(formula::Type_formule& formule);

// Builds and saves one document in place of any file at that path, the old file staying whole
// until the new one is complete. False when it cannot be saved.
[[nodiscard]] bool Ecrit_formule_XML(formula::Type_formule& formule, const QString& chemin);

// When the target is exactly the factory folder CHEMIN_FICHIER_FORM_DEST_USINE, one file per
// formula named by its number + ".XML" (a second version of one number in the send is refused
// rather than overwrite the first); otherwise the target holds one document, the last formula's,
// and the others are said not sent. The attachment list names every file written. False when the
// RJE file gives nothing, a formula is not sent or a document cannot be saved.
bool Transfert_RJE_XML(const QString& chemin_rje, const QString& cible);

}  // namespace formats
