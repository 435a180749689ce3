// The demo's production returns: SAINT-MALO's tab "Retours Usine", reached from the main window,
// posts its batches in one click and fills the error grid with a line of every kind its checks
// give; PONTIVY, which checks no version, holds back its batches older than five days; L'ISLE's
// production files are read from its folder and archived; BREST retrieves by itself.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/demo.h"
#include "app/wiring.h"
#include "common/grid_driver.h"
#include "common/testsupport.h"
#include "common/window_driver.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/main_window_load.h"
#include "foundation/own_database/own_database.h"
#include "foundation/services/printed_files.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "platform/ui/printing.h"
#include "production/batch_detail/batch_detail.h"
#include "production/corrections_tab/corrections_tab_window.h"
#include "production/file_editor/production_entry.h"
#include "production/file_editor/production_entry_window.h"
#include "production/formula_check/formula_check_window.h"
#include "production/listing_tab/listing_tab_window.h"
#include "production/returns_tab/error_editing.h"
#include "production/returns_tab/returns_run.h"
#include "production/returns_tab/returns_tab_window.h"
#include "production/summary/summary_window.h"
#include "production/text_files/production_files.h"
#include "supplementation/consumption/consumption_window.h"
#include "transfer/opening/factory_opening.h"

using namespace foundation;
using production::Genre_erreur;

namespace {

// Reduces the held lines to the set of their kinds. Repeats collapse, and comparing two sets fails
// on a missing kind as much as on an unexpected one, whatever the order or number of lines.
QSet<Genre_erreur> Genres(const std::vector<production::Ligne_erreur>& lignes) {
    QSet<Genre_erreur> g;
    for (const auto& l : lignes) g.insert(l.genre);
    return g;
}

// The demo laid out in the test's folder, under an instance lock of the test's own.
QString Demo_preparee(const char* verrou) {
    // Demo_preparee("brest") gives "pirandel-demo-brest-<process id>", so neither two tests nor
    // two processes running at once share a lock.
    nom_verrou_instance =
        QStringLiteral("pirandel-demo-%1-%2").arg(QLatin1String(verrou)).arg(QCoreApplication::applicationPid());
    qputenv("TMPDIR", testsupport::Dossier_test().toUtf8());
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function returning a QString.
    EXPECT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();
    return dossier;
}

// The main window started on the demo, its transfer menu opening the transfer window, where
// `usine` (SAINT-MALO, preselected, when empty) is opened, `action` runs, and the factory and the
// window are left.
void Dans_le_transfert(const QString& dossier, const std::function<void(QWidget*)>& action, const QString& usine = {}) {
    // The action runs inside the modal loop started by the last line, while the factory is open.
    // The main window is local to this function, so the caller must copy out of the widgets
    // whatever it wants to check later. If the startup ASSERT fails, only this helper returns and
    // the caller goes on with its initial values.
    app::Enregistre_fenetres();
    FRM_menuprin principale;
    ASSERT_EQ(Charge_fenetre_principale(principale, {QStringLiteral("-R") + dossier, QStringLiteral("-T")}),
              Issue_demarrage::Continuer)
        << testsupport::Messages::Textes().join('\n').toStdString();
    principale.show();
    principale.Active();
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        if (!usine.isEmpty()) {
            auto* usines = w->findChild<QComboBox*>(QStringLiteral("CBX_usine"));
            // findText gives -1 for a name that is not in the list, which would leave the combo
            // box with no selection.
            usines->setCurrentIndex(usines->findText(usine));
        }
        w->findChild<QPushButton*>(QStringLiteral("BUT_usine"))->click();
        action(w);
        // Queued after the action so that it answers the question asked on leaving the factory. It
        // works only with the scripted message handler in place, so an action that installs its
        // own handler has to put the scripted one back.
        testsupport::Messages::Repondre(platform::Reponse::Oui);
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();  // leave the factory
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();  // close the window
    });
    testsupport::Garde_fou(60000);
    // Blocks until the handler above has closed the transfer window, which is why the handler and
    // the guard are set first.
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();
}

}  // namespace

