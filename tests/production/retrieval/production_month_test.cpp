// The simulated month of the production retrieval: a text factory of the group writes its batches
// through each day and night into its drop folder, in one of the layouts the program reads, its IT
// rotating the files every night as real sites do, while the program retrieves as users do: the
// transfer window of the manager's workstation open for hours, its automatic retrieval ticking every
// 65 seconds; a formulator retrieving by hand at any hour from a workstation on the same own
// database, settling the lines held for him after a while; the program started again; a workstation
// stopped dead in the middle of a posting; now and then a workstation with an own database of its
// own. After every run the month checks what users rely on: no batch posted twice; every batch whose
// line is whole in the folder posted at the first run that could read it, at its own day, or held
// with its reason; a held line shown until it is settled, never again once settled; nothing asked,
// nothing said but what the day holds. Some months the factory writes its batches into a production
// base instead (QIR, ZOV, MOVANE, or MySQL on the tests' MariaDB), which refuses now and then to
// change one batch's flag for some hours; the lines held for the user are kept as the tab keeps them,
// and the month checks after every event, by the batches' flags, that none is posted twice, that each
// flagged batch is posted, that each batch read and not posted is held, and at the end that every
// batch is posted once.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "common/simulation.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/text_input.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/printing.h"
#include "production/posting/error_lines.h"
#include "production/production_fixture.h"
#include "production/retrieval/month_factory.h"
#include "production/returns_tab/error_editing.h"
#include "production/returns_tab/held_batches.h"
#include "production/returns_tab/returns_run.h"
#include "production/returns_tab/returns_tab_window.h"
#include "production/text_files/drop_folder.h"
#include "transfer/opening/factory_opening.h"
#include "transfer/window/transfer_window.h"

namespace testsupport {
void Fixe_dossier_test(const QString& d);
}

using namespace production;
using namespace mois_production;
using testsupport::simulation::Mois;

namespace {

const QDateTime debut_mois(QDate(2026, 11, 2), QTime(0, 0));
constexpr int jours_mois = 30;
const QString nom_usine = QStringLiteral("MOULIN");

// The steps of a posting where a workstation is stopped dead: before it claims its lines "being
// posted" (nothing done), once it claimed them and before the formulation system's commit, after
// that commit and before the lines are noted posted, and once they are noted posted and before the
// files read are noted.
enum class Etape { Avant_reservation, Avant_validation, Apres_validation, Lignes_notees };
struct Arret {
    const char* genre;     // its kind, as the month counts it and owes it when not made
    const char* fragment;  // the statement it stops at (its text holds this)
    Etape etape;
};
// The first two are those every month draws (a base factory's too); the others, months that stop
// workstations at any step.
const Arret arrets[] = {
    {"pendant l'intégration", "pck_st_pfo", Etape::Avant_validation},
    {"après la validation", "set ETAT = 'I'", Etape::Apres_validation},
    {"avant la réservation", "Insert into LIGNES_RECUP_USINE", Etape::Avant_reservation},
    {"avant la confirmation", "set ETAT = 'E' where", Etape::Avant_validation},
    {"avant la note des fichiers", "Insert into FICHIERS_RECUP_USINE", Etape::Lignes_notees},
};
const Arret* Arret_du_genre(const QString& genre) {
    for (const Arret& a : arrets)
        if (genre == QString::fromUtf8(a.genre)) return &a;
    return nullptr;
}

// What a seed plays besides its days: drawn apart from them (a seed of the month as it first was
// plays its days as it did, in `classique`).
struct Variante {
    bool pareils = false;       // fixed-size batches without a number of theirs: alike byte for byte
    bool ajout_retire = false;  // FABR.DAT appended batch after batch, taken away at each retrieval
    // A factory whose production system writes its batches into a production base of a kind ("QIR",
    // "ZOV", "MOVANE", or "MYSQL" on the tests' MariaDB) rather than into files.
    bool base = false;
    int sorte = 0;
    // Workstations stopped dead at any step of a posting, some evenings in the first run to read the
    // day's files, nobody retrieving after it before the night's rotation; `renommage`: FABR.DAT
    // renamed at midnight, the file such a stop claimed lines of leaving under another name.
    bool arrets = false;
    bool renommage = false;
    // A stop planned when it could not be tried (nothing to post, a posting cut short not settled
    // yet), or tried and not made, is made at a later run by hand.
    bool arrets_rattrapes = false;
    static Variante classique() { return {}; }
    // Fixed-size batches, nothing else drawn apart.
    static Variante lots_pareils() {
        Variante v;
        v.pareils = true;
        return v;
    }
    // A base factory of that kind (`sorte`), nothing else drawn apart.
    static Variante usine_a_base(int sorte) {
        Variante v;
        v.base = true;
        v.sorte = sorte;
        return v;
    }
};
Variante Tire_variante(std::uint64_t graine) {
    testsupport::simulation::Tirage des(graine * 0x9E3779B97F4A7C15ull + 0x5851F42D4C957F2Dull);
    Variante v;
    v.pareils = des.Chance(45);
    v.ajout_retire = des.Chance(12);
    v.base = des.Chance(30);
    v.sorte = des.Entre(0, 3);
    v.arrets = des.Chance(50);
    // (Batches alike byte for byte are drawn in the rotations the program follows them through.)
    v.renommage = v.arrets && !v.pareils && des.Chance(75);
    v.arrets_rattrapes = true;
    return v;
}
// What a seed played before months stopped workstations at any step: a named case found then plays
// the month it failed.
Variante Variante_d_avant_les_arrets(std::uint64_t graine) {
    Variante v = Tire_variante(graine);
    v.arrets = v.renommage = v.arrets_rattrapes = false;
    return v;
}

// The program's state of a workstation whose own database is the seed's (or another, `base`), for a
// workstation started as a program of its own.
void Prepare_poste(const QString& dossier) {
    auto& site = foundation::configuration_site;
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
    site.CHEMIN_BASE_USINES = dossier;
    site.base_usines_access = true;
    site.GESTION_ETIQ = true;
    site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    site.WORD_PRESENT = true;
    foundation::repertoire_ini = dossier;
    foundation::CODE_UTILISATEUR = 1;
    foundation::REP_TEMP = dossier + QStringLiteral("TEMP/");
    foundation::base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));
    platform::Choisit_imprimante(platform::nom_imprimante_pdf);
    platform::Fixe_fichier_sortie(QString());
    platform::Fixe_dossier_pdf(dossier);
}

// A workstation stopped dead in a posting: the formulator's retrieval by hand, run as a program of
// its own on the seed's folder, stopped at the statement its arguments name.
const testsupport::Enregistre_piece_enfant piece_poste("mois_production_poste", [](const QStringList& a) {
    const QString dossier = a.value(0), fragment = a.value(1), marque = a.value(3);
    const int rang = a.value(2).toInt();
    testsupport::simulation::Reprend_horloge();
    Prepare_poste(dossier);
    platform::Fixe_gestionnaire_messages([](const platform::Message&) { return platform::Reponse::Ok; });
    transfer::Presentation_transfert p = transfer::Presentation_chargement();
    if (transfer::Ouvre_usine(nom_usine, false, p) != transfer::Issue_ouverture::Ouverte) std::exit(4);
    if (!Ouvre_formulation()) std::exit(5);
    if (QString(fragment).contains(QLatin1String("pck_st_pfo")))
        foundation::OraDatabaseOrig = std::make_shared<testsupport::simulation::Connexion_arretee>(
            foundation::OraDatabaseOrig, fragment, rang, marque);
    else
        foundation::base_usines = std::make_shared<testsupport::simulation::Connexion_arretee>(foundation::base_usines,
                                                                                               fragment, rang, marque);
    Etat_retours etat;
    Lance_recuperation(Periode_automatique(platform::Aujourdhui()), {}, etat);
    std::exit(0);
});

class MoisProduction : public Production {
protected:
    // Plays the month of each seed; gives those that failed. The seeds' folders are in memory when
    // the machine has it (/dev/shm): a month writes its bases thousands of times, and a disk's
    // flushes would make it three times as long, for nothing the month checks.
    std::vector<std::uint64_t> Joue(const std::vector<std::uint64_t>& graines,
                                    std::optional<Variante> forcee = std::nullopt) {
        variante_forcee = forcee;
        d_avant_les_arrets = false;
        return Joue_les_mois(graines);
    }
    // The seeds as they played before months stopped workstations at any step (a named case found
    // then).
    std::vector<std::uint64_t> Joue_d_avant_les_arrets(const std::vector<std::uint64_t>& graines) {
        variante_forcee.reset();
        d_avant_les_arrets = true;
        return Joue_les_mois(graines);
    }
    std::vector<std::uint64_t> Joue_les_mois(const std::vector<std::uint64_t>& graines) {
        const QString dossier_test = testsupport::Dossier_test();
        std::optional<QTemporaryDir> memoire;
        if (QFileInfo(QStringLiteral("/dev/shm")).isWritable() &&
            memoire.emplace(QStringLiteral("/dev/shm/mois_production-XXXXXX")).isValid())
            testsupport::Fixe_dossier_test(memoire->path() + QLatin1Char('/'));
        struct Remet {
            QString dossier;
            ~Remet() { testsupport::Fixe_dossier_test(dossier); }
        } remet{dossier_test};
        if (memoire && qEnvironmentVariableIsSet("PIRANDEL_GARDER_DOSSIERS_TEST")) memoire->setAutoRemove(false);
        return testsupport::simulation::Joue(QStringLiteral("production"), graines, debut_mois, [this](Mois& m) {
            struct Fin {
                ~Fin() { foundation::Libere_connexions(); }
            } fin;
            Monde monde(*this, m);
            monde.Joue();
        });
    }

    // One seed's world: the factory, the workstations, the record of the batches, the checks.
    class Monde {
    public:
        Monde(MoisProduction& t, Mois& m)
            : test(t),
              mois(m),
              variante(t.variante_forcee.value_or(t.d_avant_les_arrets ? Variante_d_avant_les_arrets(m.Graine())
                                                                       : Tire_variante(m.Graine()))),
              usine(m, Depot(), Dehors()) {}
        void Joue();

