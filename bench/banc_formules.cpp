// The formula road's benchmark: on the benchmark formulation base (1,000 formulas of 100 lines and
// 300 nutrients), the time to read, check and write every formula into one RJE file, against its
// floor: the same rows read with plain sqlite3 statements prepared once and bound per formula,
// and the same bytes appended once per formula. Then the RJE file read back, and the factory
// files FAB, ALL and XML (one file per formula) as the drivers of one send make them, each against
// the floor of reading the RJE bytes, splitting them into lines and fields, converting every
// number with std::from_chars and putting the driver's bytes in place in as many files, as the
// drivers must: each written whole to a new file renamed over the old one. Each time is the
// median of alternating trials, in wall and CPU time, each ratio the median of the trials' own
// ratios; then the heap the formulas read back hold against the RJE file's size, and the
// process's peak memory.
//
//   banc_formules [--formules N] [--lignes N] [--nutriments N] [--essais N] [--dossier DIR] [--minimums]
// (--lignes and --nutriments: formulas of that size in place of the full 100 x 300; --minimums: the
// least CPU time of each stage and of its floor too)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/demo_formulation.h"
#include "factories/record/factory_record.h"
#include "formats/fixed_files/fixed_files.h"
#include "formats/tagged_files/tagged_files.h"
#include "formats/xml_formula/xml_formula.h"
#include "formula/formulation/schema_lookups.h"
#include "formula/reader/formula_reader.h"
#include "formula/rje/rje_file.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "mesure.h"
#include "platform/database/database.h"
#include "platform/text/textfile.h"

namespace {

// The statements of the floor's reading, prepared once and bound per formula: the formula's
// header (description, reason, system and plant names), its composition and its nutrients, with
// every column the road uses.
const char* const instructions_plancher[] = {
    "select SP_TAAL.DESCR, C.DESCR, B.CODE, SY.DESCR, SY.NM, PL.NM from ST_PFO A join SP on SP.NR = A.SP_NR"
    " left join SP_TAAL on SP_TAAL.SP_NR = SP.NR and SP_TAAL.TAAL_CODE = 'FR'"
    " left join ET_REASON B on B.NR = A.ET_REASON_NR"
    " left join ET_REASON_TAAL C on C.ET_REASON_NR = A.ET_REASON_NR and C.TAAL_CODE = 'FR'"
    " left join SY on SY.NR = A.SY_NR left join FO on FO.SP_NR = A.SP_NR and FO.VE_NR = A.VE_NR"
    " left join PL on PL.NR = FO.PL_NR where A.SP_NR = ?1 and A.VE_NR = ?2",
    "select SY_GS.CODE_ADM, SY_GS.DOSAGE_MIN, SP.CODE_ADM, SP.CODE_CONT, SP.NR, SP.NM, ST_PFO.VE_NR_TOON,"
    " GS.NM, GS.NR, ST_PFO_GS.GS_NR, ST_PFO_GS.AANDEEL, ST_PFO.SY_NR, ST_PFO.DT_VAN, ST_PFO.DT_PD,"
    " SP.COST_PD, SP.VKP, SP.BATCHQ, ST_PFO.KOMM, ST_PFO.KOMM2"
    " from ST_PFO_GS join ST_PFO on ST_PFO_GS.SP_NR = ST_PFO.SP_NR and ST_PFO_GS.VE_NR = ST_PFO.VE_NR"
    " join SP on SP.NR = ST_PFO.SP_NR join GS on GS.NR = ST_PFO_GS.GS_NR_BASIS"
    " left join SY_GS on SY_GS.SY_NR = ST_PFO_GS.SY_NR and SY_GS.GS_NR = ST_PFO_GS.GS_NR_BASIS"
    " where SP.NR = ?1 and ST_PFO.VE_NR = ?2 order by ST_PFO_GS.AANDEEL DESC",
    "select NU.NM, ST_PFO_NU.NU_NR, ST_PFO_NU.AANDEEL from ST_PFO_NU join NU on NU.NR = ST_PFO_NU.NU_NR"
    " where ST_PFO_NU.SP_NR = ?1 and ST_PFO_NU.VE_NR = ?2 order by ST_PFO_NU.NU_NR",
};

// The project's stage and its floors, each first in its turn (the first in one trial, the second
// in the next...): the later ones find the file's bytes, the memory and the caches the earlier left
// warm.
void Dans_l_ordre(int essai, std::initializer_list<std::function<void()>> etapes) {
    for (size_t k = 0; k < etapes.size(); ++k) etapes.begin()[(size_t(essai) + k) % etapes.size()]();
}

// The floor of the formula road: the statements above on a plain sqlite3 handle, every value read
// once, and each formula's RJE bytes (`morceaux`, as the road wrote them) appended to a file with
// one system call a formula. Gives the number of values read, -1 on failure.
qint64 Route_plancher(const QString& chemin_base, const std::vector<std::pair<int, int>>& formules,
                      const std::vector<QByteArray>& morceaux, const QByteArray& copie) {
    sqlite3* base = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(chemin_base).constData(), &base, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return sqlite3_close(base), -1;
    std::vector<sqlite3_stmt*> instructions;
    for (const char* sql : instructions_plancher) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(base, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            banc::Ecrit(QStringLiteral("Plancher : ") + QString::fromUtf8(sqlite3_errmsg(base)));
            return sqlite3_close(base), -1;
        }
        instructions.push_back(s);
    }
    ::unlink(copie.constData());
    qint64 valeurs = 0, octets = 0;
    for (size_t i = 0; i < formules.size(); ++i) {
        for (sqlite3_stmt* s : instructions) {
            sqlite3_bind_int(s, 1, formules[i].first);
            sqlite3_bind_int(s, 2, formules[i].second);
            valeurs += banc::Lit_lignes_sqlite(s, octets);
        }
        if (i < morceaux.size() && !banc::Ecrit_octets(copie, morceaux[i], true)) valeurs = -1;
    }
    for (sqlite3_stmt* s : instructions) sqlite3_finalize(s);
    sqlite3_close(base);
    return valeurs;
}