// The counts are taken from the databases before and after the run, and compared with the state
// the tab keeps, so an error line missing from the grid or a batch wrongly flagged shows up as a
// difference.
TEST(DemonstrationProduction, UnClicIntegreLesFabricationsDeSaintMalo) {
    const QString dossier = Demo_preparee("production");
    // Counted before the run and used as the yardstick for the later limits on held lines and
    // posted tonnages.
    const int lots = int(testsupport::Lignes(platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("QIR.DB")),
                                             QStringLiteral("SELECT EFAB_NLOT FROM EXPORT_FABRICATION"))
                             .size());
    EXPECT_GE(lots, 200);

    production::Etat_retours etat;
    bool onglet = false;
    Dans_le_transfert(dossier, [&](QWidget* w) {
        auto* onglets = w->findChild<QTabWidget*>(QStringLiteral("SST_chemins"));
        // Visibility is recorded before the tab is selected, so it reflects what opening the
        // factory decided. Index 7 is the production returns tab.
        onglet = onglets->isTabVisible(7);
        onglets->setCurrentIndex(7);
        auto* page = w->findChild<production::Onglet_retours_usine*>();
        // Where the problem report's PDF went, then "Récupération terminée !".
        testsupport::Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
        page->BUT_recup->click();
        // A copy, because the page is destroyed with the window before the checks run.
        etat = page->Etat();
    });
    EXPECT_TRUE(onglet);
    EXPECT_EQ(testsupport::Messages::Textes().filter(QStringLiteral("Récupération terminée !")).size(), 1);
    EXPECT_EQ(
        testsupport::Messages::Textes().filter(QStringLiteral("Le document a été écrit en PDF dans le fichier")).size(),
        1);
    // The sets must be equal: these four kinds all occur and no fifth does.
    EXPECT_EQ(Genres(etat.erreurs), (QSet<Genre_erreur>{Genre_erreur::Hors_periode, Genre_erreur::Produit_inconnu,
                                                        Genre_erreur::Avant_envoi, Genre_erreur::Version_perimee}));
    // Held lines must stay under a quarter of the batches: with 200 batches, at most 49. The cast
    // keeps the comparison between unsigned values.
    EXPECT_LT(etat.erreurs.size(), size_t(lots) / 4);
    // Every batch posted or taken as a rinse is flagged; the others wait.
    const auto base = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("QIR.DB"));
    // Flag 0 means still waiting. The count has to match the error lines exactly, which ties each
    // held batch to one line of the grid.
    EXPECT_EQ(testsupport::Lignes(base, QStringLiteral("SELECT count(*) FROM EXPORT_FABRICATION WHERE EFAB_FLG = 0")),
              QStringList{QString::number(etat.erreurs.size())});
    // DISTINCT reduces the rinses to their different flags. The single row "1" shows that at least
    // one rinse exists and that none is left waiting.
    EXPECT_EQ(testsupport::Lignes(base, QStringLiteral("SELECT DISTINCT EFAB_FLG FROM EXPORT_FABRICATION WHERE "
                                                       "EFAB_CFB = 'RINCAGE'")),
              QStringList{"1"});
    const auto formulation = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("FORMULATION.DB"));
    // value(0) yields an empty string if the query returns nothing, so the count becomes 0 and the
    // next check fails cleanly.
    const int postes =
        testsupport::Lignes(formulation, QStringLiteral("SELECT count(*) FROM ST_PFO_TON")).value(0).toInt();
    EXPECT_GE(postes, lots / 2);
}

// SAINT-MALO's tab "Corrections QIR" shows its records of the last week, reached from the main window.
TEST(DemonstrationProduction, SaintMaloMontreSesFabricationsDansCorrectionsQIR) {
    const QString dossier = Demo_preparee("corrections");
    bool onglet = false;
    int lignes = 0;
    QString total;
    Dans_le_transfert(dossier, [&](QWidget* w) {
        // The page is found by its type and the tab by its index, 8 for the corrections. The
        // values are read while the window lives and checked once it has gone.
        auto* onglets = w->findChild<QTabWidget*>(QStringLiteral("SST_chemins"));
        onglet = onglets->isTabVisible(8);
        onglets->setCurrentIndex(8);
        auto* page = w->findChild<production::Onglet_corrections_QIR*>();
        const QDate aujourdhui = platform::Aujourdhui();
        page->TXT_date_fabrication[0]->setText(aujourdhui.addDays(-7).toString(QStringLiteral("dd/MM/yyyy")));
        page->TXT_date_fabrication[1]->setText(aujourdhui.toString(QStringLiteral("dd/MM/yyyy")));
        page->BUT_OK_QIR->click();
        // The heading row is part of Nb_lignes, so one is subtracted: a grid of 21 rows holds 20
        // records.
        lignes = page->GRD_saisie->Nb_lignes() - 1;
        total = page->TXT_total->text();
    });
    EXPECT_TRUE(onglet);
    EXPECT_GE(lignes, 20);
    // With at least 20 records, the total must exceed 60, an average above 3 for the minimum
    // count.
    EXPECT_GT(total.toDouble(), 20 * 3.0);
}

namespace {

// The demo's folder, with the settings the program reads from it.
QString Demo_ouverte() {
    // Used by tests that call the production functions without a main window. It sets by hand the
    // globals those functions read, and must therefore run before a factory is opened.
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    EXPECT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();
    auto& site = configuration_site;
    site.base_usines_access = true;
    site.CHEMIN_BASE_USINES = dossier;
    site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    repertoire_ini = dossier;
    // The final slash matters: file names such as PB_RECUP.TXT are appended to this path directly.
    REP_TEMP = dossier + QStringLiteral("TEMP/");
    CODE_UTILISATEUR = 1;
    base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));
    return dossier;
}

}  // namespace

// Opens the factory and runs the retrieval through plain function calls, with no transfer window.
// The period offered on opening, p.du to p.au, is passed on to the retrieval as the window would
// have it.
TEST(DemonstrationProduction, PontivyRetientLesFabricationsDePlusDeCinqJours) {
    Demo_ouverte();
    transfer::Presentation_transfert p = transfer::Presentation_chargement();
    ASSERT_EQ(transfer::Ouvre_usine(QStringLiteral("PONTIVY"), false, p), transfer::Issue_ouverture::Ouverte)
        << testsupport::Messages::Textes().join('\n').toStdString();
    EXPECT_TRUE(p.onglet_visible[7]);
    production::Etat_retours etat;
    // The replies must be queued before the retrieval, which shows its boxes while it runs: one
    // for the report's PDF, one for the end.
    testsupport::Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(production::Lance_recuperation({p.du, p.au}, {}, etat), production::Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat.erreurs), (QSet<Genre_erreur>{Genre_erreur::Ancienne, Genre_erreur::Produit_inconnu}));
    // Held lines of the other kind are skipped. The set comparison above already guarantees that
    // there is at least one old line, so the check inside is reached.
    for (const auto& l : etat.erreurs) {
        if (l.genre == Genre_erreur::Ancienne) {
            EXPECT_EQ(l.date_debut, QStringLiteral("Inconnue"));
        }
    }
    // The connections are globals that outlive the test; they are released so that the next one
    // opens its own databases.
    Libere_toutes_connexions();
}