    private:
        static QString Depot() { return testsupport::Chemin(QStringLiteral("depot/")); }
        static QString Dehors() { return testsupport::Chemin(QStringLiteral("usine_archives/")); }
        void Prepare();
        // A run by the manager's window (automatic) or the formulator (by hand), as each shares the
        // own database; what the month then expects.
        void Recupere(bool automatique);
        void Constate(const QDateTime& quand, const Etat_retours* etat, const QString& qui);
        void Verifie_tonnages(const QString& apres);
        // The error lines against the lines held for the user (of the kinds `genres` only, when given).
        void Verifie_retenues(const Etat_retours& etat, const QString& apres, const std::set<int>& genres = {});
        void Verifie_dits(const Etat_retours& etat, const QStringList& boites, const QString& apres);
        void Regle();
        // Alike batches: the held lines that ask whether they are batches of their own stand for the
        // batches of their product, day and tonnes that the tonnages posted lack.
        void Attribue_douteuses(const Etat_retours& etat, const QDateTime& quand);
        // The user's answer to such a line, as he finds it out at the factory: a batch of its own
        // while fewer of those batches are in the formulation system than the factory made.
        void Regle_douteuses(Etat_retours& etat);
        // A workstation stopped dead in a posting, at the step `impose` or one drawn: false when none
        // could be tried (nothing to post, or a posting cut short not settled yet).
        bool Arrete(const Arret* impose = nullptr);
        // A stop planned, or owed (planned and not tried yet, or tried and not made): tried now when
        // it can be; false when it cannot.
        bool Tente_arret();
        // The tonnages in the formulation system, in kilos, by formula and day.
        std::map<std::pair<int, QDate>, qint64> Tonnages_orben() const;
        // The lines of the factory's files claimed "being posted" in the own database, by code and day.
        std::map<std::pair<QString, QDate>, int> Reservees() const;
        // The stops planned, tried and made, for the journal's last line.
        QString Arrets_du_mois() const {
            return QStringLiteral("%1 arrêt(s) prévu(s), %2 tenté(s), %3 fait(s), %4 jamais tenté(s)")
                .arg(arrets_prevus)
                .arg(mois.Arrets_tentes())
                .arg(mois.Arrets_faits())
                .arg(arrets_dus);
        }
        void Autre_base();
        void Redemarre();
        QString Lots_de(int formule, const QDate& jour) const;

        // A base factory (variante.base): its batches are rows of its production base, each with a
        // number of its own; the month reads their flags there to know what each run did with them.
        struct Lot_base {
            QString numero;
            int formule = 0;
            QDate jour;
            int kilos = 0;
            QDateTime ecrit;
            bool coupe = false;         // claimed by a workstation stopped dead, not settled yet
            bool coupe_valide = false;  // its tonnage committed before the stop
        };
        // The base refusing to change one batch's flag for some hours: its claim (0), the claim written
        // again just before the formulation system's commit (1), or its flag once posted (2).
        struct Refus_drapeau {
            QString lot;
            int genre = 0;
            QDateTime fin;
        };
        void Prepare_base();
        QDateTime Prochain_base() const;
        void Agit_base();
        void Refuse_drapeau(const QString& lot, int genre);
        void Leve_refus();
        std::map<QString, int> Drapeaux_base() const;
        void Recupere_base(bool automatique);
        // After every event: no batch posted twice, each batch flagged posted in the formulation system;
        // after a run or a validation (`etat`), each batch read and not posted held for the user, no held
        // line of a batch posted.
        void Verifie_base(const QString& apres, const Etat_retours* etat);
        void Regle_base();
        bool Arrete_base(const Arret* impose);
        void Redemarre_base();
        void Fin_base();
        std::vector<Lot_base> lots_base;
        QString sorte_base;
        platform::Connexion_ptr base_production;
        QDateTime prochain_lot;
        std::optional<Refus_drapeau> refus;
        QDateTime derniere_lecture;  // the last run that read the base to its end
        // The manager's transfer window open on the factory, some months: its timer's ticks are the
        // automatic runs, its tab "Retours Usine" where he settles the held lines, ticked and
        // validated there, the window keeping what it shows.
        std::unique_ptr<transfer::FRM_transfert> fenetre;
        Onglet_retours_usine* page = nullptr;
        void Ouvre_fenetre();
        void Regle_fenetre();
        int refus_faits = 0;

        MoisProduction& test;
        Mois& mois;
        Variante variante;
        Usine_simulee usine;
        Etat_retours etat_manager, etat_formulateur;
        bool arrete_en_attente = false;  // cut-short lines not settled yet
        bool arret_valide = false;       // their tonnages in the formulation system
        platform::Connexion_ptr autre_base;
        platform::Connexion_ptr formulation;
        int arrets_prevus = 0;                              // the stops the month planned
        int arrets_dus = 0;                                 // planned and not tried yet
        std::optional<platform::Reponse> reponse_douteuse;  // to the question of the line validated alone
        // The batches gone from the folder before any run could read them, as the user must learn:
        // the file they were written into (its name there), when, whether a run ever found that file.
        struct Perte {
            QString fichier;
            QDateTime ecrit;
            bool vu = false;
            bool dit = false;
        };
        std::map<int, Perte> pertes;
        // What the problem list said of a file gone from the folder: its batches written since it was
        // read are named.
        void Note_partis(const QStringList& messages);
    };
    std::optional<Variante> variante_forcee;
    bool d_avant_les_arrets = false;
};

void MoisProduction::Monde::Prepare() {
    if (variante.base) {
        Prepare_base();
        return;
    }
    test.Production::SetUp();
    platform::Fixe_horloge(mois.Maintenant());
    auto& des = mois.Des();
    // The factory: its layout, its IT's rotation, how its system writes, its clock.
    const int d = des.Entre(0, 9);
    usine.disposition = d < 3   ? Disposition::Frmm_kilos
                        : d < 5 ? Disposition::Frmm_tonnes
                        : d < 7 ? Disposition::Lim
                                : Disposition::Wup;
    if (usine.disposition == Disposition::Wup)
        usine.rotation =
            des.Parmi(std::vector<Rotation>{Rotation::Journalier, Rotation::Retires, Rotation::Deplacement});
    else
        usine.rotation = Rotation(des.Entre(0, int(Rotation::Journalier)));
    if (variante.renommage) {
        // FABR.DAT renamed at midnight: a layout that has one.
        if (usine.disposition == Disposition::Wup) usine.disposition = Disposition(des.Entre(0, 2));
        usine.rotation = Rotation::Renommage;
    }
    usine.ecriture = Ecriture(des.Entre(0, 3));
    // A script that takes the file out of the folder at night loses a last line no retrieval could
    // read yet: the factories that do so end their lines.
    if (usine.rotation == Rotation::Deplacement &&
        (usine.ecriture == Ecriture::Sans_fin || usine.ecriture == Ecriture::En_trois_sans_fin))
        usine.ecriture = Ecriture::En_deux;
    if (usine.rotation == Rotation::Fichier_par_lot) usine.ecriture = Ecriture::Sans_fin;
    if (variante.ajout_retire) usine.rotation = Rotation::Ajout_retire;
    // Batches alike byte for byte, in the rotations whose files the program follows through them
    // without mistaking a new batch for a copy (the others, README "What the program does not do").
    usine.pareils =
        variante.pareils && (usine.rotation == Rotation::Copie_minuit || usine.rotation == Rotation::Deplacement ||
                             usine.rotation == Rotation::Fichier_par_lot || usine.rotation == Rotation::Retires ||
                             usine.rotation == Rotation::Journalier || usine.rotation == Rotation::Ajout_retire);
    if (usine.pareils) {
        // Its other products, in production since the start of the year before.
        auto f = test.Formulation();
        for (const int formule : Usine_simulee::autres_formules) {
            Production::Formule(*f, formule, QString::number(formule));
            Production::Version(*f, formule, Usine_simulee::Version_interne(formule) - 1, 1,
                                QStringLiteral("2025-01-01 06:00:00"));
            Production::Version(*f, formule, Usine_simulee::Version_interne(formule), 2,
                                QStringLiteral("2025-06-01 06:00:00"));
        }
    }
    usine.decalage = des.Chance(40) ? des.Entre(-5, 7) * 60 : 0;
    usine.inodes_instables = des.Chance(25);
    QDir().mkpath(Depot());
    QDir().mkpath(Dehors());
    const QString archives = testsupport::Chemin(QStringLiteral("archives/"));
    test.Usine_production(1, nom_usine, "35", [&](auto& u) {
        u.FORMAT_RECUP_USINE = QStringLiteral("TEXTE");
        u.FORMAT_RECUP_TEXTE_USINE = usine.disposition == Disposition::Lim   ? QStringLiteral("LIM")
                                     : usine.disposition == Disposition::Wup ? QStringLiteral("WUP")
                                                                             : QStringLiteral("FRMM");
        u.USINE_EN_TONNES = usine.disposition == Disposition::Frmm_tonnes;
        u.CHEMIN_RECUP_USINE = Depot();
        u.NOM_FICHIER_RECUP_USINE = usine.Masque();
        u.SUPPRESSION_FICHIERS_USINE = usine.Retire_les_fichiers();
        u.REPERTOIRE_ARCHIVE_USINE = archives;
        u.RECUP_AUTO_USINE = true;
        u.DATE_RECUP_USINE = debut_mois.addDays(-1);
    });
    static const char* const dispositions[] = {"FRMM en kilos", "FRMM en tonnes", "LIM", "WUP"};
    mois.Note(QStringLiteral("usine %1, rotation : %2, écriture : %3, horloge de l'usine %4 s, inodes %5%6")
                  .arg(QString::fromUtf8(dispositions[int(usine.disposition)]),
                       QString::fromUtf8(Nom_rotation(usine.rotation)), QString::fromUtf8(Nom_ecriture(usine.ecriture)))
                  .arg(usine.decalage)
                  .arg(usine.inodes_instables ? QStringLiteral("changeants") : QStringLiteral("stables"),
                       usine.pareils ? QStringLiteral(", lots de taille fixe sans numéro") : QString()));
    // A workstation with an own database of its own, set up before anything was read.
    if (des.Chance(30)) {
        const QString chemin = testsupport::Chemin(QStringLiteral("AUTRE_POSTE.MDB"));
        foundation::base_usines->Execute(QStringLiteral("VACUUM INTO ?"), {chemin});
        autre_base = platform::Connexion::Ouvre_fichier(chemin);
        mois.Note(QStringLiteral("un poste à sa propre base USINES lit aussi le dépôt"));
    }
    test.Ouvre(nom_usine);
    formulation = test.Formulation();
    // The user's answers: a posting cut short is in the formulation system or not, as he checks there.
    mois.Fixe_reponses([this](const platform::Message& m) -> std::optional<platform::Reponse> {
        if (m.texte.contains(QStringLiteral("son tonnage est-il déjà dans ORBEN")) ||
            m.texte.contains(QStringLiteral("leurs tonnages sont-ils déjà dans ORBEN")))
            return arret_valide ? platform::Reponse::Oui : platform::Reponse::Non;
        if (reponse_douteuse) return reponse_douteuse;
        return std::nullopt;
    });
}

QString MoisProduction::Monde::Lots_de(int formule, const QDate& jour) const {
    QStringList l;
    static const char* const sorts[] = {"écrit", "intégré", "retenu", "coupé", "perdu", "en doute"};
    for (const auto& [n, lot] : usine.lots)
        if (lot.jour == jour && (lot.formule_postee == formule || lot.formule == formule || formule == 0))
            l << QStringLiteral("lot %1 %2 %3 t %4%5")
                     .arg(n)
                     .arg(lot.code)
                     .arg(lot.tonnes)
                     .arg(QString::fromUtf8(sorts[int(lot.sort)]),
                          lot.dans_orben ? QStringLiteral(" (dans ORBEN)") : QString());
    return l.join(QStringLiteral(", "));
}

