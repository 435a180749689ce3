#pragma once
// The lines of the transfer window's lists. Each line is a fixed-width record shown in a
// fixed-pitch font, and the commands of the window read its fields back by position, so the
// layouts are exact (positions from 1):
//   formulas     1-30 description, 31-40 number, 41-48 displayed version,
//                49-67 date "dd/mm/yyyy hh:mm:ss", 68-76 blanks, 77-86 internal version
//   labels       1-12 product code, 13-50 product name, 51-60 formula number,
//                61-80 update "dd/mm/yy hh:mm", 81-90 label number, 91-100 produced version,
//                101- language
//   raw materials 1-40 name, 41-55 code, 56-75 update date or blanks, 76- number
//   formula files 1-30 file stem, then "(0)"; label files 1-12 stem, 13-40 second field, "(0)"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace transfer {

// One formula version as the formula list shows it.
struct Ligne_formule {
    QString description;
    QString numero;            // SP.NR
    QString version_affichee;  // ST_PFO.VE_NR_TOON
    QDateTime date;            // DT_VAN ("A produire") or DT_PD; invalid: blanks
    QString version_interne;   // ST_PFO.VE_NR
    bool operator==(const Ligne_formule&) const = default;
};
QString Ligne_liste_formules(const Ligne_formule& l);
// The same line with its date already written (`date`: "dd/mm/yyyy hh:mm:ss", empty for blanks;
// `l.date` is not read).
QString Ligne_liste_formules(const Ligne_formule& l, QStringView date);
// The fields read back from a line (description, number and versions trimmed).
Ligne_formule Lit_ligne_formule(const QString& ligne);

struct Ligne_etiquette {
    QString code_produit;
    QString nom_produit;
    QString numero_formule;
    QDateTime mise_a_jour;
    QString numero_etiquette;
    QString version_produite;
    QString langue;
    bool operator==(const Ligne_etiquette&) const = default;
};
QString Ligne_liste_etiquettes(const Ligne_etiquette& l);
Ligne_etiquette Lit_ligne_etiquette(const QString& ligne);

// `mise_a_jour` is the update date's text, empty when the list is not sorted by date.
QString Ligne_liste_mp(const QString& nom, const QString& code, const QString& mise_a_jour, const QString& numero);
// The raw-material number of a line: from position 76 to its end, trimmed.
QString Numero_ligne_mp(const QString& ligne);

QString Ligne_fichier_formule(const QString& nom_sans_extension);
QString Ligne_fichier_etiquette(const QString& nom_sans_extension, const QString& second_champ);

// A line as the list shows it: its fields kept apart. Each field that ends at one of `fins` (its
// last position, from 1, in increasing order) is followed by a blank; one that fills its width up
// to a field that follows at once (a name cut to its width, then a code) shows an ellipsis in
// place of its last character, so that the code is never read as the end of the name. The line
// itself, which the commands read back by position, is not changed.
QString Ligne_en_colonnes(const QString& ligne, const std::vector<int>& fins);
// The formula lines as the list shows them: each formula's whole description (`descriptions`, in
// the lines' order, as the formulation system holds it) in place of the line's first 30 positions,
// which cut a longer one, in a column as wide as the longest of them; then the line's other fields.
// A line breaks nowhere (a break in a description shows as a blank). The lines themselves, which
// the commands read back by position, are not changed.
QStringList Lignes_formules_en_colonnes(const QStringList& lignes, const QStringList& descriptions);
// The ends of the fields a list's lines show apart: the formulas' description, the labels' code
// and name, the raw materials' name and code.
inline const std::vector<int> colonnes_formules = {30};
inline const std::vector<int> colonnes_etiquettes = {12, 50};
inline const std::vector<int> colonnes_mp = {40, 55};

// The index of the first line whose positions 31-40, trimmed, equal `numero`; -1 when none.
int Cherche_ligne_formule(const QStringList& lignes, const QString& numero);
// The index of the first line whose first 12 characters, trimmed, equal `code`; -1 when none.
int Cherche_ligne_etiquette(const QStringList& lignes, const QString& code);
// The same, among the lines of that language (an empty language is "FR").
int Cherche_ligne_etiquette(const QStringList& lignes, const QString& code, const QString& langue);
// The letter jump of the list "Déjà envoyées": the next line after `courante` whose 13th character
// (the first letter of the product name), upper-cased, is the key upper-cased, wrapping to the
// lines from the first one to `courante`. -1 when the key is not a letter A to Z or no line matches.
int Saut_lettre(const QStringList& lignes, int courante, QChar touche);

}  // namespace transfer