// Two factories in one test. The first is run twice on the same state to show that a second
// retrieval changes nothing; the second is merely opened, to check how it presents itself.
TEST(DemonstrationProduction, LIsleLitSesFichiersFrmmEtBrestRecupereSeul) {
    const QString dossier = Demo_ouverte();
    const QString depot = dossier + QStringLiteral("TEMP/livraisons/L'ISLE/production/");
    // Listed before the factory is opened, since the retrieval moves the files. The same number,
    // 2, is expected in the archives afterwards.
    const QStringList deposes = QDir(depot).entryList({QStringLiteral("FABR*.DAT")}, QDir::Files);
    EXPECT_EQ(deposes.size(), 2);
    transfer::Presentation_transfert p = transfer::Presentation_chargement();
    ASSERT_EQ(transfer::Ouvre_usine(QStringLiteral("L'ISLE"), false, p), transfer::Issue_ouverture::Ouverte)
        << testsupport::Messages::Textes().join('\n').toStdString();
    EXPECT_TRUE(p.onglet_visible[7]);
    production::Etat_retours etat;
    testsupport::Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(production::Lance_recuperation({p.du, p.au}, {}, etat), production::Issue_recuperation::Terminee);
    EXPECT_GE(etat.tonnages.size(), 4u);
    // The unknown product is held back in red with its reason, in the problem list and in the report;
    // every line held back says why. The files are archived and gone from the drop folder.
    const auto inconnu = std::find_if(etat.erreurs.begin(), etat.erreurs.end(),
                                      [](const auto& l) { return l.code_usine == QLatin1String("99999"); });
    // Must stop the test here: the next line dereferences the iterator, which would be invalid at
    // the end of the list.
    ASSERT_NE(inconnu, etat.erreurs.end());
    EXPECT_EQ(inconnu->genre, Genre_erreur::Produit_inconnu);
    const QString raison = QStringLiteral("Impossible de trouver la formule ORBEN de code gestion 99999");
    EXPECT_TRUE(etat.messages.contains(raison)) << etat.messages.join('\n').toStdString();
    // At least two messages per held line: with three lines held, six or more. The cast matches
    // the signed type that size() returns for a list.
    EXPECT_GE(etat.messages.size(), 2 * qsizetype(etat.erreurs.size()));
    const auto rapport = platform::Lit_lignes_windows(foundation::REP_TEMP + QStringLiteral("PB_RECUP.TXT"));
    ASSERT_TRUE(rapport.has_value());
    EXPECT_TRUE(rapport->contains(raison));
    EXPECT_TRUE(QDir(depot).entryList({QStringLiteral("FABR*.DAT")}, QDir::Files).isEmpty());
    EXPECT_EQ(QDir(depot + QStringLiteral("archives/")).entryList(QDir::Files).size(), 2);
    // Leaving L'ISLE writes nothing back: its held lines are the own database's; the next
    // retrieval holds each again, once, and posts nothing twice.
    const auto retenues = etat.erreurs;
    // Snapshot of the posted tonnages before the second retrieval; any batch posted twice would
    // make the later comparison fail.
    const auto tonnages = testsupport::Lignes(foundation::OraDatabaseOrig, QStringLiteral("SELECT * FROM ST_PFO_TON"));
    ASSERT_TRUE(production::Rend_lignes_a_l_usine(etat.erreurs));
    EXPECT_TRUE(QDir(depot).entryList({QStringLiteral("FABR*.DAT")}, QDir::Files).isEmpty());
    // The first run used up the two replies, so the second needs its own.
    testsupport::Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(production::Lance_recuperation({p.du, p.au}, {}, etat), production::Issue_recuperation::Terminee);
    // Equal sizes are required before the loop, which indexes both lists with the same position.
    ASSERT_EQ(etat.erreurs.size(), retenues.size());
    // Lines are compared by position, so their order must be unchanged too. Only the first six
    // cells count; differences in later cells are not looked at.
    for (size_t i = 0; i < retenues.size(); ++i)
        EXPECT_EQ(production::Cellules(etat.erreurs[i]).mid(0, 6), production::Cellules(retenues[i]).mid(0, 6));
    EXPECT_EQ(testsupport::Lignes(foundation::OraDatabaseOrig, QStringLiteral("SELECT * FROM ST_PFO_TON")), tonnages);
    Libere_toutes_connexions();
    // Releasing the connections also drops the factories' database, which has to be open again
    // before BREST can be read.
    base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));

    p = transfer::Presentation_chargement();
    ASSERT_EQ(transfer::Ouvre_usine(QStringLiteral("BREST"), false, p), transfer::Issue_ouverture::Ouverte);
    // BREST retrieves on its own, so its returns tab starts hidden, unlike the two factories
    // opened above.
    EXPECT_TRUE(p.recup_auto);
    EXPECT_FALSE(p.onglet_visible[7]);
    const auto zov = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("ZOV.DB"));
    EXPECT_GE(testsupport::Lignes(zov, QStringLiteral("SELECT EFAB_NLOT FROM EXPORT_FABRICATION")).size(), 8);
    Libere_toutes_connexions();
}

namespace testsupport {
// Declared here so that tests which install their own message handler can put the scripted one
// back before the factory is left.
platform::Reponse Reponse_scriptee(const platform::Message& m);
}  // namespace testsupport