void MoisProduction::Monde::Verifie_tonnages(const QString& apres) {
    std::map<std::pair<int, QDate>, double> postes;
    for (const QString& ligne :
         testsupport::Lignes(formulation, QStringLiteral("SELECT SP_NR, DT, TON FROM ST_PFO_TON"))) {
        const QStringList c = ligne.split(QLatin1Char('|'));
        postes[{c[0].toInt(), QDate::fromString(c[1].left(10), Qt::ISODate)}] += c[2].toDouble();
    }
    std::map<std::pair<int, QDate>, double> attendus;
    for (const auto& [n, l] : usine.lots)
        if (l.dans_orben) attendus[{l.formule_postee, l.jour}] += l.tonnes;
    std::set<std::pair<int, QDate>> cles;
    for (const auto& [c, t] : postes) cles.insert(c);
    for (const auto& [c, t] : attendus) cles.insert(c);
    for (const auto& c : cles) {
        const double p = std::round(postes[c] * 1000), a = std::round(attendus[c] * 1000);
        if (p == a) continue;
        mois.Echoue(QStringLiteral("%1 : %2 t intégrées pour la formule %3 le %4 où %5 t étaient attendues (%6)")
                        .arg(apres)
                        .arg(p / 1000)
                        .arg(c.first)
                        .arg(c.second.toString(QStringLiteral("dd/MM/yyyy")))
                        .arg(a / 1000)
                        .arg(Lots_de(c.first, c.second)));
    }
}

void MoisProduction::Monde::Verifie_retenues(const Etat_retours& etat, const QString& apres,
                                             const std::set<int>& genres) {
    // By kind, code and day: the tonnes the error lines hold.
    using Cle = std::tuple<int, QString, QDate>;
    std::map<Cle, double> vues, attendues;
    // The lines that ask whether they are batches of their own: at least one for each batch in doubt;
    // others only of alike batches (the program cannot tell a copy from another such batch).
    using Signature = std::tuple<QString, QDate, qint64>;
    std::map<Signature, int> doutes_vus, doutes_attendus;
    for (const Ligne_erreur& e : etat.erreurs) {
        const QDate jour = QDate::fromString(e.date, QStringLiteral("dd/MM/yyyy"));
        if (e.genre == Genre_erreur::Douteuse) {
            ++doutes_vus[{e.code_usine.trimmed(), jour, qRound64(platform::Val(e.tonnes) * 1000)}];
            continue;
        }
        vues[{int(e.genre), e.code_usine.trimmed(), jour}] += platform::Val(e.tonnes);
    }
    for (const auto& [n, l] : usine.lots)
        if (l.sort == Sort::Douteux) ++doutes_attendus[{l.code, l.jour, qRound64(l.tonnes * 1000)}];
    if (genres.empty() || genres.count(int(Genre_erreur::Douteuse))) {
        std::set<Signature> signatures;
        for (const auto& [c, k] : doutes_vus) signatures.insert(c);
        for (const auto& [c, k] : doutes_attendus) signatures.insert(c);
        for (const Signature& c : signatures) {
            const int vus = doutes_vus[c], attendus = doutes_attendus[c];
            if (vus == attendus || (vus > attendus && usine.pareils)) continue;
            mois.Echoue(QStringLiteral("%1 : %2 ligne(s) en attente de décision pour %3 du %4 (%5 t) où %6 sont "
                                       "attendues (%7)")
                            .arg(apres)
                            .arg(vus)
                            .arg(std::get<0>(c), std::get<1>(c).toString(QStringLiteral("dd/MM/yyyy")))
                            .arg(std::get<2>(c) / 1000.0)
                            .arg(attendus)
                            .arg(Lots_de(0, std::get<1>(c))));
        }
    }
    for (const auto& [n, l] : usine.lots) {
        if (l.sort == Sort::Retenu)
            attendues[{int(l.tonnes < 0 ? Genre_erreur::Quantite_negative : Genre_erreur::Produit_inconnu), l.code,
                       l.jour}] += l.tonnes;
        else if (l.sort == Sort::Coupe)
            attendues[{int(Genre_erreur::Integration_interrompue), l.code, l.jour}] += l.tonnes;
    }
    std::set<Cle> cles;
    for (const auto& [c, t] : vues) cles.insert(c);
    for (const auto& [c, t] : attendues) cles.insert(c);
    for (const Cle& c : cles) {
        if (!genres.empty() && !genres.count(std::get<0>(c))) continue;
        if (std::round(vues[c] * 1000) == std::round(attendues[c] * 1000)) continue;
        mois.Echoue(QStringLiteral("%1 : les lignes retenues de genre %2, code %3, du %4 disent %5 t où %6 t sont "
                                   "attendues (%7)")
                        .arg(apres)
                        .arg(std::get<0>(c))
                        .arg(std::get<1>(c), std::get<2>(c).toString(QStringLiteral("dd/MM/yyyy")))
                        .arg(vues[c])
                        .arg(attendues[c])
                        .arg(Lots_de(0, std::get<2>(c))));
    }
}

// What a run may say on an ordinary day: the lines it holds for the user and why, a last line it
// waits to read, and how it ended.
void MoisProduction::Monde::Verifie_dits(const Etat_retours& etat, const QStringList& boites, const QString& apres) {
    static const QStringList debuts{
        QStringLiteral("Impossible de trouver la formule ORBEN de code"), QStringLiteral("   (version"),
        QStringLiteral("Quantité négative sur la formule ORBEN"), QStringLiteral("Intégration interrompue de ")};
    for (const QString& m : etat.messages) {
        const bool attendu =
            std::any_of(debuts.begin(), debuts.end(), [&](const QString& d) { return m.startsWith(d); }) ||
            m.contains(QStringLiteral(" : sa dernière ligne n'est pas terminée")) ||
            (m.startsWith(QStringLiteral("Le fichier ")) &&
             m.endsWith(QStringLiteral(" : ce que l'usine y aurait écrit après n'a pu être récupéré"))) ||
            (usine.pareils && m.endsWith(QStringLiteral("Elle attend votre décision : cochez-la puis validez les "
                                                        "lignes cochées.")));
        mois.Verifie(attendu, apres + QStringLiteral(" : dit \"") + m + QStringLiteral("\""));
    }
    static const QStringList ordinaires{QStringLiteral("Récupération terminée !"),
                                        QStringLiteral("Rien à récupérer ce jour !"),
                                        QStringLiteral("Données mise à jour !")};
    for (const QString& b : boites) {
        const bool attendue = ordinaires.contains(b) ||
                              b.startsWith(QStringLiteral("Le document a été écrit en PDF")) ||
                              b.startsWith(QStringLiteral("Rien n'a été récupéré : la dernière ligne")) ||
                              b.startsWith(QStringLiteral("Récupération terminée, mais la dernière ligne")) ||
                              (b.startsWith(QStringLiteral("La ligne ")) &&
                               b.endsWith(QStringLiteral(" doit avoir son code ORBEN renseigné !")));
        mois.Verifie(attendue, apres + QStringLiteral(" : montre \"") + b + QStringLiteral("\""));
    }
}

void MoisProduction::Monde::Constate(const QDateTime& quand, const Etat_retours* etat, const QString& qui) {
    const std::vector<int> lisibles = usine.Lecture_faite(quand);
    for (int n : lisibles) {
        mois_production::Lot& l = usine.lots.at(n);
        if (l.sort != Sort::Ecrit) continue;
        l.lisible = quand;
        if (l.formule == 0 || l.tonnes < 0) {
            l.sort = Sort::Retenu;
        } else {
            l.sort = Sort::Integre;
            l.dans_orben = true;
            l.formule_postee = l.formule;
        }
    }
    if (etat) Attribue_douteuses(*etat, quand);
    Verifie_tonnages(qui);
    if (etat) Verifie_retenues(*etat, qui);
}

void MoisProduction::Monde::Attribue_douteuses(const Etat_retours& etat, const QDateTime& quand) {
    if (!usine.pareils) return;
    using Signature = std::tuple<QString, QDate, qint64>;
    const auto signature = [](const mois_production::Lot& l) {
        return Signature{l.code, l.jour, qRound64(l.tonnes * 1000)};
    };
    std::map<Signature, int> tenues;
    for (const Ligne_erreur& e : etat.erreurs)
        if (e.genre == Genre_erreur::Douteuse)
            ++tenues[{e.code_usine.trimmed(), QDate::fromString(e.date, QStringLiteral("dd/MM/yyyy")),
                      qRound64(platform::Val(e.tonnes) * 1000)}];
    for (const auto& [n, l] : usine.lots)
        if (l.sort == Sort::Douteux) --tenues[signature(l)];
    // What the formulation system and the other held lines lack of what the month expects.
    std::map<std::pair<int, QDate>, qint64> manque_orben;
    for (const QString& ligne :
         testsupport::Lignes(formulation, QStringLiteral("SELECT SP_NR, DT, TON FROM ST_PFO_TON"))) {
        const QStringList c = ligne.split(QLatin1Char('|'));
        manque_orben[{c[0].toInt(), QDate::fromString(c[1].left(10), Qt::ISODate)}] -= qRound64(c[2].toDouble() * 1000);
    }
    for (const auto& [n, l] : usine.lots)
        if (l.dans_orben) manque_orben[{l.formule_postee, l.jour}] += qRound64(l.tonnes * 1000);
    std::map<std::tuple<int, QString, QDate>, qint64> manque_retenues;
    for (const Ligne_erreur& e : etat.erreurs)
        manque_retenues[{int(e.genre), e.code_usine.trimmed(),
                         QDate::fromString(e.date, QStringLiteral("dd/MM/yyyy"))}] -=
            qRound64(platform::Val(e.tonnes) * 1000);
    for (const auto& [n, l] : usine.lots)
        if (l.sort == Sort::Retenu)
            manque_retenues[{int(l.tonnes < 0 ? Genre_erreur::Quantite_negative : Genre_erreur::Produit_inconnu),
                             l.code, l.jour}] += qRound64(l.tonnes * 1000);
    for (auto& [n, l] : usine.lots) {
        if (l.lisible != quand) continue;
        int& en_attente = tenues[signature(l)];
        if (en_attente <= 0) continue;
        const qint64 kilos = qRound64(l.tonnes * 1000);
        if (l.sort == Sort::Integre && l.dans_orben) {
            qint64& manque = manque_orben[{l.formule_postee, l.jour}];
            if (manque < kilos) continue;
            manque -= kilos;
            l.dans_orben = false;
        } else if (l.sort == Sort::Retenu) {
            qint64& manque = manque_retenues[{
                int(l.tonnes < 0 ? Genre_erreur::Quantite_negative : Genre_erreur::Produit_inconnu), l.code, l.jour}];
            if (manque != kilos && (kilos < 0 ? manque > kilos : manque < kilos)) continue;
            manque -= kilos;
        } else {
            continue;
        }
        l.sort = Sort::Douteux;
        --en_attente;
        mois.Note(QStringLiteral("lot %1 en attente de décision").arg(n));
    }
}

