// The send dispatcher on real parts: files in the test's folders, the local FTP and SMTP servers,
// the formulation stand-in where the production dates are set, and a QIR stand-in.
#include "transfer/dispatch/dispatcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "common/ftp_server.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formats/database_exports/export_common.h"
#include "formats/database_exports/outside_schemas.h"
#include "formats/drivers/format_driver.h"
#include "formula/formulation/formulation_schema.h"
#include "formula/rje/rje_file.h"
#include "formula/sent_list/sent_list.h"
#include "foundation/databases/connections.h"
#include "foundation/services/ftp.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/database/recording_connection.h"
#include "platform/system/clock.h"
#include "platform/ui/printing.h"
#include "transfer/dispatch/pending_ftp.h"
#include "transfer/opening/factory_opening.h"

namespace {

using testsupport::Messages;
using namespace transfer;

// Where the build puts the programs (the FTP transfer program among them).
QString Dossier_programmes_construits() {
    const QString construction = qEnvironmentVariable("PIRANDEL_BINARY_DIR");
    if (!construction.isEmpty()) return construction + QStringLiteral("/src/app");
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/app")).absolutePath();
}

TEST(RegleDeNommage, NomsDesFichiersDeDestination) {
    const QString rje = QStringLiteral("C:\\TEMP\\RJE20_815.TMP");
    const struct {
        const char *nom, *extension, *defaut, *format, *attendu;
    } cas[] = {
        {"FORMULES.TXT", ".ALL", "FORMULES.ALL", "ALL", "FORMULES.TXT"},  // a name with a point stays
        {"X", ".RJE", "RJE", "ALL", "X.RJE"},                             // management ALL, no point
        {"", ".RJE", "RJE", "ALL", "RJE"},                                // management ALL, empty
        {"", ".ALL", "FORMULES.ALL", "ALL", "FORMULES.ALL"},
        {"SORTIE.", ".DAT", "FORMULES.DAT", "DAT", "SORTIE"},  // the final point goes
        {"SORTIE.", ".FAB", "FAB10", "FAB", "SORTIE."},        // except for FAB
        {"*.WUP", ".WUP", "FORMULES.DAT", "WUP", "815.WUP"},   // named after the send
        {"*X.WUP", ".WUP", "FORMULES.DAT", "WUP", "*X.WUP"},   // left to the WUP writer
        {"*.WUP", ".ALL", "FORMULES.ALL", "ALL", "*.WUP"},     // only for WUP
    };
    for (const auto& c : cas)
        EXPECT_EQ(Nom_fichier_destination(c.nom, c.extension, c.defaut, c.format, rje), QLatin1String(c.attendu))
            << c.nom << " " << c.format;
    EXPECT_EQ(Numero_envoi(QStringLiteral("/tmp/TEMP/RJE20_815.TMP")), QStringLiteral("815"));
    // The defaults of the factory formats.
    EXPECT_EQ(Nommage_usine(QStringLiteral("ALL"), false, true).defaut, QStringLiteral("FORMULES.ALL"));
    EXPECT_EQ(Nommage_usine(QStringLiteral("ALL"), true, true).defaut, QStringLiteral("FORMULES.TXT"));
    EXPECT_EQ(Nommage_usine(QStringLiteral("DOC(PR)"), false, false).defaut, QStringLiteral("FORMULES.RTF"));
    EXPECT_FALSE(Nommage_usine(QStringLiteral("XYZ"), false, true).connu);
    EXPECT_EQ(Nommage_gestion(QStringLiteral("DAT")).defaut, QStringLiteral("KELPO.DAT"));
}

TEST(RegleDeNommage, VersionsAValiderEtAdressesAffichees) {
    const struct {
        const char* site;
        int affichee, attendue;
    } cas[] = {{"26", 100, 100}, {"26", 105, 5}, {"29", 203, 3}, {"35", 7, 7}, {"290", 203, 203}};
    for (const auto& c : cas)
        EXPECT_EQ(Version_affichee_a_valider(QLatin1String(c.site), c.affichee), c.attendue) << c.site;
    EXPECT_EQ(Adresse_ftp_affichable(QStringLiteral("ftp://jean:s3cret@ftp.usine.fr/recettes")),
              QStringLiteral("ftp://jean@ftp.usine.fr/recettes"));
    EXPECT_EQ(Adresse_ftp_affichable(QStringLiteral("ftp://jean:p@ss@hote")), QStringLiteral("ftp://jean@hote"));
}

// A failed FTP stage's messages, each without its last line, the cause as the server or the transfer
// program gave it (which names the server's port).
QStringList Sans_cause(const QStringList& messages) {
    QStringList sans;
    for (const QString& m : messages) {
        const qsizetype cause = m.indexOf(QStringLiteral("\nCause : "));
        sans << (cause < 0 ? m : m.left(cause));
    }
    return sans;
}

class Envoi : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        dossier = testsupport::Dossier_test();
        foundation::REP_TEMP = dossier + QStringLiteral("TEMP/");
        QDir().mkpath(foundation::REP_TEMP);
        usine_dossier = dossier + QStringLiteral("usine/");
        QDir().mkpath(usine_dossier);
        auto& u = factories::usine;
        u.NOM_USINE = QStringLiteral("MOULIN NORD");
        u.CODE_USINE_ORBEN = QStringLiteral("35");
        u.TYPE_ORIGINE = QStringLiteral("ORBEN");
        u.UID_ORIGINE = QStringLiteral("ORBEN");
        u.TYPE_TRANSFERT = 3;
        u.TYPE_DEST_USINE = QStringLiteral("TEXTE");
        u.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("DAT");
        u.CHEMIN_FICHIER_FORM_DEST_USINE = usine_dossier;
        auto& site = foundation::configuration_site;
        site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
        site.MAJ_DATE_PROD_ORBEN = true;
        site.WORD_PRESENT = true;
        formats::formules_a_produire = true;
        formulation = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("FORMULATION.DB"),
                                                                  QStringLiteral("ORBEN"));
        formula::Cree_schema_formulation(*formulation);
        for (int k = 1; k <= 2; ++k) {
            formulation->Execute(QStringLiteral("INSERT INTO SP (NR,SY_NR,NM,LA,TO_INT) VALUES (?,35,?,1,1)"),
                                 {35000000 + k, QStringLiteral("F%1").arg(k)});
            formulation->Execute(QStringLiteral("INSERT INTO ST_PFO (SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN) VALUES "
                                                "(?,10,1,35,'2026-12-01 08:00:00')"),
                                 {35000000 + k});
        }
        foundation::OraDatabaseOrig = formulation;
    }
    void TearDown() override {
        foundation::Libere_connexions();
        platform::Fixe_horloge(std::nullopt);
    }
    static formula::Type_formule Formule(int k) {
        formula::Type_formule f;
        f.numero = 35000000 + k;
        f.version_interne = 10;
        f.indice_version = 1;
        f.nom = QStringLiteral("ALIMENT %1").arg(k);
        f.systeme = QStringLiteral("35");
        f.code_gestion = QStringLiteral("G%1").arg(k);
        f.code_usine = QStringLiteral("U%1").arg(k);
        f.taille_batch = 1000;
        f.total = 100;
        for (int i = 1; i <= 2; ++i) {
            formula::Type_ligne_mp m;
            m.numero_mp = m.numero_mp_ligne = 100 + i;
            m.nom_mp = QStringLiteral("MATIERE %1").arg(i);
            m.code_usine_mp = QStringLiteral("M%1").arg(i);
            m.code_gestion_mp = QStringLiteral("GM%1").arg(i);
            m.pourcentage = 50;
            m.quantite_batch = 500;
            formula::Ajoute_ligne(f, m);
        }
        return f;
    }
    // The send's RJE file with formulas 1 and 2.
    QString Rje(const QString& nom = QStringLiteral("RJE35_4711.TMP")) {
        const QString chemin = foundation::REP_TEMP + nom;
        for (int k = 1; k <= 2; ++k) {
            formula::Type_formule f = Formule(k);
            EXPECT_TRUE(formula::Ecrit_formule_rje(f, chemin, k > 1));
        }
        return chemin;
    }
    QStringList Dates_production() {
        return testsupport::Lignes(formulation, QStringLiteral("SELECT DT_PD FROM ST_PFO ORDER BY SP_NR"));
    }
    // The factory destination by FTP to the test's server in that format (with the server's
    // password unless another is given).
    void Usine_ftp(const testsupport::Serveur_ftp& serveur, const char* format, const QString& mot_de_passe = {}) {
        Serveur_ftp_pret();
        auto& u = factories::usine;
        u.TYPE_DEST_USINE = QStringLiteral("FTP");
        u.FORMAT_FICHIER_FORM_DEST_USINE = QLatin1String(format);
        u.FTP_FICHIER_FORM_DEST_USINE = "ftp://" + serveur.Utilisateur() + ":" +
                                        (mot_de_passe.isEmpty() ? serveur.Mot_de_passe() : mot_de_passe) + "@" +
                                        serveur.Hote();
    }
    void Serveur_ftp_pret() {
        foundation::repertoire_ftp = dossier + QStringLiteral("Ftp/");
        foundation::repertoire_programme = Dossier_programmes_construits();
        ASSERT_TRUE(QFile::exists(foundation::repertoire_programme + QStringLiteral("/ftp_transfert")));
    }
    QString dossier, usine_dossier;
    platform::Connexion_ptr formulation;
};

