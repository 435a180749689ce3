#pragma once
// Small services over the operating system: special folders, the logged-on user, the system's
// version name, the program's number and date formatting, file and window existence, opening a
// link. None shows a message: a failure gives "", False or no value.
#include <QString>

namespace foundation {

// The user's special folder n (the shell's numbering): 0 desktop, 5 documents, 13 music,
// 14 videos, 39 pictures are known; 15 (the machine's common documents) and every other number
// give "". No final separator.
QString Renvoie_dossier_special(int n);

// The logged-on user's name; "" when it cannot be had.
QString Renvoie_utilisateur_reseau();

// The version name by the table of Windows versions (platform id, major, minor; the product
// name is only read for 6.2).
QString Nom_version_windows(int plateforme, int majeur, int mineur, const QString& nom_produit = QString());
// The running system's version name, with its journal lines. A current system counts as the
// newest family of the table, "Windows NT", which the main window's fade-in requires.
QString Renvoie_version_windows();

// The program's regional settings (platform::parametres_regionaux), which stand for the system's:
// the second character of 1.1 as the run time writes it ("." or the decimal separator in force)...
QString Renvoie_separateur_format();
// ... the decimal separator and its setter...
QString Renvoie_separateur_decimal();
void Fixe_separateur_decimal(const QString& separateur);
// ... and the short date format and its setter.
QString Renvoie_format_date_court();
void Fixe_format_date_court(const QString& format);

// The system's default printer, asked of the print system the first time something needs it
// (loading the print system is a tenth of the start), kept in NOM_IMPRIMANTE with its journal
// lines. Never "": the PDF printer stands in when the system has none.
QString Imprimante_par_defaut();

// True when a file matches the path (wildcards allowed in the last part).
bool Fichier_existe(const QString& chemin);

// True when one of the program's loaded windows bears that name, compared without regard to case.
bool Fenetre_chargee(const QString& nom);
// The same, compared exactly.
bool Fenetre_chargee_exacte(const QString& nom);

// Opens the link in the default browser; True when a browser was started.
bool Ouvre_lien(const QString& lien);

}  // namespace foundation