void MoisProduction::Monde::Note_partis(const QStringList& messages) {
    static const QRegularExpression parti(
        QStringLiteral("^Le fichier (.+), tel qu'il a été lu le (\\d\\d/\\d\\d/\\d{4}) à (\\d\\d:\\d\\d), "));
    for (const QString& m : messages) {
        const QRegularExpressionMatch r = parti.match(m);
        if (!r.hasMatch()) continue;
        const QDateTime lu =
            QDateTime::fromString(r.captured(2) + QLatin1Char(' ') + r.captured(3), QStringLiteral("dd/MM/yyyy HH:mm"));
        for (auto& [n, p] : pertes)
            if (!p.dit && p.fichier == r.captured(1) && p.ecrit >= lu) {
                p.dit = true;
                mois.Note(QStringLiteral("lot %1 dit parti avec son fichier").arg(n));
            }
    }
}

void MoisProduction::Monde::Recupere(bool automatique) {
    if (variante.base) {
        Recupere_base(automatique);
        return;
    }
    if (usine.inodes_instables) usine.Nouveaux_inodes();
    const std::size_t avant = mois.Boites().size();
    Etat_retours& etat = automatique ? etat_manager : etat_formulateur;
    const QDateTime quand = mois.Maintenant();
    const Issue_recuperation issue = automatique ? Recuperation_automatique(Periode_automatique(quand.date()), {}, etat)
                                                 : Lance_recuperation(Periode_automatique(quand.date()), {}, etat);
    const QString qui =
        automatique ? QStringLiteral("récupération automatique") : QStringLiteral("récupération à la main");
    static const char* const issues[] = {"impossible", "interrompue", "rien", "terminée"};
    mois.Note(QStringLiteral("%1 : %2, %3 ligne(s) retenue(s)")
                  .arg(qui, QString::fromUtf8(issues[int(issue)]))
                  .arg(etat.erreurs.size()));
    mois.Verifie(issue == Issue_recuperation::Rien || issue == Issue_recuperation::Terminee,
                 qui + QStringLiteral(" ") + issues[int(issue)]);
    Constate(quand, &etat, qui);
    Note_partis(etat.messages);
    Verifie_dits(etat, automatique ? etat.dits : mois.Textes_depuis(avant), qui);
    mois.Verifie_sans_question();
}

// The formulator settles what waits for him: a product the formulation system does not know yet is
// the formula 1234 (typed in its cell), a return is posted as it is, a posting cut short is in the
// formulation system or not, as he sees there.
void MoisProduction::Monde::Regle() {
    if (variante.base) {
        Regle_base();
        return;
    }
    Recupere(false);
    Etat_retours& etat = etat_formulateur;
    if (etat.erreurs.empty()) return;
    const bool coupees = std::any_of(etat.erreurs.begin(), etat.erreurs.end(), [](const Ligne_erreur& e) {
        return e.genre == Genre_erreur::Integration_interrompue;
    });
    // Validating asks what the user alone knows (whether a posting cut short went in), and offers
    // to print the list of what went: those questions, and only those.
    mois.Journee_ordinaire(false);
    Regle_douteuses(etat);
    if (etat.erreurs.empty()) {
        mois.Journee_ordinaire(true);
        return;
    }
    for (Ligne_erreur& e : etat.erreurs) {
        if (e.genre == Genre_erreur::Produit_inconnu) {
            bool en_cours = false;
            for (const QChar c : QStringLiteral("1234")) Saisit(e, colonne_formule, c.unicode(), en_cours);
        }
        // An Escape in a cell of the line: nothing visible changes.
        if (mois.Des().Chance(30)) Fixe_cellules(e, Cellules(e));
    }
    Coche_toutes(etat.erreurs, true);
    const std::size_t avant = mois.Boites().size();
    mois.Note(QStringLiteral("le formulateur valide %1 ligne(s) retenue(s)").arg(etat.erreurs.size()));
    Reprend_lignes_cochees(etat, {});
    for (auto& [n, l] : usine.lots) {
        if (l.sort == Sort::Retenu) {
            l.sort = Sort::Integre;
            l.dans_orben = true;
            l.formule_postee = l.formule == 0 ? 1234 : l.formule;
        } else if (l.sort == Sort::Coupe) {
            l.sort = Sort::Integre;
            l.dans_orben = true;
        }
    }
    if (coupees) arrete_en_attente = false;
    mois.Verifie(etat.erreurs.empty(), QStringLiteral("les lignes validées restent : ") +
                                           mois.Textes_depuis(avant).join(QStringLiteral(" / ")));
    Verifie_tonnages(QStringLiteral("validation"));
    QStringList dits;
    for (std::size_t k = avant; k < mois.Boites().size(); ++k) {
        const platform::Message& b = mois.Boites()[k];
        const bool question = b.attend && b.boutons != platform::Boutons::Ok;
        if (!question) {
            dits << b.texte;
            continue;
        }
        const bool attendue = b.texte.startsWith(QStringLiteral("Voulez-vous imprimer la liste des erreurs")) ||
                              (coupees && b.texte.contains(QStringLiteral("ORBEN ?")));
        mois.Verifie(attendue, QStringLiteral("validation : demande \"") + b.texte + QStringLiteral("\""));
    }
    Verifie_dits(etat, dits, QStringLiteral("validation"));
    mois.Journee_ordinaire(true);
}

void MoisProduction::Monde::Regle_douteuses(Etat_retours& etat) {
    for (;;) {
        const auto e = std::find_if(etat.erreurs.begin(), etat.erreurs.end(),
                                    [](const Ligne_erreur& l) { return l.genre == Genre_erreur::Douteuse; });
        if (e == etat.erreurs.end()) return;
        const QDate jour = QDate::fromString(e->date, QStringLiteral("dd/MM/yyyy"));
        const qint64 kilos = qRound64(platform::Val(e->tonnes) * 1000);
        const auto lot = std::find_if(usine.lots.begin(), usine.lots.end(), [&](const auto& l) {
            return l.second.sort == Sort::Douteux && l.second.code == e->code_usine.trimmed() &&
                   l.second.jour == jour && qRound64(l.second.tonnes * 1000) == kilos;
        });
        const bool autre = lot != usine.lots.end();
        Coche_toutes(etat.erreurs, false);
        // A product unknown to the formulation system: named as the formulator names it (a line
        // of this kind takes no typing in the grid, its fields are the file's).
        if (platform::Val(e->formule) == 0) e->formule = QStringLiteral("1234");
        e->coche = QStringLiteral("X");
        mois.Note(QStringLiteral("le formulateur dit de la ligne %1 du %2 (%3 t) : %4")
                      .arg(e->code_usine, e->date, e->tonnes,
                           autre ? QStringLiteral("une autre fabrication") : QStringLiteral("une copie")));
        const std::size_t avant = etat.erreurs.size();
        reponse_douteuse = autre ? platform::Reponse::Non : platform::Reponse::Oui;
        Reprend_lignes_cochees(etat, {});
        reponse_douteuse.reset();
        mois.Verifie(etat.erreurs.size() < avant, QStringLiteral("la ligne en attente de décision reste"));
        if (autre) {
            mois_production::Lot& l = lot->second;
            l.sort = Sort::Integre;
            l.dans_orben = true;
            l.formule_postee = l.formule == 0 ? 1234 : l.formule;
        }
        Verifie_tonnages(QStringLiteral("décision sur une ligne en attente"));
    }
}

// The formulator's workstation stopped dead in the middle of a posting.
bool MoisProduction::Monde::Arrete(const Arret* impose) {
    if (variante.base) return Arrete_base(impose);
    const std::vector<int> lisibles = usine.Lisibles(mois.Maintenant());
    const bool a_poster = std::any_of(lisibles.begin(), lisibles.end(), [&](int n) {
        const mois_production::Lot& l = usine.lots.at(n);
        return l.sort == Sort::Ecrit && l.formule != 0 && l.tonnes > 0;
    });
    if (!a_poster || arrete_en_attente) return false;
    if (usine.inodes_instables) usine.Nouveaux_inodes();
    const Arret& a = impose            ? *impose
                     : variante.arrets ? arrets[mois.Des().Entre(0, int(std::size(arrets)) - 1)]
                                       : arrets[mois.Des().Entre(0, 1)];
    mois.Journee_ordinaire(false);
    mois.Note(QStringLiteral("un poste récupère à la main, arrêté net %1").arg(QString::fromUtf8(a.genre)));
    const std::map<std::pair<int, QDate>, qint64> avant = Tonnages_orben();
    const std::map<std::pair<QString, QDate>, int> reservees_avant = Reservees();
    const QString marque = testsupport::Chemin(QStringLiteral("arret.marque"));
    const bool arrete = testsupport::simulation::Arrete_au_point(
        mois, QStringLiteral("mois_production_poste"),
        {testsupport::Dossier_test(), QString::fromLatin1(a.fragment), QStringLiteral("1"), marque}, marque,
        std::nullopt, QString::fromUtf8(a.genre));
    if (!arrete && usine.pareils) {
        // Batches alike others: the run found nothing it could post without asking (it held them for
        // the user), so that it never came to the posting; what it held shows at the next run. The
        // stop is owed to the month.
        mois.Journee_ordinaire(true);
        Recupere(false);
        return true;
    }
    mois.Verifie(arrete, QStringLiteral("le poste n'a pas atteint son point d'arrêt (%1)").arg(a.genre));
    switch (a.etape) {
        case Etape::Avant_reservation:
            // Nothing claimed: the next run reads it all again.
            break;
        case Etape::Avant_validation:
        case Etape::Apres_validation: {
            // What it claimed: every batch it found to post; but, alike others, those it found it had
            // to hold for the user (as the lines it claimed tell, by product and day).
            std::map<std::pair<QString, QDate>, int> reservees = Reservees();
            for (const auto& [c, k] : reservees_avant) reservees[c] -= k;
            for (int n : lisibles) {
                mois_production::Lot& l = usine.lots.at(n);
                if (l.sort != Sort::Ecrit || l.formule == 0 || l.tonnes < 0) continue;
                int& reste = reservees[{l.code, l.jour}];
                if (reste <= 0) {
                    mois.Verifie(usine.pareils,
                                 QStringLiteral("arrêt net : le lot %1 à intégrer n'a pas été réservé").arg(n));
                    continue;
                }
                --reste;
                l.sort = Sort::Coupe;
                l.dans_orben = a.etape == Etape::Apres_validation;
                l.formule_postee = l.formule;
                arrete_en_attente = true;
            }
            for (const auto& [c, k] : reservees)
                mois.Verifie(k == 0,
                             QStringLiteral("arrêt net : %1 ligne(s) de %2 du %3 réservées de plus que les lots "
                                            "à intégrer")
                                 .arg(k)
                                 .arg(c.first, c.second.toString(QStringLiteral("dd/MM/yyyy"))));
            arret_valide = a.etape == Etape::Apres_validation;
            break;
        }
        case Etape::Lignes_notees: {
            // Posted and noted so, its files not noted: the batches whose tonnages went in (what it
            // found to post but held, alike others, is read again by the next run).
            std::map<std::pair<int, QDate>, qint64> en_plus = Tonnages_orben();
            for (const auto& [c, k] : avant) en_plus[c] -= k;
            for (int n : lisibles) {
                mois_production::Lot& l = usine.lots.at(n);
                if (l.sort != Sort::Ecrit || l.formule == 0 || l.tonnes < 0) continue;
                qint64& reste = en_plus[{l.formule, l.jour}];
                const qint64 kilos = qRound64(l.tonnes * 1000);
                if (reste < kilos) continue;
                reste -= kilos;
                l.sort = Sort::Integre;
                l.dans_orben = true;
                l.formule_postee = l.formule;
                l.lisible = mois.Maintenant();
            }
            break;
        }
    }
    Verifie_tonnages(QStringLiteral("arrêt net ") + QString::fromUtf8(a.genre));
    mois.Journee_ordinaire(true);
    return true;
}

