// The program's second main road on the demo: a user opens L'ISLE in the transfer window, selects
// two of its labels to send (a bulk label and a bag label), clicks ">>>" of the label tab, and the
// bulk label's file lands in L'ISLE's label folder, the bag label's on its FTP server with a
// confirmation mail; both are recorded as sent and move to "Déjà envoyées". PONTIVY's labels go
// into its factory system's label table and, as documents, to its sales representatives.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/demo.h"
#include "app/demo_fixture.h"
#include "app/wiring.h"
#include "common/ftp_server.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "common/window_driver.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "factories/record/factory_writer.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/main_window_load.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "labels/label_file/label_file.h"
#include "platform/database/database.h"
#include "platform/text/textfile.h"
#include "platform/ui/printing.h"
#include "transfer/dispatch/pending_ftp.h"
#include "transfer/lists/list_lines.h"

using namespace foundation;
using testsupport::Messages;

namespace {

// The build tree named by PIRANDEL_BINARY_DIR wins: "/b" gives "/b/src/app". Without it the path
// goes two folders up from the test executable, so "/b/tests/app" also gives "/b/src/app"; that
// fallback holds only while the executable sits two levels below the build root.
QString Dossier_programmes_construits() {
    const QString construction = qEnvironmentVariable("PIRANDEL_BINARY_DIR");
    if (!construction.isEmpty()) return construction + QStringLiteral("/src/app");
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/app")).absolutePath();
}

// Copies the row texts in display order, so they can still be compared once the list has changed
// or its window is closed. An empty list gives an empty result; a null pointer is not accepted.
QStringList Lignes(const QListWidget* liste) {
    QStringList l;
    for (int i = 0; i < liste->count(); ++i) l << liste->item(i)->text();
    return l;
}

}  // namespace

