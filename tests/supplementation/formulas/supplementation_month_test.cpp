// The simulated month of the supplemented formulas' switches and of the order lines: a formulator
// of SAINT-MALO (site 35) opens the list of a supplementation's formulas at any hour of a working
// day and switches some on or off, one save or several, the formulation base now and then refusing
// one, some saves made on the office's workstation, which shares the work folder and whose clock is
// a few minutes off; each save is announced by mail to the factory's formulator, formula
// destination and confirmation lists, some months one of them holding an address the mail server
// refuses. The mail server goes down and comes back, drops the link in the middle of messages (at
// times only in the longer ones), or refuses an address for a day. Orders arrive, the order program
// analyses their lines at any moment, and a user corrects the formula codes of a line he looks up,
// the order program sometimes analysing it while his question waits, or a user of another
// workstation correcting it meanwhile (at times with the very codes he typed, at times just before
// the order program analyses it). A workstation is stopped dead between two switches of a save,
// while a save's mail hangs on a server that says nothing, or before a correction's update, and the
// program started again. Some days a base label is sent into the factory's label folder, the labels
// of its active supplemented formulas with it, asked of the label platform's stand-in: the factory's
// formulas made by itself or by DINAN (site 36, which has supplemented formulas of its own on the
// same bases), the send waiting a little for the platform's answer or not at all (the answer then
// read at the label's next send), the platform computing, refusing one label all month or every
// label for a day, silent for a day or answering a document cut short; now and then a base goes into
// production in a new version with its new label, or its label is corrected; now and then a
// formulator changes a supplementation's composition in its editor (a percentage, a component added,
// removed or replaced), SAINT-MALO's or, where DINAN makes its formulas, DINAN's. Everything goes
// through the program's real functions, against the local mail server and the formulation and
// orders stand-ins.
//
// After every event the month checks: every switch stored is announced once to each address of its
// lists, in the order of the saves, with exactly the switches stored, or the user was told it was
// not (a save stopped dead is told at the next opening of the list); nothing is said announced that
// was not; no line the order program analysed has its codes changed, nor one another workstation
// corrected since the user saw it, a line not analysed has the codes typed, and the user is told
// which; nothing is asked on an ordinary day but the correction's
// own question. After a label send: the send says sent exactly the files the factory received; each
// active supplemented formula whose stored label still fits (its number known, computed for the base
// label's release and the supplementation's composition of today; one stored before the month, its
// composition unknown, is taken for today's at its first reuse) leaves with that label, the platform
// not asked, whatever it does that day; the others are asked once, unless the answer of an earlier
// request for the base and the composition as they stand lay there, and leave with a label the
// platform computed for them and for the base version, label release and composition of today,
// recorded on their own row, or do not leave and keep no label said to fit;
// a refusal read is recorded, told to the formulator (or the user told it was not) and never twice;
// nothing of DINAN's rows changes and nothing is asked or recorded under another site. At the
// month's end, the mail server up and the list opened, every announcement has reached every
// address that takes mail, and the last state each address was told of each formula is the state
// the base holds.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "common/child_program.h"
#include "common/simulation.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_schema.h"
#include "formula/supplementation/archiving.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/services/mail_queue.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "label_delivery/label_platform/platform_stand_in.h"
#include "label_delivery/sending/label_transfer.h"
#include "labels/label_file/label_file.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/ui/messages.h"
#include "supplementation/catalogue/supplementation_editor.h"
#include "supplementation/formulas/supplementation_formulas.h"
#include "supplementation/mineral_orders/mineral_orders.h"
#include "supplementation/mineral_orders/order_state.h"
#include "transfer/command/label_command.h"
#include "transfer/lists/list_lines.h"

namespace {

using namespace testsupport::simulation;
using supplementation::Formule_de_supplementation;

const QDateTime debut_mois(QDate(2026, 3, 2), QTime(7, 0));
constexpr int jours_mois = 28;
const QString question_correction = QStringLiteral("Voulez-vous enregistrer ces codes formule dans QIR ?");
// The lines a box holds at most, to fit a screen of 768 pixels.
constexpr qsizetype lignes_boite_max = 40;
// An entry of a list the mail server refuses (two addresses run together).
const QString adresse_refusee = QStringLiteral("controle@moulin.fr;direction@moulin.fr");

// The supplemented formulas of site 35: management code, factory code, name, base, supplementation.
struct Formule_mois {
    const char *gestion, *usine, *nom, *base, *supplementation;
};
const Formule_mois formules[] = {
    {"G10001+M1", "SU1000101", "ALIMENT + M1", "10001", "M1"},
    {"G10002+M1", "SU1000201", "PORCELET + M1", "10002", "M1"},
    {"G10003+M1", "SU1000301", "TRUIE + M1", "10003", "M1"},
    {"G10001+CU", "SU1000102", "ALIMENT + CU", "10001", "CU"},
    {"G10002+CU", "SU1000202", "PORCELET + CU", "10002", "CU"},
    {"G10003+CU", "SU1000302", "TRUIE + CU", "10003", "CU"},
};
// A supplementation's composition: raw material -> percentage.
using Composition = std::map<QString, double>;
QString Texte_composition(const Composition& c) {
    QStringList t;
    for (const auto& [mp, part] : c) t << mp + QLatin1Char(' ') + QString::number(part) + QLatin1Char('%');
    return t.join(QStringLiteral(", "));
}
// The raw materials a formulator puts into a supplementation, with their names.
const std::pair<const char*, const char*> matieres_supplementation[] = {
    {"41", "PREMELANGE M1"}, {"42", "SULFATE DE CUIVRE"}, {"43", "OXYDE DE ZINC"}};

// The version of each base in production all month.
int Version_base(const QString& base) {
    return base == QLatin1String("10001") ? 1 : base == QLatin1String("10002") ? 3 : 2;
}

// What the workstations share: the seed's folder, the mail server as the site's settings give it,
// and the factory's recipient lists.
// The factory's label settings too: whether its formulas are made by another factory (DINAN, site
// 36), how long a label send waits for the platform's answer, and how its label files are named.
struct Monde {
    QString dossier;
    QString smtp;
    QString formulateur, destination, conf1, conf2;
    bool fabriquee_ailleurs = false;
    int attente = 0;
    int type_nom = 0;
};
QJsonObject Json(const Monde& w) {
    return {
        {"dossier", w.dossier},  {"smtp", w.smtp},   {"formulateur", w.formulateur},     {"destination", w.destination},
        {"conf1", w.conf1},      {"conf2", w.conf2}, {"ailleurs", w.fabriquee_ailleurs}, {"attente", w.attente},
        {"type_nom", w.type_nom}};
}
Monde Monde_de(const QJsonObject& o) {
    return {o["dossier"].toString(),     o["smtp"].toString(),  o["formulateur"].toString(),
            o["destination"].toString(), o["conf1"].toString(), o["conf2"].toString(),
            o["ailleurs"].toBool(),      o["attente"].toInt(),  o["type_nom"].toInt()};
}

// The program as the formulator's workstation runs it, SAINT-MALO open.
void Applique(const Monde& w) {
    foundation::REP_TEMP = w.dossier + QStringLiteral("TEMP35/");
    QDir().mkpath(foundation::REP_TEMP);
    foundation::parametres_connexion_usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
    namespace t = foundation::tables_maker;
    factories::table_suppl = t::suppl;
    factories::table_detail_suppl = t::detail_suppl;
    factories::table_espece_suppl = t::espece_suppl;
    factories::table_form_suppl = t::form_suppl;
    factories::table_form_suppl_arch = t::form_suppl_arch;
    factories::CODE_USINE = 1;
    auto& u = factories::usine;
    u = factories::Type_configuration_usine{};
    u.NOM_USINE = QStringLiteral("SAINT-MALO");
    u.CODE_USINE_ORBEN = QStringLiteral("35");
    u.TYPE_ORIGINE = QStringLiteral("ORBEN");
    u.UID_ORIGINE = QStringLiteral("ORBEN");
    u.EMAIL_FORMULATEUR_USINE = w.formulateur;
    u.EMAIL_FICHIER_FORM_DEST_USINE = w.destination;
    u.ADRESSE_CONF_USINE_1 = w.conf1;
    u.ADRESSE_CONF_USINE_2 = w.conf2;
    auto& site = foundation::configuration_site;
    site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = w.smtp;
    site.EMAIL_FORMULATEUR = QStringLiteral("labo@moulin.fr");
    foundation::OraDatabaseOrig = platform::Connexion::Ouvre_substitut_oracle(
        w.dossier + QStringLiteral("FORMULATION.DB"), QStringLiteral("ORBEN"));
    foundation::OraDatabaseQirGescom = platform::Connexion::Ouvre_fichier(w.dossier + QStringLiteral("COMMANDES.DB"));
    // Its labels: taken from the formulation base, the supplemented ones asked of the label platform
    // through the exchange folder, sent into the factory's label folder.
    foundation::OraDatabaseOrigEtiq = foundation::OraDatabaseOrig;
    foundation::parametres_tables_maker = {QStringLiteral("35"), true, 1, QStringLiteral("SAINT-MALO")};
    u.GESTION_SUPPL = true;
    u.GESTION_SUPPL_ETIQ = true;
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = w.dossier + QStringLiteral("ETIQUETTES_USINE/");
    u.CHEMIN_TAVLIN = w.dossier + QStringLiteral("tavlin/");
    u.TYPE_NOM_ETIQUETTE = w.type_nom;
    site.ATTENTE_REPONSE_TAVLIN = w.attente;
    if (w.fabriquee_ailleurs) {
        u.CODE_USINE_FABRICATION = 2;
        site.base_usines_access = true;
        foundation::base_usines = platform::Connexion::Ouvre_fichier(w.dossier + QStringLiteral("USINES.MDB"));
    }
}

std::vector<Formule_de_supplementation> Formules_de(const QJsonArray& a) {
    std::vector<Formule_de_supplementation> f;
    for (const auto& v : a) {
        const QJsonObject o = v.toObject();
        f.push_back({o["gestion"].toString(), o["nom"].toString(), o["base"].toString(), o["usine"].toString(),
                     o["active"].toBool()});
    }
    return f;
}
QJsonArray Json(const std::vector<Formule_de_supplementation>& formules_) {
    QJsonArray a;
    for (const auto& f : formules_)
        a.append(QJsonObject{{"gestion", f.code_gestion},
                             {"nom", f.nom},
                             {"base", f.code_orben_base},
                             {"usine", f.code_usine},
                             {"active", f.active}});
    return a;
}

// The formulator's workstation started apart to save switches, stopped dead before its `rang`-th
// switch is stored, or (`rang` 0) while its mail hangs on a server that says nothing.
const testsupport::Enregistre_piece_enfant piece_bascule("mois_suppl_bascule", [](const QStringList& arguments) {
    Reprend_horloge();
    const QJsonObject o = QJsonDocument::fromJson(arguments.value(0).toUtf8()).object();
    Applique(Monde_de(o["monde"].toObject()));
    if (o["rang"].toInt() > 0)
        foundation::OraDatabaseOrig = std::make_shared<Connexion_arretee>(
            foundation::OraDatabaseOrig, QStringLiteral("set ACTIVE"), o["rang"].toInt(), o["marque"].toString());
    platform::Fixe_gestionnaire_messages([](const platform::Message&) { return platform::Reponse::Ok; });
    static_cast<void>(supplementation::Enregistre_activations(
        o["code"].toString(), Formules_de(o["changees"].toArray()), platform::Aujourdhui()));
});

// A workstation started apart to correct an order line's codes, stopped dead before its update.
const testsupport::Enregistre_piece_enfant piece_correction("mois_suppl_correction", [](const QStringList& arguments) {
    Reprend_horloge();
    const QJsonObject o = QJsonDocument::fromJson(arguments.value(0).toUtf8()).object();
    Applique(Monde_de(o["monde"].toObject()));
    foundation::OraDatabaseQirGescom = std::make_shared<Connexion_arretee>(
        foundation::OraDatabaseQirGescom, QStringLiteral("Update TRF_CMD"), 1, o["marque"].toString());
    platform::Fixe_gestionnaire_messages([](const platform::Message& m) {
        return m.boutons == platform::Boutons::OuiNon ? platform::Reponse::Oui : platform::Reponse::Ok;
    });
    static_cast<void>(supplementation::Corrige_codes_formule(o["commande"].toString(), o["ligne"].toString(),
                                                             o["frm"].toString(), o["cod"].toString()));
});

// One save's announcement as the month expects it.
struct Annonce {
    QString cle;  // its making, "dd/MM/yyyy à HH:mm", as a mail sent late and the boxes name it
    std::set<std::tuple<QString, int, bool>> lignes;  // (factory code, version, active) stored
    std::map<QString, int> recue;                     // times each address received it
    std::set<QString> dite;                           // the addresses the user was told it missed
    bool arretee = false;                             // its save was stopped dead, no pass since
    int rang = 0;                                     // its save's place in the month, whatever the clocks
};

// An order line as the month knows it.
struct Ligne_commande {
    QString cde;
    int cdl = 1;
    QString frm, cod;
    bool analysee = false;
};

class Mois_supplementations {
public:
    Mois_supplementations(Mois& m_, testsupport::Serveur_smtp& smtp_)
        : m(m_), d(m_.Des()), smtp(smtp_), compo(m_.Graine() ^ 0x636f6d706f73ULL) {}