// The factory files a driver wrote, with their bytes, and the same names in the floor's folder.
std::vector<std::pair<QByteArray, QByteArray>> Sorties(const QStringList& fichiers, const QString& dossier_plancher) {
    std::vector<std::pair<QByteArray, QByteArray>> sorties;
    QDir().mkpath(dossier_plancher);
    for (const QString& f : fichiers)
        sorties.emplace_back(QFile::encodeName(dossier_plancher + QFileInfo(f).fileName()), banc::Lit_octets(f));
    return sorties;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    app::Echelle_formulation echelle = app::Echelle_banc_essai();
    QString dossier;
    int essais = 7;
    QStringList args = application.arguments();
    // --minimums: each stage's least CPU time too, and its floor's (the growth compares those).
    const bool minimums = args.removeAll(QStringLiteral("--minimums")) > 0;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--formules"))
            echelle.formules = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--lignes"))
            echelle.lignes_min = echelle.lignes_max = std::clamp(args[i + 1].toInt(), 1, 100);
        else if (args[i] == QStringLiteral("--nutriments"))
            echelle.nutriments = echelle.nutriments_min = std::clamp(args[i + 1].toInt(), 1, 300);
        else if (args[i] == QStringLiteral("--essais"))
            essais = std::max(1, args[i + 1].toInt());
        else if (args[i] == QStringLiteral("--dossier"))
            dossier = args[i + 1];
    }
    QTemporaryDir temporaire;
    if (dossier.isEmpty()) dossier = temporaire.path();
    QDir().mkpath(dossier);
    dossier = platform::Avec_separateur_final(dossier);
    using banc::Ecrit;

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

    // The formula road: read, check and append every formula to the RJE file.
    const QString rje = dossier + QStringLiteral("BANC.RJE");
    int ecrites = 0;
    const auto Route = [&] {
        QFile::remove(rje);
        ecrites = 0;
        const formula::Noms_formulation_gardes noms_pendant_envoi;  // as a send keeps them
        for (const auto& [sp, ve] : formules) {
            formula::Type_formule f;
            int32_t version = ve;
            if (formula::Lit_formule(sp, version, f) != formula::lecture_reussie) continue;
            formula::Controle_validite_formule(f);
            if (formula::Ecrit_formule_rje(f, rje, ecrites > 0, sp, version, true)) ++ecrites;
        }
    };
    // The road once, untimed: its file gives each formula's bytes to the floor.
    Route();
    const QByteArray contenu = banc::Lit_octets(rje);
    std::vector<QByteArray> morceaux;
    for (const QByteArray& ligne : contenu.split('\n')) {
        if (ligne.isEmpty()) continue;
        if (ligne.endsWith("1\r") || morceaux.empty()) morceaux.emplace_back();
        morceaux.back() += ligne + '\n';
    }
    const QByteArray copie = QFile::encodeName(dossier + QStringLiteral("PLANCHER.RJE"));
    qint64 valeurs = 0;
    std::vector<banc::Temps> routes, planchers_route;
    for (int essai = 0; essai < essais; ++essai)
        Dans_l_ordre(essai, {[&] { routes.push_back(banc::Chronometre(Route)); },
                             [&] {
                                 planchers_route.push_back(banc::Chronometre(
                                     [&] { valeurs = Route_plancher(chemin_base, formules, morceaux, copie); }));
                             }});
    if (valeurs < 0) return Ecrit(QStringLiteral("Plancher de la lecture impossible")), 1;
    Ecrit(QStringLiteral("Formules écrites : %1 (%2 octets, %3 valeurs lues au plancher), médianes de %4 essais")
              .arg(ecrites)
              .arg(contenu.size())
              .arg(valeurs)
              .arg(essais));
    Ecrit(banc::Ligne_rapport(QStringLiteral("Lecture + contrôle + écriture RJE"), routes, planchers_route));
    if (minimums)
        Ecrit(banc::Ligne_minimum(QStringLiteral("Lecture + contrôle + écriture RJE"), routes, planchers_route));

    // The RJE file read back, and the heap its formulas hold. The reader keeps the room of the
    // file's bytes from one reading to the next: a first reading takes it, so that the heap
    // measured next is the formulas' alone.
    formula::Decharge_fichier_rje(rje);
    formula::formules_lues.clear();
    formula::formules_lues.shrink_to_fit();
    const qint64 tas_avant = banc::Tas_utilise();
    const int relues = formula::Decharge_fichier_rje(rje);
    const qint64 tas_formules = banc::Tas_utilise() - tas_avant;
    std::vector<banc::Temps> relectures, planchers_relecture;
    double somme = 0;
    QByteArray tampon_plancher;
    for (int essai = 0; essai < essais; ++essai)
        Dans_l_ordre(essai,
                     {[&] { relectures.push_back(banc::Chronometre([&] { formula::Decharge_fichier_rje(rje); })); },
                      [&] {
                          planchers_relecture.push_back(banc::Chronometre(
                              [&] { somme += banc::Decoupe_plancher(banc::Lit_octets_dans(rje, tampon_plancher)); }));
                      }});
    Ecrit(banc::Ligne_rapport(QStringLiteral("Relecture du fichier RJE (%1 formules)").arg(relues), relectures,
                              planchers_relecture));
    if (minimums)
        Ecrit(banc::Ligne_minimum(QStringLiteral("Relecture du fichier RJE"), relectures, planchers_relecture));
    Ecrit(QStringLiteral("Mémoire des formules relues : %1 Mo, %2 Ko par formule, %3 fois la taille du fichier RJE")
              .arg(double(tas_formules) / 1048576.0, 0, 'f', 1)
              .arg(double(tas_formules) / 1024.0 / std::max(relues, 1), 0, 'f', 1)
              .arg(double(tas_formules) / double(std::max<qsizetype>(contenu.size(), 1)), 0, 'f', 2));

    // The factory files of one send, from the RJE file: FAB and ALL (one file each) and XML (one
    // file per formula in the factory's folder).
    const QString usine = dossier + QStringLiteral("usine/");
    QDir().mkpath(usine);
    factories::usine.CHEMIN_FICHIER_FORM_DEST_USINE = usine;
    const QString fab = usine + QStringLiteral("FAB10"), all = usine + QStringLiteral("FORMULES.ALL");
    struct Pilote {
        QString nom;
        std::function<bool()> route;
        std::function<QStringList()> fichiers;
        bool sans_ancien = false;  // the trial removes the file first (a driver that adds to it)
        std::vector<std::pair<QByteArray, QByteArray>> sorties{};
        std::vector<banc::Temps> temps{}, planchers{};
    };
    std::vector<Pilote> pilotes{
        {QStringLiteral("FAB"), [&] { return formats::Transfert_RJE_FAB(rje, fab); }, [&] { return QStringList{fab}; }},
        {QStringLiteral("ALL"),
         [&] {
             QFile::remove(all);  // the driver adds to the file: each trial starts from none
             return formats::Transfert_RJE_ALL(rje, all);
         },
         [&] { return QStringList{all}; }, true},
        {QStringLiteral("XML"), [&] { return formats::Transfert_RJE_XML(rje, usine); },
         [&] {
             QStringList l;
             for (const QString& n : QDir(usine).entryList({QStringLiteral("*.XML")}, QDir::Files, QDir::Name))
                 l << usine + n;
             return l;
         }},
    };
    for (Pilote& p : pilotes) {
        if (!p.route()) return Ecrit(p.nom + QStringLiteral(" : échec du pilote")), 1;
        p.sorties = Sorties(p.fichiers(), dossier + QStringLiteral("plancher_") + p.nom + QLatin1Char('/'));
    }
    for (int essai = 0; essai < essais; ++essai) {
        for (Pilote& p : pilotes) {
            bool route = true, plancher = true;
            Dans_l_ordre(essai, {[&] { p.temps.push_back(banc::Chronometre([&] { route = p.route(); })); },
                                 [&] {
                                     p.planchers.push_back(banc::Chronometre([&] {
                                         plancher = banc::Plancher_pilote(rje, p.sorties, somme, tampon_plancher,
                                                                          p.sans_ancien);
                                     }));
                                 }});
            if (!route) return Ecrit(p.nom + QStringLiteral(" : échec du pilote")), 1;
            if (!plancher) return Ecrit(p.nom + QStringLiteral(" : plancher impossible")), 1;
        }
    }
    for (const Pilote& p : pilotes) {
        qint64 octets = 0;
        for (const auto& s : p.sorties) octets += s.second.size();
        Ecrit(banc::Ligne_rapport(
            QStringLiteral("%1 (%2 fichier(s), %3 octets)").arg(p.nom).arg(p.sorties.size()).arg(octets), p.temps,
            p.planchers));
        if (minimums) Ecrit(banc::Ligne_minimum(p.nom, p.temps, p.planchers));
    }
    Ecrit(QStringLiteral("Pic de mémoire du processus : %1 Mo").arg(banc::Pic_memoire_mo(), 0, 'f', 0));
    foundation::OraDatabaseOrig.reset();
    return ecrites == int(formules.size()) && somme != -1 ? 0 : 1;
}