// The sending is played inside the callback given to Sur_fenetre_modale, while the transfer window
// is open; it only gathers texts and lists into local variables. The checks on files, mails and
// database rows come after the menu action has returned.
TEST(DemonstrationEnvoiEtiquettes, LIsleEnvoieSesEtiquettesVracEtSac) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    // The server is built with the demo's own user and password constants, not copies of them, so
    // a change of the demo's login cannot leave this test behind.
    testsupport::Serveur_ftp ftp(QStringLiteral("ftp_demo"), QString::fromLatin1(app::utilisateur_ftp_demo),
                                 QString::fromLatin1(app::mot_de_passe_ftp_demo));
    ASSERT_TRUE(ftp.Demarre());

    // The process id makes the name different for each test process, so two of them running at
    // once do not compete for the same name. It is set before the main window is loaded.
    nom_verrou_instance = QStringLiteral("pirandel-demo-etiquettes-%1").arg(QCoreApplication::applicationPid());
    // On Unix, Qt takes its temporary folder from TMPDIR, so temporary files made from here on go
    // to the test's folder. The variable belongs to the process and keeps this value after the
    // test.
    qputenv("TMPDIR", testsupport::Dossier_test().toUtf8());
    // The final slash is needed: the paths below are made by joining text straight onto this one,
    // as in dossier + "TEMP/livraisons/".
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    ASSERT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();
    app::Enregistre_fenetres();
    FRM_menuprin principale;
    // The folder is joined to "-R" in a single argument, so a blank in its path cannot split it.
    // Any other outcome than Continuer ends the test before the window is shown.
    ASSERT_EQ(Charge_fenetre_principale(principale, {QStringLiteral("-R") + dossier, QStringLiteral("-T")}),
              Issue_demarrage::Continuer);
    principale.show();
    principale.Active();

    // Declared outside the callback because they are read after the window has closed, when its
    // widgets can no longer be relied on.
    QStringList choisies, messages, restent, envoyees;
    bool bouton_actif = false;
    // Must be registered before the menu action is triggered. A fatal ASSERT in here would leave
    // the lambda and not the test, with the window still open, so the fatal checks wait until
    // after the window.
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* usines = w->findChild<QComboBox*>(QStringLiteral("CBX_usine"));
        // findText gives -1 for a name that is not in the list, and setCurrentIndex(-1) then
        // leaves no factory chosen; a renamed factory shows up as failures further down.
        usines->setCurrentIndex(usines->findText(QStringLiteral("L'ISLE")));
        // The server addresses are replaced after this click and not before: from here on
        // factories::usine is expected to hold L'ISLE's record, as the check on its FTP address
        // shows.
        w->findChild<QPushButton*>(QStringLiteral("BUT_usine"))->click();
        // The demo's servers, at the test's ports.
        foundation::repertoire_programme = Dossier_programmes_construits();
        auto& site = foundation::configuration_site;
        site.ADRESSE_SMTP = smtp.Adresse();
        auto& u = factories::usine;
        // The demo's own address is checked before it is overwritten, otherwise a wrong value in
        // the demo's data would be hidden by the test's. Entry 2 is the destination of the bag
        // labels; entry 1 serves the bulk ones.
        EXPECT_EQ(u.FTP_FICHIER_ETIQ_DEST[2], QStringLiteral("ftp://127.0.0.1:%1/lisle").arg(app::port_ftp_demo));
        // Changed in memory only, the stored record keeps the demo's address. The "/lisle" part
        // must stay, as the file is looked for in that folder of the server.
        u.FTP_FICHIER_ETIQ_DEST[2] = QStringLiteral("ftp://") + ftp.Hote() + QStringLiteral("/lisle");

        // The label tab is found by its position, 1 being the second tab; a tab inserted before it
        // would break this step.
        w->findChild<QTabWidget*>(QStringLiteral("SST_chemins"))->setCurrentIndex(1);
        auto* a_envoyer = w->findChild<QListWidget*>(QStringLiteral("LST_code_0"));
        // A bulk label and the bag label.
        for (int i = 0; i < a_envoyer->count(); ++i) {
            // The row holds more than the code, so it is parsed and the code compared whole, not
            // searched for in the text.
            const QString code = transfer::Lit_ligne_etiquette(a_envoyer->item(i)->text()).code_produit;
            if (code != QLatin1String("E22001") && code != QLatin1String("22003")) continue;
            // The selection is added to row by row, which needs a list that accepts several
            // selected rows. The codes found are noted so that a missing label is told apart from
            // a failed sending.
            a_envoyer->item(i)->setSelected(true);
            choisies << code;
        }
        auto* envoi = w->findChild<QPushButton*>(QStringLiteral("BUT_transfert_1"));
        // Read before the click, because click() does nothing on a disabled button: without this
        // the test would only show that no message came.
        bouton_actif = envoi->isEnabled();
        Messages::Efface();
        // The answers are queued before the click, since the boxes come up while click() is still
        // running. Three are given for the two boxes expected, so that one box too many ends in a
        // failed comparison of the texts.
        Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
        envoi->click();
        // Texts and lists are copied now, before the factory is left, as leaving it can ask a
        // question of its own and change what the window shows.
        messages = Messages::Textes();
        restent = Lignes(a_envoyer);
        envoyees = Lignes(w->findChild<QListWidget*>(QStringLiteral("LST_code_1")));
        // With three answers queued and two boxes shown, one Ok is left over. It must go before
        // Oui is queued, or the question on leaving would receive that Ok first.
        Messages::Reponses_en_attente().clear();
        Messages::Repondre(platform::Reponse::Oui);
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();  // leave the factory
        // The same button leaves the factory, then closes the window. The second click is made
        // only if this window is still the active modal one, in case the first has already closed
        // it.
        if (QApplication::activeModalWidget() == w)
            w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();  // close the window
    });
    // Set before the trigger, which does not return as long as the transfer window stays open.
    testsupport::Garde_fou(60000);
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();
    // The queue of answers is shared by the tests of the process; an Oui that no question took
    // must not answer a box of the next test.
    Messages::Reponses_en_attente().clear();

    EXPECT_TRUE(bouton_actif);
    // Fatal, because with a label missing from the list, or listed twice, the checks that follow
    // would say nothing about the sending.
    ASSERT_EQ(choisies.size(), 2) << choisies.join(" ").toStdString();
    const QString vrac = QStringLiteral("E22001"), sac = QStringLiteral("22003");
    const QString etiquettes = dossier + QStringLiteral("TEMP/livraisons/L'ISLE/etiquettes/");
    // The order counts: the folder's box comes before the server's. The first names the file with
    // its extension, the second only the label's code, although the file on the server is
    // 22003.LLB.
    EXPECT_EQ(messages, (QStringList{"Le fichier " + vrac + ".LLB a été créé sous " + etiquettes + " !",
                                     "Le fichier " + sac + " a été créé sous ftp://" + ftp.Hote() + "/lisle !"}));

    // The bulk label in the folder, the bag label on the server, each a whole label file of its own.
    labels::Lignes_simplifiees lignes;
    // The count of lines read must be above zero before front() is used, which is undefined on an
    // empty list.
    ASSERT_GT(labels::Lit_etiquette_simplifiee(etiquettes + vrac + ".LLB", lignes), 0);
    EXPECT_EQ(lignes.front().code_produit, vrac);
    EXPECT_NE(lignes.front().type_etiquette, QStringLiteral("S"));
    // The bag label must not have been written to the bulk labels' folder as well.
    EXPECT_FALSE(QFile::exists(etiquettes + sac + ".LLB"));
    // The same variable is read into again: finding the bag label's code in front also shows that
    // the bulk label's lines read before are gone.
    ASSERT_GT(labels::Lit_etiquette_simplifiee(ftp.Racine() + "lisle/" + sac + ".LLB", lignes), 0);
    EXPECT_EQ(lignes.front().code_produit, sac);
    EXPECT_EQ(lignes.front().type_etiquette, QStringLiteral("S"));
    // Nothing is left to leave with a later sending.
    EXPECT_TRUE(QDir(dossier + "TEMP/TEMP22/").entryList({"*.LLB", "*.LLS"}, QDir::Files).isEmpty());

    // The bag destination's confirmation.
    const auto recus = smtp.Messages(1);
    ASSERT_EQ(recus.size(), 1);
    EXPECT_EQ(recus[0].Entete("subject"), QStringLiteral("Envoi d'étiquettes pour l'usine de L'ISLE"));
    EXPECT_TRUE(recus[0].Entete("to").contains(QLatin1String("etiquettes.sacs@demo.invalid")));
    EXPECT_TRUE(recus[0].corps.contains(sac)) << recus[0].corps.toStdString();

    // Both are recorded as sent and moved to "Déjà envoyées".
    ASSERT_EQ(restent.size(), 1);
    EXPECT_EQ(transfer::Lit_ligne_etiquette(restent[0]).code_produit, QStringLiteral("E22002"));
    // At least two and not exactly two, as the list may also show labels sent earlier. The two
    // just sent are expected in its first two rows.
    ASSERT_GE(envoyees.size(), 2);
    QStringList haut = {transfer::Lit_ligne_etiquette(envoyees[0]).code_produit,
                        transfer::Lit_ligne_etiquette(envoyees[1]).code_produit};
    // The order of the two labels within one sending is left open. Once sorted, 22003 comes before
    // E22001, as digits sort before letters.
    haut.sort();
    EXPECT_EQ(haut, (QStringList{sac, vrac}));
    // Read through a connection of its own, so the check sees what was stored and not what the
    // window remembers.
    auto formulation = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("FORMULATION.DB"),
                                                                   QStringLiteral("ORBEN"));
    // L'ISLE is 22 in this table, while its factory record is read under number 2. A label counts
    // as sent once DATE_ENVOI is filled, so E22002 must not appear here.
    EXPECT_EQ(testsupport::Lignes(formulation, QStringLiteral("SELECT CODE_ETIQUETTE FROM VESTRIM_ECHELLE_ETIQ "
                                                              "WHERE CODE_USINE = 22 AND DATE_ENVOI IS NOT NULL "
                                                              "ORDER BY CODE_ETIQUETTE")),
              (QStringList{sac, vrac}));
}

