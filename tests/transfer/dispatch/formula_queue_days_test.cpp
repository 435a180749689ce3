// The days a month at the mills brings to the formulas that wait for a server: supplemented formulas,
// two factories on one work folder, two workstations each with its own, settings that change, a
// formula forced while it waits, the factory's confirmation mail and a stopped send finished later;
// on the real local FTP and SMTP servers and the formulation stand-in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/child_program.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/production_validation.h"
#include "foundation/databases/connections.h"
#include "foundation/services/ftp.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/text/textfile.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/dispatch/formula_deliveries.h"
#include "transfer/dispatch/formula_queue.h"
#include "transfer/dispatch/formula_send_fixture.h"
#include "transfer/dispatch/pending_ftp.h"

namespace {

using namespace transfer;
using namespace essai_envoi;
using File_formules = essai_envoi::File_formules;

const QString med = QStringLiteral("MED");

formula::Cle_formule Cle(int numero, int version) {
    formula::Cle_formule c;
    c.numero = numero;
    c.version = version;
    return c;
}

// A formula and its supplemented formula, of one number and one version, wait for the server; the
// next send takes both, each once, whether they waited in one file or came in two sends, with one
// fixed file or one file per formula; both reach the factory and the version goes into production.
TEST_F(File_formules, UneFormuleSupplementeeAttendAvecSaBase) {
    const struct {
        const char* format;
        const char* nom;
        bool une_fois;  // both in one send, else in two
    } cas[] = {{"DAT", "FORMULES.DAT", true}, {"DAT", "FORMULES.DAT", false}, {"RJE", "", true}, {"RJE", "", false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.format) + (c.une_fois ? " un envoi" : " deux envois"));
        Poste(QStringLiteral("A") + c.format + (c.une_fois ? "1" : "2"), QLatin1String(c.format), QLatin1String(c.nom));
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        QDir(serveur.Racine()).removeRecursively();
        QDir().mkpath(serveur.Racine());
        serveur.Refuse_les_envois(true);
        if (c.une_fois) {
            Envoie({{1, 1}, {1, 1, med}});
        } else {
            Envoie({{1, 1}});
            Envoie({{1, 1, med}});
        }
        EXPECT_FALSE(En_production(1, 1));
        serveur.Retablit();
        EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
        const QString fichier_base = *c.nom ? QString::fromLatin1(c.nom) : QStringLiteral("G1.RJE");
        const QString fichier_med = *c.nom ? QString::fromLatin1(c.nom) : QStringLiteral("G1MED.RJE");
        EXPECT_EQ(Sur_le_serveur(fichier_base, 1, 1), 1);
        EXPECT_EQ(Sur_le_serveur(fichier_med, 1, 1, med), 1);
        EXPECT_TRUE(En_production(1, 1));
        EXPECT_TRUE(En_production(2, 1));
        EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
        EXPECT_TRUE(fin.contains("35000001/1 (ALIMENT 1 MED V1)")) << fin.toStdString();
    }
}

// Two factories of one site, served from the site's work folder, take their files from one FTP
// folder. One factory's waiting formula never goes into the other's file, is never said to have left
// with the other's send, and is not dropped when the other is sent that formula itself: it leaves
// with its own factory's next send.
TEST_F(File_formules, DeuxUsinesDUnSiteGardentChacuneSaFile) {
    const auto usine = [this](int code, const char* nom) {
        Poste(QStringLiteral("SITE"), QStringLiteral("DAT"), QLatin1String(nom));
        factories::CODE_USINE = int16_t(code);
        factories::usine.NOM_USINE = QLatin1String(nom).chopped(4);
    };
    usine(1, "NORD.DAT");
    serveur.Refuse_les_envois(true);
    Envoie({{1, 1}});
    ASSERT_EQ(Fichiers_en_attente(), QStringList{"NORD.DAT"});
    serveur.Retablit();

    usine(2, "SUD.DAT");
    EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
    EXPECT_EQ(Sur_le_serveur("SUD.DAT", 1, 1), 0);
    EXPECT_EQ(Sur_le_serveur("SUD.DAT", 2, 1), 1);
    EXPECT_FALSE(En_production(1, 1));
    EXPECT_FALSE(fin.contains("35000001/1")) << fin.toStdString();
    EXPECT_EQ(Fichiers_en_attente(), QStringList{"NORD.DAT"});
    EXPECT_TRUE(Envoie({{1, 1}}).livre) << fin.toStdString();
    EXPECT_EQ(Fichiers_en_attente(), QStringList{"NORD.DAT"});
    EXPECT_FALSE(QFile::exists(serveur.Racine() + "NORD.DAT"));

    usine(1, "NORD.DAT");
    EXPECT_TRUE(Envoie({{3, 1}}).livre) << fin.toStdString();
    EXPECT_EQ(Sur_le_serveur("NORD.DAT", 1, 1), 1);
    EXPECT_EQ(Sur_le_serveur("NORD.DAT", 3, 1), 1);
    EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
}

