/*
 * Checks the users list, the user editor and the factory rights, from the functions that read and
 * write the tables up to windows driven by simulated keys and clicks. Tests that work on a
 * database file start with Base_fichier, which leaves the shared base_usines open on known rows;
 * one test keeps it null and goes through an ODBC source instead. Where a click brings up a
 * message or a modal window, the answers and the callback that drives the window are set before
 * the click. Effects are then checked in the widgets, in the recorded messages and in the tables.
 */
#include <gtest/gtest.h>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "common/odbc_sources.h"
#include "common/window_driver.h"
#include "foundation/own_database/own_database.h"
#include "foundation/own_database/own_db_fixture.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/own_database/schema_patches.h"
#include "foundation/users/rights_window.h"
#include "foundation/users/user_edit_window.h"
#include "foundation/users/user_rules.h"
#include "foundation/users/users_lookup.h"
#include "foundation/users/users_rights.h"
#include "foundation/users/users_window.h"
#include "foundation/widgets/grid_widget.h"

using namespace foundation;
using namespace owndb_test;
using platform::Reponse;
using testsupport::Controle;

namespace {

// Three factories and four users besides the Windows user (code 1, every right).
void Remplit(platform::Connexion& base) {
    // The codes do not follow the alphabet: sorted by name the factories come out as EST (30),
    // NORD (10), SUD (20), so a test that mixes up a grid row and a factory code fails.
    base.Execute("INSERT INTO USINES(CODE_USINE, NOM_USINE) VALUES (10, 'NORD'), (20, 'SUD'), (30, 'EST')");
    // Users 3 and 4 share a name on purpose, for the list order and the name checks. User 3 has a
    // NULL email and user 5 an empty one.
    base.Execute(
        "INSERT INTO UTILISATEUR(CODE_UTILISATEUR, LOGIN, NOM, EMAIL) VALUES "
        "(2, 'pmartin', 'MARTIN', 'p@x.fr'), (3, 'adurand', 'DURAND', NULL), "
        "(4, 'bdurand', 'DURAND', 'b@x.fr'), (5, 'cbernard', 'BERNARD', '')");
    // User 2 gets two factories and user 3 one; users 4 and 5 start without rights.
    base.Execute("INSERT INTO DROIT_UTILISATEUR(CODE_USINE, CODE_UTILISATEUR) VALUES (10, 2), (30, 2), (20, 3)");
}

// Returns void because ASSERT_TRUE compiles only in a function without a return value. The patches
// are applied before the bases are opened, and the rows are added last, through the connection
// that the opening set in base_usines.
void Base_fichier() {
    Site_fichier();
    ASSERT_TRUE(Applique_patches());
    ASSERT_TRUE(Ouverture_bases());
    // Row 1 is already there once the bases are open, so it is updated rather than inserted; the
    // name gives the list a predictable entry for it.
    base_usines->Execute("UPDATE UTILISATEUR SET NOM = 'DUPONT' WHERE CODE_UTILISATEUR = 1");
    Remplit(*base_usines);
}

// Texts in display order, so that one comparison checks both the content and the sorting of the
// list.
QStringList Entrees(QListWidget* liste) {
    QStringList e;
    for (int i = 0; i < liste->count(); ++i) e << liste->item(i)->text();
    return e;
}

}  // namespace

