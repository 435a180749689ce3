// More ordinary days and bad days of the formula send, as a mill and its IT live them: a user who
// sends twice while the server is down, a supplemented formula sent on its own once the server is
// back, a destination switched to a folder or a mail that then fails, a hanging server serving both
// stages; on the real local FTP and SMTP servers and the formulation stand-in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/production_validation.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/dispatch/formula_send_fixture.h"
#include "transfer/dispatch/pending_ftp.h"

namespace {

using namespace essai_envoi;
using File_formules = essai_envoi::File_formules;

const QString med = QStringLiteral("MED");

// The user clicks "Envoyer" twice on the same formula while the server is down (the first answer was
// slow to come). Once the server is back, the formula reaches the factory once and goes into
// production; nothing of it is left waiting.
TEST_F(File_formules, DeuxClicsPendantLaPanneUneSeuleLivraison) {
    serveur.Refuse_les_envois(true);
    Envoie({{1, 1}});
    Envoie({{1, 1}});
    serveur.Retablit();
    EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1), 1);
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 2, 1), 1);
    EXPECT_TRUE(En_production(1, 1));
    EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
}

// Formula 1 waits for the server; once it is back the formulator sends only its supplemented
// formula. The supplemented formula does not stand for its base: both reach the factory, once each.
TEST_F(File_formules, UneSupplementeeSeuleNEmportePasSaBase) {
    serveur.Refuse_les_envois(true);
    Envoie({{1, 1}});
    serveur.Retablit();
    EXPECT_TRUE(Envoie({{1, 1, med}}).livre) << fin.toStdString();
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1), 1);
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1, med), 1);
    EXPECT_TRUE(En_production(1, 1));
    EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
}

// While the server is down the factory is switched to a folder of the network, which turns out not
// to be there (a drive not mapped on this workstation). Nothing reached the factory: the formula
// that waited keeps waiting, is not put into production, and is not said to have left.
TEST_F(File_formules, UnDossierInaccessibleGardeLaFile) {
    const QString ancienne = Attente();
    serveur.Refuse_les_envois(true);
    Envoie({{1, 1}});
    ASSERT_EQ(Fichiers_en_attente(), QStringList{"FORMULES.DAT"});
    auto& u = factories::usine;
    // A folder under a file: it cannot be made.
    const QString bouchon = dossier + QStringLiteral("bouchon");
    testsupport::Ecrit_fichier(bouchon, "x");
    u.TYPE_DEST_USINE = QStringLiteral("TEXTE");
    u.CHEMIN_FICHIER_FORM_DEST_USINE = bouchon + QStringLiteral("/usine/");
    const transfer::Bilan_envoi bilan = Envoie({{2, 1}});
    EXPECT_FALSE(bilan.livre) << fin.toStdString();
    EXPECT_FALSE(En_production(1, 1));
    EXPECT_FALSE(En_production(2, 1));
    EXPECT_EQ(QDir(ancienne).entryList(QDir::Files), QStringList{"FORMULES.DAT"});
    EXPECT_FALSE(fin.contains("est partie avec cet envoi")) << fin.toStdString();
}

// While the server is down the factory is switched to mail, and the mail server does not answer.
// The formula that waited keeps waiting, is not put into production, and is not said to have left.
TEST_F(File_formules, UnCourrielQuiEchoueGardeLaFile) {
    const QString ancienne = Attente();
    serveur.Refuse_les_envois(true);
    Envoie({{1, 1}});
    ASSERT_EQ(Fichiers_en_attente(), QStringList{"FORMULES.DAT"});
    auto& u = factories::usine;
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = QStringLiteral("127.0.0.1:1");
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    u.TYPE_DEST_USINE = QStringLiteral("EMAIL");
    u.EMAIL_FICHIER_FORM_DEST_USINE = QStringLiteral("usine@moulin.fr");
    const transfer::Bilan_envoi bilan = Envoie({{2, 1}});
    EXPECT_FALSE(bilan.livre) << fin.toStdString();
    EXPECT_FALSE(En_production(1, 1));
    EXPECT_FALSE(En_production(2, 1));
    EXPECT_EQ(QDir(ancienne).entryList(QDir::Files), QStringList{"FORMULES.DAT"});
    EXPECT_FALSE(fin.contains("est partie avec cet envoi")) << fin.toStdString();
}

