// The production road's benchmark: the retrieval and the posting of SAINT-MALO's batches of the last
// 35 days (50,000 of them, made by the demo's generator, some held back for each check), as the
// tab "Retours Usine" runs them, the window system's events processed after each line; against the
// floor: the same rows read, and the same tonnage rows written, batches flagged and components
// looked up (the factory sent them: none is rebuilt), with plain statements one at a time on the
// same bases. Prints both, their split, and their ratio (target:
// at most 3).
//
// The bases are files; each posting is committed on its own, as the program commits it. So that a
// disk's flushes, the same for both, do not hide the work measured, the bases sit in memory
// (/dev/shm) when the machine has it.
//
//   banc_production [--lots N] [--dossier DIR]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "app/demo.h"
#include "app/demo_formulation.h"
#include "app/demo_production.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/services/date_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "production/posting/tonnage_posting.h"
#include "production/retrieval/production_base.h"
#include "production/retrieval/retrieval.h"
#include "transfer/opening/factory_opening.h"

namespace {

int Ecrit(const QString& texte) {
    std::fputs(qPrintable(texte + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    return 0;
}

QString Ms(qint64 ns) { return QString::number(double(ns) / 1e6, 'f', 1) + QStringLiteral(" ms"); }

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int lots = 50000;
    QString dossier;
    const QStringList args = application.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--lots"))
            lots = std::max(50, args[i + 1].toInt());
        else if (args[i] == QStringLiteral("--dossier"))
            dossier = args[i + 1];
    }
    const bool memoire = QDir(QStringLiteral("/dev/shm")).exists();
    QTemporaryDir temporaire(memoire ? QStringLiteral("/dev/shm/banc_production-XXXXXX") : QString());
    if (dossier.isEmpty()) dossier = temporaire.path();
    QDir().mkpath(dossier + QStringLiteral("/TEMP"));
    dossier = platform::Avec_separateur_final(dossier);

    QString erreur;
    Ecrit(QStringLiteral("Création de %1 lots de fabrication dans %2...").arg(lots).arg(dossier));
    app::Echelle_formulation echelle;
    echelle.formules_site = 3;
    echelle.site_ajoute = QStringLiteral("27");
    echelle.nom_site_ajoute = QStringLiteral("PONTIVY");
    echelle.formules_site_ajoute = 12;
    const QDate aujourdhui = platform::Aujourdhui();
    if (!app::Cree_usines_demo(dossier, erreur) || !app::Cree_bases_exterieures_demo(dossier, erreur) ||
        !app::Cree_formulation_demo(dossier + QStringLiteral("FORMULATION.DB"), echelle, 20261214, erreur) ||
        !app::Cree_production_demo(dossier, aujourdhui, erreur, lots)) {
        Ecrit(QStringLiteral("Impossible de créer les bases : ") + erreur);
        return 1;
    }
    // The floor works on copies of the bases as they are before the run.
    for (const char* base : {"QIR.DB", "FORMULATION.DB"})
        QFile::copy(dossier + QLatin1String(base), dossier + QStringLiteral("PLANCHER_") + QLatin1String(base));

    auto& site = foundation::configuration_site;
    site.base_usines_access = true;
    site.CHEMIN_BASE_USINES = dossier;
    site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    foundation::repertoire_ini = dossier;
    foundation::REP_TEMP = dossier + QStringLiteral("TEMP/");
    foundation::base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));
    transfer::Presentation_transfert p = transfer::Presentation_chargement();
    if (transfer::Ouvre_usine(QStringLiteral("SAINT-MALO"), false, p) != transfer::Issue_ouverture::Ouverte)
        return Ecrit(QStringLiteral("L'usine ne s'ouvre pas")), 1;

    // The run, as the tab runs it.
    production::Suivi suivi;
    suivi.avance = [](const QString&) { QCoreApplication::processEvents(); };
    QElapsedTimer chrono;
    chrono.start();
    const auto lignes = production::Lit_fabrications({p.du, p.au}, production::Lit_sites(), suivi);
    const qint64 lecture = chrono.nsecsElapsed();
    chrono.restart();
    const production::Resultat_envoi envoi = production::Envoi_tonnages_ORBEN(lignes, suivi);
    const qint64 integration = chrono.nsecsElapsed();

    // The floor: the same rows read, then as many tonnage rows written and batches flagged.
    auto qir =
        platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("PLANCHER_QIR.DB"), QStringLiteral("QIR"));
    auto formulation = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("PLANCHER_FORMULATION.DB"),
                                                                   QStringLiteral("ORBEN"));
    struct Ligne {
        QString lot;
        qlonglong melange;
        QString code;
        QString date;
        double reel;
    };
    std::vector<Ligne> lues;
    chrono.restart();
    // The components the production system sent since are taken, as a retrieval starts.
    qir->Execute(QStringLiteral("Update QIR.EXPORT_COMPOSANT set ECOMP_FLG = 1 where ECOMP_FLG <> 1"));
    auto r = qir->Requete(
        QStringLiteral(
            "Select EFAB_CPF,EFAB_CFB,EFAB_IFB,EFAB_date as Date_fab,EFAB_REEL as Qte,EFAB_NLOT,EFAB_NMEL "
            "from QIR.EXPORT_FABRICATION where coalesce(EFAB_FLG,0) <> 1 and EFAB_CUSI = ? and EFAB_date >= ") +
            foundation::Formate_to_date(p.du) + QStringLiteral(" and EFAB_date < ") +
            foundation::Formate_to_date(p.au.addDays(1)) + QStringLiteral(" order by EFAB_date,EFAB_NLOT,EFAB_NMEL"),
        {QStringLiteral("21")});
    for (; !r->Fin(); r->Suivant())
        lues.push_back({r->Valeur(5).toString(), r->Valeur(6).toLongLong(), r->Valeur(1).toString(),
                        r->Valeur(3).toString(), r->Valeur(4).toDouble()});
    r.reset();
    const qint64 plancher_lecture = chrono.nsecsElapsed();
    chrono.restart();
    for (size_t i = 0; i < lues.size() && i < size_t(envoi.integrees); ++i) {
        const Ligne& l = lues[i];
        formulation->Execute(QStringLiteral("INSERT INTO ST_PFO_TON (SP_NR,VE_NR,SY_NR,DT,TON) VALUES (?,?,?,?,?)"),
                             {l.code.toLongLong(), 1, 21, l.date, l.reel / 1000});
        qir->Execute(QStringLiteral("Update QIR.EXPORT_FABRICATION set EFAB_FLG = 1 where EFAB_NLOT = ? and "
                                    "EFAB_NMEL = ? and EFAB_CUSI = ?"),
                     {l.lot, l.melange, QStringLiteral("21")});
        // Its components are there: nothing to rebuild.
        auto c = qir->Requete(QStringLiteral("Select ECOMP_NLOT from QIR.EXPORT_COMPOSANT where ECOMP_CUSI = ? and "
                                             "ECOMP_NLOT = ? and ECOMP_NMEL = ?"),
                              {QStringLiteral("21"), l.lot, l.melange});
        (void)c->Fin();
    }
    const qint64 plancher_ecriture = chrono.nsecsElapsed();

    const qint64 total = lecture + integration, plancher = plancher_lecture + plancher_ecriture;
    Ecrit(QStringLiteral("Lignes de tonnage : %1, intégrées : %2, en erreur : %3")
              .arg(lignes.size())
              .arg(envoi.integrees)
              .arg(envoi.erreurs.size()));
    Ecrit(QStringLiteral("Récupération et intégration : %1 (lecture %2, intégration %3)")
              .arg(Ms(total), Ms(lecture), Ms(integration)));
    Ecrit(QStringLiteral("Plancher (les mêmes lignes en requêtes simples) : %1 (lecture %2, écriture %3)")
              .arg(Ms(plancher), Ms(plancher_lecture), Ms(plancher_ecriture)));
    Ecrit(QStringLiteral("Rapport au plancher : %1").arg(double(total) / double(plancher), 0, 'f', 2));
    qir->Ferme();
    formulation->Ferme();
    foundation::Libere_toutes_connexions();
    return 0;
}