const QStringList pas_produites = {"<null>", "<null>"};
const QStringList produites = {"2026-12-14 09:30:00", "2026-12-14 09:30:00"};

TEST_F(Envoi, FichierDansLeDossierPuisMiseEnProduction) {
    Envoie_formules_usine(Rje(), false);
    EXPECT_TRUE(QFile::exists(usine_dossier + "FORMULES.DAT"));
    EXPECT_EQ(formats::fichiers_joints, QStringList{usine_dossier + "FORMULES.DAT"});
    EXPECT_EQ(Dates_production(), produites);
    EXPECT_TRUE(Messages::Affiches().empty()) << Messages::Textes().join('\n').toStdString();

    // An RJE file that holds nothing: nothing written, nothing validated.
    QFile::remove(usine_dossier + "FORMULES.DAT");
    formulation->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
    testsupport::Ecrit_fichier(foundation::REP_TEMP + "VIDE.TMP", "");
    Envoie_formules_usine(foundation::REP_TEMP + "VIDE.TMP", false);
    EXPECT_FALSE(QFile::exists(usine_dossier + "FORMULES.DAT"));
    EXPECT_EQ(Dates_production(), pas_produites);
}

// A delivery that did not happen puts nothing into production: a format with no writer, a file
// that cannot be written, an unknown destination kind.
TEST_F(Envoi, RienEnProductionSansLivraison) {
    const struct {
        const char* genre;
        const char* format;
        const char* dossier_usine;  // empty: the test's folder
        const char* message;
    } cas[] = {
        {"TEXTE", "XYZ", "",
         "Aucun fichier de formules n'est prévu au format XYZ : contrôlez les paramètres de l'usine !"},
        {"TEXTE", "DAT", "/proc/pas/ici/", nullptr},
        {"ORBEN", "DAT", "",
         "Aucun envoi de formules n'est possible vers une destination de type ORBEN : contrôlez les paramètres de "
         "l'usine !"},
        {"INCONNU", "DAT", "",
         "Aucun envoi de formules n'est possible vers une destination de type INCONNU : contrôlez les paramètres "
         "de l'usine !"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.genre + std::string(" ") + c.format);
        Messages::Efface();
        auto& u = factories::usine;
        u.TYPE_DEST_USINE = QLatin1String(c.genre);
        u.FORMAT_FICHIER_FORM_DEST_USINE = QLatin1String(c.format);
        u.CHEMIN_FICHIER_FORM_DEST_USINE = *c.dossier_usine ? QString::fromLatin1(c.dossier_usine) : usine_dossier;
        u.ENVOI_EMAIL_CONF_USINE = true;
        u.ADRESSE_CONF_USINE_1 = QStringLiteral("moi");
        // Every message the writers show is answered.
        for (int i = 0; i < 4; ++i) Messages::Repondre(platform::Reponse::Ok);
        Envoie_formules_usine(Rje(), false);
        Messages::Reponses_en_attente().clear();
        if (c.message) {
            EXPECT_TRUE(Messages::Textes().contains(QString::fromUtf8(c.message)))
                << Messages::Textes().join('\n').toStdString();
        }
        EXPECT_FALSE(QFile::exists(usine_dossier + "FORMULES.DAT"));
        EXPECT_EQ(Dates_production(), pas_produites);
    }
}