// Two workstations, each with its own work folder, sharing the formulation base and the own
// database. Friday A's version 1 waits, then B's correction, version 2, waits too. Whichever sends
// first on Monday, version 1 never reaches the factory after version 2 was sent: it is withdrawn from
// A's queue, and A's user is told where version 2 is.
TEST_F(File_formules, DeuxPostesLaCorrectionNEstJamaisDevancee) {
    foundation::configuration_site.base_usines_access = true;
    for (const bool b_d_abord : {false, true}) {
        SCOPED_TRACE(b_d_abord ? "B envoie d'abord" : "A envoie d'abord");
        const QString a = b_d_abord ? QStringLiteral("A2") : QStringLiteral("A1");
        const QString b = b_d_abord ? QStringLiteral("B2") : QStringLiteral("B1");
        foundation::base_usines = platform::Connexion::Cree_fichier(dossier + a + QStringLiteral("_USINES.MDB"));
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        QFile::remove(serveur.Racine() + "FORMULES.DAT");
        serveur.Refuse_les_envois(true);
        Poste(a, QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
        Envoie({{1, 1}});
        Poste(b, QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
        Envoie({{1, 2}});
        const QString attente_b = QDir::toNativeSeparators(Attente());
        serveur.Retablit();

        if (b_d_abord) {
            EXPECT_TRUE(Envoie({{3, 1}}).livre) << fin.toStdString();
            EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 2), 1);
            EXPECT_TRUE(En_production(1, 2));
        }
        Poste(a, QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
        EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
        EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1), 0);
        EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 2, 1), 1);
        EXPECT_FALSE(En_production(1, 1));
        EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
        const QString debut = "La formule 35000001/1 (ALIMENT 1 V1), qui attendait l'envoi vers ftp://" +
                              serveur.Utilisateur() + "@" + serveur.Hote() + ", n'en part pas : ";
        if (b_d_abord) {
            // Put into production by B's send: the formulation base says it.
            EXPECT_TRUE(fin.contains(debut + "une version plus récente y est déjà en production."))
                << fin.toStdString();
            continue;
        }
        EXPECT_TRUE(fin.contains(debut + "sa version 2, plus récente, attend son envoi dans " + attente_b))
            << fin.toStdString();
        Poste(b, QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
        EXPECT_TRUE(Envoie({{3, 1}}).livre) << fin.toStdString();
        EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 2), 1);
        EXPECT_TRUE(En_production(1, 2));
    }
}

