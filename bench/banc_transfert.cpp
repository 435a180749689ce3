// The transfer window's opening benchmark: on a formulation base of 20,000 formula versions, the
// time to open a factory and fill its lists as the window does (configuration, connections, maker
// tables, folders, the formula list "A produire" and both label lists), against the floor: the
// same list statements run alone on an open connection, every value of every row read. Prints
// both and their ratio (target: at most 2).
//
//   banc_transfert [--versions N] [--dossier DIR]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/demo.h"
#include "app/demo_formulation.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "transfer/lists/list_queries.h"
#include "transfer/opening/factory_opening.h"

namespace {

int Ecrit(const QString& texte) {
    std::fputs(qPrintable(texte + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    return 0;
}

// Every value of every row of a bound statement.
qint64 Lit_tout(platform::Connexion& base, const transfer::Requete_liee& r) {
    qint64 valeurs = 0;
    for (auto res = base.Requete(r.sql, r.valeurs); !res->Fin(); res->Suivant())
        for (int i = 0; i < res->Nb_champs(); ++i) valeurs += res->Valeur(i).isValid();
    return valeurs;
}

qint64 Mediane(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    app::Echelle_formulation echelle;
    echelle.formules = 20000;  // one version each: 20,000 versions
    echelle.versions_max = 1;
    echelle.etiquettes = 300;
    QString dossier;
    const QStringList args = application.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--versions"))
            echelle.formules = std::max(3, args[i + 1].toInt());
        else if (args[i] == QStringLiteral("--dossier"))
            dossier = args[i + 1];
    }
    QTemporaryDir temporaire;
    if (dossier.isEmpty()) dossier = temporaire.path();
    QDir().mkpath(dossier + QStringLiteral("/TEMP"));
    dossier = platform::Avec_separateur_final(dossier);

    QString erreur;
    Ecrit(QStringLiteral("Création de la base de %1 versions de formules...").arg(echelle.formules));
    if (!app::Cree_formulation_demo(dossier + QStringLiteral("FORMULATION.DB"), echelle, 16, erreur) ||
        !app::Cree_usines_demo(dossier, erreur)) {
        Ecrit(QStringLiteral("Impossible de créer les bases : ") + erreur);
        return 1;
    }
    auto& site = foundation::configuration_site;
    site.base_usines_access = true;
    site.CHEMIN_BASE_USINES = dossier;
    site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    site.GESTION_ETIQ = true;
    foundation::repertoire_ini = dossier;
    foundation::REP_TEMP = dossier + QStringLiteral("TEMP/");
    foundation::base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));

    constexpr int essais = 5;
    std::vector<qint64> ouvertures, planchers;
    int lignes = 0;
    for (int essai = 0; essai <= essais; ++essai) {
        QElapsedTimer chrono;
        chrono.start();
        transfer::Presentation_transfert p = transfer::Presentation_chargement();
        if (transfer::Ouvre_usine(QStringLiteral("SAINT-MALO"), false, p) != transfer::Issue_ouverture::Ouverte)
            return Ecrit(QStringLiteral("L'usine ne s'ouvre pas")), 1;
        const QStringList formules =
            transfer::Liste_formules(transfer::Etat_production::A_produire,
                                     transfer::Tri_formules(transfer::Etat_production::A_produire, false), false);
        transfer::Listes_etiquettes etiquettes;
        transfer::Remplit_listes_etiquettes(QString(), transfer::Tri_etiquettes(0), etiquettes);
        const qint64 ouverture = chrono.nsecsElapsed();
        lignes = int(formules.size() + etiquettes.a_envoyer.size() + etiquettes.deja_envoyees.size());

        // The floor, on the connection the opening left open.
        const auto& u = factories::usine;
        chrono.restart();
        Lit_tout(*foundation::OraDatabaseOrig,
                 transfer::Requete_formules(transfer::Etat_production::A_produire,
                                            transfer::Tri_formules(transfer::Etat_production::A_produire, false), false,
                                            u.UID_ORIGINE, u.CODE_USINE_ORBEN, platform::Aujourdhui()));
        Lit_tout(*foundation::OraDatabaseOrigEtiq,
                 transfer::Requete_etiquettes(u.UID_ORIGINE, u.CODE_USINE_ORBEN, u.ETIQ_VRAC_BRELOX, QString(),
                                              transfer::Tri_etiquettes(0)));
        const qint64 plancher = chrono.nsecsElapsed();
        transfer::Quitte_usine(2, p);
        if (essai == 0) continue;  // the first opening creates the maker tables: not measured
        ouvertures.push_back(ouverture);
        planchers.push_back(plancher);
    }
    const qint64 o = Mediane(ouvertures), f = Mediane(planchers);
    Ecrit(QStringLiteral("Lignes listées : %1").arg(lignes));
    Ecrit(QStringLiteral("Ouverture de l'usine et listes : %1 ms (médiane de %2)").arg(o / 1e6, 0, 'f', 1).arg(essais));
    Ecrit(QStringLiteral("Plancher (les mêmes requêtes seules) : %1 ms").arg(f / 1e6, 0, 'f', 1));
    Ecrit(QStringLiteral("Rapport au plancher : %1").arg(double(o) / double(f), 0, 'f', 2));
    foundation::Libere_toutes_connexions();
    return 0;
}
