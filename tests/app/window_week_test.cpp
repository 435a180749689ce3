// The simulated week of the windows: a user's week at the demo's group of factories, driven through
// the real transfer window with keys typed and clicks. The four demo factories differ in every way
// the windows show: SAINT-MALO retrieves its production base by hand and sends its formulas and
// labels to folders, its label documents by mail; L'ISLE sends by mail and FTP, offers premix XML
// files and retrieves its dropped text files by hand; BREST retrieves its production base by
// itself, asks the label platform and sends to folders; PONTIVY writes into outside bases and
// retrieves its base by hand. Day after day the factories' production arrives (batches, files, now
// and then a line no run may post by itself), L'ISLE's FTP server has its bad days, and the user
// opens the factories in turn, sends formulas and labels with their boxes ticked or not, retrieves,
// corrects the lines held for him and validates them, switches factory mid-way, closes and opens
// the window, starts the program again on the same bases. A label clerk now and then goes from
// factory to factory through their label tabs and, where the labels' documents go to the sales
// representatives, chooses in "Sélection" which labels go. A plant clerk works beside them on the
// production tabs and the file editor (his section below).
//
// After every step the week checks what the user trusts: what the window shows (its lists, the
// automatic retrieval's summary, the held lines) belongs to the factory open; every line a run held
// for him shows in a visible tab until it is settled, and a line that leaves is posted; every box
// he ticked had its effect or a message; what he typed stays; every message that tells of a failure
// names the factory, the file or the server it is about, in French; the window lives and says what
// it waits for while a server makes it wait; nothing is asked on an ordinary day. "Sélection" shows
// what is stored, stores nothing when opened and, validated, stores what it showed; a label sent
// from "A envoyer" has its document for the representatives made when it was chosen for them, and
// none when it was not.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>
#include <set>

#include "app/demo.h"
#include "app/wiring.h"
#include "common/ftp_server.h"
#include "common/grid_driver.h"
#include "common/simulation.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "factories/record/factory_writer.h"
#include "foundation/databases/connections.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/main_window_load.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/file_lists.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/grid_widget.h"
#include "label_delivery/representatives/label_choice.h"
#include "label_delivery/representatives/label_choice_window.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/system/program_state.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/printing.h"
#include "production/corrections_tab/corrections_tab_window.h"
#include "production/corrections_tab/production_records.h"
#include "production/file_editor/file_choice_window.h"
#include "production/file_editor/production_entry.h"
#include "production/file_editor/production_entry_window.h"
#include "production/returns_tab/error_editing.h"
#include "production/returns_tab/returns_run.h"
#include "production/returns_tab/returns_tab_window.h"
#include "production/text_files/production_files.h"
#include "transfer/dispatch/pending_ftp.h"
#include "transfer/lists/list_lines.h"
#include "transfer/window/transfer_window.h"

namespace testsupport {
void Fixe_dossier_test(const QString& d);
}

using testsupport::simulation::Mois;
using testsupport::simulation::Parc_ftp;

namespace {

// Monday 14 December 2026, before the day's work.
const QDateTime debut_semaine(QDate(2026, 12, 14), QTime(7, 40));

struct Usine_demo {
    const char* nom;
    int code;
    const char* site;
    bool automatique;        // retrieved by itself
    bool base;               // its production comes from a base (else from dropped text files)
    const char* production;  // its base, in the demo's folder
};
const Usine_demo usines[] = {
    {"SAINT-MALO", 1, "21", false, true, "QIR.DB"},
    {"L'ISLE", 2, "22", false, false, ""},
    {"BREST", 3, "30", true, true, "ZOV.DB"},
    {"PONTIVY", 7, "27", false, true, "MOVANE.DB"},
};
constexpr int nb_usines = 4;
constexpr int lisle = 1, brest = 2;

QString Dossier_programmes_construits() {
    const QString construction = qEnvironmentVariable("PIRANDEL_BINARY_DIR");
    if (!construction.isEmpty()) return construction + QStringLiteral("/src/app");
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/app")).absolutePath();
}

QString Une_ligne(QString texte) {
    texte.replace(QLatin1Char('\n'), QStringLiteral(" / "));
    return texte;
}

// A line of the error grid as the week follows it: the factory's code, its day and quantity (what
// the user reads), its batch and mix (hidden columns) where it comes from a base.
struct Ligne_vue {
    QString code, formule, date, quantite, tonnes, lot, melange;
    QString Cle() const {
        return code + QLatin1Char('|') + date + QLatin1Char('|') + quantite + QLatin1Char('|') + lot;
    }
};

class Semaine {
public:
    Semaine(Mois& m, Parc_ftp& p, testsupport::Serveur_smtp& s)
        : mois(m),
          parc(p),
          smtp(s),
          des_courriel(m.Graine() ^ 0x636f75727269656cULL),
          des_etiquettes(m.Graine() ^ 0x6574697175657474ULL),
          des_commis_etiquettes(m.Graine() ^ 0x636f6d6d6973ULL),
          des_commis(m.Graine() ^ 0x636f6d6d69730000ULL) {}
    ~Semaine() {
        delete guet;
        fenetre.reset();
        principale.reset();
        foundation::Libere_connexions();
    }
    void Joue();

private:
    // The world.
    void Prepare();
    void Demarre();
    void Ouvre_fenetre();
    void Ferme_fenetre();
    void Redemarre();
    void Production_du_jour(bool matin);
    void Panne_du_jour();
    void Regle_delai_ftp();

    // The user's gestures.
    void Ouvre_usine(int u);
    void Quitte_usine();
    void Envoie_formules();
    void Envoie_etiquettes();
    void Commis_etiquettes();
    void Choisit_pour_les_commerciaux();
    void Recupere();
    void Tic();
    void Corrige();
    void Valide();
    void Avance(int minutes);
    // Whether the error grid holds corrections of his not yet validated.
    void Note_corrections() {
        production::Onglet_retours_usine* page = Page();
        corrections_a_perdre = page && production::Corrections_en_attente(page->Etat());
    }

    // The plant clerk (his section below): his gestures, drawn apart from the rest of the week.
    bool Commis();
    bool Ouvre_usine_du_commis(const std::vector<int>& parmi);
    void Commis_corrections();
    void Commis_autre_poste();
    void Commis_editeur();
    production::Onglet_corrections_QIR* Page_QIR() const {
        return fenetre ? fenetre->findChild<production::Onglet_corrections_QIR*>() : nullptr;
    }
    bool Charge_QIR(const QDate& du, const QDate& au);
    struct Correction_QIR {
        QString lot, melange, reel;
        bool integre = false;  // flagged when loaded
    };
    void Corrige_reel_QIR();
    void Colle_sans_code_QIR();
    void Ajoute_ligne_QIR();
    void Deflagge_QIR();
    void Abandonne_QIR();
    void Regle_ligne_sans_code_QIR();
    void Enregistre_QIR(const std::vector<Correction_QIR>& corrections);
    // A batch's record in factory `u`'s base now: "real|date|code|flag", "" when gone.
    QString Enregistrement(int u, const QString& lot, const QString& melange) const;
    static QString Cle_lot(const QString& lot, const QString& melange) {
        return lot.trimmed() + QLatin1Char('|') + (melange.isEmpty() ? QStringLiteral("1") : melange);
    }
    // The held lines of the open base factory as the grid now shows them: what their records held
    // when each was shown (or shown again with other figures).
    void Note_lots_vus();
    // The question the clerk's own gesture asks, and his answer.
    std::optional<platform::Reponse> Reponse_commis(const platform::Message& m) const;
    bool Question_du_commis(const platform::Message& m) const;

    // What is read of the window.
    production::Onglet_retours_usine* Page() const {
        return fenetre ? fenetre->findChild<production::Onglet_retours_usine*>() : nullptr;
    }
    std::vector<Ligne_vue> Lignes_grille() const;
    QString Bilan_visible() const;
    // After a run or a re-posting of the open factory: its held lines are those of the grid; those
    // that left it must be posted.
    void Reprend_carnet(const QString& apres, bool validation);
    bool Posee(int u, const Ligne_vue& l) const;

    // The label tabs across factories.
    void Regarde_etiquettes();
    void Verifie_onglets_etiquettes(const QString& apres);

    // The checks after every step.
    void Verifie(const QString& apres);
    void Verifie_messages(std::size_t depuis, const QString& apres);
    // While a command runs: the premix window's keys, a window nobody expects, what the progress
    // line says.
    void Arme_guet(Qt::Key touche_xml);
    void Desarme_guet() {
        if (guet) guet->stop();
    }

