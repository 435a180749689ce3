// The formula send on the days a factory's server is down, then back: the formulas that wait for it
// reach it once, whole, in their latest version, and go into production exactly when they do, from
// one workstation or two; on the real local FTP and SMTP servers and the formulation stand-in, and a
// send stopped between a delivery and its production dates by a real kill.
#include "transfer/dispatch/formula_queue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "common/child_program.h"
#include "common/ftp_server.h"
#include "common/simulation.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formats/database_exports/export_common.h"
#include "formats/drivers/format_driver.h"
#include "formula/formulation/formulation_schema.h"
#include "formula/rje/rje_file.h"
#include "foundation/databases/connections.h"
#include "foundation/services/ftp.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/dispatch/formula_deliveries.h"
#include "transfer/dispatch/formula_send_fixture.h"

namespace {

using testsupport::Messages;
using namespace transfer;
using namespace essai_envoi;
using File_formules = essai_envoi::File_formules;

// A factory that reads one fixed file name: what waits is never written over by the next send, nor
// written over at once by it when the server is back; the file the factory gets carries every
// formula that waited, once, and those go into production when it has them.
TEST_F(File_formules, UnNomFixeGardeChaqueFormule) {
    const struct {
        const char* format;
        const char* nom;
    } cas[] = {{"DAT", "FORMULES.DAT"}, {"FAB", "FORMULES.FAB"}, {"LIM", "FORMULES.TXT"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.format);
        const QString nom = QString::fromLatin1(c.nom);
        Poste(QStringLiteral("A") + c.format, QString::fromLatin1(c.format), nom);
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        QFile::remove(serveur.Racine() + nom);
        serveur.Refuse_les_envois(true);
        Envoie({{1, 1}});
        EXPECT_EQ(Fichiers_en_attente(), QStringList{nom});
        EXPECT_TRUE(fin.contains(" et partira avec le prochain envoi vers cette adresse")) << fin.toStdString();

        // Still down: the new file takes formula 1 in, and waits in place of the first one.
        Envoie({{2, 1}});
        EXPECT_EQ(Fichiers_en_attente(), QStringList{nom});
        EXPECT_EQ(En_attente(nom, 1, 1), 1);
        EXPECT_EQ(En_attente(nom, 2, 1), 1);
        EXPECT_FALSE(En_production(1, 1));
        EXPECT_FALSE(En_production(2, 1));

        // Back: one file carries the three formulas, each once; they go into production, and the
        // user is told which left with the queue.
        serveur.Retablit();
        vus.clear();
        const Bilan_envoi bilan = Envoie({{3, 1}});
        EXPECT_TRUE(bilan.livre) << fin.toStdString();
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(Sur_le_serveur(nom, k, 1), 1) << k;
            EXPECT_TRUE(En_production(k, 1)) << k;
        }
        EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
        EXPECT_TRUE(
            fin.contains("Les formules 35000001/1 (ALIMENT 1 V1), 35000002/1 (ALIMENT 2 V1), qui attendaient "
                         "l'envoi vers ftp://" +
                         serveur.Utilisateur() + "@" + serveur.Hote() +
                         ", sont parties avec cet envoi et sont mises en production."))
            << fin.toStdString();
    }
}