TEST_F(Envoi, EchecFtpLesFichiersAttendentEtPartentAuProchainEnvoi) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Serveur_ftp_pret();
    foundation::mode_debogage = true;
    auto& u = factories::usine;
    u.TYPE_DEST_USINE = QStringLiteral("FTP");
    u.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("ALL");
    u.NOM_FICHIER_FORM_DEST_USINE = QStringLiteral("ENVOI1.ALL");
    const QString refusee = "ftp://" + serveur.Utilisateur() + ":mauvais-secret@" + serveur.Hote();
    const QString bonne = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    u.FTP_FICHIER_FORM_DEST_USINE = refusee;
    // The files of one address wait in its own folder, whatever its password.
    const QString attente = Dossier_attente_ftp(refusee);
    EXPECT_EQ(attente, Dossier_attente_ftp(bonne));
    EXPECT_FALSE(attente.contains(QStringLiteral("mauvais-secret")));
    // A label file waiting there is the label senders' own, and so is a file of another label
    // format, which carries its labels.
    QDir().mkpath(attente);
    testsupport::Ecrit_fichier(attente + "E1.LLB", "etiquette\r\n");
    testsupport::Ecrit_fichier(usine_dossier + "E2.ETQ", "num*E2\r\n");
    ASSERT_TRUE(Met_en_attente_ftp(usine_dossier + "E2.ETQ", refusee, {{"ETIQUETTES.TXT", "E2\t1.LLB\r\n"}}));

    // The server refuses: the file waits, nothing is said created, nothing goes into production;
    // the message that ends the send says it all, once: what failed, where the file waits, that it
    // leaves with the next send, and the formulas the factory did not get.
    const Bilan_envoi bilan = Envoie_formules_usine(Rje(), false);
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('\n').toStdString();
    // Why, as the server said it: on screen, in the same box.
    ASSERT_EQ(bilan.problemes_ftp.size(), 1);
    const QString cause = bilan.problemes_ftp[0].mid(bilan.problemes_ftp[0].indexOf(QStringLiteral("\nCause : ")));
    EXPECT_TRUE(cause.startsWith("\nCause : Échec de la requête PUT sur ftp://" + serveur.Hote() + "/"))
        << cause.toStdString();
    EXPECT_TRUE(cause.contains("530")) << cause.toStdString();
    EXPECT_EQ(Message_fin_transfert(bilan),
              "Transfert terminé, mais des formules n'ont pas été envoyées.\n\nProblème de transfert FTP vers ftp://" +
                  serveur.Utilisateur() + "@" + serveur.Hote() +
                  " : le fichier ENVOI1.ALL n'a pas été envoyé. Il attend dans " + attente +
                  " et partira avec le prochain envoi vers cette adresse : il risque de partir avec un peu de retard "
                  "!" +
                  cause + "\n\nEn usine :\n  35000001/1 (ALIMENT 1)\n  35000002/1 (ALIMENT 2)");
    EXPECT_TRUE(QFile::exists(attente + "ENVOI1.ALL"));
    EXPECT_FALSE(QFile::exists(serveur.Racine() + "ENVOI1.ALL"));
    EXPECT_EQ(Dates_production(), pas_produites);

    // Still refused at the next send, under another name: the new file, which carries the same
    // formulas again, waits in place of the first one, never beside it.
    Messages::Efface();
    u.NOM_FICHIER_FORM_DEST_USINE = QStringLiteral("ENVOI2.ALL");
    EXPECT_EQ(Envoie_formules_usine(Rje(QStringLiteral("RJE35_4712.TMP")), false).problemes_ftp.size(), 1);
    EXPECT_FALSE(QFile::exists(attente + "ENVOI1.ALL"));
    EXPECT_TRUE(QFile::exists(attente + "ENVOI2.ALL"));

    // The server accepts: the new file carries the formulas once, and nothing older goes after or
    // beside it; the "créé sous" message shows the address without its password.
    Messages::Efface();
    u.FTP_FICHIER_FORM_DEST_USINE = bonne;
    u.NOM_FICHIER_FORM_DEST_USINE = QStringLiteral("ENVOI3.ALL");
    Messages::Repondre(platform::Reponse::Ok);
    Envoie_formules_usine(Rje(QStringLiteral("RJE35_4713.TMP")), false);
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Le fichier a été créé sous ftp://" + serveur.Utilisateur() + "@" + serveur.Hote() + " !"});
    EXPECT_TRUE(QFile::exists(serveur.Racine() + "ENVOI3.ALL"));
    for (const char* nom : {"ENVOI1.ALL", "ENVOI2.ALL", "ENVOI3.ALL"}) {
        if (QByteArray(nom) != "ENVOI3.ALL") {
            EXPECT_FALSE(QFile::exists(serveur.Racine() + nom)) << nom;
        }
        EXPECT_FALSE(QFile::exists(attente + nom)) << nom;
    }
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "ENVOI3.ALL"),
              testsupport::Lit_fichier(usine_dossier + "ENVOI3.ALL"));
    for (const char* nom : {"E1.LLB", "E2.ETQ"}) {
        EXPECT_TRUE(QFile::exists(attente + nom)) << nom;
        EXPECT_FALSE(QFile::exists(serveur.Racine() + nom)) << nom;
    }
    EXPECT_EQ(Dates_production(), produites);

    // No password in the journal.
    QString journal;
    foundation::Ecrit_journal(QStringLiteral("fin"), journal);
    const QByteArray texte = testsupport::Lit_fichier(journal);
    EXPECT_FALSE(texte.isEmpty());
    EXPECT_FALSE(texte.contains("mauvais-secret"));
    EXPECT_FALSE(texte.contains(serveur.Mot_de_passe().toUtf8()));
}

TEST_F(Envoi, GestionFtpNAnnonceQueCeQuiEstParti) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Serveur_ftp_pret();
    auto& u = factories::usine;
    u.TYPE_TRANSFERT = 1;
    u.TYPE_DEST = QStringLiteral("FTP");
    u.FORMAT_FICHIER_FORM_DEST = QStringLiteral("ALL");
    u.CHEMIN_FICHIER_FORM_DEST = usine_dossier;
    u.FTP_FICHIER_FORM_DEST = "ftp://" + serveur.Utilisateur() + ":faux@" + serveur.Hote();
    const Bilan_envoi bilan = Envoie_formules_usine(Rje(), false);
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('\n').toStdString();
    ASSERT_EQ(bilan.problemes_ftp.size(), 1);
    EXPECT_TRUE(bilan.problemes_ftp[0].startsWith("Problème de transfert FTP vers ftp://" + serveur.Utilisateur() +
                                                  "@" + serveur.Hote() + " : le fichier RJE n'a pas été envoyé."))
        << bilan.problemes_ftp[0].toStdString();
    EXPECT_TRUE(QFile::exists(Dossier_attente_ftp(u.FTP_FICHIER_FORM_DEST) + "RJE"));
    EXPECT_EQ(Dates_production(), pas_produites);  // the management stage validates nothing

    Messages::Efface();
    u.FTP_FICHIER_FORM_DEST = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    Messages::Repondre(platform::Reponse::Ok);
    Envoie_formules_usine(Rje(), false);
    EXPECT_EQ(Messages::Textes(), QStringList{"Le fichier RJE a été créé sous ftp://" + serveur.Utilisateur() + "@" +
                                              serveur.Hote() + " !"});
    EXPECT_TRUE(QFile::exists(serveur.Racine() + "RJE"));
    EXPECT_FALSE(QFile::exists(Dossier_attente_ftp(u.FTP_FICHIER_FORM_DEST) + "RJE"));
}

// "Imprimer le transfert" ticked prints the transfer, also at a factory that takes management files
// only (it has no factory stage, where the print is made), and the user is told where it went.
TEST_F(Envoi, ImprimerLeTransfertImprimeAussiEnGestionSeule) {
    platform::Choisit_imprimante(platform::nom_imprimante_pdf);
    platform::Fixe_fichier_sortie(QString());
    foundation::configuration_site.WORD_PRESENT = false;  // the printed sheet
    auto& u = factories::usine;
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        u.TYPE_TRANSFERT = int16_t(mode);
        u.TYPE_DEST = QStringLiteral("TEXTE");
        u.FORMAT_FICHIER_FORM_DEST = QStringLiteral("DAT");
        u.CHEMIN_FICHIER_FORM_DEST = usine_dossier;
        const QString avant = platform::Dernier_fichier_pdf();
        Messages::Efface();
        Messages::Repondre(platform::Reponse::Ok);
        Envoie_formules_usine(Rje(), true);
        EXPECT_NE(platform::Dernier_fichier_pdf(), avant);
        EXPECT_EQ(Messages::Textes().filter(QStringLiteral(" en PDF dans le ")).size(), 1)
            << Messages::Textes().join('\n').toStdString();
    }
}