    void Joue() {
        Prepare();
        for (int jour = 0; jour < jours_mois; ++jour) {
            m.Va_a(QDateTime(debut_mois.date().addDays(jour), QTime(7, 0)));
            if (!m.Jour_ouvre()) continue;
            Matin();
            const int n = d.Entre(3, 7);
            for (int i = 0; i < n; ++i) {
                m.Avance(60 * d.Entre(10, 110));
                Evenement();
            }
        }
        Fin_du_mois();
    }

private:
    // The bases, the formulas and the orders; the month's lists and its mail server.
    void Prepare() {
        w.dossier = m.Dossier();
        w.smtp = smtp.Adresse();
        w.formulateur = QStringLiteral("formulation@moulin.fr");
        w.destination = QStringLiteral("fabrication@moulin.fr");
        w.conf1 = d.Chance(50) ? QStringLiteral("qualite@moulin.fr") : w.destination;
        w.conf2 = d.Chance(30) ? QStringLiteral("bureau@moulin.fr,") + adresse_refusee : QString();
        // Some factories of the group have their formulas made by DINAN. A label send waits for the
        // platform's answer a little, or not at all (it is then read at the label's next send).
        w.fabriquee_ailleurs = d.Chance(50);
        dinan_a_ses_formules = d.Chance(50);
        w.attente = d.Chance(35) ? 2 : 0;
        w.type_nom = d.Entre(0, 2);
        m.Note(QStringLiteral("étiquettes supplémentées : %1, %2, noms de fichiers de type %3%4")
                   .arg(w.fabriquee_ailleurs ? QStringLiteral("formules fabriquées par DINAN")
                                             : QStringLiteral("formules fabriquées sur place"),
                        w.attente ? QStringLiteral("la plateforme attendue %1 s").arg(w.attente)
                                  : QStringLiteral("la plateforme non attendue"))
                   .arg(w.type_nom)
                   .arg(dinan_a_ses_formules ? QStringLiteral(", DINAN a ses formules supplémentées") : QString()));
        if (w.fabriquee_ailleurs) {
            auto usines = platform::Connexion::Cree_fichier(m.Dossier() + QStringLiteral("USINES.MDB"));
            usines->Execute(QStringLiteral("Create table USINES (CODE_USINE Int, CODE_USINE_ORBEN Text)"));
            usines->Execute(QStringLiteral("Insert into USINES values (1, '35'), (2, '36')"));
        }
        QDir().mkpath(m.Dossier() + QStringLiteral("tavlin/in"));
        QDir().mkpath(m.Dossier() + QStringLiteral("tavlin/out"));
        QDir().mkpath(m.Dossier() + QStringLiteral("ETIQUETTES_USINE"));
        {
            auto base = platform::Connexion::Ouvre_substitut_oracle(w.dossier + QStringLiteral("FORMULATION.DB"),
                                                                    QStringLiteral("ORBEN"));
            formula::Cree_schema_formulation(*base);
            foundation::parametres_connexion_usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
            foundation::Verifie_existence_tables_supplementation(base, true);
            for (const char* sp : {"10001", "10002", "10003"}) {
                base->Execute(QStringLiteral("INSERT INTO SP (NR,SY_NR,NM,CODE_ADM,BATCHQ) VALUES (?,35,?,?,1000)"),
                              {QLatin1String(sp), QStringLiteral("F") + QLatin1String(sp),
                               QStringLiteral("U%1,G%1").arg(QLatin1String(sp))});
                base->Execute(QStringLiteral("INSERT INTO ST_PFO (SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN,DT_PD) VALUES "
                                             "(?,1,?,35,'2026-01-10 00:00:00','2026-01-12 00:00:00')"),
                              {QLatin1String(sp), Version_base(QLatin1String(sp))});
            }
            Prepare_etiquettes(base);
            for (const Formule_mois& f : formules) {
                const bool active = d.Chance(60);
                // Its label: never computed, computed last month for the base label as it stands, or
                // for an earlier release of it.
                const int stockee = d.Entre(0, 99);
                QVariant numero, publication, version;
                if (stockee >= 50) {
                    numero = Etiquette_supplementee_stockee(base, 7001 + int(&f - formules), f);
                    publication = stockee < 85 ? 3 : 2;
                    version = 1;
                }
                base->Execute(
                    QStringLiteral("INSERT INTO VESTRIM_FORM_SUPPL (Code_usine,Code_orben_base,Code_supplementation,"
                                   "Nom_formule_supplementee,Code_gescom,Code_formule_usine,Date_creation,Active,"
                                   "Code_usine_base,Code_gescom_base,Nom_formule_supplementee_usine,Code_etiquette,"
                                   "Version_ORBEN_etiq,Version_ORBEN) VALUES "
                                   "(35,?,?,?,?,?,'2026-01-15 00:00:00',?,?,?,?,?,?,?)"),
                    {QLatin1String(f.base), QLatin1String(f.supplementation), QString::fromUtf8(f.nom),
                     QLatin1String(f.gestion), QLatin1String(f.usine), active ? 1 : 0,
                     QStringLiteral("U") + QLatin1String(f.base), QStringLiteral("G") + QLatin1String(f.base),
                     QString::fromUtf8(f.nom), numero.isValid() ? QVariant(numero.toString()) : QVariant(), publication,
                     version});
            }
            // DINAN (site 36) has supplemented formulas of the same names on these bases, their
            // labels its own.
            if (dinan_a_ses_formules)
                for (const Formule_mois& f : formules) {
                    const int numero = Etiquette_supplementee_stockee(base, 8001 + int(&f - formules), f);
                    etiquettes_dinan.insert(numero);
                    base->Execute(
                        QStringLiteral(
                            "INSERT INTO VESTRIM_FORM_SUPPL (Code_usine,Code_orben_base,Code_supplementation,"
                            "Nom_formule_supplementee,Code_gescom,Code_formule_usine,Date_creation,Active,"
                            "Code_usine_base,Code_gescom_base,Nom_formule_supplementee_usine,Code_etiquette,"
                            "Version_ORBEN_etiq,Version_ORBEN) VALUES "
                            "(36,?,?,?,?,?,'2026-01-20 00:00:00',1,?,?,?,?,3,1)"),
                        {QLatin1String(f.base), QLatin1String(f.supplementation), QString::fromUtf8(f.nom),
                         QLatin1String(f.gestion), QStringLiteral("D") + QLatin1String(f.usine).mid(1),
                         QStringLiteral("U") + QLatin1String(f.base), QStringLiteral("G") + QLatin1String(f.base),
                         QString::fromUtf8(f.nom), QString::number(numero)});
                }
        }
        formula::Cree_schema_commandes(*platform::Connexion::Cree_fichier(w.dossier + QStringLiteral("COMMANDES.DB")));
        Applique(w);
        lignes_dinan = Lignes_dinan();
        for (const QString& liste : {w.formulateur, w.destination, w.conf1, w.conf2})
            for (const QString& e : liste.split(QLatin1Char(','), Qt::SkipEmptyParts)) adresses.insert(e.trimmed());
        m.Note(QStringLiteral("listes : %1 ; %2 ; %3 ; %4").arg(w.formulateur, w.destination, w.conf1, w.conf2));
        for (int i = 0; i < 3; ++i) Nouvelle_commande();
        arrets_restants = d.Entre(1, 4);
        m.Fixe_reponses([this](const platform::Message& message) -> std::optional<platform::Reponse> {
            if (message.texte != question_correction || !correction_en_cours) {
                questions_inattendues << message.texte;
                return std::nullopt;
            }
            // Another workstation's save comes first: the order program analyses a line as it stands.
            if (!codes_autre_poste.first.isEmpty()) Corrige_sur_un_autre_poste(*correction_en_cours);
            if (analyse_pendant_question) Analyse(*correction_en_cours);
            return platform::Reponse::Oui;
        });
    }

    // The morning: the mail server that was down may be back, or it goes down.
    void Matin() {
        if (!panne.isEmpty() ? d.Chance(50) : d.Chance(12)) Bascule_serveur();
        // An address of the lists refused for the day, now and then.
        refus.clear();
        if (d.Chance(8)) {
            std::vector<QString> bonnes;
            for (const QString& a : adresses)
                if (a != adresse_refusee) bonnes.push_back(a);
            refus = d.Parmi(bonnes);
        }
        Regle_serveur();
        Matin_plateforme();
    }