// The same without the formulation base's word: the factory stage does not put its versions into
// production (a management destination), yet a version overtaken by one another workstation
// delivered never leaves, and the user is told when and where that one went.
TEST_F(File_formules, DeuxPostesSansMiseEnProductionLaVersionLivreeCompte) {
    auto& site = foundation::configuration_site;
    site.base_usines_access = true;
    foundation::base_usines = platform::Connexion::Cree_fichier(dossier + QStringLiteral("USINES.MDB"));
    serveur.Refuse_les_envois(true);
    Poste(QStringLiteral("A"), QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
    site.MAJ_DATE_PROD_ORBEN = false;
    Envoie({{1, 1}});
    serveur.Retablit();
    Poste(QStringLiteral("B"), QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
    site.MAJ_DATE_PROD_ORBEN = false;
    EXPECT_TRUE(Envoie({{1, 2}}).livre) << fin.toStdString();
    Poste(QStringLiteral("A"), QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
    site.MAJ_DATE_PROD_ORBEN = false;
    EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1), 0);
    EXPECT_TRUE(
        fin.contains("n'en part pas : sa version 2, plus récente, y a été livrée le 14/12/2026 à 09:30 (ftp://" +
                     serveur.Utilisateur() + "@" + serveur.Hote() + ")."))
        << fin.toStdString();
}

// The factory's destination changes while a formula waits for its server: its FTP folder moves, or
// it is switched to mail or to a folder until the server is back. The formula leaves with the next
// send, by the new destination, goes into production then, and leaves the old queue.
TEST_F(File_formules, UneFileDontLaDestinationAChangePartParLaNouvelle) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    QDir().mkpath(serveur.Racine() + "autre");
    enum class Vers { Dossier_ftp, Courriel, Dossier } const cas[] = {Vers::Dossier_ftp, Vers::Courriel, Vers::Dossier};
    int rang = 0;
    for (const Vers vers : cas) {
        SCOPED_TRACE(int(vers));
        Poste(QStringLiteral("D%1").arg(++rang), QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        const QString ancienne = Attente();
        serveur.Refuse_les_envois(true);
        Envoie({{1, 1}});
        ASSERT_EQ(QDir(ancienne).entryList(QDir::Files), QStringList{"FORMULES.DAT"});
        serveur.Retablit();
        auto& u = factories::usine;
        auto& site = foundation::configuration_site;
        QByteArray recu;
        switch (vers) {
            case Vers::Dossier_ftp: u.FTP_FICHIER_FORM_DEST_USINE = Adresse() + "/autre"; break;
            case Vers::Courriel:
                site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
                site.ADRESSE_SMTP = smtp.Adresse();
                site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
                u.TYPE_DEST_USINE = QStringLiteral("EMAIL");
                u.EMAIL_FICHIER_FORM_DEST_USINE = QStringLiteral("usine@moulin.fr");
                break;
            case Vers::Dossier: u.TYPE_DEST_USINE = QStringLiteral("TEXTE"); break;
        }
        EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
        switch (vers) {
            case Vers::Dossier_ftp: recu = testsupport::Lit_fichier(serveur.Racine() + "autre/FORMULES.DAT"); break;
            case Vers::Courriel: {
                const auto mails = smtp.Messages(1);
                ASSERT_EQ(mails.size(), 1);
                ASSERT_EQ(mails.front().pieces_jointes.size(), 1);
                recu = mails.front().pieces_jointes.front().contenu;
                break;
            }
            case Vers::Dossier:
                recu = testsupport::Lit_fichier(u.CHEMIN_FICHIER_FORM_DEST_USINE + "FORMULES.DAT");
                break;
        }
        EXPECT_EQ(recu.count("ALIMENT 1 V1"), 1) << recu.toStdString();
        EXPECT_EQ(recu.count("ALIMENT 2 V1"), 1) << recu.toStdString();
        EXPECT_TRUE(En_production(1, 1));
        EXPECT_TRUE(QDir(ancienne).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(fin.contains("La formule 35000001/1 (ALIMENT 1 V1), qui attendait l'envoi vers ftp://" +
                                 serveur.Utilisateur() + "@" + serveur.Hote() +
                                 ", est partie avec cet envoi et est mise en production."))
            << fin.toStdString();
    }
}

// The factory's format changes while a formula waits: to a format whose file keeps the name the
// factory reads (LIM to DAT, both FORMULES.TXT), or takes another (DAT to LIM). The waiting formula
// goes into the new format's file, once, and goes into production; the old file never goes up, to
// be written over at once or read by a system that no longer reads that format.
TEST_F(File_formules, UnNouveauFormatPrendLaFile) {
    const struct {
        const char *avant, *nom_avant, *apres, *nom_apres;
    } cas[] = {{"LIM", "FORMULES.TXT", "DAT", "FORMULES.TXT"}, {"DAT", "FORMULES.DAT", "LIM", "FORMULES.LIM"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.avant) + " puis " + c.apres);
        Poste(QStringLiteral("F") + c.avant, QLatin1String(c.avant), QLatin1String(c.nom_avant));
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        QDir(serveur.Racine()).removeRecursively();
        QDir().mkpath(serveur.Racine());
        serveur.Refuse_les_envois(true);
        Envoie({{1, 1}});
        serveur.Retablit();
        factories::usine.FORMAT_FICHIER_FORM_DEST_USINE = QLatin1String(c.apres);
        factories::usine.NOM_FICHIER_FORM_DEST_USINE = QLatin1String(c.nom_apres);
        EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
        EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files), QStringList{QLatin1String(c.nom_apres)});
        const QByteArray recu = testsupport::Lit_fichier(serveur.Racine() + c.nom_apres);
        EXPECT_EQ(recu.count("ALIMENT 1 V1"), 1);
        EXPECT_EQ(recu.count("ALIMENT 2 V1"), 1);
        // Written whole in the new format: a DAT formula's version on its own line, a LIM line per
        // formula.
        if (QLatin1String(c.apres) == QLatin1String("DAT"))
            EXPECT_TRUE(recu.contains("ALIMENT 1 V1\r\n001\r\n")) << recu.toStdString();
        else
            EXPECT_EQ(recu.count("\r\n"), 2) << recu.toStdString();
        EXPECT_TRUE(En_production(1, 1));
        EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
    }
}