TEST(Utilisateurs, RecherchesEtEcrituresModeFichier) {
    Base_fichier();
    // User 2 holds factories 10 and 30, not 20.
    EXPECT_TRUE(Usine_autorisee(10, 2));
    EXPECT_FALSE(Usine_autorisee(20, 2));
    EXPECT_EQ(Renvoie_email_utilisateur(2), QStringLiteral("p@x.fr"));
    EXPECT_EQ(Renvoie_email_utilisateur(3), QString());   // Null
    EXPECT_EQ(Renvoie_email_utilisateur(99), QString());  // absent
    // The name is compared, not the login: a name equal to someone's login is free.
    EXPECT_TRUE(Nom_utilise_par_autre("durand", 3));
    // MARTIN is the name of user 2 itself, and the code passed as second argument is left out of
    // the search.
    EXPECT_FALSE(Nom_utilise_par_autre("MARTIN", 2));
    EXPECT_FALSE(Nom_utilise_par_autre("PMARTIN", 1));
    // Apostrophes go into the statements doubled.
    Met_a_jour_utilisateur(5, "D'ARC", "j'eanne@x.fr");
    // Name and email are joined in one query, so a single comparison shows that both came back
    // with one apostrophe each, not two.
    EXPECT_EQ(Valeur(*base_usines, "SELECT NOM || '|' || EMAIL FROM UTILISATEUR WHERE CODE_UTILISATEUR = 5"),
              QStringLiteral("D'ARC|j'eanne@x.fr"));
    // The stored name is D'ARC: the search ignores case and copes with the apostrophe as well.
    EXPECT_TRUE(Nom_utilise_par_autre("d'arc", 2));
    // User 3 held factory 20. Reading back 10 and 30 alone shows that the given list replaces the
    // old rights instead of adding to them.
    Ecrit_droits_utilisateur(3, {10, 30});
    EXPECT_EQ(Lit_droits_utilisateur(3), (std::vector<int>{10, 30}));
}

// Runs the same functions with base_usines null, so that each read and write has to go through the
// ODBC source named in the site configuration. The source is a SQLite file, filled beforehand and
// read back afterwards through connections of the test's own.
TEST(Utilisateurs, ModeSqlPasseParLaSource) {
    const QString fichier = testsupport::Chemin("source_usines.db");
    // The file is created and closed at once; it only has to exist before the source is declared
    // on it.
    platform::Connexion::Cree_fichier(fichier)->Ferme();
    testsupport::Ajoute_source_odbc("USINES_UTIL_SQLITE", testsupport::pilote_sqlite_odbc, {{"Database", fichier}});
    {
        // This connection serves to prepare the data and is closed before the code under test
        // opens the source.
        auto source = platform::Connexion::Ouvre_odbc("DSN=USINES_UTIL_SQLITE");
        Cree_schema_source(*source);
        // User 1 is inserted without a name here, which is why the check further down expects
        // <null> for it.
        source->Execute("INSERT INTO UTILISATEUR(CODE_UTILISATEUR, LOGIN) VALUES (1, 'jdupont')");
        Remplit(*source);
        source->Ferme();
    }
    Site_fichier();
    // Site_fichier has just prepared the configuration for file mode, so the two settings that
    // select the source are changed after it and before Ouverture_bases reads them.
    configuration_site.base_usines_access = false;
    configuration_site.DSN_USINES = QStringLiteral("USINES_UTIL_SQLITE");
    ASSERT_TRUE(Ouverture_bases());
    // With no file base open, the calls below cannot succeed by reading a file by mistake.
    ASSERT_FALSE(base_usines);

    EXPECT_TRUE(Usine_autorisee(30, 2));
    EXPECT_EQ(Renvoie_email_utilisateur(4), QStringLiteral("b@x.fr"));
    EXPECT_EQ(Lit_logins(), (QStringList{"adurand", "bdurand", "cbernard", "jdupont", "pmartin"}));
    Met_a_jour_utilisateur(3, "O'NEIL", "");
    // User 2 has two rights and user 4 none; the rows of both users and the rights of user 2 must
    // be gone afterwards.
    Supprime_utilisateurs({2, 4});
    Ecrit_droits_utilisateur(5, {20});
    // The editor's saving goes through the source too.
    EXPECT_TRUE(Login_utilise_par_autre("JDUPONT", 5));
    // The fields are code, login, name and email. The login keeps its case and its apostrophe,
    // while the name is stored in capitals: bernard becomes BERNARD.
    Saisie_utilisateur saisie{5, QStringLiteral("c'bernard"), QStringLiteral("bernard"), QStringLiteral("c@x.fr")};
    // An empty string means that the entry was saved; otherwise the result is the text of the
    // refusal.
    EXPECT_EQ(Enregistre_utilisateur(saisie), QString());
    auto verification = platform::Connexion::Ouvre_odbc("DSN=USINES_UTIL_SQLITE");
    // In SQL, joining a NULL to a text gives NULL, so without coalesce the whole line of user 1
    // would be lost.
    EXPECT_EQ(Lignes(*verification,
                     "SELECT CODE_UTILISATEUR || '|' || LOGIN || '|' || coalesce(NOM, '<null>') FROM UTILISATEUR "
                     "ORDER BY 1"),
              (QStringList{"1|jdupont|<null>", "3|adurand|O'NEIL", "5|c'bernard|BERNARD"}));
    EXPECT_EQ(Valeur(*verification, "SELECT count(*) FROM DROIT_UTILISATEUR WHERE CODE_UTILISATEUR IN (2, 4)"), "0");
    EXPECT_EQ(
        Valeur(*verification, "SELECT group_concat(CODE_USINE) FROM DROIT_UTILISATEUR WHERE CODE_UTILISATEUR = 5"),
        "20");
    verification->Ferme();
}

