// The drop folder of a text factory that keeps its files where it drops them: a year of daily
// files of 200 lines each (L'ISLE's FRMM layout, every line posted by a first retrieval), then the
// retrievals that follow, as the tab runs them: one that finds nothing new, and one that finds a new
// day's file. Against the floor of a run that finds nothing new: the folder listed, every file read
// whole and its SHA-256 taken (what any run must do to know that nothing changed). Prints both, their
// ratio, and what the new day's file adds, per line.
//
// So that a disk's flushes, the same for both, do not hide the work measured, the bases sit in
// memory (/dev/shm) when the machine has it.
//
//   banc_fichiers_usine [--jours N] [--lignes N] [--dossier DIR]
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

#include "app/demo.h"
#include "app/demo_formulation.h"
#include "app/demo_production.h"
#include "demo_banc.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "mesure.h"
#include "platform/system/clock.h"
#include "platform/system/raw_file_names.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "production/retrieval/tonnage_lines.h"
#include "production/returns_tab/returns_run.h"
#include "production/text_files/production_files.h"
#include "transfer/opening/factory_opening.h"

namespace {

QString Ms(qint64 ns) { return QString::number(double(ns) / 1e6, 'f', 1) + QStringLiteral(" ms"); }

// The day's file of a factory that writes `lignes` batches of its formulas a day.
bool Ecrit_jour(const QString& depot, const QDate& jour, const QStringList& formules, int lignes,
                QRandomGenerator& hasard) {
    QStringList texte;
    for (int k = 0; k < lignes; ++k)
        texte << production::Ligne_frmm(jour, formules[int(hasard.bounded(quint32(formules.size())))], 1,
                                        100 * qlonglong(2000 + hasard.bounded(6000u)), false);
    return platform::Ecrit_fichier_windows(
        depot + QStringLiteral("FABR") + jour.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".DAT"), texte);
}

// The floor: the folder listed, each file of the mask read whole, its SHA-256 taken.
qint64 Plancher(const QString& depot) {
    qint64 octets = 0;
    const auto entrees = platform::Liste_dossier_brut(depot);
    if (!entrees) return -1;
    for (const platform::Entree_brute& e : *entrees) {
        if (!QDir::match(QStringLiteral("FABR*.DAT"), QString::fromUtf8(e.nom))) continue;
        const auto lus = platform::Lit_fichier_brut(depot, e.nom);
        if (!lus) return -1;
        octets += QCryptographicHash::hash(*lus, QCryptographicHash::Sha256).size();
    }
    return octets;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Whatever way the benchmark ends, its connections close before the application.
    struct Fermeture {
        ~Fermeture() { foundation::Libere_toutes_connexions(); }
    } fermeture;
    int jours = 365, par_jour = 200;
    QString dossier;
    const QStringList args = application.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--jours"))
            jours = std::max(1, args[i + 1].toInt());
        else if (args[i] == QStringLiteral("--lignes"))
            par_jour = std::max(1, args[i + 1].toInt());
        else if (args[i] == QStringLiteral("--dossier"))
            dossier = args[i + 1];
    }
    const banc::Dossier_banc travail(QStringLiteral("banc_fichiers_usine"), dossier);
    dossier = travail.Chemin();

    app::Echelle_formulation echelle;
    echelle.formules_site = 3;
    const QDate aujourdhui = platform::Aujourdhui();
    if (!banc::Cree_bases_demo(dossier, echelle, aujourdhui)) return 1;
    transfer::Presentation_transfert p;
    if (!banc::Ouvre_usine_demo(dossier, QStringLiteral("L'ISLE"), p)) return 1;
    // Its files kept where it drops them; every line posted (no version period to check).
    const QString depot = dossier + QStringLiteral("depot/");
    QDir().mkpath(depot);
    auto& usine = factories::usine;
    usine.CHEMIN_RECUP_USINE = depot;
    usine.NOM_FICHIER_RECUP_USINE = QStringLiteral("FABR*.DAT");
    usine.SUPPRESSION_FICHIERS_USINE = false;
    usine.TOLERANCE_USINE = 0;
    usine.CODE_REGION = QStringLiteral("BM");
    // L'ISLE's formulas, by the management codes its lines carry.
    QStringList formules;
    {
        auto f = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("FORMULATION.DB"),
                                                             QStringLiteral("ORBEN"));
        auto r = f->Requete(QStringLiteral("SELECT NR FROM SP WHERE SY_NR = 22 ORDER BY NR"));
        for (; !r->Fin(); r->Suivant()) formules << r->Valeur(0).toString();
    }
    if (formules.isEmpty()) return banc::Ecrit(QStringLiteral("Pas de formule à L'ISLE")), 1;
    QRandomGenerator hasard(20261216);
    for (int recul = jours; recul >= 1; --recul)
        if (!Ecrit_jour(depot, aujourdhui.addDays(-recul), formules, par_jour, hasard))
            return banc::Ecrit(QStringLiteral("Fichiers impossibles à écrire dans ") + depot), 1;
    platform::Fixe_gestionnaire_messages([](const platform::Message& m) {
        return m.boutons == platform::Boutons::Ok ? platform::Reponse::Ok : platform::Reponse::Non;
    });
    production::Suivi suivi;
    suivi.avance = [](const QString&) { QCoreApplication::processEvents(); };
    const production::Periode_recuperation periode{aujourdhui.addDays(-35), aujourdhui};
    production::Etat_retours etat;
    const banc::Temps premiere = banc::Chronometre([&] { production::Lance_recuperation(periode, suivi, etat); });
    const size_t lignes_posees = etat.tonnages.size();
    banc::Ecrit(QStringLiteral("%1 jours de %2 lignes, première récupération : %3 lignes de tonnage, %4 en erreur, %5")
                    .arg(jours)
                    .arg(par_jour)
                    .arg(lignes_posees)
                    .arg(etat.erreurs.size())
                    .arg(Ms(premiere.mur)));

    // Nothing new, then the floor, in turns.
    std::vector<banc::Temps> rien, plancher;
    for (int essai = 0; essai < 5; ++essai) {
        rien.push_back(banc::Chronometre([&] { production::Lance_recuperation(periode, suivi, etat); }));
        if (!etat.tonnages.empty() || !etat.erreurs.empty())
            return banc::Ecrit(QStringLiteral("Une récupération sans rien de nouveau a trouvé des lignes")), 1;
        qint64 octets = 0;
        plancher.push_back(banc::Chronometre([&] { octets = Plancher(depot); }));
        if (octets < 0) return banc::Ecrit(QStringLiteral("Plancher impossible")), 1;
    }
    banc::Ecrit(banc::Ligne_rapport(QStringLiteral("Récupération sans rien de nouveau (%1 fichiers)").arg(jours), rien,
                                    plancher));
    // A new day's file: what it costs beyond a run that finds nothing.
    if (!Ecrit_jour(depot, aujourdhui, formules, par_jour, hasard)) return 1;
    const banc::Temps nouveau = banc::Chronometre([&] { production::Lance_recuperation(periode, suivi, etat); });
    const banc::Temps rien_median = banc::Mediane(rien);
    banc::Ecrit(
        QStringLiteral("Récupération d'un jour nouveau (%1 lignes) : %2, UC %3 ; au-delà d'une récupération sans "
                       "rien de nouveau : %4 par ligne")
            .arg(par_jour)
            .arg(Ms(nouveau.mur), Ms(nouveau.cpu))
            .arg(QString::number(double(nouveau.mur - rien_median.mur) / 1e3 / par_jour, 'f', 1) +
                 QStringLiteral(" µs")));
    return 0;
}