// A waiting formula that no send of the present settings can take (its stage no longer runs) is
// named at each send and each opening of the factory until it can leave; one whose destination
// changed is named at the opening as leaving with the next send, by the new destination.
TEST_F(File_formules, UneFileSansDestinationEstDiteAChaqueEnvoiEtOuverture) {
    auto& u = factories::usine;
    serveur.Refuse_les_envois(true);
    u.TYPE_TRANSFERT = 1;
    u.TYPE_DEST = QStringLiteral("FTP");
    u.FORMAT_FICHIER_FORM_DEST = QStringLiteral("DAT");
    u.NOM_FICHIER_FORM_DEST = QStringLiteral("GESTION.DAT");
    u.CHEMIN_FICHIER_FORM_DEST = u.CHEMIN_FICHIER_FORM_DEST_USINE;
    u.FTP_FICHIER_FORM_DEST = Adresse() + "/gestion";
    Envoie({{1, 1}});
    Envoie({{2, 1}});
    const QString attente_gestion = QDir::toNativeSeparators(Dossier_attente_ftp(u.FTP_FICHIER_FORM_DEST));
    serveur.Retablit();
    u.TYPE_TRANSFERT = 3;
    EXPECT_TRUE(Envoie({{3, 1}}).livre) << fin.toStdString();
    const QString dite =
        "Les formules 35000002/1 (ALIMENT 2 V1), 35000001/1 (ALIMENT 1 V1), qui attendent l'envoi vers "
        "ftp://" +
        serveur.Utilisateur() + "@" + serveur.Hote() + "/gestion dans " + attente_gestion +
        "GESTION.DAT, ne partiront avec aucun envoi : les paramètres de l'usine n'envoient plus ses "
        "formules de gestion dans un fichier (mode de transfert 3).";
    EXPECT_TRUE(fin.contains(dite)) << fin.toStdString();
    EXPECT_TRUE(Formules_en_attente_ailleurs(true).contains(dite)) << Formules_en_attente_ailleurs(true).toStdString();

    // The factory stage's address changes while formula 3's file waits: the opening says where it
    // goes; a send takes it there.
    serveur.Refuse_les_envois(true);
    EXPECT_FALSE(Envoie({{3, 2}}).livre);
    serveur.Retablit();
    u.FTP_FICHIER_FORM_DEST_USINE = Adresse() + "/autre";
    QDir().mkpath(serveur.Racine() + "autre");
    EXPECT_TRUE(Formules_en_attente_ailleurs(true).contains(
        "La formule 35000003/2 (ALIMENT 3 V2), qui attend l'envoi vers ftp://" + serveur.Utilisateur() + "@" +
        serveur.Hote() + " dans " + QDir::toNativeSeparators(Attente()) +
        "FORMULES.DAT, partira avec le prochain envoi de formules en usine de l'usine, vers sa nouvelle destination."))
        << Formules_en_attente_ailleurs(true).toStdString();
    EXPECT_FALSE(Formules_en_attente_ailleurs(false).contains("35000003/2"));
    EXPECT_TRUE(Envoie({{2, 2}}).livre) << fin.toStdString();
    EXPECT_EQ(Sur_le_serveur("autre/FORMULES.DAT", 3, 2), 1);
    EXPECT_FALSE(Formules_en_attente_ailleurs(true).contains("35000003/2"));
}