// BREST retrieves by itself once it is open: its run posts what it can and holds yesterday's
// negative quantity for the user, whom it tells; its tab "Retours Usine", hidden until then, shows
// the line, which he posts there knowingly.
TEST(DemonstrationProduction, BrestMontreLesLignesQuIlRetient) {
    const QString dossier = Demo_preparee("brest");
    QStringList vus;
    bool cache_avant = false, visible_apres = false;
    std::vector<production::Ligne_erreur> retenues;
    QStringList apres_validation;
    Dans_le_transfert(
        dossier,
        [&](QWidget* w) {
            auto* onglets = w->findChild<QTabWidget*>(QStringLiteral("SST_chemins"));
            // Recorded before the timer fires, because the run itself makes the tab appear.
            cache_avant = !onglets->isTabVisible(7);
            // Records each text and answers by the buttons offered: Ok where that is the sole
            // button, Non to any other question. No reply has to be queued, so an unforeseen box
            // cannot shift the answers.
            platform::Fixe_gestionnaire_messages([&](const platform::Message& m) {
                vus << m.texte;
                return m.boutons == platform::Boutons::Ok ? platform::Reponse::Ok : platform::Reponse::Non;
            });
            // Fires the timer's signal through the meta-object instead of waiting for it. Sender
            // and caller are in the same thread, so the connected slots have run when the call
            // returns and the next line can read their effect.
            QMetaObject::invokeMethod(w->findChild<QTimer*>(QStringLiteral("Tim_recup")), "timeout");
            visible_apres = onglets->isTabVisible(7);
            auto* page = w->findChild<production::Onglet_retours_usine*>();
            // Copied before validation, which takes the posted lines out of the list.
            retenues = page->Etat().erreurs;
            page->BUT_toutes->click();
            page->BUT_valider_cochees->click();
            // Frozen here so that boxes shown while leaving are not taken for the result of the
            // validation.
            apres_validation = vus;
            // Needed before returning to the helper: this test's handler would answer Non to the
            // question about leaving the factory, and the Oui queued there would go unused.
            platform::Fixe_gestionnaire_messages(testsupport::Reponse_scriptee);
        },
        QStringLiteral("BREST"));
    EXPECT_TRUE(cache_avant);
    EXPECT_TRUE(visible_apres);
    // The single line is indexed just below, so a different count must end the test and show the
    // messages seen.
    ASSERT_EQ(retenues.size(), 1u) << vus.join('\n').toStdString();
    EXPECT_EQ(retenues[0].genre, Genre_erreur::Quantite_negative);
    EXPECT_EQ(retenues[0].tonnes, QStringLiteral("-0.85"));
    // The run's one box says where the line waits.
    EXPECT_TRUE(vus.value(0).endsWith(production::Message_lignes_retenues(1))) << vus.join('\n').toStdString();
    EXPECT_EQ(apres_validation.last(), QStringLiteral("Données mise à jour !"));
    const auto zov = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("ZOV.DB"));
    // Covers both ways a batch gets its flag: posted by the automatic run, or validated by hand
    // afterwards.
    EXPECT_EQ(testsupport::Lignes(zov, QStringLiteral("SELECT count(*) FROM EXPORT_FABRICATION WHERE EFAB_FLG <> 1")),
              QStringList{"0"});
}