    Mois& mois;
    Parc_ftp& parc;
    testsupport::Serveur_smtp& smtp;
    QString demo;
    std::unique_ptr<foundation::FRM_menuprin> principale;
    std::unique_ptr<transfer::FRM_transfert> fenetre;
    int ouverte = -1;  // the factory open in the window
    int demarrages = 0;
    // The formulas of each site, and the versions in production the factories make.
    std::array<std::set<QString>, nb_usines> formules;
    std::array<std::vector<std::pair<QString, int>>, nb_usines> produites;
    // The codes each factory's production holds: its error lines can only be those.
    std::array<std::set<QString>, nb_usines> codes;
    // The lines held for the user, by factory, as the week saw them (a multiset of keys).
    std::array<std::multimap<QString, Ligne_vue>, nb_usines> carnet;
    std::array<int, nb_usines> lots_du_jour{};
    std::array<int, nb_usines> avance_usine{};  // minutes the factory's clock is ahead, today
    int fichiers_lisle = 0;
    QString panne;  // L'ISLE's server's fault of the day
    // The mail server's bad days, drawn apart: the rest of a seed's week stays as it was drawn.
    testsupport::simulation::Tirage des_courriel;
    QString panne_courriel;
    // The user's looks at the label tabs, drawn apart too.
    testsupport::simulation::Tirage des_etiquettes;
    // The label clerk's gestures, drawn apart as well.
    testsupport::simulation::Tirage des_commis_etiquettes;
    // The representatives' flag of each label of a site, as stored: nothing for a label without row.
    std::map<QString, std::optional<bool>> Drapeaux_commerciaux(const QString& site) const;
    // The labels' documents for the representatives in SAINT-MALO's documents folder, and when each
    // was last written.
    std::map<QString, QDateTime> Documents_commerciaux() const;
    // The user's corrections not validated when he leaves or retrieves again: the question that
    // they will be lost is his own doing.
    bool corrections_a_perdre = false;
    // The plant clerk's draws, his edits of "Corrections QIR" not saved, the held batches changed
    // elsewhere since their lines were shown, and for each held line of a base factory the record
    // behind it when it was shown ("real|date|code").
    testsupport::simulation::Tirage des_commis;
    bool qir_a_perdre = false;
    std::array<std::set<QString>, nb_usines> lots_changes;
    struct Lot_vu {
        QString quantite, date, enregistrement;
    };
    std::array<std::map<QString, Lot_vu>, nb_usines> lots_vus;
    // The question his current gesture asks ("" none) and his answer to it.
    QString question_commis;
    platform::Reponse reponse_commis = platform::Reponse::Non;
    // The file he saves in the editor holds a line under 500 kg the factory wrote (a negative
    // correction): the save asks about it, and he confirms what the factory wrote.
    bool petite_quantite_du_fichier = false;
    // The day the period of the retrieval tab was set: at the opening, or by an automatic run.
    QDate jour_periode;
    bool ouverture_recente = false;  // the last step opened the factory
    // The watch of a command.
    QTimer* guet = nullptr;
    Qt::Key touche_xml = Qt::Key_Escape;
    int xml_vues = 0;
    bool xml_restee = false;
    QString inattendue;
    QStringList attentes_vues;
};

// ---------------------------------------------------------------------------------------------
// The world

void Semaine::Prepare() {
    demo = mois.Dossier() + QStringLiteral("demo/");
    QString erreur;
    if (!app::Prepare_demo(demo, erreur)) mois.Echoue(QStringLiteral("démonstration non préparée : ") + erreur);
    // The demo's servers are the test's: the mail server, and L'ISLE's FTP server, of the demo's kind
    // or another; a server that does not answer is given up after a second.
    auto& serveur = parc.Serveur(0);
    const QStringList avant =
        platform::Lit_lignes_windows(demo + QStringLiteral("PIRANDEL.INI")).value_or(QStringList());
    QStringList ini;
    for (const QString& l : avant) {
        const QString cle = l.section(QLatin1Char('='), 0, 0);
        if (cle == QLatin1String("ADRESSE_SMTP"))
            ini << cle + QLatin1Char('=') + smtp.Adresse();
        else if (cle == QLatin1String("FTP_SERVEUR_DEFAUT"))
            ini << cle + QLatin1Char('=') + serveur.Hote();
        else if (cle == QLatin1String("FTP_UTILISATEUR_DEFAUT"))
            ini << cle + QLatin1Char('=') + serveur.Utilisateur();
        else if (cle == QLatin1String("FTP_MOT_DE_PASSE_DEFAUT"))
            ini << cle + QLatin1Char('=') + serveur.Mot_de_passe();
        else if (cle == QLatin1String("ATTENTE_REPONSE_TAVLIN"))
            ini << cle + QStringLiteral("=1");
        else
            ini << l;
    }
    if (!platform::Ecrit_fichier_windows(demo + QStringLiteral("PIRANDEL.INI"), ini))
        mois.Echoue(QStringLiteral("PIRANDEL.INI non réécrit"));
    parc.Regle(mois, 0, mois.Des().Parmi(testsupport::simulation::Genres_ftp()));

    // L'ISLE's addresses on the test's server; what waits for the demo's since yesterday waits for it.
    auto& site = foundation::configuration_site;
    site.base_usines_access = true;
    site.CHEMIN_BASE_USINES = demo;
    site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    foundation::base_usines = platform::Connexion::Ouvre_fichier(demo + QStringLiteral("USINES.MDB"));
    factories::CODE_USINE = 2;
    if (!factories::Lit_usine(2)) mois.Echoue(QStringLiteral("L'ISLE illisible"));
    const QString adresse = QStringLiteral("ftp://") + serveur.Hote() + QStringLiteral("/lisle");
    foundation::REP_TEMP = demo + QStringLiteral("TEMP/TEMP22/");
    const QString attente = transfer::Dossier_attente_ftp(factories::usine.FTP_FICHIER_FORM_DEST_USINE);
    if (QFileInfo(attente).isDir() && !QDir().rename(attente, transfer::Dossier_attente_ftp(adresse)))
        mois.Echoue(QStringLiteral("file d'attente de L'ISLE non déplacée"));
    factories::usine.FTP_FICHIER_FORM_DEST_USINE = adresse;
    factories::usine.FTP_FICHIER_ETIQ_DEST[2] = adresse;
    if (!factories::Ecrit_usine()) mois.Echoue(QStringLiteral("L'ISLE non réécrite"));
    foundation::base_usines->Ferme();
    platform::Reinitialise_etat_programme();

    // What the factories make, and the codes their production holds.
    auto f =
        platform::Connexion::Ouvre_substitut_oracle(demo + QStringLiteral("FORMULATION.DB"), QStringLiteral("ORBEN"));
    for (int u = 0; u < nb_usines; ++u) {
        const int site = QString::fromLatin1(usines[u].site).toInt();
        for (const QString& l : testsupport::Lignes(f, QStringLiteral("SELECT NR FROM SP WHERE SY_NR = %1").arg(site)))
            formules[size_t(u)].insert(l);
        for (const QString& l : testsupport::Lignes(
                 f, QStringLiteral("SELECT P.SP_NR, P.VE_NR_TOON FROM ST_PFO P JOIN SP ON SP.NR = P.SP_NR WHERE "
                                   "P.SY_NR = %1 AND SP.LA = 1 AND coalesce(SP.CODE_ADM,'') NOT LIKE '%,L' AND "
                                   "P.DT_PD > '2001-01-01' AND P.DT_PD <= '2026-12-14' ORDER BY P.SP_NR, P.DT_PD")
                        .arg(site))) {
            const QStringList c = l.split(QLatin1Char('|'));
            auto& p = produites[size_t(u)];
            if (!p.empty() && p.back().first == c[0])
                p.back().second = c[1].toDouble();
            else
                p.emplace_back(c[0], int(c[1].toDouble()));
        }
        if (usines[u].base)
            for (const QString& l :
                 testsupport::Lignes(platform::Connexion::Ouvre_fichier(demo + QLatin1String(usines[u].production)),
                                     QStringLiteral("SELECT DISTINCT EFAB_CFB FROM EXPORT_FABRICATION")))
                codes[size_t(u)].insert(l);
    }
    for (const QString& nom : QDir(demo + QStringLiteral("TEMP/livraisons/L'ISLE/production/"))
                                  .entryList({QStringLiteral("FABR*.DAT")}, QDir::Files))
        for (const QString& l :
             platform::Lit_lignes_windows(demo + QStringLiteral("TEMP/livraisons/L'ISLE/production/") + nom)
                 .value_or(QStringList()))
            codes[lisle].insert(l.mid(7, 6).remove(QRegularExpression(QStringLiteral("^0+"))));
    for (const auto& [numero, version] : produites[lisle]) codes[lisle].insert(numero);
    codes[lisle].insert(QStringLiteral("99999"));
}

void Semaine::Demarre() {
    ++demarrages;
    foundation::nom_verrou_instance = QStringLiteral("pirandel-semaine-%1-%2-%3")
                                          .arg(QCoreApplication::applicationPid())
                                          .arg(mois.Graine())
                                          .arg(demarrages);
    qputenv("TMPDIR", mois.Dossier().toUtf8());
    app::Enregistre_fenetres();
    principale = std::make_unique<foundation::FRM_menuprin>();
    const foundation::Issue_demarrage issue = foundation::Charge_fenetre_principale(
        *principale, {QStringLiteral("-R") + demo, QStringLiteral("-M") + demo, QStringLiteral("-T")});
    mois.Verifie(issue == foundation::Issue_demarrage::Continuer, QStringLiteral("le programme démarre"));
    Regle_delai_ftp();
    principale->show();
    principale->Active();
    foundation::repertoire_programme = Dossier_programmes_construits();
    platform::Fixe_dossier_pdf(mois.Dossier());
    mois.Note(QStringLiteral("programme démarré"));
    Ouvre_fenetre();
}

void Semaine::Ouvre_fenetre() {
    // As the main window's menu opens it: modal over it.
    fenetre = std::make_unique<transfer::FRM_transfert>(principale.get());
    fenetre->setWindowModality(Qt::ApplicationModal);
    fenetre->show();
    ouverte = -1;
    mois.Note(QStringLiteral("fenêtre des transferts ouverte"));
}

void Semaine::Ferme_fenetre() {
    if (ouverte >= 0) Quitte_usine();
    if (ouverte >= 0) return;
    fenetre->BUT_quitter->click();
    mois.Verifie(!fenetre->isVisible(), QStringLiteral("\"&Quitter\" ferme la fenêtre"));
    fenetre.reset();
    mois.Note(QStringLiteral("fenêtre des transferts fermée"));
}

void Semaine::Redemarre() {
    const bool net = mois.Des().Chance(50);
    if (net) {
        // Stopped without leaving anything: what was only in memory is gone.
        mois.Note(QStringLiteral("programme arrêté net"));
        qir_a_perdre = false;
        fenetre.reset();
        ouverte = -1;
    } else {
        Ferme_fenetre();
        if (fenetre) return;
        mois.Note(QStringLiteral("programme quitté"));
    }
    principale.reset();
    platform::Reinitialise_etat_programme();
    Demarre();
}

// The factories' production since the last time: a few batches of the versions they make, now
// and then a product unknown to the formulation system or a negative quantity (a return), which no
// run posts by itself.
void Semaine::Production_du_jour(bool matin) {
    auto& des = mois.Des();
    const QDate jour = mois.Maintenant().date();
    if (matin)
        for (int u = 0; u < nb_usines; ++u) {
            avance_usine[size_t(u)] = des.Chance(15) ? des.Entre(1, 10) : 0;
            if (avance_usine[size_t(u)] > 0)
                mois.Note(QStringLiteral("l'horloge de %1 avance de %2 min")
                              .arg(QLatin1String(usines[u].nom))
                              .arg(avance_usine[size_t(u)]));
        }
    const QTime debut = matin ? QTime(5, 0) : QTime(12, 0);
    QStringList dits;
    for (int u = 0; u < nb_usines; ++u) {
        const auto& p = produites[size_t(u)];
        if (p.empty()) continue;
        const int nombre = des.Entre(1, 4);
        QStringList lignes;
        for (int k = 0; k < nombre + 1; ++k) {
            const auto& [numero, version] = des.Parmi(p);
            QString code = numero;
            double kilos = 10.0 * des.Entre(300, 900);
            if (k == nombre) {
                // The odd line of the day, not every day.
                const int tirage = des.Entre(0, 9);
                if (tirage == 0)
                    kilos = -10.0 * des.Entre(20, 90);
                else if (tirage == 1)
                    code = u == lisle ? QStringLiteral("99999") : QStringLiteral("ESSAI9");
                else
                    continue;
            }
            codes[size_t(u)].insert(code);
            // Now and then the factory's clock runs ahead of the workstation's: its batch is made
            // "later" than now.
            const QTime heure = avance_usine[size_t(u)] > 0 && jour == mois.Maintenant().date()
                                    ? mois.Maintenant().time().addSecs(60 * avance_usine[size_t(u)])
                                    : debut.addSecs(60 * 37 * (lots_du_jour[size_t(u)] % 10));
            ++lots_du_jour[size_t(u)];
            if (usines[u].base) {
                auto base = platform::Connexion::Ouvre_substitut_oracle(
                    demo + QLatin1String(usines[u].production),
                    QString::fromLatin1(usines[u].production).section(QLatin1Char('.'), 0, 0));
                const QString lot = QStringLiteral("W") + jour.toString(QStringLiteral("yyMMdd")) +
                                    QStringLiteral("%1").arg(lots_du_jour[size_t(u)], 3, 10, QLatin1Char('0'));
                base->Execute_une_ligne(
                    QStringLiteral("INSERT INTO EXPORT_FABRICATION (EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_DATE,EFAB_CFB,"
                                   "EFAB_CFS,EFAB_IFB,EFAB_PPF,EFAB_CPF,EFAB_THEO,EFAB_REEL,EFAB_FLG,EFAB_LIBELLE,"
                                   "EFAB_SOCIETE) VALUES (?,?,1,?,?,'000',?,'GRANULE',?,?,?,0,'SEMAINE','OU')"),
                    {QString::fromLatin1(usines[u].site), lot,
                     QDateTime(jour, heure).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), code, version, code,
                     std::max(1000.0, kilos), kilos});
                dits << QStringLiteral("%1 lot %2 %3/%4 %5 kg")
                            .arg(QLatin1String(usines[u].nom), lot, code)
                            .arg(version)
                            .arg(kilos);
            } else {
                lignes << production::Ligne_frmm(jour, code, version, qint64(kilos * 100), false);
                dits
                    << QStringLiteral("%1 %2/%3 %4 kg").arg(QLatin1String(usines[u].nom), code).arg(version).arg(kilos);
            }
        }
        if (!lignes.isEmpty()) {
            const QString nom = QStringLiteral("FABR") + jour.toString(QStringLiteral("ddMM")) +
                                QStringLiteral("_%1.DAT").arg(++fichiers_lisle);
            if (!platform::Ecrit_fichier_windows(demo + QStringLiteral("TEMP/livraisons/L'ISLE/production/") + nom,
                                                 lignes))
                mois.Echoue(QStringLiteral("fichier de production non écrit"));
        }
    }
    mois.Note(QStringLiteral("production : ") + dits.join(QStringLiteral(", ")));
}

// L'ISLE's server has its bad day now and then: it refuses, keeps part of each file, drops the link
// or hangs without a word.
void Semaine::Panne_du_jour() {
    const auto& genre = parc.Genre(0);
    if (mois.Des().Chance(35)) {
        const auto& p = mois.Des().Parmi(testsupport::simulation::Pannes_ftp());
        panne = QString::fromUtf8(p.mots);
        parc.Regle(mois, 0, genre, p.mots);
    } else if (!panne.isEmpty()) {
        panne.clear();
        parc.Regle(mois, 0, genre);
    }
    Regle_delai_ftp();
    // The mail server (L'ISLE's management, the representatives, the confirmations) has its bad
    // days too: down, or dropping the link in the middle of a message.
    const QString courriel_avant = panne_courriel;
    panne_courriel.clear();
    if (des_courriel.Chance(20)) {
        const auto& p = des_courriel.Parmi(testsupport::simulation::Pannes_smtp());
        panne_courriel = QString::fromUtf8(p.mots);
    }
    if (panne_courriel != courriel_avant) {
        smtp.Comportement(panne_courriel.toUtf8());
        mois.Note(panne_courriel.isEmpty() ? QStringLiteral("le serveur de courriel va bien")
                                           : QStringLiteral("le serveur de courriel : ") + panne_courriel);
    }
    // A day with a fault is no ordinary day.
    mois.Journee_ordinaire(panne.isEmpty() && panne_courriel.isEmpty());
}

// A server that hangs without a word is given up after a second, so that the week waits for real
// there and is not long; a server that works has the site's own time to answer, however loaded the
// machine, since a short time there would take a slow answer for none.
void Semaine::Regle_delai_ftp() {
    foundation::configuration_site.FTP_DELAI_CONNEXION =
        panne == QLatin1String("muet") ? 1 : foundation::Type_configuration_site{}.FTP_DELAI_CONNEXION;
}

// ---------------------------------------------------------------------------------------------
// The user's gestures

