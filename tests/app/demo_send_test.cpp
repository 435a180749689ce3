// The program's main road on the demo: a user opens a demo factory in the transfer window, selects
// two formulas of the demo formulation base, clicks ">>>" and the formulas reach the factory's
// folder, FTP server, mailbox or database, and go into production.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/demo_fixture.h"
#include "app/wiring.h"
#include "common/ftp_server.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "common/window_driver.h"
#include "factories/record/factory_record.h"
#include "formula/rje/rje_file.h"
#include "foundation/databases/connections.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/main_window_load.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "transfer/dispatch/pending_ftp.h"
#include "transfer/lists/list_lines.h"
#include "transfer/opening/factory_opening.h"

using namespace foundation;
using testsupport::Messages;

namespace {

// Where the build puts the programs (the FTP transfer program among them): build/src/app.
QString Dossier_programmes_construits() {
    const QString construction = qEnvironmentVariable("PIRANDEL_BINARY_DIR");
    if (!construction.isEmpty()) return construction + QStringLiteral("/src/app");
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/app")).absolutePath();
}

struct Envoi_demo {
    QStringList numeros;  // the formulas selected
    QStringList messages;
    QString livraisons;               // the demo's delivery folder of the factory
    bool mise_en_production = false;  // CHK_maj_dt_pd as the factory opened
    QStringList selection_apres;      // the lines still selected once the list came back
};

// Whether the formula of a line of the list has its premix XML file in the factory's XML folder.
bool A_un_fichier_xml(const QString& ligne) {
    const transfer::Ligne_formule f = transfer::Lit_ligne_formule(ligne);
    return QFile::exists(factories::usine.ORIGINE_XML + QStringLiteral("fo_") + f.numero + QLatin1Char('_') +
                         f.version_affichee + QStringLiteral(".xml"));
}

// Opens the demo's factory `nom` in the transfer window, lets `reglage` change its settings as they
// stand in memory, selects two formulas of different numbers and sends them, answering Yes to the
// confirmation and OK to the end message; `envois` times, two formulas not sent yet each time;
// `avec_xml`: only formulas that have their premix XML file (the factory's XML window then shows).
Envoi_demo Envoie_deux_formules(const QString& nom, const std::function<void(const QString& dossier)>& reglage = {},
                                int envois = 1, bool avec_xml = false) {
    Envoi_demo e;
    FRM_menuprin principale;
    const QString dossier = Demarre_demo(principale);
    e.livraisons = dossier + QStringLiteral("TEMP/livraisons/") + nom + QLatin1Char('/');
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* usines = w->findChild<QComboBox*>(QStringLiteral("CBX_usine"));
        usines->setCurrentIndex(usines->findText(nom));
        w->findChild<QPushButton*>(QStringLiteral("BUT_usine"))->click();
        // Whether the versions sent go into production comes from the factory's settings.
        e.mise_en_production = w->findChild<QCheckBox*>(QStringLiteral("CHK_maj_dt_pd"))->isChecked();
        if (reglage) reglage(dossier);
        auto* liste = w->findChild<QListWidget*>(QStringLiteral("LST_formules"));
        Messages::Efface();
        for (int envoi = 1; envoi <= envois; ++envoi) {
            liste->clearSelection();
            for (int i = 0; i < liste->count() && e.numeros.size() < 2 * envoi; ++i) {
                const QString numero = transfer::Lit_ligne_formule(liste->item(i)->text()).numero;
                if (e.numeros.contains(numero) || (avec_xml && !A_un_fichier_xml(liste->item(i)->text()))) continue;
                e.numeros << numero;
                liste->item(i)->setSelected(true);
            }
            Messages::Repondre(
                {platform::Reponse::Oui, platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
            auto* transfert = w->findChild<QPushButton*>(QStringLiteral("BUT_transfert_0"));
            EXPECT_TRUE(transfert->isEnabled());
            transfert->click();
            Messages::Reponses_en_attente().clear();
        }
        e.messages = Messages::Textes();
        for (const QListWidgetItem* l : liste->selectedItems()) e.selection_apres << l->text();
        Messages::Repondre(platform::Reponse::Oui);
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();  // leave the factory
        if (QApplication::activeModalWidget() == w)
            w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();  // close the window
    });
    testsupport::Garde_fou(60000);
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();
    Messages::Reponses_en_attente().clear();
    return e;
}

const QString question = QStringLiteral("Etes-vous sûr de vouloir transférer ces formules ?");
const QString termine = QStringLiteral("Transfert terminé !");

// How many versions of each formula the send put into production today.
QStringList Produites(const QString& dossier, const QStringList& numeros) {
    auto f = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("FORMULATION.DB"),
                                                         QStringLiteral("ORBEN"));
    QStringList l;
    for (const QString& n : numeros)
        l << testsupport::Lignes(
            f, QStringLiteral("SELECT count(*) FROM ST_PFO WHERE SP_NR = ") + n + QStringLiteral(" AND DT_PD >= '") +
                   platform::Aujourdhui().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\''));
    return l;
}

}  // namespace

