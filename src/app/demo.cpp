#include "app/demo.h"

#include <QDir>

#include "app/demo_formulation.h"
#include "platform/text/textfile.h"

namespace app {

bool Prepare_demo(const QString& dossier_demande, QString& erreur) {
    const QString dossier = platform::Avec_separateur_final(QDir(dossier_demande).absolutePath());
    if (!QDir().mkpath(dossier + QStringLiteral("TEMP"))) {
        erreur = QStringLiteral("le dossier ") + dossier + QStringLiteral(" ne peut être créé");
        return false;
    }
    const QStringList ini = {
        QStringLiteral("[SITE]"),
        QStringLiteral("SOCIETE=FERU-BRULVEN"),
        QStringLiteral("NOM_SITE=Démonstration"),
        QStringLiteral("TYPE_BASE_USINES=ACCESS"),
        QStringLiteral("CHEMIN_BASE_USINES=") + dossier,
        QStringLiteral("REP_TEMP=") + dossier + QStringLiteral("TEMP/"),
        QStringLiteral("TYPE_MESSAGERIE=SMTP"),
        QStringLiteral("ACTIVE_DIRECTORY=NON"),
    };
    if (!platform::Ecrit_fichier_windows(dossier + QStringLiteral("PIRANDEL.INI"), ini)) {
        erreur = QStringLiteral("PIRANDEL.INI ne peut être écrit dans ") + dossier;
        return false;
    }
    if (!Cree_usines_demo(dossier, erreur)) return false;
    // The formulation base the demo factories read their formulas from (their DSN_ORIGINE).
    if (!Cree_formulation_demo(dossier + QStringLiteral("FORMULATION.DB"), Echelle_formulation{}, 20261214, erreur))
        return false;
    return true;
}

}  // namespace app