void Semaine::Ouvre_usine(int u) {
    if (ouverte >= 0) Quitte_usine();
    if (ouverte >= 0) return;
    const int i = fenetre->CBX_usine->findText(QLatin1String(usines[u].nom));
    mois.Verifie(i >= 0, QStringLiteral("l'usine ") + QLatin1String(usines[u].nom) + QStringLiteral(" est proposée"));
    fenetre->CBX_usine->setCurrentIndex(i);
    Q_EMIT fenetre->CBX_usine->activated(i);
    QTest::mouseClick(fenetre->BUT_usine, Qt::LeftButton);
    mois.Verifie(fenetre->FRA_transfert->isVisible(),
                 QStringLiteral("l'usine ") + QLatin1String(usines[u].nom) + QStringLiteral(" s'ouvre"));
    ouverte = u;
    ouverture_recente = true;
    jour_periode = mois.Maintenant().date();
    mois.Note(QStringLiteral("usine %1 ouverte").arg(QLatin1String(usines[u].nom)));
}

void Semaine::Quitte_usine() {
    Note_corrections();
    const std::size_t boites = mois.Boites().size();
    const bool qir = qir_a_perdre;
    QTest::mouseClick(fenetre->BUT_quitter, Qt::LeftButton);
    // What the clerk typed or pasted in "Corrections QIR" and did not save is given up knowingly.
    if (qir) {
        if (mois.Textes_depuis(boites).filter(QStringLiteral("Vous avez modifié les données QIR")).isEmpty())
            mois.Echoue(
                QStringLiteral("l'usine quittée sans demander, avec des modifications de \"Corrections QIR\" "
                               "non enregistrées"));
        qir_a_perdre = false;
    }
    if (fenetre->FRA_transfert->isVisible()) {
        mois.Note(QStringLiteral("l'usine reste ouverte"));
        return;
    }
    mois.Note(QStringLiteral("usine %1 quittée").arg(QLatin1String(usines[ouverte].nom)));
    ouverte = -1;
}

void Semaine::Arme_guet(Qt::Key touche) {
    touche_xml = touche;
    xml_vues = 0;
    xml_restee = false;
    inattendue.clear();
    attentes_vues.clear();
    if (!guet) {
        guet = new QTimer;
        QObject::connect(guet, &QTimer::timeout, guet, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<QDialog*>(w); d && d != fenetre.get() && d->isVisible()) {
                if (d->objectName() == QLatin1String("FRM_liste_ftp_YTR")) {
                    ++xml_vues;
                    QWidget* focus = QApplication::focusWidget();
                    QTest::keyClick(focus && focus->window() == d ? focus : d, touche_xml);
                    if (d->isVisible()) {
                        xml_restee = true;
                        d->findChild<QPushButton*>(QStringLiteral("BUT_ok"))->click();
                    }
                } else {
                    inattendue = d->objectName() + QStringLiteral(" \"") + d->windowTitle() + QLatin1Char('"');
                    d->reject();
                }
            }
            if (!fenetre) return;
            auto* ligne = fenetre->findChild<QLabel*>(QStringLiteral("ZLB_avance"));
            if (ligne && ligne->isVisible() && ligne->text().contains(QStringLiteral("en attente")) &&
                !attentes_vues.contains(ligne->text()))
                attentes_vues << ligne->text();
        });
    }
    guet->start(20);
}

void Semaine::Envoie_formules() {
    if (ouverte < 0 || !fenetre->SST_chemins->isTabVisible(0)) return;
    auto& des = mois.Des();
    fenetre->SST_chemins->setCurrentIndex(0);
    QListWidget* liste = fenetre->LST_formules;
    if (liste->count() == 0) return;
    // One to three formulas, by clicks (Ctrl for the next ones).
    std::vector<int> rangs;
    for (int k = 0, n = des.Entre(1, 3); k < n; ++k) {
        const int r = des.Entre(0, std::min(liste->count(), 12) - 1);
        if (std::find(rangs.begin(), rangs.end(), r) == rangs.end()) rangs.push_back(r);
    }
    QStringList choisies;
    bool avec_xml = false;
    for (size_t k = 0; k < rangs.size(); ++k) {
        QListWidgetItem* item = liste->item(rangs[k]);
        liste->scrollToItem(item);
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, k == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          liste->visualItemRect(item).center());
        const transfer::Ligne_formule f = transfer::Lit_ligne_formule(item->text());
        choisies << f.numero + QLatin1Char('/') + f.version_affichee;
        avec_xml = avec_xml || QFile::exists(factories::usine.ORIGINE_XML + QStringLiteral("fo_") + f.numero +
                                             QLatin1Char('_') + f.version_affichee + QStringLiteral(".xml"));
    }
    auto* imprimer = fenetre->findChild<QCheckBox*>(QStringLiteral("CHK_impression_0"));
    const bool coche = imprimer->isVisible() && des.Chance(30);
    if (imprimer->isVisible() && imprimer->isChecked() != coche) QTest::mouseClick(imprimer, Qt::LeftButton);
    const bool attente_muette = ouverte == lisle && panne == QLatin1String("muet");
    const int muettes = parc.Serveur(0).Connexions_muettes();
    const std::size_t boites = mois.Boites().size();
    const QString pdf = platform::Dernier_fichier_pdf();
    mois.Note(
        QStringLiteral("envoi des formules %1%2")
            .arg(choisies.join(QStringLiteral(", ")), coche ? QStringLiteral(", \"Imprimer\" coché") : QString()));
    Arme_guet(des.Chance(50) ? Qt::Key_Escape : Qt::Key_Return);
    QTest::mouseClick(fenetre->findChild<QPushButton*>(QStringLiteral("BUT_transfert_0")), Qt::LeftButton);
    Desarme_guet();
    const QString apres = QStringLiteral("après l'envoi des formules");
    if (xml_vues > 0 && !avec_xml)
        mois.Echoue(QStringLiteral("la fenêtre des fichiers XML arrête l'envoi sans aucun fichier à proposer"));
    if (xml_restee) mois.Echoue(QStringLiteral("la touche tapée dans la fenêtre des fichiers XML n'a rien fait"));
    if (attente_muette && parc.Serveur(0).Connexions_muettes() > muettes && attentes_vues.isEmpty())
        mois.Echoue(
            QStringLiteral("la fenêtre n'a rien dit, ni rien dessiné, pendant que le serveur la faisait attendre"));
    for (const QString& a : attentes_vues)
        if (!a.contains(parc.Serveur(0).Hote()) && !a.contains(QStringLiteral("vers le serveur ")))
            mois.Echoue(QStringLiteral("l'attente dite ne nomme pas le serveur : ") + a);
    if (coche) {
        const QStringList dits = mois.Textes_depuis(boites);
        const bool imprime =
            platform::Dernier_fichier_pdf() != pdf ||
            !dits.filter(QRegularExpression(QStringLiteral("imprim|PDF"), QRegularExpression::CaseInsensitiveOption))
                 .isEmpty();
        const bool rien = !dits.filter(QStringLiteral("Rien à transférer")).isEmpty();
        mois.Verifie(imprime || rien, QStringLiteral("\"Imprimer le transfert\" coché : imprimé, ou dit pourquoi"));
    }
    Verifie_messages(boites, apres);
}

void Semaine::Envoie_etiquettes() {
    if (ouverte < 0 || !fenetre->SST_chemins->isTabVisible(1)) return;
    auto& des = mois.Des();
    fenetre->SST_chemins->setCurrentIndex(1);
    auto* onglets = fenetre->findChild<QTabWidget*>(QStringLiteral("SST_etiq"));
    const int onglet = des.Chance(80) ? 0 : 1;
    onglets->setCurrentIndex(onglet);
    auto* liste = fenetre->findChild<QListWidget*>(QStringLiteral("LST_code_%1").arg(onglet));
    if (!liste || liste->count() == 0) return;
    std::vector<int> rangs;
    for (int k = 0, n = des.Entre(1, 2); k < n; ++k) {
        const int r = des.Entre(0, liste->count() - 1);
        if (std::find(rangs.begin(), rangs.end(), r) == rangs.end()) rangs.push_back(r);
    }
    liste->clearSelection();
    QStringList choisies;
    for (size_t k = 0; k < rangs.size(); ++k) {
        QListWidgetItem* item = liste->item(rangs[k]);
        liste->scrollToItem(item);
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, k == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          liste->visualItemRect(item).center());
        choisies << transfer::Lit_ligne_etiquette(item->text()).code_produit;
    }
    auto* imprimer = fenetre->findChild<QCheckBox*>(QStringLiteral("CHK_impression_1"));
    const bool coche = imprimer->isVisible() && des.Chance(40);
    QStringList a_envoyer;
    if (auto* l = fenetre->findChild<QListWidget*>(QStringLiteral("LST_code_0")))
        for (int i = 0; i < l->count(); ++i) a_envoyer << l->item(i)->text();
    if (imprimer->isVisible() && imprimer->isChecked() != coche) QTest::mouseClick(imprimer, Qt::LeftButton);
    const bool attente_muette = ouverte == lisle && panne == QLatin1String("muet");
    const int muettes = parc.Serveur(0).Connexions_muettes();
    const std::size_t boites = mois.Boites().size();
    const QString pdf = platform::Dernier_fichier_pdf();
    mois.Note(QStringLiteral("envoi des étiquettes %1 (%2)%3")
                  .arg(choisies.join(QStringLiteral(", ")),
                       onglet == 0 ? QStringLiteral("A envoyer") : QStringLiteral("Déjà envoyées"),
                       coche ? QStringLiteral(", \"Imprimer les étiquettes\" coché") : QString()));
    // SAINT-MALO's labels' documents for the representatives, and their choice, before the send.
    const bool documents_vus = QLatin1String(usines[ouverte].nom) == QLatin1String("SAINT-MALO") && onglet == 0;
    const auto drapeaux_avant = documents_vus ? Drapeaux_commerciaux(QLatin1String(usines[ouverte].site))
                                              : std::map<QString, std::optional<bool>>{};
    const auto documents_avant = documents_vus ? Documents_commerciaux() : std::map<QString, QDateTime>{};
    Arme_guet(Qt::Key_Escape);
    QTest::mouseClick(fenetre->findChild<QPushButton*>(QStringLiteral("BUT_transfert_1")), Qt::LeftButton);
    Desarme_guet();
    if (attente_muette && parc.Serveur(0).Connexions_muettes() > muettes && attentes_vues.isEmpty())
        mois.Echoue(
            QStringLiteral("la fenêtre n'a rien dit, ni rien dessiné, pendant que le serveur la faisait attendre"));
    if (documents_vus) {
        // Every label that left "A envoyer" with this send has its document written now when it was
        // chosen for the representatives, and none when it was not (a label never chosen gets its
        // choice with its first send, and no document that time); and SAINT-MALO makes every
        // document it owes.
        QStringList parties = a_envoyer;
        if (auto* l = fenetre->findChild<QListWidget*>(QStringLiteral("LST_code_0")))
            for (int i = 0; i < l->count(); ++i) parties.removeOne(l->item(i)->text());
        const auto documents = Documents_commerciaux();
        for (const QString& ligne : parties) {
            const QString code = transfer::Lit_ligne_etiquette(ligne).code_produit;
            const auto d = drapeaux_avant.find(code);
            const bool choisie = d != drapeaux_avant.end() && d->second.value_or(false);
            const auto apres = documents.find(code + QStringLiteral(".doc"));
            const auto avant = documents_avant.find(code + QStringLiteral(".doc"));
            const bool fait =
                apres != documents.end() && (avant == documents_avant.end() || avant->second != apres->second);
            if (choisie != fait)
                mois.Echoue(QStringLiteral("SAINT-MALO : %1, %2 pour les commerciaux, est envoyée %3 document")
                                .arg(code, choisie ? QStringLiteral("choisie") : QStringLiteral("non choisie"),
                                     fait ? QStringLiteral("avec son") : QStringLiteral("sans")));
        }
        for (const QString& t : mois.Textes_depuis(boites))
            if (t.contains(QStringLiteral("n'a pas été fait")))
                mois.Echoue(QStringLiteral("SAINT-MALO ne fait pas un document des commerciaux : ") + Une_ligne(t));
    }
    if (coche) {
        const QStringList dits = mois.Textes_depuis(boites);
        const bool imprime =
            platform::Dernier_fichier_pdf() != pdf || !dits.filter(QStringLiteral("imprimée")).isEmpty();
        mois.Verifie(imprime,
                     QStringLiteral("\"Imprimer les étiquettes\" coché : les étiquettes envoyées imprimées, ou "
                                    "dit pourquoi"));
        // Every line that left "A envoyer" was recorded as sent by this send (a label chosen, or one
        // that waited for its server since an earlier send): each has its page.
        if (auto* l = fenetre->findChild<QListWidget*>(QStringLiteral("LST_code_0")); l && onglet == 0) {
            QStringList parties = a_envoyer;
            for (int i = 0; i < l->count(); ++i) parties.removeOne(l->item(i)->text());
            const QString nouveau =
                platform::Dernier_fichier_pdf() != pdf ? platform::Dernier_fichier_pdf() : QString();
            const int pages = nouveau.isEmpty() ? 0 : testsupport::Pages_pdf(nouveau);
            if (!parties.isEmpty() && pages < parties.size() && dits.filter(QStringLiteral("pas imprimée")).isEmpty())
                mois.Echoue(QStringLiteral("\"Imprimer les étiquettes\" coché : %1 étiquette(s) envoyée(s) par cet "
                                           "envoi, %2 page(s) imprimée(s)")
                                .arg(parties.size())
                                .arg(pages));
        }
    }
    Verifie_messages(boites, QStringLiteral("après l'envoi des étiquettes"));
}