// A file that each send adds to, after what earlier sends wrote in it (TRUMELIS, ALL; the
// management's ALL file): the formulas that waited for the server are in it already, written by the
// send that could not upload it. The next sends add their own after them, and the factory gets each
// formula once.
TEST_F(File_formules, UnFichierCompleteNeDoublePasCeQuiAttend) {
    const struct {
        const char* format;
        bool gestion;
        const char* nom;
        int fois;  // how many times a formula's name stands in its lines
    } cas[] = {{"TRUMELIS", false, "FORMULES.TRUMELIS", 1}, {"ALL", false, "FORMULES.ALL", 2}, {"ALL", true, "RJE", 2}};
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.format) + (c.gestion ? " gestion" : " usine"));
        const QString nom = QString::fromLatin1(c.nom);
        Poste(QStringLiteral("C") + c.format + (c.gestion ? "G" : "U"), QString::fromLatin1(c.format), nom);
        if (c.gestion) {
            auto& u = factories::usine;
            u.TYPE_TRANSFERT = 1;
            u.TYPE_DEST = QStringLiteral("FTP");
            u.FORMAT_FICHIER_FORM_DEST = QString::fromLatin1(c.format);
            u.NOM_FICHIER_FORM_DEST.clear();
            u.CHEMIN_FICHIER_FORM_DEST = u.CHEMIN_FICHIER_FORM_DEST_USINE;
            u.FTP_FICHIER_FORM_DEST = Adresse();
        }
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        QFile::remove(serveur.Racine() + nom);
        serveur.Refuse_les_envois(true);
        Envoie({{1, 1}});
        Envoie({{2, 1}});
        serveur.Retablit();
        EXPECT_TRUE(Envoie({{3, 1}}).livre) << fin.toStdString();
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(Sur_le_serveur(nom, k, 1), c.fois) << k;
            EXPECT_EQ(En_production(k, 1), !c.gestion) << k;
        }
        EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
        EXPECT_TRUE(
            fin.contains("Les formules 35000001/1 (ALIMENT 1 V1), 35000002/1 (ALIMENT 2 V1), qui attendaient "
                         "l'envoi vers ftp://" +
                         serveur.Utilisateur() + "@" + serveur.Hote() + ", sont parties avec cet envoi"))
            << fin.toStdString();
        // Up again: the next send adds its formula after the three, each still once.
        Envoie({{1, 2}});
        EXPECT_EQ(Sur_le_serveur(nom, 1, 1), c.fois);
        EXPECT_EQ(Sur_le_serveur(nom, 1, 2), c.fois);
        EXPECT_EQ(Sur_le_serveur(nom, 2, 1), c.fois);
        if (c.gestion) continue;

        // Down again: version 1 of formula 2 waits in the workstation's file. Version 2 is sent from
        // another workstation and goes into production. Version 1 is in the first workstation's
        // file, which its next send completes: it goes with it, but not into production, and the
        // user is told.
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        serveur.Refuse_les_envois(true);
        Envoie({{2, 1}});
        serveur.Retablit();
        const QString poste = QStringLiteral("C") + c.format + "U";
        Poste(poste + "2", QString::fromLatin1(c.format), nom);
        EXPECT_TRUE(Envoie({{2, 2}}).livre) << fin.toStdString();
        Poste(poste, QString::fromLatin1(c.format), nom);
        EXPECT_TRUE(Envoie({{3, 2}}).livre) << fin.toStdString();
        EXPECT_FALSE(En_production(2, 1));
        EXPECT_TRUE(En_production(2, 2));
        EXPECT_TRUE(En_production(3, 2));
        EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
        EXPECT_TRUE(fin.contains("La formule 35000002/1 (ALIMENT 2 V1), qui attendait l'envoi vers ftp://" +
                                 serveur.Utilisateur() + "@" + serveur.Hote() +
                                 ", reste dans le fichier que cet envoi complète mais n'est pas mise en production : "
                                 "une version plus récente y est déjà en production."))
            << fin.toStdString();
    }
}