// SAINT-MALO, the demo's factory, takes an RJE file in its folder.
TEST(DemonstrationEnvoi, DeuxFormulesArriventDansLeDossierDeLUsine) {
    const Envoi_demo e = Envoie_deux_formules(QStringLiteral("SAINT-MALO"));
    ASSERT_EQ(e.numeros.size(), 2);
    EXPECT_TRUE(e.mise_en_production);
    EXPECT_EQ(e.messages, (QStringList{question, termine}));
    const QString fichier = e.livraisons + QStringLiteral("usine/FORMULES.TXT");
    ASSERT_TRUE(QFile::exists(fichier)) << QDir(e.livraisons + "usine").entryList().join(' ').toStdString();
    ASSERT_EQ(formula::Decharge_fichier_rje(fichier), 2);
    QStringList lus;
    for (const auto& f : formula::formules_lues) lus << QString::number(f.numero);
    EXPECT_EQ(lus, e.numeros);
    // No temporary RJE file is left in the work folder.
    EXPECT_TRUE(QDir(testsupport::Chemin("demo/TEMP/")).entryList({"RJE*.TMP"}, QDir::Files).isEmpty());
    // The versions sent are in production now.
    EXPECT_EQ(Produites(testsupport::Chemin("demo/"), e.numeros), (QStringList{"1", "1"}));
    // They left the list "A produire": no other formula took their selection with their rows, to
    // be sent by a second ">>>".
    EXPECT_TRUE(e.selection_apres.isEmpty()) << e.selection_apres.join('\n').toStdString();
}

TEST(DemonstrationEnvoi, DeuxFormulesPartentParFtp) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    const Envoi_demo e = Envoie_deux_formules(QStringLiteral("SAINT-MALO"), [&](const QString&) {
        foundation::repertoire_programme = Dossier_programmes_construits();
        auto& u = factories::usine;
        u.TYPE_DEST_USINE = QStringLiteral("FTP");
        u.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("ALL");
        u.NOM_FICHIER_FORM_DEST_USINE = QString();
        u.FTP_FICHIER_FORM_DEST_USINE =
            QStringLiteral("ftp://") + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    });
    ASSERT_EQ(e.numeros.size(), 2);
    EXPECT_EQ(e.messages,
              (QStringList{question,
                           "Le fichier a été créé sous ftp://" + serveur.Utilisateur() + "@" + serveur.Hote() + " !",
                           termine}));
    const QByteArray livre = testsupport::Lit_fichier(serveur.Racine() + "FORMULES.ALL");
    EXPECT_FALSE(livre.isEmpty());
    EXPECT_EQ(livre, testsupport::Lit_fichier(e.livraisons + "usine/FORMULES.ALL"));
    for (const QString& n : e.numeros) EXPECT_TRUE(livre.contains(n.toLatin1())) << n.toStdString();
}

TEST(DemonstrationEnvoi, DeuxFormulesPartentParCourriel) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    const Envoi_demo e = Envoie_deux_formules(QStringLiteral("SAINT-MALO"), [&](const QString&) {
        auto& site = foundation::configuration_site;
        site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
        site.ADRESSE_SMTP = smtp.Adresse();
        auto& u = factories::usine;
        u.TYPE_DEST_USINE = QStringLiteral("EMAIL");
        u.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("DAT");
        u.NOM_FICHIER_FORM_DEST_USINE = QString();
        u.EMAIL_FICHIER_FORM_DEST_USINE = QStringLiteral("atelier@saint-malo.invalid");
    });
    ASSERT_EQ(e.numeros.size(), 2);
    EXPECT_EQ(e.messages, (QStringList{question, termine}));
    const auto recus = smtp.Messages(1);
    ASSERT_EQ(recus.size(), 1);
    EXPECT_EQ(recus[0].Entete("subject"), QStringLiteral("Envoi de formules en usine pour l'usine de SAINT-MALO"));
    ASSERT_EQ(recus[0].pieces_jointes.size(), 1);
    EXPECT_EQ(recus[0].pieces_jointes[0].nom, QStringLiteral("FORMULES.DAT"));
    EXPECT_EQ(recus[0].pieces_jointes[0].contenu, testsupport::Lit_fichier(e.livraisons + "usine/FORMULES.DAT"));
}