    // The server goes down (cutting each connection, or each message in its middle), or comes back.
    // Now and then its link drops only on the longer messages (an announcement of many switches, one
    // sent late), a shorter one made after it passing: the later one must not reach an address before
    // the older one.
    void Bascule_serveur() {
        if (!panne.isEmpty())
            panne.clear();
        else if (d.Chance(25))
            panne = "coupe " + QByteArray::number(d.Entre(700, 1000));
        else
            panne = d.Parmi(Pannes_smtp()).mots;
        Regle_serveur();
    }

    // The mail server as the day's faults make it.
    void Regle_serveur(const QByteArray& en_plus = {}) {
        QByteArray mots = panne;
        if (!refus.isEmpty()) mots += (mots.isEmpty() ? "" : " ") + Refus_destinataire(refus);
        if (!en_plus.isEmpty()) mots += (mots.isEmpty() ? "" : " ") + en_plus;
        if (mots == comportement) return;
        comportement = mots;
        smtp.Comportement(mots);
        m.Note(mots.isEmpty() ? QStringLiteral("le serveur de courriel va bien")
                              : QStringLiteral("le serveur de courriel : ") + QString::fromUtf8(mots));
    }

    void Evenement() {
        if (compo.Chance(6)) Composition_changee();
        if (d.Chance(14)) {
            Envoi_etiquette();
            Verifie();
            return;
        }
        const int tirage = d.Entre(0, 99);
        if (tirage < 30) {
            Seance_formules();
        } else if (tirage < 38) {
            Ouverture_liste();
        } else if (tirage < 46) {
            Bascule_serveur();
        } else if (tirage < 58) {
            Nouvelle_commande();
        } else if (tirage < 72) {
            Analyse_du_programme();
        } else if (tirage < 92) {
            Correction();
        } else if (const auto du = m.Arret_du()) {
            // A stop not made (the workstation ended before its step) is tried again.
            if (*du == QLatin1String("correction"))
                Correction_arretee();
            else
                Save_arretee(*du);
        } else if (arrets_restants > 0) {
            --arrets_restants;
            if (d.Chance(70))
                Save_arretee();
            else
                Correction_arretee();
        }
        Verifie();
    }

    // --- Switches ----------------------------------------------------------------------------

    std::map<QString, bool> Etats() {
        std::map<QString, bool> etats;
        for (const QString& l : testsupport::Lignes(
                 foundation::OraDatabaseOrig,
                 QStringLiteral("select Code_gescom||'|'||Active from VESTRIM_FORM_SUPPL where Code_usine = 35")))
            etats[l.section(QLatin1Char('|'), 0, 0)] = l.section(QLatin1Char('|'), 1) == QLatin1String("1");
        return etats;
    }
    static const Formule_mois& Formule(const QString& gestion) {
        for (const Formule_mois& f : formules)
            if (gestion == QLatin1String(f.gestion)) return f;
        throw std::runtime_error("formule inconnue");
    }

    // The switches the user makes on a supplementation's formulas as the list shows them.
    std::pair<QString, std::vector<Formule_de_supplementation>> Choix_bascules() {
        const QString code = d.Chance(50) ? QStringLiteral("M1") : QStringLiteral("CU");
        QString erreur;
        const auto lues = supplementation::Lit_formules_de_supplementation(code, erreur);
        if (!lues) m.Echoue(QStringLiteral("formules de %1 illisibles : %2").arg(code, erreur));
        std::vector<Formule_de_supplementation> changees;
        const int maniere = d.Entre(0, 9);
        for (Formule_de_supplementation f : *lues) {
            const bool voulue = maniere == 0 ? true : maniere == 1 ? false : (d.Chance(40) ? !f.active : f.active);
            if (voulue == f.active) continue;
            f.active = voulue;
            changees.push_back(f);
        }
        return {code, changees};
    }

    QString Texte(const std::vector<Formule_de_supplementation>& changees) {
        QStringList t;
        for (const auto& f : changees) t << f.code_usine + (f.active ? QStringLiteral(" +") : QStringLiteral(" -"));
        return t.join(QStringLiteral(", "));
    }

    // An announcement's key: its making by the clock of the workstation that saved it, `decalage`
    // seconds off the month's.
    QString Cle(qint64 decalage = 0) const {
        return m.Maintenant().addSecs(decalage).toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm"));
    }
    // The month's own limit: two saves whose clocks say the same minute could not be told apart by
    // their mails. The user waits for the next minute.
    void Minute_libre(qint64 decalage = 0) {
        while (annonces.count(Cle(decalage))) m.Avance(60);
    }

    // The announcement of what changed between `avant` and now, made at the month's instant by a
    // clock `decalage` seconds off.
    Annonce& Note_annonce(const std::map<QString, bool>& avant, qint64 decalage = 0) {
        const QString cle = Cle(decalage);
        if (annonces.count(cle)) m.Echoue(QStringLiteral("deux enregistrements dans la minute ") + cle);
        Annonce& a = annonces[cle];
        a.cle = cle;
        a.rang = ++nb_annonces;
        for (const auto& [gestion, active] : Etats()) {
            if (avant.at(gestion) == active) continue;
            const Formule_mois& f = Formule(gestion);
            a.lignes.insert({QLatin1String(f.usine), bases_mois.at(QLatin1String(f.base)).version_affichee, active});
        }
        return a;
    }

    // The list of a supplementation's formulas opened: the announcements that wait are sent.
    void Ouverture_liste() {
        m.Note(QStringLiteral("la liste des formules d'une supplémentation est ouverte"));
        const std::size_t depuis = m.Boites().size();
        supplementation::Envoie_annonces_en_attente();
        for (auto& [cle, a] : annonces) a.arretee = false;
        Apres(depuis, nullptr);
    }

    // The list opened, then one save or more, a minute or two apart.
    void Seance_formules() {
        Ouverture_liste();
        const int saves = d.Entre(1, 3);
        for (int s = 0; s < saves; ++s) {
            if (s > 0) m.Avance(60 * d.Entre(1, 4));
            auto [code, changees] = Choix_bascules();
            if (changees.empty()) continue;
            // The base refuses a formula of the save, now and then.
            QString refusee;
            if (d.Chance(15)) {
                refusee = d.Parmi(changees).code_gestion;
                foundation::OraDatabaseOrig->Execute(
                    QStringLiteral(
                        "CREATE TRIGGER REFUS BEFORE UPDATE ON VESTRIM_FORM_SUPPL WHEN OLD.Code_gescom = '%1' "
                        "BEGIN SELECT RAISE(ABORT, 'ORA-00054: ressource occupée'); END")
                        .arg(refusee));
            }
            // Now and then the save is made on the office's workstation, which shares the work folder
            // and whose clock is a few minutes ahead of the others' or behind them.
            const qint64 decalage = d.Chance(20) ? 60 * d.Entre(2, 9) * (d.Chance(50) ? 1 : -1) : 0;
            Minute_libre(decalage);
            m.Note(QStringLiteral("enregistrement %1 : %2%3%4")
                       .arg(code, Texte(changees),
                            refusee.isEmpty() ? QString() : QStringLiteral(" (la base refuse ") + refusee + ')',
                            decalage == 0
                                ? QString()
                                : QStringLiteral(", sur le poste du bureau, son horloge à %1 min").arg(decalage / 60)));
            const auto avant = Etats();
            const std::size_t depuis = m.Boites().size();
            if (decalage != 0) platform::Fixe_horloge(m.Maintenant().addSecs(decalage));
            const int faites = supplementation::Enregistre_activations(code, changees, platform::Aujourdhui());
            if (decalage != 0) platform::Fixe_horloge(m.Maintenant());
            if (!refusee.isEmpty()) foundation::OraDatabaseOrig->Execute(QStringLiteral("DROP TRIGGER REFUS"));
            Annonce& a = Note_annonce(avant, decalage);
            const std::size_t attendues =
                refusee.isEmpty() ? changees.size()
                                  : std::size_t(std::find_if(changees.begin(), changees.end(),
                                                             [&](const auto& f) { return f.code_gestion == refusee; }) -
                                                changees.begin());
            m.Verifie(faites == int(attendues) && a.lignes.size() == attendues,
                      QStringLiteral("l'enregistrement dit %1 changement(s) faits, la base en montre %2 (%3 attendus)")
                          .arg(faites)
                          .arg(a.lignes.size())
                          .arg(attendues));
            Apres(depuis, &a);
        }
    }

