// The formula send's simulated month into the factories' outside bases: two factories of site 35
// (NORD and SUD), each drawn a transfer mode for the month (management only, factory only, both) and
// destinations among the outside bases (AGROELEC, NUTRICIEL, QIR, ZOV, on SQLite stand-ins, QIR on the
// tests' MariaDB some months) and a folder; NORD's formulas are made by another factory some months,
// one that may be deleted or have no site number; SUD some months has no site number itself, its
// formulas coming from files its formulators export (drawn apart, so that the other months play as
// they did); some months each factory's office is mailed a confirmation with the formulas'
// document, and some months the transfer is printed. Four weeks of ordinary days drawn from a seed:
// formulators send the latest versions from "A produire" or again from the produced ones, correct
// formulas; a base is not opened, its link is lost, it refuses a row in the middle of a formula, a
// folder cannot be written; the workstation is killed between a base's commit and the production
// date that follows it, and started again. Every send is the transfer command the window runs. After
// every event the month checks, from what the bases hold (never the program's journal):
// - each outside base holds exactly the versions sent to it on a day it could take them, each once
//   and whole, under the site that makes the formulas (never an empty one);
// - a version is in production exactly when the destination that decides it holds it or held it
//   (the factory's destination, ZOV's included, which keeps the latest version of a formula and the
//   history of the others; in mode 1 the management base, where it is AGROELEC or NUTRICIEL), but
//   for a stopped send's version until the restart, or one a newer version overtook; a factory
//   without a site number puts nothing into production, and its QIR and AGROELEC bases take nothing
//   (never a row under an empty site);
// - the factory office's confirmation document, and the print of the transfer, name each version
//   the destination took with the send and none it lacks;
// - what the send's end says not sent is all that the destinations lack of it;
// - the formula detail finds in QIR what the send wrote there, and its window's QIR line says so, or,
//   QIR's link lost, that it could not check.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <array>
#include <map>
#include <set>

#include "common/child_program.h"
#include "common/mariadb_server.h"
#include "common/simulation.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formats/database_exports/export_common.h"
#include "formats/database_exports/outside_schemas.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/database/recording_connection.h"
#include "platform/system/clock.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"
#include "transfer/code_upkeep/formula_detail.h"
#include "transfer/code_upkeep/formula_detail_window.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/dispatch/formula_deliveries.h"
#include "transfer/dispatch/formula_month_model.h"
#include "transfer/dispatch/formula_month_world.h"
#include "transfer/dispatch/formula_send_fixture.h"
#include "transfer/opening/factory_opening.h"