// A formula forced out of "A produire" ("Forcer": produced without a send) while it waits never
// leaves; its forced marker date stays, and the user is told why it did not leave.
TEST_F(File_formules, UneFormuleForceeQuiAttendNePartPas) {
    serveur.Refuse_les_envois(true);
    Envoie({{1, 1}});
    ASSERT_TRUE(formula::Valide_formule_en_production(35000001, 10, QDate(2000, 1, 1)));
    const QString forcee = Production(1, 1);
    ASSERT_TRUE(forcee.startsWith("2000-01-01")) << forcee.toStdString();
    serveur.Retablit();
    EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1), 0);
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 2, 1), 1);
    EXPECT_EQ(Production(1, 1), forcee);
    EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
    EXPECT_TRUE(fin.contains("La formule 35000001/1 (ALIMENT 1 V1), qui attendait l'envoi vers ftp://" +
                             serveur.Utilisateur() + "@" + serveur.Hote() +
                             ", n'en part pas : elle a été passée à l'état 'produite' sans être transférée."))
        << fin.toStdString();
}

// The factory's confirmation mail names the formulas that left with the queue, as the send's own.
TEST_F(File_formules, LaConfirmationNommeCeQuiPartAvecLaFile) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = smtp.Adresse();
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    auto& u = factories::usine;
    u.ENVOI_EMAIL_CONF_USINE = true;
    u.ADRESSE_CONF_USINE_1 = QStringLiteral("bureau@moulin.fr");
    serveur.Refuse_les_envois(true);
    Envoie({{1, 1}, {1, 1, med}});
    serveur.Retablit();
    EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
    const auto mails = smtp.Messages(1);
    ASSERT_EQ(mails.size(), 1);
    const QString corps = mails.front().corps;
    EXPECT_TRUE(corps.contains("3 formules envoyees")) << corps.toStdString();
    for (const char* nom : {"ALIMENT 1 V1", "ALIMENT 1 MED V1", "ALIMENT 2 V1"})
        EXPECT_TRUE(corps.contains(QLatin1String(nom))) << nom << "\n" << corps.toStdString();
    EXPECT_TRUE(
        corps.contains("Parties avec cet envoi après avoir attendu le serveur : 35000001/1 (ALIMENT 1 V1), "
                       "35000001/1 (ALIMENT 1 MED V1)"))
        << corps.toStdString();
}

// A send stopped between a delivery and the production dates, finished later: the message says what
// became of each version. One overtaken meanwhile by a newer version put into production is left
// out, as the base has it, and never said to be put into production now.
TEST_F(File_formules, LaRepriseDitCeQuiArriveAChaqueVersion) {
    // What the stopped send left: its file delivered, formulas 1/1 and 2/1 to be put into production.
    const QString fichier = foundation::REP_TEMP + "LIVRE.DAT";
    testsupport::Ecrit_fichier(fichier, "livre\r\n");
    {
        Livraisons_formules journal;
        QString raison;
        ASSERT_TRUE(journal.Ouvre(raison)) << raison.toStdString();
        const QString destination = Destination_formules(etape_usine, QStringLiteral("FTP"));
        const QString id = journal.Inscrit(fichier, destination, {Cle(35000001, 1), Cle(35000002, 1)}, true);
        ASSERT_FALSE(id.isEmpty());
        journal.Livree(id, destination, QStringLiteral("taille"));
    }
    // Meanwhile another workstation put version 2 of formula 1 into production.
    ASSERT_TRUE(formula::Valide_formule_en_production(35000001, 20));
    vus.clear();
    const QString dit = Acheve_envois_interrompus();
    EXPECT_FALSE(En_production(1, 1));
    EXPECT_TRUE(En_production(2, 1));
    EXPECT_TRUE(vus.isEmpty()) << vus.join('\n').toStdString();
    EXPECT_EQ(dit, QStringLiteral("Un envoi de formules arrêté avant sa fin (programme interrompu) avait livré les "
                                  "formules 35000002/1, 35000001/1 à l'usine sans les mettre en production :\n"
                                  "  35000002/1 : elle y est mise maintenant.\n"
                                  "  35000001/1 : elle n'y est pas mise, une version plus récente y ayant été mise "
                                  "entre-temps."));
}

}  // namespace