bool MoisProduction::Monde::Tente_arret() {
    const std::optional<QString> du = mois.Arret_du();
    if (!Arrete(du ? Arret_du_genre(*du) : nullptr)) return false;
    if (!du && arrets_dus > 0) --arrets_dus;
    return true;
}

std::map<std::pair<QString, QDate>, int> MoisProduction::Monde::Reservees() const {
    std::map<std::pair<QString, QDate>, int> reservees;
    for (const QString& ligne : testsupport::Lignes(
             foundation::base_usines,
             QStringLiteral(
                 "SELECT CODE, JOUR, count(*) FROM LIGNES_RECUP_USINE WHERE ETAT = 'E' GROUP BY CODE, JOUR"))) {
        const QStringList c = ligne.split(QLatin1Char('|'));
        reservees[{c[0].trimmed(), QDate::fromString(c[1], QStringLiteral("yyyyMMdd"))}] += c[2].toInt();
    }
    return reservees;
}

std::map<std::pair<int, QDate>, qint64> MoisProduction::Monde::Tonnages_orben() const {
    std::map<std::pair<int, QDate>, qint64> postes;
    for (const QString& ligne :
         testsupport::Lignes(formulation, QStringLiteral("SELECT SP_NR, DT, TON FROM ST_PFO_TON"))) {
        const QStringList c = ligne.split(QLatin1Char('|'));
        postes[{c[0].toInt(), QDate::fromString(c[1].left(10), Qt::ISODate)}] += qRound64(c[2].toDouble() * 1000);
    }
    return postes;
}

// A workstation whose own database is its own: it reads nothing and says why.
void MoisProduction::Monde::Autre_base() {
    const std::size_t avant = mois.Boites().size();
    std::swap(foundation::base_usines, autre_base);
    Etat_retours etat;
    const Issue_recuperation issue = Lance_recuperation(Periode_automatique(mois.Maintenant().date()), {}, etat);
    std::swap(foundation::base_usines, autre_base);
    const QStringList dits = mois.Textes_depuis(avant);
    mois.Verifie(issue == Issue_recuperation::Interrompue && !dits.isEmpty() &&
                     dits.front().contains(QStringLiteral("sont suivis par la base USINES d'un autre poste")),
                 QStringLiteral("le poste à sa propre base a récupéré : ") + dits.join(QStringLiteral(" / ")));
    Verifie_tonnages(QStringLiteral("poste à sa propre base"));
    mois.Verifie_sans_question();
}

// The program started again on the manager's workstation: the lines held for the user show at the
// opening of the factory, before any run.
void MoisProduction::Monde::Redemarre() {
    if (variante.base) {
        Redemarre_base();
        return;
    }
    etat_manager = {};
    test.Ouvre(nom_usine);
    Etat_retours etat;
    if (!Charge_lignes_retenues(etat)) etat = {};
    Verifie_retenues(etat, QStringLiteral("ouverture de l'usine"),
                     {int(Genre_erreur::Produit_inconnu), int(Genre_erreur::Quantite_negative),
                      int(Genre_erreur::Integration_interrompue)});
    mois.Note(QStringLiteral("programme redémarré, %1 ligne(s) retenue(s) à l'ouverture").arg(etat.erreurs.size()));
}

// ---------------------------------------------------------------------------------------------
// A factory whose production comes from its production base.

void MoisProduction::Monde::Prepare_base() {
    test.Production::SetUp();
    platform::Fixe_horloge(mois.Maintenant());
    static const char* const sortes[] = {"QIR", "ZOV", "MOVANE", "MYSQL"};
    sorte_base = QString::fromLatin1(sortes[variante.sorte]);
    const bool mysql = sorte_base == QLatin1String("MYSQL");
    const QString chemin = testsupport::Chemin(sorte_base + QStringLiteral(".DB"));
    if (mysql) {
        Production::Prepare_base_mariadb();
        base_production = Production::Base_mariadb();
    } else {
        base_production = platform::Connexion::Ouvre_substitut_oracle(chemin, sorte_base);
        production::Cree_tables_production(*base_production);
    }
    test.Usine_production(1, nom_usine, "35", [&](auto& u) {
        if (mysql) {
            Production::Regle_mariadb(u);
        } else {
            u.FORMAT_RECUP_USINE = sorte_base;
            u.DSN_RECUP_USINE = chemin;
            u.UID_RECUP_USINE = sorte_base;
        }
        u.RECUP_AUTO_USINE = true;
        u.DATE_RECUP_USINE = debut_mois.addDays(-1);
    });
    prochain_lot = debut_mois.addSecs(mois.Des().Entre(20, 180) * 60);
    mois.Note(QStringLiteral("usine à base de production %1").arg(sorte_base));
    test.Ouvre(nom_usine);
    formulation = test.Formulation();
    if (mois.Des().Chance(60)) {
        foundation::Enregistre_onglet(foundation::Onglet_transfert::Retours_usine,
                                      [](QWidget* f) { return new Onglet_retours_usine(f); });
        Ouvre_fenetre();
        mois.Note(QStringLiteral("la fenêtre de transfert du responsable reste ouverte sur l'usine"));
    }
    // The user's answers: a batch whose posting was cut short is in the formulation system or not,
    // as he checks there.
    mois.Fixe_reponses([this](const platform::Message& m) -> std::optional<platform::Reponse> {
        if (!m.texte.contains(QStringLiteral("déjà dans ORBEN ?"))) return std::nullopt;
        static const QRegularExpression numero(QStringLiteral("\\bB\\d{5}\\b"));
        const QString lot = numero.match(m.texte).captured();
        // Asked of several together (one stop's, all in or none): of any of them.
        const auto l = std::find_if(lots_base.begin(), lots_base.end(),
                                    [&](const Lot_base& b) { return b.coupe && (lot.isEmpty() || b.numero == lot); });
        return l != lots_base.end() && l->coupe_valide ? platform::Reponse::Oui : platform::Reponse::Non;
    });
}

QDateTime MoisProduction::Monde::Prochain_base() const {
    if (refus && refus->fin < prochain_lot) return refus->fin;
    return prochain_lot;
}

std::map<QString, int> MoisProduction::Monde::Drapeaux_base() const {
    std::map<QString, int> d;
    for (const QString& l : testsupport::Lignes(
             base_production, QStringLiteral("SELECT EFAB_NLOT, coalesce(EFAB_FLG, 0) FROM EXPORT_FABRICATION")))
        d[l.section(QLatin1Char('|'), 0, 0)] = l.section(QLatin1Char('|'), 1, 1).toInt();
    return d;
}

void MoisProduction::Monde::Refuse_drapeau(const QString& lot, int genre) {
    // The transition refused: the claim (waiting to 2), the claim written again (2 to 2), the flag (to 1).
    static const char* const transitions[] = {"coalesce(OLD.EFAB_FLG, 0) NOT IN (2, 3) AND NEW.EFAB_FLG = 2",
                                              "OLD.EFAB_FLG = 2 AND NEW.EFAB_FLG = 2", "NEW.EFAB_FLG = 1"};
    const QString quand =
        QStringLiteral("OLD.EFAB_NLOT = '") + lot + QStringLiteral("' AND ") + QLatin1String(transitions[genre]);
    if (sorte_base == QLatin1String("MYSQL"))
        base_production->Execute(QStringLiteral("CREATE TRIGGER REFUS_DRAPEAU BEFORE UPDATE ON EXPORT_FABRICATION FOR "
                                                "EACH ROW BEGIN IF ") +
                                 quand +
                                 QStringLiteral(" THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'verrou'; END IF; "
                                                "END"));
    else
        base_production->Execute(QStringLiteral("CREATE TRIGGER REFUS_DRAPEAU BEFORE UPDATE OF EFAB_FLG ON "
                                                "EXPORT_FABRICATION WHEN ") +
                                 quand +
                                 QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'ORA-00054: ressource occupée'); END"));
    static const char* const genres[] = {"sa réservation", "sa réservation confirmée", "son marquage"};
    refus = Refus_drapeau{lot, genre, mois.Maintenant().addSecs(mois.Des().Entre(1, 30) * 3600)};
    ++refus_faits;
    mois.Note(QStringLiteral("la base refuse %1 au lot %2 jusqu'au %3")
                  .arg(QString::fromUtf8(genres[genre]), lot, refus->fin.toString(QStringLiteral("dd/MM HH:mm"))));
}

void MoisProduction::Monde::Leve_refus() {
    if (!refus) return;
    base_production->Execute(QStringLiteral("DROP TRIGGER REFUS_DRAPEAU"));
    mois.Note(QStringLiteral("la base accepte de nouveau le drapeau du lot %1").arg(refus->lot));
    refus.reset();
}