// The factory system's database: the demo's MOVANE stand-in, as the factory destination.
TEST(DemonstrationEnvoi, DeuxFormulesEntrentDansLaBaseDeLUsine) {
    const Envoi_demo e = Envoie_deux_formules(QStringLiteral("SAINT-MALO"), [&](const QString& dossier) {
        auto& u = factories::usine;
        u.TYPE_DEST_USINE = QStringLiteral("NUTRICIEL");
        u.MULTIPLICATION_POURCENT_MOVANE = 1;
        ASSERT_TRUE(foundation::Ouverture_base_oracle(foundation::OraDatabaseDestUsine,
                                                      dossier + QStringLiteral("MOVANE.DB"), QStringLiteral("movane"),
                                                      QStringLiteral("movane")));
        transfer::base_dest_usine_ouverte = true;
    });
    ASSERT_EQ(e.numeros.size(), 2);
    EXPECT_EQ(e.messages, (QStringList{question, termine}));
    auto movane =
        platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin("demo/MOVANE.DB"), QStringLiteral("movane"));
    EXPECT_EQ(testsupport::Lignes(movane, QStringLiteral("SELECT count(*) FROM movane.impform")), QStringList{"2"});
}

// L'ISLE takes premix XML files: their list is offered before the send. Then its management file
// leaves by e-mail and its factory file by FTP, with the demo's FTP account, to servers like those
// the run command starts (here on free ports).
TEST(DemonstrationEnvoi, LIsleEnvoieEnGestionParCourrielEtEnUsineParFtp) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    testsupport::Serveur_ftp ftp(QStringLiteral("ftp_demo"), QString::fromLatin1(app::utilisateur_ftp_demo),
                                 QString::fromLatin1(app::mot_de_passe_ftp_demo));
    ASSERT_TRUE(ftp.Demarre());
    bool liste_xml = false;
    QString adresse_ftp;
    const Envoi_demo e = Envoie_deux_formules(
        QStringLiteral("L'ISLE"),
        [&](const QString&) {
            foundation::repertoire_programme = Dossier_programmes_construits();
            // The demo's servers, at the test's ports; the account is the demo's own.
            auto& site = foundation::configuration_site;
            EXPECT_EQ(site.ADRESSE_SMTP, QStringLiteral("127.0.0.1:%1").arg(app::port_smtp_demo));
            EXPECT_EQ(site.FTP_UTILISATEUR_DEFAUT, QString::fromLatin1(app::utilisateur_ftp_demo));
            site.ADRESSE_SMTP = smtp.Adresse();
            auto& u = factories::usine;
            EXPECT_EQ(u.FTP_FICHIER_FORM_DEST_USINE,
                      QStringLiteral("ftp://127.0.0.1:%1/lisle").arg(app::port_ftp_demo));
            adresse_ftp = QStringLiteral("ftp://") + ftp.Hote() + QStringLiteral("/lisle");
            // What waits for the demo's server since yesterday waits for the test's, at its own port.
            ASSERT_TRUE(QDir().rename(transfer::Dossier_attente_ftp(u.FTP_FICHIER_FORM_DEST_USINE),
                                      transfer::Dossier_attente_ftp(adresse_ftp)));
            u.FTP_FICHIER_FORM_DEST_USINE = adresse_ftp;
            auto* guet = new QTimer(testsupport::Contexte_test());
            QObject::connect(guet, &QTimer::timeout, [&liste_xml, guet] {
                auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!w || w->objectName() != QLatin1String("FRM_liste_ftp_YTR")) return;
                liste_xml = true;
                guet->stop();
                // Nothing ticked there: no premix file goes.
                w->findChild<QPushButton*>(QStringLiteral("BUT_aucunes"))->click();
                w->findChild<QPushButton*>(QStringLiteral("BUT_ok"))->click();
            });
            guet->start(10);
        },
        1, true);
    ASSERT_EQ(e.numeros.size(), 2);
    EXPECT_TRUE(liste_xml);
    EXPECT_TRUE(e.mise_en_production);
    ASSERT_EQ(e.messages.size(), 3) << e.messages.join('|').toStdString();
    EXPECT_EQ(e.messages[0], question);
    EXPECT_TRUE(e.messages[1].endsWith(QStringLiteral(" sous ") + adresse_ftp + QStringLiteral(" !")))
        << e.messages[1].toStdString();
    // The formula that waited for the server since yesterday left with this send, said, and is in
    // production; the message names the address it waited for, the demo's.
    EXPECT_EQ(e.messages[2], termine +
                                 QStringLiteral("\n\nLa formule 10122/2 (VACHE LAITIERE 22 GRANULE 3MM), qui "
                                                "attendait l'envoi vers ") +
                                 QStringLiteral("ftp://127.0.0.1:%1/lisle").arg(app::port_ftp_demo) +
                                 QStringLiteral(", est partie avec cet envoi et est mise en production."));
    EXPECT_TRUE(testsupport::Lit_fichier(ftp.Racine() + "lisle/FORMULES.TXT").contains("10122|2|"));
    EXPECT_EQ(Produites(testsupport::Chemin("demo/"), {QStringLiteral("10122")}), QStringList{"1"});
    EXPECT_TRUE(QDir(transfer::Dossier_attente_ftp(adresse_ftp)).entryList(QDir::Files).isEmpty());
    const QByteArray gestion = testsupport::Lit_fichier(e.livraisons + "gestion/FORMULES.TXT");
    const QByteArray usine = testsupport::Lit_fichier(e.livraisons + "usine/FORMULES.TXT");
    ASSERT_FALSE(gestion.isEmpty());
    ASSERT_FALSE(usine.isEmpty());
    const auto recus = smtp.Messages(1);
    ASSERT_EQ(recus.size(), 1);
    EXPECT_TRUE(recus[0].Entete("to").contains(QStringLiteral("gestion.lisle@demo.invalid")))
        << recus[0].Entete("to").toStdString();
    EXPECT_EQ(recus[0].Entete("subject"), QStringLiteral("Envoi de formules en gestion pour l'usine de L'ISLE"));
    ASSERT_EQ(recus[0].pieces_jointes.size(), 1);
    EXPECT_EQ(recus[0].pieces_jointes[0].contenu, gestion);
    EXPECT_EQ(testsupport::Lit_fichier(ftp.Racine() + "lisle/FORMULES.TXT"), usine);
    EXPECT_EQ(Produites(testsupport::Chemin("demo/"), e.numeros), (QStringList{"1", "1"}));
}

