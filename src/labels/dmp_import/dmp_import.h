#pragma once
// The DMP label-printer files a factory makes (as the "DMP" label destination writes them: per
// product a header block, its count of text lines, then the text lines "    9,TEXT" in code page
// 850) read back into simplified label files, so that a factory whose labels arrive as DMP files
// (FORMAT_FICHIER_ETIQ "DMP") sends them as the others.
//
// Each text line keeps its text in Arial, its printer font code giving the size: 9 → 16 points
// bold, 4 → 12 points bold, any other → 10 points; width 160 mm, left-aligned.
#include <QByteArray>
#include <QString>
#include <vector>

#include "labels/label_file/label_file.h"

namespace labels {

// One product of a DMP file: its code and its label lines.
struct Produit_dmp {
    QString code;
    Lignes_simplifiees lignes;
};

// The products of a DMP file's bytes. `korlu2`: that factory gives the code in the eleventh field
// of the block's fourth line. A file cut inside a block, a count that is not a number or a block
// without a product code gives no product and `erreur` says what is wrong.
struct Lecture_dmp {
    std::vector<Produit_dmp> produits;
    QString erreur;
};
Lecture_dmp Lit_produits_dmp(const QByteArray& contenu, bool korlu2);

// Converts the DMP file into label files of the work folder REP_TEMP: one "<code>.LLB" per product
// (a product without text lines gives none), or, with a target name, every product into that one
// file (replaced). Nothing is written when the file cannot be read or is malformed: false after a
// message naming it. `codes` receives the codes of the products written.
bool Convertit_dmp_en_llb(const QString& chemin_dmp, const QString& cible, QStringList* codes = nullptr);

}  // namespace labels