namespace {

using namespace testsupport::simulation;
using mois_formules::Formule_vue;
namespace formulation = mois_formules::formulation;

const QDateTime debut_mois(QDate(2026, 3, 2), QTime(7, 0));
constexpr int nb_formules = 6;
constexpr int nb_versions = 9;
const QString gestion_etape = QStringLiteral("gestion");
const QString usine_etape = QStringLiteral("usine");

// Formula 2 has four raw materials (M1 to M4), the others two (M1, M2).
int Lignes_de(int k) { return k == 2 ? 4 : 2; }

// A stage's destination: an outside base or a folder, and its fault of the moment.
struct Destination {
    QString genre;   // "AGROELEC", "NUTRICIEL", "FERU" (QIR), "BRULVEN" (ZOV), "TEXTE"; empty: no stage
    QString schema;  // the prefix its writer names the tables with (its user, or the QIR base's name)
    QString chemin;  // its SQLite stand-in, or its folder
    QString odbc;    // a MariaDB base's connection string, empty for a stand-in
    // "": none; "fermee": not opened with the factory; "coupee": its link lost; "refus Mk": a trigger
    // refuses the rows of raw material Mk (in the middle of a formula), "refus" ZOV's history rows;
    // "matiere Mk": ZOV does not know raw material Mk; "inaccessible": a folder that cannot be
    // written.
    QString panne;
    // A stage the factory's mode does not run keeps the settings it had (a factory moved from mode 2
    // to mode 1 keeps its factory destination's): their kind, else empty.
    QString reste;
    bool Base() const { return !genre.isEmpty() && genre != QLatin1String("TEXTE"); }
};

struct Usine_mois {
    int code = 0;
    QString nom;
    int mode = 3;
    int fabrication = 0;  // CODE_USINE_FABRICATION
    Destination gestion, usine;
    // No site number: its formulas come from files (TYPE_ORIGINE "TEXTE"), and go into no base whose
    // rows carry a site (QIR, AGROELEC).
    bool sans_site = false;
    bool confirmation = false;  // its office is mailed a confirmation with the formulas' document
    bool impression = false;    // "Imprimer le transfert" ticked
    QString Bureau() const { return QStringLiteral("bureau-") + nom.toLower() + QStringLiteral("@moulin.fr"); }
    // A stage whose base takes nothing from a factory without a site number.
    bool Refuse(const QString& etape) const {
        const QString& genre = De(etape).genre;
        return sans_site && (genre == QLatin1String("FERU") || genre == QLatin1String("AGROELEC"));
    }
    const Destination& De(const QString& etape) const { return etape == gestion_etape ? gestion : usine; }
    Destination& De(const QString& etape) { return etape == gestion_etape ? gestion : usine; }
    std::vector<QString> Etapes() const {
        std::vector<QString> e;
        if (mode != 3) e.push_back(gestion_etape);
        if (mode != 1) e.push_back(usine_etape);
        return e;
    }
    // Mode 2 with ZOV for both destinations: the management stage's one write serves the factory's.
    bool Servie() const { return mode == 2 && usine.genre == QLatin1String("BRULVEN"); }
    // The stage whose holding a version puts it into production, if any: the factory's destination,
    // whatever its kind, or in mode 1 an AGROELEC or NUTRICIEL management base; none for a factory
    // whose formulas come from files.
    std::optional<QString> Decide() const {
        if (sans_site) return std::nullopt;
        if (mode == 1)
            return gestion.genre == QLatin1String("AGROELEC") || gestion.genre == QLatin1String("NUTRICIEL")
                       ? std::optional(gestion_etape)
                       : std::nullopt;
        return usine_etape;
    }
};

struct Monde {
    QString dossier;
    QString smtp;
    std::array<Usine_mois, 2> usines;
    // Each workstation's work folder of a factory: its site's (a factory without a site number has
    // one of its own).
    QString Travail(const QString& poste, const Usine_mois& u) const {
        return dossier + poste + (u.sans_site ? QStringLiteral("/TEMP/TEMP/") : QStringLiteral("/TEMP/TEMP35/"));
    }
};

QJsonObject Json(const Destination& d) {
    return {{"genre", d.genre}, {"schema", d.schema}, {"chemin", d.chemin},
            {"odbc", d.odbc},   {"panne", d.panne},   {"reste", d.reste}};
}
Destination Destination_de(const QJsonObject& o) {
    return {o["genre"].toString(), o["schema"].toString(), o["chemin"].toString(),
            o["odbc"].toString(),  o["panne"].toString(),  o["reste"].toString()};
}
QJsonObject Json(const Monde& w) {
    QJsonArray usines;
    for (const Usine_mois& u : w.usines)
        usines.append(QJsonObject{{"code", u.code},
                                  {"nom", u.nom},
                                  {"mode", u.mode},
                                  {"fabrication", u.fabrication},
                                  {"gestion", Json(u.gestion)},
                                  {"usine", Json(u.usine)},
                                  {"sans_site", u.sans_site},
                                  {"confirmation", u.confirmation},
                                  {"impression", u.impression}});
    return {{"dossier", w.dossier}, {"smtp", w.smtp}, {"usines", usines}};
}
Monde Monde_de(const QJsonObject& o) {
    Monde w;
    w.dossier = o["dossier"].toString();
    w.smtp = o["smtp"].toString();
    const QJsonArray usines = o["usines"].toArray();
    for (int i = 0; i < 2; ++i) {
        const QJsonObject u = usines[i].toObject();
        w.usines[size_t(i)] = {u["code"].toInt(),
                               u["nom"].toString(),
                               u["mode"].toInt(),
                               u["fabrication"].toInt(),
                               Destination_de(u["gestion"].toObject()),
                               Destination_de(u["usine"].toObject()),
                               u["sans_site"].toBool(),
                               u["confirmation"].toBool(),
                               u["impression"].toBool()};
    }
    return w;
}

// A connection to the destination's base, as the opening of the factory makes it.
platform::Connexion_ptr Connexion_de(const Destination& d) {
    if (!d.odbc.isEmpty()) return platform::Connexion::Ouvre_odbc(d.odbc);
    auto base = platform::Connexion::Ouvre_substitut_oracle(
        d.chemin, d.genre == QLatin1String("NUTRICIEL") ? QStringLiteral("movane") : d.schema);
    if (d.genre != QLatin1String("BRULVEN")) return base;
    // ZOV's SQL Server: its stored procedure is only recorded, the rest runs on the stand-in. Refusing,
    // it takes a formula's current rows and refuses its history's.
    auto zov = std::make_shared<platform::Connexion_enregistreuse>(base);
    if (d.panne == QLatin1String("refus")) zov->Refuse(QStringLiteral("Insert into FORMULEH("));
    return zov;
}

// The program as workstation `poste` runs it with factory `u` open, its destinations' bases opened
// by `ouvre` (the month keeps its connections; a workstation started apart opens its own).
void Applique(const Monde& w, const QString& poste, const Usine_mois& u,
              const std::function<platform::Connexion_ptr(const Destination&)>& ouvre) {
    foundation::REP_TEMP = w.Travail(poste, u);
    QDir().mkpath(foundation::REP_TEMP);
    foundation::repertoire_ftp = w.dossier + poste + QStringLiteral("/Ftp/");
    foundation::repertoire_programme = testsupport::Dossier_programmes();
    foundation::login_windows = poste;
    factories::CODE_USINE = int16_t(u.code);
    auto& us = factories::usine;
    us = factories::Type_configuration_usine{};
    us.NOM_USINE = u.nom;
    us.CODE_USINE_ORBEN = u.sans_site ? QString() : QStringLiteral("35");
    us.CODE_USINE_FABRICATION = int16_t(u.fabrication);
    us.TYPE_ORIGINE = u.sans_site ? QStringLiteral("TEXTE") : QStringLiteral("ORBEN");
    us.FORMAT_FICHIER_FORM = QStringLiteral("RJE");
    us.CHEMIN_FICHIER_FORM = w.dossier + QStringLiteral("formules_") + u.nom + QLatin1Char('/');
    us.ENVOI_EMAIL_CONF_USINE = u.confirmation;
    us.ENVOI_FICHIERS_DOC_USINE = u.confirmation;
    us.ADRESSE_CONF_USINE_1 = u.Bureau();
    us.UID_ORIGINE = QStringLiteral("ORBEN");
    us.TYPE_TRANSFERT = int16_t(u.mode);
    us.MULTIPLICATION_POURCENT_MOVANE = 1;
    us.CODE_REGION = QStringLiteral("OU");
    us.TYPE_BASE_BRULVEN = 2;
    us.CODE_USINE_GESTION = QStringLiteral("U5");
    us.NB_DECIMALES_USINE = 3;
    // The connections of the factory open before were released when it was left.
    foundation::OraDatabaseDest.reset();
    foundation::OraDatabaseDestUsine.reset();
    foundation::AdoConnectionDest.reset();
    foundation::AdoConnectionDestUsine.reset();
    transfer::base_dest_ouverte = transfer::base_dest_usine_ouverte = false;
    for (const QString& etape : {gestion_etape, usine_etape}) {
        const bool gestion = etape == gestion_etape;
        const Destination& d = u.De(etape);
        const std::vector<QString> etapes = u.Etapes();
        const bool active = std::find(etapes.begin(), etapes.end(), etape) != etapes.end();
        // A stage not run keeps its settings or has none: a management-only factory's factory
        // destination user is then empty.
        const QString genre = active ? d.genre : d.reste;
        (gestion ? us.TYPE_DEST : us.TYPE_DEST_USINE) = genre;
        const QString schema = genre == QLatin1String("FERU")                   ? QStringLiteral("QIR") + u.nom
                               : genre == QLatin1String("AGROELEC") && !gestion ? QStringLiteral("AGRO")
                                                                                : d.schema;
        (gestion ? us.UID_DEST : us.UID_DEST_USINE) = genre.isEmpty() ? QString()
                                                      : gestion       ? QStringLiteral("GEST")
                                                      : active        ? d.schema
                                                                      : schema;
        (gestion ? us.BASE_DEST : us.BASE_DEST_USINE) = active ? d.schema : genre.isEmpty() ? QString() : schema;
        (gestion ? us.FORMAT_FICHIER_FORM_DEST : us.FORMAT_FICHIER_FORM_DEST_USINE) = QStringLiteral("DAT");
        (gestion ? us.NOM_FICHIER_FORM_DEST : us.NOM_FICHIER_FORM_DEST_USINE) =
            (gestion ? QStringLiteral("G") : QString()) + u.nom + QStringLiteral(".DAT");
        if (!active) continue;
        if (d.genre == QLatin1String("TEXTE")) {
            (gestion ? us.CHEMIN_FICHIER_FORM_DEST : us.CHEMIN_FICHIER_FORM_DEST_USINE) =
                d.panne == QLatin1String("inaccessible") ? QStringLiteral("/proc/pas/ici/") : d.chemin;
            continue;
        }
        platform::Connexion_ptr base = ouvre(d);
        if (d.panne == QLatin1String("coupee")) {
            // The link lost since the opening: the program holds a connection that no longer answers.
            base = Connexion_de(d);
            base->Ferme();
        }
        const bool ouverte = d.panne != QLatin1String("fermee");
        if (d.genre == QLatin1String("BRULVEN"))
            (gestion ? foundation::AdoConnectionDest : foundation::AdoConnectionDestUsine) = base;
        else
            (gestion ? foundation::OraDatabaseDest : foundation::OraDatabaseDestUsine) = base;
        (gestion ? transfer::base_dest_ouverte : transfer::base_dest_usine_ouverte) = ouverte;
    }
    us.GESTION_SUPPL = false;
    auto& site = foundation::configuration_site;
    site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    site.MAJ_DATE_PROD_ORBEN = true;
    site.TRANSFERT_AUTOMATIQUE = false;
    site.ENVOI_SYSTEMATIQUE_RJE = false;
    site.base_usines_access = true;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = w.smtp;
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    site.WORD_PRESENT = false;
    platform::Choisit_imprimante(platform::nom_imprimante_pdf);
    platform::Fixe_fichier_sortie(QString());
    QDir().mkpath(w.dossier + QStringLiteral("pdf/"));
    platform::Fixe_dossier_pdf(w.dossier + QStringLiteral("pdf/"));
}

// A send as the transfer command makes it for the factory: from the list of the formulation base,
// or from the files its formulators export when it has no site number (all its formulas are then
// to send, none put into production). Gives the versions the list did not show.
QStringList Transfert_de(const Usine_mois& u, const std::vector<std::pair<int, int>>& versions, bool a_produire) {
    if (!u.sans_site) return mois_formules::Transfert(versions, a_produire, u.impression);
    if (mois_formules::Transfert_texte(versions, u.impression)) return {};
    return {QStringLiteral("fichiers de formules non exportés")};
}

void Ouvre_bases(const Monde& w) {
    foundation::OraDatabaseOrig = platform::Connexion::Ouvre_substitut_oracle(
        w.dossier + QStringLiteral("FORMULATION.DB"), QStringLiteral("ORBEN"));
    foundation::base_usines = platform::Connexion::Ouvre_fichier(w.dossier + QStringLiteral("USINES.MDB"));
}

// A workstation started apart that sends through the transfer command and is killed at the
// `rang`-th production date it sets; its boxes are noted in the file `boites` (base64, a line each).
const testsupport::Enregistre_piece_enfant piece_envoi("mois_bases_envoi", [](const QStringList& arguments) {
    Reprend_horloge();
    const QJsonObject o = QJsonDocument::fromJson(arguments.value(0).toUtf8()).object();
    const Monde w = Monde_de(o["monde"].toObject());
    Ouvre_bases(w);
    Applique(w, QStringLiteral("A"), w.usines[size_t(o["usine"].toInt())], Connexion_de);
    if (o["arret"].toString() == QLatin1String("ecriture")) {
        // Stopped at a row of the base: "insert", "Insert" alike.
        const bool gestion = o["etape"].toString() == gestion_etape;
        const bool zov =
            w.usines[size_t(o["usine"].toInt())].De(o["etape"].toString()).genre == QLatin1String("BRULVEN");
        platform::Connexion_ptr& base =
            zov ? (gestion ? foundation::AdoConnectionDest : foundation::AdoConnectionDestUsine)
                : (gestion ? foundation::OraDatabaseDest : foundation::OraDatabaseDestUsine);
        base = std::make_shared<Connexion_arretee>(base, QStringLiteral("nsert "), o["rang"].toInt(),
                                                   o["marque"].toString());
    } else {
        foundation::OraDatabaseOrig = std::make_shared<Connexion_arretee>(
            foundation::OraDatabaseOrig, QStringLiteral("f_dt_pd_set"), o["rang"].toInt(), o["marque"].toString());
    }
    const QString boites = o["boites"].toString();
    platform::Fixe_gestionnaire_messages([boites](const platform::Message& b) {
        mois_formules::Note_boite(boites, b);
        if (mois_formules::Confirmation_du_transfert(b)) return platform::Reponse::Oui;
        if (!mois_formules::Question(b)) return platform::Reponse::Ok;
        return b.boutons == platform::Boutons::OuiNon ? platform::Reponse::Non : platform::Reponse::Annuler;
    });
    std::vector<std::pair<int, int>> versions;
    for (const auto& f : o["formules"].toArray())
        versions.emplace_back(f.toObject()["k"].toInt(), f.toObject()["v"].toInt());
    // A line the list does not show: noted as a box of its own, which the month takes for a fault.
    for (const QString& absente :
         Transfert_de(w.usines[size_t(o["usine"].toInt())], versions, o["a_produire"].toBool())) {
        QFile f(boites);
        if (f.open(QIODevice::Append)) f.write("A " + absente.toUtf8().toBase64() + '\n');
    }
});

// A version as a base holds it: (site, code, version); the site empty where the base has none.
using Tenue = std::tuple<QString, QString, int>;

class Mois_bases {
public:
    Mois_bases(Mois& m_, testsupport::Serveur_smtp& smtp_)
        : m(m_), d(m_.Des()), smtp(smtp_), apart(m_.Graine() * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    void Joue() {
        Prepare();
        for (int jour = 0; jour < 28; ++jour) {
            m.Va_a(QDateTime(debut.date().addDays(jour), QTime(7, 0)));
            if (!m.Jour_ouvre()) continue;
            ouverte = -1;
            for (int i = d.Entre(2, 4); i > 0; --i) {
                m.Avance(60 * d.Entre(15, 150));
                Evenement();
            }
        }
        Fin_du_mois();
    }

private:
    void Prepare() {
        debut = debut_mois;
        m.Va_a(debut);
        w.dossier = m.Dossier();
        w.smtp = smtp.Adresse();
        formulation::Prepare(w.dossier + QStringLiteral("FORMULATION.DB"), nb_formules);
        {
            const auto base = platform::Connexion::Ouvre_substitut_oracle(w.dossier + QStringLiteral("FORMULATION.DB"),
                                                                          QStringLiteral("ORBEN"));
            formulation::Active_supplementee(base, 1, false);
            formulation::Active_supplementee(base, 2, false);
        }
        // The own database: the two factories, the factory that makes NORD's formulas some months
        // (site 44), one without a site number; factory 9 was deleted.
        const auto usines = platform::Connexion::Cree_fichier(w.dossier + QStringLiteral("USINES.MDB"));
        usines->Execute(
            QStringLiteral("CREATE TABLE USINES (CODE_USINE INTEGER PRIMARY KEY, CODE_USINE_ORBEN "
                           "VARCHAR(10), NOM_USINE VARCHAR(50))"));
        usines->Execute(
            QStringLiteral("INSERT INTO USINES VALUES (1, '35', 'NORD'), (2, '35', 'SUD'), "
                           "(7, '44', 'FABRIQUE'), (8, '', 'SANS SITE')"));
        usines->Ferme();
        Ouvre_bases(w);
        const bool mariadb = d.Chance(25);
        for (int i = 0; i < 2; ++i) {
            Usine_mois& u = w.usines[size_t(i)];
            u.code = i + 1;
            u.nom = i == 0 ? QStringLiteral("NORD") : QStringLiteral("SUD");
            u.mode = d.Entre(1, 3);
            // NORD's formulas are made elsewhere some months: at factory 7 (site 44), or at a
            // factory without a site number or deleted, whose formulas go under NORD's own site.
            u.fabrication = i == 0 ? d.Parmi(std::vector<int>{0, 0, 1, 7, 7, 8, 9}) : 0;
            const std::vector<QString> genres = {QStringLiteral("AGROELEC"), QStringLiteral("NUTRICIEL"),
                                                 QStringLiteral("FERU"), QStringLiteral("TEXTE")};
            u.gestion.genre = u.mode == 3 ? QString() : d.Parmi(genres);
            if (u.mode != 3 && d.Chance(15)) u.gestion.genre = QStringLiteral("BRULVEN");
            u.usine.genre = u.mode == 1 ? QString() : d.Parmi(genres);
            // The stage the mode does not run keeps its settings, half the months.
            if (d.Chance(50)) (u.mode == 1 ? u.usine : u.mode == 3 ? u.gestion : u.usine).reste = d.Parmi(genres);
            if (u.mode == 2) u.usine.reste.clear();
            if (u.mode == 3 && d.Chance(20)) u.usine.genre = QStringLiteral("BRULVEN");
            for (const QString& etape : {gestion_etape, usine_etape}) {
                Destination& dest = u.De(etape);
                if (dest.genre.isEmpty()) continue;
                const QString nom = u.nom + QLatin1Char('_') + etape;
                if (dest.genre == QLatin1String("TEXTE")) {
                    dest.chemin = w.dossier + QStringLiteral("partage_usines/") + nom + QLatin1Char('/');
                    QDir().mkpath(dest.chemin);
                    continue;
                }
                // The prefix the writer names the tables with: a QIR base's name, a MOVANE's schema,
                // an AGROELEC's user; both AGROELEC bases of a factory in mode 2 keep the factory
                // destination's.
                if (dest.genre == QLatin1String("FERU"))
                    dest.schema =
                        QStringLiteral("QIR") + (etape == gestion_etape ? QStringLiteral("G") : QString()) + u.nom;
                else if (dest.genre == QLatin1String("NUTRICIEL"))
                    dest.schema = QStringLiteral("movane");
                else if (dest.genre == QLatin1String("BRULVEN"))
                    dest.schema = QStringLiteral("dbo");
                else
                    dest.schema = etape == usine_etape ? QStringLiteral("AGRO") : QStringLiteral("GEST");
                dest.chemin = w.dossier + nom + QStringLiteral(".DB");
                if (mariadb && dest.genre == QLatin1String("FERU") && etape == usine_etape) {
                    auto& serveur = testsupport::Serveur_mariadb::Instance();
                    serveur.Cree_base(dest.schema);
                    dest.odbc = serveur.Chaine_connexion(dest.schema);
                }
            }
            if (u.mode == 2 && u.gestion.genre == QLatin1String("AGROELEC") &&
                u.usine.genre == QLatin1String("AGROELEC"))
                u.gestion.schema = u.usine.schema;
            // ZOV for both destinations, some months: one base, written once.
            if (u.mode == 2 && u.gestion.genre == QLatin1String("BRULVEN") && d.Chance(30)) u.usine = u.gestion;
            for (const QString& etape : {gestion_etape, usine_etape}) {
                const Destination& dest = u.De(etape);
                if (!dest.Base() || (u.Servie() && etape == usine_etape)) continue;
                const platform::Connexion_ptr base = Base(dest);
                if (dest.genre == QLatin1String("NUTRICIEL"))
                    formats::Cree_tables_movane(*base);
                else if (dest.genre == QLatin1String("BRULVEN"))
                    Prepare_zov(*base);
                else
                    formats::Cree_tables_import(*base);
            }
            m.Note(QStringLiteral("usine %1 : mode %2%3%4%5")
                       .arg(u.nom)
                       .arg(u.mode)
                       .arg(u.gestion.genre.isEmpty() ? QString() : QStringLiteral(", gestion ") + u.gestion.genre,
                            u.usine.genre.isEmpty()
                                ? QString()
                                : QStringLiteral(", usine ") + u.usine.genre +
                                      (u.usine.odbc.isEmpty() ? QString() : QStringLiteral(" sur MariaDB")),
                            u.fabrication == 0
                                ? QString()
                                : QStringLiteral(", formules fabriquées par l'usine %1").arg(u.fabrication)));
        }
        // Drawn apart from the month's other draws: a month without them plays as it did.
        for (Usine_mois& u : w.usines) {
            u.confirmation = apart.Chance(50);
            u.impression = apart.Chance(30);
        }
        w.usines[1].sans_site = apart.Chance(25);
        for (const Usine_mois& u : w.usines)
            if (u.sans_site || u.confirmation || u.impression)
                m.Note(QStringLiteral("usine %1 :%2%3%4")
                           .arg(u.nom,
                                u.sans_site ? QStringLiteral(" sans numéro de site, formules venues de fichiers")
                                            : QString(),
                                u.confirmation ? QStringLiteral(" confirmation avec document") : QString(),
                                u.impression ? QStringLiteral(" transfert imprimé") : QString()));
        for (int k = 1; k <= nb_formules; ++k) courante[k] = 1;
        arrets_restants = d.Chance(80) ? d.Entre(1, 3) : 0;
    }

    // ZOV knows the raw materials and the formulas' articles (management codes G1 to G6), made at U5.
    static void Prepare_zov(platform::Connexion& base) {
        formats::Cree_tables_ZOV(base);
        for (int i = 1; i <= 4; ++i)
            base.Execute(QStringLiteral("INSERT INTO CM_ARTICLEQ (CMARQ_id, CMARQ_version_arh) VALUES (?, 1)"),
                         {QStringLiteral("M%1").arg(i)});
        for (int k = 1; k <= nb_formules; ++k)
            base.Execute(QStringLiteral("INSERT INTO CM_ARTICLEQ (CMARQ_id, CMPRS_id, CMARQ_version_arh, "
                                        "CMARQ_lieu_fabr, CMARQ_refbase) VALUES (?, 'FA', 1, 'U5', ?)"),
                         {QStringLiteral("G%1").arg(k), QStringLiteral("U%1").arg(k)});
        base.Execute(QStringLiteral("INSERT INTO CM_NUTRIMENT VALUES ('PROT', 1, 1)"));
    }

    // The month's own connection to a base, to read it and to hand to the program.
    platform::Connexion_ptr Base(const Destination& dest) {
        auto& c = connexions[dest.chemin + dest.odbc];
        if (!c || !c->Ouverte()) c = Connexion_de(dest);
        return c;
    }

    void Evenement() {
        if (m.Arret_du()) return Arret();
        const int r = d.Entre(0, 99);
        if (r < 45)
            Envoi_au_hasard(d.Chance(85));
        else if (r < 65)
            Correction();
        else if (r < 82)
            Panne();
        else if (r < 94 && arrets_restants > 0)
            Arret();
        else if (r < 96 && w.usines[0].fabrication == 7 && !fabrique_sans_site)
            Fabrique_sans_site();
        else
            Envoi_au_hasard(d.Chance(50));
    }

    // A base goes wrong or comes back: not opened with the factory, its link lost, a trigger that
    // refuses a raw material's rows; a folder that cannot be written.
    void Panne() {
        const int i = d.Entre(0, 1);
        Usine_mois& u = w.usines[size_t(i)];
        const std::vector<QString> etapes = u.Etapes();
        QString etape = d.Parmi(etapes);
        if (u.Servie()) etape = gestion_etape;
        Destination& dest = u.De(etape);
        QString panne;
        if (dest.panne.isEmpty()) {
            if (dest.genre == QLatin1String("TEXTE"))
                panne = QStringLiteral("inaccessible");
            else if (dest.genre == QLatin1String("BRULVEN"))
                panne = d.Parmi(std::vector<QString>{QStringLiteral("fermee"), QStringLiteral("coupee"),
                                                     QStringLiteral("refus"), QStringLiteral("matiere M3")});
            else
                panne = d.Parmi(std::vector<QString>{QStringLiteral("fermee"), QStringLiteral("coupee"),
                                                     QStringLiteral("refus M2"), QStringLiteral("refus M3"),
                                                     QStringLiteral("refus M3")});
        }
        Regle(u, etape, panne);
    }

    void Regle(Usine_mois& u, const QString& etape, const QString& panne) {
        Destination& dest = u.De(etape);
        if (dest.panne == panne) return;
        const bool zov = dest.genre == QLatin1String("BRULVEN");
        const QString ancienne = dest.panne;
        if (!zov && dest.panne.startsWith(QLatin1String("refus"))) Refus(dest, QString());
        if (!zov && panne.startsWith(QLatin1String("refus"))) Refus(dest, panne.mid(6));
        dest.panne = panne;
        // ZOV's refusal is its connection's; the raw materials it knows, its articles.
        if (zov) connexions.erase(dest.chemin + dest.odbc);
        if (zov && panne.startsWith(QLatin1String("matiere")))
            Base(dest)->Execute(QStringLiteral("DELETE FROM CM_ARTICLEQ WHERE CMARQ_id = ?"), {panne.mid(8)});
        if (zov && ancienne.startsWith(QLatin1String("matiere")))
            Base(dest)->Execute(QStringLiteral("INSERT INTO CM_ARTICLEQ (CMARQ_id, CMARQ_version_arh) VALUES (?, 1)"),
                                {ancienne.mid(8)});
        if (u.Servie()) u.usine.panne = panne;
        m.Note(QStringLiteral("%1 (%2, %3) : %4")
                   .arg(u.nom, etape, dest.genre, panne.isEmpty() ? QStringLiteral("rétablie") : panne));
        ouverte = -1;
    }

    // A trigger of the base refuses the rows of raw material `matiere` (none: removed).
    void Refus(const Destination& dest, const QString& matiere) {
        const bool movane = dest.genre == QLatin1String("NUTRICIEL");
        const QString table = movane ? QStringLiteral("implig") : QStringLiteral("Import_formule_comp");
        const QString colonne = movane ? QStringLiteral("CD_MPFOR") : QStringLiteral("IFCOMP_CMP");
        if (!dest.odbc.isEmpty()) {
            auto& serveur = testsupport::Serveur_mariadb::Instance();
            serveur.Sql(QStringLiteral("DROP TRIGGER IF EXISTS panne"), dest.schema);
            if (!matiere.isEmpty())
                serveur.Sql(QStringLiteral("DELIMITER //\nCREATE TRIGGER panne BEFORE INSERT ON %1 FOR EACH ROW "
                                           "BEGIN IF NEW.%2 = '%3' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                           "'ligne refusee'; END IF; END//\nDELIMITER ;\n")
                                .arg(table, colonne, matiere),
                            dest.schema);
            return;
        }
        const platform::Connexion_ptr base = Base(dest);
        base->Execute(QStringLiteral("DROP TRIGGER IF EXISTS panne"));
        if (!matiere.isEmpty())
            base->Execute(QStringLiteral("CREATE TRIGGER panne BEFORE INSERT ON %1 WHEN NEW.%2 = '%3' BEGIN SELECT "
                                         "RAISE(ABORT, 'ligne refusee'); END")
                              .arg(table, colonne, matiere));
    }

    // The factory that makes NORD's formulas is deleted, or loses its site number: NORD's formulas go
    // into QIR under its own site from then on.
    void Fabrique_sans_site() {
        fabrique_sans_site = true;
        const bool supprimee = d.Chance(50);
        foundation::base_usines->Execute(
            supprimee ? QStringLiteral("DELETE FROM USINES WHERE CODE_USINE = 7")
                      : QStringLiteral("UPDATE USINES SET CODE_USINE_ORBEN = '' WHERE CODE_USINE = 7"));
        m.Note(supprimee ? QStringLiteral("l'usine 7, qui fabrique les formules de NORD, est supprimée")
                         : QStringLiteral("l'usine 7, qui fabrique les formules de NORD, n'a plus de numéro de site"));
        ouverte = -1;
    }

    // The formulator makes a new version of a formula, and most often sends it.
    void Correction() {
        const int k = d.Entre(1, nb_formules);
        if (courante[k] >= nb_versions) return;
        ++courante[k];
        formulation::Version(foundation::OraDatabaseOrig, k, courante[k]);
        m.Note(QStringLiteral("correction de la formule %1 : version %2").arg(35000000 + k).arg(courante[k]));
        if (d.Chance(70)) Envoi(d.Entre(0, 1), {k}, true);
    }

    // The latest versions of one to three formulas, from "A produire" or from the produced ones.
    std::vector<int> Choix(bool a_produire) {
        std::vector<int> candidates;
        for (int k = 1; k <= nb_formules; ++k)
            if (Produite(k, courante[k]) != a_produire) candidates.push_back(k);
        d.Melange(candidates);
        candidates.resize(size_t(std::min(int(candidates.size()), d.Entre(1, 3))));
        return candidates;
    }

    void Envoi_au_hasard(bool a_produire) {
        const int usine = d.Entre(0, 1);
        Ouvre(usine);
        const std::vector<int> ks = Choix(a_produire);
        if (!ks.empty()) Envoi(usine, ks, a_produire);
    }

    // The versions in production, with their dates.
    std::map<std::pair<int, int>, QString> En_production() const {
        std::map<std::pair<int, int>, QString> dates;
        for (const QString& l : testsupport::Lignes(
                 foundation::OraDatabaseOrig,
                 QStringLiteral("SELECT SP_NR, VE_NR_TOON, DT_PD FROM ST_PFO WHERE DT_PD IS NOT NULL"))) {
            const QStringList c = l.split(QLatin1Char('|'));
            if (c.size() >= 3) dates[{c[0].toInt() - 35000000, c[1].toInt()}] = c[2];
        }
        return dates;
    }
    bool Produite(int k, int v) const { return En_production().count({k, v}) > 0; }

    // Workstation A opens the factory (first in the day, after another factory, after a stop): what
    // a stopped send left undone is finished, and said.
    void Ouvre(int usine) {
        if (ouverte == usine && !relance) return;
        ouverte = usine;
        relance = false;
        Applique(w, QStringLiteral("A"), w.usines[size_t(usine)],
                 [this](const Destination& dest) { return Base(dest); });
        m.Note(QStringLiteral("poste A ouvre l'usine %1").arg(w.usines[size_t(usine)].nom));
        const std::size_t depuis = m.Boites().size();
        if (const QString reprise = transfer::Acheve_envois_interrompus(); !reprise.isEmpty())
            platform::MsgBox(reprise);
        // What a stopped send left is finished from its own work folder.
        if (!w.usines[size_t(usine)].sans_site) en_reprise.clear();
        Apres(depuis, {});
    }

    // A send through the transfer command, as the window makes it: the lines of the list selected,
    // ">>>", its confirmation answered; no other question. By workstation A, or B on its own work
    // folder.
    void Envoi(int usine, const std::vector<int>& ks, bool a_produire, const QString& poste = QStringLiteral("A")) {
        if (poste == QLatin1String("A")) {
            Ouvre(usine);
        } else {
            Applique(w, poste, w.usines[size_t(usine)], [this](const Destination& dest) { return Base(dest); });
            ouverte = -1;
        }
        const Usine_mois& u = w.usines[size_t(usine)];
        std::vector<std::pair<int, int>> versions;
        for (const int k : ks)
            if (u.sans_site || Produite(k, courante[k]) != a_produire) versions.emplace_back(k, courante[k]);
        if (versions.empty()) return;
        ++evenement;
        m.Note(QStringLiteral("poste %1 envoie à %2%3 : %4")
                   .arg(poste, w.usines[size_t(usine)].nom,
                        a_produire ? QString() : QStringLiteral(" (déjà produites)"), Liste(versions)));
        const std::size_t depuis = m.Boites().size();
        QStringList inattendues;
        m.Journee_ordinaire(false);
        m.Fixe_reponses([&inattendues](const platform::Message& b) -> std::optional<platform::Reponse> {
            if (mois_formules::Confirmation_du_transfert(b)) return platform::Reponse::Oui;
            inattendues << b.texte;
            return std::nullopt;
        });
        const auto avant = etat_lu;
        dernieres_confirmations = {};
        const qsizetype pdf_avant = platform::Fichiers_pdf_ecrits().size();
        const QStringList absentes = Transfert_de(u, versions, a_produire);
        m.Fixe_reponses({});
        m.Journee_ordinaire(true);
        if (!inattendues.isEmpty()) m.Echoue(QStringLiteral("question posée : \"%1\"").arg(inattendues.front()));
        if (!absentes.isEmpty())
            m.Echoue(QStringLiteral("la liste des formules ne montre pas %1").arg(absentes.join(QStringLiteral(", "))));
        const QString fin = m.Boites().size() > depuis ? m.Boites().back().texte : QString();
        Attendues(usine, versions);
        Apres(depuis, {});
        Verifie_fin_d_envoi(usine, versions, fin);
        Verifie_detail(usine, versions);
        Verifie_confirmation(usine, versions, avant);
        Verifie_impression(usine, versions, avant, pdf_avant);
    }

    // The versions of the send (`versions`) the stage's destination took with it: a base that holds
    // one it did not hold before (`avant`), or holds one and had no fault that day; a folder whose
    // factory read it in the event.
    std::vector<std::pair<int, int>> Prises(int usine, const QString& etape,
                                            const std::vector<std::pair<int, int>>& versions,
                                            const std::map<std::pair<int, QString>, std::set<Tenue>>& avant) {
        const Usine_mois& u = w.usines[size_t(usine)];
        const Destination& dest = u.De(etape);
        std::vector<std::pair<int, int>> prises;
        for (const auto& [k, v] : versions) {
            bool prise = false;
            if (!dest.Base()) {
                for (const Formule_vue& f : recues.Recues_pendant({usine, etape}, evenement))
                    prise |= f.k == k && f.v == v;
            } else if (Tient_version(usine, etape, k, v)) {
                const auto a = avant.find({usine, etape});
                prise = dest.panne.isEmpty() || a == avant.end() || !a->second.count(Cle(u, dest, k, v));
            }
            if (prise) prises.emplace_back(k, v);
        }
        return prises;
    }

    // The versions a confirmation document or a print names ("ALIMENT k Vv").
    static std::set<std::pair<int, int>> Noms_dans(const QString& texte) {
        std::set<std::pair<int, int>> noms;
        for (const Formule_vue& f : mois_formules::Noms_dans(texte)) noms.insert({f.k, f.v});
        return noms;
    }
    static QString Document_de(const testsupport::Courriel_recu& c) {
        for (const testsupport::Piece_jointe_recue& p : c.pieces_jointes)
            if (p.nom == QLatin1String("~FORMULES.DOC")) return QString::fromLatin1(p.contenu);
        return {};
    }

    // The factory office's confirmation of a send that ran to its end: one mail when its destination
    // took some of the send, none when it holds none of it, its document naming each version taken
    // (Verifie sees that it names none the destination lacks).
    void Verifie_confirmation(int usine, const std::vector<std::pair<int, int>>& versions,
                              const std::map<std::pair<int, QString>, std::set<Tenue>>& avant) {
        const Usine_mois& u = w.usines[size_t(usine)];
        const std::vector<testsupport::Courriel_recu>& recus = dernieres_confirmations[size_t(usine)];
        if (!u.confirmation || u.mode == 1) {
            if (!recus.empty()) m.Echoue(QStringLiteral("courriel de confirmation inattendu à %1").arg(u.Bureau()));
            return;
        }
        const std::vector<std::pair<int, int>> prises = Prises(usine, usine_etape, versions, avant);
        bool une_tenue = false;
        for (const auto& [k, v] : versions) une_tenue |= Tient_version(usine, usine_etape, k, v);
        if (!prises.empty() && recus.size() != 1)
            m.Echoue(QStringLiteral("%1 courriel(s) de confirmation pour l'envoi à %2, qui en a reçu %3")
                         .arg(recus.size())
                         .arg(u.nom, Liste(prises)));
        if (!une_tenue && !recus.empty())
            m.Echoue(QStringLiteral("courriel de confirmation d'un envoi dont %1 n'a rien reçu").arg(u.nom));
        for (const testsupport::Courriel_recu& c : recus) {
            const auto noms = Noms_dans(Document_de(c));
            for (const auto& [k, v] : prises)
                if (!noms.count({k, v}))
                    m.Echoue(QStringLiteral("le document de confirmation de %1 ne nomme pas %2, qu'elle a reçue")
                                 .arg(u.nom, mois_formules::Affichee({k, {}, v})));
        }
    }

    // "Imprimer le transfert": the print names each version the stage that prints (the factory's, the
    // management's at a management-only factory) took with the send, and none it lacks; nothing is
    // printed when it holds none of them.
    void Verifie_impression(int usine, const std::vector<std::pair<int, int>>& versions,
                            const std::map<std::pair<int, QString>, std::set<Tenue>>& avant, qsizetype pdf_avant) {
        const Usine_mois& u = w.usines[size_t(usine)];
        if (!u.impression) return;
        const QString etape = u.mode == 1 ? gestion_etape : usine_etape;
        QString imprime;
        for (const QString& pdf : platform::Fichiers_pdf_ecrits().mid(pdf_avant))
            imprime += testsupport::Texte_pdf(pdf);
        const auto noms = Noms_dans(imprime);
        for (const auto& [k, v] : Prises(usine, etape, versions, avant))
            if (!noms.count({k, v}))
                m.Echoue(
                    QStringLiteral("le transfert imprimé pour %1 ne montre pas %2, que sa destination (%3) a reçue")
                        .arg(u.nom, mois_formules::Affichee({k, {}, v}), etape));
        for (const auto& [k, v] : noms)
            if (!Tient_version(usine, etape, k, v))
                m.Echoue(QStringLiteral("le transfert imprimé pour %1 montre %2, que sa destination (%3) n'a pas")
                             .arg(u.nom, mois_formules::Affichee({k, {}, v}), etape));
    }

    static QString Liste(const std::vector<std::pair<int, int>>& versions) {
        QStringList noms;
        for (const auto& [k, v] : versions) noms << mois_formules::Affichee({k, {}, v});
        return noms.join(QStringLiteral(", "));
    }

    // The site the factory's rows go under in a base of that kind: QIR's the site that makes the
    // formulas (the factory's own when that one is unknown or has none), the others' the factory's.
    QString Site(const Usine_mois& u, const Destination& dest) const {
        if (dest.genre == QLatin1String("NUTRICIEL") || dest.genre == QLatin1String("BRULVEN")) return {};
        if (dest.genre == QLatin1String("FERU") && u.fabrication == 7 && !fabrique_sans_site)
            return QStringLiteral("44");
        return QStringLiteral("35");
    }

    // What each stage's base must hold after a send that ran to its end: every version it could take.
    void Attendues(int usine, const std::vector<std::pair<int, int>>& versions) {
        const Usine_mois& u = w.usines[size_t(usine)];
        for (const QString& etape : u.Etapes()) {
            const Destination& dest = u.De(etape);
            if (!dest.Base() || u.Refuse(etape)) continue;
            if (dest.panne == QLatin1String("fermee") || dest.panne == QLatin1String("coupee")) continue;
            for (const auto& [k, v] : versions) {
                // Refused: the rows of a raw material it has (all, for ZOV's history), or a raw material
                // ZOV does not know.
                const QString matiere = dest.panne.section(QLatin1Char(' '), 1);
                if (dest.panne.startsWith(QLatin1String("refus")) || dest.panne.startsWith(QLatin1String("matiere")))
                    if (matiere.isEmpty() || matiere.mid(1).toInt() <= Lignes_de(k)) continue;
                Attendue(usine, etape, k, v);
            }
        }
    }

    // The version now expected in the stage's base: ZOV keeps one version of a formula, the
    // latest written; the import tables keep each version.
    void Attendue(int usine, const QString& etape, int k, int v) {
        const Usine_mois& u = w.usines[size_t(usine)];
        const Destination& dest = u.De(etape);
        std::set<Tenue>& voulues = attendues[{usine, etape}];
        const Tenue cle = Cle(u, dest, k, v);
        if (dest.genre == QLatin1String("BRULVEN"))
            std::erase_if(voulues, [&](const Tenue& t) { return std::get<1>(t) == std::get<1>(cle); });
        voulues.insert(cle);
    }

    Tenue Cle(const Usine_mois& u, const Destination& dest, int k, int v) const {
        const QString code =
            dest.genre == QLatin1String("BRULVEN") ? QStringLiteral("G%1").arg(k) : QStringLiteral("U%1").arg(k);
        return {Site(u, dest), code, v};
    }

    // What a base holds: each version's key, and what does not hold (a version twice or partial).
    std::set<Tenue> Tient(const Destination& dest, QStringList& fautes) {
        std::set<Tenue> tenues;
        const platform::Connexion_ptr base = Base(dest);
        QStringList lignes;
        if (dest.genre == QLatin1String("NUTRICIEL"))
            lignes = testsupport::Lignes(
                base, QStringLiteral("SELECT '', CD_FORM, CD_VER, (SELECT count(*) FROM implig l WHERE "
                                     "l.CD_FORM = f.CD_FORM AND l.CD_VER = f.CD_VER), -1 FROM impform f"));
        else if (dest.genre == QLatin1String("BRULVEN"))
            lignes = testsupport::Lignes(
                base, QStringLiteral("SELECT '', CMARQ_id, FRMEC_version, (SELECT count(*) FROM FORMULEQ_MP l WHERE "
                                     "l.CMARQ_id = f.CMARQ_id AND l.FRMEC_version = f.FRMEC_version), -1 FROM "
                                     "FORMULEQ f"));
        else
            lignes = testsupport::Lignes(
                base, QStringLiteral("SELECT IF_CUSI, IF_CODE, IF_IND, (SELECT count(*) FROM Import_formule_comp c "
                                     "WHERE c.IFCOMP_CUSI = f.IF_CUSI AND c.IFCOMP_CODE = f.IF_CODE AND c.IFCOMP_IND "
                                     "= f.IF_IND), IF_NB_COMP FROM Import_formule f"));
        for (const QString& l : lignes) {
            const QStringList c = l.split(QLatin1Char('|'));
            const Tenue t{c.value(0) == QLatin1String("<null>") ? QString() : c.value(0), c.value(1),
                          c.value(2).toInt()};
            const int k = c.value(1).mid(1).toInt();
            if (!tenues.insert(t).second)
                fautes << QStringLiteral("%1 tient deux fois %2/%3").arg(dest.chemin, c.value(1), c.value(2));
            if (c.value(3).toInt() != Lignes_de(k) ||
                (c.value(4) != QLatin1String("-1") && c.value(4).toInt() != Lignes_de(k)))
                fautes << QStringLiteral("%1 tient %2/%3 incomplète (%4 lignes)")
                              .arg(dest.chemin, c.value(1), c.value(2), c.value(3));
            if (dest.genre != QLatin1String("NUTRICIEL") && dest.genre != QLatin1String("BRULVEN") &&
                c.value(0).trimmed().isEmpty())
                fautes << QStringLiteral("%1 tient %2/%3 sous un site vide").arg(dest.chemin, c.value(1), c.value(2));
        }
        return tenues;
    }

    // Whether the stage holds version v of formula k now (a folder: its factory read it once), under
    // the site its rows go under now, or under any (written before the factory that makes the
    // formulas went).
    bool Tient_version(int usine, const QString& etape, int k, int v, bool tout_site = false) {
        const Usine_mois& u = w.usines[size_t(usine)];
        const Destination& dest = u.De(etape);
        if (!dest.Base()) return recues.Fois_recue({usine, etape}, {k, {}, v}) > 0;
        const Tenue cle = Cle(u, dest, k, v);
        if (!tout_site) return etat_lu[{usine, etape}].count(cle) > 0;
        // ZOV keeps a formula's latest version, and the others in its history.
        const std::set<Tenue>& lues =
            dest.genre == QLatin1String("BRULVEN") ? histoire_lue[{usine, etape}] : etat_lu[{usine, etape}];
        return std::any_of(lues.begin(), lues.end(),
                           [&](const Tenue& t) { return std::get<1>(t) == std::get<1>(cle) && std::get<2>(t) == v; });
    }

    // After an event: the folders read, then the checks.
    void Apres(std::size_t depuis, const QStringList& ailleurs) {
        Lis();
        Verifie(depuis, ailleurs);
    }

    void Lis() {
        QStringList fautes;
        for (int usine = 0; usine < 2; ++usine)
            for (const QString& etape : w.usines[size_t(usine)].Etapes()) {
                const Destination& dest = w.usines[size_t(usine)].De(etape);
                if (dest.Base()) {
                    etat_lu[{usine, etape}] = Tient(dest, fautes);
                    if (dest.genre == QLatin1String("BRULVEN"))
                        for (const QString& l : testsupport::Lignes(
                                 Base(dest), QStringLiteral("SELECT CMARH_id, FRMEC_version FROM FORMULEH")))
                            histoire_lue[{usine, etape}].insert(
                                {QString(), l.section(QLatin1Char('|'), 0, 0), l.section(QLatin1Char('|'), 1).toInt()});
                    continue;
                }
                for (const QString& nom : QDir(dest.chemin).entryList(QDir::Files))
                    if (lus.Nouveau(dest.chemin + nom))
                        fautes << recues.Recoit({usine, etape}, dest.chemin + nom,
                                                testsupport::Lit_fichier(dest.chemin + nom), true, evenement);
            }
        if (!fautes.isEmpty()) m.Echoue(fautes.join(QStringLiteral(" ; ")));
        for (const testsupport::Courriel_recu& c : smtp.Prend_messages())
            for (int usine = 0; usine < 2; ++usine)
                if (c.Entete("to").contains(w.usines[size_t(usine)].Bureau()))
                    confirmations[size_t(usine)].push_back(c);
    }

    // What users trust after every event.
    void Verifie(std::size_t depuis, const QStringList& ailleurs) {
        // Each base holds exactly what it was sent on a day it could take it, whole and once.
        for (int usine = 0; usine < 2; ++usine) {
            const Usine_mois& u = w.usines[size_t(usine)];
            for (const QString& etape : {gestion_etape, usine_etape}) {
                const Destination& dest = u.De(etape);
                if (!dest.Base()) continue;
                QStringList fautes;
                const std::set<Tenue>& tenues = etat_lu[{usine, etape}];
                const std::set<Tenue>& voulues = attendues[{usine, etape}];
                for (const Tenue& t : tenues)
                    if (!voulues.count(t))
                        fautes << QStringLiteral("%1 (%2) tient %3/%4 sous le site '%5', qui ne devait pas y être")
                                      .arg(u.nom, etape, std::get<1>(t))
                                      .arg(std::get<2>(t))
                                      .arg(std::get<0>(t));
                for (const Tenue& t : voulues)
                    if (!tenues.count(t))
                        fautes << QStringLiteral("%1 (%2, %3) n'a pas %4/%5 sous le site '%6'")
                                      .arg(u.nom, etape, dest.genre, std::get<1>(t))
                                      .arg(std::get<2>(t))
                                      .arg(std::get<0>(t));
                if (!fautes.isEmpty()) m.Echoue(fautes.join(QStringLiteral(" ; ")));
            }
        }
        // A confirmation document never names a version its factory's destination lacks.
        for (int usine = 0; usine < 2; ++usine) {
            for (const testsupport::Courriel_recu& c : confirmations[size_t(usine)]) {
                for (const auto& [k, v] : Noms_dans(Document_de(c)))
                    if (!Tient_version(usine, usine_etape, k, v))
                        m.Echoue(QStringLiteral("le document de confirmation de %1 nomme %2, qu'elle n'a pas")
                                     .arg(w.usines[size_t(usine)].nom, mois_formules::Affichee({k, {}, v})));
                dernieres_confirmations[size_t(usine)].push_back(c);
            }
            confirmations[size_t(usine)].clear();
        }
        // In production exactly when the destination that decides it holds it.
        const auto production = En_production();
        for (int k = 1; k <= nb_formules; ++k)
            for (int v = 1; v <= courante[k]; ++v) {
                bool tenue = false;
                for (int usine = 0; usine < 2; ++usine)
                    if (const auto etape = w.usines[size_t(usine)].Decide())
                        tenue = tenue || Tient_version(usine, *etape, k, v, true);
                const bool produite = production.count({k, v}) > 0;
                bool plus_recente = false;
                for (const auto& [cle, date] : production) plus_recente |= cle.first == k && cle.second > v;
                if (produite && !tenue)
                    m.Echoue(QStringLiteral("la version %1/%2 est en production sans que la destination d'aucune "
                                            "usine qui en décide l'ait")
                                 .arg(35000000 + k)
                                 .arg(v));
                if (tenue && !produite && !plus_recente && !en_reprise.count({k, v}))
                    m.Echoue(QStringLiteral("la version %1/%2 est dans la destination d'une usine sans être en "
                                            "production")
                                 .arg(35000000 + k)
                                 .arg(v));
            }
        // What a finished stopped send says it put into production is; what it says a newer version
        // overtook is not, the newer one is.
        for (const QString& texte : m.Textes_depuis(depuis) + ailleurs) {
            if (!texte.contains(QStringLiteral("Un envoi de formules arrêté avant sa fin"))) continue;
            const auto dit = [&](const QString& cles, const QString& phrase) {
                static const QRegularExpression cle(QStringLiteral("(\\d{8})/(\\d+)"));
                for (auto it = cle.globalMatch(cles); it.hasNext();) {
                    const auto c = it.next();
                    const int k = c.captured(1).toInt() - 35000000, v = c.captured(2).toInt();
                    bool plus_recente = false;
                    for (const auto& [cle_p, date] : production) plus_recente |= cle_p.first == k && cle_p.second > v;
                    if (phrase.contains(QStringLiteral("maintenant")) && !production.count({k, v}))
                        m.Echoue(QStringLiteral("la reprise dit mise en production la version %1, qui ne l'est pas")
                                     .arg(c.captured(0)));
                    if (phrase.contains(QStringLiteral("plus récente")) && (production.count({k, v}) || !plus_recente))
                        m.Echoue(QStringLiteral("la reprise dit la version %1 dépassée par une plus récente en "
                                                "production, ce qui n'est pas")
                                     .arg(c.captured(0)));
                }
            };
            const QStringList lignes = texte.split(QLatin1Char('\n'));
            if (lignes.size() == 1)
                dit(texte.section(QStringLiteral(" à l'usine"), 0, 0),
                    texte.section(QStringLiteral("production :"), 1));
            for (const QString& ligne : lignes.mid(1))
                dit(ligne.section(QStringLiteral(" : "), 0, 0), ligne.section(QStringLiteral(" : "), 1));
        }
        m.Verifie_sans_question();
    }

    // What the send's end says: every formula it does not list as not sent to a stage is there.
    void Verifie_fin_d_envoi(int usine, const std::vector<std::pair<int, int>>& versions, const QString& fin) {
        const Usine_mois& u = w.usines[size_t(usine)];
        if (!fin.startsWith(QStringLiteral("Transfert terminé")))
            m.Echoue(QStringLiteral("l'envoi finit sans son message de fin : \"%1\"").arg(fin));
        for (const QString& etape : u.Etapes()) {
            const QString titre = etape == usine_etape ? QStringLiteral("En usine :") : QStringLiteral("En gestion :");
            const qsizetype debut_liste = fin.indexOf(titre);
            const QString liste =
                debut_liste < 0 ? QString() : fin.mid(debut_liste).section(QStringLiteral("\n\n"), 0, 0);
            for (const auto& [k, v] : versions) {
                const bool dite_non_envoyee = liste.contains(mois_formules::Affichee({k, {}, v}));
                const bool tenue = Tient_version(usine, etape, k, v);
                if (!dite_non_envoyee && !tenue)
                    m.Echoue(QStringLiteral("l'envoi ne dit pas que %1 n'est pas allée à %2 (%3), qui ne l'a pas")
                                 .arg(mois_formules::Affichee({k, {}, v}), u.nom, etape));
                // A base that took it this send is not said to lack it (a folder rewritten may hold
                // it from before).
                if (dite_non_envoyee && tenue && u.De(etape).Base() && u.De(etape).panne.isEmpty())
                    m.Echoue(QStringLiteral("l'envoi dit que %1 n'est pas allée à %2 (%3), qui l'a reçue")
                                 .arg(mois_formules::Affichee({k, {}, v}), u.nom, etape));
            }
        }
    }

    // The QIR line of the formula detail as the user opens it on a version (its window shown, read,
    // closed).
    static QString Ligne_qir_du_detail(int k, int v) {
        transfer::FRM_formule_detail fenetre;
        fenetre.TXT_spec->setText(QString::number(35000000 + k));
        fenetre.TXT_nom->setText(mois_formules::Nom({k, {}, v}));
        fenetre.TXT_ver->setText(QString::number(10 * v));
        fenetre.TXT_ver_toon->setText(QString::number(v));
        fenetre.Fixe_origine(QStringLiteral("ORBEN"));
        fenetre.show();
        const QString ligne = fenetre.ZLB_alerte1->isVisible() ? fenetre.ZLB_alerte1->text() : QString();
        fenetre.close();
        return ligne;
    }

    // The formula detail's check finds in QIR each version the send wrote there, and no other; the
    // detail's window says it of the send's first version, or, QIR's link lost, that it could not
    // check.
    void Verifie_detail(int usine, const std::vector<std::pair<int, int>>& versions) {
        const Usine_mois& u = w.usines[size_t(usine)];
        std::optional<QString> etape;
        if (u.mode != 1 && u.usine.genre == QLatin1String("FERU"))
            etape = usine_etape;
        else if (u.mode != 3 && u.gestion.genre == QLatin1String("FERU"))
            etape = gestion_etape;
        if (!etape) {
            // No QIR among the destinations the send writes into: nothing to say of QIR.
            for (const auto& [k, v] : versions)
                if (const auto dit = transfer::Presence_dans_qir(essai_envoi::Formule(k, v)))
                    m.Echoue(QStringLiteral("le détail de la formule dit %1 %2 dans QIR de %3, où l'envoi n'écrit pas")
                                 .arg(*dit ? QStringLiteral("présente") : QStringLiteral("absente"),
                                      mois_formules::Affichee({k, {}, v}), u.nom));
            return;
        }
        const auto [k1, v1] = versions.front();
        if (u.De(*etape).panne == QLatin1String("coupee")) {
            const QString ligne = Ligne_qir_du_detail(k1, v1);
            if (!ligne.startsWith(QStringLiteral("Impossible de vérifier si cette version de formule est dans QIR")))
                m.Echoue(QStringLiteral("QIR de %1 injoignable, la ligne QIR du détail de %2 dit : \"%3\"")
                             .arg(u.nom, mois_formules::Affichee({k1, {}, v1}), ligne));
            return;
        }
        if (!u.De(*etape).panne.isEmpty()) return;
        const QString ligne = Ligne_qir_du_detail(k1, v1);
        const QString attendue = Tient_version(usine, *etape, k1, v1)
                                     ? QStringLiteral("Cette version de formule est dans QIR")
                                     : QStringLiteral("Cette version de formule n'est pas dans QIR !");
        if (ligne != attendue)
            m.Echoue(QStringLiteral("la ligne QIR du détail de %1 dit \"%2\" au lieu de \"%3\"")
                         .arg(mois_formules::Affichee({k1, {}, v1}), ligne, attendue));
        for (const auto& [k, v] : versions) {
            const std::optional<bool> dit = transfer::Presence_dans_qir(essai_envoi::Formule(k, v));
            const bool tenue = Tient_version(usine, *etape, k, v);
            if (dit != std::optional<bool>(tenue))
                m.Echoue(QStringLiteral("le détail de la formule dit %1 %2 dans QIR de %3, qui %4")
                             .arg(dit ? (*dit ? QStringLiteral("présente") : QStringLiteral("absente"))
                                      : QStringLiteral("introuvable"),
                                  mois_formules::Affichee({k, {}, v}), u.nom,
                                  tenue ? QStringLiteral("l'a") : QStringLiteral("ne l'a pas")));
        }
    }

    // The workstation killed at a production date of a send, started again at the next event.
    // At a production date ("production"), or at a row written into an outside base, in the middle of
    // a formula's transaction ("ecriture").
    void Arret() {
        const std::optional<QString> du = m.Arret_du();
        const QString genre = du             ? du->section(QLatin1Char(' '), 0, 0)
                              : d.Chance(35) ? QStringLiteral("ecriture")
                                             : QStringLiteral("production");
        const bool ecriture = genre == QLatin1String("ecriture");
        int rang = du ? du->section(QLatin1Char(' '), 1).toInt() : ecriture ? d.Entre(1, 6) : (d.Chance(65) ? 1 : 2);
        rang = std::max(rang, 1);
        // A factory whose send decides production, or a base a send writes into.
        std::vector<std::pair<int, QString>> candidates;
        for (int i = 0; i < 2; ++i) {
            const Usine_mois& u = w.usines[size_t(i)];
            if (!ecriture && u.Decide()) candidates.emplace_back(i, *u.Decide());
            if (ecriture)
                for (const QString& etape : u.Etapes())
                    if (u.De(etape).Base() && !(u.Servie() && etape == usine_etape) && !u.Refuse(etape) &&
                        u.De(etape).panne != QLatin1String("fermee") && u.De(etape).panne != QLatin1String("coupee"))
                        candidates.emplace_back(i, etape);
        }
        if (candidates.empty()) {
            --arrets_restants;
            return Envoi_au_hasard(true);
        }
        const auto [usine, etape_arretee] = d.Parmi(candidates);
        Ouvre(usine);
        std::vector<std::pair<int, int>> versions;
        for (const int k : Choix(true)) versions.emplace_back(k, courante[k]);
        if (versions.empty()) return;
        --arrets_restants;
        ++evenement;
        m.Note(ecriture ? QStringLiteral("poste A envoie à %1 : %2, et s'arrête net à la ligne %3 écrite dans sa base "
                                         "(%4)")
                              .arg(w.usines[size_t(usine)].nom, Liste(versions))
                              .arg(rang)
                              .arg(etape_arretee)
                        : QStringLiteral("poste A envoie à %1 : %2, et s'arrête net à la date de production %3")
                              .arg(w.usines[size_t(usine)].nom, Liste(versions))
                              .arg(rang));
        const QString boites = w.dossier + QStringLiteral("boites-%1").arg(evenement);
        QJsonArray formules;
        for (const auto& [k, v] : versions) formules.append(QJsonObject{{"k", k}, {"v", v}});
        const QJsonObject o{{"monde", Json(w)},   {"usine", usine},   {"formules", formules},
                            {"a_produire", true}, {"arret", genre},   {"etape", etape_arretee},
                            {"rang", rang},       {"boites", boites}, {"marque", w.dossier + QStringLiteral("arret")}};
        const std::size_t depuis = m.Boites().size();
        const auto avant = etat_lu;
        dernieres_confirmations = {};
        const bool fait = Arrete_au_point(
            m, QStringLiteral("mois_bases_envoi"), {QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))},
            w.dossier + QStringLiteral("arret"), std::nullopt, genre + QLatin1Char(' ') + QString::number(rang));
        const mois_formules::Boites_du_poste boites_vues = mois_formules::Lit_boites(boites);
        const QStringList& vues = boites_vues.textes;
        for (const QString& t : vues)
            m.Note(QStringLiteral("boîte du poste arrêté : \"%1\"").arg(QString(t).replace('\n', " / ")));
        if (!boites_vues.questions.isEmpty())
            m.Echoue(QStringLiteral("question posée au poste arrêté : \"%1\"").arg(boites_vues.questions.front()));
        if (!boites_vues.absentes.isEmpty())
            m.Echoue(QStringLiteral("la liste des formules du poste arrêté ne montre pas %1")
                         .arg(boites_vues.absentes.join(QStringLiteral(", "))));
        relance = true;
        if (!fait) {
            // Ran to its end first: a send like any other.
            Attendues(usine, versions);
            Apres(depuis, vues);
            Verifie_fin_d_envoi(usine, versions, vues.value(vues.size() - 1));
            Verifie_confirmation(usine, versions, avant);
            return;
        }
        // Killed: what each base took of the send stands (a formula's rows are committed before its
        // date); those the deciding destination holds wait for the restart to go into production.
        const Usine_mois& u = w.usines[size_t(usine)];
        for (const QString& etape : u.Etapes()) {
            const Destination& dest = u.De(etape);
            if (!dest.Base()) continue;
            QStringList fautes;
            const std::set<Tenue> tenues = Tient(dest, fautes);
            for (const auto& [k, v] : versions)
                if (tenues.count(Cle(u, dest, k, v))) Attendue(usine, etape, k, v);
        }
        Lis();
        for (const auto& [k, v] : versions)
            if (u.Decide() && Tient_version(usine, *u.Decide(), k, v) && !Produite(k, v)) en_reprise.insert({k, v});
        Verifie(depuis, vues);
        // Meanwhile, workstation B, on its own work folder, corrects a formula the stopped send
        // delivered without its production date and sends it: the restart finds it overtaken.
        if (en_reprise.empty() || !d.Chance(50)) return;
        std::vector<int> sans_date;
        for (const auto& [k, v] : en_reprise)
            if (courante[k] < nb_versions) sans_date.push_back(k);
        if (sans_date.empty()) return;
        const int k = d.Parmi(sans_date);
        ++courante[k];
        formulation::Version(foundation::OraDatabaseOrig, k, courante[k]);
        m.Note(QStringLiteral("correction de la formule %1 : version %2").arg(35000000 + k).arg(courante[k]));
        Envoi(usine, {k}, true, QStringLiteral("B"));
    }