// One file per formula: the waiting file leaves with the next send and its formula goes into
// production then, said; one sent again meanwhile leaves once, in the version sent last.
TEST_F(File_formules, UnFichierParFormuleLaFilePartEtPasseEnProduction) {
    Poste(QStringLiteral("A"), QStringLiteral("RJE"), QString());
    serveur.Refuse_les_envois(true);
    Envoie({{1, 1}});
    EXPECT_EQ(Fichiers_en_attente(), QStringList{"G1.RJE"});
    EXPECT_FALSE(En_production(1, 1));

    serveur.Retablit();
    EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
    EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files, QDir::Name), QStringList({"G1.RJE", "G2.RJE"}));
    EXPECT_EQ(Sur_le_serveur("G1.RJE", 1, 1), 1);
    EXPECT_TRUE(En_production(1, 1));
    EXPECT_TRUE(En_production(2, 1));
    EXPECT_TRUE(Fichiers_en_attente().isEmpty());
    EXPECT_TRUE(fin.contains("La formule 35000001/1 (ALIMENT 1 V1), qui attendait l'envoi vers ")) << fin.toStdString();
    EXPECT_TRUE(fin.contains(", est partie avec cet envoi et est mise en production.")) << fin.toStdString();

    // Down again: version 1 of formula 3 waits; the user sends version 2 of it: only version 2
    // reaches the factory, once the server is back.
    serveur.Refuse_les_envois(true);
    Envoie({{3, 1}});
    Envoie({{3, 2}});
    EXPECT_EQ(Fichiers_en_attente(), QStringList{"G3.RJE"});
    EXPECT_EQ(En_attente("G3.RJE", 3, 1), 0);
    serveur.Retablit();
    Envoie({{1, 2}});
    EXPECT_EQ(Sur_le_serveur("G3.RJE", 3, 2), 1);
    EXPECT_EQ(Sur_le_serveur("G3.RJE", 3, 1), 0);
    EXPECT_FALSE(En_production(3, 1));
    EXPECT_TRUE(En_production(3, 2));
}

// The formulas that wait go into production as the send that wrote them meant, whatever list the
// send they leave with was made from: one sent from "A produire" goes into production when it leaves
// with a formula sent again from the produced ones; one sent again from the produced ones (produced
// long ago) leaves with a send from "A produire" and keeps its production date.
TEST_F(File_formules, LaFilePasseEnProductionCommeSonEnvoiLeVoulait) {
    foundation::OraDatabaseOrig->Execute(QStringLiteral(
        "UPDATE ST_PFO SET DT_PD = '2025-09-01 10:00:00' WHERE SP_NR IN (35000002, 35000003) AND VE_NR = 10"));
    const QString ancienne = Production(3, 1);
    serveur.Refuse_les_envois(true);
    Envoie({{1, 1}});
    serveur.Retablit();
    formats::formules_a_produire = false;
    EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1), 1);
    EXPECT_TRUE(En_production(1, 1));
    EXPECT_TRUE(fin.contains("La formule 35000001/1 (ALIMENT 1 V1), qui attendait l'envoi vers ftp://" +
                             serveur.Utilisateur() + "@" + serveur.Hote() +
                             ", est partie avec cet envoi et est mise en production."))
        << fin.toStdString();

    serveur.Refuse_les_envois(true);
    Envoie({{3, 1}});
    serveur.Retablit();
    formats::formules_a_produire = true;
    EXPECT_TRUE(Envoie({{1, 2}}).livre) << fin.toStdString();
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 3, 1), 1);
    EXPECT_TRUE(En_production(1, 2));
    EXPECT_EQ(Production(3, 1), ancienne);
    EXPECT_TRUE(fin.contains("La formule 35000003/1 (ALIMENT 3 V1), qui attendait l'envoi vers ftp://" +
                             serveur.Utilisateur() + "@" + serveur.Hote() + ", est partie avec cet envoi."))
        << fin.toStdString();
}

