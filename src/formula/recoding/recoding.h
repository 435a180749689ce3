#pragma once
// The recoding of codes kept in the formulation schema's maker tables, from recoding files (pairs
// of old and new codes prepared outside the program), for one or several factories of one
// formulation base, on a connection of the caller's own. The current factory record is left
// alone: the factory list and the connection are the caller's. Each file's statements run as one
// transaction, so a failure leaves the tables as that file found them (what earlier files wrote
// stays). Codes from the files and from the user are bound to the statements, never written into
// them.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/database/database.h"

namespace formula {

enum class Fichier_recodification { Spec, Mp, Gescom, Usine, Orben };
// "Corresp.txt", "Corresp_MP.txt", "Corresp_GE.txt", "Corresp_US.txt", "Corresp_ORB.txt".
QString Nom_fichier_recodification(Fichier_recodification fichier);
// In processing order.
const std::vector<Fichier_recodification>& Fichiers_recodification();

// The folder of the recoding files: the settings folder `repertoire_ini` (PIRANDEL.INI's, -R), which
// is the program's folder unless the command line names another, except under a development
// folder. An installed program's own folder is not the site's to put files in.
QString Dossier_recodification(const QString& repertoire_ini);
// The path of a file in that folder (its name matched without regard to case).
QString Chemin_recodification(const QString& dossier, Fichier_recodification fichier);
// True when one of the files that start a run is there (Corresp_US.txt alone does not).
bool Recodification_possible(const QString& dossier);

// The factory list of the statements from the codes typed: "40, 41" gives the list "(?,?)" and
// the codes "40" and "41" bound to it, in that order.
struct Usines_recodification {
    QString liste;
    QVariantList codes;
    bool operator==(const Usines_recodification&) const = default;
};
Usines_recodification Liste_usines_recodification(const QString& codes);

struct Paire_codes {
    QString ancien;
    QString nouveau;
    bool operator==(const Paire_codes&) const = default;
};
// The pairs a file keeps, or the message that refuses it ("Fichier incorrect !" for a line
// without a tab, "Impossible de travailler avec ce fichier actuellement !" when it cannot be read).
std::optional<std::vector<Paire_codes>> Lit_fichier_recodification(const QString& chemin,
                                                                   Fichier_recodification fichier, QString& erreur);

// Runs one file's statements for the factories `usines`, as one transaction. `progression`
// gets each progress line. Statement failures throw platform::Erreur_base after the rollback.
using Progression = std::function<void(const QString&)>;
void Applique_recodification(platform::Connexion_ptr base, Fichier_recodification fichier,
                             const std::vector<Paire_codes>& paires, const Usines_recodification& usines,
                             const Progression& progression = {});

// The whole run: every file present in `dossier`, in order. "" when it went through, else the
// message that stopped it.
QString Recodifie(platform::Connexion_ptr base, const QString& dossier, const QString& codes_usines,
                  const Progression& progression = {});

// The catch-up: the formulation number of the base formula of every archived supplemented
// formula, recomputed from its factory code on its own site, looked up on `base` (schema owner
// `proprietaire`). Rows whose code has no formula are left as they are. Gives the rows changed.
int Rattrapage_codes_orben(platform::Connexion_ptr base, const QString& proprietaire);

}  // namespace formula
