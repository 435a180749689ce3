#pragma once
// Labels written as rows into the label tables of a factory's systems, for the destinations that
// take no file:
//  - channels "FERU" and "QIR": the production system's import tables IMPORT_ETIQ_ENT (one row a
//    label) and IMPORT_ETIQUETTE (one row a label line);
//  - channel "NUTRICIEL": movane.impetiq (one row a label line, its size class before its text).
// A label's earlier rows (same code, site and version) are replaced by its new ones in one
// transaction: a base that refuses a row leaves the earlier rows as they were. Every value is
// bound; the statements are ones both the Oracle-like and the MySQL-like engines take.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

#include "labels/label_file/label_file.h"
#include "platform/database/database.h"

namespace label_delivery {

using labels::Lignes_simplifiees;

// One statement and its bound values.
struct Instruction_sql {
    QString sql;
    QVariantList valeurs;
    bool operator==(const Instruction_sql&) const = default;
};

// ---------------------------------------------------------------------------------------------
// FERU and QIR.

// The site as the import tables know it: "22" is written "20".
QString Site_tables_feru(const QString& site);
// The sites whose label codes lose their "+": 20, 21, 30 and 31.
bool Site_codes_sans_plus(const QString& site);
// A line's text as IMPORT_ETIQUETTE takes it: an empty text is one blank; a text holding "[S]"
// loses every "[S]", and then, when it holds "MM/YY", the "d" right after the digits that follow
// the first "+" from there on becomes "D" (a shelf life counted in days, "MM/YY +28d").
QString Texte_ligne_feru(const QString& texte);

// What a label's rows say besides its lines.
struct Identite_feru {
    QString code;       // label code
    QString site;       // site as written (Site_tables_feru)
    QString formule;    // formula number, "-" when it is not one of the site's
    QString societe;    // CODE_REGION of the factory
    QString frm;        // factory code of the base formula
    QString code_base;  // management code of the base formula
};
// Deletes of the label's rows, its lines' rows numbered from 1, then its IMPORT_ETIQ_ENT row.
std::vector<Instruction_sql> Instructions_feru(const Lignes_simplifiees& lignes, const Identite_feru& identite);

// ---------------------------------------------------------------------------------------------
// NUTRICIEL.

// The size class that begins a line's LB_LIGNE, by the factory's site (CODE_USINE_ORBEN), the
// line's font size and whether its text is empty.
QString Classe_taille_nutriciel(const QString& site, double taille, bool texte_vide);
// True for an additives title ("ADDITIFS", "ADDITIVI", "ADDITIVES", "ADITIVOS", "DODATKI", any
// case), which sites 18 and 606 set off with a rule and a blank row.
bool Est_titre_additifs(const QString& texte);
// The delete of the label's rows (code and displayed version), then a row per line numbered from
// 1: accents removed, "ñ" written "alpha".
std::vector<Instruction_sql> Instructions_nutriciel(const Lignes_simplifiees& lignes, const QString& site);

// ---------------------------------------------------------------------------------------------
// Sending the label files of a folder.

// Runs the statements in one transaction on `base`. Throws platform::Erreur_base; nothing of them
// stays written then.
void Ecrit_instructions(const platform::Connexion_ptr& base, const std::vector<Instruction_sql>& instructions);

// Called after each label written, with its lines and its code as the formulation system knows it
// (with its "+", which the tables of some sites leave out; a mineral order's file name): the
// sending's bookkeeping and the documents for the sales representatives.
using Apres_etiquette = std::function<void(const Lignes_simplifiees& lignes, const QString& code)>;

// Called once every label of a file is in the tables, in place of the file's plain removal: the
// delivery noted, then the file removed while it is still the copy read; answers whether it went.
using Retire_fichier_livre = std::function<bool(const QString& nom)>;

struct Bilan_tables {
    int envoyees = 0;    // labels written
    QStringList echecs;  // "code : the base's answer", for each label not written
};

// Each label of each file (`dossier` + name; a file may hold several labels one after the other)
// written into IMPORT_ETIQ_ENT and IMPORT_ETIQUETTE of `base` for `site` (the sending's label
// site). A file whose name begins with "CM" (a mineral order) gives its name as the label code and
// its product code as the base code. A label without base code ends its file, which is kept as
// <file>.err; so is a file with a label the base refused. Each file is deleted once read.
Bilan_tables Envoi_etiquettes_feru(const QString& dossier, const QStringList& fichiers, const QString& site,
                                   const platform::Connexion_ptr& base, const Apres_etiquette& apres = {},
                                   const Retire_fichier_livre& retire = {});
// The same into movane.impetiq of `base`, with the size classes of the factory's `site`.
Bilan_tables Envoi_etiquettes_nutriciel(const QString& dossier, const QStringList& fichiers, const QString& site,
                                        const platform::Connexion_ptr& base, const Apres_etiquette& apres = {},
                                        const Retire_fichier_livre& retire = {});
// The message for the labels not written, empty when there is none.
QString Message_echecs_tables(const Bilan_tables& bilan);

// The tables as this program writes them, for stand-ins of those bases (tests, demo):
// IMPORT_ETIQ_ENT and IMPORT_ETIQUETTE; movane.impetiq (the owner "movane" declared).
void Cree_tables_import_etiquettes(platform::Connexion& base);
void Cree_table_impetiq(platform::Connexion& base);

}  // namespace label_delivery