std::map<QString, std::optional<bool>> Semaine::Drapeaux_commerciaux(const QString& site) const {
    std::map<QString, std::optional<bool>> drapeaux;
    auto f =
        platform::Connexion::Ouvre_substitut_oracle(demo + QStringLiteral("FORMULATION.DB"), QStringLiteral("ORBEN"));
    for (const QString& l : testsupport::Lignes(
             f, QStringLiteral("SELECT CODE_ETIQUETTE, coalesce(ENVOI_COMMERCIAUX, 0) FROM VESTRIM_ECHELLE_ETIQ WHERE "
                               "CODE_USINE = %1")
                    .arg(site))) {
        std::optional<bool>& d = drapeaux[l.section(QLatin1Char('|'), 0, 0).trimmed()];
        d = d.value_or(false) || l.section(QLatin1Char('|'), 1).toDouble() != 0;
    }
    return drapeaux;
}

std::map<QString, QDateTime> Semaine::Documents_commerciaux() const {
    std::map<QString, QDateTime> documents;
    const QDir dossier(demo + QStringLiteral("TEMP/livraisons/SAINT-MALO/documents/"));
    for (const QFileInfo& f : dossier.entryInfoList(QDir::Files)) documents[f.fileName()] = f.lastModified();
    return documents;
}

// The label clerk goes through the label tabs, now and then to another factory, showing "Déjà
// envoyées" before he leaves; where the factory's labels go to the representatives, he chooses which
// in "Sélection".
void Semaine::Commis_etiquettes() {
    if (ouverte < 0 || des_commis_etiquettes.Chance(40)) {
        if (ouverte >= 0 && fenetre->SST_chemins->isTabVisible(1)) {
            fenetre->SST_chemins->setCurrentIndex(1);
            if (auto* onglets = fenetre->findChild<QTabWidget*>(QStringLiteral("SST_etiq")))
                onglets->setCurrentIndex(des_commis_etiquettes.Chance(50) ? 1 : 0);
        }
        Ouvre_usine(des_commis_etiquettes.Entre(0, nb_usines - 1));
        Verifie(QStringLiteral("à l'ouverture, par le commis des étiquettes"));
    }
    if (ouverte < 0 || !fenetre->SST_chemins->isTabVisible(1)) return;
    fenetre->SST_chemins->setCurrentIndex(1);
    if (auto* onglets = fenetre->findChild<QTabWidget*>(QStringLiteral("SST_etiq")))
        onglets->setCurrentIndex(des_commis_etiquettes.Chance(70) ? 0 : 1);
    Choisit_pour_les_commerciaux();
}

// "Sélection": the labels of both lists, ticked as stored; the clerk clicks some "OK" cells and
// validates, or looks and leaves.
void Semaine::Choisit_pour_les_commerciaux() {
    auto* bouton = fenetre->findChild<QPushButton*>(QStringLiteral("BUT_selection_etiquettes"));
    if (!bouton || !bouton->isVisible() || !bouton->isEnabled()) return;
    const QString nom = QLatin1String(usines[ouverte].nom);
    const QString site = QLatin1String(usines[ouverte].site);
    const auto avant = Drapeaux_commerciaux(site);
    std::map<QString, bool> montrees;
    QStringList changees;
    bool vue = false, valide = false;
    QString ecart;
    // The window is modal: the clerk's clicks come from within it. A timer of this gesture's own, that
    // nothing of it fires once the gesture is over.
    QTimer dans_la_fenetre;
    dans_la_fenetre.setSingleShot(true);
    QObject::connect(&dans_la_fenetre, &QTimer::timeout, [&] {
        auto* f = qobject_cast<label_delivery::FRM_selection_etiquettes*>(QApplication::activeModalWidget());
        if (!f) return;
        vue = true;
        foundation::Grille& g = *f->GRD_etiq;
        for (int i = 1; i < g.Nb_lignes(); ++i) {
            const QString code = g.Texte(i, label_delivery::colonne_code_choix);
            const bool cochee = g.Texte(i, label_delivery::colonne_ok_choix) == foundation::marque_grille;
            const auto stocke = avant.find(code);
            if (cochee != (stocke != avant.end() && stocke->second.value_or(false)) && ecart.isEmpty())
                ecart = QStringLiteral("la Sélection de %1 montre %2 %3, autrement que la table")
                            .arg(nom, code, cochee ? QStringLiteral("cochée") : QStringLiteral("décochée"));
        }
        if (Drapeaux_commerciaux(site) != avant && ecart.isEmpty())
            ecart = QStringLiteral("ouvrir la Sélection de %1 change les choix des commerciaux").arg(nom);
        for (int i = 1; i < g.Nb_lignes(); ++i)
            if (des_commis_etiquettes.Chance(25)) {
                testsupport::Clique_cellule(g, i, label_delivery::colonne_ok_choix);
                changees << g.Texte(i, label_delivery::colonne_code_choix);
            }
        for (int i = 1; i < g.Nb_lignes(); ++i)
            montrees[g.Texte(i, label_delivery::colonne_code_choix)] =
                g.Texte(i, label_delivery::colonne_ok_choix) == foundation::marque_grille;
        valide = !changees.isEmpty() || des_commis_etiquettes.Chance(60);
        QTest::mouseClick(valide ? f->BUT_valider : f->BUT_quitter, Qt::LeftButton);
    });
    const std::size_t boites = mois.Boites().size();
    dans_la_fenetre.start(0);
    QTest::mouseClick(bouton, Qt::LeftButton);
    dans_la_fenetre.stop();
    mois.Verifie(vue, QStringLiteral("\"&Sélection\" de %1 ouvre la sélection des étiquettes").arg(nom));
    mois.Note(QStringLiteral("%1 : le commis change %2 dans la Sélection, puis %3")
                  .arg(nom, changees.isEmpty() ? QStringLiteral("rien") : changees.join(QStringLiteral(", ")),
                       valide ? QStringLiteral("valide") : QStringLiteral("quitte")));
    if (!ecart.isEmpty()) mois.Echoue(ecart);
    const auto apres = Drapeaux_commerciaux(site);
    if (!valide && apres != avant) mois.Echoue(QStringLiteral("la Sélection quittée change les choix de %1").arg(nom));
    if (valide)
        for (const auto& [code, cochee] : montrees) {
            const auto stocke = apres.find(code);
            if (stocke == apres.end() || stocke->second != std::optional<bool>(cochee))
                mois.Echoue(QStringLiteral("%1 : %2 validée %3 dans la Sélection, la table la tient autrement")
                                .arg(nom, code, cochee ? QStringLiteral("cochée") : QStringLiteral("décochée")));
        }
    Verifie_messages(boites, QStringLiteral("après la Sélection"));
}

void Semaine::Recupere() {
    if (ouverte < 0 || usines[ouverte].automatique || !fenetre->SST_chemins->isTabVisible(7)) return;
    fenetre->SST_chemins->setCurrentIndex(7);
    production::Onglet_retours_usine* page = Page();
    const std::size_t boites = mois.Boites().size();
    mois.Note(QStringLiteral("récupération des fabrications de %1").arg(QLatin1String(usines[ouverte].nom)));
    Note_corrections();
    Arme_guet(Qt::Key_Escape);
    QTest::mouseClick(page->BUT_recup, Qt::LeftButton);
    Desarme_guet();
    Verifie_messages(boites, QStringLiteral("après la récupération"));
    Reprend_carnet(QStringLiteral("après la récupération"), false);
}

void Semaine::Tic() {
    if (ouverte != brest || !fenetre->Tim_recup->isActive()) return;
    const QString avant = Bilan_visible();
    const std::size_t boites = mois.Boites().size();
    Arme_guet(Qt::Key_Escape);
    QMetaObject::invokeMethod(fenetre->Tim_recup, "timeout");
    Desarme_guet();
    const QString bilan = Bilan_visible();
    if (bilan == avant) return;
    jour_periode = mois.Maintenant().date();
    mois.Note(QStringLiteral("récupération automatique : ") + Une_ligne(bilan.left(300)));
    Verifie_messages(boites, QStringLiteral("après la récupération automatique"));
    Reprend_carnet(QStringLiteral("après la récupération automatique"), false);
}

void Semaine::Corrige() {
    production::Onglet_retours_usine* page = Page();
    if (ouverte < 0 || !page || !fenetre->SST_chemins->isTabVisible(7) || page->Etat().erreurs.empty()) return;
    auto& des = mois.Des();
    fenetre->SST_chemins->setCurrentIndex(7);
    foundation::Grille& g = *page->GRD_erreur_version;
    const int r = des.Entre(1, int(page->Etat().erreurs.size()));
    const production::Ligne_erreur l = page->Etat().erreurs[size_t(r - 1)];
    const std::size_t boites = mois.Boites().size();
    // What the user types in the line, cell by cell, as the grid shows it after Enter.
    std::vector<std::pair<int, QString>> tapes;
    using production::Genre_erreur;
    if (l.genre == Genre_erreur::Hors_periode || l.genre == Genre_erreur::Avant_envoi ||
        l.genre == Genre_erreur::Version_perimee) {
        // He asks the version the formulation system had that day, and types it.
        testsupport::Clique_cellule(g, r, production::colonne_version);
        Q_EMIT g.Double_click();
        const QString dit = mois.Textes_depuis(boites).value(0);
        const QRegularExpressionMatch v = QRegularExpression(QStringLiteral("serait la (\\d+) !")).match(dit);
        if (v.hasMatch() && v.captured(1) != QLatin1String("0"))
            tapes.push_back({production::colonne_version, v.captured(1)});
    } else if (l.genre == Genre_erreur::Produit_inconnu && l.formule.isEmpty() && !produites[size_t(ouverte)].empty()) {
        // The product he knows the factory made under that code.
        const auto& [numero, version] = des.Parmi(produites[size_t(ouverte)]);
        tapes.push_back({production::colonne_formule, numero});
        tapes.push_back({production::colonne_version, QString::number(version)});
    }
    QStringList dits;
    for (const auto& [colonne, texte] : tapes) {
        testsupport::Clique_cellule(g, r, colonne);
        QTest::keyClicks(&g, texte);
        QTest::keyClick(&g, Qt::Key_Return);
        dits << texte;
        // What he typed is what the grid and the line hold.
        mois.Verifie(g.Texte(r, colonne) == texte,
                     QStringLiteral("la valeur tapée \"%1\" est dans la grille (elle y montre \"%2\")")
                         .arg(texte, g.Texte(r, colonne)));
        const production::Ligne_erreur& apres = page->Etat().erreurs[size_t(r - 1)];
        const QString tenue = colonne == production::colonne_formule ? apres.formule : apres.version;
        mois.Verifie(tenue == texte,
                     QStringLiteral("la valeur tapée \"%1\" est celle de la ligne (\"%2\")").arg(texte, tenue));
    }
    mois.Note(QStringLiteral("ligne %1 (%2) corrigée : %3").arg(r).arg(l.code_usine, dits.join(QStringLiteral(", "))));
    // Ticked and validated at once: nothing typed waits to be lost.
    testsupport::Clique_cellule(g, r, production::colonne_coche);
    Valide();
}

void Semaine::Valide() {
    production::Onglet_retours_usine* page = Page();
    if (ouverte < 0 || !page || page->Etat().erreurs.empty()) return;
    fenetre->SST_chemins->setCurrentIndex(7);
    const bool cochee = std::any_of(page->Etat().erreurs.begin(), page->Etat().erreurs.end(),
                                    [](const production::Ligne_erreur& l) { return !l.coche.isEmpty(); });
    if (!cochee) QTest::mouseClick(page->BUT_toutes, Qt::LeftButton);
    // The records behind the ticked lines of batches when he validates.
    std::map<QString, QString> au_moment;
    if (usines[ouverte].base)
        for (const production::Ligne_erreur& l : page->Etat().erreurs)
            if (!l.coche.isEmpty() && !l.lot.isEmpty())
                au_moment[Cle_lot(l.lot, l.melange)] = Enregistrement(ouverte, l.lot, l.melange);
    const std::size_t boites = mois.Boites().size();
    mois.Note(QStringLiteral("lignes cochées validées"));
    Arme_guet(Qt::Key_Escape);
    QTest::mouseClick(page->BUT_valider_cochees, Qt::LeftButton);
    Desarme_guet();
    // A batch posted was posted with what its line showed: what its record held when the line was
    // shown must be what it held when he validated.
    for (const auto& [cle, avant] : au_moment) {
        const bool montre =
            std::any_of(page->Etat().erreurs.begin(), page->Etat().erreurs.end(),
                        [&, cle = cle](const production::Ligne_erreur& l) { return Cle_lot(l.lot, l.melange) == cle; });
        const QString maintenant =
            Enregistrement(ouverte, cle.section(QLatin1Char('|'), 0, 0), cle.section(QLatin1Char('|'), 1, 1));
        if (montre || maintenant.section(QLatin1Char('|'), 3, 3) != QLatin1String("1")) continue;
        const auto vu = lots_vus[size_t(ouverte)].find(cle);
        if (vu != lots_vus[size_t(ouverte)].end() && vu->second.enregistrement != avant.section(QLatin1Char('|'), 0, 2))
            mois.Echoue(QStringLiteral("%1 : le lot %2 a été intégré avec ce que montrait sa ligne (%3 t, base : %4), "
                                       "alors que la base tenait %5 quand il a été validé")
                            .arg(QLatin1String(usines[ouverte].nom), cle, vu->second.quantite,
                                 vu->second.enregistrement, avant.section(QLatin1Char('|'), 0, 2)));
    }
    // What the posting left ticked (a line it refused) he unticks.
    if (std::any_of(page->Etat().erreurs.begin(), page->Etat().erreurs.end(),
                    [](const production::Ligne_erreur& l) { return !l.coche.isEmpty(); }))
        QTest::mouseClick(page->BUT_aucune, Qt::LeftButton);
    Verifie_messages(boites, QStringLiteral("après la validation"));
    Reprend_carnet(QStringLiteral("après la validation"), true);
}