// L'ISLE's held line 99999 given, keys typed in the grid, the number and version of a formula it
// makes, ticked and validated: it is posted once, and the retrievals after it, the drop folder
// empty, neither hold it again nor post it twice.
TEST(DemonstrationProduction, LIsleUneLigneCorrigeeEtValideeNeRevientPas) {
    const QString dossier = Demo_preparee("lisle");
    QStringList vus, fin_validation;
    QString formule;
    QStringList postees, apres;
    bool revenue = false;
    Dans_le_transfert(
        dossier,
        [&](QWidget* w) {
            // Same answering rule as in the BREST test: Ok to plain boxes, Non to questions, with
            // the texts kept for diagnosis.
            platform::Fixe_gestionnaire_messages([&](const platform::Message& m) {
                vus << m.texte;
                return m.boutons == platform::Boutons::Ok ? platform::Reponse::Ok : platform::Reponse::Non;
            });
            auto* page = w->findChild<production::Onglet_retours_usine*>();
            w->findChild<QTabWidget*>(QStringLiteral("SST_chemins"))->setCurrentWidget(page);
            page->BUT_recup->click();
            // Gives the grid row of the held line, or -1 if it is absent. Rows start at 1 below
            // the headings, so the line at index 2 is row 3. The state is read afresh on each
            // call, which lets the same lambda test whether the line has come back.
            const auto ligne_99999 = [page] {
                const auto& e = page->Etat().erreurs;
                const auto l = std::find_if(e.begin(), e.end(),
                                            [](const auto& l) { return l.code_usine == QLatin1String("99999"); });
                return l == e.end() ? -1 : int(l - e.begin()) + 1;
            };
            const int r = ligne_99999();
            ASSERT_GE(r, 1) << vus.join('\n').toStdString();
            // A formula L'ISLE made, at the version it had in production on the line's day.
            formule = testsupport::Lignes(OraDatabaseOrig,
                                          QStringLiteral("SELECT min(SP_NR) FROM ST_PFO_TON WHERE SY_NR = 22"))
                          .value(0);
            // A copy: the formula is filled in here just to ask for the probable version, while
            // the grid's own line is changed by the typed keys. The index is the row minus one,
            // undoing the shift made by the lambda.
            production::Ligne_erreur corrigee = page->Etat().erreurs[size_t(r - 1)];
            corrigee.formule = formule;
            const int version = production::Version_probable(corrigee);
            // Without a version there is nothing valid to type, so the action stops before it
            // touches the grid.
            ASSERT_GT(version, 0);
            foundation::Grille& g = *page->GRD_erreur_version;
            // The click makes the cell current, then the keys are sent to the grid itself. Formula
            // and version are entered before the tick, so that the line is complete when it is
            // validated.
            testsupport::Clique_cellule(g, r, production::colonne_formule);
            QTest::keyClicks(&g, formule);
            testsupport::Clique_cellule(g, r, production::colonne_version);
            QTest::keyClicks(&g, QString::number(version));
            testsupport::Clique_cellule(g, r, production::colonne_coche);
            // Confirms that the tick was accepted; validating with nothing ticked would make the
            // later checks meaningless.
            ASSERT_EQ(g.Texte(r, production::colonne_coche), QStringLiteral("X"));
            // Emptied so that the last message recorded is the validation's own and not one from
            // the retrieval.
            vus.clear();
            page->BUT_valider_cochees->click();
            fin_validation = vus;
            // The formula already has tonnages posted by the retrieval. The quantity 2.5 singles
            // out the one that comes from the corrected line.
            const QString sql = QStringLiteral("SELECT VE_NR, DT, TON FROM ST_PFO_TON WHERE SP_NR = ") + formule +
                                QStringLiteral(" AND TON = 2.5 ORDER BY DT");
            postees = testsupport::Lignes(OraDatabaseOrig, sql);
            // Run twice, and `revenue` keeps a reappearance seen in either round, even if the line
            // were gone again in the next.
            for (int fois = 0; fois < 2; ++fois) {
                page->BUT_recup->click();
                revenue = revenue || ligne_99999() >= 1;
            }
            apres = testsupport::Lignes(OraDatabaseOrig, sql);
            // Put back before the helper asks to leave the factory, since that question is
            // answered from the scripted queue.
            platform::Fixe_gestionnaire_messages(testsupport::Reponse_scriptee);
        },
        QStringLiteral("L'ISLE"));
    // value() with an index of -1, as happens on an empty list, returns an empty string, so a
    // validation that said nothing fails the check without crashing.
    EXPECT_EQ(fin_validation.value(fin_validation.size() - 1), QStringLiteral("Données mise à jour !"))
        << fin_validation.join('\n').toStdString();
    EXPECT_EQ(postees.size(), 1) << formule.toStdString();
    EXPECT_FALSE(revenue);
    // The same rows as right after validation: nothing added by the two retrievals and nothing
    // lost.
    EXPECT_EQ(apres, postees);
}