TEST(Utilisateurs, ListeRechercheEtSuppression) {
    Base_fichier();
    FRM_utilisateurs f;
    f.show();
    auto* liste = Controle<QListWidget>(&f, "LST_utilisateurs");
    auto* recherche = Controle<QLineEdit>(&f, "TXT_rechercher");
    // Two users with the same name side by side, each keeping its own code.
    EXPECT_EQ(Entrees(liste), (QStringList{"BERNARD - (cbernard)", "DUPONT - (jdupont)", "DURAND - (adurand)",
                                           "DURAND - (bdurand)", "MARTIN - (pmartin)"}));
    // Entries are sorted by name, then by login. The code travels in Qt::UserRole, since neither
    // the row number nor the name identifies a user.
    EXPECT_EQ(liste->item(2)->data(Qt::UserRole).toInt(), 3);
    EXPECT_EQ(liste->item(3)->data(Qt::UserRole).toInt(), 4);

    // The search selects the first entry that begins with the typed text: DU stops at DUPONT (row
    // 1), and the added R moves on to the first DURAND (row 2).
    QTest::keyClicks(recherche, "DU");
    EXPECT_EQ(liste->currentRow(), 1);
    QTest::keyClicks(recherche, "R");
    EXPECT_EQ(liste->currentRow(), 2);
    recherche->clear();
    // Starts from the last row, away from the DU entries, so that a search ignoring case would
    // visibly move the selection.
    liste->setCurrentRow(4);
    QTest::keyClicks(recherche, "du");  // case counts: nothing found, nothing moves
    EXPECT_EQ(liste->currentRow(), 4);

    // Clicking an entry copies its text into the box without searching.
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(liste->item(3)).center());
    EXPECT_EQ(recherche->text(), QStringLiteral("DURAND - (bdurand)"));
    EXPECT_EQ(liste->currentRow(), 3);

    // Nothing selected: nothing asked.
    liste->clearSelection();
    // clearSelection leaves the current row where it was, so this also shows that deletion goes by
    // the selected rows and not by the current one.
    Controle<QPushButton>(&f, "BUT_supprimer")->click();
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());

    // Three users: two confirmations, rights first, then the users.
    for (int r : {0, 2, 4}) liste->item(r)->setSelected(true);
    // Yes to the first question and No to the second: nothing may be deleted, and the list keeps
    // its five entries.
    testsupport::Messages::Repondre({Reponse::Oui, Reponse::Non});
    Controle<QPushButton>(&f, "BUT_supprimer")->click();
    EXPECT_EQ(liste->count(), 5);
    // Forgets the texts of the refused attempt, so that the comparison below sees the second
    // attempt alone.
    testsupport::Messages::Efface();
    // Two answers for the questions and one to close the final message. The three rows are still
    // selected after the refusal, so they are not selected again.
    testsupport::Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    Controle<QPushButton>(&f, "BUT_supprimer")->click();
    EXPECT_EQ(testsupport::Messages::Textes(),
              (QStringList{"Etes-vous vraiment sûr de vouloir supprimer ces utilisateurs ?",
                           "Ces utilisateurs seront définitivement supprimés, voulez vous vraiment faire cela ?",
                           "Utilisateurs effacés !"}));
    EXPECT_EQ(Entrees(liste), (QStringList{"DUPONT - (jdupont)", "DURAND - (bdurand)"}));
    // Rows 0, 2 and 4 were cbernard, adurand and pmartin, that is codes 5, 3 and 2, which leaves 1
    // and 4 in the table.
    EXPECT_EQ(Lignes(*base_usines, "SELECT CODE_UTILISATEUR FROM UTILISATEUR ORDER BY 1"), (QStringList{"1", "4"}));
    EXPECT_EQ(Valeur(*base_usines, "SELECT count(*) FROM DROIT_UTILISATEUR WHERE CODE_UTILISATEUR IN (2, 3, 5)"), "0");

    testsupport::Messages::Efface();
    liste->clearSelection();
    // Row 1 is now bdurand. With one user selected the three texts switch to the singular.
    liste->item(1)->setSelected(true);
    testsupport::Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    Controle<QPushButton>(&f, "BUT_supprimer")->click();
    EXPECT_EQ(testsupport::Messages::Textes(),
              (QStringList{"Etes-vous vraiment sûr de vouloir supprimer cet utilisateur ?",
                           "Cet utilisateur sera définitivement supprimé, voulez vous vraiment faire cela ?",
                           "Utilisateur effacé !"}));
    EXPECT_EQ(Entrees(liste), QStringList{"DUPONT - (jdupont)"});
}

