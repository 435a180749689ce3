// The production road's benchmark: the retrieval and the posting of SAINT-MALO's batches of the last
// 35 days (50,000 of them, made by the demo's generator, some held back for each check), as the
// tab "Retours Usine" runs them, the window system's events processed after each line; against the
// floor: plain sqlite3 handles and statements prepared once, the same rows read (the batches of the
// period, the batches claimed by another retrieval, the parasite codes, the versions and their
// production periods, each asked once), and the same rows written, one transaction per base: as
// many batches claimed in the production base before their posting, tonnage rows as the project
// posted, batches noted in the own database from their posting to their flag and after, flagged from
// their claim, and their components looked up (the factory sent them: none is rebuilt).
// Prints both, their split, and their ratio (target: at most 3).
//
// So that a disk's flushes, the same for both, do not hide the work measured, the bases sit in
// memory (/dev/shm) when the machine has it.
//
//   banc_production [--lots N] [--dossier DIR]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "app/demo.h"
#include "app/demo_formulation.h"
#include "app/demo_production.h"
#include "demo_banc.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "mesure.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "production/posting/tonnage_posting.h"
#include "production/retrieval/production_base.h"
#include "production/retrieval/retrieval.h"
#include "transfer/opening/factory_opening.h"

namespace {

QString Ms(qint64 ns) { return QString::number(double(ns) / 1e6, 'f', 1) + QStringLiteral(" ms"); }

// A plain sqlite3 handle and its statements, prepared once.
class Base_plancher {
public:
    explicit Base_plancher(const QString& chemin) {
        if (sqlite3_open_v2(QFile::encodeName(chemin).constData(), &base, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            Echec();
    }
    ~Base_plancher() {
        for (sqlite3_stmt* s : instructions) sqlite3_finalize(s);
        sqlite3_close(base);
    }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(base, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) Echec();
        instructions.push_back(s);
        return s;
    }
    void Execute(const char* sql) {
        if (sqlite3_exec(base, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Echec();
    }
    // Runs a bound statement to its end; the first column of its first row, if any.
    std::optional<QByteArray> Pas(sqlite3_stmt* s) {
        std::optional<QByteArray> premiere;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            if (!premiere && sqlite3_column_type(s, 0) != SQLITE_NULL)
                premiere =
                    QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
        if (rc != SQLITE_DONE) Echec();
        sqlite3_reset(s);
        return premiere;
    }
    bool echec = false;

private:
    void Echec() {
        if (!echec) banc::Ecrit(QStringLiteral("Plancher : ") + QString::fromUtf8(sqlite3_errmsg(base)));
        echec = true;
    }
    sqlite3* base = nullptr;
    std::vector<sqlite3_stmt*> instructions;
};

void Lie(sqlite3_stmt* s, int i, const QByteArray& t) {
    sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

struct Lot_lu {
    QByteArray code, jour, lot;
    int version = 0, melange = 0;
    double reel = 0;
};

// The floor's reading: the batches of the period, then what the formulation system is asked of
// them, each question once.
std::vector<Lot_lu> Lecture_plancher(Base_plancher& qir, Base_plancher& formulation, const QDate& du, const QDate& au,
                                     std::map<std::pair<QByteArray, QByteArray>, int>& internes,
                                     std::map<QByteArray, QByteArray>& formules) {
    std::vector<Lot_lu> lus;
    qir.Execute("Update EXPORT_COMPOSANT set ECOMP_FLG = 1 where ECOMP_FLG <> 1");
    sqlite3_stmt* s = qir.Prepare(
        "Select EFAB_CPF,EFAB_CFB,EFAB_IFB,EFAB_DATE,EFAB_REEL,EFAB_NLOT,EFAB_NMEL from EXPORT_FABRICATION where "
        "coalesce(EFAB_FLG,0) <> 1 and EFAB_CUSI = '21' and EFAB_DATE >= ?1 and EFAB_DATE < ?2 order by EFAB_DATE");
    Lie(s, 1, du.toString(Qt::ISODate).toLatin1() + " 00:00:00");
    Lie(s, 2, au.addDays(1).toString(Qt::ISODate).toLatin1() + " 00:00:00");
    while (sqlite3_step(s) == SQLITE_ROW) {
        Lot_lu l;
        const int code = sqlite3_column_type(s, 1) == SQLITE_NULL ? 0 : 1;
        l.code = reinterpret_cast<const char*>(sqlite3_column_text(s, code));
        l.version = sqlite3_column_int(s, 2);
        l.jour = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)), 10);
        l.reel = sqlite3_column_double(s, 4);
        l.lot = reinterpret_cast<const char*>(sqlite3_column_text(s, 5));
        l.melange = sqlite3_column_int(s, 6);
        lus.push_back(std::move(l));
    }
    sqlite3_reset(s);
    // The batches another retrieval claimed: none here, but they are looked for.
    sqlite3_stmt* reserves = qir.Prepare(
        "Select EFAB_NLOT, EFAB_NMEL, EFAB_FLG from EXPORT_FABRICATION where EFAB_CUSI = '21' and EFAB_FLG in (2,3)");
    while (sqlite3_step(reserves) == SQLITE_ROW) {}
    sqlite3_reset(reserves);

    sqlite3_stmt* parasite =
        formulation.Prepare("Select * from VESTRIM_FORMULE_PARASITE where CODE_USINE = 21 and CODE_FORMULE_USINE = ?1");
    sqlite3_stmt* versions = formulation.Prepare(
        "SELECT VE_NR, DT_PD from ST_PFO where SP_NR = ?1 and VE_NR_TOON = ?2 and DT_PD is not Null");
    sqlite3_stmt* debut = formulation.Prepare("SELECT MAX(DT_PD) from ST_PFO where SP_NR = ?1 and VE_NR = ?2");
    sqlite3_stmt* fin = formulation.Prepare(
        "SELECT Min(DT_PD) from ST_PFO where SP_NR = ?1 and VE_NR > ?2 and DT_PD > ?3 and DT_PD is not Null");
    // The versions of each displayed number, read once: their internal numbers and production days.
    std::map<std::pair<QByteArray, int>, std::vector<std::pair<QByteArray, int>>> mises_en_production;
    std::set<std::pair<QByteArray, int>> periodes;
    for (const Lot_lu& l : lus) {
        if (!formules.count(l.code)) {
            // SAINT-MALO's factory codes are the formula numbers (ENVOI_CODES_FORM_USINE): nothing
            // to read for them.
            bool nombre = false;
            l.code.toLongLong(&nombre);
            formules[l.code] = nombre ? l.code : QByteArray();
            Lie(parasite, 1, l.code);
            formulation.Pas(parasite);
        }
        const QByteArray& formule = formules[l.code];
        if (formule.isEmpty()) continue;
        const auto cle = std::make_pair(formule + ' ' + QByteArray::number(l.version), l.jour);
        if (internes.count(cle)) continue;
        auto m = mises_en_production.find({formule, l.version});
        if (m == mises_en_production.end()) {
            m = mises_en_production
                    .emplace(std::make_pair(formule, l.version), std::vector<std::pair<QByteArray, int>>())
                    .first;
            Lie(versions, 1, formule);
            sqlite3_bind_int(versions, 2, l.version);
            while (sqlite3_step(versions) == SQLITE_ROW)
                m->second.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(versions, 1)),
                                       sqlite3_column_int(versions, 0));
            sqlite3_reset(versions);
        }
        // The last put in production by fifteen days after the day.
        const QByteArray limite =
            QDate::fromString(QString::fromLatin1(l.jour), Qt::ISODate).addDays(15).toString(Qt::ISODate).toLatin1() +
            " 00:00:00";
        int v = -1;
        for (const auto& [jour, ve] : m->second)
            if (jour <= limite) v = std::max(v, ve);
        if (v < 0) v = l.version;
        internes[cle] = v;
        if (!periodes.insert({formule, v}).second) continue;
        Lie(debut, 1, formule);
        sqlite3_bind_int(debut, 2, v);
        const QByteArray depuis = formulation.Pas(debut).value_or(QByteArray());
        Lie(fin, 1, formule);
        sqlite3_bind_int(fin, 2, v);
        Lie(fin, 3, depuis);
        formulation.Pas(fin);
    }
    return lus;
}

