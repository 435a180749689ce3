#pragma once
// The production files some factories drop in a folder instead of keeping a production base, by
// the factory's FORMAT_RECUP_TEXTE_USINE: "FRMM" (fixed columns, one line per production), "LIM"
// (fields separated by "|") and "WUP" (a product line "F...", then its detail lines; the day comes
// from the file's name). Their lines become tonnage lines, those of one product, version and day
// added together.
//
// The readers below work on the file's lines alone (no base, no folder), so that any text a
// factory drops can be tried on them: a line that does not fit its format's layout is told with
// its reason and gives no production. The drop folder itself is read by drop_folder.h.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "production/posting/error_lines.h"
#include "production/retrieval/tonnage_lines.h"

namespace production {

// The columns of an FRMM line, numbered from 1, by the width of its codes: 4 in factory-code
// mode, 6 in management-code mode. A line carries its code twice and its quantity twice:
//   1 the line type ("1"), 2-7 the day "yymmdd", the code, the version (3), the code again,
//   the quantity (9, in hundredths), the quantity again.
// 36 characters with 4-character codes, 40 with 6: both code fields widen, so the quantities sit
// in 19-27 and 28-36, or 23-31 and 32-40. The retrieval and the production file editor both
// read and write lines by this one layout.
struct Colonnes_frmm {
    int largeur_code;
    int code() const { return 8; }
    int version() const { return 8 + largeur_code; }
    int code_bis() const { return version() + 3; }
    int quantite() const { return code_bis() + largeur_code; }
    int quantite_bis() const { return quantite() + largeur_quantite; }
    int longueur() const { return quantite_bis() + largeur_quantite - 1; }
    static constexpr int largeur_quantite = 9;
};
inline Colonnes_frmm Disposition_frmm(bool code_usine) { return {code_usine ? 4 : 6}; }

// The fields of an FRMM line by that layout, as they stand (what the line does not reach is empty).
struct Champs_frmm {
    QString jour, code, version, code_bis, quantite, quantite_bis;
};
Champs_frmm Decoupe_ligne_frmm(const QString& ligne, bool code_usine);
// The line of one production: the code right-aligned in its width and filled with "0" (cut to
// that width), the version likewise in 3, the hundredths right-aligned in 9 and filled with blanks,
// twice each.
QString Ligne_frmm(const QDate& jour, const QString& code, int32_t version, qint64 centiemes, bool code_usine);

// A file's whole lines: those ended by their line end (LF, a CR before it dropped). What follows
// the last line end is a line still being written: not read (`reste`), `fin` the byte after the
// last whole line; unless `lire_reste` (its file has not changed since it was last read: a factory
// that writes no line end after its last line), when it is a line too. A last line of blanks or of
// the old end-of-file mark (Ctrl+Z) is no line. A UTF-8 byte-order mark at the file's start is no
// part of its first line.
struct Lignes_entieres {
    QStringList lignes;
    qint64 fin = 0;
    bool reste = false;
};
Lignes_entieres Decoupe_lignes_entieres(const QByteArray& octets, bool lire_reste = false);

// One line of a production file as its format reads it: its number in the file (from 1), the
// product's code, the formula number (LIM lines carry it), the version, the day and the tonnes;
// or, when it does not fit its format's layout, why (`probleme`). Blank lines give nothing; a WUP
// product line gives nothing by itself: each of its detail lines is a line of that product.
struct Ligne_lue {
    int32_t numero = 0;
    QString code;
    QString formule;
    int32_t version = 0;
    QDate date;
    double tonnes = 0;
    QString probleme;
    QString texte;        // the line as it stands, for the messages
    int32_t produit = 0;  // WUP: the number of its product's line
    bool operator==(const Ligne_lue&) const = default;
};

// FRMM, by the layout above: the production day "yymmdd" in columns 2-7, the code (4 characters
// in factory-code mode, else 6 whose leading zeros go), the version after it, the second quantity,
// in hundredths: of tonnes when `en_tonnes`, else of kilograms.
std::vector<Ligne_lue> Lignes_frmm(const QStringList& lignes, bool code_usine, bool en_tonnes);
// LIM: field 2 the code, to which the presentation of field 3 adds "00" (F), "10" (G, V) or "20"
// (M); field 6 the formula number; 7 the version; 8 the day (dd?mm?...yyyy); 9 the kilograms.
std::vector<Ligne_lue> Lignes_lim(const QStringList& lignes);
// WUP: a line starting with "F" opens a product (code in characters 2-9, version in 10-15), each
// other line is a line of it, its quantity in characters 44-93 taken as tonnes, at `date` (the
// file's, Date_fichier_wup).
std::vector<Ligne_lue> Lignes_wup(const QStringList& lignes, const QDate& date);
// "Fichier FABR01.DAT, ligne 3 illisible (raison) : ..." with the line cut to what a list shows.
QString Probleme_ligne(const QString& nom_fichier, const Ligne_lue& l);

// WUP: the day a file's name gives (characters 5-6 the day, 7-8 the month), in the year that puts
// it nearest to `aujourdhui`, within six months either side. Nothing when the name holds no such
// day. A file's day is decided so once, when it is first found, and kept with it (drop_folder.h).
std::optional<QDate> Date_fichier_wup(const QString& nom_fichier, const QDate& aujourdhui);

// Adds a production to the tonnage lines: into the line of the same formula, version and day
// (FRMM, LIM: `par_code` false; lines whose formula is unknown are told apart by their code too),
// or of the same code, version and day (WUP: `par_code`), else as a new line. The file lines it
// stands for go with it.
// `index` finds that line among thousands: kept by the calls, one per vector, empty with it.
using Index_productions = std::map<std::tuple<int32_t, QDate, QString, QString>, size_t>;
void Ajoute_production(std::vector<Ligne_tonnage>& lignes, const Ligne_tonnage& ligne, bool par_code,
                       Index_productions& index);

// Where a dropped file is archived: the archive folder, the name up to its last "." (FRMM: then
// today's "ddmmyy"), ".old"; "_1.old", "_2.old"... when that file is there already.
QString Nom_archive(const QString& dossier_archive, const QString& nom_fichier, bool frmm, const QDate& aujourdhui);

// The factory returns its production in FRMM files (FORMAT_RECUP_USINE "FRMM", or "TEXTE" with
// FORMAT_RECUP_TEXTE_USINE "FRMM").
bool Usine_frmm();
// The retrieval file's name from the mask NOM_FICHIER_RECUP_USINE: "FABR*.DAT" gives "FABR" and
// the day "ddmmyy", then ".DAT"; a mask without "*" is the name itself.
QString Nom_fichier_recuperation(const QString& masque, const QDate& aujourdhui);
// The FRMM line of an error line (the grid's texts: the code, the version, the day, the tonnes
// posted), in hundredths of a tonne or of a kilogram; nothing when a text does not fit the layout.
std::optional<QString> Ligne_frmm_erreur(const Ligne_erreur& l, bool code_usine, bool en_tonnes);

// The LIM line of an error line: the code in field 2 with no presentation (it reads back as the
// grid shows it), the grid's formula number, the version, the day "dd/mm/yyyy" and the kilograms;
// nothing when a text cannot be read or holds a "|".
std::optional<QString> Ligne_lim_erreur(const Ligne_erreur& l);
// The two WUP lines of an error line: its product line and one detail line of its tonnes; nothing
// when a text cannot be read, or the code is over 8 characters or the version over 6 digits.
std::optional<QStringList> Lignes_wup_erreur(const Ligne_erreur& l);
// The name of a WUP file of that production day under the mask NOM_FICHIER_RECUP_USINE: the
// mask's part before "*", filled with "0" up to 4 characters, then "ddmmyy", then its extension.
// Empty when the name would not match the mask or the reader would find another day in it (a day
// more than six months from today, a part before "*" over 4 characters).
QString Nom_fichier_wup(const QString& masque, const QDate& jour, const QDate& aujourdhui);

// The format of the files the factory returns its production in, when they can take lines back:
// "FRMM" (Usine_frmm), "LIM" or "WUP" (FORMAT_RECUP_USINE "TEXTE"); else empty.
QString Format_fichiers_usine();

// Why a text factory's error lines leave the grid: the factory is left, or a new retrieval clears
// the grid.
enum class Depart_lignes { Usine_quittee, Nouvelle_recuperation };

// The lines a text factory's user added in the error grid and did not post go into its retrieval
// files in CHEMIN_RECUP_USINE, in its own format, so that the next retrieval reads them: FRMM and
// LIM into the day's file (Nom_fichier_recuperation), WUP into the file of each line's production
// day (Nom_fichier_wup). The lines read from the factory's files are not written: the own database
// keeps them from the moment they are held, and the next retrieval shows them again (written to a
// file too, they would come back twice). The lines are added after what a file holds (lines the
// factory dropped since are kept), through a temporary file renamed over it, in Windows-1252 with
// CR LF. A line its format cannot carry is asked about (No: what was under way stops). False when
// it must stop: a file could not be written (told; the files written before it are put back as they
// were, so that no line is both in the grid and in a file), or the user kept the lines. Another
// factory, or no such line: True, nothing written.
bool Rend_lignes_a_l_usine(const std::vector<Ligne_erreur>& erreurs,
                           Depart_lignes depart = Depart_lignes::Usine_quittee);

}  // namespace production