// L'ISLE's management file (ALL) adds each send to the file of the sends before, which the
// factory's system takes away when it reads it: on the demo, where nothing takes it away, each
// management mail carries every earlier send of the day too.
TEST(DemonstrationEnvoi, LIsleCourrielDeGestionPorteLesEnvoisPrecedents) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    const Envoi_demo e = Envoie_deux_formules(
        QStringLiteral("L'ISLE"),
        [&](const QString& dossier) {
            foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
            // The factory's own file into a folder: only the management mail is looked at here.
            auto& u = factories::usine;
            EXPECT_EQ(u.FORMAT_FICHIER_FORM_DEST, QStringLiteral("ALL"));
            EXPECT_EQ(u.TYPE_DEST, QStringLiteral("EMAIL"));
            u.TYPE_DEST_USINE = QStringLiteral("TEXTE");
            u.CHEMIN_FICHIER_FORM_DEST_USINE = dossier + QStringLiteral("TEMP/livraisons/L'ISLE/usine/");
            // Its premix list, at each send: nothing ticked.
            auto* guet = new QTimer(testsupport::Contexte_test());
            QObject::connect(guet, &QTimer::timeout, [] {
                auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!w || w->objectName() != QLatin1String("FRM_liste_ftp_YTR")) return;
                w->findChild<QPushButton*>(QStringLiteral("BUT_aucunes"))->click();
                w->findChild<QPushButton*>(QStringLiteral("BUT_ok"))->click();
            });
            guet->start(10);
        },
        2);
    ASSERT_EQ(e.numeros.size(), 4);
    const auto recus = smtp.Messages(2);
    ASSERT_EQ(recus.size(), 2) << e.messages.join('|').toStdString();
    ASSERT_EQ(recus[0].pieces_jointes.size(), 1);
    ASSERT_EQ(recus[1].pieces_jointes.size(), 1);
    const QByteArray premier = recus[0].pieces_jointes[0].contenu;
    const QByteArray second = recus[1].pieces_jointes[0].contenu;
    for (const QString& n : e.numeros.mid(0, 2)) {
        EXPECT_TRUE(premier.contains(n.toLatin1())) << n.toStdString();
        EXPECT_TRUE(second.contains(n.toLatin1())) << n.toStdString();
    }
    for (const QString& n : e.numeros.mid(2)) {
        EXPECT_FALSE(premier.contains(n.toLatin1())) << n.toStdString();
        EXPECT_TRUE(second.contains(n.toLatin1())) << n.toStdString();
    }
    EXPECT_TRUE(second.startsWith(premier));
    EXPECT_EQ(second, testsupport::Lit_fichier(e.livraisons + "gestion/FORMULES.TXT"));
}

