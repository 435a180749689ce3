#pragma once
// The demo's formulation base: a stand-in of the formulation schema with a believable feed mill's
// formulas, raw materials and nutrients for the demo factories' sites, made by code from a seed.
// The same generator at a larger scale makes the formula road's benchmark base.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace app {

struct Echelle_formulation {
    int formules = 150;    // formulas, spread over the sites
    int versions_max = 4;  // versions per formula: 1 to this
    int lignes_min = 6;    // ingredient lines per version
    int lignes_max = 12;
    int matieres = 80;    // raw materials
    int nutriments = 40;  // nutrients, each version carrying 15 to all of them
    int nutriments_min = 15;
    int etiquettes = 30;  // the first formulas have a stored label for their newest version
    // Formulas numbered after their site (site number, then six digits), as the formulation
    // system numbers them, each with a version awaiting production and its label: so many per site.
    int formules_site = 0;
    QStringList sites = {QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("30")};
    // A site added after the others (none when empty), with its name and so many formulas of its
    // own numbered after the general ones, the others' data left as they are.
    QString site_ajoute;
    QString nom_site_ajoute;
    int formules_site_ajoute = 0;
};

// The benchmark's scale: 1,000 formulas of 100 lines and 300 nutrients, one version each.
Echelle_formulation Echelle_banc_essai();

// Writes the base at `chemin` (replaced when it exists) through a temporary file. False with
// `erreur` set when it cannot be made.
bool Cree_formulation_demo(const QString& chemin, const Echelle_formulation& echelle, uint32_t graine, QString& erreur);

// The program's shared tables for the table copy: the group's schema `chemin_groupe` is made as a
// copy of the formulation base at `chemin` (formulas and codes, no shared table yet), then the
// formulation base gets supplementations, supplemented formulas (one with a stale base number, for
// the correction), label scales and supplementation errors of the demo sites. False with `erreur`
// set when they cannot be made.
bool Cree_tables_partagees_demo(const QString& chemin, const QString& chemin_groupe, QString& erreur);

}  // namespace app
