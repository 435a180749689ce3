#include "app/demo_production.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "foundation/databases/maker_tables.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "production/retrieval/production_base.h"
#include "production/text_files/production_files.h"

namespace app {
namespace {

inline constexpr int16_t usine_qir = 1, usine_frmm = 2, usine_auto = 3, usine_movane = 7;
const QString site_qir = QStringLiteral("21"), site_frmm = QStringLiteral("22"), site_auto = QStringLiteral("30"),
              site_movane = QStringLiteral("27");

// Where L'ISLE drops its production files, and where it keeps them once read.
QString Depot_frmm(const QString& dossier) { return dossier + QStringLiteral("TEMP/livraisons/L'ISLE/production/"); }

QString Iso(const QDateTime& d) { return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

struct Version_demo {
    int affichee = 0;
    QDate debut;  // invalid: validated, never put in production
};

struct Formule_demo {
    int numero = 0;
    QString nom;
    std::vector<Version_demo> versions;  // in the order of their internal numbers

    // The displayed version in production on `jour`: the last one put in production by then; 0 when
    // none was.
    int Version_du_jour(const QDate& jour) const {
        int v = 0;
        QDate debut;
        for (const Version_demo& d : versions)
            if (d.debut.isValid() && d.debut <= jour && (!debut.isValid() || d.debut >= debut)) {
                v = d.affichee;
                debut = d.debut;
            }
        return v;
    }
    // A version validated and never put in production; 0 when none.
    int Version_en_attente() const {
        for (const Version_demo& d : versions)
            if (!d.debut.isValid()) return d.affichee;
        return 0;
    }
};

// The site's active formulas with their versions. LABEL feeds are left out: rebuilding a batch's
// components reads its formula, and reading a LABEL feed asks whether it is really to be sent, a
// question the retrieval of the demo's batches would then raise or not depending on the day.
std::vector<Formule_demo> Formules_du_site(platform::Connexion& f, const QString& site) {
    auto r = f.Requete(QStringLiteral("select SP.NR, T.DESCR, P.VE_NR_TOON, P.DT_PD from SP join ST_PFO P on "
                                      "P.SP_NR = SP.NR left join SP_TAAL T on T.SP_NR = SP.NR and T.TAAL_CODE = 'FR' "
                                      "where SP.SY_NR = ? and SP.LA = 1 and coalesce(SP.CODE_ADM, '') not like '%,L' "
                                      "order by SP.NR, P.VE_NR"),
                       {site.toInt()});
    std::vector<Formule_demo> formules;
    for (; !r->Fin(); r->Suivant()) {
        const int numero = r->Valeur(0).toInt();
        if (formules.empty() || formules.back().numero != numero)
            formules.push_back({numero, r->Valeur(1).toString().trimmed(), {}});
        Version_demo v;
        v.affichee = r->Valeur(2).toInt();
        const QDateTime debut = QDateTime::fromString(r->Valeur(3).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // 01/01/2000 marks a version recorded as produced without a production.
        if (debut.isValid() && debut.date() != QDate(2000, 1, 1)) v.debut = debut.date();
        formules.back().versions.push_back(v);
    }
    return formules;
}

// Two formulas of SAINT-MALO whose history the batches tell: one whose version 2 replaced version 1
// well over a year ago, one whose version 2 went into production twelve days ago. Their versions
// take the composition and analyses of the site's formula `modele`.
std::vector<Formule_demo> Ajoute_historiques(platform::Connexion& f, const QDate& aujourdhui, int modele) {
    struct Historique {
        int numero;
        const char* nom;
        const char* court;
        int jours_v1, jours_v2;  // days before today each version went into production
    };
    const Historique historiques[] = {{21000901, "PORC FINITION GRANULE 4MM", "PF-H1", 1000, 500},
                                      {21000902, "POULET FINITION MIETTES", "PFI-H2", 200, 12}};
    std::vector<Formule_demo> formules;
    for (const Historique& h : historiques) {
        const QString nom = QString::fromLatin1(h.nom);
        f.Execute_une_ligne(
            QStringLiteral("INSERT INTO SP (NR,SY_NR,NM,CODE_ADM,CODE_CONT,LA,DT_CRE,SEQ,TO_INT,COST_PD,VKP,"
                           "BATCHQ) VALUES (?,?,?,?,?,1,?,36,1,245.5,301.2,5000)"),
            {h.numero, site_qir.toInt(), QString::fromLatin1(h.court),
             QStringLiteral("F21H%1,A%2").arg(h.numero % 1000).arg(h.numero), QStringLiteral("K%1").arg(h.numero),
             Iso(QDateTime(aujourdhui.addDays(-h.jours_v1 - 30), QTime(0, 0)))});
        f.Execute_une_ligne(QStringLiteral("INSERT INTO SP_TAAL (SP_NR,TAAL_CODE,DESCR,NM) VALUES (?,'FR',?,?)"),
                            {h.numero, nom, QString::fromLatin1(h.court)});
        Formule_demo formule{h.numero, nom, {}};
        int affichee = 0;
        for (const int jours : {h.jours_v1, h.jours_v2}) {
            ++affichee;
            const int interne = 10 + affichee;
            const QDateTime production(aujourdhui.addDays(-jours), QTime(6, 0));
            f.Execute_une_ligne(
                QStringLiteral("INSERT INTO ST_PFO (SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN,DT_PD) VALUES "
                               "(?,?,?,?,?,?)"),
                {h.numero, interne, affichee, site_qir.toInt(), Iso(production.addDays(-2)), Iso(production)});
            f.Execute_une_ligne(QStringLiteral("INSERT INTO FO (SP_NR,VE_NR,PL_NR) VALUES (?,?,1)"),
                                {h.numero, interne});
            for (const char* table : {"ST_PFO_GS", "ST_PFO_NU"}) {
                const QString colonnes = QLatin1String(table) == QLatin1String("ST_PFO_GS")
                                             ? QStringLiteral("GS_NR,GS_NR_BASIS,SY_NR,AANDEEL")
                                             : QStringLiteral("NU_NR,AANDEEL");
                f.Execute_sans_compte(
                    QStringLiteral("INSERT INTO %1 (SP_NR,VE_NR,%2) SELECT ?,?,%2 FROM %1 WHERE SP_NR = ? AND "
                                   "VE_NR = (SELECT MAX(VE_NR) FROM %1 WHERE SP_NR = ?)")
                        .arg(QLatin1String(table), colonnes),
                    {h.numero, interne, modele, modele});
            }
            formule.versions.push_back({affichee, production.date()});
        }
        formules.push_back(formule);
    }
    return formules;
}

// The raw materials of each version of a site's formulas, by the code the factory makes it under
// (its number) and displayed version: the factory's raw-material code (the demo factories know raw
// materials by their numbers) and its percentage.
using Compositions_demo = std::map<std::pair<QString, int>, std::map<QString, double>>;

Compositions_demo Compositions_du_site(platform::Connexion& f, const QString& site) {
    auto r = f.Requete(QStringLiteral("select SP.NR, P.VE_NR_TOON, G.GS_NR_BASIS, G.AANDEEL from SP join ST_PFO P on "
                                      "P.SP_NR = SP.NR join ST_PFO_GS G on G.SP_NR = P.SP_NR and G.VE_NR = P.VE_NR "
                                      "where SP.SY_NR = ?"),
                       {site.toInt()});
    Compositions_demo c;
    for (; !r->Fin(); r->Suivant())
        c[{r->Valeur(0).toString(), r->Valeur(1).toInt()}][r->Valeur(2).toString()] += r->Valeur(3).toDouble();
    return c;
}

// The batches of one factory's production base, numbered by day; with the compositions of its
// formulas, each batch made before `composants_jusqu_a` comes with its component rows, as its
// production system sends them.
class Lots_demo {
public:
    Lots_demo(platform::Connexion& base, const QString& site, Compositions_demo compositions = {},
              const QDate& composants_jusqu_a = {})
        : base(base), site(site), compositions(std::move(compositions)), composants_jusqu_a(composants_jusqu_a) {}

    void Ajoute(const QDate& jour, const QString& code, int version, double kilos, const QString& libelle) {
        const int rang = ++par_jour[jour];
        const QString lot =
            jour.toString(QStringLiteral("yyMMdd")) + QStringLiteral("%1").arg(rang, 4, 10, QLatin1Char('0'));
        const QDateTime moment(jour, QTime(5, 10).addSecs((rang * 47 * 60) % (16 * 3600)));
        const double prevu = std::max(1000.0, std::round(kilos / 500) * 500);
        base.Execute_une_ligne(
            QStringLiteral("INSERT INTO EXPORT_FABRICATION (EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_DATE,EFAB_CFB,"
                           "EFAB_CFS,EFAB_IFB,EFAB_PPF,EFAB_CPF,EFAB_THEO,EFAB_REEL,EFAB_FLG,EFAB_LIBELLE,"
                           "EFAB_SOCIETE) VALUES (?,?,1,?,?,'000',?,'GRANULE',?,?,?,0,?,'OU')"),
            {site, lot, Iso(moment), code, version, code, prevu, kilos, libelle.left(35)});
        const auto composition = compositions.find({code, version});
        if (jour >= composants_jusqu_a || composition == compositions.end()) return;
        for (const auto& [matiere, pourcentage] : composition->second) {
            const double reel = std::round(kilos * pourcentage) / 100;
            base.Execute_une_ligne(
                QStringLiteral("INSERT INTO EXPORT_COMPOSANT (ECOMP_SOCIETE,ECOMP_CUSI,ECOMP_NLOT,ECOMP_NMEL,"
                               "ECOMP_CMP,ECOMP_THEO,ECOMP_REEL,ECOMP_FLG) VALUES ('OU',?,?,1,?,?,?,1)"),
                {site, lot, matiere, reel, reel});
        }
    }

private:
    platform::Connexion& base;
    QString site;
    std::map<QDate, int> par_jour;
    Compositions_demo compositions;
    QDate composants_jusqu_a;
};

// A day's batch, from 3 to 12 tonnes to the nearest 10 kg.
double Kilos(QRandomGenerator& hasard) { return 3000 + 10 * double(hasard.bounded(900)); }

// SAINT-MALO: six days a week (`total` batches over them, or seven to nine a working day); most
// batches carry the version in production that day, a few are held back for each check of the
// posting.
void Lots_saint_malo(Lots_demo& lots, const std::vector<Formule_demo>& formules,
                     const std::vector<Formule_demo>& historiques, const QDate& aujourdhui, int total) {
    QRandomGenerator hasard(20261221);
    std::vector<const Formule_demo*> en_production, en_attente;
    for (const Formule_demo& f : formules) {
        if (f.Version_du_jour(aujourdhui.addDays(-35)) != 0) en_production.push_back(&f);
        if (f.Version_en_attente() != 0) en_attente.push_back(&f);
    }
    const Formule_demo* base_supplementee = nullptr;
    for (const Formule_demo& f : formules)
        if (f.numero == 10001) base_supplementee = &f;
    if (en_production.empty()) return;
    const Formule_demo& perimee = historiques[0];
    const Formule_demo& changee = historiques[1];
    const QDate changement = changee.versions[1].debut;

    int jours_ouvres = 0;
    for (int recul = 35; recul >= 0; --recul) jours_ouvres += aujourdhui.addDays(-recul).dayOfWeek() != Qt::Sunday;
    int ouvre = 0;
    for (int recul = 35; recul >= 0; --recul) {
        const QDate jour = aujourdhui.addDays(-recul);
        if (jour.dayOfWeek() == Qt::Sunday) continue;
        int nombre = jour.dayOfWeek() == Qt::Saturday ? 3 : 7 + int(hasard.bounded(3));
        if (total > 0) nombre = total / jours_ouvres + (ouvre < total % jours_ouvres ? 1 : 0);
        ++ouvre;
        for (int k = 0; k < nombre; ++k) {
            const int tirage = int(hasard.bounded(100));
            const double kilos = Kilos(hasard);
            if (tirage < 3) {
                // The press rinsed between two medicated batches: never brought back.
                lots.Ajoute(jour, QStringLiteral("RINCAGE"), 1, 1500, QStringLiteral("RINCAGE PRESSE"));
            } else if (tirage < 5) {
                // A trial the factory made under a code of its own.
                lots.Ajoute(jour, QStringLiteral("ESSAI%1").arg(1 + hasard.bounded(9)), 1, kilos,
                            QStringLiteral("ESSAI USINE"));
            } else if (tirage < 9 && base_supplementee && base_supplementee->Version_du_jour(jour) != 0) {
                // Supplemented formulas of 10001 (a medicated and a trace-element premix).
                lots.Ajoute(jour, tirage < 7 ? QStringLiteral("S1000101") : QStringLiteral("S1000102"),
                            base_supplementee->Version_du_jour(jour), kilos, base_supplementee->nom);
            } else if (tirage < 11 && !en_attente.empty()) {
                // A version validated but not yet recorded as in production.
                const Formule_demo& f = *en_attente[hasard.bounded(quint32(en_attente.size()))];
                lots.Ajoute(jour, QString::number(f.numero), f.Version_en_attente(), kilos, f.nom);
            } else if (tirage < 13) {
                // Version 1 of a formula replaced well over a year ago.
                lots.Ajoute(jour, QString::number(perimee.numero), 1, kilos, perimee.nom);
            } else if (tirage < 19) {
                // Around the new version: before it went into production the factory sometimes
                // already made it; after, it sometimes kept making the old one.
                const bool autre = hasard.bounded(2) == 0;
                const int version = jour < changement ? (autre ? 2 : 1) : (autre ? 1 : 2);
                lots.Ajoute(jour, QString::number(changee.numero), version, kilos, changee.nom);
            } else {
                const Formule_demo& f = *en_production[hasard.bounded(quint32(en_production.size()))];
                lots.Ajoute(jour, QString::number(f.numero), f.Version_du_jour(jour), kilos, f.nom);
            }
        }
    }
}

// PONTIVY checks no version: the batches of the last days, a few older ones its system sent late,
// and two products unknown to the formulation system.
void Lots_pontivy(Lots_demo& lots, const std::vector<Formule_demo>& formules, const QDate& aujourdhui) {
    if (formules.empty()) return;
    QRandomGenerator hasard(20261227);
    for (int recul = 8; recul >= 0; --recul) {
        const QDate jour = aujourdhui.addDays(-recul);
        if (jour.dayOfWeek() == Qt::Sunday) continue;
        const int nombre = 4 + int(hasard.bounded(3));
        for (int k = 0; k < nombre; ++k) {
            const Formule_demo& f = formules[hasard.bounded(quint32(formules.size()))];
            lots.Ajoute(jour, QString::number(f.numero), std::max(1, f.Version_du_jour(jour)), Kilos(hasard), f.nom);
        }
    }
    lots.Ajoute(aujourdhui.addDays(-1), QStringLiteral("TRUIE-SPE"), 1, 4200, QStringLiteral("TRUIE SPECIAL USINE"));
    lots.Ajoute(aujourdhui, QStringLiteral("TRUIE-SPE"), 1, 3800, QStringLiteral("TRUIE SPECIAL USINE"));
}

// L'ISLE's production system drops a file a day, "FABR" and the day and month: a line per press run
// (a product, its version and day, hundredths of kilograms), several runs of a product one after
// the other, in management codes of six characters (the demo's are the formula numbers, a zero in
// front); one product the formulation system does not know.
bool Fichiers_frmm(const QString& depot, const std::vector<Formule_demo>& formules, const QDate& aujourdhui) {
    if (formules.empty() || !platform::Cree_dossier(depot)) return formules.empty();
    QRandomGenerator hasard(20261230);
    int fichiers = 0;
    for (int recul = 1; fichiers < 2 && recul < 10; ++recul) {
        const QDate jour = aujourdhui.addDays(-recul);
        if (jour.dayOfWeek() == Qt::Sunday) continue;
        ++fichiers;
        QStringList lignes;
        // L'ISLE's lines carry management codes (6 characters).
        const auto ligne = [&](const QString& code, int version, qlonglong centiemes) {
            lignes << production::Ligne_frmm(jour, code, version, centiemes, false);
        };
        for (int k = 0; k < 6; ++k) {
            const Formule_demo& f = formules[hasard.bounded(quint32(formules.size()))];
            const int version = f.Version_du_jour(jour);
            if (version == 0) continue;
            for (int passage = 0, n = 1 + int(hasard.bounded(3)); passage < n; ++passage)
                ligne(QString::number(f.numero), version, 100 * qlonglong(Kilos(hasard)));
        }
        if (fichiers == 1) ligne(QStringLiteral("99999"), 1, 250000);
        if (!platform::Ecrit_fichier_windows(
                depot + QStringLiteral("FABR") + jour.toString(QStringLiteral("ddMM")) + QStringLiteral(".DAT"),
                lignes))
            return false;
    }
    return true;
}

// SAINT-MALO's production of the two months before its waiting batches, posted long ago: what the
// tab "Fabrications" lists, six to nine batches a working day, each of the version in production
// that day.
void Tonnages_saint_malo(platform::Connexion& f, const std::vector<Formule_demo>& formules, const QDate& aujourdhui) {
    if (formules.empty()) return;
    QRandomGenerator hasard(20261229);
    for (int recul = 95; recul >= 36; --recul) {
        const QDate jour = aujourdhui.addDays(-recul);
        if (jour.dayOfWeek() == Qt::Sunday) continue;
        for (int k = 0, n = 6 + int(hasard.bounded(4)); k < n; ++k) {
            const Formule_demo& formule = formules[hasard.bounded(quint32(formules.size()))];
            if (formule.Version_du_jour(jour) == 0) continue;
            auto r = f.Requete(QStringLiteral("select VE_NR from ST_PFO where SP_NR = ? and SY_NR = ? and DT_PD <= ? "
                                              "order by DT_PD desc"),
                               {formule.numero, site_qir.toInt(), Iso(QDateTime(jour, QTime(23, 59, 59)))});
            if (r->Fin()) continue;
            f.Execute_une_ligne(QStringLiteral("INSERT INTO ST_PFO_TON (SP_NR,VE_NR,SY_NR,DT,TON) VALUES (?,?,?,?,?)"),
                                {formule.numero, r->Valeur(0).toInt(), site_qir.toInt(),
                                 Iso(QDateTime(jour, QTime(0, 0))), Kilos(hasard) / 1000});
        }
    }
}

// The summary L'ISLE's system keeps of the files it dropped (SYNTHESE.TXT): a line per file of
// the last ten weeks, its day, its name, its tonnes and its number of lines, two files some days.
bool Synthese_frmm(const QString& depot, const QDate& aujourdhui) {
    if (!platform::Cree_dossier(depot)) return false;
    QRandomGenerator hasard(20261228);
    QStringList lignes;
    for (int recul = 70; recul >= 1; --recul) {
        const QDate jour = aujourdhui.addDays(-recul);
        if (jour.dayOfWeek() == Qt::Sunday) continue;
        for (int fichier = 0, n = 1 + int(hasard.bounded(4) == 0); fichier < n; ++fichier) {
            const int nb_lignes = 8 + int(hasard.bounded(12));
            const double tonnes = nb_lignes * (3 + double(hasard.bounded(600)) / 100);
            lignes << jour.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\tFABR") +
                          jour.toString(QStringLiteral("ddMM")) + (fichier ? QStringLiteral("_2") : QString()) +
                          QStringLiteral(".DAT\t") + platform::Format_nombre(tonnes, QStringLiteral("0.000")) +
                          QStringLiteral("\t") + QString::number(nb_lignes);
        }
    }
    return platform::Ecrit_fichier_windows(depot + QStringLiteral("SYNTHESE.TXT"), lignes);
}

// BREST's batches of the last days, one its system sent a week late, and yesterday's return of part
// of a batch, booked as a negative quantity, which no retrieval posts by itself.
void Lots_brest(Lots_demo& lots, const std::vector<Formule_demo>& formules, const QDate& aujourdhui) {
    if (formules.empty()) return;
    QRandomGenerator hasard(20261231);
    for (int recul = 3; recul >= 0; --recul) {
        const QDate jour = aujourdhui.addDays(-recul);
        if (jour.dayOfWeek() == Qt::Sunday) continue;
        for (int k = 0, n = 3 + int(hasard.bounded(3)); k < n; ++k) {
            const Formule_demo& f = formules[hasard.bounded(quint32(formules.size()))];
            lots.Ajoute(jour, QString::number(f.numero), std::max(1, f.Version_du_jour(jour)), Kilos(hasard), f.nom);
        }
    }
    const Formule_demo& f = formules.front();
    lots.Ajoute(aujourdhui.addDays(-7), QString::number(f.numero), std::max(1, f.Version_du_jour(aujourdhui)), 5200,
                f.nom);
    const QDate hier = aujourdhui.addDays(-1);
    lots.Ajoute(hier, QString::number(f.numero), std::max(1, f.Version_du_jour(hier)), -850, f.nom);
}

}  // namespace

void Regle_production_demo(factories::Type_configuration_usine& usine, int16_t code_usine, const QString& dossier) {
    if (code_usine == usine_frmm) {
        // L'ISLE's files: read from its drop folder, archived beside it.
        usine.RECUP_USINE = true;
        usine.FORMAT_RECUP_USINE = QStringLiteral("TEXTE");
        usine.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("FRMM");
        usine.CHEMIN_RECUP_USINE = Depot_frmm(dossier);
        usine.NOM_FICHIER_RECUP_USINE = QStringLiteral("FABR*.DAT");
        usine.SUPPRESSION_FICHIERS_USINE = true;
        usine.REPERTOIRE_ARCHIVE_USINE = Depot_frmm(dossier) + QStringLiteral("archives/");
        usine.SAISIE_CODE_USINE = false;
        usine.USINE_EN_TONNES = false;
        usine.TOLERANCE_USINE = 3;
        return;
    }
    if (code_usine == usine_auto) {
        // BREST's production is retrieved by itself once a day while it is open.
        usine.RECUP_USINE = true;
        usine.RECUP_AUTO_USINE = true;
        usine.FORMAT_RECUP_USINE = QStringLiteral("ZOV");
        usine.DSN_RECUP_USINE = dossier + QStringLiteral("ZOV.DB");
        usine.UID_RECUP_USINE = QStringLiteral("ZOV");
        usine.PWD_RECUP_USINE = QStringLiteral("zov");
        usine.TOLERANCE_USINE = 0;
        usine.SAISIE_CODE_USINE = true;
        usine.USINE_EN_TONNES = false;
        // Last retrieved yesterday: its first run of the day comes a minute after it is opened.
        usine.DATE_RECUP_USINE = QDateTime(platform::Aujourdhui().addDays(-1), QTime(0, 0));
        return;
    }
    if (code_usine != usine_qir && code_usine != usine_movane) return;
    const bool qir = code_usine == usine_qir;
    usine.RECUP_USINE = true;
    usine.FORMAT_RECUP_USINE = qir ? QStringLiteral("QIR") : QStringLiteral("MOVANE");
    usine.DSN_RECUP_USINE = dossier + (qir ? QStringLiteral("QIR.DB") : QStringLiteral("MOVANE.DB"));
    usine.UID_RECUP_USINE = qir ? QStringLiteral("QIR") : QStringLiteral("movane");
    usine.PWD_RECUP_USINE = usine.UID_RECUP_USINE.toLower();
    // SAINT-MALO's batches are checked against the versions' production periods, 3 days allowed.
    usine.TOLERANCE_USINE = qir ? 3 : 0;
    usine.SAISIE_CODE_USINE = true;
    usine.USINE_EN_TONNES = false;
}

bool Cree_production_demo(const QString& dossier, const QDate& aujourdhui, QString& erreur, int lots_saint_malo) {
    std::vector<Formule_demo> formules_frmm;
    try {
        auto formulation = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("FORMULATION.DB"),
                                                                       QStringLiteral("ORBEN"));
        formulation->Debut_transaction();
        const auto formules_qir = Formules_du_site(*formulation, site_qir);
        const auto formules_movane = Formules_du_site(*formulation, site_movane);
        formules_frmm = Formules_du_site(*formulation, site_frmm);
        const auto formules_auto = Formules_du_site(*formulation, site_auto);
        const auto historiques = Ajoute_historiques(*formulation, aujourdhui, 10004);
        Tonnages_saint_malo(*formulation, formules_qir, aujourdhui);
        Compositions_demo compositions_qir = Compositions_du_site(*formulation, site_qir);
        foundation::Verifie_existence_table_parasite(formulation);
        formulation->Execute_une_ligne(
            QStringLiteral("INSERT INTO VESTRIM_FORMULE_PARASITE (CODE_USINE,CODE_FORMULE_USINE) VALUES (?,'RINCAGE')"),
            {site_qir.toInt()});
        formulation->Valide_transaction();
        formulation->Ferme();

        const QString qir = dossier + QStringLiteral("QIR.DB");
        if (!platform::Efface_fichier(qir))
            throw platform::Erreur_base(platform::erreurs_base::ouverture_impossible,
                                        qir + QStringLiteral(" ne peut être remplacée"));
        auto base_qir = platform::Connexion::Ouvre_substitut_oracle(qir, QStringLiteral("QIR"));
        production::Cree_tables_production(*base_qir);
        base_qir->Debut_transaction();
        // The last two days' batches came without their components, which the posting rebuilds
        // from the formulas (every batch has them at the benchmark's scale).
        Lots_demo lots_qir(*base_qir, site_qir, std::move(compositions_qir),
                           lots_saint_malo > 0 ? aujourdhui.addDays(1) : aujourdhui.addDays(-1));
        Lots_saint_malo(lots_qir, formules_qir, historiques, aujourdhui, lots_saint_malo);
        base_qir->Valide_transaction();
        base_qir->Ferme();

        auto movane = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("MOVANE.DB"),
                                                                  QStringLiteral("movane"));
        production::Cree_tables_production(*movane);
        movane->Debut_transaction();
        Lots_demo lots_movane(*movane, site_movane);
        Lots_pontivy(lots_movane, formules_movane, aujourdhui);
        movane->Valide_transaction();
        movane->Ferme();

        const QString zov = dossier + QStringLiteral("ZOV.DB");
        if (!platform::Efface_fichier(zov))
            throw platform::Erreur_base(platform::erreurs_base::ouverture_impossible,
                                        zov + QStringLiteral(" ne peut être remplacée"));
        auto base_zov = platform::Connexion::Ouvre_substitut_oracle(zov, QStringLiteral("ZOV"));
        production::Cree_tables_production(*base_zov);
        base_zov->Debut_transaction();
        Lots_demo lots_zov(*base_zov, site_auto);
        Lots_brest(lots_zov, formules_auto, aujourdhui);
        base_zov->Valide_transaction();
        base_zov->Ferme();
    } catch (const platform::Erreur_base& e) {
        erreur =
            QStringLiteral("les bases de production de la démonstration ne peuvent être créées : ") + e.description;
        return false;
    }
    if (!Fichiers_frmm(Depot_frmm(dossier), formules_frmm, aujourdhui) ||
        !Synthese_frmm(Depot_frmm(dossier), aujourdhui)) {
        erreur =
            QStringLiteral("les fichiers de production de L'ISLE ne peuvent être écrits dans ") + Depot_frmm(dossier);
        return false;
    }
    return true;
}

}  // namespace app