namespace {

// L'ISLE's settings for a send whose factory FTP server is down: the management file by e-mail to
// `smtp`, the factory's FTP on the port `ferme` the test holds, where nobody listens. The FTP list
// the send then opens is answered "none" and OK, after `pendant`.
void Ftp_injoignable(const testsupport::Serveur_smtp& smtp, const testsupport::Port_ferme& ferme,
                     const std::function<void()>& pendant = {}) {
    foundation::repertoire_programme = Dossier_programmes_construits();
    foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
    factories::usine.FTP_FICHIER_FORM_DEST_USINE =
        QStringLiteral("ftp://127.0.0.1:") + QString::number(ferme.Numero()) + QStringLiteral("/lisle");
    auto* guet = new QTimer(testsupport::Contexte_test());
    QObject::connect(guet, &QTimer::timeout, [guet, pendant] {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!w || w->objectName() != QLatin1String("FRM_liste_ftp_YTR")) return;
        guet->stop();
        if (pendant) pendant();
        w->findChild<QPushButton*>(QStringLiteral("BUT_aucunes"))->click();
        w->findChild<QPushButton*>(QStringLiteral("BUT_ok"))->click();
    });
    guet->start(10);
}

}  // namespace

// The same send with the factory's FTP server down: the management file still leaves by e-mail,
// the factory file waits for the next send, and neither version goes into production, since the
// factory did not get them. The user clicks through one box that says it all: what failed, where
// the file waits, that it leaves with the next send, and the formulas the factory did not get.
TEST(DemonstrationEnvoi, LIsleFtpInjoignableRienEnProduction) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    QString adresse, attente;
    const testsupport::Port_ferme ferme;
    const Envoi_demo e = Envoie_deux_formules(QStringLiteral("L'ISLE"), [&](const QString&) {
        Ftp_injoignable(smtp, ferme);
        adresse = factories::usine.FTP_FICHIER_FORM_DEST_USINE;
        attente = transfer::Dossier_attente_ftp(adresse);
    });
    ASSERT_EQ(e.numeros.size(), 2);
    ASSERT_EQ(e.messages.size(), 2) << e.messages.join('|').toStdString();
    EXPECT_EQ(e.messages[0], question);
    EXPECT_TRUE(e.messages[1].startsWith(
        QStringLiteral(
            "Transfert terminé, mais des formules n'ont pas été envoyées.\n\nProblème de transfert FTP vers ") +
        adresse +
        QStringLiteral(" : les fichiers FORMULES.RJE, FORMULES.TXT n'ont pas été envoyés. Ils attendent dans ") +
        QDir::toNativeSeparators(attente) +
        QStringLiteral(" et partiront avec le prochain envoi vers cette adresse : ils risquent de partir avec un peu "
                       "de retard !\nCause : ")))
        << e.messages[1].toStdString();
    EXPECT_TRUE(e.messages[1].contains(QStringLiteral("\n\nEn usine :\n"))) << e.messages[1].toStdString();
    for (const QString& n : e.numeros)
        EXPECT_TRUE(e.messages[1].contains(QStringLiteral("  ") + n + QLatin1Char('/'))) << n.toStdString();
    for (const char* nom : {"FORMULES.RJE", "FORMULES.TXT"})
        EXPECT_TRUE(QFile::exists(attente + QLatin1String(nom))) << nom;
    const auto recus = smtp.Messages(1);
    ASSERT_EQ(recus.size(), 1);
    ASSERT_EQ(recus[0].pieces_jointes.size(), 1);
    EXPECT_EQ(recus[0].pieces_jointes[0].contenu, testsupport::Lit_fichier(e.livraisons + "gestion/FORMULES.TXT"));
    EXPECT_EQ(Produites(testsupport::Chemin("demo/"), e.numeros), (QStringList{"0", "0"}));
    // Both stay selected in "A produire", ready for the next ">>>".
    EXPECT_EQ(e.selection_apres.size(), 2);
}