TEST_F(Envoi, CourrielAvecLeFichierEtConfirmations) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = smtp.Adresse();
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    auto& u = factories::usine;
    u.TYPE_DEST_USINE = QStringLiteral("EMAIL");
    u.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("ALL");
    u.EMAIL_FICHIER_FORM_DEST_USINE = QStringLiteral("usine@moulin.fr");
    u.ENVOI_EMAIL_CONF_USINE = true;
    u.ADRESSE_CONF_USINE_1 = QStringLiteral("moi");
    u.ADRESSE_CONF_USINE_2 = QStringLiteral("pas-une-adresse");  // skipped
    commentaire_envoi = QStringLiteral("Nouvelles formules d'hiver");
    Envoie_formules_usine(Rje(), false);
    const auto recus = smtp.Messages(2);
    ASSERT_EQ(recus.size(), 2);
    const auto& fichier = recus[0];
    EXPECT_EQ(fichier.Entete("subject"), QStringLiteral("Envoi de formules en usine pour l'usine de MOULIN NORD"));
    EXPECT_TRUE(fichier.Entete("to").contains(QLatin1String("usine@moulin.fr")));
    ASSERT_EQ(fichier.pieces_jointes.size(), 1);
    EXPECT_EQ(fichier.pieces_jointes[0].nom, QStringLiteral("FORMULES.ALL"));
    EXPECT_EQ(fichier.pieces_jointes[0].contenu, testsupport::Lit_fichier(usine_dossier + "FORMULES.ALL"));
    EXPECT_TRUE(fichier.corps.contains(QLatin1String("Nouvelles formules d'hiver")));
    EXPECT_TRUE(fichier.corps.contains(QLatin1String("2 formules envoyees")));
    const auto& confirmation = recus[1];
    EXPECT_TRUE(confirmation.Entete("to").contains(QLatin1String("formulateur@moulin.fr")));
    EXPECT_TRUE(confirmation.pieces_jointes.isEmpty());
    EXPECT_EQ(Dates_production(), produites);
}

// A mail that did not leave is a delivery that did not happen.
TEST_F(Envoi, CourrielNonPartiRienEnProduction) {
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    const testsupport::Port_ferme ferme;
    site.ADRESSE_SMTP = QStringLiteral("127.0.0.1:%1").arg(ferme.Numero());
    auto& u = factories::usine;
    u.TYPE_DEST_USINE = QStringLiteral("EMAIL");
    u.EMAIL_FICHIER_FORM_DEST_USINE = QStringLiteral("usine@moulin.fr");
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    Envoie_formules_usine(Rje(), false);
    Messages::Reponses_en_attente().clear();
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith("Les formules n'ont pas été envoyées à usine@moulin.fr :"));
    EXPECT_TRUE(QFile::exists(usine_dossier + "FORMULES.DAT"));
    EXPECT_EQ(Dates_production(), pas_produites);
}

// Mode 2 with a BRULVEN factory destination: only a BRULVEN management send serves it.
TEST_F(Envoi, BrulvenUsineSansGestionBrulven) {
    auto& u = factories::usine;
    u.TYPE_TRANSFERT = 2;
    u.TYPE_DEST = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_FORM_DEST = QStringLiteral("ALL");
    u.CHEMIN_FICHIER_FORM_DEST = usine_dossier;
    u.TYPE_DEST_USINE = QStringLiteral("BRULVEN");
    Messages::Repondre(platform::Reponse::Ok);
    Envoie_formules_usine(Rje(), false);
    EXPECT_EQ(Messages::Textes(), QStringList{message_brulven_sans_gestion});
    EXPECT_TRUE(QFile::exists(usine_dossier + "RJE"));  // the management file went
}

TEST_F(Envoi, QirEstEnvoyeCommeFeru) {
    const QString chemin = dossier + QStringLiteral("QIR.DB");
    auto qir = platform::Connexion::Ouvre_substitut_oracle(chemin, QStringLiteral("QIR"));
    formats::Cree_tables_import(*qir);
    foundation::OraDatabaseDestUsine = qir;
    base_dest_usine_ouverte = true;
    auto& u = factories::usine;
    u.TYPE_DEST_USINE = QStringLiteral("QIR");
    u.BASE_DEST_USINE = QStringLiteral("QIR");
    Envoie_formules_usine(Rje(), false);
    EXPECT_EQ(testsupport::Lignes(qir, QStringLiteral("SELECT count(*) FROM Import_formule")), QStringList{"2"})
        << Messages::Textes().join('\n').toStdString();
    // The QIR writer marks what it wrote as in production.
    EXPECT_EQ(Dates_production(), produites);
}

TEST_F(Envoi, LaFileDAttenteGardeCeQuiNEstPasParti) {
    // Without a working FTP program every send fails: the waiting file is never lost on the way.
    foundation::repertoire_ftp = dossier + QStringLiteral("Ftp/");
    foundation::repertoire_programme = dossier + QStringLiteral("nulle-part");
    const QString adresse = QStringLiteral("ftp://u:p@127.0.0.1:1");
    QDir().mkpath(Dossier_attente_ftp(adresse));
    testsupport::Ecrit_fichier(Dossier_attente_ftp(adresse) + "A.ALL", "a\r\n");
    EXPECT_TRUE(Renvoie_fichiers_en_attente(adresse).isEmpty());
    EXPECT_EQ(testsupport::Lit_fichier(Dossier_attente_ftp(adresse) + "A.ALL"), QByteArray("a\r\n"));
    EXPECT_FALSE(QFile::exists(foundation::REP_TEMP + "A.ALL"));
}