    // The month's end: every base and folder back; each factory is sent every formula's latest
    // version, and then holds it in each destination.
    void Fin_du_mois() {
        m.Va_a(QDateTime(debut.date().addDays(28), QTime(8, 0)));
        m.Note(QStringLiteral("fin du mois : les bases sont rétablies"));
        for (Usine_mois& u : w.usines)
            for (const QString& etape : u.Etapes()) Regle(u, etape, QString());
        std::vector<int> toutes;
        for (int k = 1; k <= nb_formules; ++k) toutes.push_back(k);
        for (int usine = 0; usine < 2; ++usine) {
            m.Avance(600);
            Envoi(usine, toutes, true);
            Envoi(usine, toutes, false);
        }
        for (int usine = 0; usine < 2; ++usine)
            for (const QString& etape : w.usines[size_t(usine)].Etapes())
                for (int k = 1; k <= nb_formules; ++k)
                    if (!w.usines[size_t(usine)].Refuse(etape) && !Tient_version(usine, etape, k, courante[k]))
                        m.Echoue(QStringLiteral("à la fin du mois, %1 (%2) n'a pas %3")
                                     .arg(w.usines[size_t(usine)].nom, etape,
                                          mois_formules::Affichee({k, {}, courante[k]})));
        m.Note(QStringLiteral("fin du mois : %1 arrêt(s) de poste fait(s) sur %2 tenté(s)")
                   .arg(m.Arrets_faits())
                   .arg(m.Arrets_tentes()));
    }

