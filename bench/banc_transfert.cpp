// The transfer window's opening benchmark: on a formulation base of 20,000 formula versions, the
// time to open a factory and fill its lists as the window does (configuration, connections, maker
// tables, folders, the formula list "A produire" and both label lists), against the floor: the
// same list statements, bound, on plain sqlite3 handles opened once, every value of every row
// read. Prints both (medians of alternating trials, wall and CPU time) and their ratio.
//
//   banc_transfert [--versions N] [--essais N] [--dossier DIR]
#include <QCoreApplication>
#include <QDir>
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
#include "mesure.h"
#include "platform/database/database.h"
#include "platform/database/sqlite_oracle.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "transfer/lists/list_queries.h"
#include "transfer/opening/factory_opening.h"

namespace {

using banc::Ecrit;

// A plain sqlite3 handle on a stand-in's file, with the Oracle functions its statements call.
sqlite3* Ouvre_plancher(const platform::Connexion& base) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(base.Chemin_fichier()).constData(), &h, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(h);
        return nullptr;
    }
    platform::oracle::Enregistre_fonctions(h);
    sqlite3_exec(h, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    return h;
}

// A bound statement on a plain handle (its text as the stand-in reads it), every value of every
// row read once; -1 when it cannot be prepared.
qint64 Lit_tout(sqlite3* h, const transfer::Requete_liee& r, const QStringList& proprietaires) {
    const QByteArray sql = platform::oracle::Adapte_requete(r.sql, proprietaires).toUtf8();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK) {
        Ecrit(QStringLiteral("Plancher : ") + QString::fromUtf8(sqlite3_errmsg(h)));
        return -1;
    }
    for (int i = 0; i < r.valeurs.size(); ++i) {
        const QVariant& v = r.valeurs[i];
        if (v.isNull())
            sqlite3_bind_null(s, i + 1);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(s, i + 1, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(s, i + 1, v.toDouble());
        else {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(s, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
    qint64 octets = 0;
    const qint64 valeurs = banc::Lit_lignes_sqlite(s, octets);
    sqlite3_finalize(s);
    return valeurs;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    app::Echelle_formulation echelle;
    echelle.formules = 20000;  // one version each: 20,000 versions
    echelle.versions_max = 1;
    echelle.etiquettes = 300;
    QString dossier;
    int essais = 5;
    const QStringList args = application.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--versions"))
            echelle.formules = std::max(3, args[i + 1].toInt());
        else if (args[i] == QStringLiteral("--essais"))
            essais = std::max(1, args[i + 1].toInt());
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

    std::vector<banc::Temps> ouvertures, planchers, planchers_connexions;
    int lignes = 0;
    sqlite3 *formulation = nullptr, *etiquettes_plancher = nullptr;
    for (int essai = 0; essai <= essais; ++essai) {
        transfer::Presentation_transfert p = transfer::Presentation_chargement();
        bool ouverte = false;
        const banc::Temps ouverture = banc::Chronometre([&] {
            if (transfer::Ouvre_usine(QStringLiteral("SAINT-MALO"), false, p) != transfer::Issue_ouverture::Ouverte)
                return;
            ouverte = true;
            const QStringList formules =
                transfer::Liste_formules(transfer::Etat_production::A_produire,
                                         transfer::Tri_formules(transfer::Etat_production::A_produire, false), false);
            transfer::Listes_etiquettes etiquettes;
            transfer::Remplit_listes_etiquettes(QString(), transfer::Tri_etiquettes(0), etiquettes);
            lignes = int(formules.size() + etiquettes.a_envoyer.size() + etiquettes.deja_envoyees.size());
        });
        if (!ouverte) return Ecrit(QStringLiteral("L'usine ne s'ouvre pas")), 1;

        // The floor: the same statements on plain handles of the same files, opened once.
        const auto& u = factories::usine;
        if (!formulation) {
            formulation = Ouvre_plancher(*foundation::OraDatabaseOrig);
            etiquettes_plancher = Ouvre_plancher(*foundation::OraDatabaseOrigEtiq);
            if (!formulation || !etiquettes_plancher) return Ecrit(QStringLiteral("Plancher impossible")), 1;
        }
        const QStringList proprietaires{u.UID_ORIGINE};
        const auto formules_sql = transfer::Requete_formules(
            transfer::Etat_production::A_produire, transfer::Tri_formules(transfer::Etat_production::A_produire, false),
            false, u.UID_ORIGINE, u.CODE_USINE_ORBEN, platform::Aujourdhui());
        const auto etiquettes_sql = transfer::Requete_etiquettes(u.UID_ORIGINE, u.CODE_USINE_ORBEN, u.ETIQ_VRAC_BRELOX,
                                                                 QString(), transfer::Tri_etiquettes(0));
        qint64 valeurs = 0;
        const banc::Temps plancher = banc::Chronometre([&] {
            valeurs = Lit_tout(formulation, formules_sql, proprietaires) +
                      Lit_tout(etiquettes_plancher, etiquettes_sql, proprietaires);
        });
        if (valeurs < 0) return 1;
        // The same, the two handles opened for the opening and closed after it: the program
        // releases its connections when it leaves a factory and opens them again at the next.
        const banc::Temps plancher_connexions = banc::Chronometre([&] {
            sqlite3* f = Ouvre_plancher(*foundation::OraDatabaseOrig);
            sqlite3* e = Ouvre_plancher(*foundation::OraDatabaseOrigEtiq);
            valeurs =
                f && e ? Lit_tout(f, formules_sql, proprietaires) + Lit_tout(e, etiquettes_sql, proprietaires) : -1;
            sqlite3_close(f);
            sqlite3_close(e);
        });
        if (valeurs < 0) return Ecrit(QStringLiteral("Plancher impossible")), 1;
        transfer::Quitte_usine(2, p);
        if (essai == 0) continue;  // the first opening creates the maker tables: not measured
        ouvertures.push_back(ouverture);
        planchers.push_back(plancher);
        planchers_connexions.push_back(plancher_connexions);
    }
    sqlite3_close(formulation);
    sqlite3_close(etiquettes_plancher);
    Ecrit(QStringLiteral("Lignes listées : %1, médianes de %2 ouvertures").arg(lignes).arg(essais));
    Ecrit(banc::Ligne_rapport(QStringLiteral("Ouverture de l'usine et listes"), ouvertures, planchers));
    Ecrit(banc::Ligne_rapport(QStringLiteral("La même, le plancher ouvrant ses deux connexions à chaque fois"),
                              ouvertures, planchers_connexions));
    Ecrit(QStringLiteral("Pic de mémoire du processus : %1 Mo").arg(banc::Pic_memoire_mo(), 0, 'f', 0));
    foundation::Libere_toutes_connexions();
    return 0;
}