void Semaine::Avance(int minutes) {
    mois.Avance(qint64(minutes) * 60);
    // The window's timer of the automatic retrieval ticks meanwhile.
    Tic();
}

// ---------------------------------------------------------------------------------------------
// The label tabs across factories

// Before he opens another factory, the user now and then looks at the labels of the one open: he
// clicks the tab "Origine étiquettes", then "A envoyer" or "Déjà envoyées", and a line there. The
// next factory opens with its own "A envoyer", "&Forcer" on it.
void Semaine::Regarde_etiquettes() {
    if (ouverte < 0 || !fenetre->SST_chemins->isTabVisible(1) || !des_etiquettes.Chance(40)) return;
    const auto clique_onglet = [](QTabWidget* onglets, int i) {
        QTest::mouseClick(onglets->tabBar(), Qt::LeftButton, {}, onglets->tabBar()->tabRect(i).center());
    };
    clique_onglet(fenetre->SST_chemins, 1);
    const int onglet = des_etiquettes.Chance(60) ? 1 : 0;
    clique_onglet(fenetre->SST_etiq, onglet);
    QString cliquee;
    auto* liste = fenetre->findChild<QListWidget*>(QStringLiteral("LST_code_%1").arg(onglet));
    if (liste && liste->count() > 0) {
        QListWidgetItem* item = liste->item(des_etiquettes.Entre(0, liste->count() - 1));
        liste->scrollToItem(item);
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(item).center());
        cliquee = transfer::Lit_ligne_etiquette(item->text()).code_produit;
    }
    mois.Note(QStringLiteral("étiquettes \"%1\" de %2 regardées%3")
                  .arg(onglet == 0 ? QStringLiteral("A envoyer") : QStringLiteral("Déjà envoyées"),
                       QLatin1String(usines[ouverte].nom),
                       cliquee.isEmpty() ? QString() : QStringLiteral(", ") + cliquee + QStringLiteral(" cliquée")));
    Verifie_onglets_etiquettes(QStringLiteral("dans l'onglet des étiquettes"));
}

// "&Forcer" shows on "A envoyer" of labels stored in the formulation system, and only there.
void Semaine::Verifie_onglets_etiquettes(const QString& apres) {
    if (!fenetre || ouverte < 0 || !fenetre->SST_chemins->isTabVisible(1)) return;
    const QWidget* forcer = fenetre->findChild<QWidget*>(QStringLiteral("BUT_forcer_etiquettes"));
    const bool a_envoyer = fenetre->SST_etiq->currentIndex() == 0;
    const bool voulu = a_envoyer && factories::usine.TYPE_ORIGINE_ETIQ == QLatin1String("ORBEN");
    if (forcer->isHidden() == voulu)
        mois.Echoue(QStringLiteral("%1 : \"&Forcer\" %2 sur l'onglet \"%3\" %4")
                        .arg(QLatin1String(usines[ouverte].nom),
                             forcer->isHidden() ? QStringLiteral("caché") : QStringLiteral("montré"),
                             a_envoyer ? QStringLiteral("A envoyer") : QStringLiteral("Déjà envoyées"), apres));
}

// ---------------------------------------------------------------------------------------------
// What is read of the window

std::vector<Ligne_vue> Semaine::Lignes_grille() const {
    std::vector<Ligne_vue> lignes;
    production::Onglet_retours_usine* page = Page();
    if (!page || !page->FRA_erreurs->isVisibleTo(page)) return lignes;
    const foundation::Grille& g = *page->GRD_erreur_version;
    for (int r = 1; r < g.Nb_lignes(); ++r) {
        Ligne_vue l{g.Texte(r, 0), g.Texte(r, 1),  g.Texte(r, 4), g.Texte(r, 5),
                    g.Texte(r, 6), g.Texte(r, 10), g.Texte(r, 11)};
        if (l.code.isEmpty() && l.formule.isEmpty() && l.date.isEmpty()) continue;  // the empty line
        lignes.push_back(l);
    }
    return lignes;
}

QString Semaine::Bilan_visible() const {
    auto* zlb = fenetre ? fenetre->findChild<QLabel*>(QStringLiteral("ZLB_recup_auto")) : nullptr;
    return zlb && zlb->isVisibleTo(fenetre->SST_chemins->widget(0)) ? zlb->text() : QString();
}

bool Semaine::Posee(int u, const Ligne_vue& l) const {
    if (usines[u].base && !l.lot.isEmpty()) {
        auto base = platform::Connexion::Ouvre_fichier(demo + QLatin1String(usines[u].production));
        return testsupport::Lignes(base,
                                   QStringLiteral("SELECT count(*) FROM EXPORT_FABRICATION WHERE EFAB_NLOT = '%1' "
                                                  "AND EFAB_NMEL = %2 AND coalesce(EFAB_FLG,0) <> 1")
                                       .arg(l.lot, l.melange.isEmpty() ? QStringLiteral("1") : l.melange)) ==
               QStringList{QStringLiteral("0")};
    }
    // A line of a file: its tonnage is in the formulation system, on its day.
    if (l.formule.isEmpty()) return false;
    const QDate jour = QDate::fromString(l.date, QStringLiteral("dd/MM/yyyy"));
    auto f = platform::Connexion::Ouvre_fichier(demo + QStringLiteral("FORMULATION.DB"));
    const QStringList tonnes =
        testsupport::Lignes(f, QStringLiteral("SELECT TON FROM ST_PFO_TON WHERE SP_NR = %1 AND DT LIKE '%2%'")
                                   .arg(l.formule.toInt())
                                   .arg(jour.toString(QStringLiteral("yyyy-MM-dd"))));
    return std::any_of(tonnes.begin(), tonnes.end(),
                       [&](const QString& t) { return std::abs(t.toDouble() - l.tonnes.toDouble()) < 0.0005; });
}

void Semaine::Reprend_carnet(const QString& apres, bool validation) {
    if (ouverte < 0) return;
    auto& c = carnet[size_t(ouverte)];
    std::multimap<QString, Ligne_vue> vues;
    for (const Ligne_vue& l : Lignes_grille()) vues.emplace(l.Cle(), l);
    // Every line held before is still held, or was posted (by the user's validation, or by a run
    // that could now post it).
    for (const auto& [cle, l] : c) {
        if (vues.count(cle) >= c.count(cle)) continue;
        // A batch whose record was changed elsewhere is shown again as the base now holds it.
        if (!l.lot.isEmpty() && lots_changes[size_t(ouverte)].count(Cle_lot(l.lot, l.melange)) &&
            std::any_of(vues.begin(), vues.end(),
                        [&](const auto& v) { return v.second.lot == l.lot && v.second.melange == l.melange; }))
            continue;
        if (!Posee(ouverte, l))
            mois.Echoue(QStringLiteral("%1 : la ligne retenue %2 (%3 %4) a quitté l'onglet \"Retours Usine\" %5 sans "
                                       "avoir été intégrée")
                            .arg(QLatin1String(usines[ouverte].nom), l.code, l.date, l.quantite, apres));
    }
    c = vues;
    Note_lots_vus();
    Q_UNUSED(validation);
}

// ---------------------------------------------------------------------------------------------
// The plant clerk
//
// SAINT-MALO's and PONTIVY's clerk uses both production tabs on the same batches, in either order:
// in "Corrections QIR" he types and pastes (a pasted row left without a code among them), presses
// Escape mid-edit, adds rows, saves, un-flags a period ("Tout déflagger", answered both ways) and
// gives up his edits; in "Retours Usine" he validates the held lines, some of whose batches were
// changed meanwhile, in the other tab or on another workstation (BREST's too); at L'ISLE he corrects
// a dropped file in the file editor while the factory writes to it. Drawn apart from the rest of
// the week (des_commis), so that the week's other gestures stay as they were drawn. After each
// gesture: what was posted is what the base held when it was validated, nothing typed or pasted is
// lost without a word, nothing is un-flagged to be posted twice unasked, a file read again shows
// its days whole.

namespace {

const QString question_deflagger = QStringLiteral("Voulez-vous vraiment les déflagger ?");
const QString question_abandon_qir = QStringLiteral("Etes-vous sur de vouloir abandonner les modifications ?");
const QString question_quitter_qir = QStringLiteral("Vous avez modifié les données QIR");
const QString question_petite_quantite = QStringLiteral(" est inférieure à 500 kg, est-ce correct ?");

// Runs `action` on the dialog `nom` as soon as it is the active modal window, unless `fini` is set
// first (the gesture ended without it).
void Sur_dialogue(const QString& nom, const std::shared_ptr<bool>& fini, std::function<void(QWidget*)> action) {
    QTimer::singleShot(10, testsupport::Contexte_test(), [nom, fini, action] {
        if (*fini) return;
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->objectName() == nom)
            action(w);
        else
            Sur_dialogue(nom, fini, action);
    });
}

}  // namespace

std::optional<platform::Reponse> Semaine::Reponse_commis(const platform::Message& m) const {
    if (!question_commis.isEmpty() && m.texte.contains(question_commis)) return reponse_commis;
    if (petite_quantite_du_fichier && m.texte.contains(question_petite_quantite)) return platform::Reponse::Oui;
    // Leaving the factory with his edits not saved: he gives them up knowingly.
    if (m.texte.startsWith(question_quitter_qir)) return platform::Reponse::Oui;
    return std::nullopt;
}

bool Semaine::Question_du_commis(const platform::Message& m) const {
    if (!question_commis.isEmpty() && m.texte.contains(question_commis)) return true;
    if (petite_quantite_du_fichier && m.texte.contains(question_petite_quantite)) return true;
    return m.texte.startsWith(question_quitter_qir) && qir_a_perdre;
}

QString Semaine::Enregistrement(int u, const QString& lot, const QString& melange) const {
    auto base = platform::Connexion::Ouvre_fichier(demo + QLatin1String(usines[u].production));
    return testsupport::Lignes(base, QStringLiteral("SELECT EFAB_REEL, EFAB_DATE, EFAB_CFB, coalesce(EFAB_FLG,0) FROM "
                                                    "EXPORT_FABRICATION WHERE EFAB_NLOT = '%1' AND EFAB_NMEL = %2")
                                         .arg(lot, melange.isEmpty() ? QStringLiteral("1") : melange))
        .value(0);
}

void Semaine::Note_lots_vus() {
    if (ouverte < 0 || !usines[ouverte].base) return;
    auto& vus = lots_vus[size_t(ouverte)];
    for (const Ligne_vue& l : Lignes_grille()) {
        if (l.lot.isEmpty()) continue;
        const QString cle = Cle_lot(l.lot, l.melange);
        const auto vu = vus.find(cle);
        if (vu != vus.end() && vu->second.quantite == l.quantite && vu->second.date == l.date) continue;
        // Shown, or shown again with other figures: as its record then stood.
        vus[cle] = {l.quantite, l.date, Enregistrement(ouverte, l.lot, l.melange).section(QLatin1Char('|'), 0, 2)};
        lots_changes[size_t(ouverte)].erase(cle);
    }
}

bool Semaine::Commis() {
    if (!des_commis.Chance(30)) return false;
    const int tirage = des_commis.Entre(0, 99);
    if (tirage < 55)
        Commis_corrections();
    else if (tirage < 80)
        Commis_autre_poste();
    else
        Commis_editeur();
    return true;
}

bool Semaine::Ouvre_usine_du_commis(const std::vector<int>& parmi) {
    if (std::find(parmi.begin(), parmi.end(), ouverte) != parmi.end()) return true;
    Ouvre_usine(des_commis.Parmi(parmi));
    return std::find(parmi.begin(), parmi.end(), ouverte) != parmi.end();
}