    Mois& m;
    Tirage& d;
    testsupport::Serveur_smtp& smtp;
    Tirage apart;  // the draws a month without them did not make
    Monde w;
    QDateTime debut;
    std::map<int, int> courante;  // the latest version of each formula
    std::map<QString, platform::Connexion_ptr> connexions;
    std::map<std::pair<int, QString>, std::set<Tenue>> attendues;     // by factory and stage
    std::set<std::pair<int, int>> en_reprise;                         // delivered by a stopped send, until the restart
    std::map<std::pair<int, QString>, std::set<Tenue>> etat_lu;       // what each base held when last read
    std::map<std::pair<int, QString>, std::set<Tenue>> histoire_lue;  // what each ZOV base ever held
    // The confirmation mails each factory's office received since the last event, and with the
    // last send.
    std::array<std::vector<testsupport::Courriel_recu>, 2> confirmations, dernieres_confirmations;
    mois_formules::Receptions recues;
    mois_formules::Fichiers_lus lus;
    bool fabrique_sans_site = false;  // factory 7 deleted, or its site number removed
    int ouverte = -1;                 // the factory open on workstation A
    bool relance = false;
    int evenement = 0;
    int arrets_restants = 0;
};

void Joue_les_graines(const std::vector<std::uint64_t>& graines) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    Joue(QStringLiteral("bases"), graines, debut_mois, [&smtp](Mois& m) {
        smtp.Prend_messages();
        Mois_bases(m, smtp).Joue();
        if (qEnvironmentVariableIsSet("TRACE_MOIS")) fprintf(stderr, "%s\n", qPrintable(m.Evenements().join('\n')));
    });
}

TEST(MoisFormulesBases, Graines) { Joue_les_graines(Graines({1, 2, 3})); }

// The months that failed once, each for its own reason.
// 61: a management-only factory sending into QIR kept its factory destination's QIR settings: the
// formula detail looked the versions up there, where the send never writes, and found nothing.
// 30, 40: mode 2, the management destination ZOV, which did not know a raw material of the one
// formula sent: its refusal kept the factory's destination from being sent it, and the user was told
// only of the management destination.
TEST(MoisFormulesBases, GrainesNommees) { Joue_les_graines({61, 30, 40}); }

}  // namespace