TEST(Utilisateurs, ListeVideCacheLesControles) {
    Base_fichier();
    // The table is emptied before the window is built, because the window decides what to show
    // from what it reads.
    base_usines->Execute("DELETE FROM UTILISATEUR");
    FRM_utilisateurs f;
    f.show();
    // isHidden tells whether the widget itself was hidden; isVisible would also depend on its
    // parents.
    for (const char* nom : {"TXT_rechercher", "LST_utilisateurs", "BUT_modifier", "BUT_supprimer", "BUT_imprimer"})
        EXPECT_TRUE(f.findChild<QWidget*>(nom)->isHidden()) << nom;
    EXPECT_FALSE(Controle<QPushButton>(&f, "BUT_quitter")->isHidden());
}

// Opens the editor from the list and, in a single modal session, has three entries refused before
// a fourth is saved. The fields, the messages, the table and the refreshed list are checked once
// the editor has closed.
TEST(Utilisateurs, ModificationEtUniciteDuNom) {
    Base_fichier();
    FRM_utilisateurs f;
    f.show();
    auto* liste = Controle<QListWidget>(&f, "LST_utilisateurs");
    liste->setCurrentRow(4);  // MARTIN - (pmartin)
    // Collects what the editor shows while it is open; it is captured by reference and compared
    // after the click returns.
    QStringList vus;
    // Registered before BUT_modifier is clicked, because this callback has to fill in and close
    // the modal window which that click opens.
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* nom = Controle<QLineEdit>(w, "TXT_nom");
        vus << Controle<QLineEdit>(w, "TXT_login")->text() << nom->text()
            << Controle<QLineEdit>(w, "TXT_email")->text();
        EXPECT_TRUE(Controle<QLineEdit>(w, "TXT_code")->isHidden());
        // Another user's name (in lower case) is refused, the name of its own login is not.
        nom->setText(QStringLiteral(" durand "));
        Controle<QPushButton>(w, "BUT_valider")->click();
        // Read after the refusal: " durand " has become DURAND, so the name is trimmed and put in
        // capitals in the box even when it is not accepted.
        vus << nom->text();
        nom->setText(QString());
        // The name is now empty, which brings the second message; the window stays open after each
        // refusal.
        Controle<QPushButton>(w, "BUT_valider")->click();
        nom->setText(QStringLiteral("pmartin l'ancien"));
        Controle<QLineEdit>(w, "TXT_email")->setText(QStringLiteral("o'p@x.fr"));
        // Another user's login, whatever its case, is refused; a free one is saved, trimmed.
        auto* login = Controle<QLineEdit>(w, "TXT_login");
        login->setText(QStringLiteral("ADURAND"));
        Controle<QPushButton>(w, "BUT_valider")->click();
        login->setText(QStringLiteral(" p'martin "));
        // This entry is accepted, so it closes the editor and lets the click on BUT_modifier
        // return.
        Controle<QPushButton>(w, "BUT_valider")->click();
    });
    testsupport::Garde_fou();
    // One Ok for each of the three refusals; the successful save shows no message.
    testsupport::Messages::Repondre({Reponse::Ok, Reponse::Ok, Reponse::Ok});
    Controle<QPushButton>(&f, "BUT_modifier")->click();
    EXPECT_EQ(vus, (QStringList{"pmartin", "MARTIN", "p@x.fr", "DURAND"}));
    EXPECT_EQ(testsupport::Messages::Textes(),
              (QStringList{"Ce nom existe déjà pour un autre utilisateur !", "Le nom est obligatoire !",
                           "Ce login existe déjà pour un autre utilisateur !"}));
    // Login and name are trimmed or put in capitals as their own rules ask: the login keeps its
    // lower case, the name does not, and the email is stored as typed.
    EXPECT_EQ(
        Valeur(*base_usines, "SELECT LOGIN || '|' || NOM || '|' || EMAIL FROM UTILISATEUR WHERE CODE_UTILISATEUR = 2"),
        QStringLiteral("p'martin|PMARTIN L'ANCIEN|o'p@x.fr"));
    // The list is read again and the entry reselected.
    EXPECT_EQ(liste->currentItem()->text(), QStringLiteral("PMARTIN L'ANCIEN - (p'martin)"));
    // The user is now known by the new login.
    EXPECT_EQ(Renvoie_code_utilisateur(QStringLiteral("p'martin")), 2);
}

