#pragma once
// What the benchmarks of the production retrieval share: their folder, and the demo's bases made
// in it with the program set on them as the transfer window sets it for a factory.
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include "app/demo.h"
#include "app/demo_formulation.h"
#include "app/demo_production.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "mesure.h"
#include "platform/database/database.h"
#include "platform/text/textfile.h"
#include "transfer/opening/factory_opening.h"

namespace banc {

// The folder asked for, else a temporary one (in memory, /dev/shm, where the machine has it),
// removed at the end; with its TEMP/ folder. Its path ends with '/'.
class Dossier_banc {
public:
    Dossier_banc(const QString& nom, const QString& demande)
        : temporaire(QDir(QStringLiteral("/dev/shm")).exists()
                         ? QStringLiteral("/dev/shm/") + nom + QStringLiteral("-XXXXXX")
                         : QString()) {
        chemin = demande.isEmpty() ? temporaire.path() : demande;
        QDir().mkpath(chemin + QStringLiteral("/TEMP"));
        chemin = platform::Avec_separateur_final(chemin);
    }
    const QString& Chemin() const { return chemin; }

private:
    QTemporaryDir temporaire;
    QString chemin;
};

// The demo's bases in `dossier`, SAINT-MALO's production base with `lots` batches (the demo's own
// when 0); false, told, when one cannot be made.
inline bool Cree_bases_demo(const QString& dossier, const app::Echelle_formulation& echelle, const QDate& aujourdhui,
                            int lots = 0) {
    QString erreur;
    if (app::Cree_usines_demo(dossier, erreur) && app::Cree_bases_exterieures_demo(dossier, erreur) &&
        app::Cree_formulation_demo(dossier + QStringLiteral("FORMULATION.DB"), echelle, 20261214, erreur) &&
        app::Cree_production_demo(dossier, aujourdhui, erreur, lots))
        return true;
    Ecrit(QStringLiteral("Impossible de créer les bases : ") + erreur);
    return false;
}

// The program on the demo's bases in `dossier`, `usine` opened as the transfer window opens it;
// false, told, when it does not open.
inline bool Ouvre_usine_demo(const QString& dossier, const QString& usine, transfer::Presentation_transfert& p) {
    auto& site = foundation::configuration_site;
    site.base_usines_access = true;
    site.CHEMIN_BASE_USINES = dossier;
    site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    foundation::repertoire_ini = dossier;
    foundation::REP_TEMP = dossier + QStringLiteral("TEMP/");
    foundation::base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));
    p = transfer::Presentation_chargement();
    if (transfer::Ouvre_usine(usine, false, p) == transfer::Issue_ouverture::Ouverte) return true;
    Ecrit(QStringLiteral("L'usine ne s'ouvre pas"));
    return false;
}

}  // namespace banc