bool Semaine::Charge_QIR(const QDate& du, const QDate& au) {
    production::Onglet_corrections_QIR* page = Page_QIR();
    const QString format = QStringLiteral("dd/MM/yyyy");
    page->TXT_date_fabrication[0]->setText(du.toString(format));
    page->TXT_date_fabrication[1]->setText(au.toString(format));
    page->TXT_heure_fabrication[0]->setText(QStringLiteral("00:00:00"));
    page->TXT_heure_fabrication[1]->setText(QStringLiteral("23:59:59"));
    if (page->CHK_saisie_manuelle->isChecked()) QTest::mouseClick(page->CHK_saisie_manuelle, Qt::LeftButton);
    const std::size_t boites = mois.Boites().size();
    QTest::mouseClick(page->BUT_OK_QIR, Qt::LeftButton);
    mois.Note(
        QStringLiteral("Corrections QIR : fabrications du %1 au %2").arg(du.toString(format), au.toString(format)));
    if (!mois.Textes_depuis(boites).filter(QStringLiteral("Aucune fabrication QIR")).isEmpty()) {
        QTest::mouseClick(page->BUT_abandon_QIR, Qt::LeftButton);
        return false;
    }
    return page->FRA_QIR->isVisible();
}

void Semaine::Commis_corrections() {
    if (!Ouvre_usine_du_commis({0, 3})) return;
    production::Onglet_corrections_QIR* page = Page_QIR();
    if (!page || !fenetre->SST_chemins->isTabVisible(8)) return;
    fenetre->SST_chemins->setCurrentWidget(page);
    auto& des = des_commis;
    if (page->FRA_QIR->isHidden()) {
        // The day of a line held for him, or the last days.
        const QDate aujourdhui = mois.Maintenant().date();
        QDate du = aujourdhui.addDays(-des.Entre(0, 3)), au = aujourdhui;
        std::vector<QString> jours;
        for (const auto& [cle, l] : carnet[size_t(ouverte)])
            if (!l.lot.isEmpty()) jours.push_back(l.date);
        if (!jours.empty() && des.Chance(60)) {
            const QDate jour = QDate::fromString(des.Parmi(jours), QStringLiteral("dd/MM/yyyy"));
            if (jour.isValid()) du = au = jour;
        }
        if (!Charge_QIR(du, au)) return;
    }
    if (qir_a_perdre && des.Chance(60)) {
        Regle_ligne_sans_code_QIR();
    } else {
        const int t = des.Entre(0, 99);
        if (t < 40)
            Corrige_reel_QIR();
        else if (t < 60)
            Colle_sans_code_QIR();
        else if (t < 75)
            Ajoute_ligne_QIR();
        else if (t < 90)
            Deflagge_QIR();
        else
            Abandonne_QIR();
    }
    // Then, now and then, to "Retours Usine" to validate what waits there.
    if (des.Chance(40) && Page() && fenetre->SST_chemins->isTabVisible(7) && !Page()->Etat().erreurs.empty()) Valide();
}

void Semaine::Corrige_reel_QIR() {
    foundation::Grille& g = *Page_QIR()->GRD_saisie;
    namespace col = production::colonnes_saisie;
    std::vector<int> rangs, retenus;
    std::set<QString> lots_retenus;
    for (const auto& [cle, l] : carnet[size_t(ouverte)])
        if (!l.lot.isEmpty()) lots_retenus.insert(Cle_lot(l.lot, l.melange));
    for (int r = 1; r < g.Nb_lignes(); ++r) {
        if (g.Texte(r, col::code).trimmed().isEmpty()) continue;
        rangs.push_back(r);
        if (lots_retenus.count(Cle_lot(g.Texte(r, col::lot), g.Texte(r, col::melange)))) retenus.push_back(r);
    }
    if (rangs.empty()) return;
    auto& des = des_commis;
    const int r = !retenus.empty() && des.Chance(70) ? des.Parmi(retenus) : des.Parmi(rangs);
    const QString avant = g.Texte(r, col::reel);
    if (des.Chance(30)) {
        // He begins to type, and thinks better of it.
        testsupport::Clique_cellule(g, r, col::reel);
        QTest::keyClicks(&g, QString::number(des.Entre(1, 99)));
        QTest::keyClick(&g, Qt::Key_Escape);
        mois.Verifie(
            g.Texte(r, col::reel) == avant,
            QStringLiteral("Corrections QIR : Échap rend au Réel de la ligne %1 sa valeur \"%2\" (il montre \"%3\")")
                .arg(r)
                .arg(avant, g.Texte(r, col::reel)));
    }
    const QString texte = QString::number(des.Entre(20, 129) / 10.0, 'f', 1);
    testsupport::Clique_cellule(g, r, col::reel);
    QTest::keyClicks(&g, texte);
    mois.Note(QStringLiteral("Corrections QIR : lot %1, Réel %2 tapé (il montrait %3)")
                  .arg(g.Texte(r, col::lot).trimmed(), texte, avant.trimmed()));
    Enregistre_QIR(
        {{g.Texte(r, col::lot), g.Texte(r, col::melange), texte, g.Texte(r, col::ok) == QLatin1String("X")}});
}

void Semaine::Colle_sans_code_QIR() {
    foundation::Grille& g = *Page_QIR()->GRD_saisie;
    namespace col = production::colonnes_saisie;
    const int r = g.Nb_lignes() - 1;
    if (r < 1 || g.Texte(r, col::code).trimmed().isEmpty()) return;
    auto& des = des_commis;
    const QString a = QString::number(des.Entre(20, 129) / 10.0, 'f', 1);
    const QString b = QString::number(des.Entre(20, 129) / 10.0, 'f', 1);
    testsupport::Clique_cellule(g, r, col::reel);
    QGuiApplication::clipboard()->setText(a + QLatin1Char('\n') + b);
    QTest::keyClick(&g, Qt::Key_V, Qt::ControlModifier);
    mois.Note(QStringLiteral("Corrections QIR : \"%1⏎%2\" collé depuis le Réel de la dernière ligne").arg(a, b));
    qir_a_perdre = Page_QIR()->Donnees_modifiees();
    Enregistre_QIR({{g.Texte(r, col::lot), g.Texte(r, col::melange), a, g.Texte(r, col::ok) == QLatin1String("X")}});
}

void Semaine::Ajoute_ligne_QIR() {
    foundation::Grille& g = *Page_QIR()->GRD_saisie;
    namespace col = production::colonnes_saisie;
    const int derniere = g.Nb_lignes() - 1;
    const QString code = g.Texte(derniere, col::code).trimmed(), version = g.Texte(derniere, col::version).trimmed();
    if (derniere < 1 || code.isEmpty() || code.size() > 7 || g.Texte(derniere, col::date).trimmed().isEmpty()) return;
    auto& des = des_commis;
    // Enter through the last row: a new row, the next batch number, the same day.
    testsupport::Clique_cellule(g, derniere, col::reel);
    QTest::keyClick(&g, Qt::Key_Return);
    QTest::keyClick(&g, Qt::Key_Return);
    const int r = g.Nb_lignes() - 1;
    mois.Verifie(r == derniere + 1, QStringLiteral("Corrections QIR : Entrée sur la dernière ligne en ajoute une"));
    const bool avec_code = des.Chance(75);
    if (avec_code) {
        QTest::keyClicks(&g, code);
        QTest::keyClick(&g, Qt::Key_Return);
        testsupport::Clique_cellule(g, r, col::version);
        QTest::keyClicks(&g, version);
    }
    const QString texte = QString::number(des.Entre(20, 129) / 10.0, 'f', 1);
    testsupport::Clique_cellule(g, r, col::reel);
    QTest::keyClicks(&g, texte);
    mois.Note(QStringLiteral("Corrections QIR : ligne ajoutée, lot %1, %2, Réel %3")
                  .arg(g.Texte(r, col::lot),
                       avec_code ? code + QStringLiteral(" v") + version : QStringLiteral("sans code"), texte));
    qir_a_perdre = Page_QIR()->Donnees_modifiees();
    std::vector<Correction_QIR> corrections;
    if (avec_code) corrections.push_back({g.Texte(r, col::lot), QStringLiteral("0"), texte, false});
    Enregistre_QIR(corrections);
}

void Semaine::Regle_ligne_sans_code_QIR() {
    production::Onglet_corrections_QIR* page = Page_QIR();
    foundation::Grille& g = *page->GRD_saisie;
    namespace col = production::colonnes_saisie;
    int r = 0;
    for (int k = 1; k < g.Nb_lignes() && r == 0; ++k)
        if (g.Texte(k, col::code).trimmed().isEmpty() && !g.Texte(k, col::reel).trimmed().isEmpty()) r = k;
    if (r == 0 || des_commis.Chance(30)) {
        Abandonne_QIR();
        return;
    }
    // The row without a code removed, the rest saved.
    testsupport::Clique_cellule(g, r, col::date);
    QTest::keyClick(&g, Qt::Key_Delete);
    mois.Note(QStringLiteral("Corrections QIR : la ligne %1 sans code supprimée").arg(r));
    Enregistre_QIR({});
}

void Semaine::Enregistre_QIR(const std::vector<Correction_QIR>& corrections) {
    production::Onglet_corrections_QIR* page = Page_QIR();
    foundation::Grille& g = *page->GRD_saisie;
    namespace col = production::colonnes_saisie;
    const std::size_t boites = mois.Boites().size();
    QTest::mouseClick(page->BUT_enregistrer_QIR, Qt::LeftButton);
    const QStringList dits = mois.Textes_depuis(boites);
    const QString tout = dits.join(QLatin1Char('\n'));
    const bool fait = tout.contains(QStringLiteral("Enregistrement effectué !")) ||
                      tout.contains(QStringLiteral("Aucun changement effectué !")) ||
                      tout.contains(QStringLiteral("rechargée"));
    // A row typed or pasted without a code that holds his values: said and kept, never dropped.
    for (int r = 1; r < g.Nb_lignes(); ++r) {
        if (!g.Texte(r, col::code).trimmed().isEmpty() || !g.Texte(r, col::site).trimmed().isEmpty()) continue;
        if (g.Texte(r, col::reel).trimmed().isEmpty() && g.Texte(r, col::version).trimmed().isEmpty()) continue;
        if (fait)
            mois.Echoue(QStringLiteral("Corrections QIR : la ligne %1, sans code (Réel %2), est perdue alors que "
                                       "l'enregistrement dit \"%3\"")
                            .arg(r)
                            .arg(g.Texte(r, col::reel), Une_ligne(tout)));
        mois.Verifie(tout.contains(QStringLiteral("La ligne %1 n'a pas de code").arg(r)) && page->Donnees_modifiees(),
                     QStringLiteral("Corrections QIR : la ligne %1 sans code est dite, et reste à enregistrer").arg(r));
        break;
    }
    qir_a_perdre = page->Donnees_modifiees();
    if (!fait) return;
    // A batch held in "Retours Usine" whose record the save changed (what he typed now, or pasted
    // before a save that was refused and then made) is shown again as the base now holds it.
    for (const auto& [cle, l] : carnet[size_t(ouverte)]) {
        if (l.lot.isEmpty()) continue;
        const auto& vus = lots_vus[size_t(ouverte)];
        const auto vu = vus.find(Cle_lot(l.lot, l.melange));
        if (vu != vus.end() &&
            vu->second.enregistrement != Enregistrement(ouverte, l.lot, l.melange).section(QLatin1Char('|'), 0, 2))
            lots_changes[size_t(ouverte)].insert(Cle_lot(l.lot, l.melange));
    }
    for (const Correction_QIR& c : corrections) {
        // A record the base changed meanwhile is reloaded as it stands, and said so.
        if (tout.contains(QStringLiteral("rechargée")) && tout.contains(c.lot.trimmed())) continue;
        const QString enregistrement = Enregistrement(ouverte, c.lot, c.melange);
        mois.Verifie(
            std::abs(enregistrement.section(QLatin1Char('|'), 0, 0).toDouble() - c.reel.toDouble() * 1000) < 0.5,
            QStringLiteral("Corrections QIR : le Réel %1 tapé pour le lot %2 est dans la base (elle tient %3)")
                .arg(c.reel, c.lot.trimmed(), enregistrement));
        // A batch posted already keeps its posted figures in the formulation system: the save says so.
        if (c.integre)
            mois.Verifie(tout.contains(QStringLiteral("Le lot ") + c.lot.trimmed() +
                                       QStringLiteral(" était déjà intégré dans ORBEN")),
                         QStringLiteral("Corrections QIR : le lot %1, intégré, corrigé, l'enregistrement le dit (il "
                                        "dit \"%2\")")
                             .arg(c.lot.trimmed(), Une_ligne(tout)));
        // A batch held in "Retours Usine" now holds another figure than its line shows.
        for (const auto& [cle, l] : carnet[size_t(ouverte)])
            if (Cle_lot(l.lot, l.melange) == Cle_lot(c.lot, c.melange))
                lots_changes[size_t(ouverte)].insert(Cle_lot(c.lot, c.melange));
    }
}

