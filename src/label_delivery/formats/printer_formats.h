#pragma once
// The files of the factories' label printers ("DMP", "ETI" and "NC" destinations): for each label
// a header in the format's layout, then the label's text lines as the label-printer output writes
// them (labels/line_output/label_printer_file.h). Every line is code page 850 ended by CR LF.
//
//   DMP block:                               NC record:
//    WK  14:05                               "22003",
//    DMP 14-DEC-26                           "ALIMENT VOLAILLES",
//   2200 ,ALIMENT VOLAILLES                  5,
//   22003,   0,   0,   0,2200,   0, ...      "14/12/26", (twice)
//      2,                                    " ",
//       2,Protéine brute  16.5 %             2, (twice) 0, (twice) 2,
//   ...                                      9,"ALIMENT VOLAILLES",
//
// The counts of the headers are put right by a pass over the whole file once a label's lines are
// in it. An "ETI" file is a DMP file made plain text.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

#include "labels/label_file/label_file.h"

namespace label_delivery {

using Lignes_octets = QList<QByteArray>;

// A file's lines without their line ends (CR LF or LF), and back, each followed by CR LF.
Lignes_octets Decoupe_lignes_octets(const QByteArray& contenu);
QByteArray Joint_lignes_octets(const Lignes_octets& lignes);

// The code the DMP header gives the printer on its third line: the formula number at sites 130,
// 530, 143 and 144, the label code at site 71, none elsewhere.
QString Code_imprimante_dmp(const QString& site, const QString& code, const labels::Type_ligne_etiquette_simplifiee& l);

// The DMP header of a label (`Ecrit_entete_dmp`), its count line "   0," until the lines are
// counted. `code`: the label code of the file name; `code_imprimante` as above.
Lignes_octets Entete_dmp(const labels::Type_ligne_etiquette_simplifiee& premiere, const QString& code,
                         const QString& code_imprimante, const QDateTime& maintenant);
// The NC file's own header, written when the file is new.
Lignes_octets Entete_fichier_nc(const QString& site, const QString& nom_usine, const QDateTime& maintenant);
// The NC record header of a label (`Ecrit_entete_slabel`), its counts 0 until the lines are counted.
Lignes_octets Entete_slabel(const labels::Type_ligne_etiquette_simplifiee& premiere, const QString& code,
                            const QDate& jour);

// Each DMP block's count line rewritten with the number of its text lines (the lines up to the next
// " WK" line or the end).
Lignes_octets Compte_lignes_dmp(const Lignes_octets& lignes);
// Each NC record's five count lines rewritten with the number of its text lines (the lines up to
// the next line beginning with a double quote, or the end); the file's seven header lines kept.
Lignes_octets Compte_lignes_slabel(const Lignes_octets& lignes);

// The text lines of a DMP file for the plain-text label printers ("ETI"), each line's label-line
// forms interpreted (`interprete`):
//  - at site 30 the headers go, each text line loses its font code's comma and is set to 80
//    characters, the lines with a date form or a "§" field are dropped, and the lines follow one
//    another without line ends, a single one after the last;
//  - elsewhere only the " WK" and " DMP" lines go, every other line on its own line.
struct Fichier_eti {
    QByteArray contenu;
    int nb_lignes = 0;  // the text lines written
};
Fichier_eti Nettoie_fichier_eti(const Lignes_octets& lignes, bool site_30,
                                const std::function<QString(const QString&)>& interprete);
// Site 30's printers take at most this many lines a label.
inline constexpr int nb_lignes_maximum_eti = 68;

}  // namespace label_delivery
