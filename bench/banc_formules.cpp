// The formula road's benchmark: on the benchmark formulation base (1,000 formulas of 100 lines and
// 300 nutrients), the time to read, check and write every formula into one RJE file, against the
// floor: the same rows read with plain statements and the same bytes written. Prints both and
// their ratio. Then, from that RJE file, the factory files FAB, ALL and XML (one file per formula)
// as the drivers make them, each against the floor of writing the same bytes.
//
//   banc_formules [--formules N] [--dossier DIR]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "app/demo_formulation.h"
#include "factories/record/factory_record.h"
#include "formats/fixed_files/fixed_files.h"
#include "formats/tagged_files/tagged_files.h"
#include "formats/xml_formula/xml_formula.h"
#include "formula/reader/formula_reader.h"
#include "formula/rje/rje_file.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/text/textfile.h"

namespace {

int Ecrit(const QString& texte) {
    std::fputs(qPrintable(texte + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    return 0;
}

// The floor's reading: per formula, the composition and the nutrients with every column the reader
// uses, each value fetched once.
qint64 Lit_plancher(platform::Connexion& base, const std::vector<std::pair<int, int>>& formules) {
    qint64 valeurs = 0;
    for (const auto& [sp, ve] : formules) {
        auto r = base.Requete(
            QStringLiteral(
                "select SY_GS.CODE_ADM, SY_GS.DOSAGE_MIN, SP.CODE_ADM, SP.CODE_CONT, SP.NR, SP.NM, ST_PFO.VE_NR_TOON,"
                " GS.NM, GS.NR, ST_PFO_GS.GS_NR, ST_PFO_GS.AANDEEL, ST_PFO.SY_NR, ST_PFO.DT_VAN, ST_PFO.DT_PD,"
                " SP.COST_PD, SP.VKP, SP.BATCHQ, ST_PFO.KOMM, ST_PFO.KOMM2"
                " from ST_PFO_GS join ST_PFO on ST_PFO_GS.SP_NR = ST_PFO.SP_NR and ST_PFO_GS.VE_NR = ST_PFO.VE_NR"
                " join SP on SP.NR = ST_PFO.SP_NR join GS on GS.NR = ST_PFO_GS.GS_NR_BASIS"
                " left join SY_GS on SY_GS.SY_NR = ST_PFO_GS.SY_NR and SY_GS.GS_NR = ST_PFO_GS.GS_NR_BASIS"
                " where SP.NR = %1 and ST_PFO.VE_NR = %2 order by ST_PFO_GS.AANDEEL DESC")
                .arg(sp)
                .arg(ve));
        for (; r && !r->Fin(); r->Suivant())
            for (int i = 0; i < r->Nb_champs(); ++i) valeurs += r->Valeur(i).isValid();
        auto n = base.Requete(QStringLiteral("select NU.NM, ST_PFO_NU.NU_NR, ST_PFO_NU.AANDEEL from ST_PFO_NU join NU"
                                             " on NU.NR = ST_PFO_NU.NU_NR where ST_PFO_NU.SP_NR = %1 and"
                                             " ST_PFO_NU.VE_NR = %2 order by ST_PFO_NU.NU_NR")
                                  .arg(sp)
                                  .arg(ve));
        for (; n && !n->Fin(); n->Suivant())
            for (int i = 0; i < n->Nb_champs(); ++i) valeurs += n->Valeur(i).isValid();
    }
    return valeurs;
}

// Writes each file's bytes again under another name, in the same order: the floor of a driver.
qint64 Ecrit_plancher(const QStringList& fichiers, const QString& dossier_plancher) {
    std::vector<std::pair<QString, QByteArray>> contenus;
    for (const QString& f : fichiers) {
        QFile lu(f);
        if (!lu.open(QIODevice::ReadOnly)) return -1;
        contenus.emplace_back(dossier_plancher + QFileInfo(f).fileName(), lu.readAll());
    }
    QDir().mkpath(dossier_plancher);
    QElapsedTimer chrono;
    chrono.start();
    for (const auto& [chemin, octets] : contenus) {
        QFile sortie(chemin);
        if (!sortie.open(QIODevice::WriteOnly) || sortie.write(octets) != octets.size()) return -1;
    }
    return chrono.nsecsElapsed();
}

// One driver from the RJE file against its floor, and its writer alone on the formulas already in
// memory; false when the driver fails.
bool Mesure_format(const QString& nom, const std::function<bool()>& pilote, const std::function<bool()>& ecrivain,
                   const std::function<QStringList()>& fichiers, const QString& dossier_plancher) {
    QElapsedTimer chrono;
    chrono.start();
    if (!pilote()) return Ecrit(nom + QStringLiteral(" : échec du pilote")), false;
    const qint64 route = chrono.nsecsElapsed();
    chrono.restart();
    if (!ecrivain()) return Ecrit(nom + QStringLiteral(" : échec de l'écriture seule")), false;
    const qint64 ecriture = chrono.nsecsElapsed();
    const QStringList ecrits = fichiers();
    qint64 octets = 0;
    for (const QString& f : ecrits) octets += QFileInfo(f).size();
    const qint64 plancher = Ecrit_plancher(ecrits, dossier_plancher);
    if (plancher <= 0) return Ecrit(nom + QStringLiteral(" : plancher impossible")), false;
    Ecrit(QStringLiteral("%1 : %2 fichier(s), %3 octets, pilote %4 ms (écriture seule %5 ms), plancher %6 ms, "
                         "rapport au plancher : %7 (écriture seule %8)")
              .arg(nom)
              .arg(ecrits.size())
              .arg(octets)
              .arg(route / 1e6, 0, 'f', 1)
              .arg(ecriture / 1e6, 0, 'f', 1)
              .arg(plancher / 1e6, 0, 'f', 1)
              .arg(double(route) / double(plancher), 0, 'f', 2)
              .arg(double(ecriture) / double(plancher), 0, 'f', 2));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    app::Echelle_formulation echelle = app::Echelle_banc_essai();
    QString dossier;
    const QStringList args = application.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--formules"))
            echelle.formules = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--dossier"))
            dossier = args[i + 1];
    }
    QTemporaryDir temporaire;
    if (dossier.isEmpty()) dossier = temporaire.path();
    QDir().mkpath(dossier);
    dossier = platform::Avec_separateur_final(dossier);

    QString erreur;
    const QString chemin_base = dossier + QStringLiteral("BANC_FORMULATION.DB");
    Ecrit(QStringLiteral("Création de la base de %1 formules...").arg(echelle.formules));
    if (!app::Cree_formulation_demo(chemin_base, echelle, 14, erreur)) {
        Ecrit(QStringLiteral("Impossible de créer la base : ") + erreur);
        return 1;
    }
    auto base = platform::Connexion::Ouvre_substitut_oracle(chemin_base, QStringLiteral("ORBEN"));
    foundation::OraDatabaseOrig = base;
    foundation::REP_TEMP = dossier;
    foundation::configuration_site.TRANSFERT_AUTOMATIQUE = true;
    factories::usine.UID_ORIGINE = QStringLiteral("ORBEN");
    factories::usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
    factories::usine.CODE_USINE_ORBEN = echelle.sites.value(0);
    factories::usine.NB_DECIMALES_USINE = 3;

    std::vector<std::pair<int, int>> formules;
    for (auto r = base->Requete(QStringLiteral("select SP_NR, VE_NR from ST_PFO order by SP_NR, VE_NR")); !r->Fin();
         r->Suivant())
        formules.emplace_back(r->Valeur(0).toInt(), r->Valeur(1).toInt());

    // The formula road.
    const QString rje = dossier + QStringLiteral("BANC.RJE");
    QFile::remove(rje);
    QElapsedTimer chrono;
    chrono.start();
    int ecrites = 0;
    qint64 lecture = 0, ecriture = 0;
    QElapsedTimer partiel;
    for (const auto& [sp, ve] : formules) {
        formula::Type_formule f;
        int32_t version = ve;
        partiel.start();
        if (formula::Lit_formule(sp, version, f) != formula::lecture_reussie) continue;
        formula::Controle_validite_formule(f);
        lecture += partiel.nsecsElapsed();
        partiel.start();
        if (formula::Ecrit_formule_rje(f, rje, ecrites > 0, sp, version, true)) ++ecrites;
        ecriture += partiel.nsecsElapsed();
    }
    const qint64 route = chrono.nsecsElapsed();

    // The floor: the same rows, then the same bytes, one append per formula.
    QFile fichier(rje);
    if (!fichier.open(QIODevice::ReadOnly)) return Ecrit(QStringLiteral("Fichier RJE absent")), 1;
    const QByteArray contenu = fichier.readAll();
    std::vector<QByteArray> morceaux;
    for (const QByteArray& ligne : contenu.split('\n')) {
        if (ligne.isEmpty()) continue;
        if (ligne.endsWith("1\r") || morceaux.empty()) morceaux.emplace_back();
        morceaux.back() += ligne + '\n';
    }
    const QString copie = dossier + QStringLiteral("PLANCHER.RJE");
    QFile::remove(copie);
    chrono.restart();
    const qint64 valeurs = Lit_plancher(*base, formules);
    const qint64 lecture_plancher = chrono.nsecsElapsed();
    for (const QByteArray& m : morceaux) {
        QFile sortie(copie);
        if (!sortie.open(QIODevice::Append) || sortie.write(m) != m.size())
            return Ecrit(QStringLiteral("Écriture impossible")), 1;
    }
    const qint64 plancher = chrono.nsecsElapsed();

    Ecrit(QStringLiteral("Formules écrites : %1 (%2 octets, %3 valeurs lues au plancher)")
              .arg(ecrites)
              .arg(contenu.size())
              .arg(valeurs));
    Ecrit(QStringLiteral("Lecture + contrôle + écriture : %1 ms (lecture et contrôle %2 ms, écriture %3 ms)")
              .arg(route / 1e6, 0, 'f', 1)
              .arg(lecture / 1e6, 0, 'f', 1)
              .arg(ecriture / 1e6, 0, 'f', 1));
    Ecrit(QStringLiteral("Plancher : %1 ms (lecture %2 ms, écriture %3 ms)")
              .arg(plancher / 1e6, 0, 'f', 1)
              .arg(lecture_plancher / 1e6, 0, 'f', 1)
              .arg((plancher - lecture_plancher) / 1e6, 0, 'f', 1));
    Ecrit(QStringLiteral("Rapport au plancher : %1").arg(double(route) / double(plancher), 0, 'f', 2));

    // The factory files, from the RJE file; each driver reads it again.
    chrono.restart();
    const int relues = formula::Decharge_fichier_rje(rje);
    Ecrit(QStringLiteral("Relecture du fichier RJE (%1 formules) : %2 ms")
              .arg(relues)
              .arg(chrono.nsecsElapsed() / 1e6, 0, 'f', 1));
    const QString usine = dossier + QStringLiteral("usine/");
    QDir().mkpath(usine);
    factories::usine.CHEMIN_FICHIER_FORM_DEST_USINE = usine;
    const QString fab = usine + QStringLiteral("FAB10"), all = usine + QStringLiteral("FORMULES.ALL");
    const QString seule = dossier + QStringLiteral("ecriture_seule/");
    QDir().mkpath(seule);
    const std::vector<formula::Type_formule> en_memoire = formula::formules_lues;
    const auto Ecriture_seule = [&](const formats::Ecrivain_formule& ecrivain, const QString& chemin) {
        return [&, ecrivain, chemin] {
            formats::Fichier_formules fichier;
            for (formula::Type_formule f : en_memoire) ecrivain(f, fichier);
            return formats::Ecrit_fichier_formules(chemin, fichier.lignes, false);
        };
    };
    bool formats_ok =
        Mesure_format(
            QStringLiteral("FAB"), [&] { return formats::Transfert_RJE_FAB(rje, fab); },
            Ecriture_seule(formats::Ajoute_formule_FAB, seule + QStringLiteral("FAB10")),
            [&] { return QStringList{fab}; }, dossier + QStringLiteral("plancher_fab/")) &&
        Mesure_format(
            QStringLiteral("ALL"), [&] { return formats::Transfert_RJE_ALL(rje, all); },
            Ecriture_seule(formats::Ajoute_formule_ALL, seule + QStringLiteral("FORMULES.ALL")),
            [&] { return QStringList{all}; }, dossier + QStringLiteral("plancher_all/")) &&
        Mesure_format(
            QStringLiteral("XML"), [&] { return formats::Transfert_RJE_XML(rje, usine); },
            [&] {
                bool ok = true;
                for (formula::Type_formule f : en_memoire)
                    ok =
                        formats::Ecrit_formule_XML(f, seule + QString::number(f.numero) + QStringLiteral(".XML")) && ok;
                return ok;
            },
            [&] {
                QStringList l;
                for (const QString& n : QDir(usine).entryList({QStringLiteral("*.XML")}, QDir::Files, QDir::Name))
                    l << usine + n;
                return l;
            },
            dossier + QStringLiteral("plancher_xml/"));
    foundation::OraDatabaseOrig.reset();
    return ecrites == int(formules.size()) && formats_ok ? 0 : 1;
}
