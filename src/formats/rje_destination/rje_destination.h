#pragma once
// The RJE and RJE2 destinations: the transfer's formulas written again in the RJE format (fixed
// layout for "RJE", free for "RJE2") for the factory or the management destination, as one named
// file or as one file per formula, sent by FTP when the destination is an FTP one.
#include <QString>

namespace formats {

// The file name of one named file: the configured name, with ".RJE" when it holds no ".", and
// without a final "." (FORMULES gives FORMULES.RJE, "FORMULES." gives FORMULES).
QString Nom_fichier_rje_destination(const QString& nom_configure);

// A formula's name as a file name: blanks and the characters no file name may hold (\ / : * ? " < >
// | and control characters) each replaced by "_".
QString Nom_fichier_de_formule(const QString& nom);

// Writes the formulas of the RJE file for the factory destination (`usine`) or the management
// destination. The file name "$NOM" gives a file per formula named after the formula, an empty
// name a file per formula named after its management code. Every file is complete before it
// replaces an older one. A failed FTP send shows "Problème de transfert FTP !" and the other files
// go on. False when the RJE file gives nothing, a file cannot be written or a send failed.
bool Transfert_RJE_format_RJE(const QString& chemin_rje, bool usine, bool kaplund = false);

}  // namespace formats