// A file is kept for the next send only with what it carries, and only where the pending folder can
// be made: else the caller is told it is neither sent nor kept, and nothing of it is left there. A
// new file of the same name supersedes the waiting one and what that carried; what a file carries
// is handed over when it leaves, then removed with it.
TEST_F(Envoi, MiseEnAttenteAvecSonContenuOuPasDuTout) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Serveur_ftp_pret();
    const QString en_panne = QStringLiteral("ftp://u:p@127.0.0.1:1");
    const QString attente = Dossier_attente_ftp(en_panne);
    const QString porte = Dossier_contenu_attente(en_panne, "L.LIM");
    const QString fichier = usine_dossier + "L.LIM";
    testsupport::Ecrit_fichier(fichier, "lim\r\n");
    const Contenu_attente contenu{{"ETIQUETTES.TXT", "E1\t1.LLB\r\n"}, {"1.LLB", "etiquette\r\n"}};

    testsupport::Ecrit_fichier(foundation::REP_TEMP + "AttenteFTP", "pas un dossier");
    EXPECT_EQ(Envoie_ou_met_en_attente_ftp(fichier, en_panne, contenu), Issue_ftp::Non_envoye);
    EXPECT_FALSE(Envoie_fichier_ftp(fichier, en_panne));
    EXPECT_FALSE(QFileInfo(foundation::REP_TEMP + "AttenteFTP").isDir());

    QFile::remove(foundation::REP_TEMP + "AttenteFTP");
    EXPECT_EQ(Envoie_ou_met_en_attente_ftp(fichier, en_panne, contenu), Issue_ftp::En_attente);
    EXPECT_EQ(testsupport::Lit_fichier(attente + "L.LIM"), "lim\r\n");
    EXPECT_TRUE(Porte_un_contenu(en_panne, "L.LIM"));
    EXPECT_EQ(testsupport::Lit_fichier(porte + "1.LLB"), "etiquette\r\n");
    // The waiting files list holds the file alone, never what it carries.
    EXPECT_EQ(QDir(attente).entryList(QDir::Files), QStringList{"L.LIM"});

    // Its contents cannot be written (a file stands where their folder goes): the new file is not
    // kept, and the one waiting under its name still waits, with what it carries.
    testsupport::Ecrit_fichier(fichier, "lim 2\r\n");
    const QString contenus = attente + "_contenus";
    ASSERT_TRUE(QDir().rename(contenus, contenus + "_"));
    testsupport::Ecrit_fichier(contenus, "bouchon");
    EXPECT_EQ(Envoie_ou_met_en_attente_ftp(fichier, en_panne, contenu), Issue_ftp::Non_envoye);
    EXPECT_EQ(testsupport::Lit_fichier(attente + "L.LIM"), "lim\r\n");
    QFile::remove(contenus);
    ASSERT_TRUE(QDir().rename(contenus + "_", contenus));
    EXPECT_EQ(testsupport::Lit_fichier(porte + "1.LLB"), "etiquette\r\n");
    // A file standing where its list goes: the same.
    QDir(porte).removeRecursively();
    testsupport::Ecrit_fichier(porte.chopped(1), "bouchon");
    EXPECT_EQ(Envoie_ou_met_en_attente_ftp(fichier, en_panne, contenu), Issue_ftp::Non_envoye);
    EXPECT_EQ(testsupport::Lit_fichier(attente + "L.LIM"), "lim\r\n");
    QFile::remove(porte.chopped(1));

    // Superseded by a file carrying nothing: what the old one carried goes.
    EXPECT_EQ(Envoie_ou_met_en_attente_ftp(fichier, en_panne, contenu), Issue_ftp::En_attente);
    EXPECT_EQ(Envoie_ou_met_en_attente_ftp(fichier, en_panne), Issue_ftp::En_attente);
    EXPECT_FALSE(Porte_un_contenu(en_panne, "L.LIM"));
    EXPECT_EQ(testsupport::Lit_fichier(attente + "L.LIM"), "lim 2\r\n");

    // It leaves: what it carries is handed over, then goes with it.
    const QString bonne = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    testsupport::Ecrit_fichier(fichier, "lim 3\r\n");
    ASSERT_TRUE(Met_en_attente_ftp(fichier, bonne, contenu));
    QStringList vus;
    EXPECT_EQ(Renvoie_fichiers_en_attente(
                  bonne, {},
                  [&](const QString& nom, const QString& dossier_contenu) {
                      vus << nom + ":" +
                                 QString::fromLatin1(testsupport::Lit_fichier(dossier_contenu + "ETIQUETTES.TXT"));
                  }),
              QStringList{"L.LIM"});
    EXPECT_EQ(vus, QStringList{"L.LIM:E1\t1.LLB\r\n"});
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "L.LIM"), "lim 3\r\n");
    EXPECT_FALSE(QFileInfo::exists(Dossier_contenu_attente(bonne, "L.LIM")));
    EXPECT_FALSE(QFile::exists(Dossier_attente_ftp(bonne) + "L.LIM"));
}

// The server down and no pending folder to be had: the formulas' file is not promised to leave
// later, the user is told to send them again; it stays in the factory's folder and nothing goes
// into production. With the folder free the file waits, as the usual message says.
TEST_F(Envoi, FtpEnPanneSansDossierDAttenteRienNEstPromis) {
    Serveur_ftp_pret();
    auto& u = factories::usine;
    u.TYPE_DEST_USINE = QStringLiteral("FTP");
    u.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("ALL");
    u.NOM_FICHIER_FORM_DEST_USINE = QStringLiteral("ENVOI1.ALL");
    u.FTP_FICHIER_FORM_DEST_USINE = QStringLiteral("ftp://u:p@127.0.0.1:1");
    testsupport::Ecrit_fichier(foundation::REP_TEMP + "AttenteFTP", "pas un dossier");
    Bilan_envoi bilan = Envoie_formules_usine(Rje(), false);
    EXPECT_FALSE(bilan.livre);
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('\n').toStdString();
    EXPECT_EQ(Sans_cause(bilan.problemes_ftp),
              QStringList{"Problème de transfert FTP vers ftp://u@127.0.0.1:1 : le fichier ENVOI1.ALL n'a pu être ni "
                          "envoyé ni mis en attente d'envoi, il ne partira pas de lui-même : renvoyez ses formules !"});
    EXPECT_TRUE(QFile::exists(usine_dossier + "ENVOI1.ALL"));
    EXPECT_EQ(Dates_production(), pas_produites);
    EXPECT_EQ(Message_probleme_ftp(u.FTP_FICHIER_FORM_DEST_USINE, {}, {"A.ALL", "B.ALL"}),
              "Problème de transfert FTP vers ftp://u@127.0.0.1:1 : les fichiers A.ALL, B.ALL n'ont pu être ni envoyés "
              "ni mis en attente d'envoi, ils ne partiront pas d'eux-mêmes : renvoyez leurs formules !");

    Messages::Efface();
    QFile::remove(foundation::REP_TEMP + "AttenteFTP");
    bilan = Envoie_formules_usine(Rje(QStringLiteral("RJE35_4712.TMP")), false);
    EXPECT_FALSE(bilan.livre);
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('\n').toStdString();
    EXPECT_EQ(Sans_cause(bilan.problemes_ftp),
              QStringList{Message_probleme_ftp(u.FTP_FICHIER_FORM_DEST_USINE, {"ENVOI1.ALL"}, {})});
    EXPECT_TRUE(QFile::exists(Dossier_attente_ftp(u.FTP_FICHIER_FORM_DEST_USINE) + "ENVOI1.ALL"));
}