// The floor's writing: `nombre` batches claimed, noted, their tonnages, their flags and their
// components looked up; one transaction per base.
void Ecriture_plancher(Base_plancher& usines, Base_plancher& qir, Base_plancher& formulation,
                       const std::vector<Lot_lu>& lus, const std::map<std::pair<QByteArray, QByteArray>, int>& internes,
                       const std::map<QByteArray, QByteArray>& formules, int nombre) {
    std::vector<const Lot_lu*> ecrits;
    for (const Lot_lu& l : lus) {
        if (int(ecrits.size()) >= nombre) break;
        if (!formules.at(l.code).isEmpty()) ecrits.push_back(&l);
    }
    qir.Execute("BEGIN");
    sqlite3_stmt* reserve = qir.Prepare(
        "Update EXPORT_FABRICATION set EFAB_FLG = 2 where EFAB_NLOT = ?1 and EFAB_NMEL = ?2 and EFAB_CUSI = '21' "
        "and coalesce(EFAB_FLG,0) not in (1,2,3)");
    for (const Lot_lu* l : ecrits) {
        Lie(reserve, 1, l->lot);
        sqlite3_bind_int(reserve, 2, l->melange);
        qir.Pas(reserve);
    }
    qir.Execute("COMMIT");

    usines.Execute("BEGIN");
    sqlite3_stmt* note = usines.Prepare(
        "Insert into LOT_EN_INTEGRATION (SITE,LOT,MELANGE,ETAT,GROUPE,DATE_INTEGRATION) values "
        "('21',?1,?2,'E','1','2026-12-14 09:00:00')");
    for (const Lot_lu* l : ecrits) {
        Lie(note, 1, l->lot);
        sqlite3_bind_int(note, 2, l->melange);
        usines.Pas(note);
    }
    usines.Execute("Update LOT_EN_INTEGRATION set ETAT = 'I' where GROUPE = '1'");
    usines.Execute("Update LOT_EN_INTEGRATION set ETAT = 'F' where GROUPE = '1'");
    usines.Execute("COMMIT");

    formulation.Execute("BEGIN");
    sqlite3_stmt* tonnage =
        formulation.Prepare("INSERT INTO ST_PFO_TON (SP_NR,VE_NR,SY_NR,DT,TON) VALUES (?1,?2,21,?3,?4)");
    for (const Lot_lu* l : ecrits) {
        const QByteArray& formule = formules.at(l->code);
        Lie(tonnage, 1, formule);
        sqlite3_bind_int(tonnage, 2, internes.at({formule + ' ' + QByteArray::number(l->version), l->jour}));
        Lie(tonnage, 3, l->jour + " 00:00:00");
        sqlite3_bind_double(tonnage, 4, l->reel / 1000);
        formulation.Pas(tonnage);
    }
    formulation.Execute("COMMIT");

    qir.Execute("BEGIN");
    sqlite3_stmt* drapeau = qir.Prepare(
        "Update EXPORT_FABRICATION set EFAB_FLG = 1 where EFAB_NLOT = ?1 and EFAB_NMEL = ?2 and EFAB_CUSI = '21' "
        "and EFAB_FLG = 2");
    sqlite3_stmt* composants = qir.Prepare(
        "Select ECOMP_NLOT from EXPORT_COMPOSANT where ECOMP_CUSI = '21' and ECOMP_NLOT = ?1 and ECOMP_NMEL = ?2");
    for (const Lot_lu* l : ecrits) {
        for (sqlite3_stmt* s : {drapeau, composants}) {
            Lie(s, 1, l->lot);
            sqlite3_bind_int(s, 2, l->melange);
            qir.Pas(s);
        }
    }
    qir.Execute("COMMIT");
}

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
    const banc::Dossier_banc travail(QStringLiteral("banc_production"), dossier);
    dossier = travail.Chemin();

    banc::Ecrit(QStringLiteral("Création de %1 lots de fabrication dans %2...").arg(lots).arg(dossier));
    app::Echelle_formulation echelle;
    echelle.formules_site = 3;
    echelle.site_ajoute = QStringLiteral("27");
    echelle.nom_site_ajoute = QStringLiteral("PONTIVY");
    echelle.formules_site_ajoute = 12;
    const QDate aujourdhui = platform::Aujourdhui();
    if (!banc::Cree_bases_demo(dossier, echelle, aujourdhui, lots)) return 1;
    // The floor works on copies of the bases as they are before the run (the run notes its batches
    // in the own database for good once flagged).
    for (const char* base : {"QIR.DB", "FORMULATION.DB", "USINES.MDB"})
        QFile::copy(dossier + QLatin1String(base), dossier + QStringLiteral("PLANCHER_") + QLatin1String(base));

    transfer::Presentation_transfert p;
    if (!banc::Ouvre_usine_demo(dossier, QStringLiteral("SAINT-MALO"), p)) return 1;

    // The run, as the tab runs it.
    production::Suivi suivi;
    // As the tab: the window system looks at its events at most twenty times a second.
    QElapsedTimer depuis_evenements;
    depuis_evenements.start();
    suivi.avance = [&depuis_evenements](const QString&) {
        if (depuis_evenements.elapsed() < 50) return;
        depuis_evenements.restart();
        QCoreApplication::processEvents();
    };
    std::vector<production::Ligne_tonnage> lignes;
    production::Resultat_envoi envoi;
    const banc::Temps lecture = banc::Chronometre([&] {
        lignes = production::Lit_fabrications({p.du, p.au}, production::Lit_sites(), suivi);
    });
    const banc::Temps integration = banc::Chronometre([&] { envoi = production::Envoi_tonnages_ORBEN(lignes, suivi); });
    foundation::Libere_toutes_connexions();

    // The floor, on the copies.
    Base_plancher qir(dossier + QStringLiteral("PLANCHER_QIR.DB")),
        formulation(dossier + QStringLiteral("PLANCHER_FORMULATION.DB")),
        usines(dossier + QStringLiteral("PLANCHER_USINES.MDB"));
    std::vector<Lot_lu> lus;
    std::map<std::pair<QByteArray, QByteArray>, int> internes;
    std::map<QByteArray, QByteArray> formules;
    const banc::Temps plancher_lecture =
        banc::Chronometre([&] { lus = Lecture_plancher(qir, formulation, p.du, p.au, internes, formules); });
    const banc::Temps plancher_ecriture = banc::Chronometre(
        [&] { Ecriture_plancher(usines, qir, formulation, lus, internes, formules, envoi.integrees); });
    if (qir.echec || formulation.echec || usines.echec) return 1;

    const auto somme = [](const banc::Temps& a, const banc::Temps& b) {
        return banc::Temps{a.mur + b.mur, a.cpu + b.cpu};
    };
    const banc::Temps total = somme(lecture, integration), plancher = somme(plancher_lecture, plancher_ecriture);
    banc::Ecrit(QStringLiteral("Lignes de tonnage : %1 (lues par le plancher : %2), intégrées : %3, en erreur : %4")
                    .arg(lignes.size())
                    .arg(lus.size())
                    .arg(envoi.integrees)
                    .arg(envoi.erreurs.size()));
    banc::Ecrit(QStringLiteral("Récupération et intégration : %1, UC %2 (lecture %3, intégration %4)")
                    .arg(Ms(total.mur), Ms(total.cpu), Ms(lecture.mur), Ms(integration.mur)));
    banc::Ecrit(
        QStringLiteral("Plancher (les mêmes lignes, sqlite3 seul, une transaction par base) : %1, UC %2 (lecture %3, "
                       "écriture %4)")
            .arg(Ms(plancher.mur), Ms(plancher.cpu), Ms(plancher_lecture.mur), Ms(plancher_ecriture.mur)));
    banc::Ecrit(QStringLiteral("Rapport au plancher : %1 (UC %2)")
                    .arg(double(total.mur) / double(std::max<qint64>(plancher.mur, 1)), 0, 'f', 2)
                    .arg(double(total.cpu) / double(std::max<qint64>(plancher.cpu, 1)), 0, 'f', 2));
    return 0;
}
