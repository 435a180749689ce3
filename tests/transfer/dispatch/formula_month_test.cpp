// The formula send's simulated month: two factories of one site (NORD and SUD), two workstations (A
// and B) on a shared work folder or each on its own, four weeks of ordinary days drawn from a seed.
// Formulators send the latest versions of formulas, with their active supplemented formulas, from the
// list "A produire" or again from the produced ones; they correct formulas, force some, switch a
// supplemented formula off and on; the factories' FTP servers, each of its kind all month, go down
// and come back, and have the faults of a bad day; a factory's destination changes (its server, its
// folder, mail or a folder until the server is back, its format), also while formulas wait for the
// old one; a workstation is killed at a marked step and started again (a stop the send did not reach
// is tried again); two workstations of a shared work folder send at once. Some months (drawn apart,
// so that the others play as they did) a factory's destination is the production information system
// ZOV (factory only, or ZOV for both destinations), which some days cannot be reached or does not
// know a raw material, and a factory's office is mailed the formulas' document
// with its confirmation. Every send is the transfer
// command the window runs (its lists, ">>>", its confirmation), against the real local FTP and mail
// servers and the formulation stand-in. After every event the month checks what the factories must
// trust (see Verifie), from what their servers' journals, their folders and mailboxes say they
// received (formula_month_model.h).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <array>
#include <set>

#include "common/child_program.h"
#include "common/simulation.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formats/database_exports/export_common.h"
#include "formats/database_exports/outside_schemas.h"
#include "formula/formulation/formulation_schema.h"
#include "formula/sent_list/sent_list.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/services/ftp.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/database/recording_connection.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/actions/transfer_actions.h"
#include "transfer/command/transfer_command.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/dispatch/formula_deliveries.h"
#include "transfer/dispatch/formula_month_model.h"
#include "transfer/dispatch/formula_month_world.h"
#include "transfer/dispatch/pending_ftp.h"
#include "transfer/lists/list_lines.h"
#include "transfer/lists/list_queries.h"
#include "transfer/opening/factory_opening.h"

namespace {

using namespace testsupport::simulation;
using mois_formules::Etape_usine;
using mois_formules::Formule_vue;

const QDateTime debut_mois(QDate(2026, 3, 2), QTime(7, 0));
constexpr int nb_formules = 6;
constexpr int nb_versions = 9;
// 0 NORD's, 1 SUD's, 2 the management files', 3 and 4 where NORD and SUD move.
constexpr int nb_serveurs = 5;
const QString med = QStringLiteral("MED");
const QString usine_etape = QStringLiteral("usine");
const QString gestion_etape = QStringLiteral("gestion");

// A stage's destination.
struct Destination {
    QString genre;     // "FTP", "EMAIL", "TEXTE", "BRULVEN" (ZOV)
    QString format;    // "DAT", "LIM", "RJE"
    QString nom;       // the file's name; empty for RJE (a file per formula)
    int rang = 0;      // its FTP server
    QString dossier;   // its folder on the server ("" the root)
    QString courriel;  // its recipients
};

struct Usine_mois {
    int code = 0;
    QString nom;
    int mode = 3;
    Destination usine, gestion;
    bool confirmation = false;
    bool document = false;  // the confirmation carries the formulas' document
    QString zov;            // its ZOV base's stand-in, when a destination is ZOV
    QString panne_zov;      // "": none; "coupee": its link lost; "matiere M3": it does not know formula 2's M3
    QString Minuscule() const { return nom.toLower(); }
    // The stages whose destination is its ZOV base (one write serves both in mode 2).
    std::vector<QString> Etapes_zov() const {
        std::vector<QString> e;
        if (usine.genre == QLatin1String("BRULVEN")) e.push_back(QStringLiteral("usine"));
        if (mode == 2 && gestion.genre == QLatin1String("BRULVEN")) e.push_back(QStringLiteral("gestion"));
        return e;
    }
};

// What the workstations (and a workstation started apart, to be killed) share.
struct Monde {
    QString dossier;
    bool partage = false;  // one work folder for A and B
    bool rje_systematique = false;
    QString smtp;
    QStringList hotes;  // each FTP server's
    QString silence;    // the file that exists while one of them hangs (Parc_ftp::Silence)
    std::array<Usine_mois, 2> usines;