// A management file whose server was down waits for the management address alone: the factory
// stage's send to another server leaves it where it is, and the next management send takes it.
TEST_F(Envoi, LesFichiersEnAttenteRestentASaDestination) {
    testsupport::Serveur_ftp gestion(QStringLiteral("ftp_gestion"), QStringLiteral("g"), QStringLiteral("pg"));
    testsupport::Serveur_ftp usine(QStringLiteral("usine_ftp"), QStringLiteral("u"), QStringLiteral("pu"));
    ASSERT_TRUE(gestion.Demarre());
    ASSERT_TRUE(usine.Demarre());
    Serveur_ftp_pret();
    auto& u = factories::usine;
    u.TYPE_TRANSFERT = 2;
    u.TYPE_DEST = QStringLiteral("FTP");
    u.FORMAT_FICHIER_FORM_DEST = QStringLiteral("ALL");
    u.NOM_FICHIER_FORM_DEST = QStringLiteral("GESTION.RJE");
    u.CHEMIN_FICHIER_FORM_DEST = dossier + QStringLiteral("gestion/");
    QDir().mkpath(u.CHEMIN_FICHIER_FORM_DEST);
    u.FTP_FICHIER_FORM_DEST = "ftp://g:en-panne@" + gestion.Hote();
    u.TYPE_DEST_USINE = QStringLiteral("FTP");
    u.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("DAT");
    u.FTP_FICHIER_FORM_DEST_USINE = "ftp://u:pu@" + usine.Hote();
    Messages::Repondre(platform::Reponse::Ok);
    const Bilan_envoi bilan = Envoie_formules_usine(Rje(), false);
    EXPECT_EQ(Messages::Textes(), QStringList{"Le fichier a été créé sous ftp://u@" + usine.Hote() + " !"});
    EXPECT_EQ(Sans_cause(bilan.problemes_ftp),
              QStringList{Message_probleme_ftp(u.FTP_FICHIER_FORM_DEST, {"GESTION.RJE"}, {})});
    EXPECT_TRUE(QFile::exists(Dossier_attente_ftp(u.FTP_FICHIER_FORM_DEST) + "GESTION.RJE"));
    EXPECT_EQ(QDir(usine.Racine()).entryList(QDir::Files), QStringList{"FORMULES.DAT"});
    EXPECT_EQ(Dates_production(), produites);
    EXPECT_FALSE(bilan.livre);
    EXPECT_EQ(bilan.non_envoyees_gestion, QStringList({"35000001/1 (ALIMENT 1)", "35000002/1 (ALIMENT 2)"}));
    EXPECT_TRUE(bilan.non_envoyees_usine.isEmpty());

    // The factory stage alone, again: the management file still waits for its own server.
    Messages::Efface();
    u.TYPE_TRANSFERT = 3;
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_TRUE(Envoie_formules_usine(Rje(QStringLiteral("RJE35_4712.TMP")), false).livre);
    EXPECT_EQ(QDir(usine.Racine()).entryList(QDir::Files), QStringList{"FORMULES.DAT"});
    EXPECT_TRUE(QFile::exists(Dossier_attente_ftp(u.FTP_FICHIER_FORM_DEST) + "GESTION.RJE"));

    // The management server back: its file leaves first, then the new one replaces it.
    Messages::Efface();
    u.TYPE_TRANSFERT = 1;
    u.FTP_FICHIER_FORM_DEST = "ftp://g:pg@" + gestion.Hote();
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_TRUE(Envoie_formules_usine(Rje(QStringLiteral("RJE35_4713.TMP")), false).livre)
        << Messages::Textes().join('\n').toStdString();
    EXPECT_EQ(QDir(gestion.Racine()).entryList(QDir::Files), QStringList{"GESTION.RJE"});
    EXPECT_FALSE(QFile::exists(Dossier_attente_ftp(u.FTP_FICHIER_FORM_DEST) + "GESTION.RJE"));
}

// One file per formula (XML without a name): every file goes to the server and into the mail, one
// message says so; a management target without a name is a folder, refused with a message.
TEST_F(Envoi, UnFichierParFormuleChacunEnvoye) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Usine_ftp(serveur, "XML");
    auto& u = factories::usine;
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_TRUE(Envoie_formules_usine(Rje(), false).livre);
    EXPECT_EQ(Messages::Textes(), QStringList{"Les fichiers ont été créés sous ftp://" + serveur.Utilisateur() + "@" +
                                              serveur.Hote() + " !"});
    EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files, QDir::Name), QStringList({"35000001.XML", "35000002.XML"}));
    EXPECT_EQ(Dates_production(), produites);

    // The server refuses: both files wait, nothing goes into production.
    Messages::Efface();
    formulation->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
    u.FTP_FICHIER_FORM_DEST_USINE = "ftp://" + serveur.Utilisateur() + ":faux@" + serveur.Hote();
    const Bilan_envoi refuse = Envoie_formules_usine(Rje(QStringLiteral("RJE35_4712.TMP")), false);
    EXPECT_FALSE(refuse.livre);
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('\n').toStdString();
    ASSERT_EQ(refuse.problemes_ftp.size(), 1);
    EXPECT_TRUE(refuse.problemes_ftp[0].contains(
        " : les fichiers 35000001.XML, 35000002.XML n'ont pas été envoyés. Ils attendent dans " +
        Dossier_attente_ftp(u.FTP_FICHIER_FORM_DEST_USINE) + " et partiront avec le prochain envoi vers cette adresse"))
        << refuse.problemes_ftp[0].toStdString();
    EXPECT_EQ(QDir(Dossier_attente_ftp(u.FTP_FICHIER_FORM_DEST_USINE)).entryList(QDir::Files, QDir::Name),
              QStringList({"35000001.XML", "35000002.XML"}));
    EXPECT_EQ(Dates_production(), pas_produites);

    // The management XML file has no name: its target is the folder.
    Messages::Efface();
    u.TYPE_TRANSFERT = 1;
    u.TYPE_DEST = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_FORM_DEST = QStringLiteral("XML");
    u.CHEMIN_FICHIER_FORM_DEST = dossier + QStringLiteral("gestion/");
    QDir().mkpath(u.CHEMIN_FICHIER_FORM_DEST);
    Messages::Repondre(platform::Reponse::Ok);
    const Bilan_envoi bilan = Envoie_formules_usine(Rje(QStringLiteral("RJE35_4713.TMP")), false);
    EXPECT_EQ(Messages::Textes(), QStringList{"Le fichier de formules " + u.CHEMIN_FICHIER_FORM_DEST +
                                              " est un dossier : indiquez un nom de fichier dans les paramètres de "
                                              "l'usine !"});
    EXPECT_TRUE(QDir(u.CHEMIN_FICHIER_FORM_DEST).isEmpty());
    EXPECT_EQ(bilan.non_envoyees_gestion.size(), 2);
}

// The mail of a factory destination in the WUP format with a "*" carries every file written.
TEST_F(Envoi, CourrielAvecChaqueFichierDeFormule) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = smtp.Adresse();
    auto& u = factories::usine;
    u.TYPE_DEST_USINE = QStringLiteral("EMAIL");
    u.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("WUP");
    u.NOM_FICHIER_FORM_DEST_USINE = QStringLiteral("F*.WUP");
    u.EMAIL_FICHIER_FORM_DEST_USINE = QStringLiteral("usine@moulin.fr");
    EXPECT_TRUE(Envoie_formules_usine(Rje(), false).livre);
    const auto recus = smtp.Messages(1);
    ASSERT_EQ(recus.size(), 1);
    ASSERT_EQ(recus[0].pieces_jointes.size(), 2);
    EXPECT_EQ(recus[0].pieces_jointes[0].nom, QStringLiteral("FG1.WUP"));
    EXPECT_EQ(recus[0].pieces_jointes[1].nom, QStringLiteral("FG2.WUP"));
    EXPECT_EQ(recus[0].pieces_jointes[1].contenu, testsupport::Lit_fichier(usine_dossier + "FG2.WUP"));
    EXPECT_EQ(Dates_production(), produites);
}

