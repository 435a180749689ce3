#pragma once
// The consumption of raw materials by the open factory's production over a period, from the
// component rows of its production base (EXPORT_COMPOSANT joined to EXPORT_FABRICATION): one total
// per raw material, per raw material and formula, or per formula with the supplementations of its
// batches. The two consumption windows (supplementations, raw materials) share all of it: the
// raw-material list and its fixed-width lines, the checks of a request, the component filter and
// the queries.
//
// The production base is reached by the production road's rule (its engine, connection, schema and
// date form), which the program hands in as an Acces_production: this library comes before the
// production one.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/database/database.h"
#include "transfer/code_upkeep/code_upkeep.h"

namespace supplementation {

// --- The raw-material list ---------------------------------------------------------------------

// One line of the list, 90 characters in fields of 10: number (1-10), name (11-60), formulation
// code (61-70), management code (71-80), factory code (81-90), the code the production base
// stores in ECOMP_CMP.
QString Ligne_liste_mp(const transfer::Ligne_code_mp& matiere);
// The factory's active raw materials as list lines, ordered by code or by name; nothing when the
// formulation base cannot be read (the query runner has said why).
std::optional<QStringList> Lignes_liste_mp(bool tri_code);
QString Code_usine_ligne(const QString& ligne);
QString Nom_ligne(const QString& ligne);
// The name of the first line whose factory code is `code`; empty when none.
QString Renvoie_description(const QStringList& lignes, const QString& code);
// The factory codes of the lines whose name, upper-cased, begins with the typed text (a final "*"
// dropped: with or without it the text is a beginning), without repeats.
QStringList Codes_par_nom(const QStringList& lignes, const QString& saisie);

// The factory codes of the list lines whose raw material goes into one of the site's
// supplementations; nothing when the catalogue cannot be read (the user has been told).
std::optional<QStringList> Codes_supplementations(const QStringList& lignes);

// --- A request ---------------------------------------------------------------------------------

struct Demande_consommation {
    QString du, au;     // the period's boxes, as typed
    bool liste = true;  // "Choix dans liste", else "Choix manuel"
    int selection = 0;  // lines selected in the list
    QString saisie;     // in and out: trimmed and upper-cased, as the box then shows it
};

struct Periode {
    QDate du, au;  // both days included
};

// The checks of "&OK", in order, each failing one telling the user and giving nothing: both dates,
// none in the future, the end not before the start, at most `jours_max` days from start to end,
// something chosen.
std::optional<Periode> Verifie_demande(Demande_consommation& demande, const QDate& aujourdhui, int jours_max);

// --- The queries -------------------------------------------------------------------------------

// The production road's rule, given by the program.
struct Acces_production {
    std::function<void(const QString& sql, const QVariantList& valeurs, platform::Resultat_ptr* resultat)> execute;
    std::function<QString(const QString& table)> table;  // the table's name as the statement names it
    std::function<QString(const QDate& jour)> date;      // a day in the engine's form
};

// The condition on ECOMP_CMP: the raw materials' factory codes, or codes beginning with one of the
// prefixes; every code bound.
struct Filtre_composants {
    QString sql;
    QVariantList valeurs;
    bool Vide() const { return valeurs.isEmpty(); }
};
Filtre_composants Filtre_codes(const QStringList& codes);
Filtre_composants Filtre_prefixes(const QStringList& prefixes);

// A total of a raw material (and, per formula, of the formula's factory code).
struct Consommation {
    QString matiere;
    double kilos = 0;
    QString formule;
    bool operator==(const Consommation&) const = default;
};
// The batches of the factory's site made from the first day to the last included. Nothing when the
// query fails (the user has been told).
std::optional<std::vector<Consommation>> Consommations(const Acces_production& acces, const QString& site,
                                                       const Periode& periode, const Filtre_composants& filtre,
                                                       bool par_formule);

// Kilograms shown as a whole number, halves going up.
double Arrondi_kg(double kilos);
// A quantity read from a base or a cell: a number, or a text with a comma or a point.
double Quantite(const QVariant& valeur);

// --- Per formula, with the supplementations of its batches ---------------------------------------

// One component row of a batch.
struct Composant_conso {
    QString formule;  // EFAB_CFB
    QString lot;
    int melange = 0;
    QString matiere;
    double kilos = 0;
    double total_lot = 0;  // EFAB_REEL
};
std::optional<std::vector<Composant_conso>> Composants_periode(const Acces_production& acces, const QString& site,
                                                               const Periode& periode, const Filtre_composants& filtre);

// A line of the report: a formula and the raw materials chosen in its batches, in their order, with
// their quantities, and the batches' total. Batches of one formula with the same raw materials in
// the same order make one line whose quantities and total are their sums.
struct Ligne_formule {
    QString formule;
    std::vector<std::pair<QString, double>> supplementations;
    double total = 0;
    QString Cle() const;  // formula + first raw material, then "+" and each further one
    bool operator==(const Ligne_formule&) const = default;
};
// The rows grouped by batch (in the order given), then sorted on their key and merged. A batch may
// hold any number of the chosen raw materials: none is dropped.
std::vector<Ligne_formule> Regroupe_par_formule(const std::vector<Composant_conso>& composants);

// The name shown for a formula's factory code: the French description of its formula (archived
// ones too with `toutes`), else, with `base_supplementee` and a factory managing supplemented
// formulas, that of the base formula of the supplemented code; empty when none.
QString Nom_formule_usine(const QString& code_usine, bool toutes, bool base_supplementee);

// A sum written as decimal text, without rounding ("12.5", "13").
QString Texte_quantite(double valeur);

// --- Export --------------------------------------------------------------------------------------

// CONSOS_SUPPL.XLS: the title upper-cased, "du <start> au <end>", "N°" and each header followed by
// a tab, then each line's number, a blank and a tab, and each cell followed by a tab; Windows-1252,
// CR LF, written whole or not at all. False when it cannot be written (the user is told).
bool Exporte_consommations(const QString& chemin, const QString& titre, const QString& du, const QString& au,
                           const QStringList& entetes, const std::vector<QStringList>& lignes);

}  // namespace supplementation