// A new user's bad day at L'ISLE: its factory's FTP server answers "226" but keeps only the first 40
// bytes of each file. The user sends a bulk label and the bag label: the bulk label lands in its
// folder, and one box, after it, says which label waits, for which server (without its password),
// where, and why; the bag label stays among the labels to send. The next day, the server mended,
// the user sends another bulk label: the bag label leaves with it, whole, is said to have left, and
// both move to "Déjà envoyées".
TEST(DemonstrationEnvoiEtiquettes, LIsleServeurQuiGardeUnePartieDuFichier) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    testsupport::Serveur_ftp ftp(QStringLiteral("ftp_demo"), QString::fromLatin1(app::utilisateur_ftp_demo),
                                 QString::fromLatin1(app::mot_de_passe_ftp_demo));
    ASSERT_TRUE(ftp.Demarre());
    // Declared after the two servers, so it is destroyed before them and they are still there for
    // as long as the main window exists.
    FRM_menuprin principale;
    const QString dossier = Demarre_demo(principale);

    QStringList premier, second, restent, envoyees;
    QString adresse;
    // Sets the state of every row, selected or not, so an earlier choice never carries over. This
    // matters for the second sending: 22003 is still in the list but is unselected when E22002 is
    // chosen.
    const auto choisit = [](QListWidget* liste, const QStringList& codes) {
        for (int i = 0; i < liste->count(); ++i)
            liste->item(i)->setSelected(
                codes.contains(transfer::Lit_ligne_etiquette(liste->item(i)->text()).code_produit));
    };
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* usines = w->findChild<QComboBox*>(QStringLiteral("CBX_usine"));
        usines->setCurrentIndex(usines->findText(QStringLiteral("L'ISLE")));
        w->findChild<QPushButton*>(QStringLiteral("BUT_usine"))->click();
        foundation::repertoire_programme = Dossier_programmes_construits();
        foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
        auto& u = factories::usine;
        u.FTP_FICHIER_ETIQ_DEST[2] = QStringLiteral("ftp://") + ftp.Hote() + QStringLiteral("/lisle");
        // Kept for after the window: the waiting folder is worked out from this address, so it
        // must be exactly the one the sending used.
        adresse = u.FTP_FICHIER_ETIQ_DEST[2];
        w->findChild<QTabWidget*>(QStringLiteral("SST_chemins"))->setCurrentIndex(1);
        auto* a_envoyer = w->findChild<QListWidget*>(QStringLiteral("LST_code_0"));
        auto* envoi = w->findChild<QPushButton*>(QStringLiteral("BUT_transfert_1"));

        // The limit must stay below the size of the label's file for the upload to count as cut
        // short, and the same 40 is expected in the text of the box.
        ftp.Tronque_les_envois(40);
        choisit(a_envoyer, {QStringLiteral("E22001"), QStringLiteral("22003")});
        Messages::Efface();
        Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
        envoi->click();
        premier = Messages::Textes();
        Messages::Reponses_en_attente().clear();
        QStringList codes;
        // Taken between the two sendings, since 22003 leaves this list with the second.
        for (const QString& l : Lignes(a_envoyer)) codes << transfer::Lit_ligne_etiquette(l).code_produit;
        restent = codes;

        // The server is mended before the second click, so the waiting file and the newly chosen
        // one both meet a working server.
        ftp.Retablit();
        choisit(a_envoyer, {QStringLiteral("E22002")});
        second = Envoie_et_quitte(w, QStringLiteral("BUT_transfert_1"),
                                  {platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
        // Read after the factory has been left: this relies on the list still existing, and still
        // being filled, until the callback ends.
        envoyees = Lignes(w->findChild<QListWidget*>(QStringLiteral("LST_code_1")));
    });
    testsupport::Garde_fou(60000);
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();
    Messages::Reponses_en_attente().clear();

    const QString etiquettes = dossier + QStringLiteral("TEMP/livraisons/L'ISLE/etiquettes/");
    const QString attente = transfer::Dossier_attente_ftp(adresse);
    // Fatal, as both boxes are then read by index: first the file that reached its folder, then
    // the label that waits.
    ASSERT_EQ(premier.size(), 2) << premier.join("\n---\n").toStdString();
    EXPECT_EQ(premier[0], "Le fichier E22001.LLB a été créé sous " + etiquettes + " !");
    // Only the start is compared, up to "40 octets des ", so the test does not depend on what ends
    // the sentence.
    EXPECT_TRUE(
        premier[1].startsWith("Problème de transfert FTP !\n\nL'étiquette 22003 attend son envoi FTP vers "
                              "ftp://" +
                              ftp.Hote() + "/lisle dans " + attente +
                              " : Pirandel essaiera de l'envoyer au prochain envoi, elle n'est pas marquée "
                              "envoyée !\nCause : Le serveur n'a gardé que 40 octets des "))
        << premier[1].toStdString();
    // Searched for in the whole box, so it also covers the cause, whose end the comparison above
    // leaves out.
    EXPECT_FALSE(premier[1].contains(QString::fromLatin1(app::mot_de_passe_ftp_demo)));
    EXPECT_TRUE(restent.contains(QStringLiteral("22003"))) << restent.join(' ').toStdString();
    EXPECT_FALSE(restent.contains(QStringLiteral("E22001"))) << restent.join(' ').toStdString();

    // 22003 was not selected this time, so the second box can only come from the waiting folder.
    // The chosen label is announced first.
    EXPECT_EQ(second, (QStringList{"Le fichier E22002.LLB a été créé sous " + etiquettes + " !",
                                   "L'étiquette 22003, en attente depuis un envoi précédent, est partie avec cet "
                                   "envoi !"}));
    labels::Lignes_simplifiees lignes;
    // A full read with the right code shows that the 40 bytes left by the first attempt were
    // replaced by a readable label.
    ASSERT_GT(labels::Lit_etiquette_simplifiee(ftp.Racine() + "lisle/22003.LLB", lignes), 0);
    EXPECT_EQ(lignes.front().code_produit, QStringLiteral("22003"));
    // Nothing may stay behind in the waiting folder, or the next sending would send the label
    // again.
    EXPECT_TRUE(QDir(attente).entryList({"*.LLB"}, QDir::Files).isEmpty());
    QStringList deja;
    for (const QString& l : envoyees) deja << transfer::Lit_ligne_etiquette(l).code_produit;
    for (const QString& code : {QStringLiteral("E22001"), QStringLiteral("E22002"), QStringLiteral("22003")})
        EXPECT_TRUE(deja.contains(code)) << code.toStdString() << " " << deja.join(' ').toStdString();
}