// The extra RJE file (ENVOI_SYSTEMATIQUE_RJE) has its own name: the factory's file named with a
// point keeps the factory format alone, and both go to the server.
TEST_F(Envoi, FichierRjeSupplementaireSousSonNom) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Usine_ftp(serveur, "ALL");
    foundation::configuration_site.ENVOI_SYSTEMATIQUE_RJE = true;
    factories::usine.NOM_FICHIER_FORM_DEST_USINE = QStringLiteral("FORMULES.TXT");
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_TRUE(Envoie_formules_usine(Rje(), false).livre);
    EXPECT_EQ(QDir(usine_dossier).entryList(QDir::Files, QDir::Name), QStringList({"FORMULES.RJE", "FORMULES.TXT"}));
    EXPECT_FALSE(testsupport::Lit_fichier(usine_dossier + "FORMULES.TXT").contains("IBM PC TEST"));
    ASSERT_EQ(formula::Decharge_fichier_rje(usine_dossier + "FORMULES.RJE"), 2);
    EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files, QDir::Name), QStringList({"FORMULES.RJE", "FORMULES.TXT"}));
}

// The RJE format's files go through the dispatcher's FTP send: the failure told once, at the end of
// the send, and every file waits for the next send.
TEST_F(Envoi, FichiersRjeEnEchecFtpMisEnAttente) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Usine_ftp(serveur, "RJE", QStringLiteral("faux"));
    const auto& u = factories::usine;
    const Bilan_envoi bilan = Envoie_formules_usine(Rje(), false);
    EXPECT_FALSE(bilan.livre);
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('\n').toStdString();
    EXPECT_EQ(Sans_cause(bilan.problemes_ftp),
              QStringList{Message_probleme_ftp(u.FTP_FICHIER_FORM_DEST_USINE, {"G1.RJE", "G2.RJE"}, {})});
    EXPECT_EQ(QDir(Dossier_attente_ftp(u.FTP_FICHIER_FORM_DEST_USINE)).entryList(QDir::Files, QDir::Name),
              QStringList({"G1.RJE", "G2.RJE"}));
    EXPECT_EQ(Dates_production(), pas_produites);
}

// A management document on an FTP destination stays in its folder: nothing is said created on
// the server.
TEST_F(Envoi, DocumentDeGestionSurFtpRienNAnnonce) {
    auto& site = foundation::configuration_site;
    site.WORD_PRESENT = false;
    auto& u = factories::usine;
    u.TYPE_TRANSFERT = 1;
    u.TYPE_DEST = QStringLiteral("FTP");
    u.FORMAT_FICHIER_FORM_DEST = QStringLiteral("DOC(PR)");
    u.NOM_FICHIER_FORM_DEST = QStringLiteral("FORMULES.RTF");
    u.CHEMIN_FICHIER_FORM_DEST = usine_dossier;
    u.FTP_FICHIER_FORM_DEST = QStringLiteral("ftp://u:p@127.0.0.1:1");
    EXPECT_TRUE(Envoie_formules_usine(Rje(), false).livre);
    EXPECT_TRUE(Messages::Affiches().empty()) << Messages::Textes().join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(usine_dossier + "FORMULES.RTF"));
}

// A file that cannot be written is said with why; nothing goes into production and the send's
// end names the formulas not sent. Two formulas whose names make one file: the first alone is
// delivered and put into production.
TEST_F(Envoi, EchecsDEcritureDitsEtBilan) {
    const QString bloque = usine_dossier + QStringLiteral("FORMULES.DAT");
    testsupport::Ecrit_fichier(bloque, "formules d'hier\r\n");
    QFile::setPermissions(bloque, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    Messages::Repondre(platform::Reponse::Ok);
    Bilan_envoi bilan = Envoie_formules_usine(Rje(), false);
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Impossible d'écrire le fichier " + bloque + " : le fichier est protégé en écriture !"});
    EXPECT_EQ(Dates_production(), pas_produites);
    EXPECT_EQ(Message_fin_transfert(bilan), QStringLiteral("Transfert terminé, mais des formules n'ont pas été "
                                                           "envoyées.\n\nEn usine :\n  35000001/1 (ALIMENT 1)\n  "
                                                           "35000002/1 (ALIMENT 2)"));
    // A long list stays within a box.
    Bilan_envoi long_bilan;
    for (int i = 1; i <= 40; ++i) long_bilan.non_envoyees_gestion << QStringLiteral("F%1").arg(i);
    const QString long_texte = Message_fin_transfert(long_bilan);
    EXPECT_EQ(long_texte.count('\n'), 2 + 15 + 1);
    EXPECT_TRUE(long_texte.endsWith(QStringLiteral("\n  F15\n  ... et 25 autres")));

    Messages::Efface();
    auto& u = factories::usine;
    u.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("RJE");
    u.NOM_FICHIER_FORM_DEST_USINE = QStringLiteral("$NOM");
    const QString chemin = foundation::REP_TEMP + QStringLiteral("RJE35_4712.TMP");
    for (int k = 1; k <= 2; ++k) {
        formula::Type_formule f = Formule(k);
        f.nom = k == 1 ? QStringLiteral("PORC/LABEL") : QStringLiteral("PORC:LABEL");
        ASSERT_TRUE(formula::Ecrit_formule_rje(f, chemin, k > 1));
    }
    Messages::Repondre(platform::Reponse::Ok);
    bilan = Envoie_formules_usine(chemin, false);
    EXPECT_EQ(Messages::Textes(), QStringList{"La formule G2 (PORC:LABEL) n'est pas envoyée : son fichier "
                                              "PORC_LABEL.RJE serait celui d'une autre formule de cet envoi !"});
    EXPECT_EQ(Dates_production(), QStringList({"2026-12-14 09:30:00", "<null>"}));
    EXPECT_EQ(bilan.non_envoyees_usine, QStringList{"35000002/1 (PORC:LABEL)"});
}

// A base killed in the middle of a send keeps what it had of the formula it was writing; the
// confirmation mail names only the formulas that reached it.
TEST_F(Envoi, ConfirmationDesSeulesFormulesEcrites) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = smtp.Adresse();
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    auto movane =
        platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("MOVANE.DB"), QStringLiteral("movane"));
    formats::Cree_tables_movane(*movane);
    movane->Execute(
        QStringLiteral("CREATE TRIGGER PANNE BEFORE INSERT ON impform WHEN NEW.CD_FORM = 'U2' BEGIN "
                       "SELECT RAISE(ABORT, 'serveur arrêté'); END"));
    foundation::OraDatabaseDestUsine = movane;
    base_dest_usine_ouverte = true;
    auto& u = factories::usine;
    u.TYPE_DEST_USINE = QStringLiteral("NUTRICIEL");
    u.MULTIPLICATION_POURCENT_MOVANE = 1;
    u.ENVOI_EMAIL_CONF_USINE = true;
    u.ADRESSE_CONF_USINE_1 = QStringLiteral("moi");
    Messages::Repondre(platform::Reponse::Ok);
    const Bilan_envoi bilan = Envoie_formules_usine(Rje(), false);
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith("Impossible d'envoyer la formule ALIMENT 2 (U2)"))
        << Messages::Textes()[0].toStdString();
    EXPECT_EQ(testsupport::Lignes(movane, QStringLiteral("SELECT CD_FORM FROM impform")), QStringList{"U1"});
    EXPECT_EQ(bilan.non_envoyees_usine, QStringList{"35000002/1 (ALIMENT 2)"});
    const auto recus = smtp.Messages(1);
    ASSERT_EQ(recus.size(), 1);
    EXPECT_TRUE(recus[0].corps.contains(QLatin1String("ALIMENT 1")));
    EXPECT_FALSE(recus[0].corps.contains(QLatin1String("ALIMENT 2")));
    EXPECT_TRUE(recus[0].corps.contains(QLatin1String("1 formule")));
}

