#pragma once
// The label station's list: the labels of the current factory, one entry each, from the source its
// origin (Formulation) names:
//  - "ORBEN": the current stored labels of the formulation schema, updated within a year;
//  - "FERU": the factory's latest imported labels (the label base's import tables);
//  - any other ("TEXTE"): the label files (.LLB) and label sheets (ETIQ*.XLS) of a folder.
// The list is shown in a fixed-pitch font, and everything the station does with an entry it reads
// back from its text by position (from 1):
//   "ORBEN"  1-12 label code (LBL_VE_NR), 13-52 product name (section 10001), 53-72 label date
//            "dd/mm/yy", 73-92 stored label number, 93-112 formula version in production,
//            113-182 formula number, 183-184 language. A stored label without label code is the
//            entry "Oubli CodeAdm : " and its stored label number alone: it carries no field to print.
//   "FERU"   1-12 code, 13-52 name, 53-62 "NR", 63-72 "Suppl", 73-82 import index; no language.
//   folder   1-12 code (the file's name without ".LLB", or between "ETIQ" and ".XLS"), 13-52 product
//            name, 53-70 label date "dd/mm/yy", "  (0)", blanks up to 110 characters, then the
//            language. A file that cannot be read gives the code, "FICHIER INCORRECT !!!" in 58
//            characters and "(0)"; a file too small to be a label, or a workbook that cannot be
//            opened, the code alone.
// A line break or a TAB inside a value (a product name typed so, a file's name) becomes a blank:
// an entry stays one line with its fields in place.
//
// Everything the station does with a folder entry's label (preview, print, deletion, information)
// takes the entry's own file, never a file looked up from the 12 characters of its code: two files
// whose names agree on those 12 characters ("123456789012_NL.LLB", "1234567890123.LLB"), or differ
// only by what an entry cannot show (a line break, leading blanks), each print their own label.
// Their entries share one code and language, under which the station keeps a label's scale, mask
// and colour: the listing says which files share one. A file whose name is not UTF-8 cannot be
// opened by name: it is listed as incorrect, without a file, and the listing says so.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/database/database.h"

namespace labels {

// ---------------------------------------------------------------------------------------------
// Entries.

struct Entree_orben {
    QString code;
    QString nom_produit;
    QDateTime date;
    QString numero_etiquette;
    QString version_production;
    QString numero_formule;
    QString langue;
    bool operator==(const Entree_orben&) const = default;
};
QString Entree_liste_orben(const Entree_orben& e);
Entree_orben Lit_entree_orben(const QString& entree);
inline const QString debut_oubli_code = QStringLiteral("Oubli CodeAdm : ");
QString Entree_oubli_code(const QString& numero_etiquette);

struct Entree_feru {
    QString code;
    QString libelle;
    QString indice;
    bool operator==(const Entree_feru&) const = default;
};
QString Entree_liste_feru(const Entree_feru& e);
Entree_feru Lit_entree_feru(const QString& entree);

struct Entree_dossier {
    QString code;
    QString nom_produit;
    QDateTime date;
    QString langue;
    bool operator==(const Entree_dossier&) const = default;
};
QString Entree_liste_dossier(const Entree_dossier& e);
inline const QString fichier_incorrect = QStringLiteral("FICHIER INCORRECT !!!");
QString Entree_fichier_incorrect(const QString& code);

// The label code of any entry: its first 12 characters, trimmed.
QString Code_entree(const QString& entree);
// The language of an entry: for "ORBEN" its last two characters; for the other sources the two
// characters after its first "_", or "FR" when it holds none.
QString Langue_entree(const QString& entree, const QString& formulation);

// ---------------------------------------------------------------------------------------------
// The list.

// An entry of the list and, for the folder source, the name of the file in the folder it was made
// from; none for the other sources, and for a file whose name cannot be read.
struct Entree_station {
    QString texte;
    QString fichier;
    bool operator==(const Entree_station&) const = default;
};
using Entrees_station = QList<Entree_station>;
QStringList Textes_entrees(const Entrees_station& entrees);

struct Choix_liste_station {
    QString formulation;    // the factory's origin: "ORBEN", "FERU", or a folder source
    bool tri_code = false;  // "Trié par code"
    bool tri_nom = false;   // "Trié par nom"
    bool mineraux = false;  // "Voir les étiquettes minéraux"
    QString dossier;        // the folder of the folder source
    QString adresse_dump;   // journaled only
};

// The entries, in the order the station shows them (journaling as it goes). A statement that fails
// gives an empty list (journaled, no message). For a folder the entries keep the folder's order
// (names in alphabetical order, as the Windows file system gave them) unless sorted; a label file
// that cannot be read is marked so and the listing goes on; files sharing one code and language
// in the list, and files whose names cannot be read, are named in a message.
Entrees_station Liste_etiquettes_station(const Choix_liste_station& choix);

// The sort of the "FERU" and folder sources: ascending by character codes, on the whole entry
// (`depuis` 0) or from the product name on (`depuis` 12).
void Trie_entrees(Entrees_station& entrees, int depuis);

// The mineral-order labels (code beginning "CM") of the folder source: hidden unless shown on
// request or the factory is site "55"; a .LLB file dated more than 20 days before today is moved
// into the folder's sub-folder ArchivesCM when the list is made.
inline const QString debut_etiquette_minerale = QStringLiteral("CM");
inline const QString site_gardant_mineraux = QStringLiteral("55");
inline const QString dossier_archives_cm = QStringLiteral("ArchivesCM");
inline constexpr int jours_avant_archivage_cm = 20;
// Files this small (bytes) or smaller are no label.
inline constexpr qint64 taille_minimum_etiquette = 9;

// Whether a folder entry's file is a label sheet (ETIQ...XLS) rather than a label file (.LLB).
bool Est_feuille_etiquette(const QString& fichier);

// Runs a query on the label-origin connection (OraDatabaseOrigEtiq), values bound; nothing when it
// fails (journaled).
platform::Resultat_ptr Lit_etiquettes(const QString& requete, const QVariantList& valeurs);

// The schema owner written before a table's name: a name of letters, digits, "_", "$" and "#", never
// a piece of statement; none (empty) names the tables alone; std::nullopt for any other text.
std::optional<QString> Prefixe_schema(const QString& base);

}  // namespace labels