// PONTIVY takes its labels as rows into the label table of its factory system MOVANE, and sends
// each label's document to both of its sales representatives: the rows are written, the
// documents land in PONTIVY's documents folder and leave by mail, and the labels are recorded as
// sent.
TEST(DemonstrationEnvoiEtiquettes, PontivyEcritSesEtiquettesDansMovane) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    FRM_menuprin principale;
    const QString dossier = Demarre_demo(principale);

    QStringList choisies, messages;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* usines = w->findChild<QComboBox*>(QStringLiteral("CBX_usine"));
        usines->setCurrentIndex(usines->findText(QStringLiteral("PONTIVY")));
        w->findChild<QPushButton*>(QStringLiteral("BUT_usine"))->click();
        // Only the mail server is replaced: PONTIVY's labels go to a database and out by mail, so
        // no FTP address is involved.
        foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
        // The demo's models, as the run command gives them (-M).
        foundation::repertoire_modeles = dossier;
        w->findChild<QTabWidget*>(QStringLiteral("SST_chemins"))->setCurrentIndex(1);
        auto* a_envoyer = w->findChild<QListWidget*>(QStringLiteral("LST_code_0"));
        for (int i = 0; i < a_envoyer->count(); ++i) {
            const QString code = transfer::Lit_ligne_etiquette(a_envoyer->item(i)->text()).code_produit;
            if (code != QLatin1String("E27001") && code != QLatin1String("E27002")) continue;
            a_envoyer->item(i)->setSelected(true);
            choisies << code;
        }
        // Two answers are given for the single box expected: the sending is announced once, not
        // once a label.
        messages =
            Envoie_et_quitte(w, QStringLiteral("BUT_transfert_1"), {platform::Reponse::Ok, platform::Reponse::Ok});
    });
    testsupport::Garde_fou(60000);
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();
    Messages::Reponses_en_attente().clear();

    ASSERT_EQ(choisies.size(), 2) << choisies.join(" ").toStdString();
    EXPECT_EQ(messages, QStringList{"Etiquettes envoyées à Nutriciel !"});
    auto movane =
        platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("MOVANE.DB"), QStringLiteral("movane"));
    // This is the testsupport function that runs a query, not the Lignes above that reads a list
    // widget. Its rows join the columns with bars, as in "E27001|1|" followed by the line's text.
    const QStringList rangs = testsupport::Lignes(
        movane, QStringLiteral("SELECT CD_FORM, NO_LIGNE, LB_LIGNE FROM movane.impetiq ORDER BY CD_FORM, NO_LIGNE"));
    for (const QString& code : {QStringLiteral("E27001"), QStringLiteral("E27002")}) {
        // More than 3 means at least four rows for each label. The bar after the code ties the
        // match to the end of the code.
        EXPECT_GT(rangs.filter(code + QLatin1Char('|')).size(), 3) << rangs.join('\n').toStdString();
        EXPECT_FALSE(rangs.filter(code + QStringLiteral("|1|")).isEmpty()) << code.toStdString();
    }
    EXPECT_FALSE(rangs.filter(QStringLiteral("Proteine brute")).isEmpty()) << rangs.join('\n').toStdString();

    // A document a label, in the folder of every sequence, mailed to each representative; the demo
    // has a word processor (WORD_PRESENT).
    const QString documents = dossier + QStringLiteral("TEMP/livraisons/PONTIVY/documents/");
    // The whole content of the folder is compared: two representatives still make one document a
    // label, and no other file may be left there.
    EXPECT_EQ(QDir(documents).entryList(QDir::Files, QDir::Name), (QStringList{"E27001.doc", "E27002.doc"}));
    // The file is named .doc but its content is RTF, recognised by its opening characters.
    EXPECT_TRUE(testsupport::Lit_fichier(documents + QStringLiteral("E27001.doc")).startsWith("{\\rtf1"));
    QStringList envois;
    // Two labels for two representatives make 2 x 2 = 4 mails, one recipient in each.
    for (const auto& c : smtp.Messages(4)) {
        EXPECT_EQ(c.Entete("subject"), QStringLiteral("Envoi d'étiquette"));
        // value(0) gives an empty attachment when a mail has none, so the comparison below fails
        // with a readable text where direct indexing would be invalid.
        envois << c.Entete("to") + QLatin1Char(' ') + c.pieces_jointes.value(0).nom;
    }
    // The order in which the mails arrive is left open, so recipient and file are sorted as pairs.
    envois.sort();
    EXPECT_EQ(envois, (QStringList{"claire.morvan@demo.invalid E27001.doc", "claire.morvan@demo.invalid E27002.doc",
                                   "yann.legall@demo.invalid E27001.doc", "yann.legall@demo.invalid E27002.doc"}));

    auto formulation = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("FORMULATION.DB"),
                                                                   QStringLiteral("ORBEN"));
    EXPECT_EQ(testsupport::Lignes(formulation, QStringLiteral("SELECT CODE_ETIQUETTE FROM VESTRIM_ECHELLE_ETIQ "
                                                              "WHERE CODE_USINE = 27 AND DATE_ENVOI IS NOT NULL "
                                                              "ORDER BY CODE_ETIQUETTE")),
              (QStringList{"E27001", "E27002"}));
}