    QString Travail(const QString& poste) const {
        return dossier + (partage ? QStringLiteral("commun") : poste) + QStringLiteral("/TEMP/TEMP35/");
    }
    QString Adresse(const Destination& d) const {
        return QStringLiteral("ftp://usine:m0t@passe@") + hotes.value(d.rang) +
               (d.dossier.isEmpty() ? QString() : QLatin1Char('/') + d.dossier);
    }
    QString Dossier_local(const QString& poste, const Usine_mois& u, const Destination& d, const QString& etape) const {
        // A folder destination is the factory's share; the others' files are the workstation's.
        if (d.genre == QLatin1String("TEXTE"))
            return dossier + QStringLiteral("partage_usines/") + u.nom + QLatin1Char('/') + etape + QLatin1Char('/');
        return dossier + poste + QLatin1Char('/') + u.nom + QLatin1Char('/') + etape + QLatin1Char('/');
    }
};

QJsonObject Json(const Destination& d) {
    return {{"genre", d.genre}, {"format", d.format},   {"nom", d.nom},
            {"rang", d.rang},   {"dossier", d.dossier}, {"courriel", d.courriel}};
}
Destination Destination_de(const QJsonObject& o) {
    return {o["genre"].toString(), o["format"].toString(),  o["nom"].toString(),
            o["rang"].toInt(),     o["dossier"].toString(), o["courriel"].toString()};
}
QJsonObject Json(const Monde& w) {
    QJsonArray usines;
    for (const Usine_mois& u : w.usines)
        usines.append(QJsonObject{{"code", u.code},
                                  {"nom", u.nom},
                                  {"mode", u.mode},
                                  {"usine", Json(u.usine)},
                                  {"gestion", Json(u.gestion)},
                                  {"confirmation", u.confirmation},
                                  {"document", u.document},
                                  {"zov", u.zov},
                                  {"panne_zov", u.panne_zov}});
    return {{"dossier", w.dossier},
            {"partage", w.partage},
            {"rje", w.rje_systematique},
            {"smtp", w.smtp},
            {"hotes", QJsonArray::fromStringList(w.hotes)},
            {"silence", w.silence},
            {"usines", usines}};
}
Monde Monde_de(const QJsonObject& o) {
    Monde w;
    w.dossier = o["dossier"].toString();
    w.partage = o["partage"].toBool();
    w.rje_systematique = o["rje"].toBool();
    w.smtp = o["smtp"].toString();
    for (const auto& h : o["hotes"].toArray()) w.hotes << h.toString();
    w.silence = o["silence"].toString();
    const QJsonArray usines = o["usines"].toArray();
    for (int i = 0; i < 2; ++i) {
        const QJsonObject u = usines[i].toObject();
        w.usines[size_t(i)] = {u["code"].toInt(),
                               u["nom"].toString(),
                               u["mode"].toInt(),
                               Destination_de(u["usine"].toObject()),
                               Destination_de(u["gestion"].toObject()),
                               u["confirmation"].toBool(),
                               u["document"].toBool(),
                               u["zov"].toString(),
                               u["panne_zov"].toString()};
    }
    return w;
}

// The program as workstation `poste` runs it with factory `u` open.
void Applique(const Monde& w, const QString& poste, const Usine_mois& u) {
    foundation::REP_TEMP = w.Travail(poste);
    QDir().mkpath(foundation::REP_TEMP);
    foundation::repertoire_ftp = w.dossier + poste + QStringLiteral("/Ftp/");
    foundation::repertoire_programme = testsupport::Dossier_programmes();
    foundation::login_windows = poste;
    factories::CODE_USINE = int16_t(u.code);
    auto& us = factories::usine;
    us = factories::Type_configuration_usine{};
    us.NOM_USINE = u.nom;
    us.CODE_USINE_ORBEN = QStringLiteral("35");
    us.TYPE_ORIGINE = QStringLiteral("ORBEN");
    us.UID_ORIGINE = QStringLiteral("ORBEN");
    us.TYPE_TRANSFERT = int16_t(u.mode);
    us.TYPE_DEST_USINE = u.usine.genre;
    us.FORMAT_FICHIER_FORM_DEST_USINE = u.usine.format;
    us.NOM_FICHIER_FORM_DEST_USINE = u.usine.nom;
    us.CHEMIN_FICHIER_FORM_DEST_USINE = w.Dossier_local(poste, u, u.usine, usine_etape);
    us.FTP_FICHIER_FORM_DEST_USINE = w.Adresse(u.usine);
    us.EMAIL_FICHIER_FORM_DEST_USINE = u.usine.courriel;
    us.TYPE_DEST = u.gestion.genre;
    us.FORMAT_FICHIER_FORM_DEST = u.gestion.format;
    us.NOM_FICHIER_FORM_DEST = u.gestion.nom;
    us.CHEMIN_FICHIER_FORM_DEST = w.Dossier_local(poste, u, u.gestion, gestion_etape);
    us.FTP_FICHIER_FORM_DEST = w.Adresse(u.gestion);
    us.EMAIL_FICHIER_FORM_DEST = u.gestion.courriel;
    us.ENVOI_EMAIL_CONF_USINE = u.confirmation;
    us.ENVOI_FICHIERS_DOC_USINE = u.document;
    us.ADRESSE_CONF_USINE_1 = QStringLiteral("bureau-") + u.Minuscule() + QStringLiteral("@moulin.fr");
    // ZOV's SQL Server: its stored procedure is only recorded, the rest runs on the stand-in; the
    // management stage's connection serves both destinations in mode 2.
    transfer::base_dest_ouverte = transfer::base_dest_usine_ouverte = false;
    foundation::AdoConnectionDest.reset();
    foundation::AdoConnectionDestUsine.reset();
    if (!u.Etapes_zov().empty()) {
        us.TYPE_BASE_BRULVEN = 2;
        us.CODE_USINE_GESTION = QStringLiteral("U5");
        const auto zov = std::make_shared<platform::Connexion_enregistreuse>(
            platform::Connexion::Ouvre_substitut_oracle(u.zov, QStringLiteral("dbo")));
        if (u.panne_zov == QLatin1String("coupee")) zov->Ferme();
        const bool deux = u.mode == 2 && u.gestion.genre == QLatin1String("BRULVEN");
        (deux ? foundation::AdoConnectionDest : foundation::AdoConnectionDestUsine) = zov;
        (deux ? transfer::base_dest_ouverte : transfer::base_dest_usine_ouverte) = true;
    }
    // The site manages supplemented formulas: each active one leaves with its base formula, under
    // the name the extraction composes from the base's ("ALIMENT 1 V2+MED").
    us.GESTION_SUPPL = true;
    us.GESTION_SUPPL_FORM = true;
    us.NOM_USINE_BASE_SUR_ORBEN = true;
    us.MODE_ATTRIBUTION_NGS = 0;
    us.MODE_ATTRIBUTION_NUS = 0;
    us.NB_DECIMALES_USINE = 3;
    namespace t = foundation::tables_maker;
    factories::table_suppl = t::suppl;
    factories::table_detail_suppl = t::detail_suppl;
    factories::table_form_suppl = t::form_suppl;
    factories::table_form_suppl_arch = t::form_suppl_arch;
    factories::table_form_min = t::form_min;
    factories::table_form_min_arch = t::form_min_arch;
    factories::table_form_avec_rincage = t::form_avec_rincage;
    QDir().mkpath(us.CHEMIN_FICHIER_FORM_DEST_USINE);
    QDir().mkpath(us.CHEMIN_FICHIER_FORM_DEST);
    auto& site = foundation::configuration_site;
    site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    site.MAJ_DATE_PROD_ORBEN = true;
    site.TRANSFERT_AUTOMATIQUE = false;
    site.ENVOI_SYSTEMATIQUE_RJE = w.rje_systematique;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = w.smtp;
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    site.base_usines_access = true;
    // A service that hangs is given up after a few seconds: the month waits for real there. One that
    // works has the site's own time, however loaded the machine.
    site.FTP_DELAI_CONNEXION = QFile::exists(w.silence) ? 2 : foundation::Type_configuration_site{}.FTP_DELAI_CONNEXION;
}

// The bases every workstation reaches: the formulation base and the own database.
void Ouvre_bases(const Monde& w) {
    foundation::OraDatabaseOrig = platform::Connexion::Ouvre_substitut_oracle(
        w.dossier + QStringLiteral("FORMULATION.DB"), QStringLiteral("ORBEN"));
    foundation::base_usines = platform::Connexion::Ouvre_fichier(w.dossier + QStringLiteral("USINES.MDB"));
}

using mois_formules::Confirmation_du_transfert;
using mois_formules::Question;
using mois_formules::Transfert;
namespace formulation = mois_formules::formulation;

using mois_formules::Boites_du_poste;
using mois_formules::Lit_boites;
using mois_formules::Note_boite;

// A folder of programs whose FTP transfer program, at its first start, makes the mark `marque` (its
// process number) and waits until the file `reprise` is there, then runs the real one: a workstation
// held in the middle of a send while another one works.
QString Programmes_ftp_retenus(const QString& marque, const QString& reprise) {
    const QString dossier = marque + QStringLiteral(".programmes/");
    QDir().mkpath(dossier);
    const QString programme = dossier + foundation::nom_programme_ftp;
    const QByteArray compte = (marque + QStringLiteral(".compte")).toUtf8();
    testsupport::Ecrit_fichier(
        programme, "#!/bin/sh\nn=$(( $(cat '" + compte + "' 2>/dev/null || echo 0) + 1 ))\necho $n > '" + compte +
                       "'\nif [ $n -eq 1 ]; then\n  echo $$ > '" + marque.toUtf8() + "'\n  while [ ! -e '" +
                       reprise.toUtf8() + "' ]; do sleep 0.05; done\nfi\nexec '" +
                       (testsupport::Dossier_programmes() + QLatin1Char('/') + foundation::nom_programme_ftp).toUtf8() +
                       "'\n");
    QFile::setPermissions(programme, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dossier;
}

// A workstation started apart that sends through the transfer command, its boxes noted in the file
// `boites`. Killed at a marked step: at a production date ("production"), while an upload hangs
// ("ftp"), at a note of the versions sent ("note"), at the note of a stage's files put to wait
// ("note_attente"). Or held at its first upload ("retenu") until the
// month lets it go on: it then notes its end in the file `fin` (and the mark, if it was never held)
// and waits there to be ended.
const testsupport::Enregistre_piece_enfant piece_envoi("mois_formules_envoi", [](const QStringList& arguments) {
    const QJsonObject o = QJsonDocument::fromJson(arguments.value(0).toUtf8()).object();
    // The month's instant, whatever its wall time (an hour the clock goes back over comes twice).
    platform::Fixe_horloge(QDateTime::fromMSecsSinceEpoch(o["instant"].toString().toLongLong()));
    const Monde w = Monde_de(o["monde"].toObject());
    Ouvre_bases(w);
    Applique(w, o["poste"].toString(), w.usines[size_t(o["usine"].toInt())]);
    const QString arret = o["arret"].toString();
    const QString marque = o["marque"].toString();
    const int rang = o["rang"].toInt();
    if (arret == QLatin1String("production"))
        foundation::OraDatabaseOrig = std::make_shared<Connexion_arretee>(foundation::OraDatabaseOrig,
                                                                          QStringLiteral("f_dt_pd_set"), rang, marque);
    else if (arret == QLatin1String("note"))
        foundation::base_usines = std::make_shared<Connexion_arretee>(foundation::base_usines,
                                                                      QStringLiteral("FORMULE_ENVOYEE"), rang, marque);
    // At the note that a stage's files wait or were delivered, its first statement: the files put to
    // wait are in the queue, those they replace not yet out of it.
    else if (arret == QLatin1String("note_attente"))
        foundation::base_usines = std::make_shared<Connexion_arretee>(
            foundation::base_usines, QStringLiteral("Select VERSION, ETAT from"), rang, marque);
    else if (arret == QLatin1String("ftp"))
        foundation::repertoire_programme =
            // An upload's request: its first line "PUT" (or "SPUT"), each line ending CR LF.
            Programmes_ftp_arretes(QStringLiteral("PUT\r"), rang, marque, Arrets_ftp().at(size_t(o["point"].toInt())));
    else if (arret == QLatin1String("retenu"))
        foundation::repertoire_programme = Programmes_ftp_retenus(marque, o["reprise"].toString());
    const QString boites = o["boites"].toString();
    platform::Fixe_gestionnaire_messages([boites](const platform::Message& b) {
        Note_boite(boites, b);
        if (!Question(b)) return platform::Reponse::Ok;
        if (Confirmation_du_transfert(b)) return platform::Reponse::Oui;
        return b.boutons == platform::Boutons::OuiNon ? platform::Reponse::Non : platform::Reponse::Annuler;
    });
    std::vector<std::pair<int, int>> versions;
    for (const auto& f : o["formules"].toArray())
        versions.emplace_back(f.toObject()["k"].toInt(), f.toObject()["v"].toInt());
    // A line the list does not show: noted as a box of its own, which the month takes for a fault.
    for (const QString& absente : Transfert(versions, o["a_produire"].toBool())) {
        QFile f(boites);
        if (f.open(QIODevice::Append)) f.write("A " + absente.toUtf8().toBase64() + '\n');
    }
    if (arret != QLatin1String("retenu")) return;
    if (!QFileInfo::exists(marque)) testsupport::Ecrit_fichier(marque, "fini");
    testsupport::Ecrit_fichier(o["fin"].toString(), "fini");
    testsupport::Attend_sans_fin();
});

// A stop of a workstation in a send: its step ("production", "note", "note_attente", "ftp"), the
// step's rank in the send, and for an upload where in it.
struct Plan_arret {
    QString etape;
    int rang = 1;
    Arret_ftp point = Arret_ftp::Avant_envoi;
    // Its kind as the month counts it, and owes it when not made ("ftp pendant l'envoi 1").
    QString Genre() const {
        return (etape == QLatin1String("ftp") ? etape + QLatin1Char(' ') + Nom_arret_ftp(point) : etape) +
               QLatin1Char(' ') + QString::number(rang);
    }
    // The stop of that kind.
    static std::optional<Plan_arret> Du_genre(const QString& genre) {
        for (const QString& etape : {QStringLiteral("production"), QStringLiteral("note"),
                                     QStringLiteral("note_attente"), QStringLiteral("courriel"), QStringLiteral("ftp")})
            for (int rang = 1; rang <= 2; ++rang)
                for (const Arret_ftp point : Arrets_ftp()) {
                    const Plan_arret p{etape, rang, point};
                    if (p.Genre() == genre) return p;
                    if (etape != QLatin1String("ftp")) break;
                }
        return std::nullopt;
    }
};

class Mois_formules {
public:
    Mois_formules(Mois& m_, Parc_ftp& parc_, testsupport::Serveur_smtp& smtp_)
        : m(m_),
          d(m_.Des()),
          apart(m_.Graine() * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull),
          parc(parc_),
          smtp(smtp_) {}

    void Joue() {
        Prepare();
        for (int jour = 0; jour < 28; ++jour) {
            const QDate date = debut.date().addDays(jour);
            if (const auto changement = m.Prochain_changement_d_heure(); changement && changement->date() == date)
                Nuit_du_changement_d_heure(*changement);
            m.Va_a(QDateTime(date, QTime(7, 0)));
            Matin();
            if (!m.Jour_ouvre()) continue;
            ouverts.clear();
            const int n = d.Entre(2, 4);
            for (int i = 0; i < n; ++i) {
                m.Avance(60 * d.Entre(15, 150));
                Evenement();
            }
        }
        Fin_du_mois();
    }

private:
    // The month's world: the formulation stand-in, the own database, the factories and their
    // servers, the workstations.
    void Prepare() {
        // A mill's clock in France: the month starts early in March (its last Sunday puts the clocks
        // forward), mid-March (that Sunday mid-month) or mid-October (the clocks go back an hour).
        m.Fixe_fuseau("Europe/Paris");
        const std::vector<QDate> debuts = {QDate(2026, 3, 2), QDate(2026, 3, 16), QDate(2026, 10, 12)};
        debut = QDateTime(d.Parmi(debuts), QTime(7, 0));
        m.Va_a(debut);
        w.dossier = m.Dossier();
        w.partage = d.Chance(50);
        w.rje_systematique = d.Chance(40);
        w.smtp = smtp.Adresse();
        w.silence = parc.Silence();
        for (int r = 0; r < nb_serveurs; ++r) {
            w.hotes << parc.Serveur(r).Hote();
            parc.Regle(m, r, d.Parmi(Genres_ftp()));
        }
        formulation::Prepare(w.dossier + QStringLiteral("FORMULATION.DB"), nb_formules);
        platform::Connexion::Cree_fichier(w.dossier + QStringLiteral("USINES.MDB"));
        Ouvre_bases(w);
        const std::vector<QString> formats = {QStringLiteral("DAT"), QStringLiteral("LIM"), QStringLiteral("RJE")};
        for (int i = 0; i < 2; ++i) {
            Usine_mois& u = w.usines[size_t(i)];
            u.code = i + 1;
            u.nom = i == 0 ? QStringLiteral("NORD") : QStringLiteral("SUD");
            u.mode = d.Chance(50) ? 2 : 3;
            u.usine.genre = QStringLiteral("FTP");
            u.usine.format = d.Parmi(formats);
            u.usine.nom = u.usine.format == QLatin1String("RJE") ? QString() : u.nom + QStringLiteral(".TXT");
            u.usine.rang = i;
            u.gestion.format = QStringLiteral("DAT");
            u.gestion.nom = QStringLiteral("G") + u.nom + QStringLiteral(".DAT");
            u.gestion.rang = 2;
            if (d.Chance(50)) {
                u.gestion.genre = QStringLiteral("FTP");
            } else {
                u.gestion.genre = QStringLiteral("EMAIL");
                // A list whose second entry the mail server refuses, some months.
                u.gestion.courriel =
                    QStringLiteral("gestion-") + u.Minuscule() + QStringLiteral("@moulin.fr") +
                    (d.Chance(40) ? QStringLiteral(",controle@moulin.fr;direction@moulin.fr") : QString());
            }
            u.confirmation = d.Chance(50);
            m.Note(QStringLiteral("usine %1 : mode %2, usine %3 %4 sur le serveur %5, gestion %6%7")
                       .arg(u.nom)
                       .arg(u.mode)
                       .arg(u.usine.genre, u.usine.format)
                       .arg(u.usine.rang)
                       .arg(u.gestion.genre, u.confirmation ? QStringLiteral(", confirmation") : QString()));
        }
        m.Note(QStringLiteral("postes A et B, %1%2")
                   .arg(w.partage ? QStringLiteral("dossier de travail commun") : QStringLiteral("un dossier chacun"),
                        w.rje_systematique ? QStringLiteral(", RJE systématique") : QString()));
        // Drawn apart from the month's other draws: a month without them plays as it did.
        for (Usine_mois& u : w.usines) {
            u.document = u.confirmation && apart.Chance(60);
            if (!apart.Chance(20)) continue;
            u.zov = w.dossier + QStringLiteral("ZOV_") + u.nom + QStringLiteral(".DB");
            u.usine.genre = QStringLiteral("BRULVEN");
            if (u.mode == 2) u.gestion.genre = QStringLiteral("BRULVEN");
            Prepare_zov(u.zov);
        }
        for (const Usine_mois& u : w.usines)
            if (!u.zov.isEmpty() || u.document)
                m.Note(
                    QStringLiteral("usine %1 :%2%3")
                        .arg(u.nom,
                             u.zov.isEmpty() ? QString()
                             : u.mode == 2   ? QStringLiteral(" ZOV en gestion et en usine")
                                             : QStringLiteral(" ZOV en usine"),
                             u.document ? QStringLiteral(" confirmation avec le document des formules") : QString()));
        for (int k = 1; k <= nb_formules; ++k) courante[k] = 1;
        actives = {{1, true}, {2, true}};
        // One or two workstations stopped dead in the month, most months.
        arrets_restants = d.Chance(85) ? d.Entre(1, 2) : 0;
        arret_prevu = arrets_restants > 0 ? d.Entre(0, 14) : -1;
    }

    // ZOV knows the raw materials (the premix M90 too) and the formulas' articles (under their
    // management code as under their factory code, and the supplemented ones'), made at U5. A
    // supplemented formula, its premix added to its base's shares, is refused for its total, and said
    // so at each send. What ZOV takes is what a committed write leaves in its history: a trigger
    // notes each history row in a table of the month's, in order, in the same transaction (a write
    // rolled back notes nothing).
    static void Prepare_zov(const QString& chemin) {
        const auto base = platform::Connexion::Ouvre_substitut_oracle(chemin, QStringLiteral("dbo"));
        formats::Cree_tables_ZOV(*base);
        QStringList articles = {"M1", "M2", "M3", "M4", "M90"};
        for (int k = 1; k <= nb_formules; ++k)
            for (const char* code : {"G", "U"}) {
                articles << QLatin1String(code) + QString::number(k);
                if (k <= 2) articles << QLatin1String(code) + QString::number(k) + med;
            }
        for (const QString& a : articles)
            base->Execute(QStringLiteral("INSERT INTO CM_ARTICLEQ (CMARQ_id, CMPRS_id, CMARQ_version_arh, "
                                         "CMARQ_lieu_fabr, CMARQ_refbase) VALUES (?, 'FA', 1, 'U5', ?)"),
                          {a, QStringLiteral("U") + a.mid(1)});
        base->Execute(QStringLiteral("INSERT INTO CM_NUTRIMENT VALUES ('PROT', 1, 1)"));
        base->Execute(
            QStringLiteral("CREATE TABLE JOURNAL_ZOV (N INTEGER PRIMARY KEY AUTOINCREMENT, ID TEXT, "
                           "VERSION INTEGER)"));
        base->Execute(
            QStringLiteral("CREATE TRIGGER NOTE_ZOV AFTER INSERT ON FORMULEH BEGIN INSERT INTO JOURNAL_ZOV "
                           "(ID, VERSION) VALUES (NEW.CMARH_id, NEW.FRMEC_version); END"));
    }

    // A factory's ZOV base goes wrong or comes back.
    void Regle_zov(Usine_mois& u, const QString& panne) {
        if (u.panne_zov == panne) return;
        const auto base = platform::Connexion::Ouvre_substitut_oracle(u.zov, QStringLiteral("dbo"));
        if (u.panne_zov == QLatin1String("matiere M3"))
            base->Execute(
                QStringLiteral("INSERT INTO CM_ARTICLEQ (CMARQ_id, CMPRS_id, CMARQ_version_arh, "
                               "CMARQ_lieu_fabr, CMARQ_refbase) VALUES ('M3', 'FA', 1, 'U5', 'U3')"));
        if (panne == QLatin1String("matiere M3"))
            base->Execute(QStringLiteral("DELETE FROM CM_ARTICLEQ WHERE CMARQ_id = 'M3'"));
        u.panne_zov = panne;
        m.Note(QStringLiteral("ZOV de %1 : %2").arg(u.nom, panne.isEmpty() ? QStringLiteral("rétabli") : panne));
    }

    // What each ZOV base took since it was last read, as its history tells it.
    QStringList Lis_zov() {
        QStringList fautes;
        for (int usine = 0; usine < 2; ++usine) {
            const Usine_mois& u = w.usines[size_t(usine)];
            if (u.zov.isEmpty()) continue;
            const auto base = platform::Connexion::Ouvre_substitut_oracle(u.zov, QStringLiteral("dbo"));
            std::vector<Formule_vue> prises;
            for (const QString& l :
                 testsupport::Lignes(base, QStringLiteral("SELECT N, ID, VERSION FROM JOURNAL_ZOV WHERE N > %1 ORDER "
                                                          "BY N")
                                               .arg(zov_lus[size_t(usine)]))) {
                const QStringList c = l.split(QLatin1Char('|'));
                zov_lus[size_t(usine)] = c.value(0).toInt();
                // An article: "G" or "U", the formula's k, and its supplementation.
                QString id = c.value(1);
                const bool supplementee = id.endsWith(med);
                if (supplementee) id.chop(med.size());
                prises.push_back({id.mid(1).toInt(), supplementee ? med : QString(), c.value(2).toInt()});
            }
            if (prises.empty()) continue;
            for (const QString& etape : u.Etapes_zov())
                fautes << recues.Recoit_formules({usine, etape}, QStringLiteral("ZOV de ") + u.nom, prises, true,
                                                 evenement);
        }
        return fautes;
    }

    // The morning: the servers that were down may be back, others go down, and a fault of the day.
    void Matin() {
        for (int r = 0; r < nb_serveurs; ++r) {
            QByteArray panne = parc.Panne(r);
            if (panne == "refus") {
                if (d.Chance(45)) panne.clear();
            } else {
                panne.clear();
                if (d.Chance(8))
                    panne = "refus";
                else if (m.Jour_ouvre() && d.Chance(8))
                    panne = Panne_du_jour(parc.Genre(r));
            }
            if (panne != parc.Panne(r)) parc.Regle(m, r, parc.Genre(r), panne);
        }
        Courriel_du_jour();
        // ZOV's bad days, drawn apart.
        for (Usine_mois& u : w.usines) {
            if (u.zov.isEmpty()) continue;
            QString panne = u.panne_zov;
            if (!panne.isEmpty()) {
                if (apart.Chance(50)) panne.clear();
            } else if (m.Jour_ouvre() && apart.Chance(10)) {
                panne = apart.Chance(50) ? QStringLiteral("coupee") : QStringLiteral("matiere M3");
            }
            Regle_zov(u, panne);
        }
    }

    // The night the clocks change, the night shift sends formulas across the changing hour: in
    // autumn its times come twice (a send at 02:40 before one at 02:10), in spring they never come.
    void Nuit_du_changement_d_heure(const QDateTime& changement) {
        m.Va_a(changement.addSecs(-75 * 60));
        m.Note(QStringLiteral("nuit du changement d'heure"));
        ouverts.clear();
        for (int i = d.Entre(4, 6); i > 0; --i) {
            m.Avance(60 * d.Entre(10, 30));
            if (d.Chance(25))
                Correction(true);
            else
                Envoi_au_hasard();
        }
    }

    // The mail server's fault of the day, some days: down, dropping the link in the middle of a
    // message, or refusing one of the month's recipients (who then gets nothing; the others of its
    // list do).
    void Courriel_du_jour() {
        QByteArray panne;
        if (m.Jour_ouvre() && d.Chance(8)) {
            const int genre = d.Entre(0, 2);
            if (genre < 2)
                panne = Pannes_smtp()[size_t(genre)].mots;
            else
                panne = Refus_destinataire(d.Parmi(Destinataires()));
        }
        if (panne == panne_smtp) return;
        panne_smtp = panne;
        smtp.Comportement(panne);
        m.Note(panne.isEmpty() ? QStringLiteral("serveur de courriel rétabli")
                               : QStringLiteral("serveur de courriel : \"%1\"").arg(QString::fromUtf8(panne)));
    }

    // Every address the month's mails go to.
    std::vector<QString> Destinataires() const {
        std::vector<QString> adresses;
        for (const Usine_mois& u : w.usines) {
            for (const Destination* dest : {&u.usine, &u.gestion})
                for (const QString& a :
                     dest->courriel.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
                    adresses.push_back(a.trimmed());
            adresses.push_back(QStringLiteral("bureau-") + u.Minuscule() + QStringLiteral("@moulin.fr"));
        }
        return adresses;
    }

    // Whether a mail to `adresse` gets through today.
    bool Courriel_passe(const QString& adresse) const {
        if (panne_smtp.isEmpty()) return true;
        return panne_smtp.startsWith("refuse ") && panne_smtp != Refus_destinataire(adresse);
    }

    // A fault of the day for a server of that kind. Some combinations give the factory a cut file
    // that no sender can see or take back, and are left out: a server that hands each file on at
    // once (an upload hook) or shows nothing of what it holds (a drop box) whose disk fills; a drop
    // box, which lets nothing be removed nor renamed, whose link drops mid-upload (what it kept
    // stays under the factory's name until the next upload replaces it; the send says so).
    QByteArray Panne_du_jour(const Genre_ftp& genre) {
        const bool depot = genre.mots.contains("depot");
        const bool sans_preuve = depot || genre.mots.contains("emporte");
        std::vector<QByteArray> pannes;
        for (const Genre_ftp& g : Pannes_ftp())
            if (g.mots != "refus" && !(sans_preuve && g.mots.startsWith("tronque")) &&
                !(depot && g.mots.startsWith("coupe")))
                pannes.push_back(g.mots);
        QByteArray panne = d.Parmi(pannes);
        // A hanging service costs each send a real wait (the connection's time-out): seldom.
        while (panne == "muet" && !d.Chance(30)) panne = d.Parmi(pannes);
        return panne;
    }

    void Evenement() {
        // A stop the last send did not reach is tried again at once.
        if (m.Arret_du()) return Arret();
        if (panne_smtp.isEmpty() && !a_renvoyer_par_courriel.empty()) return Renvoie_les_non_envoyees();
        if (Renvoi_zov_possible()) return Renvoie_les_non_envoyees_au_zov();
        // The month's planned stops, from their day on.
        if (arret_prevu >= 0 && jour_ouvre() >= arret_prevu && d.Chance(12)) return Arret();
        const int r = d.Entre(0, 99);
        if (r < 50)
            Envoi_au_hasard();
        else if (r < 64)
            Correction();
        else if (r < 66)
            Forcage();
        else if (r < 70 && changements < 3)
            Changement();
        else if (r < 80)
            Serveur_du_jour();
        else if (r < 86 && !w.partage)
            Correction_d_un_poste_a_l_autre();
        else if (r < 90 && w.partage)
            Deux_postes_a_la_fois();
        else if (r < 93 && changements < 4)
            Demenagement_pendant_une_attente();
        else if (r < 95)
            Supplementee_activee();
        else
            Envoi_au_hasard();
    }

    // Friday, the factory's server down: one workstation's version of a formula waits; the other
    // workstation, on its own work folder, corrects the formula and sends the correction, which waits
    // too. Often the server is back at once and the first workstation sends another formula first:
    // its queue leaves before the correction's.
    void Correction_d_un_poste_a_l_autre() {
        const int usine = d.Entre(0, 1);
        const Usine_mois& u = w.usines[size_t(usine)];
        if (u.usine.genre != QLatin1String("FTP")) return;
        std::vector<int> candidates;
        for (int k = 1; k <= nb_formules; ++k)
            if (courante[k] < nb_versions && !forcees.count({k, courante[k]}) && !Produite(k, courante[k]))
                candidates.push_back(k);
        if (candidates.empty()) return;
        const int k = d.Parmi(candidates);
        const QString premier = Poste_au_hasard();
        const QString second = premier == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
        if (parc.Panne(u.usine.rang).isEmpty()) parc.Regle(m, u.usine.rang, parc.Genre(u.usine.rang), "refus");
        Envoi(premier, usine, Avec_supplementees({k}), true);
        m.Avance(60 * d.Entre(5, 60));
        Corrige(k);
        Envoi(second, usine, Avec_supplementees({k}), true);
        if (!d.Chance(60)) return;
        m.Avance(60 * d.Entre(5, 60));
        parc.Regle(m, u.usine.rang, parc.Genre(u.usine.rang));
        bool a_produire = true;
        std::vector<Formule_vue> autres;
        for (const Formule_vue& f : Choix(a_produire))
            if (f.k != k) autres.push_back(f);
        if (!autres.empty()) Envoi(premier, usine, autres, a_produire);
    }

    int jour_ouvre() const {
        int n = 0;
        for (QDate j = debut.date(); j < m.Maintenant().date(); j = j.addDays(1)) n += j.dayOfWeek() <= 5;
        return n;
    }

    QString Poste_au_hasard() { return d.Chance(50) ? QStringLiteral("A") : QStringLiteral("B"); }

    bool En_reprise(int k, int v) const {
        return std::any_of(en_reprise.begin(), en_reprise.end(), [&](const auto& r) {
            return r.second.count({k, v}) > 0;
        });
    }

    // The versions in production (DT_PD set), with their dates.
    std::map<std::pair<int, int>, QString> En_production() const {
        std::map<std::pair<int, int>, QString> dates;
        const QStringList lignes =
            testsupport::Lignes(foundation::OraDatabaseOrig,
                                QStringLiteral("SELECT SP_NR, VE_NR_TOON, DT_PD FROM ST_PFO WHERE DT_PD IS NOT NULL"));
        for (const QString& l : lignes) {
            const QStringList c = l.split(QLatin1Char('|'));
            if (c.size() >= 3) dates[{c[0].toInt() - 35000000, c[1].toInt()}] = c[2];
        }
        return dates;
    }
    bool Produite(int k, int v) const { return En_production().count({k, v}) > 0; }
    // Put into production for real (not the marker date of "Forcer").
    bool Produite_vraiment(int k, int v) const {
        const auto p = En_production();
        const auto i = p.find({k, v});
        return i != p.end() && !i->second.startsWith(QLatin1String("2000-01-01"));
    }
    // A later version in production, or forced: a factory is taken to hold a version marked produced
    // without a send, and an older one must not reach it after that.
    bool Plus_recente_produite(int k, int v) const {
        for (const auto& [cle, date] : En_production())
            if (cle.first == k && cle.second > v) return true;
        return false;
    }

    // A workstation opens the factory (each morning, or started again after a stop): what a stopped
    // send left undone is finished, the formulas that wait elsewhere are said.
    void Ouvre_si_besoin(const QString& poste, int usine) {
        const QString cle = poste + QString::number(usine);
        if (ouverts.count(cle) && !a_relancer.count(poste)) return;
        ouverts.insert(cle);
        const bool relance = a_relancer.erase(poste) > 0;
        Applique(w, poste, w.usines[size_t(usine)]);
        m.Note(QStringLiteral("poste %1 ouvre l'usine %2").arg(poste, w.usines[size_t(usine)].nom));
        const std::size_t depuis = m.Boites().size();
        if (const QString reprise = transfer::Acheve_envois_interrompus(); !reprise.isEmpty())
            platform::MsgBox(reprise);
        if (const QString ailleurs = transfer::Formules_en_attente_ailleurs(true); !ailleurs.isEmpty())
            platform::MsgBox(ailleurs);
        Fin_de_reprise(poste);
        Apres(depuis);
        if (relance) Renvoie_l_envoi_arrete(poste);
    }

    // Started again, the workstation's user sends again what the stopped send held and is still to
    // send: its formulas still "A produire" in their latest version (or all of them, sent again from
    // the produced ones). A version that another factory's send put into production meanwhile is no
    // longer "A produire": where this factory neither holds it nor has it waiting, it is sent again
    // from the produced ones.
    void Renvoie_l_envoi_arrete(const QString& poste) {
        const Envoi_arrete arrete = arretes[poste];
        arretes.erase(poste);
        const auto attente = En_attente();
        const auto manque = [&](const Formule_vue& f) {
            for (const QString& etape : Etapes(arrete.usine))
                if (recues.Version_tenue({arrete.usine, etape}, f.k, f.supplementation) < f.v &&
                    !attente.count({w.usines[size_t(arrete.usine)].code, etape, f}))
                    return true;
            return false;
        };
        std::vector<Formule_vue> formules, produites;
        for (const Formule_vue& f : arrete.formules) {
            const Formule_vue derniere{f.k, f.supplementation, courante[f.k]};
            if (forcees.count({f.k, derniere.v})) continue;
            if (arrete.a_produire && Produite(f.k, derniere.v)) {
                if (Produite_vraiment(f.k, derniere.v) && manque(derniere)) produites.push_back(derniere);
                continue;
            }
            if (!arrete.a_produire && !Produite_vraiment(f.k, derniere.v)) continue;
            formules.push_back(derniere);
        }
        // The command sends a formula with its supplemented formulas: by formula number.
        std::vector<int> a_envoyer, a_renvoyer;
        for (const Formule_vue& f : formules)
            if (std::find(a_envoyer.begin(), a_envoyer.end(), f.k) == a_envoyer.end()) a_envoyer.push_back(f.k);
        for (const Formule_vue& f : produites)
            if (std::find(a_envoyer.begin(), a_envoyer.end(), f.k) == a_envoyer.end() &&
                std::find(a_renvoyer.begin(), a_renvoyer.end(), f.k) == a_renvoyer.end())
                a_renvoyer.push_back(f.k);
        if (!a_envoyer.empty()) Envoi(poste, arrete.usine, Avec_supplementees(a_envoyer), arrete.a_produire);
        if (!a_renvoyer.empty()) Envoi(poste, arrete.usine, Avec_supplementees(a_renvoyer), false);
        // Sent again, they are owed as any send's. One the user does not send again, a newer version
        // of it having come meanwhile, stays where the stopped send left it: he knows it stopped.
        for (const Formule_vue& f : arrete.formules)
            if (std::find(a_envoyer.begin(), a_envoyer.end(), f.k) != a_envoyer.end() ||
                std::find(a_renvoyer.begin(), a_renvoyer.end(), f.k) != a_renvoyer.end())
                exemptes.erase({arrete.usine, f});
    }

    // A stopped send of this work folder was finished (by an opening or a send of a workstation of
    // that folder): its formulas are no longer waiting for their production date.
    void Fin_de_reprise(const QString& poste) { en_reprise.erase(w.Travail(poste)); }

    // The formulas a send takes: the latest versions of one to three formulas, from "A produire"
    // (versions not yet in production) or again from the produced ones, with their active
    // supplemented formulas.
    std::vector<Formule_vue> Choix(bool& a_produire) {
        a_produire = d.Chance(80);
        return Choix_de(a_produire);
    }
    std::vector<Formule_vue> Choix_de(bool a_produire) {
        std::vector<int> candidates;
        for (int k = 1; k <= nb_formules; ++k) {
            const int v = courante[k];
            if (forcees.count({k, v})) continue;
            if (a_produire ? !Produite(k, v) : Produite_vraiment(k, v)) candidates.push_back(k);
        }
        d.Melange(candidates);
        candidates.resize(size_t(std::min(int(candidates.size()), d.Entre(1, 3))));
        return Avec_supplementees(candidates);
    }

    // The latest version of each formula, and of its supplemented formula while it is active: what
    // the command sends of them.
    std::vector<Formule_vue> Avec_supplementees(const std::vector<int>& ks) const {
        std::vector<Formule_vue> formules;
        for (const int k : ks) {
            formules.push_back({k, {}, courante.at(k)});
            if (const auto a = actives.find(k); a != actives.end() && a->second)
                formules.push_back({k, med, courante.at(k)});
        }
        return formules;
    }

    // The lines of the list a send selects: each formula's version.
    static std::vector<std::pair<int, int>> Versions(const std::vector<Formule_vue>& formules) {
        std::vector<std::pair<int, int>> versions;
        for (const Formule_vue& f : formules)
            if (std::find(versions.begin(), versions.end(), std::pair{f.k, f.v}) == versions.end())
                versions.emplace_back(f.k, f.v);
        return versions;
    }

    // The formulator makes a new version of formula k (false: it has its last one).
    bool Corrige(int k) {
        if (courante[k] >= nb_versions) return false;
        ++courante[k];
        formulation::Version(foundation::OraDatabaseOrig, k, courante[k]);
        m.Note(QStringLiteral("correction de la formule %1 : version %2").arg(35000000 + k).arg(courante[k]));
        return true;
    }

    void Envoi_au_hasard() {
        bool a_produire = true;
        const std::vector<Formule_vue> formules = Choix(a_produire);
        // Nothing left to produce: the formulators correct one.
        if (formules.empty()) return Correction(true);
        Envoi(Poste_au_hasard(), d.Entre(0, 1), formules, a_produire);
    }

    // The stages a send of factory `usine` runs.
    std::vector<QString> Etapes(int usine) const {
        std::vector<QString> e{usine_etape};
        if (w.usines[size_t(usine)].mode == 2) e.push_back(gestion_etape);
        return e;
    }

    void Note_envoi(int usine, const std::vector<Formule_vue>& formules, const QString& message, bool arrete) {
        Note_envoyees(usine, formules, arrete);
        Note_dites(usine, formules, message, arrete);
    }
    // The formulas a send takes to each stage of the factory.
    void Note_envoyees(int usine, const std::vector<Formule_vue>& formules, bool arrete) {
        for (const QString& etape : Etapes(usine))
            for (const Formule_vue& f : formules) envois.push_back({evenement, {usine, etape}, f, arrete});
    }
    // Those its user was told of, by name (a stopped send's user knows of them all).
    void Note_dites(int usine, const std::vector<Formule_vue>& formules, const QString& message, bool arrete) {
        for (const QString& etape : Etapes(usine))
            for (const Formule_vue& f : formules)
                if (arrete || message.contains(mois_formules::Affichee(f)))
                    dites.insert({usine, etape, f.k, f.supplementation, f.v});
    }

    QString Liste(const std::vector<Formule_vue>& formules) const {
        QStringList noms;
        for (const Formule_vue& f : formules) noms << mois_formules::Affichee(f);
        return noms.join(QStringLiteral(", "));
    }

    // A send through the transfer command, as the window makes it: the lines of the list selected,
    // ">>>", its confirmation answered; no other question on an ordinary day. Gives the message that
    // ends it.
    QString Envoi(const QString& poste, int usine, const std::vector<Formule_vue>& choisies, bool a_produire) {
        Ouvre_si_besoin(poste, usine);
        Applique(w, poste, w.usines[size_t(usine)]);
        const std::vector<Formule_vue> formules = Encore_listees(poste, choisies, a_produire);
        if (formules.empty()) return {};
        ++evenement;
        m.Note(QStringLiteral("poste %1 envoie à %2%3 : %4")
                   .arg(poste, w.usines[size_t(usine)].nom,
                        a_produire ? QString() : QStringLiteral(" (formules déjà produites)"), Liste(formules)));
        const std::size_t depuis = m.Boites().size();
        std::array<int, nb_serveurs> muettes{};
        for (int r = 0; r < nb_serveurs; ++r) muettes[size_t(r)] = parc.Serveur(r).Connexions_muettes();
        const QStringList fichiers_avant = Fichiers_de_travail(poste);
        const auto attendaient = En_attente(w.Travail(poste));
        formula::details_elements_envoyes.clear();
        QStringList inattendues;
        m.Journee_ordinaire(false);
        m.Fixe_reponses([&inattendues](const platform::Message& b) -> std::optional<platform::Reponse> {
            if (Confirmation_du_transfert(b)) return platform::Reponse::Oui;
            inattendues << b.texte;
            return std::nullopt;
        });
        const QStringList absentes = Transfert(Versions(formules), a_produire);
        m.Fixe_reponses({});
        m.Journee_ordinaire(true);
        if (!inattendues.isEmpty())
            m.Echoue(QStringLiteral("question posée un jour ordinaire : \"%1\"").arg(inattendues.front()));
        if (!absentes.isEmpty())
            m.Echoue(QStringLiteral("la liste des formules ne montre pas %1").arg(absentes.join(QStringLiteral(", "))));
        // A hanging service costs the send one wait per address: a send reaches one address of each
        // server.
        for (int r = 0; r < nb_serveurs; ++r)
            if (parc.Serveur(r).Connexions_muettes() > muettes[size_t(r)] + 1)
                m.Echoue(QStringLiteral("le serveur muet %1 a été attendu %2 fois pendant un seul envoi")
                             .arg(r)
                             .arg(parc.Serveur(r).Connexions_muettes() - muettes[size_t(r)]));
        if (Fichiers_de_travail(poste) != fichiers_avant)
            m.Echoue(QStringLiteral("fichier RJE de l'envoi non supprimé du dossier de travail"));
        const QString fin = m.Boites().size() > depuis ? m.Boites().back().texte : QString();
        Fin_de_reprise(poste);
        // Refused while another workstation's send of the work folder is under way: nothing left,
        // its user knows.
        if (fin.startsWith(QStringLiteral("Un autre envoi de formules se fait en ce moment"))) {
            Apres(depuis);
            return fin;
        }
        // Exactly the formulas chosen, with their active supplemented formulas.
        std::vector<Formule_vue> portees;
        for (const formula::Element_envoye& e : formula::details_elements_envoyes)
            portees.push_back({e.cle.numero - 35000000, e.cle.supplementation, e.cle.version});
        std::vector<Formule_vue> voulues = formules;
        std::sort(portees.begin(), portees.end());
        std::sort(voulues.begin(), voulues.end());
        if (portees != voulues) {
            std::vector<Formule_vue> p(portees.begin(), portees.end());
            m.Echoue(QStringLiteral("l'envoi porte %1 au lieu de %2").arg(Liste(p), Liste(voulues)));
        }
        Note_envoi(usine, formules, fin, false);
        Note_non_envoyees(poste, usine, formules, fin);
        Apres(depuis, usine);
        Verifie_attentes_parties(attendaient, w.Travail(poste), usine, formules, fin);
        return fin;
    }

    // The formulas a send says it could not mail to a stage ("En gestion :", "En usine :" at the end
    // of its message): nothing keeps them for a later send, their user knows and sends them again
    // once the mail gets through. So for ZOV, which could not be reached or refused a formula: sent
    // again once ZOV takes it; a supplemented formula ZOV refuses for its total he leaves, as he was
    // told.
    void Note_non_envoyees(const QString& poste, int usine, const std::vector<Formule_vue>& formules,
                           const QString& fin) {
        const Usine_mois& u = w.usines[size_t(usine)];
        std::vector<int> a_renvoyer, a_renvoyer_zov;
        for (const QString& etape : Etapes(usine)) {
            const Destination& dest = etape == usine_etape ? u.usine : u.gestion;
            const bool zov = dest.genre == QLatin1String("BRULVEN");
            if (!zov && dest.genre != QLatin1String("EMAIL")) continue;
            const QString titre = etape == usine_etape ? QStringLiteral("En usine :") : QStringLiteral("En gestion :");
            const qsizetype debut_liste = fin.indexOf(titre);
            if (debut_liste < 0) continue;
            const QString liste = fin.mid(debut_liste).section(QStringLiteral("\n\n"), 0, 0);
            std::vector<int>& ks = zov ? a_renvoyer_zov : a_renvoyer;
            for (const Formule_vue& f : formules) {
                if (!liste.contains(mois_formules::Affichee(f))) continue;
                non_envoyees.insert({{usine, etape}, f});
                if ((!zov || f.supplementation.isEmpty()) && std::find(ks.begin(), ks.end(), f.k) == ks.end())
                    ks.push_back(f.k);
            }
        }
        if (!a_renvoyer.empty()) a_renvoyer_par_courriel.push_back({poste, usine, a_renvoyer});
        if (!a_renvoyer_zov.empty()) a_renvoyer_au_zov.push_back({poste, usine, a_renvoyer_zov});
    }

    // Whether what ZOV did not take can be sent again: its factory's ZOV takes it now.
    bool Renvoi_zov_possible() const {
        return std::any_of(a_renvoyer_au_zov.begin(), a_renvoyer_au_zov.end(),
                           [this](const A_renvoyer& a) { return w.usines[size_t(a.usine)].panne_zov.isEmpty(); });
    }

    // The user sends again what ZOV did not take, once it takes it: the latest versions.
    void Renvoie_les_non_envoyees_au_zov() {
        std::vector<A_renvoyer> restent, a_renvoyer;
        for (A_renvoyer& a : a_renvoyer_au_zov)
            (w.usines[size_t(a.usine)].panne_zov.isEmpty() ? a_renvoyer : restent).push_back(std::move(a));
        a_renvoyer_au_zov = std::move(restent);
        for (const auto& [poste, usine, ks] : a_renvoyer) {
            std::vector<int> a_produire, produites;
            for (const int k : ks) {
                if (forcees.count({k, courante[k]})) continue;
                (Produite_vraiment(k, courante[k]) ? produites : a_produire).push_back(k);
            }
            m.Note(QStringLiteral("poste %1 renvoie ce que le ZOV de %2 n'a pas pris")
                       .arg(poste, w.usines[size_t(usine)].nom));
            if (!a_produire.empty()) Envoi(poste, usine, Avec_supplementees(a_produire), true);
            if (!produites.empty()) Envoi(poste, usine, Avec_supplementees(produites), false);
        }
    }

    // The user sends again what a send could not mail, once the mail gets through: the latest
    // versions of those formulas.
    void Renvoie_les_non_envoyees() {
        if (!panne_smtp.isEmpty() || a_renvoyer_par_courriel.empty()) return;
        const auto a_renvoyer = std::move(a_renvoyer_par_courriel);
        a_renvoyer_par_courriel.clear();
        for (const auto& [poste, usine, ks] : a_renvoyer) {
            std::vector<int> a_produire, produites;
            for (const int k : ks) {
                if (forcees.count({k, courante[k]})) continue;
                (Produite_vraiment(k, courante[k]) ? produites : a_produire).push_back(k);
            }
            m.Note(QStringLiteral("poste %1 renvoie ce que le courriel n'a pas emporté").arg(poste));
            if (!a_produire.empty()) Envoi(poste, usine, Avec_supplementees(a_produire), true);
            if (!produites.empty()) Envoi(poste, usine, Avec_supplementees(produites), false);
        }
    }

    // A formula that waited in the work folder for the factory's stage and left the queue with the
    // send reached the stage (it holds that version, or a newer one), or the user was told why not,
    // or it was overtaken: a newer version of it waited too, or the send carried it itself (the
    // user's choice stands). Nothing waiting leaves unsaid.
    void Verifie_attentes_parties(const std::set<std::tuple<int, QString, Formule_vue>>& attendaient,
                                  const QString& travail, int usine, const std::vector<Formule_vue>& formules,
                                  const QString& fin) {
        const int code = w.usines[size_t(usine)].code;
        const auto attendent = En_attente(travail);
        for (const auto& [u, etape, f] : attendaient) {
            if (u != code || attendent.count({u, etape, f})) continue;
            if (recues.Version_tenue({usine, etape}, f.k, f.supplementation) >= f.v) continue;
            if (fin.contains(mois_formules::Affichee(f))) continue;
            bool depassee = false;
            for (const auto& [u2, etape2, g] : attendaient)
                depassee |=
                    u2 == u && etape2 == etape && g.k == f.k && g.supplementation == f.supplementation && g.v > f.v;
            for (const Formule_vue& g : formules) depassee |= g.k == f.k && g.supplementation == f.supplementation;
            if (depassee) continue;
            m.Echoue(QStringLiteral("%1, qui attendait l'envoi vers %2 (%3), a quitté la file sans y arriver ni que "
                                    "l'utilisateur le sache")
                         .arg(mois_formules::Affichee(f), w.usines[size_t(usine)].nom, etape));
        }
    }

    // What the opening finished (a stopped send sent again) may have taken a version out of the list:
    // the user sends what it shows.
    std::vector<Formule_vue> Encore_listees(const QString& poste, const std::vector<Formule_vue>& choisies,
                                            bool a_produire) {
        std::vector<Formule_vue> formules;
        for (const Formule_vue& f : choisies)
            if (a_produire ? !Produite(f.k, f.v) : Produite_vraiment(f.k, f.v)) formules.push_back(f);
        if (formules.empty())
            m.Note(QStringLiteral("poste %1 : la liste ne montre plus %2").arg(poste, Liste(choisies)));
        return formules;
    }

    // The send's own work files of the workstation's work folder (a stopped send leaves its own).
    QStringList Fichiers_de_travail(const QString& poste) const {
        return QDir(w.Travail(poste)).entryList({QStringLiteral("RJE*.TMP")}, QDir::Files, QDir::Name);
    }

    void Correction(bool envoyee = false) {
        const int k = d.Entre(1, nb_formules);
        if (!Corrige(k)) return;
        if (!envoyee && !d.Chance(60)) return;
        Envoi(Poste_au_hasard(), d.Entre(0, 1), Avec_supplementees({k}), true);
    }

    // The formulator switches the supplemented formula of formula 1 or 2 off or on again: it leaves
    // with its base formula only while it is active.
    void Supplementee_activee() {
        const int k = d.Entre(1, 2);
        actives[k] = !actives[k];
        formulation::Active_supplementee(foundation::OraDatabaseOrig, k, actives[k]);
        m.Note(QStringLiteral("la formule supplémentée %1 est %2")
                   .arg(mois_formules::Nom({k, med, courante[k]}),
                        actives[k] ? QStringLiteral("réactivée") : QStringLiteral("désactivée")));
    }

    // "Forcer": the latest version of a formula that is not in production recorded as produced
    // without a send. The user answers its question: not an ordinary question.
    void Forcage() {
        const int k = d.Entre(1, nb_formules);
        const int v = courante[k];
        if (Produite(k, v)) return;
        const QString poste = Poste_au_hasard();
        const int usine = d.Entre(0, 1);
        Ouvre_si_besoin(poste, usine);
        // The opening (or, on a workstation started again, the user sending what its stopped send
        // held) may have put that version into production: he no longer finds it in the list, and
        // has nothing to force.
        if (Produite(k, v)) return;
        Applique(w, poste, w.usines[size_t(usine)]);
        ++evenement;
        m.Note(QStringLiteral("poste %1 force la formule %2/%3").arg(poste).arg(35000000 + k).arg(v));
        const std::size_t depuis = m.Boites().size();
        // Its line of the list "A produire", selected.
        const QStringList lignes =
            transfer::Liste_formules(transfer::Etat_production::A_produire,
                                     transfer::Tri_formules(transfer::Etat_production::A_produire, false), false);
        QString choisie;
        for (const QString& l : lignes) {
            const transfer::Ligne_formule lue = transfer::Lit_ligne_formule(l);
            if (lue.numero.toInt() == 35000000 + k && lue.version_affichee.toInt() == v) choisie = l;
        }
        if (choisie.isEmpty())
            m.Echoue(QStringLiteral("la liste des formules ne montre pas %1/%2").arg(35000000 + k).arg(v));
        m.Journee_ordinaire(false);
        m.Fixe_reponses([](const platform::Message&) { return std::optional(platform::Reponse::Oui); });
        transfer::Force_formules({choisie});
        m.Fixe_reponses({});
        m.Journee_ordinaire(true);
        forcees.insert({k, v});
        // The formulator goes on with a new version.
        Corrige(k);
        Apres(depuis);
    }

    // A factory's destination changes: its server, its FTP folder, mail or a folder for a while,
    // its format (keeping the file's name).
    void Changement() {
        ++changements;
        const int i = d.Entre(0, 1);
        Usine_mois& u = w.usines[size_t(i)];
        Destination& dest = u.usine;
        const int genre = d.Entre(0, 3);
        if (dest.genre != QLatin1String("FTP")) {
            dest.genre = QStringLiteral("FTP");
        } else if (genre == 0) {
            dest.rang = dest.rang == i ? 3 + i : i;
        } else if (genre == 1) {
            dest.dossier = dest.dossier.isEmpty() ? QStringLiteral("autre") : QString();
        } else if (genre == 2) {
            dest.genre = d.Chance(50) ? QStringLiteral("EMAIL") : QStringLiteral("TEXTE");
            dest.courriel = QStringLiteral("usine-") + u.Minuscule() + QStringLiteral("@moulin.fr") +
                            (d.Chance(40) ? QStringLiteral(",qualite@moulin.fr;direction@moulin.fr") : QString());
        } else if (dest.format != QLatin1String("RJE")) {
            dest.format = dest.format == QLatin1String("LIM") ? QStringLiteral("DAT") : QStringLiteral("LIM");
        }
        QDir().mkpath(parc.Serveur(dest.rang).Racine() + dest.dossier);
        m.Note(QStringLiteral("l'usine %1 envoie désormais ses formules en %2 %3%4")
                   .arg(u.nom, dest.genre, dest.format,
                        dest.genre == QLatin1String("FTP")
                            ? QStringLiteral(" au serveur %1%2")
                                  .arg(dest.rang)
                                  .arg(dest.dossier.isEmpty() ? QString() : QLatin1Char('/') + dest.dossier)
                            : QString()));
    }

    // A server goes down or comes back in the day.
    void Serveur_du_jour() {
        const int r = d.Entre(0, nb_serveurs - 1);
        const QByteArray panne = parc.Panne(r).isEmpty() ? QByteArray("refus") : QByteArray();
        parc.Regle(m, r, parc.Genre(r), panne);
    }

    // Whether a send to the factory uploads anything (its factory stage, or its management stage in
    // mode 2, goes by FTP).
    bool A_une_etape_ftp(int usine) const {
        const Usine_mois& u = w.usines[size_t(usine)];
        return u.usine.genre == QLatin1String("FTP") || (u.mode == 2 && u.gestion.genre == QLatin1String("FTP"));
    }

    // Whether a send to the factory mails anything (a stage's files, its confirmation).
    bool A_un_courriel(int usine) const {
        const Usine_mois& u = w.usines[size_t(usine)];
        return u.confirmation || u.usine.genre == QLatin1String("EMAIL") ||
               (u.mode == 2 && u.gestion.genre == QLatin1String("EMAIL"));
    }

    // A piece's arguments: the world, the workstation, the factory, the send's versions, where its
    // boxes go, and the month's clock.
    QJsonObject Arguments_piece(const QString& poste, int usine, const std::vector<Formule_vue>& formules,
                                bool a_produire, const QString& boites) const {
        QJsonArray versions;
        for (const auto& [k, v] : Versions(formules)) versions.append(QJsonObject{{"k", k}, {"v", v}});
        return {{"monde", Json(w)},
                {"poste", poste},
                {"usine", usine},
                {"a_produire", a_produire},
                {"formules", versions},
                {"boites", boites},
                {"instant", QString::number(m.Maintenant().toMSecsSinceEpoch())}};
    }

    // The boxes a workstation started apart showed, into the month's journal; a question there, but
    // the transfer's confirmation, is one on an ordinary day.
    Boites_du_poste Boites_de(const QString& poste, const QString& fichier) {
        const Boites_du_poste vues = Lit_boites(fichier);
        for (const QString& t : vues.textes)
            m.Note(QStringLiteral("boîte du poste %1 : \"%2\"")
                       .arg(poste, QString(t).replace('\n', QStringLiteral(" / "))));
        if (!vues.questions.isEmpty())
            m.Echoue(QStringLiteral("question posée un jour ordinaire au poste %1 : \"%2\"")
                         .arg(poste, vues.questions.front()));
        if (!vues.absentes.isEmpty())
            m.Echoue(QStringLiteral("la liste des formules du poste %1 ne montre pas %2")
                         .arg(poste, vues.absentes.join(QStringLiteral(", "))));
        return vues;
    }

    // A workstation killed at a marked step of a send, started again later. A stop the send did not
    // reach (it ran to its end first) is tried again later in the month.
    void Arret() {
        const std::optional<QString> du = m.Arret_du();
        std::optional<Plan_arret> plan = du ? Plan_arret::Du_genre(*du) : std::nullopt;
        const int usine = d.Entre(0, 1);
        if (!plan) {
            // Steps a send reaches: a production date (from "A produire"), the note of the versions
            // sent, and where a stage goes by FTP an upload, before it, inside it, before its rename or
            // after it; most often the first of its kind.
            std::vector<QString> etapes{QStringLiteral("production"), QStringLiteral("production"),
                                        QStringLiteral("note")};
            if (A_une_etape_ftp(usine))
                etapes.insert(etapes.end(), {QStringLiteral("ftp"), QStringLiteral("ftp"), QStringLiteral("ftp")});
            if (A_un_courriel(usine)) etapes.push_back(QStringLiteral("courriel"));
            plan = Plan_arret{d.Parmi(etapes), d.Chance(70) ? 1 : 2, d.Parmi(Arrets_ftp())};
        }
        // A production date is set only for a send from "A produire".
        bool a_produire = plan->etape == QLatin1String("production") || d.Chance(80);
        std::vector<Formule_vue> formules = Choix_de(a_produire);
        if (formules.empty()) formules = Choix_de(a_produire = true);
        if (formules.empty()) return;
        // An upload stop needs a factory whose send uploads, a stop at a mail one that mails.
        int usine_arret = usine;
        if (plan->etape == QLatin1String("ftp") && !A_une_etape_ftp(usine_arret)) usine_arret = 1 - usine;
        if (plan->etape == QLatin1String("courriel") && !A_un_courriel(usine_arret)) usine_arret = 1 - usine;
        const QString poste = Poste_au_hasard();
        if (!Arret_de(poste, usine_arret, formules, a_produire, *plan)) return;
        arret_prevu = --arrets_restants > 0 ? jour_ouvre() + d.Entre(1, 5) : -1;
        // Meanwhile, another workstation sends a correction of one of those formulas: most often one
        // the stopped send delivered and left without its production date, which the restart finds
        // overtaken.
        if (!w.partage && d.Chance(plan->etape == QLatin1String("production") ? 85 : 50)) {
            std::vector<Formule_vue> sans_date;
            for (const Formule_vue& f : formules)
                if (!Produite(f.k, f.v)) sans_date.push_back(f);
            const Formule_vue f = sans_date.empty() ? formules.front() : d.Parmi(sans_date);
            if (Corrige(f.k))
                Envoi(poste == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A"), usine_arret,
                      Avec_supplementees({f.k}), true);
        }
    }

    // The send of `formules` by `poste`, killed as `plan` says. False when the send ran to its end
    // first: a send like any other, its user told how it ended (the month owes the stop).
    bool Arret_de(const QString& poste, int usine, const std::vector<Formule_vue>& choisies, bool a_produire,
                  const Plan_arret& plan) {
        const QString& arret = plan.etape;
        Ouvre_si_besoin(poste, usine);
        const std::vector<Formule_vue> formules = Encore_listees(poste, choisies, a_produire);
        if (formules.empty()) return false;
        // A stop between delivery and production: the factory's servers take the send that moment.
        if (arret == QLatin1String("production")) {
            const Usine_mois& u = w.usines[size_t(usine)];
            for (const QString& etape : Etapes(usine)) {
                const Destination& dest = etape == usine_etape ? u.usine : u.gestion;
                if (dest.genre == QLatin1String("FTP") && !parc.Panne(dest.rang).isEmpty())
                    parc.Regle(m, dest.rang, parc.Genre(dest.rang));
            }
        }
        ++evenement;
        m.Note(QStringLiteral("poste %1 envoie à %2%3 : %4, et s'arrête net (%5)")
                   .arg(poste, w.usines[size_t(usine)].nom,
                        a_produire ? QString() : QStringLiteral(" (formules déjà produites)"), Liste(formules),
                        plan.Genre()));
        const QString boites = w.dossier + QStringLiteral("boites-%1").arg(evenement);
        QJsonObject o = Arguments_piece(poste, usine, formules, a_produire, boites);
        o["arret"] = arret;
        o["rang"] = plan.rang;
        o["point"] = int(std::find(Arrets_ftp().begin(), Arrets_ftp().end(), plan.point) - Arrets_ftp().begin());
        o["marque"] = w.dossier + QStringLiteral("arret");
        const std::size_t depuis = m.Boites().size();
        std::array<std::size_t, nb_serveurs> journaux_avant{};
        for (int r = 0; r < nb_serveurs; ++r) journaux_avant[size_t(r)] = parc.Serveur(r).Journal().size();
        // Stopped while a mail hangs: the mail server takes the connection and says nothing, and the
        // user ends the program that does not answer.
        const bool courriel = arret == QLatin1String("courriel");
        if (courriel) smtp.Comportement("muet");
        const bool fait = Arrete_au_point(m, QStringLiteral("mois_formules_envoi"),
                                          {QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))},
                                          courriel ? smtp.Marque_muette() : w.dossier + QStringLiteral("arret"),
                                          std::nullopt, plan.Genre());
        if (courriel) smtp.Comportement(panne_smtp);
        const Boites_du_poste vues = Boites_de(poste, boites);
        if (!fait) {
            Fin_de_reprise(poste);
            Note_envoi(usine, formules, vues.textes.value(vues.textes.size() - 1), false);
            Note_non_envoyees(poste, usine, formules, vues.textes.value(vues.textes.size() - 1));
            Apres(depuis, usine, vues.textes);
            return false;
        }
        if (plan.etape == QLatin1String("ftp")) parc.Synchronise();
        if (plan.etape == QLatin1String("ftp") && plan.point == Arret_ftp::Pendant_envoi)
            Attend_l_envoi_coupe(poste, journaux_avant);
        // Its RJE file stays in the work folder, as a stopped send leaves it. What it held may be
        // anywhere on its way, or nowhere yet: its user knows it stopped, and sends it again.
        a_relancer.insert(poste);
        arretes[poste] = {usine, formules, a_produire};
        for (const Formule_vue& f : formules) exemptes.insert({usine, f});
        Note_envoi(usine, formules, {}, true);
        Lis();
        // Delivered before the stop: the production dates wait for the restart.
        for (const Formule_vue& f : recues.Recues_pendant({usine, usine_etape}, evenement))
            en_reprise[w.Travail(poste)].insert({f.k, f.v});
        Verifie(depuis, -1, vues.textes);
        return true;
    }

    // A workstation stopped in the middle of an upload: the server notes what it kept of the file once
    // it finds the link gone, after the stop. The month waits for that word (the upload's request
    // and what it was sent under stay in the workstation's FTP folder), so that what the factory
    // reads there counts in this event.
    void Attend_l_envoi_coupe(const QString& poste, const std::array<std::size_t, nb_serveurs>& journaux_avant) {
        const QString ftp = w.dossier + poste + QStringLiteral("/Ftp/");
        const auto lignes = [](const QString& chemin) {
            return QString::fromUtf8(testsupport::Lit_fichier(chemin)).split(QStringLiteral("\r\n"));
        };
        const QStringList requete = lignes(ftp + QStringLiteral("requete.txt"));
        QString sous;
        for (const QString& ligne : lignes(ftp + QStringLiteral("Envoi.txt")))
            if (ligne.startsWith(QLatin1String("RESTE="))) sous = ligne.mid(6);
        const QString url = requete.value(2);
        int r = -1;
        for (int i = 0; i < nb_serveurs; ++i)
            if (url.contains(QLatin1Char('@') + w.hotes[i] + QLatin1Char('/'))) r = i;
        if (r < 0 || sous.isEmpty())
            m.Echoue(QStringLiteral("l'envoi arrêté en cours ne se retrouve pas (%1, %2)").arg(url, sous));
        const testsupport::Serveur_ftp& serveur = parc.Serveur(r);
        for (int essai = 0; essai < 3000; ++essai) {
            const std::vector<testsupport::Evenement_ftp> journal = serveur.Journal();
            for (std::size_t i = journaux_avant[size_t(r)]; i < journal.size(); ++i)
                if ((journal[i].genre == QLatin1String("STOR") || journal[i].genre == QLatin1String("INCOMPLET")) &&
                    journal[i].nom.section(QLatin1Char('/'), -1) == sous) {
                    coupes_par_arret.insert({r, i});
                    return;
                }
            QThread::msleep(20);
        }
        m.Echoue(QStringLiteral("le serveur %1 n'a rien noté de l'envoi coupé de %2").arg(r).arg(sous));
    }

    // Two workstations of the shared work folder send at once: A's send is held at its first upload
    // while B sends. One send at a time takes the folder's queue: B's is refused whole, said, and B's
    // user sends again once A's send is over; A's goes on as if alone.
    void Deux_postes_a_la_fois() {
        bool a_produire = true;
        const std::vector<Formule_vue> formules = Choix(a_produire);
        const int usine = d.Entre(0, 1);
        // Not while a stopped workstation is to start again: its restart sends on its own.
        if (formules.empty() || !A_une_etape_ftp(usine) || !a_relancer.empty()) return;
        bool b_produire = true;
        const std::vector<Formule_vue> formules_b = Choix(b_produire);
        const int usine_b = d.Entre(0, 1);
        Ouvre_si_besoin(QStringLiteral("A"), usine);
        ++evenement;
        m.Note(QStringLiteral("poste A envoie à %1%2 : %3, retenu à son premier envoi FTP")
                   .arg(w.usines[size_t(usine)].nom,
                        a_produire ? QString() : QStringLiteral(" (formules déjà produites)"), Liste(formules)));
        const QString racine = w.dossier + QStringLiteral("retenu-%1").arg(evenement);
        const QString marque = racine + QStringLiteral(".marque"), reprise = racine + QStringLiteral(".reprise"),
                      fin = racine + QStringLiteral(".fin"), boites = racine + QStringLiteral(".boites");
        QJsonObject o = Arguments_piece(QStringLiteral("A"), usine, formules, a_produire, boites);
        o["arret"] = QStringLiteral("retenu");
        o["marque"] = marque;
        o["reprise"] = reprise;
        o["fin"] = fin;
        const std::size_t depuis = m.Boites().size();
        // Sent from now on, as the workstation goes: its user is told at the end.
        Note_envoyees(usine, formules, false);
        for (const Formule_vue& f : formules) en_cours.insert({usine, f});
        testsupport::Enfant a(QStringLiteral("mois_formules_envoi"),
                              {QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))});
        if (!a.Attend(marque)) m.Echoue(QStringLiteral("le poste A a fini avant son envoi : ") + a.Sortie());
        const bool retenu = testsupport::Lit_fichier(marque).trimmed() != "fini";
        // A month that fails while A is held ends A there, with the transfer program it holds.
        struct Retenue {
            testsupport::Enfant& enfant;
            QString marque;
            bool lachee;
            ~Retenue() {
                if (!lachee) enfant.Tue(marque);
            }
        } retenue{a, marque, !retenu};
        // What A's send delivered before it was held (its management stage) is of its send.
        const int evenement_a = evenement;
        Lis();
        bool refuse = false;
        if (retenu && !formules_b.empty()) {
            m.Note(QStringLiteral("poste A retenu au milieu de son envoi : le poste B envoie"));
            refuse = Envoi(QStringLiteral("B"), usine_b, formules_b, b_produire)
                         .startsWith(QStringLiteral("Un autre envoi de formules se fait en ce moment"));
        }
        retenue.lachee = true;
        testsupport::Ecrit_fichier(reprise, "go");
        if (!a.Attend(fin)) m.Echoue(QStringLiteral("le poste A n'a pas fini son envoi : ") + a.Sortie());
        // Ended without its mark's process number: the program it held has finished.
        a.Tue();
        m.Note(retenu ? QStringLiteral("poste A : fin de son envoi")
                      : QStringLiteral("poste A : envoi fini sans envoi FTP, le poste B n'a pas eu à attendre"));
        const Boites_du_poste vues = Boites_de(QStringLiteral("A"), boites);
        Fin_de_reprise(QStringLiteral("A"));
        en_cours.clear();
        Note_dites(usine, formules, vues.textes.value(vues.textes.size() - 1), false);
        Note_non_envoyees(QStringLiteral("A"), usine, formules, vues.textes.value(vues.textes.size() - 1));
        const int evenement_b = evenement;
        evenement = evenement_a;
        Apres(depuis, usine, vues.textes);
        evenement = evenement_b;
        if (!refuse) return;
        m.Avance(60 * d.Entre(1, 10));
        bool relance_produire = true;
        const std::vector<Formule_vue> relance = Choix(relance_produire);
        if (!relance.empty()) Envoi(QStringLiteral("B"), usine_b, relance, relance_produire);
    }

    // Friday the factory's server is down: a version waits for its address. That day the factory
    // moves (another server, or another folder of its server), not up yet either; the formulator
    // corrects the formula and the correction waits for the new address. Most often the servers are
    // back by the next send: the correction alone reaches the factory, its older version is
    // withdrawn.
    void Demenagement_pendant_une_attente() {
        const int usine = d.Entre(0, 1);
        Usine_mois& u = w.usines[size_t(usine)];
        if (u.usine.genre != QLatin1String("FTP")) return;
        std::vector<int> candidates;
        for (int k = 1; k <= nb_formules; ++k)
            if (courante[k] < nb_versions && !forcees.count({k, courante[k]}) && !Produite(k, courante[k]))
                candidates.push_back(k);
        if (candidates.empty()) return;
        const int k = d.Parmi(candidates);
        const QString poste = Poste_au_hasard();
        const int ancien = u.usine.rang;
        if (parc.Panne(ancien).isEmpty()) parc.Regle(m, ancien, parc.Genre(ancien), "refus");
        Envoi(poste, usine, Avec_supplementees({k}), true);
        m.Avance(60 * d.Entre(5, 60));
        ++changements;
        if (d.Chance(50))
            u.usine.rang = u.usine.rang == usine ? 3 + usine : usine;
        else
            u.usine.dossier = u.usine.dossier.isEmpty() ? QStringLiteral("autre") : QString();
        QDir().mkpath(parc.Serveur(u.usine.rang).Racine() + u.usine.dossier);
        m.Note(QStringLiteral("l'usine %1 envoie désormais ses formules au serveur %2%3")
                   .arg(u.nom)
                   .arg(u.usine.rang)
                   .arg(u.usine.dossier.isEmpty() ? QString() : QLatin1Char('/') + u.usine.dossier));
        if (parc.Panne(u.usine.rang).isEmpty()) parc.Regle(m, u.usine.rang, parc.Genre(u.usine.rang), "refus");
        if (!Corrige(k)) return;
        // On a shared work folder the correction's send is sometimes stopped dead once its file waits
        // for the new address, before the older one left the queue: the other workstation's next
        // send finds both waiting.
        QString suivant = poste;
        if (w.partage && a_relancer.empty() && d.Chance(70)) {
            const int rang = u.mode == 2 ? 2 : 1;
            if (Arret_de(poste, usine, Avec_supplementees({k}), true, Plan_arret{QStringLiteral("note_attente"), rang}))
                suivant = poste == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
        } else {
            Envoi(poste, usine, Avec_supplementees({k}), true);
        }
        if (!d.Chance(85)) return;
        // The next send, of another formula, takes both waiting versions.
        m.Avance(60 * d.Entre(5, 60));
        for (const int r : {ancien, u.usine.rang}) parc.Regle(m, r, parc.Genre(r));
        std::vector<int> autres;
        for (int j = 1; j <= nb_formules; ++j)
            if (j != k && !forcees.count({j, courante[j]}) && !Produite(j, courante[j])) autres.push_back(j);
        if (autres.empty()) {
            const int j = k % nb_formules + 1;
            if (!Corrige(j)) return;
            autres.push_back(j);
        }
        Envoi(suivant, usine, Avec_supplementees({d.Parmi(autres)}), true);
    }

    // The end of the month: the servers back, every workstation sends to every factory. A server
    // that denies renames, met there for the first time, is rightly taken for one that refused a
    // rename for a moment: its files wait for the next send, which takes them up under their final
    // names. That one more send of each is made, nothing being lost.
    void Fin_du_mois() {
        m.Va_a(QDateTime(debut.date().addDays(28), QTime(8, 0)));
        m.Note(QStringLiteral("fin du mois : les serveurs sont rétablis"));
        for (int r = 0; r < nb_serveurs; ++r)
            if (!parc.Panne(r).isEmpty()) parc.Regle(m, r, parc.Genre(r));
        if (!panne_smtp.isEmpty()) {
            panne_smtp.clear();
            smtp.Comportement({});
            m.Note(QStringLiteral("serveur de courriel rétabli"));
        }
        for (Usine_mois& u : w.usines)
            if (!u.zov.isEmpty()) Regle_zov(u, QString());
        ouverts.clear();
        Renvoie_les_non_envoyees();
        Renvoie_les_non_envoyees_au_zov();
        const std::size_t depuis = m.Boites().size();
        for (const QString& poste : {QStringLiteral("A"), QStringLiteral("B")})
            for (int usine = 0; usine < 2; ++usine) Envoi_de_fin(poste, usine);
        bool refus_passager = false;
        for (const QString& texte : m.Textes_depuis(depuis))
            refus_passager |=
                texte.contains(QStringLiteral("a refusé de renommer un fichier reçu, peut-être un instant"));
        if (refus_passager && !En_attente().empty()) {
            m.Note(QStringLiteral(
                "fin du mois : un serveur a refusé un renommage pour la première fois, un envoi de plus"));
            for (const QString& poste : {QStringLiteral("A"), QStringLiteral("B")})
                for (int usine = 0; usine < 2; ++usine) Envoi_de_fin(poste, usine);
        }
        m.Note(QStringLiteral("fin du mois : %1 arrêt(s) de poste fait(s) sur %2 tenté(s)")
                   .arg(m.Arrets_faits())
                   .arg(m.Arrets_tentes()));
        Verifie_fin();
    }

    void Envoi_de_fin(const QString& poste, int usine) {
        m.Avance(600);
        bool a_produire = true;
        std::vector<Formule_vue> formules = Choix(a_produire);
        if (formules.empty()) formules = Choix_de(a_produire = !a_produire);
        // Nothing to send either way: a formula is corrected, to send.
        for (int k = 1; formules.empty() && k <= nb_formules; ++k)
            if (Corrige(k)) formules = Avec_supplementees({k}), a_produire = true;
        if (!formules.empty()) Envoi(poste, usine, formules, a_produire);
    }

    // Whether the server renames the files it receives (a file only shows under its name whole).
    bool Renomme(int r) const {
        const QByteArray mots = parc.Genre(r).mots;
        return !mots.contains("depot") && !mots.contains("emporte") && !mots.contains("sans-renommage") &&
               !mots.contains("renommage-interdit");
    }

    // What the factories' systems find after an event: each file that came under their names on
    // their servers, as the servers' journals tell it (two uploads are two receptions), what their
    // upload hooks took, the mails, the shared folders.
    void Lis() {
        QStringList fautes;
        for (int r = 0; r < nb_serveurs; ++r) {
            for (const mois_formules::Arrivee_ftp& a : journaux[size_t(r)].Nouvelles(parc.Serveur(r))) {
                const QString nom = a.Fichier();
                if (nom.startsWith(QLatin1Char('.'))) continue;
                if (nom.startsWith(QLatin1String("pirandel-"))) {
                    if (a.emportee) ++temporaires_emportes[r];
                    continue;
                }
                // Taken by the upload hook as it came: read when it was received.
                if (a.emportee) continue;
                int usine = -1;
                QString etape = usine_etape;
                if (r == 2) {
                    etape = gestion_etape;
                    usine = nom.startsWith(QLatin1String("GNORD")) ? 0 : nom.startsWith(QLatin1String("GSUD")) ? 1 : -1;
                } else {
                    usine = r % 3;
                }
                const QString ou = QStringLiteral("serveur %1 : %2").arg(r).arg(a.nom);
                if (usine < 0) {
                    fautes << QStringLiteral("fichier inattendu sur le ") + ou;
                    continue;
                }
                // A server that takes files under their final name may show one cut short while it
                // comes (removed at once where it can be, else replaced by the next upload): what the
                // factory holds is the file that follows.
                // The upload a workstation was stopped in the middle of: cut, even where the server took
                // the link's end for the file's (its first half may read as a whole file).
                const bool coupee = a.coupee || coupes_par_arret.count({r, a.indice});
                if (!Renomme(r) && (coupee || !mois_formules::Formules_du_fichier(a.contenu))) {
                    m.Note(QStringLiteral("fichier coupé sous son nom sur le %1 (serveur qui ne renomme pas)").arg(ou));
                    continue;
                }
                const bool supplementaire = nom == w.usines[size_t(usine)].nom + QStringLiteral(".RJE");
                fautes << recues.Recoit({usine, etape}, ou, a.contenu, !supplementaire, evenement);
            }
        }
        for (int usine = 0; usine < 2; ++usine) {
            const QString partage =
                w.dossier + QStringLiteral("partage_usines/") + w.usines[size_t(usine)].nom + QStringLiteral("/usine/");
            for (const QString& nom : QDir(partage).entryList(QDir::Files))
                if (lus.Nouveau(partage + nom))
                    fautes << recues.Recoit({usine, usine_etape}, partage + nom,
                                            testsupport::Lit_fichier(partage + nom), true, evenement);
        }
        for (const testsupport::Courriel_recu& c : smtp.Prend_messages()) {
            const QString a = c.Entete("to");
            for (int usine = 0; usine < 2; ++usine) {
                const QString nom = w.usines[size_t(usine)].Minuscule();
                std::optional<QString> etape;
                if (a.contains(QStringLiteral("usine-") + nom + '@')) etape = usine_etape;
                if (a.contains(QStringLiteral("gestion-") + nom + '@')) etape = gestion_etape;
                if (a.contains(QStringLiteral("bureau-") + nom + '@')) {
                    confirmations[usine] += c.corps;
                    for (const testsupport::Piece_jointe_recue& p : c.pieces_jointes)
                        if (p.nom == QLatin1String("~FORMULES.DOC")) documents[usine] << QString::fromLatin1(p.contenu);
                }
                if (!etape) continue;
                for (const testsupport::Piece_jointe_recue& p : c.pieces_jointes)
                    fautes << recues.Recoit({usine, *etape}, QStringLiteral("courriel à ") + a + " : " + p.nom,
                                            p.contenu, true, evenement);
            }
        }
        fautes << Lis_zov();
        if (!fautes.isEmpty()) m.Echoue(fautes.join(QStringLiteral(" ; ")));
    }

    // The formulas waiting in every queue of every work folder: (factory code, stage, formula).
    // Those of one work folder only, when `travail` names it.
    std::set<std::tuple<int, QString, Formule_vue>> En_attente(const QString& travail = {}) const {
        std::set<std::tuple<int, QString, Formule_vue>> attente;
        for (const QString& poste : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("commun")}) {
            if (!travail.isEmpty() && w.dossier + poste + QStringLiteral("/TEMP/TEMP35/") != travail) continue;
            const QString racine = w.dossier + poste + QStringLiteral("/TEMP/TEMP35/AttenteFTP/");
            for (const QString& adresse : QDir(racine).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                const QString dossier = racine + adresse + QLatin1Char('/');
                for (const QString& nom : QDir(dossier).entryList(QDir::Files)) {
                    const QString porte = transfer::Contenu_du_fichier_en_attente(dossier, nom);
                    const QByteArray description =
                        testsupport::Lit_fichier(porte + transfer::fichier_description_formules);
                    const auto formules =
                        mois_formules::Formules_du_fichier(testsupport::Lit_fichier(porte + "FORMULES.RJE"));
                    if (description.isEmpty() || !formules) continue;
                    QString etape;
                    int code = 0;
                    for (const QByteArray& ligne : description.split('\n')) {
                        if (ligne.startsWith("ETAPE\t")) etape = QString::fromUtf8(ligne.mid(6));
                        if (ligne.startsWith("USINE\t")) code = ligne.mid(6).toInt();
                    }
                    for (const Formule_vue& f : *formules) attente.insert({code, etape, f});
                }
            }
        }
        return attente;
    }

    // After an event: what the factories received, then the checks; `ailleurs`: what a workstation
    // started apart showed.
    void Apres(std::size_t depuis, int usine_envoi = -1, const QStringList& ailleurs = {}) {
        Lis();
        Verifie(depuis, usine_envoi, ailleurs);
    }

    // What the factories must be able to trust after every event:
    // - no file under a factory's name is partial, a factory never receives a version older than one
    //   it has, no send brings a formula twice (Lis);
    // - a version is in production exactly when a factory holds it (or it was forced, and keeps its
    //   marker date); one a stopped send delivered waits for the restart;
    // - every formula sent and not at its factory waits in a queue the user was told of, unless it was
    //   rightly withdrawn (forced, or a newer version in production);
    // - a factory's confirmation mail names every formula it received with the send;
    // - what a finished stopped send says was put into production is;
    // - a file a send says waits for its server is in the folder it names;
    // - no question on an ordinary day.
    void Verifie(std::size_t depuis, int usine_envoi, const QStringList& ailleurs = {}) {
        const auto production = En_production();
        for (const auto& [cle, date] : production) {
            const bool marque = date.startsWith(QLatin1String("2000-01-01"));
            if (marque && !forcees.count(cle))
                m.Echoue(QStringLiteral("la version %1/%2 porte la date de forçage sans avoir été forcée")
                             .arg(35000000 + cle.first)
                             .arg(cle.second));
            if (!marque && !recues.Tenue_en_usine(cle.first, cle.second))
                m.Echoue(QStringLiteral("la version %1/%2 est en production (%3) sans qu'aucune usine l'ait")
                             .arg(35000000 + cle.first)
                             .arg(cle.second)
                             .arg(date));
        }
        for (const auto& [k, v] : forcees) {
            const auto p = production.find({k, v});
            if (p == production.end() || !p->second.startsWith(QLatin1String("2000-01-01")))
                m.Echoue(QStringLiteral("la version forcée %1/%2 a perdu sa date de forçage (%3)")
                             .arg(35000000 + k)
                             .arg(v)
                             .arg(p == production.end() ? QStringLiteral("aucune") : p->second));
        }
        for (int k = 1; k <= nb_formules; ++k)
            for (int v = 1; v <= nb_versions; ++v)
                if (recues.Tenue_en_usine(k, v) && !production.count({k, v}) && !En_reprise(k, v) &&
                    !Plus_recente_produite(k, v))
                    m.Echoue(QStringLiteral("la version %1/%2 est à l'usine sans être en production")
                                 .arg(35000000 + k)
                                 .arg(v));
        const auto attente = En_attente();
        for (const auto& [etape, derniere] : Dernieres_envoyees()) {
            const auto& [usine, nom_etape] = etape;
            for (const Formule_vue& f : derniere) {
                if (recues.Version_tenue(etape, f.k, f.supplementation) >= f.v) continue;
                if (forcees.count({f.k, f.v}) || Plus_recente_produite(f.k, f.v)) continue;
                if (exemptes.count({usine, f}) || en_cours.count({usine, f}) ||
                    non_envoyees.count({{usine, nom_etape}, f}))
                    continue;
                if (!attente.count({w.usines[size_t(usine)].code, nom_etape, f}))
                    m.Echoue(QStringLiteral("%1 envoyée à %2 (%3) n'y est pas et n'attend dans aucune file")
                                 .arg(mois_formules::Affichee(f), w.usines[size_t(usine)].nom, nom_etape));
                if (!dites.count({usine, nom_etape, f.k, f.supplementation, f.v}))
                    m.Echoue(QStringLiteral("%1 attend l'envoi vers %2 (%3) sans que l'utilisateur l'ait su")
                                 .arg(mois_formules::Affichee(f), w.usines[size_t(usine)].nom, nom_etape));
            }
        }
        // What each stage received in the event was sent to it, and nothing newer of it was sent to it
        // before (by a send that was not stopped dead on its workstation).
        for (int usine = 0; usine < 2; ++usine)
            for (const QString& nom_etape : {usine_etape, gestion_etape})
                for (const Formule_vue& f : recues.Recues_pendant({usine, nom_etape}, evenement)) {
                    bool envoyee = false;
                    for (const Envoi_note& e : envois) {
                        if (e.etape != Etape_usine{usine, nom_etape} || e.formule.k != f.k ||
                            e.formule.supplementation != f.supplementation)
                            continue;
                        if (e.formule.v == f.v) envoyee = true;
                        if (e.formule.v > f.v && !e.arrete)
                            m.Echoue(QStringLiteral("%1 (%2) reçoit %3 après que la version %4 lui a été envoyée")
                                         .arg(w.usines[size_t(usine)].nom, nom_etape, mois_formules::Affichee(f))
                                         .arg(e.formule.v));
                    }
                    if (!envoyee)
                        m.Echoue(QStringLiteral("%1 (%2) reçoit %3, qui ne lui a jamais été envoyée")
                                     .arg(w.usines[size_t(usine)].nom, nom_etape, mois_formules::Affichee(f)));
                }
        if (usine_envoi >= 0 && w.usines[size_t(usine_envoi)].confirmation &&
            Courriel_passe(QStringLiteral("bureau-") + w.usines[size_t(usine_envoi)].Minuscule() +
                           QStringLiteral("@moulin.fr")))
            for (const Formule_vue& f : recues.Recues_pendant({usine_envoi, usine_etape}, evenement))
                if (!confirmations[usine_envoi].contains(mois_formules::Nom(f)))
                    m.Echoue(QStringLiteral("le courriel de confirmation de %1 ne nomme pas %2")
                                 .arg(w.usines[size_t(usine_envoi)].nom, mois_formules::Affichee(f)));
        // Its document names every formula the factory received with the send (when its office was mailed
        // it) and none the factory never received.
        if (usine_envoi >= 0 && w.usines[size_t(usine_envoi)].document &&
            Courriel_passe(QStringLiteral("bureau-") + w.usines[size_t(usine_envoi)].Minuscule() +
                           QStringLiteral("@moulin.fr"))) {
            const std::vector<Formule_vue> recues_envoi = recues.Recues_pendant({usine_envoi, usine_etape}, evenement);
            if (!recues_envoi.empty() && documents[usine_envoi].size() != 1)
                m.Echoue(QStringLiteral("%1 document(s) de confirmation pour l'envoi à %2")
                             .arg(documents[usine_envoi].size())
                             .arg(w.usines[size_t(usine_envoi)].nom));
            for (const QString& document : documents[usine_envoi]) {
                const std::set<Formule_vue> noms = mois_formules::Noms_dans(document);
                for (const Formule_vue& f : recues_envoi)
                    if (!noms.count(f))
                        m.Echoue(QStringLiteral("le document de confirmation de %1 ne nomme pas %2")
                                     .arg(w.usines[size_t(usine_envoi)].nom, mois_formules::Affichee(f)));
            }
        }
        for (int usine = 0; usine < 2; ++usine)
            for (const QString& document : documents[usine])
                for (const Formule_vue& f : mois_formules::Noms_dans(document))
                    if (recues.Fois_recue({usine, usine_etape}, f) == 0)
                        m.Echoue(QStringLiteral("le document de confirmation de %1 nomme %2, qu'elle n'a jamais reçue")
                                     .arg(w.usines[size_t(usine)].nom, mois_formules::Affichee(f)));
        confirmations[0].clear();
        confirmations[1].clear();
        documents[0].clear();
        documents[1].clear();
        for (const QString& texte : m.Textes_depuis(depuis) + ailleurs) {
            Verifie_reprise(texte);
            Verifie_refus_de_renommer(texte);
            Verifie_attentes_dites(texte);
        }
        m.Verifie_sans_question();
    }

    // A file said to wait for its server's next send waits in the folder named: a user told so
    // relies on it leaving by itself (a file another send took meanwhile would have him send again).
    void Verifie_attentes_dites(const QString& texte) {
        static const QRegularExpression dite(
            QStringLiteral("(?:le fichier (\\S+) n'a pas été envoyé\\. Il attend|les fichiers (.+?) n'ont pas été "
                           "envoyés\\. Ils attendent) dans (\\S+) et partir"));
        for (auto it = dite.globalMatch(texte); it.hasNext();) {
            const auto c = it.next();
            const QStringList noms =
                c.captured(1).isEmpty() ? c.captured(2).split(QStringLiteral(", ")) : QStringList{c.captured(1)};
            for (const QString& nom : noms)
                if (!QFileInfo::exists(c.captured(3) + nom))
                    m.Echoue(
                        QStringLiteral("un envoi dit que %1 attend dans %2, où il n'est pas").arg(nom, c.captured(3)));
        }
    }

    // A server said to refuse renames for good is one that does (a rename refused once, the file in
    // use for a moment, is no refusal of renames).
    void Verifie_refus_de_renommer(const QString& texte) {
        // Each server the message says so of, by its own sentence (a message names other addresses).
        static const QRegularExpression refus(
            QStringLiteral("ftp://usine@([^/\\s]+)\\S* refuse de renommer les fichiers reçus"));
        for (auto it = refus.globalMatch(texte); it.hasNext();) {
            const int r = int(w.hotes.indexOf(it.next().captured(1)));
            if (r < 0) continue;
            const QByteArray mots = parc.Genre(r).mots;
            if (!mots.contains("sans-renommage") && !mots.contains("renommage-interdit") && !mots.contains("emporte") &&
                !mots.contains("depot"))
                m.Echoue(QStringLiteral("le serveur %1 (%2) est dit refuser les renommages")
                             .arg(r)
                             .arg(QString::fromUtf8(parc.Genre(r).nom)));
        }
    }

    // What a finished stopped send says is put into production now is.
    void Verifie_reprise(const QString& texte) {
        if (!texte.contains(QStringLiteral("Un envoi de formules arrêté avant sa fin"))) return;
        static const QRegularExpression cle(QStringLiteral("(\\d{8})/(\\d+)"));
        QStringList dites_mises;
        if (texte.contains(QStringLiteral("avait livré la formule ")) &&
            texte.contains(QLatin1String("mise maintenant")))
            dites_mises << texte.section(QStringLiteral(" à l'usine"), 0, 0);
        for (const QString& ligne : texte.split(QLatin1Char('\n')))
            if (ligne.contains(QLatin1String("maintenant")) && !ligne.contains(QStringLiteral("avait livré")))
                dites_mises << ligne.section(QStringLiteral(" : "), 0, 0);
        if (!texte.contains(QLatin1Char('\n')) && texte.contains(QLatin1String("mises maintenant")))
            dites_mises << texte.section(QStringLiteral(" à l'usine"), 0, 0);
        for (const QString& morceau : dites_mises)
            for (auto it = cle.globalMatch(morceau); it.hasNext();) {
                const auto c = it.next();
                if (!Produite_vraiment(c.captured(1).toInt() - 35000000, c.captured(2).toInt()))
                    m.Echoue(QStringLiteral("la reprise dit mise en production la version %1 qui ne l'est pas")
                                 .arg(c.captured(0)));
            }
    }

    // The latest version sent of each formula to each factory's stage.
    std::map<Etape_usine, std::vector<Formule_vue>> Dernieres_envoyees() const {
        std::map<std::pair<Etape_usine, std::pair<int, QString>>, int> dernieres;
        for (const Envoi_note& e : envois) {
            int& v = dernieres[{e.etape, {e.formule.k, e.formule.supplementation}}];
            v = std::max(v, e.formule.v);
        }
        std::map<Etape_usine, std::vector<Formule_vue>> par_etape;
        for (const auto& [cle, v] : dernieres) par_etape[cle.first].push_back({cle.second.first, cle.second.second, v});
        return par_etape;
    }

    // At the month's end: each send's formulas reached their factory once per send (but what a newer
    // version overtook, or was rightly withdrawn), each factory holds the latest version sent of
    // each, no formula waits any more, and an upload hook took at most one temporary file per work
    // folder and address.
    void Verifie_fin() {
        QStringList produites;
        for (const auto& [cle, date] : En_production())
            produites << QStringLiteral("%1/%2").arg(35000000 + cle.first).arg(cle.second);
        m.Note(QStringLiteral("en production : ") + produites.join(QStringLiteral(", ")));
        std::map<std::pair<Etape_usine, Formule_vue>, int> envoyees;
        for (const Envoi_note& e : envois) ++envoyees[{e.etape, e.formule}];
        for (const auto& [cle, n] : envoyees) {
            const auto& [etape, f] = cle;
            const int fois = recues.Fois_recue(etape, f);
            if (fois > n)
                m.Echoue(QStringLiteral("%1 a reçu %2 fois %3, envoyée %4 fois")
                             .arg(w.usines[size_t(etape.first)].nom)
                             .arg(fois)
                             .arg(mois_formules::Affichee(f))
                             .arg(n));
            if (fois == 0 && recues.Version_tenue(etape, f.k, f.supplementation) <= f.v && !forcees.count({f.k, f.v}) &&
                !Plus_recente_produite(f.k, f.v) && !exemptes.count({etape.first, f}) &&
                !non_envoyees.count({etape, f}))
                m.Echoue(QStringLiteral("%1 n'a jamais reçu %2 (%3)")
                             .arg(w.usines[size_t(etape.first)].nom, mois_formules::Affichee(f), etape.second));
        }
        if (!En_attente().empty()) m.Echoue(QStringLiteral("des formules attendent encore à la fin du mois"));
        // Nothing stays under a temporary name at the addresses the factories send to now, once
        // each was sent to again (but on a drop box, which lets nothing be removed).
        for (const Usine_mois& u : w.usines)
            for (const Destination* dest : {&u.usine, &u.gestion}) {
                if (dest->genre != QLatin1String("FTP") || parc.Genre(dest->rang).mots.contains("depot")) continue;
                const QString dossier = parc.Serveur(dest->rang).Racine() + dest->dossier;
                for (const QString& nom : QDir(dossier).entryList({QStringLiteral("pirandel-*")}, QDir::Files))
                    m.Echoue(
                        QStringLiteral("un fichier temporaire reste sur le serveur %1 : %2").arg(dest->rang).arg(nom));
            }
        for (const auto& [r, n] : temporaires_emportes)
            if (n > 6)
                m.Echoue(QStringLiteral("le serveur %1 a remis %2 fichiers temporaires à l'usine").arg(r).arg(n));
    }

    struct Envoi_note {
        int evenement;
        Etape_usine etape;
        Formule_vue formule;
        bool arrete;  // by a send stopped dead on its workstation
    };
    struct Envoi_arrete {
        int usine = 0;
        std::vector<Formule_vue> formules;
        bool a_produire = true;
    };

    Mois& m;
    Tirage& d;
    Tirage apart;  // the draws a month without them did not make
    Parc_ftp& parc;
    testsupport::Serveur_smtp& smtp;
    Monde w;
    mois_formules::Receptions recues;
    mois_formules::Fichiers_lus lus;
    std::map<int, int> courante;                                  // the latest version of each formula
    std::set<std::pair<int, int>> forcees;                        // versions forced
    std::vector<Envoi_note> envois;                               // every formula sent to every stage
    std::set<std::tuple<int, QString, int, QString, int>> dites;  // (factory, stage, k, supplementation, v)
    // Delivered by a stopped send, its production not yet set: by the work folder of that send.
    std::map<QString, std::set<std::pair<int, int>>> en_reprise;
    std::set<QString> ouverts;                       // "poste + factory" opened today
    std::set<QString> a_relancer;                    // workstations stopped, to start again
    std::map<QString, Envoi_arrete> arretes;         // the send each stopped
    std::set<std::pair<int, Formule_vue>> exemptes;  // its formulas, until it is sent again
    std::map<int, int> temporaires_emportes;
    std::array<QString, 2> confirmations;
    std::array<QStringList, 2> documents;            // the confirmations' documents, as the offices received them
    std::array<int, 2> zov_lus{};                    // the last row of each ZOV's history read
    std::set<std::pair<int, Formule_vue>> en_cours;  // a held workstation's send, until it ends
    std::set<std::pair<int, std::size_t>> coupes_par_arret;      // (server, journal event): uploads cut by a stop
    std::set<std::pair<Etape_usine, Formule_vue>> non_envoyees;  // said not mailed to a stage
    struct A_renvoyer {
        QString poste;
        int usine;
        std::vector<int> ks;
    };
    std::vector<A_renvoyer> a_renvoyer_par_courriel;
    std::vector<A_renvoyer> a_renvoyer_au_zov;
    QByteArray panne_smtp;  // the mail server's fault of the day
    QDateTime debut;
    std::map<int, bool> actives;  // the supplemented formulas of formulas 1 and 2 that leave with them
    std::array<mois_formules::Journal_lu, nb_serveurs> journaux;
    int evenement = 0;
    int changements = 0;
    int arret_prevu = -1;
    int arrets_restants = 0;
};