// Two formulators on two workstations: version 1 of formula 1 waits on the first; the server back,
// version 2 is sent from the second and put into production. The first workstation's next send
// never uploads version 1 over it: it is withdrawn from its queue, and the user told.
TEST_F(File_formules, DeuxPostesLaVersionAncienneNePartJamais) {
    for (const char* format : {"RJE", "DAT"}) {
        SCOPED_TRACE(format);
        const QString nom = QLatin1String(format) == QLatin1String("RJE") ? QString() : QStringLiteral("FORMULES.DAT");
        const QString fichier = nom.isEmpty() ? QStringLiteral("G1.RJE") : nom;
        const QString a = QStringLiteral("A") + format, b = QStringLiteral("B") + format;
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        QDir(serveur.Racine()).removeRecursively();
        QDir().mkpath(serveur.Racine());

        Poste(a, QLatin1String(format), nom);
        serveur.Refuse_les_envois(true);
        Envoie({{1, 1}});
        ASSERT_EQ(Fichiers_en_attente(), QStringList{fichier});

        serveur.Retablit();
        Poste(b, QLatin1String(format), nom);
        EXPECT_TRUE(Envoie({{1, 2}}).livre) << fin.toStdString();
        EXPECT_TRUE(En_production(1, 2));
        EXPECT_EQ(Sur_le_serveur(fichier, 1, 2), 1);

        Poste(a, QLatin1String(format), nom);
        Envoie({{2, 1}});
        EXPECT_EQ(Sur_le_serveur(fichier, 1, 1), 0);
        if (nom.isEmpty()) {
            EXPECT_EQ(Sur_le_serveur(fichier, 1, 2), 1);
        }
        EXPECT_FALSE(En_production(1, 1));
        EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
        EXPECT_TRUE(fin.contains("La formule 35000001/1 (ALIMENT 1 V1), qui attendait l'envoi vers ftp://" +
                                 serveur.Utilisateur() + "@" + serveur.Hote() +
                                 ", n'en part pas : une version plus récente y est déjà en production."))
            << fin.toStdString();
    }
}

// One file per formula, the server keeping only part of the second: the first formula, whose file
// arrived whole, goes into production; the second is named as not sent, and waits.
TEST_F(File_formules, ChaqueFormuleSuitSonFichier) {
    Poste(QStringLiteral("A"), QStringLiteral("RJE"), QString());
    // The size of formula 1's file: formula 2's is longer, and is cut there.
    Envoie({{1, 1}});
    const qint64 taille = QFileInfo(serveur.Racine() + "G1.RJE").size();
    ASSERT_GT(taille, 0);
    foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
    serveur.Tronque_les_envois(int(taille));
    const Bilan_envoi bilan = Envoie({{1, 1}, {2, 1}});
    EXPECT_TRUE(En_production(1, 1));
    EXPECT_FALSE(En_production(2, 1));
    EXPECT_EQ(bilan.non_envoyees_usine, QStringList{"35000002/1 (ALIMENT 2 V1)"});
    EXPECT_EQ(Fichiers_en_attente(), QStringList{"G2.RJE"});
}

// The factory's server fills up during a send: it answers "226" and keeps part of the file. The
// factory still reads the morning's whole file under its name, the new one waits, and it leaves
// whole, with what came after it, once the server has room again.
TEST_F(File_formules, UnEnvoiTronqueLaisseLeFichierDuMatin) {
    Envoie({{1, 1}});
    const QByteArray matin = testsupport::Lit_fichier(serveur.Racine() + "FORMULES.DAT");
    ASSERT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1), 1);
    for (const QByteArray& mots : {QByteArray("tronque 40"), QByteArray("tronque 40 sans-taille")}) {
        SCOPED_TRACE(mots.toStdString());
        serveur.Comportement(mots);
        const Bilan_envoi bilan = Envoie({{2, 1}});
        EXPECT_FALSE(bilan.livre);
        EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "FORMULES.DAT"), matin);
        EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files), QStringList{"FORMULES.DAT"});
        EXPECT_EQ(Fichiers_en_attente(), QStringList{"FORMULES.DAT"});
        EXPECT_FALSE(En_production(2, 1));
        EXPECT_TRUE(fin.contains("\nCause : ")) << fin.toStdString();
    }
    serveur.Retablit();
    EXPECT_TRUE(Envoie({{3, 1}}).livre) << fin.toStdString();
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 2, 1), 1);
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 3, 1), 1);
    EXPECT_TRUE(En_production(2, 1));
    EXPECT_TRUE(Fichiers_en_attente().isEmpty());
}