TEST(Utilisateurs, ReglesDeLEditeurSansFenetre) {
    Base_fichier();
    // Each case is a login, a name and the refusal expected for them; an empty refus means that
    // the entry must be saved.
    struct Cas {
        const char* login;
        const char* nom;
        const char* refus;
    } cas[] = {
        {"pmartin", "  ", "Le nom est obligatoire !"},
        {"pmartin", "bernard", "Ce nom existe déjà pour un autre utilisateur !"},
        {"  ", "MARTIN", "Le login est obligatoire !"},
        {"CBernard", "MARTIN", "Ce login existe déjà pour un autre utilisateur !"},
        // A login holding what would end a statement written as text is stored as typed.
        {"x' OR '1'='1", "martin", ""},
    };
    // Every case is tried on user 2, one after the other, so the row read afterwards comes from
    // the last case, the one that is accepted.
    for (const Cas& c : cas) {
        Saisie_utilisateur s{2, QString::fromUtf8(c.login), QString::fromUtf8(c.nom), QStringLiteral("m@x.fr")};
        // The expected messages contain accented letters, hence fromUtf8 rather than a Latin-1
        // conversion.
        EXPECT_EQ(Enregistre_utilisateur(s), QString::fromUtf8(c.refus)) << c.login << " / " << c.nom;
    }
    // The whole table is compared, to show that the login with quotes changed row 2 and no other.
    // The login of user 1 is read from the table instead of being written here, so the check does
    // not depend on it.
    EXPECT_EQ(Lignes(*base_usines, "SELECT CODE_UTILISATEUR || '|' || LOGIN || '|' || NOM FROM UTILISATEUR ORDER BY 1"),
              (QStringList{
                  "1|" + Valeur(*base_usines, "SELECT LOGIN FROM UTILISATEUR WHERE CODE_UTILISATEUR = 1") + "|DUPONT",
                  "2|x' OR '1'='1|MARTIN", "3|adurand|DURAND", "4|bdurand|DURAND", "5|cbernard|BERNARD"}));
    // Its own login and name are free for the user itself.
    Saisie_utilisateur meme{5, QStringLiteral("CBERNARD"), QStringLiteral("bernard"), QString()};
    // Both values differ from the stored ones by case at most, and they belong to user 5, so
    // neither uniqueness check may refuse them.
    EXPECT_EQ(Enregistre_utilisateur(meme), QString());
}

TEST(Utilisateurs, BoutonsDeLaListeAvecDeLaPlaceAutourDeLeurTexte) {
    Base_fichier();
    FRM_utilisateurs f;
    f.show();
    // Lets Qt carry out the pending layout work, so that the sizes measured below are the final
    // ones.
    QCoreApplication::processEvents();
    for (const char* nom : {"BUT_modifier", "BUT_supprimer", "BUT_imprimer", "BUT_quitter"}) {
        auto* b = Controle<QPushButton>(&f, nom);
        // The ampersand marks the shortcut letter and is not drawn as such, so it must not count
        // in the width.
        const int texte = b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&'));
        // Asks for at least 24 pixels beyond the text: a caption 60 pixels wide needs a button of
        // 84 or more.
        EXPECT_GE(b->width(), texte + 24) << nom;
        EXPECT_TRUE(f.rect().contains(b->geometry())) << nom;
    }
}