void Semaine::Deflagge_QIR() {
    production::Onglet_corrections_QIR* page = Page_QIR();
    if (page->Donnees_modifiees()) return;
    foundation::Grille& g = *page->GRD_saisie;
    namespace col = production::colonnes_saisie;
    // The batches shown flagged that the program posted (its own database notes them so).
    auto propre = platform::Connexion::Ouvre_fichier(demo + QStringLiteral("USINES.MDB"));
    QStringList postes;
    for (int r = 1; r < g.Nb_lignes(); ++r) {
        if (g.Texte(r, col::ok) != QLatin1String("X")) continue;
        const QString melange =
            g.Texte(r, col::melange).trimmed().isEmpty() ? QStringLiteral("1") : g.Texte(r, col::melange);
        if (testsupport::Lignes(propre, QStringLiteral("SELECT count(*) FROM LOT_EN_INTEGRATION WHERE SITE = '%1' AND "
                                                       "LOT = '%2' AND MELANGE = %3 AND ETAT IN ('I','F')")
                                            .arg(QLatin1String(usines[ouverte].site),
                                                 foundation::Texte_de_cle(g.Texte(r, col::lot)), melange))
                .value(0) != QLatin1String("0"))
            postes << Cle_lot(g.Texte(r, col::lot), melange);
    }
    question_commis = question_deflagger;
    reponse_commis = des_commis.Chance(50) ? platform::Reponse::Oui : platform::Reponse::Non;
    const std::size_t boites = mois.Boites().size();
    mois.Note(QStringLiteral("Corrections QIR : \"Tout déflagger\" (%1 lot(s) intégré(s) parmi ceux montrés)")
                  .arg(postes.size()));
    QTest::mouseClick(page->BUT_deflagger, Qt::LeftButton);
    question_commis.clear();
    const bool demande = !mois.Textes_depuis(boites).filter(question_deflagger).isEmpty();
    if (!postes.isEmpty() && !demande)
        mois.Echoue(QStringLiteral("\"Tout déflagger\" a déflaggé sans rien demander %1 lot(s) dont ORBEN tient le "
                                   "tonnage (%2) : la prochaine récupération les intègre une seconde fois")
                        .arg(postes.size())
                        .arg(postes.join(QStringLiteral(", "))));
    if (demande && reponse_commis == platform::Reponse::Non)
        for (const QString& cle : postes)
            mois.Verifie(
                Enregistrement(ouverte, cle.section(QLatin1Char('|'), 0, 0), cle.section(QLatin1Char('|'), 1, 1))
                        .section(QLatin1Char('|'), 3, 3) == QLatin1String("1"),
                QStringLiteral("\"Tout déflagger\" refusé : le lot %1 reste marqué").arg(cle));
}

void Semaine::Abandonne_QIR() {
    production::Onglet_corrections_QIR* page = Page_QIR();
    const bool modifiee = page->Donnees_modifiees();
    question_commis = question_abandon_qir;
    reponse_commis = des_commis.Chance(50) ? platform::Reponse::Oui : platform::Reponse::Non;
    const std::size_t boites = mois.Boites().size();
    QTest::mouseClick(page->BUT_abandon_QIR, Qt::LeftButton);
    question_commis.clear();
    const bool demande = !mois.Textes_depuis(boites).filter(question_abandon_qir).isEmpty();
    mois.Note(QStringLiteral("Corrections QIR : \"Abandon\"%1")
                  .arg(demande
                           ? (reponse_commis == platform::Reponse::Oui ? QStringLiteral(", modifications abandonnées")
                                                                       : QStringLiteral(", modifications gardées"))
                           : QString()));
    if (modifiee && !demande)
        mois.Echoue(
            QStringLiteral("Corrections QIR : \"Abandon\" a perdu sans rien demander ce qui n'était pas enregistré"));
    qir_a_perdre = page->Donnees_modifiees();
}

void Semaine::Commis_autre_poste() {
    // A batch held for the user, in a base factory, corrected on another workstation.
    std::vector<std::pair<int, Ligne_vue>> retenus;
    for (int u = 0; u < nb_usines; ++u) {
        if (!usines[u].base) continue;
        for (const auto& [cle, l] : carnet[size_t(u)])
            if (!l.lot.isEmpty() &&
                Enregistrement(u, l.lot, l.melange).section(QLatin1Char('|'), 3, 3) == QLatin1String("0"))
                retenus.emplace_back(u, l);
    }
    if (retenus.empty()) return;
    auto& des = des_commis;
    const auto& [u, l] = des.Parmi(retenus);
    const QString melange = l.melange.isEmpty() ? QStringLiteral("1") : l.melange;
    const QString avant = Enregistrement(u, l.lot, melange);
    auto base = platform::Connexion::Ouvre_fichier(demo + QLatin1String(usines[u].production));
    QString ce_qui;
    if (des.Chance(70)) {
        const double kilos =
            std::max(1000.0, avant.section(QLatin1Char('|'), 0, 0).toDouble() + 100.0 * des.Entre(-5, 9));
        base->Execute_une_ligne(QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_REEL = ? WHERE EFAB_NLOT = ? AND "
                                               "EFAB_NMEL = ?"),
                                {kilos, l.lot, melange.toInt()});
        ce_qui = QStringLiteral("Réel %1 kg").arg(kilos);
    } else {
        const QDateTime jour =
            QDateTime::fromString(avant.section(QLatin1Char('|'), 1, 1).left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                .addDays(-1);
        if (!jour.isValid()) return;
        base->Execute_une_ligne(QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_DATE = ? WHERE EFAB_NLOT = ? AND "
                                               "EFAB_NMEL = ?"),
                                {jour.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), l.lot, melange.toInt()});
        ce_qui = QStringLiteral("fabriqué le %1").arg(jour.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    }
    lots_changes[size_t(u)].insert(Cle_lot(l.lot, melange));
    mois.Note(
        QStringLiteral("un autre poste corrige le lot %1 de %2 : %3").arg(l.lot, QLatin1String(usines[u].nom), ce_qui));
    // Then, now and then, the clerk validates its line at once.
    if (des.Chance(50) && (ouverte == u || (!usines[u].automatique && Ouvre_usine_du_commis({u}))) && Page() &&
        fenetre->SST_chemins->isTabVisible(7))
        Valide();
}

void Semaine::Commis_editeur() {
    if (!Ouvre_usine_du_commis({lisle})) return;
    production::Onglet_retours_usine* page = Page();
    if (!page || !fenetre->SST_chemins->isTabVisible(7) || !page->BUT_visu_fichier->isVisibleTo(page)) return;
    const QString depot = demo + QStringLiteral("TEMP/livraisons/L'ISLE/production/");
    const QStringList noms = QDir(depot).entryList({QStringLiteral("FABR*.DAT")}, QDir::Files, QDir::Name);
    if (noms.isEmpty()) return;
    auto& des = des_commis;
    const QString nom = noms.at(des.Entre(0, int(noms.size()) - 1));
    const QString chemin = depot + nom;
    fenetre->SST_chemins->setCurrentWidget(page);
    const bool l_usine_ecrit = des.Chance(60);
    const bool recharge = des.Chance(50);
    QString ligne_usine;
    // A check that fails while the editor is open is said once it has closed: thrown from the
    // dialog's own event loop, it would end the whole test program.
    QString echec_editeur;
    const auto verifie = [&](bool tient, const QString& ce_qui_doit_tenir) {
        if (!tient && echec_editeur.isEmpty()) echec_editeur = ce_qui_doit_tenir;
    };
    auto fini = std::make_shared<bool>(false);
    Sur_dialogue(QStringLiteral("FRM_choix_fichier"), fini, [nom](QWidget* w) {
        auto* choix = static_cast<production::FRM_choix_fichier*>(w);
        choix->FLB_fichier->Choisit(nom);
        QTest::mouseClick(choix->BUT_ouvrir, Qt::LeftButton);
    });
    Sur_dialogue(QStringLiteral("FRM_saisie"), fini, [&](QWidget* w) {
        auto* f = static_cast<production::FRM_saisie*>(w);
        foundation::Grille& g = *f->GRD_saisie;
        namespace col = production::colonnes_fichier;
        std::vector<int> rangs;
        for (int r = 1; r < g.Nb_lignes(); ++r)
            if (!g.Texte(r, col::code).trimmed().isEmpty()) rangs.push_back(r);
        if (rangs.empty()) {
            QTest::mouseClick(f->BUT_quitter, Qt::LeftButton);
            return;
        }
        const int r = des.Parmi(rangs);
        QString kilos = QString::number(10 * des.Entre(100, 900));
        // The quantity the line already shows, typed again, is no change to save.
        if (platform::Val(g.Texte(r, col::quantite)) == platform::Val(kilos))
            kilos = QString::number(platform::Val(kilos) + 10);
        const auto tape = [&] {
            testsupport::Clique_cellule(g, r, col::quantite);
            QTest::keyClicks(&g, kilos);
        };
        // Every line of the file is checked at a save, the factory's too: a line under 500 kg it
        // wrote (never his, of 1000 kg and more) is asked about, and he confirms it.
        const auto enregistre = [&] {
            petite_quantite_du_fichier = false;
            for (int k = 1; k < g.Nb_lignes(); ++k)
                if (k != r && !g.Texte(k, col::code).trimmed().isEmpty() &&
                    platform::Val(g.Texte(k, col::quantite)) < 500)
                    petite_quantite_du_fichier = true;
            QTest::mouseClick(f->BUT_enregistrer, Qt::LeftButton);
            petite_quantite_du_fichier = false;
        };
        tape();
        if (l_usine_ecrit) {
            // The factory writes its next batch meanwhile.
            const auto& [numero, version] = des.Parmi(produites[lisle]);
            ligne_usine = production::Ligne_frmm(mois.Maintenant().date(), numero, version,
                                                 100 * 10 * des.Entre(300, 900), false);
            verifie(platform::Ajoute_lignes_windows(chemin, {ligne_usine}), QStringLiteral("l'usine a pu écrire"));
            codes[lisle].insert(numero);
        }
        question_commis = QStringLiteral(" a changé depuis son ouverture");
        reponse_commis = recharge ? platform::Reponse::Oui : platform::Reponse::Non;
        const std::size_t boites = mois.Boites().size();
        enregistre();
        const bool change_dit = !mois.Textes_depuis(boites).filter(question_commis).isEmpty();
        verifie(change_dit == l_usine_ecrit,
                QStringLiteral("éditeur de fichier : l'écriture de l'usine pendant la saisie est dite"));
        if (l_usine_ecrit && recharge) {
            // Read again: every day shown whole, then his quantity typed again and saved.
            for (int k = 1; k < g.Nb_lignes(); ++k)
                verifie(g.columnWidth(col::date) >= g.fontMetrics().horizontalAdvance(g.Texte(k, col::date)),
                        QStringLiteral("éditeur de fichier relu : la colonne Date (%1 px) montre \"%2\" entier")
                            .arg(g.columnWidth(col::date))
                            .arg(g.Texte(k, col::date)));
            tape();
            enregistre();
        }
        question_commis = QStringLiteral("Voulez-vous abandonner les changements effectués ?");
        reponse_commis = platform::Reponse::Oui;
        QTest::mouseClick(f->BUT_quitter, Qt::LeftButton);
        question_commis.clear();
    });
    mois.Note(QStringLiteral("éditeur de fichier : %1%2")
                  .arg(nom, l_usine_ecrit ? QStringLiteral(", l'usine y écrit pendant la saisie") : QString()));
    QTest::mouseClick(page->BUT_visu_fichier, Qt::LeftButton);
    *fini = true;
    question_commis.clear();
    if (!echec_editeur.isEmpty()) mois.Echoue(echec_editeur);
    // What the factory wrote is in the file, whatever he did.
    if (!ligne_usine.isEmpty() && !platform::Lit_lignes_windows(chemin).value_or(QStringList()).contains(ligne_usine))
        mois.Echoue(
            QStringLiteral("éditeur de fichier : la fabrication que l'usine a écrite pendant la saisie n'est plus "
                           "dans %1")
                .arg(nom));
}

// ---------------------------------------------------------------------------------------------
// The checks

void Semaine::Verifie_messages(std::size_t depuis, const QString& apres) {
    static const QRegularExpression echec(
        QStringLiteral("Problème|problème|Impossible|impossible|Échec|échec|"
                       "n'a pas été|n'ont pas été|erreur|refus|Cause"));
    // libcurl's words, in its English, with its code.
    static const QRegularExpression anglais(
        QStringLiteral("\\b(Couldn't|[Ff]ailed|[Ff]ailure|time-?out|timed out|did not|Operation|denied|refused|"
                       "Connection|[Uu]pload|got|Recv|Send)\\b|\\(code \\d+\\)"));
    static const QRegularExpression fichier(QStringLiteral("[A-Za-z0-9_+\\-]+\\.[A-Za-z]{2,4}\\b"));
    static const QRegularExpression serveur(QStringLiteral("\\d+\\.\\d+\\.\\d+\\.\\d+(:\\d+)?|ftp://"));
    for (const QString& texte : mois.Textes_depuis(depuis)) {
        // The server's own words, quoted, or in brackets after its reply's code, stay its own.
        const QString sans_mots_du_serveur = QString(texte)
                                                 .remove(QRegularExpression(QStringLiteral("« [^»]*»")))
                                                 .remove(QRegularExpression(QStringLiteral("\\(\\d{3} [^)]*\\)")));
        if (sans_mots_du_serveur.contains(anglais))
            mois.Echoue(QStringLiteral("un message %1 n'est pas en français : \"%2\"").arg(apres, Une_ligne(texte)));
        // The question about his own corrections names their tab; the re-posting's last box counts the
        // lines that stay in "la liste des erreurs", each said before with its batch.
        if (!texte.contains(echec) || texte.startsWith(QStringLiteral("Des corrections faites dans l'onglet")) ||
            texte.contains(QStringLiteral("restent dans la liste des erreurs !")) ||
            texte.contains(QStringLiteral("restée(s) dans la liste des erreurs !")))
            continue;
        bool nomme = texte.contains(fichier) || texte.contains(serveur);
        for (const Usine_demo& u : usines) nomme = nomme || texte.contains(QLatin1String(u.nom));
        if (!nomme)
            mois.Echoue(QStringLiteral("un message %1 ne nomme ni l'usine, ni le fichier, ni le serveur : \"%2\"")
                            .arg(apres, Une_ligne(texte)));
    }
}