// A server that refuses renames gets each file under the name the factory reads. When it keeps only
// part of one (its size, or its listing, shows it), that part is taken away from under that name: the
// factory never reads a formula file cut short. The file waits, and leaves whole once the server has
// room again.
TEST_F(File_formules, SansRenommageUnFichierTronqueNeResteSousSonNom) {
    serveur.Comportement("sans-renommage");
    Envoie({{1, 1}});
    ASSERT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1), 1);
    for (const QByteArray& mots : {QByteArray("tronque 40"), QByteArray("tronque 40 sans-taille sans-mlst")}) {
        SCOPED_TRACE(mots.toStdString());
        serveur.Comportement("sans-renommage " + mots);
        EXPECT_FALSE(Envoie({{2, 1}}).livre);
        EXPECT_FALSE(QFile::exists(serveur.Racine() + "FORMULES.DAT"));
        EXPECT_EQ(Fichiers_en_attente(), QStringList{"FORMULES.DAT"});
        EXPECT_FALSE(En_production(2, 1));
        EXPECT_TRUE(fin.contains("Ce fichier incomplet a été retiré du serveur.")) << fin.toStdString();
    }
    serveur.Comportement("sans-renommage");
    EXPECT_TRUE(Envoie({{3, 1}}).livre) << fin.toStdString();
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 2, 1), 1);
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 3, 1), 1);
    EXPECT_TRUE(En_production(2, 1));
    EXPECT_TRUE(Fichiers_en_attente().isEmpty());
}

// Servers that take every upload whole but give no size afterwards: one without SIZE, one whose
// upload hook hands each file on at once, a write-only drop box. Their "226" stands: the formulas
// are delivered once and go into production; a server that refuses renames is said so once, not at
// every send.
TEST_F(File_formules, ServeursSansTailleLivrent) {
    const struct {
        const char* mots;
        bool refuse_renommage;
    } cas[] = {{"sans-taille", false}, {"emporte", true}, {"depot", true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.mots);
        Poste(QStringLiteral("A") + c.mots, QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        serveur.Comportement(c.mots);
        QDir(serveur.Emportes()).removeRecursively();
        QFile::remove(serveur.Racine() + "FORMULES.DAT");
        QStringList notes;
        for (int k = 1; k <= 2; ++k) {
            EXPECT_TRUE(Envoie({{k, 1}}).livre) << fin.toStdString();
            EXPECT_TRUE(En_production(k, 1));
            EXPECT_TRUE(Fichiers_en_attente().isEmpty());
            if (fin.contains("refuse de renommer")) notes << fin;
        }
        EXPECT_EQ(notes.size(), c.refuse_renommage ? 1 : 0) << notes.join('\n').toStdString();
        EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 2, 1) + Emporte(2), 1);
        serveur.Retablit();
    }
}

// A mail to the factory's list whose server refuses one entry (two addresses typed with ";"): the
// factory's mailbox has the formulas, they are delivered and go into production, and the user is
// told which recipients missed them.
TEST_F(File_formules, CourrielRefusePourUnDestinataire) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = smtp.Adresse();
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    auto& u = factories::usine;
    u.TYPE_DEST_USINE = QStringLiteral("EMAIL");
    u.EMAIL_FICHIER_FORM_DEST_USINE = QStringLiteral("usine@moulin.fr,qualite@moulin.fr;direction@moulin.fr");
    const Bilan_envoi bilan = Envoie({{1, 1}, {2, 1}});
    EXPECT_TRUE(bilan.livre) << fin.toStdString();
    EXPECT_TRUE(En_production(1, 1));
    EXPECT_TRUE(En_production(2, 1));
    EXPECT_EQ(vus, QStringList{"Le courriel des formules 35000001/1, 35000002/1 est parti vers usine@moulin.fr mais "
                               "n'a pas pu être remis à qualite@moulin.fr;direction@moulin.fr : elles sont envoyées "
                               "et ne repartiront pas vers les premiers. Faites-le suivre aux autres, et corrigez "
                               "leur adresse dans les paramètres de l'usine si elle est fausse !"});
    const auto mails = smtp.Messages(1);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails.front().Entete("to"), QStringLiteral("usine@moulin.fr"));
}

