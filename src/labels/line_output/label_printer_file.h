#pragma once
// The text files of the label printers ("DMP", "ETI" and "NC" destinations): one line per piece
// of a label line, with the code of the printer font its size calls for, in code page 850 with
// CR LF.
//
//   "NC" layout:     9,"ALIMENT VOLAILLES",
//   other layouts:       2,Protéine brute          16.5 %
#include <QByteArray>
#include <QString>

namespace labels {

// The printer's font code for a text printed at `taille` points (size × horizontal scale) at a
// site (CODE_USINE_ORBEN; sites 20, 45 and 50 have their own printers), or in the NC layout.
int Code_police_etiquette(double taille, const QString& site, bool format_nc, const QString& texte);

// What a line of the file holds for a piece:
//  - nc: the NC layout (FORMAT_FICHIER_ETIQ_DEST "NC");
//  - taille: the font size in points; largeur: the line's width in mm (site 45 centres its
//    largest texts in it, measured in the current printer font);
//  - site, nom_usine: CODE_USINE_ORBEN and NOM_USINE (FRISCAVEN's printer takes lines of exactly
//    75 characters).
// The bytes are code page 850 followed by CR LF; the first "ñ" is byte 254, the alpha sign of the
// printers. A control character in the text (a CR or LF would start another line of the file)
// becomes a blank, and
// in the NC layout a double quote becomes an apostrophe (it would end the quoted text).
struct Ligne_imprimante_texte {
    bool nc = false;
    double taille = 0;
    double largeur = 0;
    QString site;
    QString nom_usine;
};
QByteArray Ligne_fichier_etiquette(const QString& texte, const Ligne_imprimante_texte& ligne);

// Appends the line of a piece to the file; false when it cannot be written (a symbolic link in its
// place is refused).
[[nodiscard]] bool Ajoute_ligne_fichier_etiquette(const QString& chemin, const QString& texte,
                                                  const Ligne_imprimante_texte& ligne);

}  // namespace labels