// The factory's system ends a batch: its row, waiting; now and then its base begins to refuse the
// flag of a batch in the middle of those that wait.
void MoisProduction::Monde::Agit_base() {
    auto& des = mois.Des();
    const QDateTime maintenant = mois.Maintenant();
    if (refus && refus->fin <= maintenant) {
        Leve_refus();
        Verifie_base(QStringLiteral("refus levé"), nullptr);
        return;
    }
    Lot_base l;
    l.numero = QStringLiteral("B%1").arg(lots_base.size() + 1, 5, 10, QLatin1Char('0'));
    l.formule = des.Chance(60) ? 1234 : 5678;
    l.jour = maintenant.date();
    l.kilos = des.Entre(2, 12) * 500;
    l.ecrit = maintenant;
    base_production->Execute(
        QStringLiteral("INSERT INTO EXPORT_FABRICATION (EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_DATE,EFAB_CFB,EFAB_IFB,"
                       "EFAB_CPF,EFAB_THEO,EFAB_REEL,EFAB_FLG,EFAB_SOCIETE) VALUES ('35',?,1,?,?,2,?,?,?,0,'OU')"),
        {l.numero, maintenant.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QString::number(l.formule),
         QString::number(l.formule), l.kilos, l.kilos});
    lots_base.push_back(l);
    mois.Note(QStringLiteral("usine : lot %1 de %2, %3 kg").arg(l.numero).arg(l.formule).arg(l.kilos));
    // The next batch: through the day and evening, a night's pause.
    QDateTime suivant = maintenant.addSecs(des.Entre(15, 150) * 60);
    if (suivant.time() > QTime(22, 30) || suivant.time() < QTime(5, 0))
        suivant = QDateTime(suivant.time() < QTime(5, 0) ? suivant.date() : suivant.date().addDays(1), QTime(5, 0))
                      .addSecs(des.Entre(0, 90) * 60);
    prochain_lot = suivant;
    if (!refus && des.Chance(4)) {
        std::vector<QString> attente;
        for (const auto& [lot, drapeau] : Drapeaux_base())
            if (drapeau == 0) attente.push_back(lot);
        // In the middle of the batches a run will read together, when there are some.
        const QString lot = attente.size() >= 3 ? attente[size_t(des.Entre(1, int(attente.size()) - 2))] : l.numero;
        Refuse_drapeau(lot, des.Entre(0, 2));
    }
}

void MoisProduction::Monde::Verifie_base(const QString& apres, const Etat_retours* etat) {
    const std::map<QString, int> drapeaux = Drapeaux_base();
    std::map<std::pair<int, QDate>, qint64> postes, au_moins, au_plus;
    for (const QString& ligne :
         testsupport::Lignes(formulation, QStringLiteral("SELECT SP_NR, DT, TON FROM ST_PFO_TON"))) {
        const QStringList c = ligne.split(QLatin1Char('|'));
        postes[{c[0].toInt(), QDate::fromString(c[1].left(10), Qt::ISODate)}] += qRound64(c[2].toDouble() * 1000);
    }
    QStringList detail;
    for (const Lot_base& l : lots_base) {
        const auto d = drapeaux.find(l.numero);
        const int drapeau = d == drapeaux.end() ? -1 : d->second;
        const std::pair<int, QDate> cle{l.formule, l.jour};
        // Flagged, it is in; claimed by a stop after the commit, it is in; waiting, it is not.
        if (drapeau == 1 || (l.coupe && l.coupe_valide)) au_moins[cle] += l.kilos;
        if (drapeau != 0) au_plus[cle] += l.kilos;
        detail << QStringLiteral("%1 %2 %3 kg drapeau %4%5")
                      .arg(l.numero)
                      .arg(l.formule)
                      .arg(l.kilos)
                      .arg(drapeau)
                      .arg(l.coupe ? (l.coupe_valide ? QStringLiteral(" coupé validé") : QStringLiteral(" coupé"))
                                   : QString());
    }
    std::set<std::pair<int, QDate>> cles;
    for (const auto& [c, k] : postes) cles.insert(c);
    for (const auto& [c, k] : au_plus) cles.insert(c);
    for (const auto& c : cles) {
        if (postes[c] >= au_moins[c] && postes[c] <= au_plus[c]) continue;
        QStringList du_jour;
        for (const QString& t : detail)
            if (t.section(QLatin1Char(' '), 1, 1).toInt() == c.first) du_jour << t;
        mois.Echoue(QStringLiteral("%1 : %2 kg intégrés pour la formule %3 le %4 où entre %5 et %6 kg étaient attendus "
                                   "(%7)")
                        .arg(apres)
                        .arg(postes[c])
                        .arg(c.first)
                        .arg(c.second.toString(QStringLiteral("dd/MM/yyyy")))
                        .arg(au_moins[c])
                        .arg(au_plus[c])
                        .arg(du_jour.join(QStringLiteral(", "))));
    }
    if (!etat) return;
    std::set<QString> retenus;
    for (const Ligne_erreur& e : etat->erreurs) {
        retenus.insert(e.lot.trimmed());
        const auto d = drapeaux.find(e.lot.trimmed());
        mois.Verifie(d == drapeaux.end() || d->second != 1,
                     apres + QStringLiteral(" : la ligne retenue du lot %1 est intégrée et marquée").arg(e.lot));
    }
    for (const Lot_base& l : lots_base) {
        if (l.ecrit > derniere_lecture) continue;
        const auto d = drapeaux.find(l.numero);
        mois.Verifie(d == drapeaux.end() || d->second != 0 || retenus.count(l.numero),
                     apres + QStringLiteral(" : le lot %1, lu, n'est ni intégré ni retenu pour l'utilisateur (%2)")
                                 .arg(l.numero, etat->messages.join(QStringLiteral(" / "))));
    }
}

void MoisProduction::Monde::Ouvre_fenetre() {
    page = nullptr;
    fenetre = std::make_unique<transfer::FRM_transfert>();
    fenetre->show();
    fenetre->CBX_usine->setCurrentText(nom_usine);
    fenetre->BUT_usine->click();
    page = fenetre->findChild<Onglet_retours_usine*>();
    mois.Verifie(page && fenetre->Tim_recup->isActive(),
                 QStringLiteral("la fenêtre de transfert n'a pas ouvert l'usine ou son minuteur ne tourne pas"));
}

void MoisProduction::Monde::Recupere_base(bool automatique) {
    if (automatique && fenetre) {
        // The window's own tick: the run, what its tab keeps and shows.
        const QDateTime quand = mois.Maintenant();
        QMetaObject::invokeMethod(fenetre->Tim_recup, "timeout");
        mois.Note(QStringLiteral("tic de la fenêtre : %1 ligne(s) retenue(s) dans l'onglet")
                      .arg(page->Etat().erreurs.size()));
        derniere_lecture = quand;
        Verifie_base(QStringLiteral("récupération automatique de la fenêtre"), &page->Etat());
        mois.Verifie_sans_question();
        return;
    }
    Etat_retours& etat = automatique ? etat_manager : etat_formulateur;
    const QDateTime quand = mois.Maintenant();
    // As the tab runs it: the lines held for the user kept in the own database once it ends.
    const Issue_recuperation issue = automatique ? Recuperation_automatique(Periode_automatique(quand.date()), {}, etat)
                                                 : Lance_recuperation(Periode_automatique(quand.date()), {}, etat);
    Complete_retenues_base(etat);
    const QString qui =
        automatique ? QStringLiteral("récupération automatique") : QStringLiteral("récupération à la main");
    static const char* const issues[] = {"impossible", "interrompue", "rien", "terminée"};
    mois.Note(QStringLiteral("%1 : %2, %3 ligne(s) retenue(s)")
                  .arg(qui, QString::fromUtf8(issues[int(issue)]))
                  .arg(etat.erreurs.size()));
    mois.Verifie(issue == Issue_recuperation::Rien || issue == Issue_recuperation::Terminee,
                 qui + QStringLiteral(" ") + issues[int(issue)] + QStringLiteral(" : ") +
                     etat.messages.join(QStringLiteral(" / ")));
    derniere_lecture = quand;
    Verifie_base(qui, &etat);
    mois.Verifie_sans_question();
}

// The formulator ticks every line held for him and validates them, as the tab does (the lines left
// kept); a posting cut short is in the formulation system or not, as he sees there.
void MoisProduction::Monde::Regle_base() {
    if (fenetre && mois.Des().Chance(50)) {
        Regle_fenetre();
        return;
    }
    Recupere_base(false);
    Etat_retours& etat = etat_formulateur;
    if (etat.erreurs.empty()) return;
    mois.Journee_ordinaire(false);
    const bool coupees = std::any_of(etat.erreurs.begin(), etat.erreurs.end(), [](const Ligne_erreur& e) {
        return e.genre == Genre_erreur::Integration_interrompue;
    });
    Coche_toutes(etat.erreurs, true);
    const std::size_t avant = mois.Boites().size();
    mois.Note(QStringLiteral("le formulateur valide %1 ligne(s) retenue(s)").arg(etat.erreurs.size()));
    Reprend_lignes_cochees(etat, {});
    Memorise_retenues_base(etat.controle);
    const std::map<QString, int> drapeaux = Drapeaux_base();
    bool reste = false;
    for (Lot_base& l : lots_base) {
        if (!l.coupe) continue;
        if (drapeaux.at(l.numero) == 1)
            l.coupe = false;
        else
            reste = true;
    }
    if (coupees && !reste) arrete_en_attente = false;
    Verifie_base(QStringLiteral("validation"), &etat);
    for (std::size_t k = avant; k < mois.Boites().size(); ++k) {
        const platform::Message& b = mois.Boites()[k];
        if (!b.attend || b.boutons == platform::Boutons::Ok) continue;
        mois.Verifie(b.texte.startsWith(QStringLiteral("Voulez-vous imprimer la liste des erreurs")) ||
                         (coupees && b.texte.contains(QStringLiteral("ORBEN ?"))),
                     QStringLiteral("validation : demande \"") + b.texte + QStringLiteral("\""));
    }
    // Nothing held stays but what the base still refuses.
    if (!refus)
        mois.Verifie(etat.erreurs.empty(), QStringLiteral("les lignes validées restent : ") +
                                               mois.Textes_depuis(avant).join(QStringLiteral(" / ")));
    mois.Journee_ordinaire(true);
}

// The manager settles in his window: a retrieval by its button, then every held line ticked
// ("Toutes") and validated.
void MoisProduction::Monde::Regle_fenetre() {
    const QDateTime quand = mois.Maintenant();
    std::size_t avant = mois.Boites().size();
    // The period the tab shows is the one of its last automatic run: he sets it to the last 35 days.
    const Periode_recuperation periode = Periode_automatique(quand.date());
    page->TXT_du_au[0]->setText(periode.du.toString(QStringLiteral("dd/MM/yyyy")));
    page->TXT_du_au[1]->setText(periode.au.toString(QStringLiteral("dd/MM/yyyy")));
    page->BUT_recup->click();
    mois.Note(QStringLiteral("le responsable récupère dans sa fenêtre : %1 ligne(s) retenue(s)")
                  .arg(page->Etat().erreurs.size()));
    derniere_lecture = quand;
    Verifie_base(QStringLiteral("récupération par le bouton de la fenêtre"), &page->Etat());
    mois.Verifie_sans_question();
    if (page->Etat().erreurs.empty()) return;
    mois.Journee_ordinaire(false);
    const bool coupees =
        std::any_of(page->Etat().erreurs.begin(), page->Etat().erreurs.end(),
                    [](const Ligne_erreur& e) { return e.genre == Genre_erreur::Integration_interrompue; });
    avant = mois.Boites().size();
    mois.Note(QStringLiteral("le responsable coche toutes les lignes retenues et les valide"));
    page->BUT_toutes->click();
    page->BUT_valider_cochees->click();
    const std::map<QString, int> drapeaux = Drapeaux_base();
    bool reste = false;
    for (Lot_base& l : lots_base) {
        if (!l.coupe) continue;
        if (drapeaux.at(l.numero) == 1)
            l.coupe = false;
        else
            reste = true;
    }
    if (coupees && !reste) arrete_en_attente = false;
    Verifie_base(QStringLiteral("validation dans la fenêtre"), &page->Etat());
    for (std::size_t k = avant; k < mois.Boites().size(); ++k) {
        const platform::Message& b = mois.Boites()[k];
        if (!b.attend || b.boutons == platform::Boutons::Ok) continue;
        mois.Verifie(b.texte.startsWith(QStringLiteral("Voulez-vous imprimer la liste des erreurs")) ||
                         (coupees && b.texte.contains(QStringLiteral("ORBEN ?"))),
                     QStringLiteral("validation dans la fenêtre : demande \"") + b.texte + QStringLiteral("\""));
    }
    if (!refus)
        mois.Verifie(page->Etat().erreurs.empty(), QStringLiteral("les lignes validées dans la fenêtre restent : ") +
                                                       mois.Textes_depuis(avant).join(QStringLiteral(" / ")));
    mois.Journee_ordinaire(true);
}