// The same failing send with the user clicking ">>>" again while it waits on its FTP list: the
// button is greyed for as long as the send runs, so nothing is sent twice, the one e-mail leaves,
// and still neither version goes into production.
TEST(DemonstrationEnvoi, LIsleDeuxiemeClicPendantLEnvoiSansEffet) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    bool grise = false;
    const testsupport::Port_ferme ferme;
    const Envoi_demo e = Envoie_deux_formules(
        QStringLiteral("L'ISLE"),
        [&](const QString&) {
            Ftp_injoignable(smtp, ferme, [&grise] {
                for (QWidget* f : QApplication::topLevelWidgets()) {
                    auto* b = f->findChild<QPushButton*>(QStringLiteral("BUT_transfert_0"));
                    if (!b) continue;
                    grise = !b->isEnabled();
                    b->click();
                }
            });
        },
        1, true);
    EXPECT_TRUE(grise);
    ASSERT_EQ(e.numeros.size(), 2);
    ASSERT_EQ(e.messages.size(), 2) << e.messages.join('|').toStdString();
    EXPECT_EQ(e.messages[0], question);
    EXPECT_TRUE(
        e.messages[1].startsWith(QStringLiteral("Transfert terminé, mais des formules n'ont pas été envoyées.")));
    EXPECT_EQ(smtp.Messages(1).size(), 1);
    EXPECT_EQ(Produites(testsupport::Chemin("demo/"), e.numeros), (QStringList{"0", "0"}));
    EXPECT_EQ(e.selection_apres.size(), 2);
}

// L'ISLE takes raw materials from the formulation base: its raw-material tab lists them, and
// ">>>" writes the selected ones into its RM file.
TEST(DemonstrationEnvoi, LIsleEnvoieDesMatieresPremieres) {
    FRM_menuprin principale;
    const QString dossier = Demarre_demo(principale);
    int listees = 0;
    QStringList messages;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* usines = w->findChild<QComboBox*>(QStringLiteral("CBX_usine"));
        usines->setCurrentIndex(usines->findText(QStringLiteral("L'ISLE")));
        w->findChild<QPushButton*>(QStringLiteral("BUT_usine"))->click();
        auto* liste = w->findChild<QListWidget*>(QStringLiteral("LST_mp"));
        listees = liste->count();
        for (int i = 0; i < std::min(3, liste->count()); ++i) liste->item(i)->setSelected(true);
        Messages::Efface();
        Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok});
        w->findChild<QPushButton*>(QStringLiteral("BUT_transfert_2"))->click();
        messages = Messages::Textes();
        Messages::Reponses_en_attente().clear();
        Messages::Repondre(platform::Reponse::Oui);
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();
        if (QApplication::activeModalWidget() == w) w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();
    });
    testsupport::Garde_fou(60000);
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();
    Messages::Reponses_en_attente().clear();
    EXPECT_GE(listees, 20);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Etes-vous sûr de vouloir transférer ces matières ?"),
                                     QStringLiteral("Matières premières transférées !")}));
    const QString rm = testsupport::Lit_fichier(dossier + "TEMP/livraisons/L'ISLE/matieres/MATIERES.TXT");
    EXPECT_FALSE(rm.isEmpty());
}