// SAINT-MALO's consumption reports over its production, reached from the transfer window's menus,
// and the detail of a batch from its tab "Corrections QIR".
TEST(DemonstrationProduction, ConsommationsEtDetailDUnLotDeSaintMalo) {
    const QString dossier = Demo_preparee("consommations");
    QStringList suppl, mp;
    QString total_lot, lot;
    Dans_le_transfert(dossier, [&](QWidget* w) {
        const QDate aujourdhui = platform::Aujourdhui();
        // Runs one report from start to finish: it registers the handler that will drive the
        // window, then triggers the menu entry, which blocks until that window is closed. The rows
        // end up in `lignes` as "column 1|column 3".
        const auto rapport = [&](const char* menu, bool supplementations, QStringList& lignes) {
            testsupport::Sur_fenetre_modale([&](QWidget* f) {
                auto* fenetre = static_cast<supplementation::Fenetre_consommation*>(f);
                fenetre->TXT_date_fabrication[0]->setText(
                    aujourdhui.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
                fenetre->TXT_date_fabrication[1]->setText(aujourdhui.toString(QStringLiteral("dd/MM/yyyy")));
                // The two reports need different criteria: the first picks the second option and
                // the detail by formula, the other selects the whole list of raw materials.
                if (supplementations) {
                    fenetre->OPT_quoi[1]->click();
                    fenetre->CHK_formule->setChecked(true);
                } else {
                    fenetre->LST_mp->selectAll();
                }
                fenetre->BUT_recherche->click();
                const auto& g = *fenetre->GRD_conso;
                for (int r = 1; r < g.Nb_lignes(); ++r) lignes << g.Texte(r, 1) + '|' + g.Texte(r, 3);
                // Two clicks: the first leaves the results and returns to the criteria, the second
                // closes the window.
                fenetre->BUT_quitter->click();
                fenetre->BUT_quitter->click();
            });
            w->findChild<QAction*>(QLatin1String(menu))->trigger();
        };
        rapport("MNU_conso_suppl", true, suppl);
        rapport("MNU_consos_mp", false, mp);

        auto* onglets = w->findChild<QTabWidget*>(QStringLiteral("SST_chemins"));
        onglets->setCurrentIndex(8);
        auto* page = w->findChild<production::Onglet_corrections_QIR*>();
        page->TXT_date_fabrication[0]->setText(aujourdhui.addDays(-7).toString(QStringLiteral("dd/MM/yyyy")));
        page->TXT_date_fabrication[1]->setText(aujourdhui.addDays(-3).toString(QStringLiteral("dd/MM/yyyy")));
        page->BUT_OK_QIR->click();
        // The double-click signal carries no position, so the current cell has to be set first to
        // tell which batch is meant. Row 1 is the first one below the headings.
        page->GRD_saisie->Fixe_cellule(1, 1);
        lot = page->GRD_saisie->Texte(1, 1);
        // Registered before the signal is emitted, because the detail window opens inside that
        // emit. The total is read before reject() closes it.
        testsupport::Sur_fenetre_modale([&](QWidget* f) {
            total_lot = f->findChild<QLineEdit*>(QStringLiteral("TXT_total"))->text();
            static_cast<QDialog*>(f)->reject();
        });
        emit page->GRD_saisie->Double_click();
    });
    // The formulas made with the raw materials of M1 and CU (premix 1026, magnesium oxide 1029, salt 1019).
    ASSERT_GE(suppl.size(), 2);
    // section('|', 1) keeps what follows the first bar: "x|1026" gives "1026".
    for (const QString& l : suppl)
        EXPECT_TRUE(QStringList({"1026", "1029", "1019"}).contains(l.section('|', 1))) << l.toStdString();
    // Every raw material consumed, then the total line.
    ASSERT_GE(mp.size(), 3);
    // The total line has nothing in its first column, so its text starts with the bar and the
    // first section is empty.
    EXPECT_EQ(mp.last().section('|', 0, 0), QString());
    EXPECT_FALSE(lot.isEmpty());
    EXPECT_FALSE(total_lot.trimmed().isEmpty());
}

// PONTIVY's production system takes its formulas into its import tables: "Contrôle formules QIR"
// shows, for the first version sent (taken) and the last one (not taken yet), the day it was sent,
// its state and its raw materials as the formulation system holds them; a version still to be
// produced was never sent, and is not there.
TEST(DemonstrationProduction, PontivyControleSesFormulesDansQIR) {
    const QString dossier = Demo_preparee("controle-qir");
    // Serves both for what the formulation database says and for what the window shows, so the two
    // can be compared field by field.
    struct Version {
        QString code, version, envoi, etat;
        QStringList composants;  // the raw-material codes, sorted
    };
    std::vector<Version> attendues;
    Version jamais_envoyee;
    {
        auto f = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("FORMULATION.DB"),
                                                             QStringLiteral("ORBEN"));
        // Picks one version by a condition and a sort order. Number and internal version break
        // ties, so the choice is the same on each run. The EXPECT is not fatal because the lambda
        // returns a value; an empty Version is returned, and the ASSERTs after the block catch it.
        const auto version = [&](const QString& condition, const QString& ordre) {
            const QStringList l = testsupport::Lignes(
                f, QStringLiteral("SELECT P.SP_NR, P.VE_NR, P.VE_NR_TOON, coalesce(substr(P.DT_PD, 1, 10), '') FROM "
                                  "ST_PFO P JOIN SP ON SP.NR = P.SP_NR WHERE SP.SY_NR = 27 AND SP.LA = 1 AND ") +
                       condition + QStringLiteral(" ORDER BY ") + ordre + QStringLiteral(", P.SP_NR, P.VE_NR LIMIT 1"));
            EXPECT_EQ(l.size(), 1) << condition.toStdString();
            if (l.size() != 1) return Version{};
            // Fields in query order: formula number, internal version, displayed version, date
            // sent. A null date comes back as an empty string, so the fourth field still exists.
            const QStringList c = l[0].split('|');
            // The ISO date is turned into the form the window shows: 2026-12-03 becomes
            // 03/12/2026. An empty date is invalid and gives an empty text, as for the version not
            // yet sent.
            Version v{c[0], c[2], QDate::fromString(c[3], Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy")), {}, {}};
            // The components are looked up by the internal version c[1], while the window is given
            // the displayed one, c[2]. The two numbers must not be mixed up.
            v.composants = testsupport::Lignes(
                f, QStringLiteral("SELECT GS_NR_BASIS FROM ST_PFO_GS WHERE SP_NR = %1 AND VE_NR = %2").arg(c[0], c[1]));
            v.composants.sort();
            return v;
        };
        // Ascending order gives the earliest version sent after 1 January 2001; the same condition
        // in descending order, below, gives the latest.
        attendues.push_back(version(QStringLiteral("P.DT_PD > '2001-01-01'"), QStringLiteral("P.DT_PD")));
        attendues.back().etat = QStringLiteral("Déja récupéré");
        attendues.push_back(version(QStringLiteral("P.DT_PD > '2001-01-01'"), QStringLiteral("P.DT_PD DESC")));
        attendues.back().etat = QStringLiteral("Pas encore récupéré");
        jamais_envoyee = version(QStringLiteral("P.DT_PD IS NULL"), QStringLiteral("P.SP_NR"));
    }
    // The queries may have found nothing, and the rest of the test would then type empty codes
    // into the window.
    ASSERT_FALSE(attendues.back().code.isEmpty());
    ASSERT_FALSE(jamais_envoyee.code.isEmpty());
    bool bouton = false;
    std::vector<Version> vues;
    QString nom;
    QStringList messages;
    Dans_le_transfert(
        dossier,
        [&](QWidget* w) {
            // The button sits in the tab of the factory destination.
            auto* onglets = w->findChild<QTabWidget*>(QStringLiteral("SST_chemins"));
            EXPECT_TRUE(onglets->isTabVisible(3));
            onglets->setCurrentIndex(3);
            auto* b = w->findChild<QPushButton*>(QStringLiteral("BUT_controle_formule_QIR"));
            bouton = b->isVisible() && b->isEnabled();
            // Must precede the click on the button at the end of the action, which opens the check
            // window and blocks.
            testsupport::Sur_fenetre_modale([&](QWidget* f) {
                auto* fenetre = static_cast<production::FRM_controle_formule_QIR*>(f);
                for (const Version& a : attendues) {
                    fenetre->TXT_code->setText(a.code);
                    // setText does not move the focus, so the signal that follows a real entry is
                    // emitted by hand to have the formula's name looked up.
                    emit fenetre->TXT_code->Focus_perdu();
                    if (nom.isEmpty()) nom = fenetre->ZLB_nom->text();
                    fenetre->TXT_version->setText(a.version);
                    fenetre->BUT_afficher->click();
                    Version v{a.code, a.version, fenetre->TXT_date->text(), fenetre->TXT_etat->text(), {}};
                    const auto& g = *fenetre->GRD_compo;
                    // Row 0 is the heading. The codes are sorted afterwards like the expected
                    // ones, so the display order does not matter but a missing or repeated
                    // component does.
                    for (int r = 1; r < g.Nb_lignes(); ++r) v.composants << g.Texte(r, 1);
                    v.composants.sort();
                    vues.push_back(v);
                    fenetre->BUT_quitter->click();  // "&Abandon": back to the request
                }
                // Clears what was said so far, leaving the refusal of the version that was not
                // sent as the sole text to compare.
                testsupport::Messages::Efface();
                testsupport::Messages::Repondre(platform::Reponse::Ok);
                fenetre->TXT_code->setText(jamais_envoyee.code);
                fenetre->TXT_version->setText(jamais_envoyee.version);
                fenetre->BUT_afficher->click();
                messages = testsupport::Messages::Textes();
                // The refused request leaves the window on its entry fields, so a single click
                // closes it.
                fenetre->BUT_quitter->click();
            });
            b->click();
        },
        QStringLiteral("PONTIVY"));
    EXPECT_TRUE(bouton);
    EXPECT_FALSE(nom.isEmpty());
    EXPECT_NE(nom, QStringLiteral("-"));
    // The loop indexes both lists together, so a shortfall, for instance after the window failed
    // to open, has to end the test here.
    ASSERT_EQ(vues.size(), attendues.size());
    for (size_t i = 0; i < vues.size(); ++i) {
        SCOPED_TRACE(attendues[i].code.toStdString() + " v" + attendues[i].version.toStdString());
        EXPECT_EQ(vues[i].envoi, attendues[i].envoi);
        EXPECT_EQ(vues[i].etat, attendues[i].etat);
        // Two empty lists would be equal, so the components must be shown to exist before they are
        // compared.
        EXPECT_FALSE(vues[i].composants.isEmpty());
        EXPECT_EQ(vues[i].composants, attendues[i].composants);
    }
    EXPECT_EQ(messages, QStringList{QStringLiteral("Cette formule n'est pas présente dans QIR dans cette version !")});
}

// "Détail fabrication" of each of SAINT-MALO's batches sent with their components, each weighed to
// the hundredth: none turns red for the hundredths its components' sum is off its whole kilograms.
TEST(DemonstrationProduction, LeDetailDesLotsDeSaintMaloSansFausseAlerte) {
    const QString dossier = Demo_preparee("detail");
    // The batches come from the component table, so those sent without components are left out,
    // and DISTINCT counts a batch once however many components it has.
    const QStringList lots =
        testsupport::Lignes(platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("QIR.DB")),
                            QStringLiteral("SELECT DISTINCT ECOMP_NLOT FROM EXPORT_COMPOSANT ORDER BY 1"));
    EXPECT_GE(lots.size(), 150);
    QStringList en_alerte;
    int lus = 0;
    Dans_le_transfert(dossier, [&](QWidget*) {
        for (const QString& lot : lots) {
            // Just the batch number is filled in; the rest of the header, including the quantity
            // compared below, is taken from what Lit_detail_lot returns.
            production::Entete_lot e;
            e.lot = lot;
            const production::Detail_lot d = production::Lit_detail_lot(e);
            // A batch not found or without components is skipped, but it is then missing from
            // `lus`, and the comparison with the number of batches fails.
            if (!d.trouve || d.composants.empty()) continue;
            ++lus;
            if (production::Total_en_alerte(d.total, d.entete.quantite))
                en_alerte << lot + QStringLiteral(" : ") + production::Texte_total(d.total) + QStringLiteral(" / ") +
                                 d.entete.quantite;
        }
    });
    EXPECT_EQ(lus, lots.size());
    // Comparing with an empty list, rather than testing a count, prints the batches concerned with
    // their total and quantity when it fails.
    EXPECT_EQ(en_alerte, QStringList());
}

// SAINT-MALO's tab "Fabrications" lists the tonnages posted over the last months in its three
// views, prints them (a PDF here) and writes them to RecapFab.txt.
TEST(DemonstrationProduction, SaintMaloListeSesFabricationsPostees) {
    const QString dossier = Demo_preparee("fabrications");
    // Set before the window opens so that the printed PDF goes to the test's own folder.
    platform::Fixe_dossier_pdf(testsupport::Dossier_test());
    int detail = 0, par_formule = 0, par_mois = 0;
    QString total, fichier;
    Dans_le_transfert(dossier, [&](QWidget* w) {
        auto* onglets = w->findChild<QTabWidget*>(QStringLiteral("SST_chemins"));
        EXPECT_TRUE(onglets->isTabVisible(9));
        onglets->setCurrentIndex(9);
        auto* page = w->findChild<production::Onglet_fabrications*>();
        ASSERT_NE(page, nullptr);
        page->BUT_fabrications->click();
        detail = page->GRD_fabr->Nb_lignes() - 1;
        // The total sits in a grid of its own that has no heading row, hence row 0.
        total = page->GRD_tot->Texte(0, production::colonnes_fabr::quantite);
        // click() is used so that the view is rebuilt as it is for a user; the row count is read
        // straight after each change.
        page->CHK_groupe->click();
        par_formule = page->GRD_fabr->Nb_lignes() - 1;
        page->CHK_regr->click();
        // The second option regroups by month. Together with the grouping by formula set before,
        // it is the third view counted.
        page->OPT_regr[1]->click();
        par_mois = page->GRD_fabr->Nb_lignes() - 1;
        // The PDF written is told.
        testsupport::Messages::Efface();
        testsupport::Messages::Repondre(platform::Reponse::Ok);
        page->BUT_imprimer_fabr->click();
        EXPECT_EQ(testsupport::Messages::Textes().value(0),
                  foundation::Message_fichiers_pdf({platform::Dernier_fichier_pdf()}));
        // With this box ticked the same print button writes RecapFab.txt, and no new PDF replaces
        // the one printed before.
        page->CHK_fab_fichier->setChecked(true);
        testsupport::Messages::Repondre(platform::Reponse::Ok);
        page->BUT_imprimer_fabr->click();
        fichier = platform::Avec_separateur_final(REP_TEMP) + QStringLiteral("RecapFab.txt");
    });
    EXPECT_GE(detail, 150);
    // Grouping must really merge lines: fewer rows by formula than in the detail, but still at
    // least ten formulas.
    EXPECT_LT(par_formule, detail);
    EXPECT_GE(par_formule, 10);
    // From the start of the month before last: one to three months.
    EXPECT_GE(par_mois, 1);
    EXPECT_LE(par_mois, 3);
    // With the minimum of 150 lines, the total must be above 450, an average of more than 3 a
    // line.
    EXPECT_GT(total.toDouble(), 150 * 3.0);
    EXPECT_TRUE(testsupport::Texte_pdf(platform::Dernier_fichier_pdf()).contains(QStringLiteral("BILAN FABRICATIONS")));
    // A file that cannot be read becomes an empty list, so the checks below fail with a message
    // and do not dereference an empty optional.
    const QStringList lignes = platform::Lit_lignes_windows(fichier).value_or(QStringList());
    EXPECT_EQ(lignes.value(0), QStringLiteral("BILAN FABRICATIONS SAINT-MALO"));
    EXPECT_TRUE(lignes.contains(QStringLiteral("N°\tDateFab\tQté(T)\t"))) << lignes.join('\n').toStdString();
}

// L'ISLE's drop folder: the file editor shows a production file in kilograms as the retrieval reads
// it, and the summary of its files shows their totals per day.
TEST(DemonstrationProduction, LIsleOuvreSesFichiersEtSaSynthese) {
    // The same file is read by two routes, the editor's grid and the retrieval's parser, and their
    // totals are compared; the summary of the whole folder is checked after that.
    const QString dossier = Demo_ouverte();
    transfer::Presentation_transfert p = transfer::Presentation_chargement();
    ASSERT_EQ(transfer::Ouvre_usine(QStringLiteral("L'ISLE"), false, p), transfer::Issue_ouverture::Ouverte);
    EXPECT_TRUE(p.visu_fichier_visible);
    EXPECT_TRUE(p.changer_date_visible);
    const QString depot = factories::usine.CHEMIN_RECUP_USINE;
    const QString premier = depot + QDir(depot).entryList({QStringLiteral("FABR*.DAT")}, QDir::Files).value(0);
    // The editor gets the factory's code mode, the same setting that is passed to the parser
    // further down, so both read the product codes alike.
    production::FRM_saisie saisie(premier, factories::usine.SAISIE_CODE_USINE);
    double kilos = 0;
    for (int r = 1; r < saisie.GRD_saisie->Nb_lignes(); ++r)
        kilos += saisie.GRD_saisie->Texte(r, production::colonnes_fichier::quantite).toDouble();
    // The retrieval's reading: the file's whole lines, by the factory's code mode and unit, each
    // line read.
    QFile fichier(premier);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const production::Lignes_entieres entieres = production::Decoupe_lignes_entieres(fichier.readAll());
    // `reste` would report a last line without its end; the file must be made of whole lines for
    // the two totals to be comparable.
    EXPECT_FALSE(entieres.reste);
    double tonnes = 0;
    for (const production::Ligne_lue& l : production::Lignes_frmm(entieres.lignes, factories::usine.SAISIE_CODE_USINE,
                                                                  factories::usine.USINE_EN_TONNES)) {
        // A line the parser could not read would be missing from the tonnage, so its problem text
        // is checked before it is added up.
        EXPECT_EQ(l.probleme, QString()) << l.texte.toStdString();
        tonnes += l.tonnes;
    }
    // Rules out an agreement of two zero totals: the file must hold more than 10 000 kg, that is,
    // more than 10 t.
    EXPECT_GT(kilos, 10000);
    // The grid is in kilograms and the parser in tonnes, so 12 500 in the grid must match 12.5.
    // The tolerance absorbs the rounding of the sums.
    EXPECT_NEAR(kilos / 1000, tonnes, 1e-6);

    // The summary is opened on SYNTHESE.TXT in the drop folder, and its minimum counts and total
    // are read directly from the widgets, without showing the window.
    production::FRM_synthese synthese(depot + QStringLiteral("SYNTHESE.TXT"));
    EXPECT_GE(synthese.LST_synthese->count(), 55);
    EXPECT_GE(synthese.LST_total->count(), 55);
    EXPECT_GT(synthese.TXT_total->text().toDouble(), 1000);
    Libere_toutes_connexions();
}
