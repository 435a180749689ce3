#pragma once
// What fills the transfer window's lists: the formula versions of the open factory's site by
// production state, its current labels split into those to send and those already sent, its raw
// materials, and the files of a text origin folder. Each list is filled by one statement (never
// one per row); every value that comes from a user or a setting is bound, only the schema owner
// (UID_ORIGINE) and the program's own texts are written into the statement.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "platform/system/program_state.h"

namespace transfer {

enum class Etat_production { A_produire = 0, Depuis_un_mois = 1, Depuis_un_an = 2 };

// A statement with the values bound to its "?" placeholders, in order.
struct Requete_liee {
    QString sql;
    QVariantList valeurs;
};

// The sort of the formula list: by code when `tri_par_code`, else by validation date ("A produire")
// or production date, newest first.
QString Tri_formules(Etat_production etat, bool tri_par_code);
// The formula list's statement for the site `site` of the schema owner `uid`; `etudes`: study
// formulas are listed too.
Requete_liee Requete_formules(Etat_production etat, const QString& tri, bool etudes, const QString& uid,
                              const QString& site, const QDate& aujourdhui);
// The lines of the formula list for the open factory (OraDatabaseOrig). Empty when the statement
// cannot run (journaled).
// `descriptions`, when given, receives each line's whole French description, which its line may
// cut.
QStringList Liste_formules(Etat_production etat, const QString& tri, bool etudes, QStringList* descriptions = nullptr);

// The label lists' sort clauses (OPT_tri 0 to 3).
QString Tri_etiquettes(int option);
// The label lists' statement. `code_sequence` (upper-cased and trimmed by the window) keeps the
// formulas whose sequence begins with it; empty: all.
Requete_liee Requete_etiquettes(const QString& uid, const QString& site, bool vrac_brelox, const QString& code_sequence,
                                const QString& tri);
// Whether a label's formula belongs to the site: the formula number's leading digits (all but its
// last six; its first digit when it has fewer than seven) are the site number.
bool Formule_du_site(const QString& numero_formule, const QString& site);

struct Listes_etiquettes {
    QStringList a_envoyer;
    QStringList deja_envoyees;
    // When the lists were read, on the clock of the label stamps (the formulation server's when the
    // labels come from it, else the workstation's): a label recorded as sent from them without being
    // sent ("&Forcer") is stamped with it, the text it had then being the one the user saw.
    QDateTime lecture;
};
// Both label lists of the open factory (OraDatabaseOrigEtiq). A label goes to "A envoyer" when it
// was never sent in its language, or when its stamp (the moment the text its factory holds was
// taken) is not later than its last update, to the second: a text taken in the very second of its
// update may have been read before it.
// False when the labels could not be read (the lists are then empty and the user was told when
// it was not the statement itself that failed).
bool Remplit_listes_etiquettes(const QString& code_sequence, const QString& tri, Listes_etiquettes& listes);

// The product name of a stored label by its number, for the labels whose name section is empty
// or a number. Installed by the label reader when it is built in; until then the name stays.
using Nom_produit_etiquette = std::function<QString(const QString& numero_etiquette)>;
void Fixe_nom_produit_etiquette(Nom_produit_etiquette lecteur);

// nom_produit_etiquette: the reader installed above (none: the name section stays).
// Whether the formula list shows the versions to produce ("A produire") is formats::formules_a_produire:
// the senders read it there.
#define TRANSFER_LISTES(X) X(Nom_produit_etiquette, nom_produit_etiquette, {})
PIRANDEL_VARIABLES_PROGRAMME(TRANSFER_LISTES)

enum class Tri_mp { Code = 0, Nom = 1, Date = 2 };
// The raw-material list's statement.
Requete_liee Requete_mp(Tri_mp tri, const QString& uid);
// The lines of the raw-material list (OraDatabaseOrigMp); by update date each raw material is
// listed once, at its latest update.
QStringList Liste_mp(Tri_mp tri);

// The extension of a text origin's files: the name box's text after its first "." when it holds
// one, else the format combo's text.
QString Extension_fichiers(const QString& nom, const QString& format);
// The formula files of `dossier` whose extension is `extension`, in name order, and the index of
// the line of the name box `nom` (-1 when it names none or is empty).
QStringList Liste_fichiers_formules(const QString& dossier, const QString& extension, const QString& nom,
                                    int& selection);
// The label files, each with the second field of its first line (an empty file gives no line).
// A line shows 12 characters of its file's name: `fichiers` receives each line's whole file name,
// by which the line's label is read, sent and archived (a 13-character name, or a Dutch file
// "123456789012_NL.LLB", is not the file of its first 12 characters).
QStringList Liste_fichiers_etiquettes(const QString& dossier, const QString& extension,
                                      QStringList* fichiers = nullptr);

// The answer of the formula search by factory code: the message shown and the formula number
// ("" when unknown).
struct Resultat_recherche {
    QString message;
    QString numero;
};
Resultat_recherche Recherche_code_usine(const QString& code);
Resultat_recherche Recherche_code_gestion(const QString& code);

}  // namespace transfer
