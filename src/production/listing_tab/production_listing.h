#pragma once
// The tab "Fabrications": the tonnages the posting recorded in the formulation system for the open
// factory over a period, one line per posted tonnage, or totals per formula (and version), per day
// or per month; printed as a table or written to REP_TEMP/RecapFab.txt. Read-only.
//
// The listing grid's columns: 0 the row number, 1 the formula number, 2 the factory code, 3 the
// management code, 4 the formula's name, 5 the version, 6 the day, 7 the tonnes, 8 the same tonnes
// (hidden). The total line under it has the same columns.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/widgets/grid_model.h"

namespace production {

namespace colonnes_fabr {
enum { numero, formule, code_usine, code_gestion, nom, version, date, quantite, quantite_bis, nombre };
}

enum class Vue_fabrications { Detail, Par_formule, Par_jour, Par_mois };

struct Demande_fabrications {
    QDate du, au;
    Vue_fabrications vue = Vue_fabrications::Detail;
    bool tri_code_usine = false;  // "Tri par code usine"
    bool par_version = false;     // "... et par version" (per formula)
};

// One row the formulation system gives (the fields the view selects; the others stay empty).
struct Tonnage_poste {
    QString formule;
    QDateTime date;
    double tonnes = 0;
    QString nom;
    QString code_adm;
    QString version;
};

// The period typed, or nothing after the message of the first check that fails (start, end, end
// before start, start or end to come). Any length is accepted.
std::optional<std::pair<QDate, QDate>> Verifie_periode_fabrications(const QString& du, const QString& au,
                                                                    const QDate& aujourdhui);

// The statement of a request: the site (CODE_USINE_ORBEN) is its one bound value.
QString Requete_fabrications(const Demande_fabrications& demande);
// The rows of the request from the formulation system (opened when it is not). Nothing when it
// cannot be opened (after its message); no row, after the base's message, when the query fails.
std::optional<std::vector<Tonnage_poste>> Lit_tonnages_postes(const Demande_fabrications& demande);

// The widths of a view's columns, in twips (0 hides a column).
std::vector<int> Largeurs_fabrications(Vue_fabrications vue, bool par_version);
// The grid and the total line cleared to their header and one empty row, with the view's headers
// and widths.
void Prepare_grilles_fabrications(foundation::Modele_grille& grille, foundation::Modele_grille& total,
                                  Vue_fabrications vue, bool par_version);
// The rows filled from the result (per formula, rows of one name, and version when asked, added
// together; per day and per month, rows of one day or month that follow each other), and the
// total line: "TOTAL" under the name (per formula) or the day (other views), the sum of the tonnes.
void Remplit_fabrications(foundation::Modele_grille& grille, foundation::Modele_grille& total,
                          const std::vector<Tonnage_poste>& tonnages, const Demande_fabrications& demande);
// The message of a listing without rows: of a period, or of one date when both boxes say the same.
QString Message_aucune_fabrication(const QString& du, const QString& au);

// The whole listing of the period typed into the grids: checks, reading, filling. False (after its
// messages) when nothing is listed; the grids are then left as they were unless the query ran.
bool Liste_fabrications(foundation::Modele_grille& grille, foundation::Modele_grille& total, const QString& du,
                        const QString& au, Demande_fabrications demande, const QDate& aujourdhui);

// The listing as a table ("BILAN FABRICATIONS ..."), on the printer or, with `fichier`, into
// REP_TEMP/RecapFab.txt (added to it with `ajout`). False when the printer or the file failed.
bool Imprime_liste_fabrications(const foundation::Modele_grille& grille, const foundation::Modele_grille& total,
                                const QString& du, const QString& au, const Demande_fabrications& demande, bool fichier,
                                bool ajout = false);
// "&Imprimer": the listing shown, or with `jour_par_jour` the listing of each day of the period
// (the days without any told, the others printed; in the file, one after the other), the shown
// grids untouched. The file's message once at the end.
bool Imprime_fabrications_postees(const foundation::Modele_grille& grille, const foundation::Modele_grille& total,
                                  const QString& du, const QString& au, const Demande_fabrications& demande,
                                  bool jour_par_jour, bool fichier, const QDate& aujourdhui);

}  // namespace production