bool MoisProduction::Monde::Arrete_base(const Arret* impose) {
    const std::map<QString, int> avant = Drapeaux_base();
    const bool a_poster = std::any_of(avant.begin(), avant.end(), [](const auto& d) { return d.second == 0; });
    if (!a_poster || arrete_en_attente) return false;
    const Arret& a = impose ? *impose : arrets[mois.Des().Entre(0, 1)];
    mois.Journee_ordinaire(false);
    mois.Note(QStringLiteral("un poste récupère à la main, arrêté net %1").arg(QString::fromUtf8(a.genre)));
    const QString marque = testsupport::Chemin(QStringLiteral("arret.marque"));
    const bool arrete = testsupport::simulation::Arrete_au_point(
        mois, QStringLiteral("mois_production_poste"),
        {testsupport::Dossier_test(), QString::fromLatin1(a.fragment), QStringLiteral("1"), marque}, marque,
        std::nullopt, QString::fromUtf8(a.genre));
    // A base refusing a claim may leave the run nothing to post: it then ends by itself, and the stop
    // is owed to the month.
    mois.Verifie(arrete || refus, QStringLiteral("le poste n'a pas atteint son point d'arrêt"));
    if (arrete) {
        // What it claimed: the batches it found waiting that are claimed now. Whether their tonnages
        // went in, the formulation system tells by what it holds beyond the batches posted before
        // (flagged, or posted and left claimed when the base refused their flag): all of them or none
        // (one group's commit), as the user finds there.
        const std::map<QString, int> apres = Drapeaux_base();
        std::map<std::pair<int, QDate>, qint64> postes, avant_arret, coupes;
        for (const QString& ligne :
             testsupport::Lignes(formulation, QStringLiteral("SELECT SP_NR, DT, TON FROM ST_PFO_TON"))) {
            const QStringList c = ligne.split(QLatin1Char('|'));
            postes[{c[0].toInt(), QDate::fromString(c[1].left(10), Qt::ISODate)}] += qRound64(c[2].toDouble() * 1000);
        }
        for (Lot_base& l : lots_base) {
            const auto d = avant.find(l.numero);
            if (d == avant.end()) continue;
            if (d->second != 0) {
                avant_arret[{l.formule, l.jour}] += l.kilos;
            } else if (apres.at(l.numero) != 0) {
                l.coupe = true;
                coupes[{l.formule, l.jour}] += l.kilos;
                arrete_en_attente = true;
            }
        }
        for (Lot_base& l : lots_base) {
            if (!l.coupe) continue;
            const std::pair<int, QDate> c{l.formule, l.jour};
            const qint64 en_plus = postes[c] - avant_arret[c];
            mois.Verifie(en_plus == 0 || en_plus == coupes[c],
                         QStringLiteral("arrêt net : %1 kg intégrés de plus pour la formule %2 le %3, où les lots "
                                        "réservés font %4 kg")
                             .arg(en_plus)
                             .arg(c.first)
                             .arg(c.second.toString(QStringLiteral("dd/MM/yyyy")))
                             .arg(coupes[c]));
            l.coupe_valide = en_plus != 0;
        }
    }
    Verifie_base(QStringLiteral("arrêt net"), nullptr);
    mois.Journee_ordinaire(true);
    return true;
}

// The program started again: the lines held for the user show at the factory's opening, before any
// run: every batch read and neither posted nor claimed, and none posted since.
void MoisProduction::Monde::Redemarre_base() {
    etat_manager = {};
    test.Ouvre(nom_usine);
    Etat_retours etat;
    if (!Charge_lignes_retenues(etat)) etat = {};
    mois.Note(QStringLiteral("programme redémarré, %1 ligne(s) retenue(s) à l'ouverture").arg(etat.erreurs.size()));
    Verifie_base(QStringLiteral("ouverture de l'usine"), &etat);
    if (fenetre) {
        // The window too: what its tab shows at the opening, before any run.
        Ouvre_fenetre();
        Verifie_base(QStringLiteral("ouverture de l'usine dans la fenêtre"), &page->Etat());
    }
}

// The month's end: the base accepts every flag again; a run, the formulator settles what waits, a
// last run: every batch is posted once and flagged.
void MoisProduction::Monde::Fin_base() {
    mois.Va_a(mois.Maintenant().addSecs(3600));
    Leve_refus();
    Regle_base();
    Recupere_base(false);
    const std::map<QString, int> drapeaux = Drapeaux_base();
    int integres = 0;
    for (const Lot_base& l : lots_base) {
        mois.Verifie(
            drapeaux.at(l.numero) == 1,
            QStringLiteral("fin du mois : le lot %1 a le drapeau %2").arg(l.numero).arg(drapeaux.at(l.numero)));
        ++integres;
    }
    // Every batch flagged: what is posted is what was made, neither more nor less.
    for (Lot_base& l : lots_base) l.coupe = false;
    Verifie_base(QStringLiteral("fin du mois"), nullptr);
    std::map<std::pair<int, QDate>, qint64> postes, faits;
    for (const QString& ligne :
         testsupport::Lignes(formulation, QStringLiteral("SELECT SP_NR, DT, TON FROM ST_PFO_TON"))) {
        const QStringList c = ligne.split(QLatin1Char('|'));
        postes[{c[0].toInt(), QDate::fromString(c[1].left(10), Qt::ISODate)}] += qRound64(c[2].toDouble() * 1000);
    }
    for (const Lot_base& l : lots_base) faits[{l.formule, l.jour}] += l.kilos;
    mois.Verifie(postes == faits, QStringLiteral("fin du mois : les tonnages intégrés ne sont pas ceux fabriqués"));
    mois.Note(QStringLiteral("fin du mois : %1 lots intégrés, %2 refus de drapeau, %3")
                  .arg(integres)
                  .arg(refus_faits)
                  .arg(Arrets_du_mois()));
}