// The management and the factory files go to one server, which hangs (the connection taken, no word
// said). The send waits for it once, not once per stage: both files wait for the next send.
TEST_F(File_formules, UnServeurMuetPourLesDeuxEtapesNeCouteQuUneAttente) {
    auto& u = factories::usine;
    auto& site = foundation::configuration_site;
    u.TYPE_TRANSFERT = 2;
    u.TYPE_DEST = QStringLiteral("FTP");
    u.FORMAT_FICHIER_FORM_DEST = QStringLiteral("DAT");
    u.NOM_FICHIER_FORM_DEST = QStringLiteral("GESTION.DAT");
    u.CHEMIN_FICHIER_FORM_DEST = dossier + QStringLiteral("A/gestion/");
    QDir().mkpath(u.CHEMIN_FICHIER_FORM_DEST);
    u.FTP_FICHIER_FORM_DEST = Adresse();
    site.FTP_DELAI_CONNEXION = 2;
    serveur.Comportement("muet");
    const transfer::Bilan_envoi bilan = Envoie({{1, 1}});
    site.FTP_DELAI_CONNEXION = foundation::Type_configuration_site{}.FTP_DELAI_CONNEXION;
    EXPECT_FALSE(bilan.livre);
    EXPECT_EQ(serveur.Connexions_muettes(), 1);
    EXPECT_EQ(Fichiers_en_attente(), (QStringList{"FORMULES.DAT", "GESTION.DAT"}));
    EXPECT_FALSE(En_production(1, 1));
    serveur.Retablit();
    EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1), 1);
    EXPECT_EQ(Sur_le_serveur("GESTION.DAT", 1, 1), 1);
    EXPECT_TRUE(En_production(1, 1));
    EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
}

}  // namespace

namespace {

using namespace essai_envoi;

// The factory's system is reading yesterday's file when today's send comes (a Windows server, the
// file in use): today's file cannot take its place. It waits, is not put into production, leaves no
// temporary file beside the factory's; the next send, the file free, delivers both sends' formulas
// once and puts them into production.
TEST_F(File_formules, LeFichierDeLaVeilleEnCoursDeLecture) {
    for (const char* mots : {"occupe FORMULES.DAT", "occupe FORMULES.DAT sans-ecrasement",
                             "occupe FORMULES.DAT liste-dos sans-ecrasement"}) {
        SCOPED_TRACE(mots);
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        QDir(serveur.Racine()).removeRecursively();
        QDir().mkpath(serveur.Racine());
        serveur.Retablit();
        ASSERT_TRUE(Envoie({{1, 1}}).livre) << fin.toStdString();
        serveur.Comportement(mots);
        EXPECT_FALSE(Envoie({{2, 1}}).livre) << fin.toStdString();
        EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1), 1);
        EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 2, 1), 0);
        EXPECT_FALSE(En_production(2, 1));
        EXPECT_EQ(Fichiers_en_attente(), QStringList{"FORMULES.DAT"});
        EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files), QStringList{"FORMULES.DAT"});
        serveur.Retablit();
        EXPECT_TRUE(Envoie({{3, 1}}).livre) << fin.toStdString();
        EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 2, 1), 1);
        EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 3, 1), 1);
        EXPECT_TRUE(En_production(2, 1));
        EXPECT_TRUE(En_production(3, 1));
        EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
        EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files), QStringList{"FORMULES.DAT"});
    }
}

}  // namespace

namespace {

using namespace essai_envoi;

// A factory that takes an RJE file of the formulas beside its own file: its system is reading
// yesterday's FORMULES.RJE when today's correction of formula 1 comes. FORMULES.DAT goes up, FORMULES.RJE waits.
// The user must be told that FORMULES.RJE did not go and waits, not only "Transfert terminé !".
TEST_F(File_formules, UnRjeSystematiqueQuiAttendEstDit) {
    foundation::configuration_site.ENVOI_SYSTEMATIQUE_RJE = true;
    ASSERT_TRUE(Envoie({{1, 1}}).livre) << fin.toStdString();
    ASSERT_TRUE(QFile::exists(serveur.Racine() + "FORMULES.RJE"))
        << QDir(serveur.Racine()).entryList(QDir::Files).join(' ').toStdString();
    serveur.Comportement("occupe FORMULES.RJE");
    Envoie({{1, 2}});
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 2), 1);
    EXPECT_EQ(Sur_le_serveur("FORMULES.RJE", 1, 2), 0);
    ASSERT_EQ(Fichiers_en_attente(), QStringList{"FORMULES.RJE"});
    EXPECT_TRUE(fin.contains("FORMULES.RJE")) << fin.toStdString();
    serveur.Retablit();
    Envoie({{2, 1}});
    EXPECT_EQ(Sur_le_serveur("FORMULES.RJE", 1, 2), 1);
    EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
}

}  // namespace