TEST(Utilisateurs, SousUnAutreNomLaListeDemandeLeMotDePasse) {
    Base_fichier();
    // The password is asked for when the program runs under this other name, so the name is set
    // before the list is requested.
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL_ETIQ"));
    configuration_site.PASSWORD = QStringLiteral("ABC");
    // Becomes true only if the next modal window after the password is the users list itself.
    bool liste_ouverte = false;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        // The password set above is ABC, so zz must be refused with a single message.
        QTest::keyClicks(Controle<QLineEdit>(w, "TXT_motpasse"), "zz");
        Controle<QPushButton>(w, "BUT_OK")->click();
        // Should the list open anyway (whenever it comes, up to the test's end), close it.
        testsupport::Sur_fenetre_modale([&](QWidget* w2) {
            liste_ouverte = w2->objectName() == QLatin1String("FRM_utilisateurs");
            static_cast<QDialog*>(w2)->reject();
        });
    });
    testsupport::Garde_fou();
    testsupport::Messages::Repondre(Reponse::Ok);
    Ouvre_utilisateurs(nullptr);
    EXPECT_FALSE(liste_ouverte);
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Mot de passe incorrect, impossible de continuer !"});
}

TEST(Droits, GrilleTousAucuneEtValider) {
    Base_fichier();
    FRM_droits f;
    f.show();
    auto* grille = Controle<Grille>(&f, "GRD_droit");
    auto* utilisateur = Controle<QComboBox>(&f, "CBX_user");
    auto* quitter = Controle<QPushButton>(&f, "BUT_quitter");
    ASSERT_NE(grille, nullptr);
    // Row 0 is the heading, followed by the three factories sorted by name. Column 1 holds the
    // code, column 2 the name and column 3 the tick.
    EXPECT_EQ(grille->Nb_lignes(), 4);
    EXPECT_EQ(grille->Texte(1, 2), QStringLiteral("EST"));
    EXPECT_EQ(grille->Texte(1, 1), QStringLiteral("30"));
    // The code column has no width: it is there for the program to read, not for the user to see.
    EXPECT_EQ(grille->Largeur_colonne(1), 0);
    EXPECT_TRUE(Controle<QGroupBox>(&f, "FRA_droits")->isHidden());

    testsupport::Messages::Repondre(Reponse::Ok);
    Controle<QPushButton>(&f, "BUT_ok")->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Choisissez d'abord un utilisateur !"});

    utilisateur->setCurrentIndex(utilisateur->findText("pmartin"));
    Controle<QPushButton>(&f, "BUT_ok")->click();
    EXPECT_FALSE(Controle<QGroupBox>(&f, "FRA_droits")->isHidden());
    // While rights are being edited the user frame is locked, so the ticks on screen keep
    // belonging to the user who was chosen.
    EXPECT_FALSE(Controle<QGroupBox>(&f, "FRA_utilisateur")->isEnabled());
    EXPECT_EQ(quitter->text(), QStringLiteral("&Abandon"));
    // Rows are EST, NORD, SUD and pmartin holds 30 and 10, hence two ticks and an empty cell.
    EXPECT_EQ((QStringList{grille->Texte(1, 3), grille->Texte(2, 3), grille->Texte(3, 3)}),
              (QStringList{"X", "X", ""}));

    // Valider without a change writes nothing (the rows keep their order in the table).
    base_usines->Execute(
        "CREATE TRIGGER compte AFTER DELETE ON DROIT_UTILISATEUR BEGIN "
        "INSERT INTO INFOS_BASE(DATE_SAUVEGARDE) VALUES ('ecrit'); END");
    // The trigger adds a row to INFOS_BASE for each right deleted. The count is taken first
    // because the table may already hold rows.
    const QString avant = Valeur(*base_usines, "SELECT count(*) FROM INFOS_BASE");
    Controle<QPushButton>(&f, "BUT_valider")->click();
    EXPECT_EQ(Valeur(*base_usines, "SELECT count(*) FROM INFOS_BASE"), avant);
    EXPECT_EQ(quitter->text(), QStringLiteral("&Quitter"));
    EXPECT_TRUE(Controle<QGroupBox>(&f, "FRA_droits")->isHidden());

    // Aucune, then Abandon: the question, No keeps the rights on screen.
    Controle<QPushButton>(&f, "BUT_ok")->click();
    // Removing the ticks makes a change that is not saved, which is what brings up the question on
    // Abandon.
    Controle<QPushButton>(&f, "BUT_aucune")->click();
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre(Reponse::Non);
    quitter->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Voulez-vous abandonner les changements effectués ?"});
    EXPECT_FALSE(Controle<QGroupBox>(&f, "FRA_droits")->isHidden());

    // Tous then a click on one tick and the space bar on another, then Valider.
    Controle<QPushButton>(&f, "BUT_tous")->click();
    // Row 2 is NORD (10). With all three factories ticked, the space bar removes that one, leaving
    // 20 and 30 to be saved.
    grille->Fixe_cellule(2, 3);
    QTest::keyClick(grille, Qt::Key_Space);
    EXPECT_EQ(grille->Texte(2, 3), QString());
    Controle<QPushButton>(&f, "BUT_valider")->click();
    EXPECT_EQ(Lignes(*base_usines, "SELECT CODE_USINE FROM DROIT_UTILISATEUR WHERE CODE_UTILISATEUR = 2 ORDER BY 1"),
              (QStringList{"20", "30"}));
    EXPECT_EQ(quitter->text(), QStringLiteral("&Quitter"));

    // A login not in the table: code 0, an empty grid of ticks.
    base_usines->Execute("DELETE FROM UTILISATEUR WHERE CODE_UTILISATEUR = 5");
    utilisateur->setCurrentIndex(utilisateur->findText("cbernard"));
    Controle<QPushButton>(&f, "BUT_ok")->click();
    EXPECT_EQ(Controle<QLineEdit>(&f, "TXT_code")->text(), QStringLiteral("0"));
    EXPECT_TRUE(Usines_cochees(*grille).empty());
    // Nothing was changed, so the first click leaves the editing without a question and the second
    // one closes the window.
    quitter->click();
    testsupport::Garde_fou();
    quitter->click();
    EXPECT_FALSE(f.isVisible());
}