void Semaine::Verifie(const QString& apres) {
    mois.Verifie(inattendue.isEmpty(),
                 QStringLiteral("une fenêtre inattendue s'est ouverte %1 : %2").arg(apres, inattendue));
    if (QWidget* w = QApplication::activeModalWidget(); w && fenetre && w != fenetre.get())
        mois.Echoue(QStringLiteral("une fenêtre est restée ouverte %1 : %2").arg(apres, w->objectName()));
    mois.Verifie_sans_question();
    if (!fenetre) return;
    if (ouverte < 0) {
        mois.Verifie(!fenetre->FRA_transfert->isVisible(), QStringLiteral("aucune usine ouverte %1").arg(apres));
        return;
    }
    const QString nom = QLatin1String(usines[ouverte].nom);
    const QString site = QLatin1String(usines[ouverte].site);
    mois.Verifie(factories::usine.NOM_USINE == nom && fenetre->CBX_usine->currentText() == nom,
                 QStringLiteral("l'usine ouverte est %1 %2").arg(nom, apres));
    // Its lists are its own.
    for (int i = 0; i < fenetre->LST_formules->count(); ++i) {
        const QString numero = transfer::Lit_ligne_formule(fenetre->LST_formules->item(i)->text()).numero;
        if (!formules[size_t(ouverte)].count(numero))
            mois.Echoue(QStringLiteral("la formule %1 listée %2 n'est pas de %3").arg(numero, apres, nom));
    }
    for (int k = 0; k < 2; ++k)
        if (auto* liste = fenetre->findChild<QListWidget*>(QStringLiteral("LST_code_%1").arg(k)))
            for (int i = 0; i < liste->count(); ++i) {
                const QString code = transfer::Lit_ligne_etiquette(liste->item(i)->text()).code_produit;
                if (!code.startsWith(site) && !code.startsWith(QStringLiteral("E") + site))
                    mois.Echoue(QStringLiteral("l'étiquette %1 listée %2 n'est pas de %3").arg(code, apres, nom));
            }
    // The automatic retrieval's summary is the open factory's, or none.
    const QString bilan = Bilan_visible();
    if (!bilan.isEmpty() &&
        !bilan.startsWith(QStringLiteral("Récupération automatique de ") + nom + QStringLiteral(" du ")))
        mois.Echoue(
            QStringLiteral("%1, la fenêtre montre le bilan d'une récupération automatique qui n'est pas le sien : "
                           "\"%2\"")
                .arg(nom, Une_ligne(bilan.left(200))));
    // Its tabs are those of its settings: the retrieval tab for a factory retrieved by hand, or while
    // lines wait for the user; the records tab for one whose base is retrieved by hand. The period
    // is the one set when it was opened, or by its last automatic run.
    const bool manuelle = !usines[ouverte].automatique;
    // (Once its lines are settled, the tab where the user settled them stays until he leaves.)
    if (ouverture_recente && fenetre->SST_chemins->isTabVisible(7) && !manuelle && carnet[size_t(ouverte)].empty())
        mois.Echoue(
            QStringLiteral("%1 : l'onglet \"Retours Usine\" se montre sans ligne qui attende %2").arg(nom, apres));
    mois.Verifie(fenetre->SST_chemins->isTabVisible(8) == (manuelle && usines[ouverte].base),
                 QStringLiteral("%1 : l'onglet \"Corrections QIR\" selon son réglage %2").arg(nom, apres));
    if (production::Onglet_retours_usine* page = Page()) {
        const QString du = page->TXT_du_au[0]->text(), au = page->TXT_du_au[1]->text();
        const QString voulu_du = jour_periode.addDays(-35).toString(QStringLiteral("dd/MM/yyyy"));
        const QString voulu_au = jour_periode.toString(QStringLiteral("dd/MM/yyyy"));
        if (du != voulu_du || au != voulu_au)
            mois.Echoue(QStringLiteral("%1 : la période montrée %2 est du %3 au %4, et non du %5 au %6")
                            .arg(nom, apres, du, au, voulu_du, voulu_au));
    }
    // Every line held for the user is in a visible tab, and the tab holds no other factory's line.
    const std::vector<Ligne_vue> grille = Lignes_grille();
    const auto& c = carnet[size_t(ouverte)];
    if (!c.empty()) {
        mois.Verifie(fenetre->SST_chemins->isTabVisible(7),
                     QStringLiteral("%1 : ses %2 ligne(s) retenue(s) sont dans l'onglet \"Retours Usine\", visible %3")
                         .arg(nom)
                         .arg(c.size())
                         .arg(apres));
        std::multiset<QString> vues;
        for (const Ligne_vue& l : grille) vues.insert(l.Cle());
        for (const auto& [cle, l] : c)
            if (vues.count(cle) < c.count(cle))
                mois.Echoue(QStringLiteral("%1 : la ligne retenue %2 (%3 %4) n'est plus montrée %5")
                                .arg(nom, l.code, l.date, l.quantite, apres));
    }
    for (const Ligne_vue& l : grille)
        if (!l.code.isEmpty() && !codes[size_t(ouverte)].count(l.code))
            mois.Echoue(QStringLiteral(
                            "%1 : l'onglet \"Retours Usine\" montre une ligne %2 (%3) qui n'est pas de cette usine %4")
                            .arg(nom, l.code, l.date, apres));
    Verifie_onglets_etiquettes(apres);
}

// ---------------------------------------------------------------------------------------------
// The week

void Semaine::Joue() {
    parc.Remet_a_neuf();
    smtp.Prend_messages();
    Prepare();
    mois.Fixe_reponses([this](const platform::Message& m) -> std::optional<platform::Reponse> {
        if (const auto r = Reponse_commis(m)) return r;
        if (m.texte.startsWith(QStringLiteral("Etes-vous sûr de vouloir transférer")) ||
            m.texte.startsWith(QStringLiteral("Des corrections faites dans l'onglet \"Retours Usine\"")) ||
            m.texte == QStringLiteral("Etes-vous sûr de ne plus vouloir transférer pour cette usine ?") ||
            m.texte.endsWith(QStringLiteral(" est un aliment LABEL, voulez-vous vraiment l'envoyer ?")))
            return platform::Reponse::Oui;
        return std::nullopt;
    });
    // What the user's own clicks ask him to confirm.
    mois.Fixe_questions_voulues([this](const platform::Message& m) {
        if (Question_du_commis(m)) return true;
        if (m.texte.startsWith(QStringLiteral("Des corrections faites dans l'onglet \"Retours Usine\"")))
            return corrections_a_perdre;
        return m.texte.startsWith(QStringLiteral("Etes-vous sûr de vouloir transférer")) ||
               m.texte == QStringLiteral("Etes-vous sûr de ne plus vouloir transférer pour cette usine ?") ||
               m.texte.startsWith(QStringLiteral("Une version plus récente de la formule ")) ||
               (m.texte.startsWith(QStringLiteral("Attention, la formule ")) &&
                m.texte.endsWith(QStringLiteral(" est un aliment LABEL, voulez-vous vraiment l'envoyer ?")));
    });
    mois.Fixe_saisies([](const platform::Saisie& saisie) {
        // The version of a code the clerk types in "Corrections QIR": he types it in its cell.
        if (saisie.invite.contains(QStringLiteral("quelle version a été fabriquée"))) return std::optional<QString>();
        return std::optional<QString>(QStringLiteral("L2612"));
    });
    Demarre();
    auto& des = mois.Des();
    for (int jour = 0; jour < 5; ++jour) {
        Panne_du_jour();
        Production_du_jour(true);
        const int pas = des.Entre(12, 24);
        for (int k = 0; k < pas; ++k) {
            // The plant clerk's gesture, now and then, drawn apart: the rest of the week as it was.
            if (Commis()) {
                if (!fenetre) Ouvre_fenetre();
                Verifie(QStringLiteral("après le commis"));
                ouverture_recente = false;
            }
            if (des_commis_etiquettes.Chance(10)) {
                Commis_etiquettes();
                Verifie(QStringLiteral("après le commis des étiquettes"));
                // The factory he may have opened is no longer just opened for the step that follows.
                ouverture_recente = false;
            }
            // A factory is open for most of the day's work.
            const int tirage = ouverte < 0 && des.Chance(80) ? 0 : des.Entre(0, 99);
            QString apres;
            if (tirage < 22) {
                Regarde_etiquettes();
                Ouvre_usine(des.Entre(0, nb_usines - 1));
                apres = QStringLiteral("à l'ouverture");
            } else if (tirage < 36) {
                Envoie_formules();
                apres = QStringLiteral("après l'envoi des formules");
            } else if (tirage < 48) {
                Envoie_etiquettes();
                apres = QStringLiteral("après l'envoi des étiquettes");
            } else if (tirage < 60) {
                Recupere();
                apres = QStringLiteral("après la récupération");
            } else if (tirage < 70) {
                Corrige();
                apres = QStringLiteral("après la correction");
            } else if (tirage < 75) {
                Valide();
                apres = QStringLiteral("après la validation");
            } else if (tirage < 79) {
                Ferme_fenetre();
                if (!fenetre) Ouvre_fenetre();
                apres = QStringLiteral("à la réouverture de la fenêtre");
            } else if (tirage < 83) {
                Redemarre();
                apres = QStringLiteral("au redémarrage");
            } else if (tirage < 86) {
                Production_du_jour(false);
                apres = QStringLiteral("après l'arrivée de la production");
            } else {
                Avance(des.Entre(5, 90));
                apres = QStringLiteral("plus tard");
            }
            if (!fenetre) Ouvre_fenetre();
            Verifie(apres);
            ouverture_recente = false;
            mois.Avance(des.Entre(1, 20) * 60);
        }
        // The evening: the window stays open overnight, or is closed, or the program is.
        const int soir = des.Entre(0, 9);
        if (soir < 3)
            Ferme_fenetre();
        else if (soir < 5)
            Redemarre();
        if (!fenetre) Ouvre_fenetre();
        mois.Lendemain(QTime(7, des.Entre(0, 59)));
        // Overnight, the open factory's timer ticked.
        Tic();
        Verifie(QStringLiteral("au matin"));
    }
}

void Semaine_de(Mois& m, Parc_ftp& parc, testsupport::Serveur_smtp& smtp) {
    {
        Semaine s(m, parc, smtp);
        s.Joue();
    }
    if (qEnvironmentVariableIsSet("TRACE_SEMAINE")) fprintf(stderr, "%s\n", qPrintable(m.Evenements().join('\n')));
}

struct Serveurs {
    Parc_ftp parc;
    testsupport::Serveur_smtp smtp;
    Serveurs() { parc.Serveur(0); }
};

void Joue_les_graines(const std::vector<std::uint64_t>& graines) {
    Serveurs s;
    ASSERT_TRUE(s.smtp.Demarre());
    ASSERT_TRUE(s.parc.Serveur(0).Demarre());
    testsupport::simulation::Joue(QStringLiteral("fenetres"), graines, debut_semaine,
                                  [&](Mois& m) { Semaine_de(m, s.parc, s.smtp); });
}

}  // namespace

TEST(SemaineFenetres, Graines) { Joue_les_graines(testsupport::simulation::Graines({2, 4})); }

// The weeks that failed once, each for its own reason:
// 1: BREST, opened after SAINT-MALO, kept SAINT-MALO's tab "Corrections QIR" (the opening left the
// records tab as it was for a factory retrieved automatically).
// 3: "Imprimer le transfert" ticked at BREST, whose formulas go to its management only, printed
// nothing and said nothing (only the factory stage printed).
// 13: L'ISLE's mail server down, the send's last box said formulas were not sent without naming
// the factory they did not reach.
// 15: the clerk saved in L'ISLE's file editor a file holding a negative line the factory wrote: the
// save asks about every line under 500 kg, and the week took that question for one asked on an
// ordinary day (the week was wrong: he confirms what the factory wrote).
// 63: a real quantity pasted in "Corrections QIR" on a batch then held by a retrieval, saved once the
// row without a code was removed: the held line showed the base's new figure, and the week, which
// looked only at the corrections of the save itself, took the old line for one lost.
// 20: the clerk typed in L'ISLE's file editor the quantity the line already showed while the factory
// wrote: "Aucun changement effectué !" is right, and the week expected the file's change said.
TEST(SemaineFenetres, GrainesNommees) { Joue_les_graines({1, 3, 13, 15, 20, 63}); }
