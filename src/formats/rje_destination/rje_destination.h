#pragma once
// The RJE and RJE2 destinations: the transfer's formulas written again in the RJE format (fixed
// layout for "RJE", free for "RJE2") for the factory or the management destination, as one named
// file or as one file per formula. The dispatcher sends them on (FTP, e-mail) with the others.
#include <QString>

namespace formats {

// The file name of one named file: the configured name, with ".RJE" when it holds no ".", and
// without a final "." (FORMULES gives FORMULES.RJE, "FORMULES." gives FORMULES).
QString Nom_fichier_rje_destination(const QString& nom_configure);

// A formula's name as a file name: blanks and the characters no file name may hold (\ / : * ? " < >
// | and control characters) each replaced by "_".
QString Nom_fichier_de_formule(const QString& nom);

// The name of the extra RJE file of the factory stage (ENVOI_SYSTEMATIQUE_RJE), which must never
// take the factory file's own name `fichier_usine`: the configured name with ".RJE" in place of its
// extension (FORMULES.CSV gives FORMULES.RJE), and "_RJE.RJE" when that is the factory file's name.
// An empty name and "$NOM" stay as they are (one file per formula).
QString Nom_rje_supplementaire(const QString& nom_configure, const QString& fichier_usine);

// Writes the formulas of the RJE file for the factory destination (`usine`) or the management
// destination; `nom_impose`, when not null, in place of the destination's file name. The file name
// "$NOM" gives a file per formula named after the formula, an empty name a file per formula named
// after its management code; a name that another formula of the send took already is refused for
// that formula, never overwritten. Every file is complete before it replaces an older one; the
// attachment list names every file written and the formulas they hold are noted delivered. The
// files are sent on by the dispatcher. False when the RJE file gives nothing, a formula is refused
// or a file cannot be written.
bool Transfert_RJE_format_RJE(const QString& chemin_rje, bool usine, bool kaplund = false,
                              const QString& nom_impose = QString());

}  // namespace formats