// "Imprimer les étiquettes" ticked, the labels a send sent are printed on the mask chosen, one page
// each, and the user is told where; unticked, nothing is printed. BREST's labels go to its folder.
TEST(DemonstrationEnvoiEtiquettes, ImprimerLesEtiquettesCocheeImprimeCellesEnvoyees) {
    FRM_menuprin principale;
    Demarre_demo(principale);
    bool case_visible = false;
    QStringList avec, sans;
    QString pdf;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* usines = w->findChild<QComboBox*>(QStringLiteral("CBX_usine"));
        usines->setCurrentIndex(usines->findText(QStringLiteral("BREST")));
        w->findChild<QPushButton*>(QStringLiteral("BUT_usine"))->click();
        w->findChild<QTabWidget*>(QStringLiteral("SST_chemins"))->setCurrentIndex(1);
        auto* a_envoyer = w->findChild<QListWidget*>(QStringLiteral("LST_code_0"));
        auto* imprimer = w->findChild<QCheckBox*>(QStringLiteral("CHK_impression_1"));
        // Read after the change of tab: Qt reports a widget as visible only when its parents are
        // too, and the page of a tab not shown is hidden.
        case_visible = imprimer->isVisible();
        // Plays one sending and returns its boxes alone, as the texts are wiped before the click.
        // The selection is cleared first, so the labels sent are exactly those given.
        const auto envoie = [&](const QStringList& codes, bool coche) {
            a_envoyer->clearSelection();
            for (int i = 0; i < a_envoyer->count(); ++i)
                if (codes.contains(transfer::Lit_ligne_etiquette(a_envoyer->item(i)->text()).code_produit))
                    a_envoyer->item(i)->setSelected(true);
            // A click reverses the box, so it is made only when the state differs: the first
            // sending needs it ticked, the second unticked.
            if (imprimer->isChecked() != coche) QTest::mouseClick(imprimer, Qt::LeftButton);
            Messages::Efface();
            Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
            w->findChild<QPushButton*>(QStringLiteral("BUT_transfert_1"))->click();
            Messages::Reponses_en_attente().clear();
            return Messages::Textes();
        };
        avec = envoie({QStringLiteral("E30001"), QStringLiteral("30003")}, true);
        // Taken between the two sendings, to be compared at the end with the last PDF known then.
        pdf = platform::Dernier_fichier_pdf();
        sans = envoie({QStringLiteral("E30002")}, false);
        Messages::Repondre(platform::Reponse::Oui);
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();
        if (QApplication::activeModalWidget() == w) w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();
    });
    testsupport::Garde_fou(60000);
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();
    Messages::Reponses_en_attente().clear();

    EXPECT_TRUE(case_visible);
    ASSERT_FALSE(pdf.isEmpty()) << avec.join('|').toStdString();
    // Two labels sent, E30001 and 30003, so two pages.
    EXPECT_EQ(testsupport::Pages_pdf(pdf), 2);
    // One box for the whole print, not one a label.
    EXPECT_EQ(avec.filter(QStringLiteral("Le document a été écrit en PDF dans le fichier")).size(), 1)
        << avec.join('|').toStdString();
    EXPECT_TRUE(sans.filter(QStringLiteral("PDF")).isEmpty()) << sans.join('|').toStdString();
    // The last PDF is still that of the first sending, so the unticked one printed nothing, not
    // even without saying so.
    EXPECT_EQ(platform::Dernier_fichier_pdf(), pdf);
}