    // A save stopped dead before one of its switches is stored; the program is started again later.
    // `genre`: the kind of stop owed to the month, when one is.
    void Save_arretee(const QString& genre = QString()) {
        auto [code, changees] = Choix_bascules();
        if (changees.empty()) return;
        // Most often between two switches: some stored, the others not; else once all are stored,
        // while the announcement's mail hangs on a server that takes the connection and says nothing.
        const int n = int(changees.size());
        const bool courriel = genre.isEmpty() ? d.Chance(35) : genre == QLatin1String("courriel muet");
        const int rang = courriel ? 0 : n >= 2 && d.Chance(75) ? d.Entre(2, n) : d.Entre(1, n);
        m.Note(QStringLiteral("enregistrement %1 : %2, le poste s'arrête net %3")
                   .arg(code, Texte(changees),
                        courriel ? QStringLiteral("pendant l'envoi de l'annonce (serveur muet)")
                                 : QStringLiteral("avant le changement %1").arg(rang)));
        Minute_libre();
        const auto avant = Etats();
        // A hanging server says nothing, whatever else it did that day.
        if (courriel) {
            comportement = "muet";
            smtp.Comportement(comportement);
            m.Note(QStringLiteral("le serveur de courriel : muet"));
        }
        const QString marque = courriel ? smtp.Marque_muette() : w.dossier + QStringLiteral("arret");
        const QJsonObject o{
            {"monde", Json(w)}, {"code", code}, {"changees", Json(changees)}, {"rang", rang}, {"marque", marque}};
        const bool arrete =
            Arrete_au_point(m, QStringLiteral("mois_suppl_bascule"),
                            {QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))}, marque, std::nullopt,
                            courriel ? QStringLiteral("courriel muet") : QStringLiteral("entre deux changements"));
        if (courriel) Regle_serveur();
        Annonce& a = Note_annonce(avant);
        // What it could not tell the month (its boxes), it is told at the next opening of the list.
        a.arretee = true;
        if (!arrete) {
            // The workstation ended before its stop (a machine too busy to start it, or it ran to its
            // end): its save is what the base holds, announced as any save; the stop is tried again.
            m.Avance(60);
            Lis(&a);
            return;
        }
        const std::size_t faites = courriel ? std::size_t(n) : std::size_t(rang - 1);
        m.Verifie(a.lignes.size() == faites,
                  QStringLiteral("le poste arrêté en a enregistré %1 changement(s), %2 attendus")
                      .arg(a.lignes.size())
                      .arg(faites));
        m.Avance(60);
        Lis(nullptr);
    }


    // --- Supplemented labels ---------------------------------------------------------------------

    void Insere(const platform::Connexion_ptr& base, const QString& table, const QString& colonnes,
                const QVariantList& valeurs) {
        QStringList marques;
        for (int i = 0; i < valeurs.size(); ++i) marques << QStringLiteral("?");
        base->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, colonnes, marques.join(',')),
                      valeurs);
    }

    // A stored label of formula `sp`: its name and code sections and its text.
    // `active`: the base's label, that its release be read from (a supplemented label is not one).
    void Etiquette(const platform::Connexion_ptr& base, int numero, const QString& sp, int version, int publication,
                   const QString& nom, const QString& code, bool active = true) {
        Insere(base, QStringLiteral("ST_LBL"),
               QStringLiteral("NR,SP_NR,LBL_VE_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR_PD,LBL_REL_NR"),
               {numero, sp, 1, QStringLiteral("FR"), QStringLiteral("2026-01-12 00:00:00"), active ? 1 : 0, version,
                publication});
        const struct {
            int section;
            QString texte;
        } lignes[] = {{10001, nom},
                      {10004, code},
                      {20001, QStringLiteral("Aliment complet pour porcs")},
                      {20003, QStringLiteral("Protéine brute")}};
        int position = 0;
        for (const auto& l : lignes) {
            ++position;
            Insere(base, QStringLiteral("ST_LBL_LN"),
                   QStringLiteral("ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,TAG,FT_FACE_NM,FT_SIZE,ALN_TYPE_NR,"
                                  "TRIM_BLANKS,WIDTH_MM"),
                   {numero, position, l.section < 20000 ? 0 : position, l.section, l.texte, QStringLiteral("T"),
                    QStringLiteral("Arial"), 8, 1, 1, 90});
        }
    }
    int Etiquette_supplementee_stockee(const platform::Connexion_ptr& base, int numero, const Formule_mois& f) {
        Etiquette(base, numero, QLatin1String(f.base), 1, 1, QString::fromUtf8(f.nom), QLatin1String(f.gestion), false);
        return numero;
    }

    // The lines of a base's version: wheat, barley and soya, in shares of its own.
    void Lignes_version(const platform::Connexion_ptr& base, const QString& sp, int version) {
        const int ble = 50 + d.Entre(0, 20);
        const double parts[] = {double(ble), double(90 - ble), 10};
        for (int i = 0; i < 3; ++i)
            Insere(base, QStringLiteral("ST_PFO_GS"), QStringLiteral("SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL"),
                   {sp, version, 100 + i, 100 + i, 35, parts[i]});
        Insere(base, QStringLiteral("ST_PFO_NU"), QStringLiteral("SP_NR,VE_NR,NU_NR,AANDEEL"), {sp, version, 1, 16.5});
    }

    // The bases' lines and labels, the raw materials, the supplementations of both sites.
    void Prepare_etiquettes(const platform::Connexion_ptr& base) {
        foundation::Verifie_existence_table_echelle(base);
        const struct {
            int nr;
            const char* nom;
        } matieres[] = {{100, "BLE"},
                        {101, "ORGE"},
                        {102, "TOURTEAU DE SOJA"},
                        {41, "PREMELANGE M1"},
                        {42, "SULFATE DE CUIVRE"},
                        {43, "OXYDE DE ZINC"}};
        for (const auto& mp : matieres) {
            Insere(base, QStringLiteral("GS"), QStringLiteral("NR,NM"), {mp.nr, QLatin1String(mp.nom)});
            Insere(base, QStringLiteral("GS_TAAL"), QStringLiteral("GS_NR,TAAL_CODE,DESCR"),
                   {mp.nr, QStringLiteral("FR"), QLatin1String(mp.nom)});
            for (int site : {35, 36})
                Insere(base, QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"),
                       {site, mp.nr, QStringLiteral("C%1").arg(mp.nr)});
        }
        Insere(base, QStringLiteral("NU"), QStringLiteral("NR,NM"), {1, QStringLiteral("PROTEINE")});
        for (int site : {35, 36}) {
            for (const auto& [code, nom, mp, nom_mp, part] :
                 {std::tuple{"M1", "MINERAL 1", 41, "PREMELANGE M1", 2.0},
                  std::tuple{"CU", "CUIVRE", 42, "SULFATE DE CUIVRE", 0.5}}) {
                Insere(base, QStringLiteral("VESTRIM_SUPPL"),
                       QStringLiteral("Code_usine,Code_supplementation,Nom_supplementation,Medicamenteuse,Negoce"),
                       {site, QLatin1String(code), QLatin1String(nom), 0, 0});
                Insere(base, QStringLiteral("VESTRIM_DETAIL_SUPPL"),
                       QStringLiteral("Code_usine,Code_supplementation,Code_mp,Pourcentage_mp,Nom_mp"),
                       {site, QLatin1String(code), QString::number(mp), part, QLatin1String(nom_mp)});
                compositions[{site, QLatin1String(code)}] = {{QString::number(mp), part}};
            }
        }
        int i = 0;
        for (const char* nom : {"PORC CROISSANCE", "PORCELET 2EME AGE", "TRUIE GESTANTE"}) {
            const QString sp = QString::number(10001 + i);
            Base_mois& b = bases_mois[sp];
            b.version_affichee = Version_base(sp);
            b.etiquette = 501 + i++;
            Lignes_version(base, sp, 1);
            Insere(base, QStringLiteral("SP_TAAL"), QStringLiteral("SP_NR,TAAL_CODE,DESCR"),
                   {sp, QStringLiteral("FR"), QLatin1String(nom)});
            Insere(base, QStringLiteral("LBL"), QStringLiteral("SP_NR,LBL_VE_NR,DESCR,DT_UPD"),
                   {sp, 1, QStringLiteral("G") + sp, QStringLiteral("2026-01-12 00:00:00")});
            Insere(base, QStringLiteral("LBL_TAAL"), QStringLiteral("SP_NR,LBL_VE_NR,TAAL_CODE,ST_LBL_NR_CURR"),
                   {sp, 1, QStringLiteral("FR"), b.etiquette});
            Insere(base, QStringLiteral("LBL_USR_TXT"), QStringLiteral("SP_NR,LBL_VE_NR,TAAL_CODE,LBL_SEC_TYPE_NR,TXT"),
                   {sp, 1, QStringLiteral("FR"), 10004, QStringLiteral("G") + sp});
            Etiquette(base, b.etiquette, sp, 1, b.publication, QLatin1String(nom), QStringLiteral("G") + sp);
        }
        if (d.Chance(20)) {
            refusee_du_mois =
                QLatin1String(d.Parmi(std::vector<Formule_mois>(std::begin(formules), std::end(formules))).gestion);
            m.Note(QStringLiteral("la plateforme ne sait pas calculer l'étiquette de ") + refusee_du_mois);
        }
    }

    // What DINAN's supplemented formulas hold: nothing of SAINT-MALO's sends may change it.
    QStringList Lignes_dinan() {
        return testsupport::Lignes(
            foundation::OraDatabaseOrig,
            QStringLiteral("select Code_gescom||'|'||Active||'|'||coalesce(Code_etiquette,'')||'|'||"
                           "coalesce(Version_ORBEN,'')||'|'||coalesce(Version_ORBEN_etiq,'') "
                           "from VESTRIM_FORM_SUPPL where Code_usine <> 35 order by 1"));
    }

    QString Dossier_demandes() const { return w.dossier + QStringLiteral("tavlin/in/"); }
    QString Reponse_de(const QString& code) const {
        return w.dossier + QStringLiteral("tavlin/out/35_") + code + QStringLiteral(".xml");
    }

    // The platform as it is today: computing, refusing, silent or answering a document cut short;
    // a base formula now and then put into production in a new version, with its new label.
    void Matin_plateforme() {
        Releve_plateforme();
        const int t = d.Entre(0, 99);
        using testplateforme::Conduite;
        conduite = t < 70   ? Conduite::Calcule
                   : t < 82 ? Conduite::Muette
                   : t < 90 ? Conduite::Mal_formee
                            : Conduite::Refuse;
        if (plateforme) prochain_numero = std::max(prochain_numero, plateforme->Derniere_etiquette() + 1);
        plateforme.reset();
        plateforme = std::make_unique<testplateforme::Plateforme_simulee>(
            Dossier_demandes(), foundation::OraDatabaseOrig, conduite, 0, prochain_numero);
        if (!refusee_du_mois.isEmpty()) plateforme->Refuse(refusee_du_mois);
        demandes_vues = reponses_vues = 0;
        static const char* noms[] = {"calcule", "refuse", "reste muette", "répond un document tronqué"};
        m.Note(QStringLiteral("la plateforme d'étiquettes ") + QLatin1String(noms[int(conduite)]));
        if (d.Chance(8)) Nouvelle_version_base();
        if (d.Chance(5)) Etiquette_base_corrigee();
    }

    // The base's new label, stored for its version in production and made its current label.
    void Etiquette_courante(const QString& sp) {
        const auto& b = bases_mois.at(sp);
        const auto& base = foundation::OraDatabaseOrig;
        const QString nom =
            testsupport::Lignes(base, QStringLiteral("select DESCR from SP_TAAL where SP_NR = %1").arg(sp)).value(0);
        Etiquette(base, b.etiquette, sp, b.version_interne, b.publication, nom, QStringLiteral("G") + sp);
        base->Execute(QStringLiteral("UPDATE LBL_TAAL SET ST_LBL_NR_CURR = ? WHERE SP_NR = ?"), {b.etiquette, sp});
    }

    // A base label corrected: a new release of it for the version in production.
    void Etiquette_base_corrigee() {
        const QString sp = QString::number(10001 + d.Entre(0, 2));
        Base_mois& b = bases_mois.at(sp);
        ++b.publication;
        b.etiquette = prochaine_etiquette_base++;
        Etiquette_courante(sp);
        m.Note(QStringLiteral("l'étiquette de la formule %1 est corrigée : étiquette %2 (indice %3)")
                   .arg(sp)
                   .arg(b.etiquette)
                   .arg(b.publication));
    }

    void Nouvelle_version_base() {
        const QString sp = QString::number(10001 + d.Entre(0, 2));
        Base_mois& b = bases_mois.at(sp);
        ++b.version_interne;
        ++b.version_affichee;
        ++b.publication;
        b.etiquette = prochaine_etiquette_base++;
        const QString jour = m.Maintenant().date().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        const auto& base = foundation::OraDatabaseOrig;
        Insere(base, QStringLiteral("ST_PFO"), QStringLiteral("SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN,DT_PD"),
               {sp, b.version_interne, b.version_affichee, 35, jour, jour});
        Lignes_version(base, sp, b.version_interne);
        Etiquette_courante(sp);
        m.Note(QStringLiteral("la formule %1 passe en production en version %2, son étiquette %3 (indice %4)")
                   .arg(sp)
                   .arg(b.version_affichee)
                   .arg(b.etiquette)
                   .arg(b.publication));
    }

    // The composition SAINT-MALO's labels state: its own supplementation's, or DINAN's where DINAN
    // makes its formulas.
    const Composition& Composition_fabrication(const QString& supplementation) const {
        return compositions.at({w.fabriquee_ailleurs ? 36 : 35, supplementation});
    }
    // The composition a request asked for: its raw materials of a positive percentage (those the base
    // gives up follow, negative).
    static Composition Composition_demandee(const QByteArray& demande) {
        static const QRegularExpression matiere(
            QStringLiteral("<RawMaterial><RawMaterial Id=\"([^\"]*)\">[^<]*</RawMaterial><Percentage>([^<]*)"
                           "</Percentage></RawMaterial>"));
        Composition c;
        for (auto it = matiere.globalMatch(QString::fromUtf8(demande)); it.hasNext();) {
            const auto m_ = it.next();
            if (!m_.captured(2).startsWith(QLatin1Char('-'))) c[m_.captured(1)] = m_.captured(2).toDouble();
        }
        return c;
    }
    // The labels' numbers the factory received for a product, said in a failure.
    template <typename It>
    static QString Numeros_livres(It livree, It fin) {
        if (livree == fin) return QStringLiteral("rien");
        QStringList n;
        for (const auto numero : livree->second) n << QString::number(numero);
        return n.join(QStringLiteral(", "));
    }
    // The composition a label was computed for, as far as the month knows: its request's; for a label
    // stored before the month, the one of its first reuse, none before it.
    std::optional<Composition> Composition_de(int32_t numero) const {
        if (const auto c = calculees.find(numero); c != calculees.end()) return c->second.composition;
        if (const auto a = adoptees.find(numero); a != adoptees.end()) return a->second;
        return std::nullopt;
    }
    // Whether the label was computed for the composition of today (or is one whose composition the
    // program does not know, which it takes for today's).
    bool Pour_la_composition(int32_t numero, const QString& supplementation) const {
        const auto c = Composition_de(numero);
        return !c || *c == Composition_fabrication(supplementation);
    }

    // A formulator changes a supplementation's composition in its editor, at SAINT-MALO or, where DINAN
    // makes SAINT-MALO's formulas, at DINAN: a percentage, a component added, removed or replaced.
    void Composition_changee() {
        const int site = w.fabriquee_ailleurs && compo.Chance(50) ? 36 : 35;
        const QString code = compo.Chance(50) ? QStringLiteral("M1") : QStringLiteral("CU");
        Composition nouvelle = compositions.at({site, code});
        std::vector<QString> absentes;
        for (const auto& [mp, nom] : matieres_supplementation)
            if (!nouvelle.count(QLatin1String(mp))) absentes.push_back(QLatin1String(mp));
        static const std::vector<double> parts{0.25, 0.5, 1, 1.5, 2, 2.5, 3};
        std::vector<QString> presentes;
        for (const auto& [mp, part] : nouvelle) presentes.push_back(mp);
        const int genre = compo.Entre(0, 3);
        if (genre == 1 && !absentes.empty()) {
            nouvelle[compo.Parmi(absentes)] = compo.Parmi(parts);
        } else if (genre == 2 && presentes.size() > 1) {
            nouvelle.erase(compo.Parmi(presentes));
        } else if (genre == 3 && !absentes.empty()) {
            const QString retiree = compo.Parmi(presentes);
            nouvelle[compo.Parmi(absentes)] = nouvelle.at(retiree);
            nouvelle.erase(retiree);
        } else {
            double& part = nouvelle.at(compo.Parmi(presentes));
            const double avant = part;
            while (part == avant) part = compo.Parmi(parts);
        }
        m.Note(QStringLiteral("%1 change la composition de %2 : %3")
                   .arg(site == 36 ? QStringLiteral("DINAN") : QStringLiteral("SAINT-MALO"), code,
                        Texte_composition(nouvelle)));
        // Its editor, on that factory's workstation.
        const factories::Type_configuration_usine usine_avant = factories::usine;
        factories::usine.CODE_USINE_ORBEN = QString::number(site);
        factories::usine.NOM_USINE = site == 36 ? QStringLiteral("DINAN") : QStringLiteral("SAINT-MALO");
        QString erreur;
        const auto lue = supplementation::Lit_supplementation(code, erreur);
        bool enregistree = false;
        if (lue) {
            supplementation::Supplementation_saisie saisie;
            saisie.ajout = false;
            saisie.code = code;
            saisie.nom = code == QLatin1String("M1") ? QStringLiteral("MINERAL 1") : QStringLiteral("CUIVRE");
            saisie.medicamenteuse = lue->medicamenteuse;
            saisie.composition_modifiee = true;
            for (const auto& [mp, part] : nouvelle) {
                supplementation::Ligne_composition l;
                l.code = mp;
                for (const auto& [numero, nom] : matieres_supplementation)
                    if (mp == QLatin1String(numero)) l.nom = QLatin1String(nom);
                l.pourcentage = QString::number(part);
                supplementation::Codes_matiere(mp, l.code_gestion, l.code_usine);
                saisie.composition.push_back(l);
            }
            enregistree = supplementation::Enregistre_supplementation(saisie);
        }
        factories::usine = usine_avant;
        m.Verifie(enregistree, QStringLiteral("la composition de %1 n'est pas enregistrée : %2").arg(code, erreur));
        compositions[{site, code}] = nouvelle;
        Composition lue_base;
        for (const QString& l : testsupport::Lignes(foundation::OraDatabaseOrig,
                                                    QStringLiteral("select Code_mp||'|'||Pourcentage_mp from "
                                                                   "VESTRIM_DETAIL_SUPPL where Code_usine = %1 and "
                                                                   "Code_supplementation = '%2'")
                                                        .arg(site)
                                                        .arg(code)))
            lue_base[l.section(QLatin1Char('|'), 0, 0)] = l.section(QLatin1Char('|'), 1).toDouble();
        m.Verifie(lue_base == nouvelle,
                  QStringLiteral("la base tient pour %1 la composition %2").arg(code, Texte_composition(lue_base)));
    }

    // What the platform received and answered since the last look: every request is SAINT-MALO's.
    void Releve_plateforme() {
        if (!plateforme) return;
        static const QRegularExpression version(QStringLiteral("<InternalProductionVersion>(\\d+)<"));
        const auto& demandes = plateforme->Demandes();
        for (; demandes_vues < demandes.size(); ++demandes_vues) {
            const auto& r = demandes[demandes_vues];
            if (!r.nom.startsWith(QLatin1String("35_")))
                m.Echoue(QStringLiteral("la plateforme reçoit la demande %1, pas de SAINT-MALO").arg(r.nom));
            ++demandes_par_code[r.code];
            m.Note(QStringLiteral("la plateforme reçoit la demande %1").arg(r.code));
        }
        const auto& reponses = plateforme->Reponses();
        for (; reponses_vues < reponses.size(); ++reponses_vues) {
            const auto& r = reponses[reponses_vues];
            // Requests are taken as soon as their send ends, before the base may change.
            if (r.numero > 0)
                calculees[r.numero] = {
                    r.demande.code, version.match(QString::fromUtf8(r.demande.octets)).captured(1).toInt(),
                    bases_mois.count(r.demande.formule) ? bases_mois.at(r.demande.formule).publication : 0,
                    Composition_demandee(r.demande.octets)};
            if (r.numero == 0) codes_refuses.insert(r.demande.code);
            m.Note(QStringLiteral("la plateforme répond à la demande %1 : %2")
                       .arg(r.demande.code, r.numero > 0    ? QStringLiteral("étiquette ") + QString::number(r.numero)
                                            : r.numero == 0 ? QStringLiteral("refus")
                                                            : QStringLiteral("document tronqué")));
        }
        if (!plateforme->Erreurs().isEmpty())
            m.Echoue(QStringLiteral("demande mal faite : ") + plateforme->Erreurs().join(QStringLiteral(" ; ")));
    }

    // The platform takes the requests left in its folder and answers them (when it answers at all):
    // the month waits for it to have done so.
    void Attend_plateforme() {
        QElapsedTimer limite;
        limite.start();
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const bool pris = QDir(Dossier_demandes()).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty();
            if (pris && (conduite == testplateforme::Conduite::Muette ||
                         plateforme->Reponses().size() == plateforme->Demandes().size()))
                break;
            if (limite.elapsed() > 120000) m.Echoue(QStringLiteral("la plateforme simulée ne répond pas"));
            QThread::msleep(10);
        }
        Releve_plateforme();
    }

    // A supplemented formula's row of SAINT-MALO: active, its label number, the base label release
    // it was computed for.
    struct Ligne_suppl {
        bool active = false;
        QString numero;
        int publication = 0;
    };
    Ligne_suppl Ligne_de(const QString& gestion) {
        const QString l =
            testsupport::Lignes(foundation::OraDatabaseOrig,
                                QStringLiteral("select Active||'|'||coalesce(Code_etiquette,'')||'|'||"
                                               "coalesce(Version_ORBEN_etiq,'') from VESTRIM_FORM_SUPPL where "
                                               "Code_usine = 35 and Code_gescom = '%1'")
                                    .arg(gestion))
                .value(0);
        return {l.section(QLatin1Char('|'), 0, 0) == QLatin1String("1"), l.section(QLatin1Char('|'), 1, 1).trimmed(),
                l.section(QLatin1Char('|'), 2, 2).toInt()};
    }
    bool Erreur_enregistree(const QString& code) {
        return !testsupport::Lignes(foundation::OraDatabaseOrig,
                                    QStringLiteral("select Code_usine from VESTRIM_MESSAGE_ERR_ETIQ where "
                                                   "Code_gescom = '%1'")
                                        .arg(code))
                    .isEmpty();
    }
    // The label number an answer lying in the answer folder gives: 0 a refusal, -1 unreadable,
    // nothing when none lies there.
    std::optional<int32_t> Reponse_laissee(const QString& code) {
        QFile f(Reponse_de(code));
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        static const QRegularExpression id(QStringLiteral("<LabelHistoryId>(\\d+)</LabelHistoryId>.*</OrbenDocument>"),
                                           QRegularExpression::DotMatchesEverythingOption);
        const auto r = id.match(QString::fromUtf8(f.readAll()));
        return r.hasMatch() ? r.captured(1).toInt() : -1;
    }

    static QStringList Destinataires(const testsupport::Courriel_recu& r) {
        QStringList a;
        for (const QString& e : r.Entete("to").split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
            a << e.trimmed().remove(QLatin1Char('<')).remove(QLatin1Char('>'));
        return a;
    }

    // The label send of a base label: the labels of its active supplemented formulas leave with it,
    // each as the platform computed it for the base as it stands, or stored and still fitting; the
    // platform asked only for those without such a label.
    void Envoi_etiquette() {
        const QString sp = QString::number(10001 + d.Entre(0, 2));
        const Base_mois& b = bases_mois.at(sp);
        Lis(nullptr);
        Releve_plateforme();
        struct Avant {
            const Formule_mois* f;
            Ligne_suppl ligne;
            bool convient;
            std::optional<int32_t> laissee;
            bool erreur;
            int demandes;
        };
        std::vector<Avant> avant;
        QStringList texte;
        for (const Formule_mois& f : formules) {
            if (sp != QLatin1String(f.base)) continue;
            const QString code = QLatin1String(f.gestion);
            const Ligne_suppl l = Ligne_de(code);
            // What the program promises: a stored label is reused while its number is known and the
            // base label's release and the supplementation's composition are those it was computed for.
            const bool convient = l.numero.toInt() > 0 && l.publication == b.publication &&
                                  Pour_la_composition(l.numero.toInt(), QLatin1String(f.supplementation));
            avant.push_back(
                {&f, l, convient, Reponse_laissee(code), Erreur_enregistree(code), demandes_par_code[code]});
            texte << code + (l.active ? QString() : QStringLiteral(" (inactive)")) +
                         (convient ? QStringLiteral(" étiquette ") + l.numero + QStringLiteral(" gardée") : QString());
        }
        m.Note(QStringLiteral("envoi de l'étiquette G%1 (version %2, indice %3) : %4")
                   .arg(sp)
                   .arg(b.version_affichee)
                   .arg(b.publication)
                   .arg(texte.join(QStringLiteral(", "))));
        transfer::Ligne_etiquette l;
        l.code_produit = QStringLiteral("G") + sp;
        l.nom_produit = QStringLiteral("G") + sp;
        l.numero_formule = sp;
        l.numero_etiquette = QString::number(b.etiquette);
        l.version_produite = QString::number(b.version_interne);
        l.langue = QStringLiteral("FR");
        transfer::Commande_etiquettes c;
        c.lignes = {transfer::Ligne_liste_etiquettes(l)};
        c.selection = {true};
        const std::size_t depuis = m.Boites().size();
        label_delivery::Transfert_etiquettes(c);
        Attend_plateforme();
        Lis(nullptr);

        // What reached the factory's label folder: the label each file holds, by its product code.
        const QString usine = w.dossier + QStringLiteral("ETIQUETTES_USINE/");
        std::map<QString, std::set<int32_t>> livrees;
        QStringList fichiers;
        for (const QString& nom : QDir(usine).entryList(QDir::Files)) {
            fichiers << QFileInfo(nom).completeBaseName();
            labels::Lignes_simplifiees lignes;
            if (labels::Lit_etiquette_simplifiee(usine + nom, lignes) <= 0)
                m.Echoue(QStringLiteral("le fichier %1 livré ne se lit pas").arg(nom));
            livrees[lignes.front().code_produit].insert(lignes.front().numero_etiquette);
            QFile::remove(usine + nom);  // the factory takes it
        }
        if (!c.envoyees.contains(l.code_produit) || !livrees.count(l.code_produit))
            m.Echoue(QStringLiteral("l'étiquette de base G%1 n'est pas partie").arg(sp));
        // The send says sent exactly the labels whose files reached the factory.
        QStringList dites = c.envoyees;
        dites.sort();
        fichiers.sort();
        if (dites != fichiers)
            m.Echoue(QStringLiteral("l'envoi dit parties %1, l'usine reçoit %2")
                         .arg(dites.join(QStringLiteral(", ")), fichiers.join(QStringLiteral(", "))));
        QStringList boites = m.Textes_depuis(depuis);
        // The supplemented labels the send says did not leave with their base label.
        const auto non_envoyee = [&](const QString& t) {
            return (t.startsWith(QStringLiteral("L'étiquette supplémentée ")) &&
                    t.contains(QStringLiteral(" n'est pas envoyée : "))) ||
                   (t.startsWith(QStringLiteral("Les étiquettes supplémentées ")) &&
                    t.contains(QStringLiteral(" ne sont pas envoyées : ")));
        };
        const auto dite_non_envoyee = [&](const QString& code) {
            return std::any_of(boites.begin(), boites.end(), [&](const QString& t) {
                return non_envoyee(t) &&
                       t.contains(code + QStringLiteral(" (de l'étiquette G") + sp + QLatin1Char(')'));
            });
        };
        for (const QString& t : boites)
            if (!t.startsWith(QStringLiteral("Erreur dans le fichier ") + w.dossier +
                              QStringLiteral("tavlin/out/35_")) &&
                !t.contains(QStringLiteral(" créé sous ") + usine) &&
                !t.contains(QStringLiteral(" créés sous ") + usine) &&
                !t.contains(QStringLiteral("n'a pas été envoyé au formulateur")) && !non_envoyee(t))
                m.Echoue(QStringLiteral("boîte inattendue de l'envoi : ") + t);

        for (const Avant& a : avant) {
            const QString code = QLatin1String(a.f->gestion);
            const int demandes = demandes_par_code[code] - a.demandes;
            const Ligne_suppl apres = Ligne_de(code);
            const auto livree = livrees.find(code);
            const bool partie = livree != livrees.end();
            if (!a.ligne.active) {
                if (demandes > 0 || partie) m.Echoue(QStringLiteral("%1, inactive, est demandée ou envoyée").arg(code));
                continue;
            }
            // An active supplemented label that did not leave is said so, with why, as any label not
            // delivered; one that left is not.
            if (partie == dite_non_envoyee(code))
                m.Echoue(partie ? QStringLiteral("%1 part, l'envoi la dit pourtant non envoyée").arg(code)
                                : QStringLiteral("%1 ne part pas avec son étiquette de base, sans que l'envoi le dise")
                                      .arg(code));
            const QString supplementation = QLatin1String(a.f->supplementation);
            if (a.convient) {
                // A label stored before the month is from now on known for the composition of today.
                if (!Composition_de(a.ligne.numero.toInt()))
                    adoptees[a.ligne.numero.toInt()] = Composition_fabrication(supplementation);
                // Still fitting: reused, even with the platform silent, and never asked again.
                if (demandes > 0)
                    m.Echoue(QStringLiteral("l'étiquette %1 de %2 convient encore, la plateforme est pourtant "
                                            "redemandée")
                                 .arg(a.ligne.numero, code));
                if (!partie || *livree->second.begin() != a.ligne.numero.toInt() || livree->second.size() != 1)
                    m.Echoue(QStringLiteral("l'étiquette %1 de %2 convient encore, elle ne part pas telle quelle "
                                            "(l'usine reçoit : %3)")
                                 .arg(a.ligne.numero, code, Numeros_livres(livree, livrees.end())));
                continue;
            }
            // Else asked, unless the answer of an earlier request lying there gave it: one asked for the
            // base as it stands (an answer for its earlier version is no label of it).
            const bool donnee = a.laissee && *a.laissee > 0 && calculees.count(*a.laissee) &&
                                calculees.at(*a.laissee).version_interne == b.version_interne &&
                                calculees.at(*a.laissee).publication == b.publication &&
                                calculees.at(*a.laissee).composition == Composition_fabrication(supplementation);
            if (demandes != (donnee ? 0 : 1))
                m.Echoue(QStringLiteral("%1 sans étiquette qui convienne : %2 demande(s) à la plateforme")
                             .arg(code)
                             .arg(demandes));
            if (partie) {
                const int32_t numero = *livree->second.begin();
                const auto calculee = calculees.find(numero);
                if (livree->second.size() != 1 || calculee == calculees.end() || calculee->second.code != code)
                    m.Echoue(QStringLiteral("%1 part avec l'étiquette %2, que la plateforme n'a pas calculée pour elle")
                                 .arg(code)
                                 .arg(numero));
                if (calculee->second.version_interne != b.version_interne ||
                    calculee->second.publication != b.publication)
                    m.Echoue(QStringLiteral("%1 part avec l'étiquette %2, calculée pour la version %3 de la base et "
                                            "l'indice %4 de son étiquette, pas pour ceux en production")
                                 .arg(code)
                                 .arg(numero)
                                 .arg(calculee->second.version_interne)
                                 .arg(calculee->second.publication));
                if (calculee->second.composition != Composition_fabrication(supplementation))
                    m.Echoue(QStringLiteral("%1 part avec l'étiquette %2, calculée pour la composition %3 de %4, pas "
                                            "pour celle d'aujourd'hui (%5)")
                                 .arg(code)
                                 .arg(numero)
                                 .arg(Texte_composition(calculee->second.composition), supplementation,
                                      Texte_composition(Composition_fabrication(supplementation))));
                if (apres.numero != QString::number(numero) || apres.publication != b.publication)
                    m.Echoue(QStringLiteral("%1 part avec l'étiquette %2, la formule supplémentée garde %3 (indice %4)")
                                 .arg(code)
                                 .arg(numero)
                                 .arg(apres.numero)
                                 .arg(apres.publication));
            } else {
                if (donnee)
                    m.Echoue(QStringLiteral("la réponse laissée pour %1 (étiquette %2) n'est pas reprise")
                                 .arg(code)
                                 .arg(*a.laissee));
                if (apres.numero.toInt() > 0 && apres.publication == b.publication &&
                    Pour_la_composition(apres.numero.toInt(), supplementation))
                    m.Echoue(QStringLiteral("%1 ne part pas, la formule supplémentée dit son étiquette %2 à jour")
                                 .arg(code, apres.numero));
            }
            // A refusal read is recorded; said the first time.
            if (a.laissee == 0 && !Erreur_enregistree(code))
                m.Echoue(QStringLiteral("le refus de %1 n'est pas enregistré").arg(code));
            if (!a.erreur && Erreur_enregistree(code)) {
                const bool dit = std::any_of(courriels_refus.begin(), courriels_refus.end(), [&](const auto& r) {
                    return Destinataires(r).contains(w.formulateur) && r.corps.contains(code + QLatin1Char(','));
                });
                if (!dit && !std::any_of(boites.begin(), boites.end(), [](const QString& t) {
                        return t.contains(QStringLiteral("n'a pas été envoyé au formulateur"));
                    }))
                    m.Echoue(QStringLiteral("le refus de %1 n'est dit à personne").arg(code));
            }
        }
        // Refusals told once, and only of labels the platform refused.
        for (const auto& r : courriels_refus) {
            QString code;
            for (const Formule_mois& f : formules)
                if (r.corps.contains(QLatin1String(f.gestion) + QLatin1Char(','))) code = QLatin1String(f.gestion);
            if (!codes_refuses.count(code))
                m.Echoue(QStringLiteral("refus annoncé à %1 d'une étiquette que la plateforme n'a pas refusée : %2")
                             .arg(r.Entete("to"), r.corps.simplified().left(200)));
            for (const QString& a : Destinataires(r))
                if (++refus_dits[{a, code}] > 1)
                    m.Echoue(QStringLiteral("%1 apprend deux fois le refus de %2").arg(a, code));
            m.Note(QStringLiteral("courriel de refus de %1 reçu par %2").arg(code, r.Entete("to")));
        }
        courriels_refus.clear();
        // Nothing of DINAN's touched, nothing of SAINT-MALO's recorded under its site.
        if (Lignes_dinan() != lignes_dinan)
            m.Echoue(QStringLiteral("les formules supplémentées de DINAN ont changé : ") +
                     Lignes_dinan().join(QStringLiteral(", ")));
        for (const QString& table :
             {QStringLiteral("VESTRIM_ETIQ_SUPPL_ATTENTE"), QStringLiteral("VESTRIM_MESSAGE_ERR_ETIQ")})
            if (!testsupport::Lignes(foundation::OraDatabaseOrig,
                                     QStringLiteral("select * from %1 where Code_usine <> 35").arg(table))
                     .isEmpty())
                m.Echoue(QStringLiteral("%1 tient une ligne d'un autre site").arg(table));
        m.Verifie_sans_question();
    }

    // --- Order lines ---------------------------------------------------------------------------

    void Nouvelle_commande() {
        const QString cde = QString::number(7000 + int(commandes.size()) + 1);
        const int nb = d.Entre(1, 2);
        for (int cdl = 1; cdl <= nb; ++cdl) {
            Ligne_commande l{cde, cdl, QString::number(d.Entre(5000, 5999)), QString::number(d.Entre(5000, 5999))};
            foundation::OraDatabaseQirGescom->Execute(
                QStringLiteral("Insert into TRF_CMD (CDE,CDL,ART,ART_LIB,QTE_CDE,DAT_CDE,USI,FRM,COD_ART_USI,ETA_CDE,"
                               "ETAT_TRF_ORBEN) values (?,?,?,?,?,?,'35',?,?,0,0)"),
                {cde, cdl, QStringLiteral("G10001"), QStringLiteral("PORC"), 1000,
                 supplementation::Date_liee(*foundation::OraDatabaseQirGescom, m.Maintenant()), l.frm, l.cod});
            commandes.push_back(l);
        }
        m.Note(QStringLiteral("commande %1 : %2 ligne(s)").arg(cde).arg(nb));
    }

    // A user of another workstation saves his codes for the line.
    void Corrige_sur_un_autre_poste(Ligne_commande& l) {
        foundation::OraDatabaseQirGescom->Execute(
            QStringLiteral("Update TRF_CMD set FRM = ?, COD_ART_USI = ? where CDE = ? and CDL = ?"),
            {codes_autre_poste.first, codes_autre_poste.second, l.cde, l.cdl});
        l.frm = codes_autre_poste.first;
        l.cod = codes_autre_poste.second;
    }

    // The order program analyses a line: it was analysed on its codes as they stand.
    void Analyse(Ligne_commande& l) {
        foundation::OraDatabaseQirGescom->Execute(
            QStringLiteral("Update TRF_CMD set ETAT_TRF_ORBEN = 1 where CDE = ? and CDL = ?"), {l.cde, l.cdl});
        l.analysee = true;
        m.Note(QStringLiteral("le programme des commandes analyse la ligne %1/%2 (%3 / %4)")
                   .arg(l.cde)
                   .arg(l.cdl)
                   .arg(l.frm, l.cod));
    }

    void Analyse_du_programme() {
        for (Ligne_commande& l : commandes)
            if (!l.analysee && d.Chance(50)) Analyse(l);
    }

    // Codes as a user types them: digits, at times with blanks around, at times those the line has.
    QString Code_tape(const QString& actuel) {
        if (d.Chance(10)) return actuel;
        QString c = QString::number(d.Entre(5000, 6999));
        if (d.Chance(15)) c = QStringLiteral(" ") + c + QStringLiteral(" ");
        return c;
    }

    // A user looks a line up and, when it can still be corrected, types its codes and confirms; the
    // order program may analyse it while his question waits.
    void Correction() {
        if (commandes.empty()) return;
        Ligne_commande& l = commandes[std::size_t(d.Entre(0, int(commandes.size()) - 1))];
        supplementation::Etat_commande e;
        const std::size_t depuis = m.Boites().size();
        if (supplementation::Lit_etat_commande(l.cde, QString::number(l.cdl), e) !=
            supplementation::Lecture_commande::Trouvee)
            m.Echoue(QStringLiteral("la ligne %1/%2 est introuvable").arg(l.cde).arg(l.cdl));
        m.Verifie(e.analysee == l.analysee && e.frm == l.frm && e.cod_art_usi == l.cod,
                  QStringLiteral("la ligne %1/%2 se montre autrement qu'elle est").arg(l.cde).arg(l.cdl));
        if (e.analysee) {
            m.Note(
                QStringLiteral("la ligne %1/%2 est analysée : ses codes ne se corrigent plus").arg(l.cde).arg(l.cdl));
            return;
        }
        const QString frm = Code_tape(l.frm), cod = Code_tape(l.cod);
        analyse_pendant_question = d.Chance(35);
        // Or a user of another workstation corrects the same line while this one's question waits
        // (before the order program analyses it, at times): now and then with the very codes this
        // one typed, two users making the same correction.
        codes_autre_poste = {};
        if (d.Chance(analyse_pendant_question ? 10 : 20))
            codes_autre_poste =
                d.Chance(30) ? std::pair{frm.trimmed(), cod.trimmed()}
                             : std::pair{QString::number(d.Entre(7000, 7999)), QString::number(d.Entre(7000, 7999))};
        m.Note(QStringLiteral("correction de la ligne %1/%2 : %3 / %4%5")
                   .arg(l.cde)
                   .arg(l.cdl)
                   .arg(frm, cod,
                        (codes_autre_poste.first.isEmpty()
                             ? QString()
                             : QStringLiteral(", corrigée en %1 / %2 sur un autre poste pendant la question")
                                   .arg(codes_autre_poste.first, codes_autre_poste.second)) +
                            (analyse_pendant_question ? QStringLiteral(", analysée pendant la question") : QString())));
        correction_en_cours = &l;
        m.Journee_ordinaire(false);  // the question is the user's own
        const auto issue = supplementation::Corrige_codes_formule(l.cde, QString::number(l.cdl), frm, cod,
                                                                  supplementation::Codes_formule{e.frm, e.cod_art_usi});
        m.Journee_ordinaire(true);
        correction_en_cours = nullptr;
        const QStringList textes = m.Textes_depuis(depuis);
        if (analyse_pendant_question) {
            m.Verifie(issue == supplementation::Issue_correction::Analysee &&
                          textes.filter(QStringLiteral("analysée par Moskevar entre-temps, sur ses codes formule "
                                                       "%1 / %2 :")
                                            .arg(l.frm, l.cod))
                                  .size() == 1 &&
                          textes.filter(QStringLiteral("Données enregistrées")).isEmpty(),
                      QStringLiteral("la ligne analysée pendant la question n'est pas dite gardée"));
        } else if (!codes_autre_poste.first.isEmpty() &&
                   (codes_autre_poste.first != frm.trimmed() || codes_autre_poste.second != cod.trimmed())) {
            // The codes saved first stand; the user is told which they are.
            m.Verifie(issue == supplementation::Issue_correction::Modifiee &&
                          textes.filter(QStringLiteral("corrigée entre-temps sur un autre poste, ses codes formule "
                                                       "sont maintenant %1 / %2")
                                            .arg(codes_autre_poste.first, codes_autre_poste.second))
                                  .size() == 1 &&
                          textes.filter(QStringLiteral("Données enregistrées")).isEmpty(),
                      QStringLiteral("la ligne corrigée sur un autre poste pendant la question n'est pas dite gardée"));
        } else {
            m.Verifie(issue == supplementation::Issue_correction::Faite &&
                          textes.filter(QStringLiteral("Données enregistrées dans QIR !")).size() == 1,
                      QStringLiteral("la correction de la ligne non analysée n'est pas dite faite"));
            l.frm = frm.trimmed();
            l.cod = cod.trimmed();
        }
        m.Verifie(questions_inattendues.isEmpty(),
                  QStringLiteral("question inattendue : \"%1\"").arg(questions_inattendues.value(0)));
    }

    // A correction stopped dead before its update: nothing of it is written.
    void Correction_arretee() {
        std::vector<Ligne_commande*> ouvertes;
        for (Ligne_commande& l : commandes)
            if (!l.analysee) ouvertes.push_back(&l);
        if (ouvertes.empty()) return;
        const Ligne_commande& l = *d.Parmi(ouvertes);
        m.Note(QStringLiteral("correction de la ligne %1/%2, le poste s'arrête net avant de l'écrire")
                   .arg(l.cde)
                   .arg(l.cdl));
        const QJsonObject o{{"monde", Json(w)},
                            {"commande", l.cde},
                            {"ligne", QString::number(l.cdl)},
                            {"frm", QStringLiteral("6999")},
                            {"cod", QStringLiteral("6998")},
                            {"marque", w.dossier + QStringLiteral("arret")}};
        Arrete_au_point(m, QStringLiteral("mois_suppl_correction"),
                        {QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))},
                        w.dossier + QStringLiteral("arret"), std::nullopt, QStringLiteral("correction"));
        m.Avance(60);
    }

    // --- Checks --------------------------------------------------------------------------------

    // The mails received since the last look: each is one announcement (its making named when sent
    // late, else the save just made: `courante`) to one address, with exactly the switches stored.
    void Lis(Annonce* courante) {
        static const QRegularExpression tard(
            QStringLiteral("\\(Courriel du (\\d\\d/\\d\\d/\\d{4} à \\d\\d:\\d\\d), qui n'avait pu partir\\.\\)"));
        static const QRegularExpression ligne(QStringLiteral("-\\s+(S\\w+)/(\\d+)\\s+:\\s+(Activée|Désactivée)"));
        for (const testsupport::Courriel_recu& c : smtp.Prend_messages()) {
            // A label the platform refused, told to the formulator: the label sends' own.
            if (c.Entete("subject").startsWith(QStringLiteral("Erreur de"))) {
                courriels_refus.push_back(c);
                continue;
            }
            const QString a = c.Entete("to");
            const auto t = tard.match(c.corps);
            Annonce* annonce = nullptr;
            if (t.hasMatch()) {
                const auto it = annonces.find(t.captured(1));
                if (it != annonces.end()) annonce = &it->second;
            } else {
                annonce = courante;
            }
            if (!annonce)
                m.Echoue(QStringLiteral("courriel à %1 d'aucun enregistrement attendu : %2")
                             .arg(a, c.corps.simplified().left(300)));
            std::set<std::tuple<QString, int, bool>> lignes;
            for (auto it = ligne.globalMatch(c.corps); it.hasNext();) {
                const auto l = it.next();
                lignes.insert({l.captured(1), l.captured(2).toInt(), l.captured(3) == QStringLiteral("Activée")});
            }
            m.Note(QStringLiteral("courriel reçu par %1 : annonce du %2").arg(a, annonce->cle));
            if (!adresses.count(a)) m.Echoue(QStringLiteral("courriel à une adresse d'aucune liste : ") + a);
            if (lignes != annonce->lignes)
                m.Echoue(QStringLiteral("l'annonce du %1 reçue par %2 ne dit pas les changements enregistrés : %3")
                             .arg(annonce->cle, a, c.corps.simplified().left(300)));
            if (++annonce->recue[a] > 1)
                m.Echoue(QStringLiteral("%1 a reçu deux fois l'annonce du %2").arg(a, annonce->cle));
            // Each address is told the saves in their order, whatever the clocks of their workstations.
            int& derniere = derniere_recue[a];
            if (annonce->rang < derniere)
                m.Echoue(QStringLiteral("%1 reçoit l'annonce du %2 après une plus récente").arg(a, annonce->cle));
            derniere = annonce->rang;
            for (const auto& l : annonce->lignes) etat_dit[{a, std::get<0>(l)}] = std::get<2>(l);
        }
    }

    // The boxes since `depuis`: the announcements they say did not leave, and for whom.
    void Lis_boites(std::size_t depuis, Annonce* courante) {
        for (const QString& texte : m.Textes_depuis(depuis)) {
            // A box fits the screen, whatever waits (an address refused all month keeps every
            // announcement waiting).
            if (texte.count(QLatin1Char('\n')) > lignes_boite_max)
                m.Echoue(QStringLiteral("une boîte de %1 lignes ne tient pas à l'écran").arg(texte.count('\n') + 1));
            for (const QString& bloc : texte.split(QStringLiteral("\n\n"))) {
                static const QRegularExpression annonce(
                    QStringLiteral("changements du (\\d\\d/\\d\\d/\\d{4} à \\d\\d:\\d\\d), vers (.*) :\n"));
                const auto a = annonce.match(bloc);
                if (!a.hasMatch()) continue;
                const auto it = annonces.find(a.captured(1));
                if (it == annonces.end())
                    m.Echoue(QStringLiteral("une boîte parle d'une annonce jamais faite : ") + a.captured(1));
                for (const QString& adresse : adresses)
                    if (a.captured(2).contains(adresse)) it->second.dite.insert(adresse);
            }
            // Said announced: it reached every address of its lists.
            if (texte.contains(QStringLiteral("annoncés par courriel")) && courante) {
                for (const QString& adresse : adresses)
                    if (courante->recue[adresse] == 0)
                        m.Echoue(QStringLiteral("l'annonce du %1 est dite partie, %2 ne l'a pas reçue")
                                     .arg(courante->cle, adresse));
            }
        }
    }

    void Apres(std::size_t depuis, Annonce* courante) {
        Lis(courante);
        Lis_boites(depuis, courante);
    }

    // After every event:
    // - every announcement reached each address of its lists at most once (Lis), and each address
    //   not reached was told of, unless its save was stopped dead and no list was opened since;
    // - the codes of an analysed line are those it was analysed on, those of the others as typed;
    // - no question on an ordinary day.
    void Verifie() {
        Lis(nullptr);
        for (const auto& [cle, a] : annonces) {
            if (a.lignes.empty() || a.arretee) continue;
            for (const QString& adresse : adresses)
                if (!a.recue.count(adresse) && !a.dite.count(adresse))
                    m.Echoue(QStringLiteral("l'annonce du %1 n'a pas atteint %2 sans que l'utilisateur le sache")
                                 .arg(cle, adresse));
        }
        QStringList vues = testsupport::Lignes(
            foundation::OraDatabaseQirGescom,
            QStringLiteral("Select CDE||'/'||CDL||'|'||FRM||'|'||COD_ART_USI||'|'||ETAT_TRF_ORBEN from TRF_CMD"));
        QStringList attendues;
        for (const Ligne_commande& l : commandes)
            attendues
                << QStringLiteral("%1/%2|%3|%4|%5").arg(l.cde).arg(l.cdl).arg(l.frm, l.cod).arg(l.analysee ? 1 : 0);
        vues.sort();
        attendues.sort();
        if (vues != attendues)
            m.Echoue(QStringLiteral("les lignes de commande sont %1, attendues %2")
                         .arg(vues.join(QStringLiteral(", ")), attendues.join(QStringLiteral(", "))));
        m.Verifie_sans_question();
    }

    // The month's end: the mail server up, the list opened. Every announcement reached every address
    // that takes mail, once; what waits is for the refused address alone, and was said; each address
    // was last told of each formula the state the base holds.
    void Fin_du_mois() {
        m.Va_a(QDateTime(debut_mois.date().addDays(jours_mois), QTime(8, 0)));
        panne.clear();
        refus.clear();
        Regle_serveur();
        Ouverture_liste();
        Verifie();
        for (const auto& [cle, a] : annonces) {
            if (a.lignes.empty()) continue;
            for (const QString& adresse : adresses) {
                if (adresse == adresse_refusee) continue;
                if (!a.recue.count(adresse))
                    m.Echoue(QStringLiteral("l'annonce du %1 n'a jamais atteint %2").arg(cle, adresse));
            }
        }
        for (const foundation::Courriel_garde& c : foundation::Courriels_en_attente(QStringLiteral("annonce")))
            if (c.listes != QStringList{adresse_refusee})
                m.Echoue(QStringLiteral("une annonce attend encore pour %1").arg(c.listes.join(QStringLiteral(" ; "))));
        for (const auto& [gestion, active] : Etats()) {
            const QString usine = QLatin1String(Formule(gestion).usine);
            for (const QString& adresse : adresses) {
                const auto it = etat_dit.find({adresse, usine});
                if (it != etat_dit.end() && it->second != active)
                    m.Echoue(QStringLiteral("%1 croit %2 %3")
                                 .arg(adresse, usine,
                                      it->second ? QStringLiteral("activée") : QStringLiteral("désactivée")));
            }
        }
    }

    Mois& m;
    Tirage& d;
    testsupport::Serveur_smtp& smtp;
    Monde w;
    QByteArray panne;            // the server's fault of the moment ("panne", "coupe 300"), or none
    QString refus;               // the address it refuses today, or none
    QByteArray comportement;     // what the server was told last
    std::set<QString> adresses;  // every entry of the lists
    std::map<QString, Annonce> annonces;
    std::map<QString, int> derniere_recue;  // the rank of the last announcement each address received
    int nb_annonces = 0;
    std::map<std::pair<QString, QString>, bool> etat_dit;  // (address, factory code): the state last told
    std::vector<Ligne_commande> commandes;
    Ligne_commande* correction_en_cours = nullptr;
    bool analyse_pendant_question = false;
    std::pair<QString, QString> codes_autre_poste;  // saved by another workstation while the question waits
    QStringList questions_inattendues;
    int arrets_restants = 0;

    // The label platform and the labels.
    struct Base_mois {
        int version_interne = 1;
        int version_affichee = 1;
        int etiquette = 0;    // its current base label
        int publication = 3;  // that label's release
    };
    std::map<QString, Base_mois> bases_mois;
    int prochaine_etiquette_base = 601;
    bool dinan_a_ses_formules = false;
    std::set<int> etiquettes_dinan;
    QStringList lignes_dinan;
    QString refusee_du_mois;  // a supplemented formula the platform cannot compute, all month
    testplateforme::Conduite conduite = testplateforme::Conduite::Calcule;
    std::unique_ptr<testplateforme::Plateforme_simulee> plateforme;
    qsizetype demandes_vues = 0, reponses_vues = 0;
    int32_t prochain_numero = 9001;
    std::map<QString, int> demandes_par_code;  // requests the platform received, by label code
    struct Calculee {
        QString code;
        int version_interne = 0;  // of the base, as its request gave it
        int publication = 0;      // of the base label, when it was asked
        Composition composition;  // of the supplementation, as its request gave it
    };
    std::map<int32_t, Calculee> calculees;                    // the labels the platform computed
    std::set<QString> codes_refuses;                          // the codes it refused at least once
    std::map<std::pair<QString, QString>, int> refus_dits;    // (address, code): refusal mails received
    std::vector<testsupport::Courriel_recu> courriels_refus;  // received since the last look

    // The supplementations' compositions, changed now and then (drawn apart: the month's other draws
    // stay as they were): (site, supplementation) -> raw material -> percentage.
    Tirage compo;
    std::map<std::pair<int, QString>, Composition> compositions;
    // The labels stored before the month, whose composition the program did not know: the one of their
    // first reuse, which it then records.
    std::map<int32_t, Composition> adoptees;
};