void Mois_de(Mois& m, Parc_ftp& parc, testsupport::Serveur_smtp& smtp) {
    parc.Remet_a_neuf();
    smtp.Prend_messages();
    smtp.Comportement({});
    Mois_formules(m, parc, smtp).Joue();
    if (qEnvironmentVariableIsSet("TRACE_MOIS")) fprintf(stderr, "%s\n", qPrintable(m.Evenements().join('\n')));
}

// The servers for the whole test, started once.
struct Serveurs {
    Parc_ftp parc;
    testsupport::Serveur_smtp smtp;
    Serveurs() {
        for (int r = 0; r < nb_serveurs; ++r) parc.Serveur(r);
    }
};

void Joue_les_graines(const std::vector<std::uint64_t>& graines) {
    Serveurs s;
    ASSERT_TRUE(s.smtp.Demarre());
    for (int r = 0; r < nb_serveurs; ++r) ASSERT_TRUE(s.parc.Serveur(r).Demarre());
    Joue(QStringLiteral("formules"), graines, debut_mois, [&](Mois& m) { Mois_de(m, s.parc, s.smtp); });
}

TEST(MoisFormules, Graines) { Joue_les_graines(Graines({1, 2, 3})); }

// The months that failed once, each for its own reason. The month has drawn more since (the transfer
// command, stops inside uploads, the mail server's bad days, the hour changing...): each seed now
// plays the month as it draws today, the kind of fault it found still drawn.
// 304: a send to NORD stopped dead before its factory file left; meanwhile SUD's send put that
// version into production, so NORD's user, started again, sends it from the produced ones.
// 35: a version waits on the shared work folder while a later version of it is forced; the next send
// rightly withdraws the waiting one, the factory being taken to hold the forced one.
// 22: a send's message says SUD's server (which takes each file away) refuses renames, and names the
// management server, whose disk is full, in another sentence: that one is said nothing of.
// 1086, 1155: a server that denies renames is met for the first time by a month-end send, which
// rightly takes it for a rename refused for a moment: its files wait, and leave with one more send.
// 3: two workstations of the shared work folder send at once; without one send at a time, the held
// one says a file waits that the other's send took.
// 4: a workstation stopped in the middle of an upload leaves its temporary file on the factory's
// server, which the next send there must remove.
// 19, 77: a workstation stopped once its file was renamed into place, before it could note the
// delivery: the next opening must put its formulas into production, and no send deliver it again.
// 5: a correction waits at the factory's new address, its older version at the old one: the next
// send must keep the correction.
// 548, 881: a workstation stopped dead (at a production date, at a note of the versions sent); once
// started again, its opening of the factory (548) or its user sending again what the stopped send
// held (881) puts a version into production that the user meant to force right after: he no longer
// finds it in the list, and forces nothing.
TEST(MoisFormules, GrainesNommees) { Joue_les_graines({304, 35, 22, 1086, 1155, 3, 4, 19, 77, 5, 548, 881}); }

}  // namespace