// The formulation base seen through a connection that stops for good, after making its mark, when
// a production date is about to be set: the workstation stopped between a delivery and its dates.
class Base_arretee : public platform::Connexion {
public:
    Base_arretee(platform::Connexion_ptr base, QString marque) : base(std::move(base)), marque(std::move(marque)) {}
    std::unique_ptr<platform::Resultat> Requete(const QString& sql) override { return Requete(sql, {}); }
    std::unique_ptr<platform::Resultat> Requete(const QString& sql, const QVariantList& valeurs) override {
        Arret(sql);
        return base->Requete(sql, valeurs);
    }
    void Debut_transaction() override { base->Debut_transaction(); }
    void Valide_transaction() override { base->Valide_transaction(); }
    void Annule_transaction() override { base->Annule_transaction(); }
    bool Ouverte() const override { return base->Ouverte(); }
    void Ferme() override { base->Ferme(); }
    platform::Moteur Moteur_base() const override { return base->Moteur_base(); }
    QString Nom_sgbd() const override { return base->Nom_sgbd(); }
    QString Chemin_fichier() const override { return base->Chemin_fichier(); }
    QString Description() const override { return base->Description(); }
    void Declare_proprietaire(const QString& proprietaire) override { base->Declare_proprietaire(proprietaire); }
    QStringList Tables() override { return base->Tables(); }
    QStringList Colonnes(const QString& table) override { return base->Colonnes(table); }
    long Execute_instruction(const QString& sql, const QVariantList& valeurs) override {
        Arret(sql);
        return base->Execute(sql, valeurs);
    }

private:
    void Arret(const QString& sql) const {
        if (!sql.contains(QLatin1String("f_dt_pd_set"))) return;
        testsupport::Ecrit_fichier(marque, "production");
        testsupport::Attend_sans_fin();
    }
    platform::Connexion_ptr base;
    QString marque;
};

// A piece run apart: workstation A sends formula 1 (version 1) by FTP to the address given, and
// stops for good when its production date is about to be set.
const testsupport::Enregistre_piece_enfant piece_envoi("envoi_formules", [](const QStringList& a) {
    const QString dossier = a.value(0), ftp = a.value(1), marque = a.value(2);
    Prepare_poste(dossier, QStringLiteral("A"), ftp, QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
    foundation::OraDatabaseOrig = std::make_shared<Base_arretee>(foundation::OraDatabaseOrig, marque);
    platform::Fixe_gestionnaire_messages([](const platform::Message&) { return platform::Reponse::Ok; });
    static_cast<void>(Envoie_formules_usine(Rje({{1, 1}}, 4700), false));
});

// The workstation stopped between the upload and the production date: the factory has formula 1,
// and the next opening of the factory, or the next send, puts it into production and says so;
// nothing is uploaded again.
TEST_F(File_formules, EnvoiArreteEntreLivraisonEtMiseEnProduction) {
    for (const bool par_envoi : {false, true}) {
        SCOPED_TRACE(par_envoi ? "envoi suivant" : "ouverture de l'usine");
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        QDir(serveur.Racine()).removeRecursively();
        QDir().mkpath(serveur.Racine());
        QDir(dossier + QStringLiteral("A")).removeRecursively();
        const QString marque = dossier + QStringLiteral("marque");
        QFile::remove(marque);
        {
            testsupport::Enfant enfant(QStringLiteral("envoi_formules"), {dossier, Adresse(), marque});
            ASSERT_TRUE(enfant.Attend(marque)) << enfant.Sortie().toStdString();
            enfant.Tue();
        }
        EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1), 1);
        EXPECT_FALSE(En_production(1, 1));
        // Taken away by the factory: anything uploaded again would show.
        ASSERT_TRUE(QFile::remove(serveur.Racine() + "FORMULES.DAT"));

        Poste(QStringLiteral("A"), QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
        QString dit;
        if (par_envoi) {
            Envoie({{2, 1}});
            dit = fin;
            EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1), 0);
            EXPECT_TRUE(En_production(2, 1));
        } else {
            dit = Acheve_envois_interrompus();
            EXPECT_FALSE(QFile::exists(serveur.Racine() + "FORMULES.DAT"));
        }
        EXPECT_TRUE(En_production(1, 1));
        EXPECT_TRUE(
            dit.contains("Un envoi de formules arrêté avant sa fin (programme interrompu) avait livré la "
                         "formule 35000001/1 à l'usine sans la mettre en production : elle y est mise "
                         "maintenant."))
            << dit.toStdString();
        // Finished once: said once.
        EXPECT_TRUE(Acheve_envois_interrompus().isEmpty());
    }
}

