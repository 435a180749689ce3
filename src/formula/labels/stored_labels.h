#pragma once
// Labels stored by the formulation system. A stored label (ST_LBL) belongs to a formula and a label
// version, is made of positioned lines (ST_LBL_LN) grouped in sections, and remembers the requests
// that produced it (LBL_REQ, LBL_REQ_ARG). Sections: 10001 the product name, 10004 the product
// code, 10006 the barcode, 10008 the user text of the label version.
//
// Label data may live in another base than the formulas. The lookups run on the label connection
// (Connexion_etiquette); the statements of Lit_etiquette_ORBEN itself always run on
// OraDatabaseOrigEtiq. Every value a statement needs is bound; each lookup answers its default when
// its statement does not run (the error is journaled) or finds no row.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "formula/labels/label_lines.h"
#include "formula/record/formula_record.h"
#include "platform/database/database.h"

namespace formula {

inline constexpr int section_nom_produit = 10001;
inline constexpr int section_code_produit = 10004;
inline constexpr int section_code_barre = 10006;
inline constexpr int section_texte_utilisateur = 10008;

// The label connection: OraDatabaseOrigEtiq when it is set and, unless PROVIDER is "OO4O" (or
// `chaine_toujours` is given), open with a non-empty connection string; otherwise OraDatabaseOrig.
platform::Connexion_ptr Connexion_etiquette(bool chaine_toujours = false);

// Loads stored label `numero` into lignes_etiquette and nb_lignes_etiquette (ordered by line
// position; the barcode section, "@" lines and, by the factory's EXTRACTION_10001_10004, the name
// and code sections left out), sets etiquette_recto_verso, and loads the factory's species logos
// for the label's species. An empty product code, an absent or 0 internal version and an empty
// product name are looked up, and the caller's variables receive them. Returns True; a lines
// statement that does not run leaves nb_lignes_etiquette at 0.
bool Lit_etiquette_ORBEN(int32_t numero, QString* code_produit = nullptr, int16_t* version_formule = nullptr,
                         QString* nom_produit = nullptr);

// The stored label that is now current for the label (its formula, label version and language)
// whose stored label `numero` is: a label stored anew since (a formula changed, its label computed
// again) replaces `numero`, which stays as history. `numero` itself when none is current.
int32_t Renvoie_etiquette_courante(int32_t numero);

// The single facts of a stored label.
QString Renvoie_formule_etiquette(int32_t numero);                          // "" when none
QString Renvoie_texte_nom_etiquette(int32_t numero, int garder_sauts = 0);  // "INCONNU" when none
QString Renvoie_texte_code_etiquette(int32_t numero);                       // ""
QString Renvoie_code_barre_etiquette(int32_t numero);                       // ""
QString Renvoie_texte_utilisateur_etiquette(int32_t numero);                // ""
QString Renvoie_langue_etiquette(int32_t numero);                           // "FR"
QDateTime Renvoie_date_etiquette(int32_t numero);                           // the zero date
QString Renvoie_modele_etiquette(int32_t numero);                           // ""
QString Renvoie_nom_produit_etiquette(int32_t numero, int garder_sauts = 0, bool depuis_requete = false);
QString Renvoie_code_produit_etiquette(int32_t numero, bool depuis_requete = false);
// The current stored label of a formula's label version (any version when 0): 0 when the version
// has none, -1 when the formula has no label version or the statement does not run.
int32_t Renvoie_etiquette_courante(const QString& formule, int32_t version_etiquette = 0);
// The internal formula version the label was made for, when it is the current label of its version
// and its product code is `code_produit`; else the version in production today.
int16_t Renvoie_version_formule_etiquette(int32_t numero, const QString& code_produit);
// The release of the newest active label of the formula made for a version of that displayed
// number, within label version `code_ou_version` when that is a number; 0 when none.
int32_t Renvoie_version_etiquette(const QString& formule, const QString& code_ou_version, int32_t version_affichee);
// The French user text of section 10008 of the label version a product code names ("12+B" names
// version 12); one blank when the code names none.
QString Renvoie_texte_utilisateur_version(const QString& formule, const QString& code_produit);
// The species code within the formula number of the label ("05" of 1051234 gives "5").
QString Renvoie_code_espece_etiquette(int32_t numero);
// The label version of the formula in system `systeme` (empty: CODE_USINE_ORBEN, and the variable
// receives it) whose French user text of section 10004 is `texte`; the newest first; 0 when none.
int32_t Renvoie_LBL_VE_NR_par_texte(const QString& formule, const QString& texte, QString& systeme);
// The product sequence (SP.SEQ) of the formula of a simplified line's label, when that label is the
// current one of its version; at site "142" the label's product-code text stands in.
QString Renvoie_sequence_produit(const Type_ligne_etiquette_simplifiee& ligne);
// The product sequence of a formula record's formula.
QString Renvoie_sequence_formule(const Type_formule& formule);

// The species code of a formula number: the two digits before the last four of a number longer
// than six characters, as a number written back ("05" gives "5"); "" otherwise.
QString Code_espece_du_numero(const QString& numero_formule);

// The pieces of a text cut at each run of carriage returns and line feeds (a leading or trailing
// break gives an empty first or last piece): how the lines of sites 40 and 41 are split.
QStringList Decoupe_aux_sauts(const QString& texte);

}  // namespace formula