namespace {

// A folder of programs whose FTP transfer program, at its first start, makes the mark `marque` (its
// process number) and waits until the file `reprise` is there, then runs the real one: a workstation
// held in the middle of its send while another one works.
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

// A piece run apart: a workstation of the shared work folder of workstation "A" sends formula 2,
// held at its first upload until the test lets it go on; what its user was told (the message that
// ends the send first) is written to the file `fin`, and it waits there to be ended.
const testsupport::Enregistre_piece_enfant piece_envoi_retenu("envoi_formules_retenu", [](const QStringList& a) {
    const QString dossier = a.value(0), ftp = a.value(1), marque = a.value(2), reprise = a.value(3), fin = a.value(4);
    Prepare_poste(dossier, QStringLiteral("A"), ftp, QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
    foundation::repertoire_programme = Programmes_ftp_retenus(marque, reprise);
    QStringList vus;
    platform::Fixe_gestionnaire_messages([&vus](const platform::Message& m) {
        vus << m.texte;
        return platform::Reponse::Ok;
    });
    const Bilan_envoi bilan = Envoie_formules_usine(Rje({{2, 1}}, 4800), false);
    vus.prepend(Message_fin_transfert(bilan));
    testsupport::Ecrit_fichier(fin, vus.join(QStringLiteral("\n\n")).toUtf8());
    testsupport::Attend_sans_fin();
});

// Two workstations share the work folder. Formula 1 waits for the factory's server. Workstation A's
// send of formula 2 takes it along and is held at its upload; meanwhile, the server back, B sends
// formula 3. A send at a time: B's is refused whole, said so, nothing of it put to wait or into
// production, and A's goes on, delivering formula 1 once with formula 2. B sends again once A is done.
// Both at once, formula 1 would leave with each of them and reach the factory twice.
TEST_F(File_formules, DeuxPostesDUnDossierCommunNEnvoientPasALaFois) {
    serveur.Refuse_les_envois(true);
    Envoie({{1, 1}});
    ASSERT_EQ(Fichiers_en_attente(), QStringList{"FORMULES.DAT"});
    serveur.Retablit();

    const QString marque = dossier + QStringLiteral("retenu"), reprise = dossier + QStringLiteral("reprise"),
                  fin_a = dossier + QStringLiteral("fin_a");
    testsupport::Enfant a(QStringLiteral("envoi_formules_retenu"), {dossier, Adresse(), marque, reprise, fin_a});
    ASSERT_TRUE(a.Attend(marque)) << a.Sortie().toStdString();

    // B, on the same work folder, its FTP program's requests in its user's own folder.
    Poste(QStringLiteral("A"), QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
    foundation::repertoire_ftp = dossier + QStringLiteral("B/Ftp/");
    const Bilan_envoi b = Envoie({{3, 1}});
    EXPECT_FALSE(b.livre);
    EXPECT_TRUE(fin.startsWith(Message_envoi_formules_en_cours())) << fin.toStdString();
    EXPECT_EQ(b.non_envoyees_usine, QStringList{"35000003/1 (ALIMENT 3 V1)"});
    EXPECT_FALSE(En_production(3, 1));
    EXPECT_FALSE(En_production(1, 1));

    testsupport::Ecrit_fichier(reprise, "go");
    ASSERT_TRUE(a.Attend(fin_a)) << a.Sortie().toStdString();
    const QString dit_a = QString::fromUtf8(testsupport::Lit_fichier(fin_a));
    a.Tue();
    EXPECT_TRUE(dit_a.startsWith(QStringLiteral("Transfert terminé !"))) << dit_a.toStdString();
    EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
    EXPECT_TRUE(En_production(1, 1));
    EXPECT_TRUE(En_production(2, 1));

    EXPECT_TRUE(Envoie({{3, 1}}).livre) << fin.toStdString();
    EXPECT_TRUE(En_production(3, 1));
    for (const int k : {1, 2, 3}) EXPECT_EQ(Livraisons(QStringLiteral("FORMULES.DAT"), k, 1), 1) << "formule " << k;
}

}  // namespace