// "Imprimer les étiquettes" ticked on a send whose bag label could not reach L'ISLE's server: the
// label waits and is not printed, since it is not sent. Ticked again on the next send, the label
// that leaves with it from the queue is recorded as sent by that send, and is printed with the
// label chosen then, each on its page.
TEST(DemonstrationEnvoiEtiquettes, ImprimerLesEtiquettesImprimeAussiCellePartieDeLaFileDAttente) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    testsupport::Serveur_ftp ftp(QStringLiteral("ftp_demo"), QString::fromLatin1(app::utilisateur_ftp_demo),
                                 QString::fromLatin1(app::mot_de_passe_ftp_demo));
    ASSERT_TRUE(ftp.Demarre());
    FRM_menuprin principale;
    Demarre_demo(principale);
    QStringList premier, second;
    QString pdf_premier, pdf_second;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* usines = w->findChild<QComboBox*>(QStringLiteral("CBX_usine"));
        usines->setCurrentIndex(usines->findText(QStringLiteral("L'ISLE")));
        w->findChild<QPushButton*>(QStringLiteral("BUT_usine"))->click();
        foundation::repertoire_programme = Dossier_programmes_construits();
        foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
        factories::usine.FTP_FICHIER_ETIQ_DEST[2] = QStringLiteral("ftp://") + ftp.Hote() + QStringLiteral("/lisle");
        w->findChild<QTabWidget*>(QStringLiteral("SST_chemins"))->setCurrentIndex(1);
        auto* a_envoyer = w->findChild<QListWidget*>(QStringLiteral("LST_code_0"));
        auto* imprimer = w->findChild<QCheckBox*>(QStringLiteral("CHK_impression_1"));
        // A single click, which counts on the box being unticked when the window opens. It then
        // stays ticked for both sendings.
        QTest::mouseClick(imprimer, Qt::LeftButton);
        const auto envoie = [&](const QString& code) {
            a_envoyer->clearSelection();
            for (int i = 0; i < a_envoyer->count(); ++i)
                if (transfer::Lit_ligne_etiquette(a_envoyer->item(i)->text()).code_produit == code)
                    a_envoyer->item(i)->setSelected(true);
            // The last PDF's path outlives a sending and even a test, so it says nothing by
            // itself. The path is returned only if it has changed, and an empty one means nothing
            // was printed; each print must therefore have a path of its own.
            const QString avant = platform::Dernier_fichier_pdf();
            Messages::Efface();
            Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
            w->findChild<QPushButton*>(QStringLiteral("BUT_transfert_1"))->click();
            Messages::Reponses_en_attente().clear();
            return std::pair{Messages::Textes(),
                             platform::Dernier_fichier_pdf() != avant ? platform::Dernier_fichier_pdf() : QString()};
        };
        // Here the server refuses the upload outright, where the earlier test had it keep a part
        // of the file; the label must wait in both cases.
        ftp.Refuse_les_envois(true);
        std::tie(premier, pdf_premier) = envoie(QStringLiteral("22003"));
        ftp.Retablit();
        // Only E22002 is selected, though 22003 is still in the list; the second page can then
        // come only from the label that was waiting.
        std::tie(second, pdf_second) = envoie(QStringLiteral("E22002"));
        Messages::Repondre(platform::Reponse::Oui);
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();
        if (QApplication::activeModalWidget() == w) w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();
    });
    testsupport::Garde_fou(60000);
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();
    Messages::Reponses_en_attente().clear();

    EXPECT_TRUE(pdf_premier.isEmpty()) << premier.join('|').toStdString();
    // A print that was asked for and not made must be explained to the user, not passed over in
    // silence.
    EXPECT_FALSE(premier.filter(QStringLiteral("Aucune étiquette n'a été envoyée : aucune n'est imprimée.")).isEmpty())
        << premier.join('|').toStdString();
    EXPECT_FALSE(
        second.filter(QStringLiteral("L'étiquette 22003, en attente depuis un envoi précédent, est partie")).isEmpty())
        << second.join('|').toStdString();
    ASSERT_FALSE(pdf_second.isEmpty()) << second.join('|').toStdString();
    EXPECT_EQ(testsupport::Pages_pdf(pdf_second), 2);
    const QString texte = testsupport::Texte_pdf(pdf_second);
    // Neither code is contained in the other, so each search stands for its own label.
    EXPECT_TRUE(texte.contains(QStringLiteral("E22002")) && texte.contains(QStringLiteral("22003")))
        << texte.toStdString();
}