// A piece run apart: workstation A sends formula 1 (version 1) by FTP to the address given, its
// transfer program stopped dead at the point given (the index of testsupport::simulation::Arrets_ftp).
const testsupport::Enregistre_piece_enfant piece_envoi_ftp_arrete(
    "envoi_formules_ftp_arrete", [](const QStringList& a) {
        const QString dossier = a.value(0), ftp = a.value(1), marque = a.value(2);
        Prepare_poste(dossier, QStringLiteral("A"), ftp, QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
        foundation::repertoire_programme = testsupport::simulation::Programmes_ftp_arretes(
            QStringLiteral("PUT\r"), 1, marque, testsupport::simulation::Arrets_ftp().at(size_t(a.value(3).toInt())));
        platform::Fixe_gestionnaire_messages([](const platform::Message&) { return platform::Reponse::Ok; });
        static_cast<void>(Envoie_formules_usine(Rje({{1, 1}}, 4700), false));
    });

// The workstation stopped inside its upload of formula 1: in the middle of it, between the upload
// and its rename, or once renamed before the transfer program could say so. The factory gets
// formula 1 once whichever: where it got it before the stop, the next opening of the factory puts it
// into production and the next send does not upload it again; else the next send delivers it. And
// nothing stays on the factory's server under a temporary name once the next send went there.
TEST_F(File_formules, EnvoiArreteDansLeTransfertFtp) {
    using testsupport::simulation::Arret_ftp;
    const auto& points = testsupport::simulation::Arrets_ftp();
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i] == Arret_ftp::Avant_envoi) continue;
        const bool livree = points[i] == Arret_ftp::Apres_envoi;
        SCOPED_TRACE(testsupport::simulation::Nom_arret_ftp(points[i]).toStdString());
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        QDir(serveur.Racine()).removeRecursively();
        QDir().mkpath(serveur.Racine());
        serveur.Vide_journal();
        QDir(dossier + QStringLiteral("A")).removeRecursively();
        const QString marque = dossier + QStringLiteral("marque");
        QFile::remove(marque);
        {
            testsupport::Enfant enfant(QStringLiteral("envoi_formules_ftp_arrete"),
                                       {dossier, Adresse(), marque, QString::number(i)});
            ASSERT_TRUE(enfant.Attend(marque)) << enfant.Sortie().toStdString();
            enfant.Tue(marque);
        }
        // Stopped in the middle, the server notes what it kept once it finds the link gone.
        for (int attente = 0; serveur.Journal().empty() && attente < 3000; ++attente) QThread::msleep(20);
        ASSERT_FALSE(serveur.Journal().empty());
        EXPECT_EQ(Livraisons(QStringLiteral("FORMULES.DAT"), 1, 1), livree ? 1 : 0);

        Poste(QStringLiteral("A"), QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
        const QString dit = Acheve_envois_interrompus();
        EXPECT_EQ(En_production(1, 1), livree) << dit.toStdString();
        if (livree) {
            EXPECT_TRUE(
                dit.contains(QStringLiteral("avait livré la formule 35000001/1 à l'usine sans la mettre en "
                                            "production : elle y est mise maintenant.")))
                << dit.toStdString();
        }
        EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
        EXPECT_EQ(Livraisons(QStringLiteral("FORMULES.DAT"), 1, 1), 1);
        EXPECT_EQ(Livraisons(QStringLiteral("FORMULES.DAT"), 2, 1), 1);
        EXPECT_TRUE(En_production(1, 1));
        EXPECT_TRUE(En_production(2, 1));
        EXPECT_TRUE(Fichiers_en_attente().isEmpty()) << Fichiers_en_attente().join(' ').toStdString();
        EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files | QDir::Hidden), QStringList{"FORMULES.DAT"});
    }
}