TEST(Droits, LeCadreUtilisateurGardeSaHauteurEnHaut) {
    Base_fichier();
    FRM_droits f;
    f.show();
    QCoreApplication::processEvents();
    // Taken before a user is chosen: showing the rights frame must not make the window grow.
    const QSize taille = f.size();
    auto* cadre = Controle<QGroupBox>(&f, "FRA_utilisateur");
    auto* droits = Controle<QGroupBox>(&f, "FRA_droits");
    // Choosing a user: the frame at the top, at its own height, not stretched over the window.
    EXPECT_TRUE(f.rect().contains(cadre->geometry()));
    // A margin of 4 pixels over the frame's natural height is allowed; more would mean that the
    // layout stretches it.
    EXPECT_LE(cadre->height(), cadre->sizeHint().height() + 4);
    EXPECT_LT(cadre->geometry().top(), f.height() / 4);
    auto* utilisateur = Controle<QComboBox>(&f, "CBX_user");
    utilisateur->setCurrentIndex(utilisateur->findText("pmartin"));
    Controle<QPushButton>(&f, "BUT_ok")->click();
    // The rights frame has just appeared, so the layout must run again before positions are
    // compared.
    QCoreApplication::processEvents();
    // Editing: both frames inside the window, one under the other, the window unchanged.
    EXPECT_EQ(f.size(), taille);
    EXPECT_LE(cadre->height(), cadre->sizeHint().height() + 4);
    EXPECT_TRUE(f.rect().contains(droits->geometry()));
    EXPECT_GE(droits->geometry().top(), cadre->geometry().bottom());
    for (const char* nom : {"BUT_tous", "BUT_aucune", "BUT_valider"})
        EXPECT_TRUE(droits->rect().contains(Controle<QPushButton>(&f, nom)->geometry())) << nom;
}

