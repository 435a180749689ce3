#pragma once
// Rewrites of formula files that some sites need before their files are sent.
//  - Site 40's management VERLAIX file (written without nutrients) keeps three raw materials only.
//  - At sites 20 and 30 every raw material outside a fixed list of factory codes is lumped into one
//    line "5999" "RIEN"; site 30 also keeps only the formulas of product sequence "RV".
#include <QString>
#include <QStringList>

namespace formula {

// The factory codes each rule keeps on lines of their own.
const QStringList& Codes_gardes_BRAVENNE();
// Site "20" or "30"; an empty list for any other site.
QStringList Codes_hors_regroupement(const QString& site);

// The factory code a lumped line carries, and its name.
inline const QString code_regroupement = QStringLiteral("5999");
inline const QString nom_regroupement = QStringLiteral("RIEN");

// Rewrites the VERLAIX file `chemin`: each block (header, ingredient count, ingredient lines split
// at TAB: number, factory code, name, percentage) keeps only the lines of the kept codes, the "!"
// taken out of their names; a block with none left is dropped, and the file is deleted when no
// block is left. The work file is the file's name in capitals with "TXT" made "TMP"; a name
// without "TXT" is refused with a message (the work file would be the file itself). False when
// the file is not rewritten.
bool Simplifie_fichier_BRAVENNE(const QString& chemin);

// Rewrites the RJE file `chemin` with the current factory's lumping (see above), in the free layout
// with record 1 carrying the factory's name. False, with nothing changed, when it cannot be read.
bool Regroupe_mp_hors_liste(const QString& chemin);

}  // namespace formula