// The note of an upload left behind lies in the work folder, which the group's users may all
// write: whatever its witness says, the next send removes only the temporary names an upload goes
// under, never another file of the factory's server.
TEST_F(File_formules, UnTemoinNeFaitRetirerQueDesNomsTemporaires) {
    testsupport::Ecrit_fichier(serveur.Racine() + "AUTRE.DAT", "formules de l'usine\r\n");
    testsupport::Ecrit_fichier(serveur.Racine() + "pirandel-0123456789abcdef.part", "reste");
    const QString note = Dossier_envois_ftp_en_cours() + QStringLiteral("0123/");
    ASSERT_TRUE(QDir().mkpath(note));
    const QString attente = Attente().chopped(1).section(QLatin1Char('/'), -1);
    testsupport::Ecrit_fichier(note + "envoi.txt", "ATTENTE=" + attente.toUtf8() + "\r\nNOM=AUTRE.DAT\r\n");
    testsupport::Ecrit_fichier(note + "temoin.txt",
                               "TEMPORAIRE=AUTRE.DAT\r\nTEMPORAIRE=../AUTRE.DAT\r\n"
                               "TEMPORAIRE=pirandel-0123456789abcdef.part\r\n");
    EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
    EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files),
              (QStringList{QStringLiteral("AUTRE.DAT"), QStringLiteral("FORMULES.DAT")}));
    EXPECT_FALSE(QFileInfo::exists(note));
}

}  // namespace

namespace {

// A send stopped after a waiting file went up and was noted delivered, before it left the queue:
// the next opening of the factory puts its formula into production, and the send after that finds
// the file still waiting, knows it went, and takes it out of the queue without sending it again.
TEST_F(File_formules, UnFichierPartiMaisResteEnFileNeRepartPas) {
    serveur.Refuse_les_envois(true);
    Envoie({{1, 1}});
    ASSERT_EQ(Fichiers_en_attente(), QStringList{"FORMULES.DAT"});
    serveur.Retablit();
    // What the stopped send left: the file on the server, noted delivered, still in the queue.
    ASSERT_TRUE(QFile::copy(Attente() + "FORMULES.DAT", serveur.Racine() + "FORMULES.DAT"));
    {
        Livraisons_formules journal;
        QString raison;
        ASSERT_TRUE(journal.Ouvre(raison)) << raison.toStdString();
        const Copie_notee* c = journal.Copie_du_fichier(Attente() + "FORMULES.DAT");
        ASSERT_TRUE(c);
        journal.Livree(c->id, Destination_formules(etape_usine, QStringLiteral("FTP")), QStringLiteral("taille"));
    }
    EXPECT_FALSE(Acheve_envois_interrompus().isEmpty());
    EXPECT_TRUE(En_production(1, 1));
    // Taken by the factory: anything uploaded again would show.
    ASSERT_TRUE(QFile::remove(serveur.Racine() + "FORMULES.DAT"));
    EXPECT_TRUE(Envoie({{2, 1}}).livre) << fin.toStdString();
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 1, 1), 0);
    EXPECT_EQ(Sur_le_serveur("FORMULES.DAT", 2, 1), 1);
    EXPECT_TRUE(Fichiers_en_attente().isEmpty());
    // Done with: the journal keeps nothing of either.
    EXPECT_TRUE(testsupport::Lit_fichier(foundation::REP_TEMP + fichier_livraisons_formules).isEmpty());
}

}  // namespace