// "Imprimer les étiquettes" at L'ISLE set to take its labels as files of a folder, uploaded one by
// one to its FTP server. The file of E22003, written "E22003.llb" by the tool that made it, cannot
// reach the server at a first send and waits; the next day E22001 is sent and E22003 leaves with
// it. The print holds each of the two from its own file: E22003's text on its page, E22001's on
// the other, never a file of another label nor the "E22003.LLB" its code would name.
TEST(DemonstrationEnvoiEtiquettes, ImprimerLesEtiquettesPrendCellePartieDeLaFileDansSonFichier) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    testsupport::Serveur_ftp ftp(QStringLiteral("ftp_demo"), QString::fromLatin1(app::utilisateur_ftp_demo),
                                 QString::fromLatin1(app::mot_de_passe_ftp_demo));
    ASSERT_TRUE(ftp.Demarre());
    FRM_menuprin principale;
    const QString dossier = Demarre_demo(principale);
    const QString origine = dossier + QStringLiteral("etiquettes_lisle/");
    ASSERT_TRUE(QDir().mkpath(origine));
    // Each label has a text of its own, so a printed page tells which file it came from. E22002 is
    // never sent: it is a file the print could take by mistake. The small letters of "E22003.llb"
    // matter where file names are case-sensitive, as "E22003.LLB" then does not exist.
    const struct {
        const char* code;
        const char* fichier;
        const char* texte;
    } etiquettes[] = {{"E22001", "E22001.LLB", "TRUIE GESTANTE DU MARAIS"},
                      {"E22002", "E22002.LLB", "VEAU DE LAIT DES GREVES"},
                      {"E22003", "E22003.llb", "PORCELET SEVRAGE DES LANDES"}};
    for (const auto& e : etiquettes) {
        labels::Lignes_simplifiees lignes(1);
        lignes[0].numero_etiquette = 2200;
        lignes[0].code_produit = QString::fromLatin1(e.code);
        lignes[0].nom_produit = QString::fromLatin1(e.texte);
        lignes[0].texte = QString::fromLatin1(e.texte);
        lignes[0].police = QStringLiteral("Arial");
        lignes[0].taille = 12;
        lignes[0].langue = QStringLiteral("FR");
        ASSERT_TRUE(platform::Ecrit_fichier_windows(origine + QLatin1String(e.fichier),
                                                    labels::Lignes_fichier_llb(lignes, {})));
    }
    // L'ISLE's record as its settings window would leave it.
    {
        // The settings go through the shared record: it is read first, so the fields not touched
        // here keep L'ISLE's values when it is written back.
        auto& u = factories::usine;
        factories::CODE_USINE = 2;
        ASSERT_TRUE(factories::Lit_usine(2));
        u.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
        u.FORMAT_FICHIER_ETIQ = QStringLiteral("LLB");
        u.CHEMIN_FICHIER_ETIQ = origine;
        u.SUPPRESSION_ETIQ_TEXTE_ORIGINE = false;
        // Entry 1 is the bulk labels' destination. With FTP here, E22003 has to go through the
        // server and can be made to wait.
        u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
        u.FTP_FICHIER_ETIQ_DEST[1] = QStringLiteral("ftp://") + ftp.Hote() + QStringLiteral("/lisle");
        // Stored, and not just changed in memory as in the other tests, because the settings must
        // be in place when the window opens the factory. The server's address goes with them, so
        // the callback does not replace it.
        ASSERT_TRUE(factories::Ecrit_usine());
        // The shared record and the factory number are emptied, so the window starts with no
        // factory chosen and takes the settings from the stored record.
        u = {};
        factories::CODE_USINE = 0;
    }

    QStringList premier, second;
    QString pdf_premier, pdf_second;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* usines = w->findChild<QComboBox*>(QStringLiteral("CBX_usine"));
        usines->setCurrentIndex(usines->findText(QStringLiteral("L'ISLE")));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BUT_usine")), Qt::LeftButton);
        foundation::repertoire_programme = Dossier_programmes_construits();
        foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
        auto* onglets = w->findChild<QTabWidget*>(QStringLiteral("SST_chemins"));
        // The tab is clicked at the centre of its rectangle, in the tab bar's own coordinates;
        // index 1 is again the label tab.
        QTest::mouseClick(onglets->tabBar(), Qt::LeftButton, {}, onglets->tabBar()->tabRect(1).center());
        // With labels taken from files, the choice is made in this list of files and not in
        // LST_code_0.
        auto* fichiers = w->findChild<QListWidget*>(QStringLiteral("LST_formules_texte_1"));
        auto* imprimer = w->findChild<QCheckBox*>(QStringLiteral("CHK_impression_1"));
        QTest::mouseClick(imprimer, Qt::LeftButton);
        const auto envoie = [&](const QString& code) {
            for (int i = 0; i < fichiers->count(); ++i) {
                QListWidgetItem* ligne = fichiers->item(i);
                // The code stands in the first 12 characters, padded with blanks: they are cut out
                // and trimmed before the comparison, so "E22003" matches whatever follows in the
                // row.
                if (ligne->text().left(12).trimmed() != code) continue;
                // visualItemRect gives viewport coordinates, so the click goes to the viewport and
                // not to the list itself. The row must be in view for the click to reach it.
                QTest::mouseClick(fichiers->viewport(), Qt::LeftButton, {}, fichiers->visualItemRect(ligne).center());
            }
            const QString avant = platform::Dernier_fichier_pdf();
            Messages::Efface();
            Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BUT_transfert_1")), Qt::LeftButton);
            Messages::Reponses_en_attente().clear();
            return std::pair{Messages::Textes(),
                             platform::Dernier_fichier_pdf() != avant ? platform::Dernier_fichier_pdf() : QString()};
        };
        ftp.Refuse_les_envois(true);
        // The upload is refused, so E22003 goes to the waiting folder and this sending has nothing
        // to print.
        std::tie(premier, pdf_premier) = envoie(QStringLiteral("E22003"));
        ftp.Retablit();
        std::tie(second, pdf_second) = envoie(QStringLiteral("E22001"));
        Messages::Repondre(platform::Reponse::Oui);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BUT_quitter")), Qt::LeftButton);
        if (QApplication::activeModalWidget() == w)
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BUT_quitter")), Qt::LeftButton);
    });
    testsupport::Garde_fou(60000);
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();
    Messages::Reponses_en_attente().clear();

    EXPECT_TRUE(pdf_premier.isEmpty()) << premier.join('|').toStdString();
    EXPECT_FALSE(premier.filter(QStringLiteral("attend son envoi FTP")).isEmpty()) << premier.join('|').toStdString();
    EXPECT_FALSE(
        second.filter(QStringLiteral("L'étiquette E22003, en attente depuis un envoi précédent, est partie")).isEmpty())
        << second.join('|').toStdString();
    ASSERT_FALSE(pdf_second.isEmpty()) << second.join('|').toStdString();
    // Fatal, as the loop below reads pages 1 and 2.
    ASSERT_EQ(testsupport::Pages_pdf(pdf_second), 2) << second.join('|').toStdString();
    QStringList pages;
    // Pages are counted from 1. simplified() turns line breaks into single blanks, so a text
    // printed over two lines is still found.
    for (int page = 1; page <= 2; ++page) pages << testsupport::Texte_pdf(pdf_second, page).simplified();
    // Which label is printed first is left open: sorted, PORCELET comes before TRUIE, so pages[0]
    // is E22003's. This holds as long as nothing that differs between the pages stands before
    // those texts.
    pages.sort();
    // Each page must hold its own text and not the other's, so two pages made from the same file,
    // or both labels on one page, would fail.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("PORCELET SEVRAGE DES LANDES")) &&
                !pages[0].contains(QStringLiteral("TRUIE")))
        << pages.join(" | ").toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("TRUIE GESTANTE DU MARAIS")) &&
                !pages[1].contains(QStringLiteral("PORCELET")))
        << pages.join(" | ").toStdString();
}