namespace {

using namespace essai_envoi;

// The formulator pastes into the send's comment a note from the factory: quotes, a line holding
// only a dot (which ends a mail's text on the wire), and a long table on one line. The factory's
// office gets the whole comment in the confirmation mail, and the formulas it names.
TEST_F(File_formules, UnCommentaireCollePasseEntier) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = smtp.Adresse();
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    auto& u = factories::usine;
    u.ENVOI_EMAIL_CONF_USINE = true;
    u.ADRESSE_CONF_USINE_1 = QStringLiteral("bureau@moulin.fr");
    const QString longue = QStringLiteral("silo \"B\";").repeated(4000) + QStringLiteral("FIN");
    transfer::commentaire_envoi = QStringLiteral("Lot \"spécial\" d'hiver\r\n.\r\nSuite après le point\r\n") + longue;
    EXPECT_TRUE(Envoie({{1, 1}}).livre) << fin.toStdString();
    transfer::commentaire_envoi.clear();
    const auto mails = smtp.Messages(1);
    ASSERT_EQ(mails.size(), 1);
    const QString corps = mails.front().corps;
    EXPECT_TRUE(corps.contains("Lot \"spécial\" d'hiver\n.\nSuite après le point\n")) << corps.left(500).toStdString();
    EXPECT_TRUE(corps.contains(longue)) << corps.size();
    EXPECT_TRUE(corps.contains("ALIMENT 1 V1")) << corps.left(500).toStdString();
}

}  // namespace

namespace {

using namespace essai_envoi;

// Version 1 waits for the server. Meanwhile the factory has version 2, typed in by hand, and the
// formulator records it as produced without a send ("Forcer"). Version 1 must not reach the factory
// over version 2, nor take its place in production: the factory's office would make the old recipe.
TEST_F(File_formules, UneVersionPlusRecenteForceeRetireCelleQuiAttend) {
    serveur.Refuse_les_envois(true);
    Envoie({{1, 1}});
    ASSERT_TRUE(formula::Valide_formule_en_production(35000001, 20, QDate(2000, 1, 1)));
    const QString forcee = Production(1, 2);
    serveur.Retablit();
    EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1), 0);
    EXPECT_FALSE(En_production(1, 1));
    EXPECT_EQ(Production(1, 2), forcee);
    EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
    EXPECT_TRUE(fin.contains("La formule 35000001/1 (ALIMENT 1 V1), qui attendait l'envoi vers ftp://" +
                             serveur.Utilisateur() + "@" + serveur.Hote() + ", n'en part pas : "))
        << fin.toStdString();
}

}  // namespace

namespace {

using namespace essai_envoi;

// The workstation stops (a power cut) while a send puts its file to wait for a server that is down:
// the file is in the queue, the description of its formulas is still under its temporary name, and
// the description of what waited there before, if anything did, still in its place. The next send,
// the server back, loses nothing: each formula reaches the factory once, in the file the factory
// reads, and goes into production.
TEST_F(File_formules, UnArretPendantLaMiseEnAttenteNePerdRien) {
    for (const bool deja : {false, true}) {
        SCOPED_TRACE(deja ? "un fichier attendait déjà" : "premier fichier en attente");
        Poste(deja ? QStringLiteral("P2") : QStringLiteral("P1"), QStringLiteral("DAT"),
              QStringLiteral("FORMULES.DAT"));
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        QDir(serveur.Racine()).removeRecursively();
        QDir().mkpath(serveur.Racine());
        serveur.Refuse_les_envois(true);
        const QString porte = transfer::Dossier_contenu_attente(Adresse(), QStringLiteral("FORMULES.DAT")).chopped(1);
        const QString ancienne = dossier + QStringLiteral("description_ancienne");
        if (deja) {
            Envoie({{1, 1}});
            ASSERT_TRUE(QDir().rename(porte, ancienne));
            Envoie({{2, 1}});
        } else {
            Envoie({{2, 1}});
        }
        ASSERT_EQ(Fichiers_en_attente(), QStringList{"FORMULES.DAT"});
        // What the stop left: the waiting file written, its description not yet in its place.
        ASSERT_TRUE(QDir().rename(porte, porte + QStringLiteral(".nouveau")));
        if (deja) {
            ASSERT_TRUE(QDir().rename(ancienne, porte));
        }
        serveur.Retablit();
        Envoie({{3, 1}});
        EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1), deja ? 1 : 0);
        EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 2, 1), 1);
        EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 3, 1), 1);
        EXPECT_EQ(En_production(1, 1), deja);
        EXPECT_TRUE(En_production(2, 1));
        EXPECT_TRUE(En_production(3, 1));
        EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
    }
}

}  // namespace