TEST(Droits, GlisserSurLesCochesBasculeChaqueLigne) {
    Modele_grille g;
    // Works on the grid model alone, without a window. The names are already in order, so row n
    // holds factory n.
    Prepare_grille_droits(g, {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}, {5, "E"}, {6, "F"}});
    Marque_droits(g, {2, 4});
    EXPECT_EQ(Usines_cochees(g), (std::vector<int>{2, 4}));
    // Rows 2 to 5 with 2 and 4 ticked: 3 and 5 ticked after the drag.
    for (int l = 2; l <= 5; ++l) Bascule_droit(g, l);
    EXPECT_EQ(Usines_cochees(g), (std::vector<int>{3, 5}));

    // What a release of the mouse toggles: a span in the tick column only.
    struct Cas {
        // The start and the end of the drag, then the rows expected; premiere greater than
        // derniere, as in 1 and 0, stands for an empty span.
        int ligne, colonne, ligne_sel, colonne_sel, premiere, derniere;
    } cas[] = {
        {2, 3, 5, 3, 2, 5},  // downwards
        {5, 3, 2, 3, 2, 5},  // upwards
        {3, 3, 3, 3, 1, 0},  // a single row: left to the click
        {2, 2, 5, 3, 1, 0},  // started in the names
        {2, 3, 5, 2, 1, 0},  // ended in the names
    };
    for (const Cas& k : cas) {
        // The current cell is where the drag began and the selection's other corner is where it
        // ended, so an upward drag from 5 to 2 must still give rows 2 to 5.
        g.Fixe_cellule(k.ligne, k.colonne);
        g.Fixe_selection(k.ligne_sel, k.colonne_sel);
        const Plage_lignes p = Lignes_a_basculer(g);
        if (k.premiere > k.derniere) {
            EXPECT_TRUE(p.Vide()) << k.ligne << "," << k.colonne << " -> " << k.ligne_sel << "," << k.colonne_sel;
        } else {
            EXPECT_EQ(p.premiere, k.premiere);
            EXPECT_EQ(p.derniere, k.derniere);
        }
    }
}

TEST(Droits, GlisserALaSouris) {
    Base_fichier();
    // Added before the window is built, to get five rows to drag over.
    base_usines->Execute("INSERT INTO USINES(CODE_USINE, NOM_USINE) VALUES (40, 'OUEST'), (50, 'PLAINE')");
    FRM_droits f;
    f.show();
    QCoreApplication::processEvents();
    auto* grille = Controle<Grille>(&f, "GRD_droit");
    Controle<QComboBox>(&f, "CBX_user")->setCurrentIndex(Controle<QComboBox>(&f, "CBX_user")->findText("adurand"));
    Controle<QPushButton>(&f, "BUT_ok")->click();
    // EST, NORD, OUEST, PLAINE, SUD: ticks on rows 2 and 4.
    Marque_droits(*grille, {10, 50});
    // adurand's own right, SUD, is no longer ticked: Marque_droits replaces the ticks. Otherwise
    // the drag would untick row 5 instead of ticking it.
    QCoreApplication::processEvents();
    // Centre of the tick cell of a row, in the coordinates of the viewport, which is where the
    // mouse events are sent.
    auto centre = [&](int ligne) { return grille->visualRect(grille->model()->index(ligne, 3)).center(); };
    QTest::mousePress(grille->viewport(), Qt::LeftButton, {}, centre(2));
    // The pointer passes over row 4 before reaching row 5, so the drag arrives in steps; a row
    // crossed on the way must still be toggled once.
    QTest::mouseMove(grille->viewport(), centre(4));
    QTest::mouseMove(grille->viewport(), centre(5));
    QTest::mouseRelease(grille->viewport(), Qt::LeftButton, {}, centre(5));
    // EST, NORD, OUEST, PLAINE, SUD: rows 3 and 5 are now ticked.
    EXPECT_EQ(Usines_cochees(*grille), (std::vector<int>{40, 20}));
    // A single click toggles its row.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(grille->viewport(), Qt::LeftButton, {}, centre(1));
    EXPECT_EQ(grille->Texte(1, 3), QStringLiteral("X"));
}
