/*
 * Drives the main window FRM_menuprin, whose look depends on shared globals: the mode flags,
 * configuration_site, the open connections and nb_usines. A test typically sets those globals,
 * builds the window and calls Active(), which brings the window in line with them, then looks up
 * actions and controls by object name. The windows behind the menus are reached through handlers
 * given to Enregistre_fenetre, so a lambda can stand in for the real window and record that it was
 * asked for. Message boxes take their answers from a queue filled beforehand with
 * Messages::Repondre, and their texts are read back with Messages::Textes. A modal window blocks
 * the call that opens it, so the callback that will work it is armed with Sur_fenetre_modale
 * before that call.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "foundation/databases/connections.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "foundation/users/password_window.h"
#include "platform/ui/messages.h"

using namespace foundation;

namespace {
// findChild searches the whole tree below the window and returns null when no action has that
// name. Callers use the result at once, so renaming an action in the window means renaming it here
// too.
QAction* Menu(QWidget& w, const char* nom) { return w.findChild<QAction*>(QString::fromLatin1(nom)); }
}  // namespace

// Runs one table through two paths: the calculation alone, then a real window fed with the same
// flags. A rule changed in Calcule_aspect_menus must therefore be changed in the table, and the
// window must still apply it.
TEST(FenetrePrincipale, AspectDesMenusSelonLesModes) {
    // The rows are filled by position with plain booleans, so a field added or moved in Etat_menus
    // or Aspect_menus shifts the meaning of the rows without a compile error.
    struct Cas {
        Etat_menus etat;      // debug, verbose, automatic, restricted, administrator
        Aspect_menus aspect;  // debug ticked, verbose enabled, verbose ticked, debug buttons, Transfert
                              // visible, Usines enabled, Options enabled, administrator menus, hidden
    };
    // Verbose is ticked only together with debug: row two has verbose on and debug off, and
    // expects the entry both greyed and unticked. Automatic alone (row four) hides Transfert and
    // the window but leaves Usines and Options enabled. The last row shows that the flags combine:
    // restricted greys Usines and Options, administrator keeps its menus, automatic still hides
    // the window.
    const Cas cas[] = {
        {{true, false, false, false, true}, {true, true, false, true, true, true, true, true, false}},
        {{false, true, false, false, true}, {false, false, false, false, true, true, true, true, false}},
        {{true, true, false, false, false}, {true, true, true, true, true, true, true, false, false}},
        {{false, false, true, false, false}, {false, false, false, false, false, true, true, false, true}},
        {{false, false, false, true, false}, {false, false, false, false, true, false, false, false, false}},
        {{false, false, true, true, true}, {false, false, false, false, false, false, false, true, true}},
    };
    // An entry whose window is not registered stays grey whatever the mode, so Usines needs a
    // handler, even an empty one, for its enabled state to reflect the flags.
    Enregistre_fenetre(Fenetre_menu::Usines, [](QWidget*) {});
    // In the verbose mode the journal comes in boxes: each is acknowledged.
    platform::Fixe_gestionnaire_messages([](const platform::Message&) { return platform::Reponse::Ok; });
    for (const Cas& c : cas) {
        const Aspect_menus& a = c.aspect;
        // The checks below are shared by the six rows, so a failure's position does not tell which
        // row broke; the trace adds the five flags to the report.
        const auto trace = ::testing::Message()
                           << "debogage " << c.etat.mode_debogage << ", verbeux " << c.etat.mode_verbeux
                           << ", automatique " << c.etat.transfert_automatique << ", restreint "
                           << c.etat.mode_restreint << ", administrateur " << c.etat.administrateur;
        SCOPED_TRACE(trace);
        EXPECT_TRUE(Calcule_aspect_menus(c.etat) == a);

        // And what the window shows.
        mode_debogage = c.etat.mode_debogage;
        mode_verbeux = c.etat.mode_verbeux;
        configuration_site.TRANSFERT_AUTOMATIQUE = c.etat.transfert_automatique;
        mode_restreint = c.etat.mode_restreint;
        droits_administrateur = c.etat.administrateur;
        // A new window for each row keeps ticks and hidden controls of the previous row from
        // leaking into this one.
        FRM_menuprin f;
        // Shown before Active(), so that a window found hidden at the end was hidden by Active()
        // and not simply never shown.
        f.show();
        f.Active();
        EXPECT_EQ(Menu(f, "MNU_mode_debogage")->isChecked(), a.mode_debogage_coche);
        EXPECT_EQ(f.findChild<QCheckBox*>("CHK_debogage")->isChecked(), a.mode_debogage_coche);
        EXPECT_EQ(Menu(f, "MNU_verbeux")->isEnabled(), a.verbeux_actif);
        EXPECT_EQ(Menu(f, "MNU_verbeux")->isChecked(), a.verbeux_coche);
        // isHidden() speaks of the button's own state, while isVisible() would also be false
        // whenever the window around it is not shown.
        EXPECT_EQ(!f.findChild<QPushButton*>("BUT_visu_debogage")->isHidden(), a.boutons_debogage_visibles);
        EXPECT_EQ(!f.findChild<QPushButton*>("BUT_efface_debogage")->isHidden(), a.boutons_debogage_visibles);
        EXPECT_EQ(Menu(f, "MNU_transfert")->isVisible(), a.transfert_visible);
        EXPECT_EQ(Menu(f, "MNU_usines")->isEnabled(), a.usines_actif);
        EXPECT_EQ(Menu(f, "MNU_options")->isEnabled(), a.options_actif);
        // An action's visible flag does not depend on its window being on screen: in the last row
        // these three are expected visible although the window is hidden.
        for (const char* menu : {"MNU_droits", "MNU_parametres", "MNU_utilisateurs"})
            EXPECT_EQ(Menu(f, menu)->isVisible(), a.menus_administrateur_visibles) << menu;
        EXPECT_EQ(f.isHidden(), a.fenetre_cachee);
    }
}

// Transfert depends on the number of factories, which Active() obtains from compte_usines and
// stores in nb_usines. With 0 the menu gives a message and the handler is not called; with 2 the
// handler runs.
TEST(FenetrePrincipale, TransfertSansUsineRefuse) {
    FRM_menuprin f;
    bool ouvert = false;
    Enregistre_fenetre(Fenetre_menu::Transfert, [&](QWidget*) { ouvert = true; });
    // compte_usines is a static member of the class, so it can be replaced after f is built and
    // takes effect at the next Active().
    FRM_menuprin::compte_usines = [] { return 0; };
    f.Active();
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    Menu(f, "MNU_transfert")->trigger();
    EXPECT_FALSE(ouvert);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{QStringLiteral("Commencez par créer les usines dans le menu USINES !")});

    FRM_menuprin::compte_usines = [] { return 2; };
    // Without this second activation the window would still work with the earlier count of 0.
    f.Active();
    EXPECT_EQ(nb_usines, 2);
    Menu(f, "MNU_transfert")->trigger();
    EXPECT_TRUE(ouvert);
}

// The handler counts and returns without checking a password, so the second activation stays
// silent because the question was already put, not because it was answered correctly.
TEST(FenetrePrincipale, MotDePasseDemandeUneSeuleFois) {
    configuration_site.PASSWORD = QStringLiteral("SECRET");
    int demandes = 0;
    Enregistre_fenetre(Fenetre_menu::Demande_password, [&](QWidget*) { ++demandes; });
    FRM_menuprin f;
    f.Active();
    f.Active();
    EXPECT_EQ(demandes, 1);
}

// The menu bar must be disabled while the password window is open and enabled again once it
// closes. Both states are needed: the first is read inside the modal callback, the second after
// Active() returns.
TEST(FenetrePrincipale, MenusGrisesPendantLaDemandeDuMotDePasse) {
    configuration_site.PASSWORD = QStringLiteral("SECRET");
    Enregistre_fenetre(Fenetre_menu::Demande_password, [](QWidget* parent) { Demande_password(parent); });
    FRM_menuprin f;
    bool barre_active = true;
    QWidget* parent = nullptr;
    // Armed before Active(), which does not return until the password window is closed. The bar's
    // state and the parent are copied out here because the dialog is gone by the time they are
    // checked.
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        barre_active = f.menuBar()->isEnabled();
        parent = w->parentWidget();
        // Typed in lower case while the configuration holds upper case: the entry is accepted all
        // the same, and the menus come back.
        QTest::keyClicks(testsupport::Controle<QLineEdit>(w, "TXT_motpasse"), "secret");
        testsupport::Controle<QPushButton>(w, "BUT_OK")->click();
    });
    // A watchdog that ends with the test.
    testsupport::Apres_temps_processeur(
        5000,
        [] {
            // Rejecting the open dialog lets Active() return, so a password window that fails to
            // close gives failed expectations instead of a hang. With no modal window the cast
            // gives null and nothing happens.
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        },
        &f);
    f.Active();
    EXPECT_FALSE(barre_active);
    // The handler receives the main window as parent and passes it on, which makes the password
    // window a child of f.
    EXPECT_EQ(parent, &f);
    EXPECT_TRUE(f.menuBar()->isEnabled());
}

// The automatic mode has priority over a configured password: no question is put, the window hides
// itself, and the transfer timer is left running.
TEST(FenetrePrincipale, ModeAutomatiqueNeDemandePasLeMotDePasseEtCacheTransfert) {
    configuration_site.PASSWORD = QStringLiteral("SECRET");
    configuration_site.TRANSFERT_AUTOMATIQUE = true;
    int demandes = 0;
    Enregistre_fenetre(Fenetre_menu::Demande_password, [&](QWidget*) { ++demandes; });
    FRM_menuprin f;
    // Needed for the isVisible() check below to mean something, since a window that was never
    // shown is not visible either.
    f.show();
    f.Active();
    EXPECT_EQ(demandes, 0);
    EXPECT_FALSE(Menu(f, "MNU_transfert")->isVisible());
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.findChild<QTimer*>("TIM_transfert")->isActive());
}

// Through the menus, leaving the debug mode also clears mode_verbeux. The check box behaves
// differently, as the next test shows.
TEST(FenetrePrincipale, MenusDeDebogage) {
    FRM_menuprin f;
    f.Active();
    EXPECT_FALSE(Menu(f, "MNU_verbeux")->isEnabled());
    Menu(f, "MNU_mode_debogage")->trigger();
    EXPECT_TRUE(mode_debogage);
    EXPECT_TRUE(Menu(f, "MNU_verbeux")->isEnabled());
    EXPECT_FALSE(Menu(f, "MNU_verbeux")->isChecked());
    EXPECT_TRUE(f.findChild<QCheckBox*>("CHK_debogage")->isChecked());
    Menu(f, "MNU_verbeux")->trigger();
    EXPECT_TRUE(mode_verbeux);
    Menu(f, "MNU_mode_debogage")->trigger();
    EXPECT_FALSE(mode_debogage);
    EXPECT_FALSE(mode_verbeux);
    EXPECT_FALSE(Menu(f, "MNU_verbeux")->isChecked());
    EXPECT_FALSE(f.findChild<QCheckBox*>("CHK_debogage")->isChecked());
}

// Two ways of leaving the debug mode: the check box keeps mode_verbeux, the menu clears it. Since
// the verbose entry is ticked only when both flags are on, the kept flag becomes visible again
// when the box is ticked.
TEST(FenetrePrincipale, LaCaseEtLesMenusDeDebogageRestentAuPas) {
    FRM_menuprin f;
    auto* case_debogage = f.findChild<QCheckBox*>("CHK_debogage");
    auto* visu = f.findChild<QPushButton*>("BUT_visu_debogage");
    mode_debogage = true;
    f.Active();
    Menu(f, "MNU_verbeux")->trigger();
    // Stops the test here if verbose did not come on, because the rest depends on that flag
    // surviving the box.
    ASSERT_TRUE(mode_verbeux);
    // Unticked: the mode goes off, the menus with it, the verbose flag kept for the next time.
    case_debogage->click();
    EXPECT_FALSE(mode_debogage);
    EXPECT_FALSE(Menu(f, "MNU_mode_debogage")->isChecked());
    EXPECT_FALSE(Menu(f, "MNU_verbeux")->isEnabled());
    EXPECT_FALSE(Menu(f, "MNU_verbeux")->isChecked());
    EXPECT_TRUE(visu->isHidden());
    // Ticked again: menus and buttons follow.
    case_debogage->click();
    EXPECT_TRUE(mode_debogage);
    EXPECT_TRUE(Menu(f, "MNU_mode_debogage")->isChecked());
    EXPECT_TRUE(Menu(f, "MNU_verbeux")->isEnabled());
    // No one has touched the verbose entry since the box was unticked; its tick comes back from
    // the kept flag.
    EXPECT_TRUE(Menu(f, "MNU_verbeux")->isChecked());
    EXPECT_FALSE(visu->isHidden());
    // The menu then goes by its mark, which says what the box says.
    Menu(f, "MNU_mode_debogage")->trigger();
    EXPECT_FALSE(mode_debogage);
    EXPECT_FALSE(mode_verbeux);
    EXPECT_FALSE(case_debogage->isChecked());
}

// Follows "Visu" first without a journal, where a message takes the place of the window, then with
// two lines written.
TEST(FenetrePrincipale, VisuMontreLeJournal) {
    mode_debogage = true;
    repertoire_journal = testsupport::Dossier_test();
    FRM_menuprin f;
    f.Active();
    auto* visu = f.findChild<QPushButton*>("BUT_visu_debogage");
    // None yet: the user is told so.
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    visu->click();
    ASSERT_EQ(testsupport::Messages::Textes().size(), 1);
    EXPECT_TRUE(testsupport::Messages::Textes()[0].startsWith(QStringLiteral("Le journal de débogage ")));

    Ecrit_journal(QStringLiteral("Première ligne"));
    Ecrit_journal(QStringLiteral("Dernière ligne"));
    QString vu;
    // The window's name and text are joined by a bar so that one string proves which window opened
    // and what it held. They are taken before the click on BUT_fermer ends the window.
    testsupport::Sur_fenetre_modale([&vu](QWidget* w) {
        vu =
            w->objectName() + QLatin1Char('|') + testsupport::Controle<QPlainTextEdit>(w, "TXT_journal")->toPlainText();
        testsupport::Controle<QPushButton>(w, "BUT_fermer")->click();
    });
    testsupport::Garde_fou();
    visu->click();
    EXPECT_TRUE(vu.startsWith(QStringLiteral("FRM_journal|")));
    EXPECT_TRUE(vu.contains(QStringLiteral("Session du ")));
    // Written lines come after the session heading, carry a prefix ending in " : ", and the
    // displayed text has no line break after the last one.
    EXPECT_TRUE(vu.endsWith(QStringLiteral(" : Dernière ligne"))) << vu.toStdString();
}

// "Del" asks, then shows the journal as "Visu" does whenever the file is still there: kept after
// No, gone (nothing shown) after Yes.
TEST(FenetrePrincipale, DelMontreLeJournalQuiReste) {
    mode_debogage = true;
    repertoire_journal = testsupport::Dossier_test();
    FRM_menuprin f;
    f.Active();
    auto* del = f.findChild<QPushButton*>("BUT_efface_debogage");
    Ecrit_journal(QStringLiteral("Une ligne"));
    // No comes first because the file has to survive for the Yes round.
    for (const auto reponse : {platform::Reponse::Non, platform::Reponse::Oui}) {
        const bool garde = reponse == platform::Reponse::Non;
        testsupport::Messages::Efface();
        testsupport::Messages::Repondre(reponse);
        // The Yes round brings a further message after the question, so it needs a second answer
        // in the queue.
        if (!garde) testsupport::Messages::Repondre(platform::Reponse::Ok);
        QString vu;
        testsupport::Sur_fenetre_modale([&vu](QWidget* w) {
            vu = w->objectName();
            testsupport::Controle<QPushButton>(w, "BUT_fermer")->click();
        });
        testsupport::Garde_fou();
        del->click();
        EXPECT_EQ(testsupport::Messages::Textes().first(),
                  QStringLiteral("Voulez-vous effacer le journal de débogage pour le réinitialiser ?"));
        // After Yes no journal window opens, the callback does not run and vu keeps its empty
        // initial value.
        EXPECT_EQ(vu, garde ? QStringLiteral("FRM_journal") : QString());
        EXPECT_EQ(QFileInfo::exists(Chemin_journal_affiche()), garde);
    }
}

TEST(FenetrePrincipale, LeLogoEstTrouveQuelleQueSoitLaCasseDeSonNom) {
    repertoire_programme = testsupport::Chemin("programme");
    // QImage::save does not create missing folders, so the folder has to exist before the image is
    // written.
    QDir().mkpath(repertoire_programme);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(repertoire_programme + QStringLiteral("/logo.jpg"), "JPG"));
    configuration_site.LOGO = QStringLiteral("LOGO");  // as the settings window lists it
    FRM_menuprin f;
    f.Active();
    auto* logo = f.findChild<QLabel*>("PIC_logo");
    EXPECT_FALSE(logo->isHidden());
    // The unusual size shows that the pixmap comes from this very file and has not been scaled.
    EXPECT_EQ(logo->pixmap().size(), QSize(40, 30));
}

TEST(FenetrePrincipale, LeModeAutomatiqueFaitTaireLesMessages) {
    FRM_menuprin f;
    // Set after the window is built, so the silence checked below can come only from Active().
    configuration_site.TRANSFERT_AUTOMATIQUE = true;
    f.Active();
    EXPECT_TRUE(platform::Messages_silencieux());
    // No answer is queued: while messages are silent the call returns Ok by itself and no text is
    // recorded.
    EXPECT_EQ(platform::MsgBox_silencieux(QStringLiteral("Envoi impossible"), platform::Boutons::Ok,
                                          platform::Icone::Exclamation),
              platform::Reponse::Ok);
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());

    // Switched off in the settings: the boxes show again from the next activation.
    configuration_site.TRANSFERT_AUTOMATIQUE = false;
    f.Active();
    EXPECT_FALSE(platform::Messages_silencieux());
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    platform::MsgBox_silencieux(QStringLiteral("Envoi impossible"));
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{QStringLiteral("Envoi impossible")});
}

// Quitting must release the connections held in globals, both the program's own database and the
// transfer ones, with an array element among them.
TEST(FenetrePrincipale, QuitterLibereToutesLesConnexions) {
    base_usines = platform::Connexion::Cree_fichier(testsupport::Chemin("USINES.MDB"));
    connexion_usines = platform::Connexion::Cree_fichier(testsupport::Chemin("SOURCE.DB"));
    OraDatabaseOrig = platform::Connexion::Cree_fichier(testsupport::Chemin("FORMULATION.DB"));
    OraDatabaseDestEtiq[1] = platform::Connexion::Cree_fichier(testsupport::Chemin("ETIQUETTES.DB"));
    AdoConnectionDest = platform::Connexion::Cree_fichier(testsupport::Chemin("GESTION.DB"));
    AdoConnectionRecupUsine = platform::Connexion::Cree_fichier(testsupport::Chemin("PRODUCTION.DB"));
    // A weak pointer does not keep the connection alive. Once it has expired, the last owner has
    // let go, which a null global alone would not prove.
    const std::weak_ptr<platform::Connexion> propre = base_usines;
    FRM_menuprin f;
    f.show();
    Menu(f, "MNU_quitter")->trigger();
    EXPECT_FALSE(f.isVisible());
    // "Fin du programme..." is sized when it shows: its whole text, inside the window's centre.
    auto* fin = f.findChild<QLabel*>("ZLB_fin");
    EXPECT_FALSE(fin->isHidden());
    EXPECT_GE(fin->width(), fin->sizeHint().width());
    EXPECT_TRUE(f.centralWidget()->rect().contains(fin->geometry()))
        << fin->geometry().x() << "," << fin->geometry().y();
    EXPECT_TRUE(propre.expired());
    // The list holds the addresses of the globals, so the loop reads what they contain after
    // quitting and keeps no connection alive itself.
    for (const platform::Connexion_ptr* c : {&base_usines, &connexion_usines, &OraDatabaseOrig, &OraDatabaseDestEtiq[1],
                                             &AdoConnectionDest, &AdoConnectionRecupUsine})
        EXPECT_EQ(*c, nullptr);
}

// The two flags act on different entries: restricted greys Usines and Options, while the lack of
// administrator rights removes three entries from view.
TEST(FenetrePrincipale, RestreintEtNonAdministrateur) {
    mode_restreint = true;
    droits_administrateur = false;
    FRM_menuprin f;
    f.Active();
    EXPECT_FALSE(Menu(f, "MNU_usines")->isEnabled());
    EXPECT_FALSE(Menu(f, "MNU_options")->isEnabled());
    EXPECT_FALSE(Menu(f, "MNU_droits")->isVisible());
    EXPECT_FALSE(Menu(f, "MNU_parametres")->isVisible());
    EXPECT_FALSE(Menu(f, "MNU_utilisateurs")->isVisible());
}

// Uses the count taken from the USINES table rather than a replaced one. A result of -1 means that
// no count could be made, which is distinct from 0 for an empty table.
TEST(FenetrePrincipale, CompteLesUsinesDeLaBasePropre) {
    configuration_site.base_usines_access = true;
    EXPECT_EQ(Compte_usines_base(), -1);  // no database open: the Transfert menu refuses
    base_usines = platform::Connexion::Cree_fichier(testsupport::Chemin("USINES.MDB"));
    base_usines->Execute(QStringLiteral("create table USINES (CODE_USINE integer, NOM_USINE text)"));
    // The doubled quote is SQL's way of writing one apostrophe, so the second name is stored as
    // L'ISLE. Two rows give the 2 expected below.
    base_usines->Execute(QStringLiteral("insert into USINES values (1, 'NORD'), (2, 'L''ISLE')"));
    FRM_menuprin f;
    f.Active();
    EXPECT_EQ(nb_usines, 2);
    // The connection is held by a global and would otherwise stay open after the test.
    base_usines.reset();
}

// An entry without a registered window is shown but greyed. Registration alone does not refresh
// the menus of a window already built, so Active() is called again after it.
TEST(FenetrePrincipale, EntreeSansFenetreGriseeJusquAEnregistrement) {
    FRM_menuprin f;
    f.Active();
    EXPECT_TRUE(Menu(f, "MNU_especes")->isVisible());
    EXPECT_FALSE(Menu(f, "MNU_especes")->isEnabled());
    EXPECT_FALSE(Menu(f, "MNU_usines")->isEnabled());
    Enregistre_fenetre(Fenetre_menu::Especes, [](QWidget*) {});
    Enregistre_fenetre(Fenetre_menu::Usines, [](QWidget*) {});
    f.Active();
    EXPECT_TRUE(Menu(f, "MNU_especes")->isEnabled());
    EXPECT_TRUE(Menu(f, "MNU_usines")->isEnabled());
}