// PONTIVY takes its own formulas into the factory system MOVANE through its demo settings alone,
// for its management and for its production.
TEST(DemonstrationEnvoi, PontivyEnvoieSesFormulesDansMovane) {
    const Envoi_demo e = Envoie_deux_formules(QStringLiteral("PONTIVY"));
    ASSERT_EQ(e.numeros.size(), 2);
    EXPECT_TRUE(e.mise_en_production);
    EXPECT_EQ(e.messages, (QStringList{question, termine}));
    auto formulation = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin("demo/FORMULATION.DB"),
                                                                   QStringLiteral("ORBEN"));
    for (const QString& n : e.numeros)
        EXPECT_EQ(testsupport::Lignes(formulation, QStringLiteral("SELECT SY_NR FROM SP WHERE NR = ") + n),
                  QStringList{"27"});
    auto movane =
        platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin("demo/MOVANE.DB"), QStringLiteral("movane"));
    // MOVANE receives the formulas under their numbers.
    QStringList envoyees = e.numeros;
    envoyees.sort();
    EXPECT_EQ(testsupport::Lignes(movane, QStringLiteral("SELECT CD_FORM FROM movane.impform ORDER BY CD_FORM")),
              envoyees);
    EXPECT_NE(testsupport::Lignes(movane, QStringLiteral("SELECT count(*) FROM movane.implig")), QStringList{"0"});
    // Its production system, in the same base, takes them into its own import tables, waiting there.
    EXPECT_EQ(testsupport::Lignes(movane, QStringLiteral("SELECT IF_CODE FROM Import_formule WHERE IF_ETAT IS NULL "
                                                         "ORDER BY IF_CODE")),
              envoyees);
    EXPECT_EQ(Produites(testsupport::Chemin("demo/"), e.numeros), (QStringList{"1", "1"}));
}

namespace {

// What L'ISLE's premix XML window did during a send of two formulas.
struct Envoi_xml {
    int fenetres = 0;                   // times the window showed
    bool fermee_par_la_touche = false;  // the key typed there closed it
    QStringList copies;                 // the XML files of the formulas sent found in the premix folder
    QStringList messages;               // the boxes of the send
};

// In the transfer window `w`, L'ISLE open with its files into folders: sends two formulas of its
// list "A produire" not sent yet whose XML files exist (`avec_xml`) or not; when the premix window
// shows, `touche` is typed in it, where the focus is, as the user does (the window is closed by its
// OK should the key leave it open).
Envoi_xml Envoie_avec_liste_xml(QWidget* w, bool avec_xml, Qt::Key touche) {
    Envoi_xml r;
    auto* liste = w->findChild<QListWidget*>(QStringLiteral("LST_formules"));
    liste->clearSelection();
    QStringList fichiers;
    for (int i = 0; i < liste->count() && fichiers.size() < 2; ++i) {
        if (A_un_fichier_xml(liste->item(i)->text()) != avec_xml) continue;
        const transfer::Ligne_formule f = transfer::Lit_ligne_formule(liste->item(i)->text());
        liste->item(i)->setSelected(true);
        fichiers << QStringLiteral("fo_") + f.numero + QLatin1Char('_') + f.version_affichee + QStringLiteral(".xml");
    }
    EXPECT_EQ(fichiers.size(), 2);
    auto* guet = new QTimer(testsupport::Contexte_test());
    QObject::connect(guet, &QTimer::timeout, [&r, touche] {
        auto* x = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!x || x->objectName() != QLatin1String("FRM_liste_ftp_YTR") || !x->isVisible()) return;
        ++r.fenetres;
        QWidget* focus = QApplication::focusWidget();
        QWidget* cible = focus && focus->window() == x ? focus : x;
        QTest::keyClick(cible, touche);
        r.fermee_par_la_touche = !x->isVisible();
        if (!r.fermee_par_la_touche) x->findChild<QPushButton*>(QStringLiteral("BUT_ok"))->click();
    });
    guet->start(10);
    Messages::Efface();
    Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok, platform::Reponse::Ok});
    w->findChild<QPushButton*>(QStringLiteral("BUT_transfert_0"))->click();
    delete guet;
    r.messages = Messages::Textes();
    Messages::Reponses_en_attente().clear();
    for (const QString& f : fichiers)
        if (QFile::exists(factories::usine.DESTINATION_XML + f)) r.copies << f;
    return r;
}

}  // namespace