void Joue_les_graines(const std::vector<std::uint64_t>& graines) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    Joue(QStringLiteral("supplementations"), graines, debut_mois, [&](Mois& m) {
        smtp.Comportement({});
        smtp.Prend_messages();
        Mois_supplementations(m, smtp).Joue();
        if (qEnvironmentVariableIsSet("TRACE_MOIS"))
            std::fprintf(stderr, "%s\n", qPrintable(m.Evenements().join('\n')));
    });
}

TEST(MoisSupplementations, Graines) { Joue_les_graines(Graines({1, 2, 3})); }

// The months that failed once, each for its own reason:
// 501: a confirmation list holds an address the mail server refuses; its refusal was taken for the
// server out of reach, and no announcement was tried after it, for any address, all month.
// 1: a supplemented label asked with the send not waiting, its answer still lying in the answer
// folder when its base went into production in a new version: the next send took it as the new
// version's label, sent it and kept it as fitting.
// 8: the same with the base label corrected (a new release of it, the formula version unchanged).
// 220, 310: a supplemented label asked after its supplementation's composition changed, answered
// after the send, the composition then changed back: the next send reused the label stored for the
// composition of today, but wrote it with the number of the answer lying there, computed for the
// other composition.
TEST(MoisSupplementations, GrainesNommees) { Joue_les_graines({501, 1, 8, 220, 310}); }

}  // namespace