void MoisProduction::Monde::Joue() {
    Prepare();
    auto& des = mois.Des();
    if (!variante.base) {
        usine.Tire_journee(debut_mois.date());
        usine.Tire_journee(debut_mois.date().addDays(1));
    }
    const bool arrets = des.Chance(35) || variante.arrets;
    // The manager's window, open on working days, some nights too: its next tick, and its closing.
    QDateTime tic, fin_fenetre;
    for (int d = 0; d < jours_mois; ++d) {
        const QDate jour = debut_mois.date().addDays(d);
        if (d > 0 && !variante.base) usine.Tire_journee(jour.addDays(1));
        // Some evenings of a month that stops workstations at any step, nobody has retrieved all day
        // (the manager's window closed since midnight) when the formulator does, late: his workstation
        // stops dead in the posting, the first to read the day's files, and nobody retrieves after it
        // before the night's rotation.
        const bool soiree = variante.arrets && !variante.base && !arrete_en_attente && des.Chance(25);
        if (soiree && tic.isValid() && fin_fenetre > QDateTime(jour, QTime(0, 0)))
            fin_fenetre = QDateTime(jour, QTime(0, 0));
        // The day's runs: the manager's window (working days, some left open overnight), the
        // formulator's by hand, his settling of what waits, a stop, the other workstation.
        const bool ouvre = jour.dayOfWeek() <= 5 && !soiree;
        struct Passage {
            QDateTime quand;
            int genre;  // 0 by hand, 1 settling, 2 stopped dead, 3 the other base, 4 restart
            bool operator<(const Passage& o) const { return quand < o.quand; }
        };
        std::vector<Passage> passages;
        if (ouvre) {
            const QDateTime ouverture = QDateTime(jour, QTime(5, 0)).addSecs(des.Entre(0, 150) * 60);
            const QDateTime fermeture = des.Chance(20)
                                            ? QDateTime(jour.addDays(1), QTime(5, 0)).addSecs(des.Entre(0, 150) * 60)
                                            : QDateTime(jour, QTime(17, 0)).addSecs(des.Entre(0, 150) * 60);
            if (tic.isValid() && fin_fenetre > ouverture) {
                // Left open overnight.
                fin_fenetre = std::max(fin_fenetre, fermeture);
            } else {
                tic = ouverture;
                fin_fenetre = fermeture;
                passages.push_back({ouverture.addSecs(-30), 4});
            }
        }
        const int a_la_main = ouvre ? des.Entre(0, 5) : des.Entre(0, 1);
        for (int k = 0; k < a_la_main; ++k)
            passages.push_back({QDateTime(jour, QTime(0, 0)).addSecs(des.Entre(0, 24 * 3600 - 1)), 0});
        if (ouvre && des.Chance(15)) {
            // A formulator who retrieves every five minutes for an hour.
            const QDateTime debut = QDateTime(jour, QTime(7, 0)).addSecs(des.Entre(0, 10 * 3600));
            for (int k = 0; k < 12; ++k) passages.push_back({debut.addSecs(k * 300), 0});
        }
        if (des.Chance(40)) passages.push_back({QDateTime(jour, QTime(8, 0)).addSecs(des.Entre(0, 10 * 3600)), 1});
        if (arrets && des.Chance(12))
            passages.push_back({QDateTime(jour, QTime(6, 0)).addSecs(des.Entre(0, 14 * 3600)), 2});
        if (autre_base && des.Chance(10))
            passages.push_back({QDateTime(jour, QTime(7, 0)).addSecs(des.Entre(0, 12 * 3600)), 3});
        if (soiree) {
            passages = {{QDateTime(jour, QTime(18, 0)).addSecs(des.Entre(0, 330) * 60), 2}};
            mois.Note(QStringLiteral("soirée : personne n'a récupéré ce jour, un poste sera arrêté net à %1")
                          .arg(passages.front().quand.toString(QStringLiteral("HH:mm"))));
        }
        std::sort(passages.begin(), passages.end());

        // The day, event by event: the factory's writes and rotations, the window's ticks, the runs.
        const QDateTime fin_jour(jour.addDays(1), QTime(0, 0));
        bool due = true;
        QDate due_le;
        std::size_t p = 0;
        for (;;) {
            QDateTime prochain = fin_jour;
            const QDateTime u = variante.base ? Prochain_base() : usine.Prochain();
            if (u.isValid() && u < prochain) prochain = u;
            if (p < passages.size() && passages[p].quand < prochain) prochain = passages[p].quand;
            while (tic.isValid() && tic < fin_fenetre && tic < prochain) {
                // A tick: a run when the day has had none that found lines.
                mois.Va_a(tic);
                if (due_le != tic.date()) {
                    due = Recuperation_due(tic.date(), Date_recuperation_enregistree());
                    due_le = tic.date();
                }
                if (due) {
                    Recupere(true);
                    due = Recuperation_due(tic.date(), Date_recuperation_enregistree());
                }
                tic = tic.addSecs(65);
            }
            if (prochain >= fin_jour) break;
            mois.Va_a(prochain);
            if (u.isValid() && u <= prochain && variante.base) {
                Agit_base();
                continue;
            }
            if (u.isValid() && u <= prochain) {
                usine.Agit();
                // A batch whose line left the folder before any run could read it.
                for (auto& [n, l] : usine.lots) {
                    if (l.sort != Sort::Ecrit || l.ecrits < int(l.morceaux.size())) continue;
                    const bool present = std::any_of(usine.fichiers.begin(), usine.fichiers.end(), [&](const auto& f) {
                        return f.second.depot &&
                               std::find(f.second.lots.begin(), f.second.lots.end(), n) != f.second.lots.end();
                    });
                    if (!present) {
                        l.sort = Sort::Perdu;
                        pertes[n] = {l.fichier.section(QLatin1Char('#'), 0, 0), l.fin_ecriture,
                                     usine.fichiers.at(l.fichier).vu.isValid()};
                        mois.Note(QStringLiteral("lot %1 parti du dépôt avant toute récupération").arg(n));
                    }
                }
                continue;
            }
            const Passage pa = passages[p++];
            switch (pa.genre) {
                case 0:
                    // A stop owed to the month is made in a run by hand when it can be.
                    if (variante.arrets_rattrapes && (arrets_dus > 0 || mois.Arret_du()) && Tente_arret()) break;
                    Recupere(false);
                    break;
                case 1: Regle(); break;
                case 2:
                    ++arrets_prevus;
                    ++arrets_dus;
                    if (!Tente_arret())
                        mois.Note(
                            QStringLiteral("arrêt prévu non tenté : rien à intégrer, ou une intégration "
                                           "interrompue à régler"));
                    break;
                case 3: Autre_base(); break;
                case 4: Redemarre(); break;
            }
            due_le = QDate();
        }
        mois.Va_a(fin_jour);
    }
    if (variante.base) {
        Fin_base();
        return;
    }
    // The last run: every batch whose line is whole is in, or held.
    mois.Va_a(mois.Maintenant().addSecs(3600));
    Recupere(false);
    if (arrete_en_attente ||
        std::any_of(usine.lots.begin(), usine.lots.end(), [](const auto& l) { return l.second.sort == Sort::Retenu; }))
        Regle();
    Recupere(false);
    int integres = 0, perdus = 0, jamais_vus = 0;
    for (const auto& [n, l] : usine.lots) {
        integres += l.sort == Sort::Integre ? 1 : 0;
        perdus += l.sort == Sort::Perdu ? 1 : 0;
    }
    // Each batch gone from the folder unread, the user knows of, by its file: but those of a file no
    // run ever found (no retrieval that whole day), which nothing can tell of.
    for (const auto& [n, p] : pertes) {
        if (p.dit) continue;
        mois.Verifie(!p.vu, QStringLiteral("lot %1, écrit le %2 dans %3, parti du dépôt avant d'être lu, sans que "
                                           "l'utilisateur l'apprenne")
                                .arg(n)
                                .arg(p.ecrit.toString(QStringLiteral("dd/MM HH:mm")), p.fichier));
        ++jamais_vus;
    }
    mois.Note(QStringLiteral("fin du mois : %1 lots, %2 intégrés, %3 partis avant toute lecture (%4 dans un fichier "
                             "qu'aucune récupération n'a vu), %5")
                  .arg(usine.lots.size())
                  .arg(integres)
                  .arg(perdus)
                  .arg(jamais_vus)
                  .arg(Arrets_du_mois()));
}

}  // namespace

// The seeds CI plays, and any others the environment names (scripts/simulate.sh).
TEST_F(MoisProduction, Graines) { EXPECT_TRUE(Joue(testsupport::simulation::Graines({1, 3})).empty()); }

// The seeds that found a fault, each played alone.

// Renamed at midnight, FABR.DAT held only a line without its end, which a retrieval had found the
// afternoon before: the renamed file was taken for a new one and its line waited ten minutes more.
TEST_F(MoisProduction, UnFichierRenommeDontLaSeuleLigneAttendSaFin) {
    EXPECT_TRUE(Joue_d_avant_les_arrets({2}).empty());
}

// A workstation stopped dead once it had claimed the lines of a FABR.DAT begun after the night's
// rename, and before it noted the file; the next night's rename: the renamed file's lines were
// posted again, while their claims were held for the user. Stopped after the formulation system's
// commit (seed 1317), and before it (seed 1633).
TEST_F(MoisProduction, UnArretApresValidationPuisLeRenommageNeRepostePas) {
    EXPECT_TRUE(Joue({1317}, Variante::classique()).empty());
}
TEST_F(MoisProduction, UnArretAvantValidationPuisLeRenommageNeRepostePas) {
    EXPECT_TRUE(Joue({1633}, Variante::classique()).empty());
}

// Copied then emptied at midnight, FABR.DAT held batches of fixed size, none read yet; a batch
// alike one of them (the last, then the first), begun before midnight, began the emptied FABR.DAT:
// taken for the copy's line, it was never posted.
TEST_F(MoisProduction, UnLotPareilDansLeFichierVideNEstPasPrisPourCeluiDeLaCopie) {
    EXPECT_TRUE(Joue_d_avant_les_arrets({789}).empty());
}

// A factory whose production comes from a base, of each kind (the MySQL kind on the tests' MariaDB):
// its base refusing now and then a batch's claim, the claim written again before the commit, or its
// flag, in the middle of the batches a run reads together.
TEST_F(MoisProduction, UneUsineABaseDeChaqueSorte) {
    for (int sorte = 0; sorte < 4; ++sorte)
        EXPECT_TRUE(Joue({std::uint64_t(11 + sorte)}, Variante::usine_a_base(sorte)).empty());
}

// Fixed-size batches without numbers, FABR.DAT copied then emptied at midnight: a batch begun before
// midnight, written after, alike a batch of that day that no run had read before the copy, was taken
// for it and never posted (seeds 9160, 9066, the copy's last line still without its end in 9066 and
// in 9186, the day after's copy read first).
TEST_F(MoisProduction, UnLotAChevalPareilAUnLotDeLaCopieNonLueNEstPasPerdu) {
    EXPECT_TRUE(Joue({9160, 9066, 9186}, Variante::lots_pareils()).empty());
}

// Fixed-size batches without numbers, FABR.DAT moved out of the folder at midnight: the next batch,
// alike one posted of that day (seed 9355), one cut short (seed 9355 later on), or one held (a product
// not yet known, seed 9546), was taken for that line and never posted nor held. (A daily file kept,
// grown with a batch alike one held, is that file: the batch is held, not asked about, seed 9077.)
TEST_F(MoisProduction, UnLotPareilDansLeFichierQuiSuitUnFichierPartiNEstPasPerdu) {
    EXPECT_TRUE(Joue({9355, 9546, 9077}, Variante::lots_pareils()).empty());
}

// Fixed-size batches without numbers: FABR.DAT copied then emptied at midnight, the copy's one batch
// read by no run and the emptied file's one batch, begun before midnight, alike byte for byte (seed
// 1001, the factory's clock minutes off); FABR.DAT, read with a batch posted and one held, moved out
// at midnight, the new file's one batch alike the posted one (seed 1292): taken for the earlier
// batch, never posted nor held.
TEST_F(MoisProduction, UnLotPareilSeulDansSonFichierNEstPasPrisPourLeLotDAvant) {
    EXPECT_TRUE(Joue_d_avant_les_arrets({1001, 1292}).empty());
}

// FABR.DAT appended batch after batch and taken away once read, written under a new inode each time,
// a workstation stopped dead while posting its lines: the next run asked whether its lines alike
// others' were those cut short, and the user said so; the copy he settled stood, in the memory, for
// a line of its own, and the next batch alike (1234 on 07/11, begun before midnight) was taken for
// it and never posted (seed 9346).
TEST_F(MoisProduction, UneCopieDiteDUneLigneInterrompueNeCachePasLeLotSuivant) {
    EXPECT_TRUE(Joue_d_avant_les_arrets({9346}).empty());
}

// One file per batch alike, its line without its end: a batch's file, written hours after files of
// its bytes were read, rests its ten minutes from the first run that finds it, as any new file does;
// the month had it readable at once, counting the bytes as waiting since a run that found files
// already read (seed 9722).
TEST_F(MoisProduction, UnFichierPareilADesFichiersLusAttendSesDixMinutes) {
    EXPECT_TRUE(Joue_d_avant_les_arrets({9722}).empty());
}

// Fixed-size batches without numbers, FABR.DAT moved out of the folder at midnight: an evening's run,
// the first to read the day's FABR.DAT, stopped dead once it claimed its lines (before the commit, in
// seeds 175, 916 and 917, after it in seed 737), before it noted the file; the next batch alike, begun
// before midnight, began the new FABR.DAT and was taken for one of the claimed lines, never posted.
TEST_F(MoisProduction, UnLotPareilAuxLignesReserveesDUnFichierPartiNEstPasPerdu) {
    EXPECT_TRUE(Joue({175, 737, 916, 917}).empty());
}

// Fixed-size batches without numbers, FABR.DAT copied then emptied at midnight: a run stopped dead
// once it noted its lines posted, before it noted the files, had followed what was read of FABR.DAT
// into its dated copy; the next night's copy began with the same bytes, and what was read went on
// into it, the lines that run posted with it: a batch of the copy before was claimed again.
TEST_F(MoisProduction, DeuxCopiesQuiCommencentPareilNIntegrentPasDeuxFois) { EXPECT_TRUE(Joue({191}).empty()); }

// One file per batch alike, its line without its end, the files of a week purged each night, nobody
// retrieving for a week, then a run stopped dead before its confirmation: the purge took files read
// (1234 and 5678 of the 9th) while later files of the 9th held batches alike; those were taken for the
// files purged, renamed, and never posted.
TEST_F(MoisProduction, UnLotPareilDUnFichierQuiSuitUnFichierPurgeNEstPasPerdu) { EXPECT_TRUE(Joue({7161}).empty()); }