// L'ISLE's premix XML window comes only for formulas that have an XML file: a send of others goes
// straight on. There Enter is its OK (the files ticked are copied), Escape leaves it without
// copying any, and the formulas are sent either way.
TEST(DemonstrationEnvoi, LIsleListeXmlSeulementSiUtileEtAuClavier) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    FRM_menuprin principale;
    const QString dossier = Demarre_demo(principale);
    Envoi_xml sans, echap, entree;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* usines = w->findChild<QComboBox*>(QStringLiteral("CBX_usine"));
        usines->setCurrentIndex(usines->findText(QStringLiteral("L'ISLE")));
        w->findChild<QPushButton*>(QStringLiteral("BUT_usine"))->click();
        foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
        factories::usine.TYPE_DEST_USINE = QStringLiteral("TEXTE");
        factories::usine.CHEMIN_FICHIER_FORM_DEST_USINE = dossier + QStringLiteral("TEMP/livraisons/L'ISLE/usine/");
        sans = Envoie_avec_liste_xml(w, false, Qt::Key_Escape);
        echap = Envoie_avec_liste_xml(w, true, Qt::Key_Escape);
        entree = Envoie_avec_liste_xml(w, true, Qt::Key_Return);
        Messages::Repondre(platform::Reponse::Oui);
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();
        if (QApplication::activeModalWidget() == w) w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();
    });
    testsupport::Garde_fou(60000);
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();

    EXPECT_EQ(sans.fenetres, 0);
    // The first send also takes the formula that waited for L'ISLE's server since yesterday.
    ASSERT_EQ(sans.messages.size(), 2);
    EXPECT_TRUE(sans.messages[1].startsWith(termine)) << sans.messages[1].toStdString();
    EXPECT_EQ(echap.fenetres, 1);
    EXPECT_TRUE(echap.fermee_par_la_touche);
    EXPECT_TRUE(echap.copies.isEmpty()) << echap.copies.join(' ').toStdString();
    EXPECT_EQ(echap.messages, (QStringList{question, termine}));
    EXPECT_EQ(entree.fenetres, 1);
    EXPECT_TRUE(entree.fermee_par_la_touche);
    EXPECT_EQ(entree.copies.size(), 2);
    EXPECT_TRUE(entree.messages.contains(termine)) << entree.messages.join('|').toStdString();
}

// SAINT-MALO's factory FTP server takes the connection and says nothing: the send waits for it with
// the window drawn meanwhile, its progress line naming the file and the server; what the user then
// types or clicks (Escape, "&Sortir", ">>>" again) does nothing, and the failure is said in French.
TEST(DemonstrationEnvoi, LaFenetreVitEtDitCeQuElleAttendDUnServeurMuet) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    serveur.Comportement("muet");
    QStringList vus;
    bool encore_ouverte = false;
    QTimer* guet = nullptr;
    const Envoi_demo e = Envoie_deux_formules(QStringLiteral("SAINT-MALO"), [&](const QString&) {
        foundation::repertoire_programme = Dossier_programmes_construits();
        foundation::configuration_site.FTP_DELAI_CONNEXION = 2;
        auto& u = factories::usine;
        u.TYPE_DEST_USINE = QStringLiteral("FTP");
        u.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("ALL");
        u.NOM_FICHIER_FORM_DEST_USINE = QString();
        u.FTP_FICHIER_FORM_DEST_USINE =
            QStringLiteral("ftp://") + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
        guet = new QTimer(testsupport::Contexte_test());
        QObject::connect(guet, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            auto* ligne = w ? w->findChild<QLabel*>(QStringLiteral("ZLB_avance")) : nullptr;
            if (!ligne || !ligne->isVisible() || !ligne->text().contains(QStringLiteral("en attente"))) return;
            vus << ligne->text();
            if (vus.size() > 1) return;
            QTest::keyClick(w, Qt::Key_Escape);
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BUT_quitter")), Qt::LeftButton);
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BUT_transfert_0")), Qt::LeftButton);
            encore_ouverte = w->isVisible();
        });
        guet->start(50);
    });
    delete guet;
    ASSERT_FALSE(vus.isEmpty()) << e.messages.join('|').toStdString();
    // "Envoi de 21000001.RJE vers le serveur 127.0.0.1:40213 : en attente de sa réponse (1 s)..."
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Envoi de [0-9A-Z]+\\.[A-Z]+ vers le serveur ") +
                                   QRegularExpression::escape(serveur.Hote()) +
                                   QStringLiteral(" : en attente de sa réponse"))
                    .match(vus.first())
                    .hasMatch())
        << vus.first().toStdString();
    EXPECT_TRUE(encore_ouverte);
    // One question, the send's; then its end, which says why in French.
    ASSERT_EQ(e.messages.size(), 2) << e.messages.join('|').toStdString();
    EXPECT_EQ(e.messages[0], question);
    EXPECT_TRUE(e.messages[1].contains(QStringLiteral("le serveur n'a pas répondu dans le délai")))
        << e.messages[1].toStdString();
}