// A BRULVEN factory destination in mode 3 writes through the factory stage's own connection.
TEST_F(Envoi, BrulvenEnUsineSeuleEcritDansLeZov) {
    auto zov = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("ZOV.DB"), QStringLiteral("dbo"));
    formats::Cree_tables_ZOV(*zov);
    for (const char* article : {"M1", "M2", "G1", "G2"})
        zov->Execute(QStringLiteral("INSERT INTO CM_ARTICLEQ (CMARQ_id, CMPRS_id, CMARQ_version_arh, CMARQ_lieu_fabr, "
                                    "CMARQ_refbase) VALUES (?, 'FA', 2, 'B3', ?)"),
                     {QString::fromLatin1(article), QStringLiteral("U_") + QString::fromLatin1(article)});
    // The stand-in runs the statements; ZOV's stored procedure is only recorded.
    foundation::AdoConnectionDestUsine = std::make_shared<platform::Connexion_enregistreuse>(zov);
    base_dest_usine_ouverte = true;
    auto& u = factories::usine;
    u.TYPE_DEST_USINE = QStringLiteral("BRULVEN");
    u.TYPE_BASE_BRULVEN = 2;
    const Bilan_envoi bilan = Envoie_formules_usine(Rje(), false);
    EXPECT_TRUE(Messages::Affiches().empty()) << Messages::Textes().join('\n').toStdString();
    EXPECT_TRUE(bilan.livre);
    EXPECT_EQ(testsupport::Lignes(zov, QStringLiteral("SELECT CMARQ_id FROM FORMULEQ ORDER BY CMARQ_id")),
              QStringList({"G1", "G2"}));
}

}  // namespace

// A factory's server hangs: the connection is taken and no word is ever said. The send pays one
// wait for it, not one per file: its other files (the RJE file of each formula) wait without being
// tried, and the end of the send says so once. The next send, the waiting files and its own, pays once again; once the server
// answers, they all leave.
TEST_F(Envoi, ServeurMuetUneSeuleAttenteParEnvoi) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Usine_ftp(serveur, "DAT");
    auto& site = foundation::configuration_site;
    site.ENVOI_SYSTEMATIQUE_RJE = true;
    site.FTP_DELAI_CONNEXION = 2;
    serveur.Comportement("muet");
    const QString lieu = "ftp://" + serveur.Utilisateur() + "@" + serveur.Hote();
    const QString muet = "Le serveur " + lieu +
                         " n'a pas répondu à temps : Pirandel n'essaie plus de lui envoyer de fichier pendant cet "
                         "envoi, ses fichiers attendent le prochain envoi.";
    const QString attente = Dossier_attente_ftp(factories::usine.FTP_FICHIER_FORM_DEST_USINE);
    for (int envoi = 1; envoi <= 2; ++envoi) {
        SCOPED_TRACE(envoi);
        const Bilan_envoi bilan = Envoie_formules_usine(Rje(QStringLiteral("RJE35_%1.TMP").arg(4710 + envoi)), false);
        EXPECT_EQ(serveur.Connexions_muettes(), envoi);
        EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('\n').toStdString();
        const QString fin = Message_fin_transfert(bilan);
        EXPECT_EQ(fin.count(muet), 1) << fin.toStdString();
        EXPECT_TRUE(fin.contains("Problème de transfert FTP vers " + lieu + " : les fichiers ")) << fin.toStdString();
        EXPECT_EQ(QDir(attente).entryList(QDir::Files), (QStringList{"FORMULES.DAT", "G1.RJE", "G2.RJE"}));
        EXPECT_TRUE(QDir(serveur.Racine()).isEmpty());
        EXPECT_EQ(Dates_production(), pas_produites);
    }
    site.FTP_DELAI_CONNEXION = foundation::Type_configuration_site{}.FTP_DELAI_CONNEXION;
    serveur.Retablit();
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_TRUE(Envoie_formules_usine(Rje(QStringLiteral("RJE35_4713.TMP")), false).livre);
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "FORMULES.DAT"),
              testsupport::Lit_fichier(usine_dossier + "FORMULES.DAT"));
    EXPECT_TRUE(QDir(attente).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(Dates_production(), produites);
    EXPECT_EQ(serveur.Connexions_muettes(), 2);
}

// A server that refuses renames gets each file under the factory's name; the link drops mid-upload.
// What it received never stays under that name: it is removed at once, the end of the send says so,
// and the file waits; it leaves whole at the next send.
TEST_F(Envoi, LiaisonCoupeeRienNeResteSousLeNomDeLUsine) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Usine_ftp(serveur, "DAT");
    serveur.Comportement("sans-renommage");
    Messages::Repondre(platform::Reponse::Ok);
    ASSERT_TRUE(Envoie_formules_usine(Rje(QStringLiteral("RJE35_4711.TMP")), false).livre);
    ASSERT_TRUE(QFile::exists(serveur.Racine() + "FORMULES.DAT"));
    formulation->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));

    Messages::Efface();
    serveur.Comportement("coupe 40 sans-renommage");
    const Bilan_envoi bilan = Envoie_formules_usine(Rje(QStringLiteral("RJE35_4712.TMP")), false);
    EXPECT_FALSE(bilan.livre);
    EXPECT_FALSE(QFile::exists(serveur.Racine() + "FORMULES.DAT"));
    const QString fin = Message_fin_transfert(bilan);
    EXPECT_TRUE(fin.contains("L'envoi du fichier FORMULES.DAT vers ftp://" + serveur.Utilisateur() + "@" +
                             serveur.Hote() +
                             " a échoué : ce que le serveur en avait reçu sous son nom en a été retiré aussitôt."))
        << fin.toStdString();
    EXPECT_TRUE(QFile::exists(Dossier_attente_ftp(factories::usine.FTP_FICHIER_FORM_DEST_USINE) + "FORMULES.DAT"));
    EXPECT_EQ(Dates_production(), pas_produites);

    serveur.Comportement("sans-renommage");
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_TRUE(Envoie_formules_usine(Rje(QStringLiteral("RJE35_4713.TMP")), false).livre);
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "FORMULES.DAT"),
              testsupport::Lit_fichier(usine_dossier + "FORMULES.DAT"));
    EXPECT_EQ(Dates_production(), produites);
}
