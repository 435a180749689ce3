// The label sending batch on real parts: label files in the test's work folder, destination folders,
// the local FTP server (refusing, then accepting) and the local SMTP server.
#include "label_delivery/sending/label_batch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "common/ftp_server.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "label_delivery/outside_tables/label_rows.h"
#include "label_delivery/sending/label_destination.h"
#include "labels/label_file/label_file.h"
#include "labels/label_file/label_identity.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/dispatch/pending_ftp.h"

namespace {

using namespace label_delivery;
using testsupport::Messages;

QString Dossier_programmes_construits() {
    const QString construction = qEnvironmentVariable("PIRANDEL_BINARY_DIR");
    if (!construction.isEmpty()) return construction + QStringLiteral("/src/app");
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/app")).absolutePath();
}

TEST(NomFichierDestination, ReponsesRefuseesEtAcceptees) {
    const struct {
        const char* nom;
        const char* refus;  // empty: accepted
    } cas[] = {
        {"ABCDEFGHI", "Le nom d'un fichier ne doit pas dépasser 8 caractères !"},
        {"AB CD", "Le nom d'un fichier ne doit pas contenir d'espaces !"},
        {"AB.ABCD", "L'extension d'un fichier ne doit pas dépasser 3 caractères !"},
        {"A B.TXT", ""},  // blanks are tested only in names without a point
        {"ABCDEFGHI.TXT", "Le nom d'un fichier ne doit pas dépasser 8 caractères !"},
        {".TXT", "Le nom d'un fichier ne peut être vide !"},
        {"", ""},
        {"ETIQ.TXT", ""},
        {"A+B.TXT", "Un nom de fichier ne doit pas contenir le caractère + !"},
        {"%A$B", "Un nom de fichier ne doit pas contenir le caractère % !"},  // the first of the list found
        {"A\"B", "Un nom de fichier ne doit pas contenir le caractère \" !"},
        {"ÉTÉ.TXT", ""},  // capitals are not among the refused accents
        {"été", "Un nom de fichier ne doit pas contenir le caractère é !"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Refus_nom_fichier(QString::fromUtf8(c.nom)), QString::fromUtf8(c.refus)) << c.nom;
}

TEST(NomFichierDestination, LaQuestionRevientJusquAUnNomAccepte) {
    QStringList invites;
    QStringList reponses = {QStringLiteral("ABCDEFGHI"), QStringLiteral("ETIQ.TXT")};
    Saisie_nom_fichier_etiquettes = [&](const QString& invite) -> std::optional<QString> {
        invites << invite;
        return reponses.takeFirst();
    };
    Messages::Repondre(platform::Reponse::Ok);
    Demande_nom_fichier_destination(2);
    EXPECT_EQ(invites.size(), 2);
    EXPECT_EQ(invites.first(), QStringLiteral("Entrez le nom du fichier destination des étiquettes sac : "));
    EXPECT_EQ(Messages::Textes(), QStringList{"Le nom d'un fichier ne doit pas dépasser 8 caractères !"});
    EXPECT_EQ(factories::usine.NOM_FICHIER_ETIQ_DEST[2], QStringLiteral("ETIQ.TXT"));
    // A cancelled box is an empty name.
    Saisie_nom_fichier_etiquettes = [](const QString&) -> std::optional<QString> { return std::nullopt; };
    Demande_nom_fichier_destination(1);
    EXPECT_EQ(factories::usine.NOM_FICHIER_ETIQ_DEST[1], QString());
}

TEST(EtiquetteSac, ParSonFichierOuParSonNom) {
    const struct {
        const char* chemin;
        bool sac;
    } cas[] = {
        {"C:\\TEMP\\ABCDEFG.LLB", true},  // seven characters
        {"/tmp/x/ABCDEQ.LLB", false},     // ends with Q
        {"ABCDE0.LLB", false},            // ends with 0
        {"ABCDE.LLB", false},             // fewer than six
        {"ABCDEFGH.LLB", false},          // exactly eight
        {"ABCDEFGHI.LLB", true},
        {"ABCDEF+CU.LLB", true},  // cut before the "+"
        {"ABCDEQ+CU.X.LLB", false},
    };
    for (const auto& c : cas) EXPECT_EQ(Est_etiquette_sac(QLatin1String(c.chemin)), c.sac) << c.chemin;
}

// Each language of a label is its own label: noted once, but each language noted.
TEST(ListeEnvoyees, UneEtiquetteNEstNoteeQuUneFoisParLangue) {
    std::vector<Etiquette_envoyee> l;
    Ajoute_etiquette_envoyee(l, "E1", "FR", "10");
    Ajoute_etiquette_envoyee(l, "E2", "NL");
    Ajoute_etiquette_envoyee(l, "E1", "NL");
    Ajoute_etiquette_envoyee(l, "E1", "FR", "20");
    EXPECT_EQ(l, (std::vector<Etiquette_envoyee>{{"E1", "FR", "10", ""}, {"E2", "NL", "", ""}, {"E1", "NL", "", ""}}));
}

class Envoi : public ::testing::Test {
protected:
    void SetUp() override {
        dossier = testsupport::Dossier_test();
        foundation::REP_TEMP = dossier + QStringLiteral("TEMP22/");
        QDir().mkpath(foundation::REP_TEMP);
        vrac = dossier + QStringLiteral("vrac/");
        sac = dossier + QStringLiteral("sac/");
        QDir().mkpath(vrac);
        QDir().mkpath(sac);
        auto& u = factories::usine;
        u.NOM_USINE = QStringLiteral("L'ISLE");
        u.CODE_USINE_ORBEN = QStringLiteral("22");
        for (int i = 1; i <= 2; ++i) {
            u.TYPE_DEST_ETIQ[i] = QStringLiteral("TEXTE");
            u.FORMAT_FICHIER_ETIQ_DEST[i] = QStringLiteral("LLB");
        }
        u.CHEMIN_FICHIER_ETIQ_DEST[1] = vrac;
        u.CHEMIN_FICHIER_ETIQ_DEST[2] = sac;
    }
    // A label file of the work folder; `type` "S" for a bag label, `texte` its second line.
    QString Etiquette(const QString& code, const QString& type = QString(), const QString& langue = "FR",
                      const QString& texte = QStringLiteral("Protéine brute 16 %")) {
        labels::Lignes_simplifiees lignes(2);
        for (auto& l : lignes) {
            l.numero_etiquette = 500000 + code.size();
            l.nom_produit = QStringLiteral("ALIMENT ") + code;
            l.code_produit = code;
            l.version_affichee = 3;
            l.police = QStringLiteral("Arial");
            l.taille = 8;
            l.langue = langue;
            l.type_etiquette = type;
            l.code_espece = QStringLiteral("10");
        }
        lignes[0].texte = QStringLiteral("ALIMENT ") + code;
        lignes[1].texte = texte;
        const QString chemin = labels::Chemin_fichier_llb(foundation::REP_TEMP, code, langue);
        EXPECT_TRUE(platform::Ecrit_fichier_windows(chemin, labels::Lignes_fichier_llb(lignes, {})));
        // As the roads that write label files do.
        EXPECT_TRUE(labels::Note_code_etiquette(chemin, code));
        return chemin;
    }
    static QStringList Codes(const Envoi_etiquettes& e) {
        QStringList l;
        for (const auto& x : e.etiquettes_envoyees) l << x.code + QLatin1Char('/') + x.langue;
        return l;
    }
    QStringList Reste() const { return QDir(foundation::REP_TEMP).entryList(QDir::Files, QDir::Name); }
    void Serveur_ftp_pret() {
        foundation::repertoire_ftp = dossier + QStringLiteral("Ftp/");
        foundation::repertoire_programme = Dossier_programmes_construits();
        ASSERT_TRUE(QFile::exists(foundation::repertoire_programme + QStringLiteral("/ftp_transfert")));
    }
    // Destination 1 by FTP to the test's server; gives its address.
    QString Vrac_par_ftp(const testsupport::Serveur_ftp& serveur) {
        Serveur_ftp_pret();
        auto& u = factories::usine;
        u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
        u.FTP_FICHIER_ETIQ_DEST[1] =
            "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
        return u.FTP_FICHIER_ETIQ_DEST[1];
    }
    // A destination folder that takes no file, even for root: its path goes under a plain file.
    QString Dossier_impossible() const {
        testsupport::Ecrit_fichier(dossier + QStringLiteral("fichier"), "pas un dossier");
        return dossier + QStringLiteral("fichier/etiquettes/");
    }
    QString Poubelle_message(const QString& codes = QStringLiteral("E22001")) const {
        return "Le dossier destination des étiquettes n'accepte aucun fichier : les fichiers sont gardés dans " +
               Dossier_poubelle() + " et ne sont pas comptés comme envoyés ! Les étiquettes " + codes +
               " restent dans " + foundation::REP_TEMP + " pour un prochain envoi.";
    }
    // What the box that ends a send says of the labels `codes` waiting for the FTP address `adresse`.
    static QString Attente_message(const QString& codes, const QString& adresse) {
        const bool une = !codes.contains(',');
        return (une ? "L'étiquette " : "Les étiquettes ") + codes +
               (une ? " attend son envoi FTP vers " : " attendent leur envoi FTP vers ") +
               transfer::Adresse_ftp_affichable(adresse) + " dans " + transfer::Dossier_attente_ftp(adresse) +
               " : Pirandel essaiera de " + (une ? "l'" : "les ") + "envoyer au prochain envoi, " +
               (une ? "elle n'est pas marquée envoyée !" : "elles ne sont pas marquées envoyées !");
    }
    // What it says of the labels `codes` whose file could neither go to `adresse` nor wait for it.
    static QString Non_mises_message(const QString& codes, const QString& adresse) {
        const bool une = !codes.contains(',');
        return (une ? "L'étiquette " : "Les étiquettes ") + codes +
               (une ? " n'a pu être ni envoyée par FTP vers " : " n'ont pu être ni envoyées par FTP vers ") +
               transfer::Adresse_ftp_affichable(adresse) +
               (une ? " ni mise en attente d'envoi : elle reste dans "
                    : " ni mises en attente d'envoi : elles restent dans ") +
               foundation::REP_TEMP + (une ? " et n'est pas marquée envoyée !" : " et ne sont pas marquées envoyées !");
    }
    // The start of that box when those labels are all that failed, up to its cause.
    static QString Probleme_ftp(const QString& codes, const QString& adresse) {
        return "Problème de transfert FTP !\n\n" + Attente_message(codes, adresse) + "\nCause : ";
    }
    // Whether the messages of a send are `debut`, then a box starting with `probleme`.
    static bool Messages_puis_probleme(const QStringList& vus, const QStringList& debut, const QString& probleme) {
        return vus.size() == debut.size() + 1 && vus.mid(0, debut.size()) == debut && vus.last().startsWith(probleme);
    }
    QString dossier, vrac, sac;
};

// Bulk and bag labels each reach their own folder, one file per label, as they were written; with
// DEST_ETIQ_SAC_SUR_VRAC the bag label also reaches the bulk folder. The work folder is emptied.
TEST_F(Envoi, VracEtSacChacunDansSonDossier) {
    for (const bool sac_sur_vrac : {false, true}) {
        SCOPED_TRACE(sac_sur_vrac);
        Messages::Efface();
        for (const QString& d : {vrac, sac}) {
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        auto& u = factories::usine;
        u.DIFF_DEST_ETIQ_VRAC_SAC = true;
        u.DEST_ETIQ_SAC_SUR_VRAC = sac_sur_vrac;
        const QByteArray e1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
        Etiquette(QStringLiteral("E22002"), QString(), QStringLiteral("NL"));
        const QByteArray s1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001S"), QStringLiteral("S")));
        // The copy a stopped sending left of a bag label beside the label itself goes.
        testsupport::Ecrit_fichier(foundation::REP_TEMP + "E22001S.LLS", s1);
        Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
        const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
        QStringList codes = Codes(e);
        codes.sort();
        EXPECT_EQ(codes, (QStringList{"E22001/FR", "E22001S/FR", "E22002/NL"}));
        EXPECT_EQ(testsupport::Lit_fichier(vrac + "E22001.LLB"), e1);
        EXPECT_TRUE(QFile::exists(vrac + "E22002_NL.LLB"));
        EXPECT_EQ(testsupport::Lit_fichier(sac + "E22001S.LLB"), s1);
        EXPECT_EQ(QFile::exists(vrac + "E22001S.LLB"), sac_sur_vrac);
        EXPECT_FALSE(QFile::exists(sac + "E22001.LLB"));
        // The write test leaves nothing behind in the factory's folders.
        for (const QString& d : {vrac, sac}) EXPECT_FALSE(QFile::exists(d + "TOTO.TXT")) << d.toStdString();
        EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
        EXPECT_EQ(Messages::Textes(), (QStringList{"Les fichiers LLB ont été créés sous " + vrac + " !",
                                                   "Le fichier E22001S.LLB a été créé sous " + sac + " !"}));
    }
}

// A site that strips the percentages of its labels' composition (ENLEVER_POURCENTAGES): a label whose
// composition has them, as the transfer window writes it, leaves with the send that takes it, without
// them, and is counted; it does not stay behind in the work folder, unsaid, send after send.
TEST_F(Envoi, PourcentagesEnlevesEtiquetteEnvoyeeAuPremierEnvoi) {
    foundation::configuration_site.ENLEVER_POURCENTAGES = true;
    labels::Lignes_simplifiees lignes(4);
    for (auto& l : lignes) {
        l.numero_etiquette = 500006;
        l.nom_produit = QStringLiteral("ALIMENT E22001");
        l.code_produit = QStringLiteral("E22001");
        l.version_affichee = 3;
        l.police = QStringLiteral("Arial");
        l.taille = 8;
        l.langue = QStringLiteral("FR");
        l.code_espece = QStringLiteral("10");
    }
    lignes[0].texte = QStringLiteral("ALIMENT E22001");
    lignes[1].texte = QStringLiteral("Composition");
    lignes[2].texte = QStringLiteral("Blé 45.5 %");
    lignes[3].texte = QStringLiteral("Orge 20 %");
    const QString chemin = labels::Chemin_fichier_llb(foundation::REP_TEMP, "E22001", "FR");
    ASSERT_TRUE(platform::Ecrit_fichier_windows(chemin, labels::Lignes_fichier_llb(lignes, {})));
    ASSERT_TRUE(labels::Note_code_etiquette(chemin, "E22001"));
    Messages::Repondre(platform::Reponse::Ok);
    const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), QStringList{"E22001/FR"});
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
    const QString recu = QString::fromLatin1(testsupport::Lit_fichier(vrac + "E22001.LLB"));
    EXPECT_TRUE(recu.contains(QStringLiteral("Orge"))) << recu.toStdString();
    EXPECT_FALSE(recu.contains(QLatin1Char('%'))) << recu.toStdString();
}

// Without separate destinations every label goes to the bulk one; an empty folder sends nothing.
TEST_F(Envoi, SansDestinationSacEtSansEtiquette) {
    foundation::mode_debogage = true;
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
    QString journal;
    foundation::Ecrit_journal(QStringLiteral("fin"), journal);
    EXPECT_TRUE(platform::Decode_windows(testsupport::Lit_fichier(journal))
                    .contains(QStringLiteral("Envoi_fichiers_LLB : Aucune étiquette à envoyer...")));

    Etiquette(QStringLiteral("E22001S"), QStringLiteral("S"));
    Etiquette(QStringLiteral("CM0001"));  // a mineral order's label: only with the flag
    Messages::Repondre(platform::Reponse::Ok);
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), QStringList{"E22001S/FR"});
    EXPECT_TRUE(QFile::exists(vrac + "E22001S.LLB"));
    EXPECT_EQ(Reste(), QStringList{"CM0001.LLB"});
}

// Version in the name; a fixed name combines the labels into one file that keeps what earlier
// sendings wrote.
TEST_F(Envoi, VersionDansLeNomEtFichierCombine) {
    auto& u = factories::usine;
    u.VERSION_DANS_NOM_ETIQUETTE[1] = true;
    Etiquette(QStringLiteral("E22001"));
    Messages::Repondre(platform::Reponse::Ok);
    Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_TRUE(QFile::exists(vrac + "E22001_3.LLB"));

    u.VERSION_DANS_NOM_ETIQUETTE[1] = false;
    u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ DU JOUR");
    const QByteArray a = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
    const QByteArray b = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22002")));
    Messages::Efface();
    Messages::Repondre(platform::Reponse::Ok);
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), (QStringList{"E22001/FR", "E22002/FR"}));
    EXPECT_EQ(testsupport::Lit_fichier(vrac + "ETIQ_DU_JOUR.LLB"), a + b);
    EXPECT_EQ(Messages::Textes(), QStringList{"Le fichier ETIQ_DU_JOUR.LLB a été créé sous " + vrac + " !"});
    const QByteArray c = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22003")));
    Messages::Repondre(platform::Reponse::Ok);
    Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(testsupport::Lit_fichier(vrac + "ETIQ_DU_JOUR.LLB"), a + b + c);
    EXPECT_TRUE(Reste().isEmpty());
}

// The systematic .LLB copy for a destination whose own format is LLB already: the labels gathered in
// its ETIQ.LLB, in its folder or uploaded, are there once, not once for each.
TEST_F(Envoi, EnvoiSystematiqueVersUneDestinationLLB) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Serveur_ftp_pret();
    auto& u = factories::usine;
    u.ENVOI_SYSTEMATIQUE_LLB = true;
    u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    u.FTP_FICHIER_ETIQ_DEST[1] = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    for (const char* canal : {"TEXTE", "FTP"}) {
        SCOPED_TRACE(canal);
        QFile::remove(vrac + "ETIQ.LLB");
        u.TYPE_DEST_ETIQ[1] = QLatin1String(canal);
        const QByteArray a = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
        Messages::Efface();
        Messages::Repondre(platform::Reponse::Ok);
        const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
        EXPECT_EQ(Codes(e), QStringList{"E22001/FR"});
        EXPECT_EQ(testsupport::Lit_fichier(vrac + "ETIQ.LLB"), a);
        if (QLatin1String(canal) == QLatin1String("FTP")) {
            EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "ETIQ.LLB"), a);
            EXPECT_EQ(Messages::Textes(), QStringList{"Le fichier E22001 a été créé sous ftp://" +
                                                      serveur.Utilisateur() + "@" + serveur.Hote() + " !"});
        } else {
            EXPECT_EQ(Messages::Textes(), QStringList{"Le fichier ETIQ.LLB a été créé sous " + vrac + " !"});
        }
        EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
    }
}

// The systematic .LLB copy uploaded to a server that keeps part of each file, the destination's own
// format (a DMP file in its folder) delivered: one box says that the LLB files will be sent again,
// which label waits for which server, where, and why; the label is not stamped while its copy
// waits. Once the server keeps what it is sent, the copy leaves whole and the label is stamped. A
// copy that can neither leave nor wait is said as such.
TEST_F(Envoi, EnvoiSystematiqueEnEchecDitEnUneFois) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Serveur_ftp_pret();
    auto& u = factories::usine;
    u.ENVOI_SYSTEMATIQUE_LLB = true;
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("DMP");
    const QString adresse = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    u.FTP_FICHIER_ETIQ_DEST[1] = adresse;
    serveur.Tronque_les_envois(40);
    const QByteArray a = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
    Messages::Efface();
    for (int k = 0; k < 2; ++k) Messages::Repondre(platform::Reponse::Ok);
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    Messages::Reponses_en_attente().clear();
    EXPECT_TRUE(Codes(e).isEmpty());
    EXPECT_TRUE(QFile::exists(vrac + "E22001.DMP"));
    const QStringList textes = Messages::Textes();
    EXPECT_EQ(textes.filter(QStringLiteral("Problème")).size(), 1) << textes.join("\n---\n").toStdString();
    EXPECT_TRUE(textes.last().startsWith(
        "Problème de transfert FTP !\nATTENTION, les fichiers LLB n'ont pas tous été envoyés correctement, Pirandel "
        "essaiera de les renvoyer automatiquement au prochain envoi.\n\n" +
        Attente_message("E22001", adresse) + "\nCause : Le serveur n'a gardé que 40 octets des "))
        << textes.join("\n---\n").toStdString();
    serveur.Retablit();
    Messages::Efface();
    for (int k = 0; k < 2; ++k) Messages::Repondre(platform::Reponse::Ok);
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    Messages::Reponses_en_attente().clear();
    EXPECT_EQ(Codes(e), QStringList{"E22001/FR"});
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001.LLB"), a);
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
    EXPECT_TRUE(Messages::Textes().filter(QStringLiteral("Problème")).isEmpty());

    // No pending folder to be had: the copy can neither leave nor wait, and the box says so, never
    // that it will be sent again; the label, delivered in its own format, is stamped.
    serveur.Refuse_les_envois(true);
    QDir(foundation::REP_TEMP + "AttenteFTP").removeRecursively();
    testsupport::Ecrit_fichier(foundation::REP_TEMP + "AttenteFTP", "pas un dossier");
    Etiquette(QStringLiteral("E22002"));
    Messages::Efface();
    for (int k = 0; k < 2; ++k) Messages::Repondre(platform::Reponse::Ok);
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    Messages::Reponses_en_attente().clear();
    EXPECT_EQ(Codes(e), QStringList{"E22002/FR"});
    EXPECT_TRUE(Messages::Textes().last().startsWith(
        "Problème de transfert FTP !\n\nLa copie LLB de l'étiquette E22002 n'a pu être ni envoyée par FTP vers " +
        transfer::Adresse_ftp_affichable(adresse) +
        " ni mise en attente d'envoi : elle ne partira pas d'elle-même !"
        "\nCause : "))
        << Messages::Textes().join("\n---\n").toStdString();
    EXPECT_FALSE(Messages::Textes().last().contains("ATTENTION")) << Messages::Textes().last().toStdString();
}

// A folder that takes no file: the labels are copied into POUBELLE/, said, not counted as sent, and
// stay in the work folder.
// A copy that fails keeps its label in the work folder, unsent, and says why.
TEST_F(Envoi, DossierInaccessibleEtCopieEchouee) {
    auto& u = factories::usine;
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = dossier + QStringLiteral("absent/");
    Etiquette(QStringLiteral("E22001"));
    Messages::Repondre(platform::Reponse::Ok);
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
    EXPECT_TRUE(QFile::exists(Dossier_poubelle() + "E22001.LLB"));
    EXPECT_EQ(u.CHEMIN_FICHIER_ETIQ_DEST[1], Dossier_poubelle());
    EXPECT_EQ(Messages::Textes(), QStringList{Poubelle_message()});
    // The label, not delivered, stays for a later sending.
    EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
    QFile::remove(foundation::REP_TEMP + "E22001.LLB");

    // The factory's file there is marked read-only: it is never replaced.
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = vrac;
    testsupport::Ecrit_fichier(vrac + "E22002.LLB", "ancien\r\n");
    QFile::setPermissions(vrac + "E22002.LLB", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    Etiquette(QStringLiteral("E22002"));
    Etiquette(QStringLiteral("E22003"));
    Messages::Efface();
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), QStringList{"E22003/FR"});
    EXPECT_EQ(testsupport::Lit_fichier(vrac + "E22002.LLB"), "ancien\r\n");
    EXPECT_EQ(Reste(), QStringList{"E22002.LLB"});
    ASSERT_EQ(Messages::Textes().size(), 2) << Messages::Textes().join('\n').toStdString();
    EXPECT_TRUE(
        Messages::Textes()[0].startsWith("L'étiquette E22002 n'a pas pu être copiée vers " + vrac + "E22002.LLB : "));
    EXPECT_EQ(Messages::Textes()[1], "Le fichier E22003.LLB a été créé sous " + vrac + " !");
}

// The factory's folder takes no file (its share down), its labels going in a label printer's format
// after their systematic .LLB copy: the copy finds the folder refuses files and keeps the .LLB files in
// POUBELLE/, said; the DMP file is not written there as though it were the factory's folder: no label
// is counted or leaves the work folder, and the user is told. The share back and the factory opened
// again, the next send delivers the label in both formats.
TEST_F(Envoi, CopieSystematiqueDossierInaccessibleRienNEstCompte) {
    auto& u = factories::usine;
    u.ENVOI_SYSTEMATIQUE_LLB = true;
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("DMP");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = Dossier_impossible();
    Etiquette(QStringLiteral("E22001"));
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    Messages::Reponses_en_attente().clear();
    EXPECT_TRUE(e.etiquettes_envoyees.empty()) << Codes(e).join(' ').toStdString();
    EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
    EXPECT_FALSE(QFile::exists(Dossier_poubelle() + "E22001.DMP"));
    EXPECT_EQ(Messages::Textes(),
              (QStringList{Poubelle_message(),
                           "Le dossier destination des étiquettes n'accepte aucun fichier : les étiquettes ne sont pas "
                           "envoyées au format DMP ni marquées envoyées, elles restent dans " +
                               foundation::REP_TEMP +
                               " pour un prochain envoi, une fois ce dossier accessible et l'usine ouverte de "
                               "nouveau !"}));

    u.CHEMIN_FICHIER_ETIQ_DEST[1] = vrac;
    Messages::Efface();
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    Messages::Reponses_en_attente().clear();
    EXPECT_EQ(Codes(e), QStringList{"E22001/FR"});
    EXPECT_TRUE(QFile::exists(vrac + "E22001.DMP"));
    EXPECT_TRUE(QFile::exists(vrac + "E22001.LLB"));
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
}

// A format the program does not know, and a channel nothing sends to: said, nothing counted as
// sent, and the labels stay in the work folder, which the message names.
TEST_F(Envoi, FormatOuCanalSansEnvoi) {
    const struct {
        const char *canal, *format, *message;
    } cas[] = {
        {"TEXTE", "XYZ",
         "Les étiquettes ne peuvent pas être envoyées au format XYZ : elles ne sont pas envoyées ni marquées "
         "envoyées, elles restent dans <d>, contrôlez les paramètres de l'usine !"},
        {"INCONNU", "LLB",
         "Aucun envoi d'étiquettes n'est possible vers une destination de type INCONNU : les étiquettes ne sont "
         "pas envoyées ni marquées envoyées, elles restent dans <d>, contrôlez les paramètres de l'usine !"},
    };
    for (const auto& c : cas) {
        Messages::Efface();
        factories::usine.TYPE_DEST_ETIQ[1] = QLatin1String(c.canal);
        factories::usine.FORMAT_FICHIER_ETIQ_DEST[1] = QLatin1String(c.format);
        const QByteArray e1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
        Messages::Repondre(platform::Reponse::Ok);
        const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
        EXPECT_TRUE(e.etiquettes_envoyees.empty());
        EXPECT_EQ(Messages::Textes(),
                  QStringList{QString::fromUtf8(c.message).replace(QStringLiteral("<d>"), foundation::REP_TEMP)});
        // The label stays where the user is told it is, for a sending once the settings are right.
        EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
        EXPECT_EQ(testsupport::Lit_fichier(foundation::REP_TEMP + "E22001.LLB"), e1);
        EXPECT_TRUE(QDir(vrac).entryList({"*.LLB"}, QDir::Files).isEmpty());
    }
}

// An upload the server refuses: the label waits in the address's pending folder, the user is told
// in one box which label waits, for which server, where, that it will leave with the next send, and
// why, and it is not counted as sent. The next send, accepted, delivers it first and counts it. No
// password is shown or journaled.
TEST_F(Envoi, EchecFtpPuisRenvoiAuProchainEnvoi) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Serveur_ftp_pret();
    foundation::mode_debogage = true;
    auto& u = factories::usine;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    const QString refusee = "ftp://" + serveur.Utilisateur() + ":mauvais-secret@" + serveur.Hote();
    const QString bonne = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    u.FTP_FICHIER_ETIQ_DEST[1] = refusee;
    const QByteArray e1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
    Messages::Repondre(platform::Reponse::Ok);
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
    EXPECT_EQ(e.fichiers_en_echec, QStringList{"E22001"});
    const QString attente = transfer::Dossier_attente_ftp(refusee);
    EXPECT_EQ(testsupport::Lit_fichier(attente + "E22001.LLB"), e1);
    EXPECT_FALSE(QFile::exists(serveur.Racine() + "E22001.LLB"));
    ASSERT_EQ(Messages::Textes().size(), 1) << Messages::Textes().join("\n---\n").toStdString();
    EXPECT_TRUE(QRegularExpression(
                    QRegularExpression::anchoredPattern(
                        QRegularExpression::escape("Problème de transfert FTP !\n\nL'étiquette E22001 attend son envoi "
                                                   "FTP vers ftp://" +
                                                   serveur.Utilisateur() + "@" + serveur.Hote() + " dans " + attente +
                                                   " : Pirandel essaiera de l'envoyer au prochain envoi, elle n'est "
                                                   "pas marquée envoyée !\nCause : Échec de la requête PUT sur ftp://" +
                                                   serveur.Hote() + "/E22001.LLB (sous le nom temporaire ") +
                        "pirandel-[0-9a-f]{16}\\.part\\) : .+"))
                    .match(Messages::Textes().value(0))
                    .hasMatch())
        << Messages::Textes().value(0).toStdString();
    EXPECT_FALSE(Messages::Textes().value(0).contains("mauvais-secret"));

    // The server accepts: the new label leaves, then the waiting one, and the user is told.
    Messages::Efface();
    u.FTP_FICHIER_ETIQ_DEST[1] = bonne;
    const QByteArray e2 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22002")));
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), (QStringList{"E22002/FR", "E22001/FR"}));
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001.LLB"), e1);
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22002.LLB"), e2);
    EXPECT_FALSE(QFile::exists(attente + "E22001.LLB"));
    EXPECT_EQ(
        Messages::Textes(),
        (QStringList{"Le fichier E22002 a été créé sous ftp://" + serveur.Utilisateur() + "@" + serveur.Hote() + " !",
                     "L'étiquette E22001, en attente depuis un envoi précédent, est partie avec cet envoi !"}));
    EXPECT_TRUE(Reste().isEmpty());

    QString journal;
    foundation::Ecrit_journal(QStringLiteral("fin"), journal);
    const QByteArray texte = testsupport::Lit_fichier(journal);
    EXPECT_TRUE(texte.contains("FTP_FICHIER_ETIQ_DEST(1) = ftp://user@"));
    EXPECT_FALSE(texte.contains("mauvais-secret"));
    EXPECT_FALSE(texte.contains(serveur.Mot_de_passe().toUtf8()));
}

// The bulk labels go as rows into the factory's NUTRICIEL table, which refuses one of them, while
// the bag labels' folder takes its own: the refused label is listed, keeps its file as .err and is
// not counted as sent; the others are, and the end message follows the last destination. A FERU
// destination whose base is not open writes nothing, says which labels did not leave, and does not
// say they were sent.
TEST_F(Envoi, TablesDUsineUnMauvaisJour) {
    auto& u = factories::usine;
    u.DIFF_DEST_ETIQ_VRAC_SAC = true;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("NUTRICIEL");
    auto tables =
        platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("MOVANE.DB"), QStringLiteral("movane"));
    Cree_table_impetiq(*tables);
    tables->Execute(
        QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON impetiq WHEN NEW.CD_FORM = 'E22002' "
                       "BEGIN SELECT RAISE(ABORT, 'ligne refusee'); END"));
    foundation::OraDatabaseDestEtiq[1] = tables;
    Etiquette(QStringLiteral("E22001"));
    Etiquette(QStringLiteral("E22002"));
    Etiquette(QStringLiteral("E22001S"), QStringLiteral("S"));
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), (QStringList{"E22001/FR", "E22001S/FR"}));
    EXPECT_EQ(testsupport::Lignes(tables, QStringLiteral("SELECT CD_FORM, NO_LIGNE, LB_LIGNE FROM movane.impetiq "
                                                         "ORDER BY CD_FORM, NO_LIGNE")),
              (QStringList{"E22001|1|1,ALIMENT E22001", "E22001|2|1,Proteine brute 16 %"}));
    EXPECT_TRUE(QFile::exists(sac + "E22001S.LLB"));
    EXPECT_EQ(Reste(), QStringList{"E22002.LLB.err"});
    ASSERT_EQ(Messages::Textes().size(), 3) << Messages::Textes().join('\n').toStdString();
    EXPECT_TRUE(Messages::Textes()[0].startsWith("Ces étiquettes n'ont pas pu être écrites"));
    EXPECT_TRUE(Messages::Textes()[0].contains("E22002 : ")) << Messages::Textes()[0].toStdString();
    EXPECT_EQ(Messages::Textes()[1], "Le fichier E22001S.LLB a été créé sous " + sac + " !");
    EXPECT_EQ(Messages::Textes()[2], QStringLiteral("Etiquettes envoyées à Nutriciel !"));

    Messages::Efface();
    QFile::remove(foundation::REP_TEMP + "E22002.LLB.err");
    u.DIFF_DEST_ETIQ_VRAC_SAC = false;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("FERU");
    foundation::OraDatabaseDestEtiq[1].reset();
    Etiquette(QStringLiteral("E22003"));
    Messages::Repondre(platform::Reponse::Ok);
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
    ASSERT_EQ(Messages::Textes().size(), 1) << Messages::Textes().join('\n').toStdString();
    EXPECT_TRUE(Messages::Textes()[0].contains("E22003 : la base d'étiquettes de l'usine n'est pas ouverte"));
    EXPECT_EQ(Reste(), QStringList{"E22003.LLB.err"});
}

// An e-mail destination mails its label files; the confirmation goes to "MOI" and to a valid list,
// not to an invalid one. A mail that does not leave counts nothing as sent.
TEST_F(Envoi, CourrielEtConfirmations) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = smtp.Adresse();
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    auto& u = factories::usine;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("EMAIL");
    u.EMAIL_FICHIER_ETIQ_DEST[1] = QStringLiteral("etiquettes@usine.fr");
    u.ENVOI_EMAIL_CONF_ETIQ[1] = true;
    u.ADRESSE_CONF_ETIQ_1[1] = QStringLiteral("moi");
    u.ADRESSE_CONF_ETIQ_2[1] = QStringLiteral("pas une adresse");
    Etiquette(QStringLiteral("E22001"));
    Messages::Repondre(platform::Reponse::Ok);
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false, QStringLiteral("Étiquettes d'hiver"));
    EXPECT_EQ(Codes(e), QStringList{"E22001/FR"});
    EXPECT_EQ(Messages::Textes(), QStringList{"1 fichier envoyé en EMAIL à etiquettes@usine.fr"});
    const auto recus = smtp.Messages(2);
    ASSERT_EQ(recus.size(), 2);
    EXPECT_EQ(recus[0].Entete("subject"), QStringLiteral("Envoi d'étiquettes pour l'usine de L'ISLE"));
    EXPECT_TRUE(recus[0].Entete("to").contains(QLatin1String("etiquettes@usine.fr")));
    ASSERT_EQ(recus[0].pieces_jointes.size(), 1);
    EXPECT_EQ(recus[0].pieces_jointes[0].nom, QStringLiteral("E22001.LLB"));
    EXPECT_EQ(recus[0].pieces_jointes[0].contenu, testsupport::Lit_fichier(vrac + "E22001.LLB"));
    EXPECT_TRUE(recus[0].corps.contains(QLatin1String("E22001"))) << recus[0].corps.toStdString();
    EXPECT_TRUE(recus[1].Entete("to").contains(QLatin1String("formulateur@moulin.fr")));
    EXPECT_TRUE(recus[1].pieces_jointes.isEmpty());

    // No mail server: nothing leaves, nothing is counted, and the label stays in the work folder,
    // where the user is told it is.
    site.ADRESSE_SMTP.clear();
    Etiquette(QStringLiteral("E22002"));
    Messages::Efface();
    for (int i = 0; i < 3; ++i) Messages::Repondre(platform::Reponse::Ok);
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    Messages::Reponses_en_attente().clear();
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
    EXPECT_TRUE(
        Messages::Textes().contains("Les étiquettes E22002 n'ont pas été envoyées à etiquettes@usine.fr : "
                                    "elles restent dans " +
                                    foundation::REP_TEMP + " et ne sont pas marquées envoyées !"))
        << Messages::Textes().join('\n').toStdString();
    EXPECT_EQ(Reste(), QStringList{"E22002.LLB"});
}

// A send in which the bulk destination fails (its FTP server down, its mail refused, its folder
// impossible) counts exactly the labels delivered: the bag label, uploaded to a working server by a
// destination whose own folder takes no file (as an empty folder box does), is counted and said
// created there; the bulk label is not counted, and the user is told why.
TEST_F(Envoi, UneDestinationEnEchecLesLabelsLivresSeulsComptes) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Serveur_ftp_pret();
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = QStringLiteral("127.0.0.1:1");  // nobody listens: the mail is refused
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    const QString bonne = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    const QString arretee = "ftp://" + serveur.Utilisateur() + ":secret@127.0.0.1:1";
    const QString cree =
        "Le fichier E22001S a été créé sous ftp://" + serveur.Utilisateur() + "@" + serveur.Hote() + " !";
    const QString impossible = Dossier_impossible();
    const struct {
        const char *nom, *canal;
        QString chemin, adresse;
        QStringList messages;
        QString probleme;  // the start of the box that ends the send
    } cas[] = {
        {"FTP arrêté", "FTP", vrac, arretee, {cree}, Probleme_ftp("E22001", arretee)},
        {"courriel refusé",
         "EMAIL",
         vrac,
         QString(),
         {"Les étiquettes E22001 n'ont pas été envoyées à etiquettes@usine.fr : elles restent dans " +
              foundation::REP_TEMP + " et ne sont pas marquées envoyées !",
          cree},
         {}},
        {"dossier impossible", "TEXTE", impossible, QString(), {Poubelle_message(), cree}, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        auto& u = factories::usine;
        u.DIFF_DEST_ETIQ_VRAC_SAC = true;
        u.TYPE_DEST_ETIQ[1] = QLatin1String(c.canal);
        u.CHEMIN_FICHIER_ETIQ_DEST[1] = c.chemin;
        u.FTP_FICHIER_ETIQ_DEST[1] = c.adresse;
        u.EMAIL_FICHIER_ETIQ_DEST[1] = QStringLiteral("etiquettes@usine.fr");
        u.TYPE_DEST_ETIQ[2] = QStringLiteral("FTP");
        u.CHEMIN_FICHIER_ETIQ_DEST[2] = impossible;
        u.FTP_FICHIER_ETIQ_DEST[2] = bonne;
        QFile::remove(serveur.Racine() + "E22001S.LLB");
        Etiquette(QStringLiteral("E22001"));
        const QByteArray s1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001S"), QStringLiteral("S")));
        Messages::Efface();
        Messages::Reponses_en_attente().clear();
        for (qsizetype i = 0; i < c.messages.size() + (c.probleme.isEmpty() ? 0 : 1); ++i)
            Messages::Repondre(platform::Reponse::Ok);
        const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
        EXPECT_EQ(Codes(e), QStringList{"E22001S/FR"});
        EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001S.LLB"), s1);
        if (c.probleme.isEmpty())
            EXPECT_EQ(Messages::Textes(), c.messages);
        else
            EXPECT_TRUE(Messages_puis_probleme(Messages::Textes(), c.messages, c.probleme))
                << Messages::Textes().join("\n---\n").toStdString();
        QFile::remove(foundation::REP_TEMP + "E22001.LLB");
        QDir(foundation::REP_TEMP + "AttenteFTP").removeRecursively();
    }
}

// A bulk label its destination did not take (its copy refused, or only listed) waits in the work
// folder for the next send: it does not leave with the bag labels for the bag destination.
TEST_F(Envoi, EtiquetteVracNonPriseNeVaPasALaDestinationSac) {
    for (const bool listee : {false, true}) {
        SCOPED_TRACE(listee);
        auto& u = factories::usine;
        u.DIFF_DEST_ETIQ_VRAC_SAC = true;
        u.NOM_FICHIER_ETIQ_DEST[1] = listee ? QStringLiteral("*.LLB") : QString();
        QDir(sac).removeRecursively();
        QDir().mkpath(sac);
        if (!listee) {
            // The factory's file there is marked read-only: never replaced.
            testsupport::Ecrit_fichier(vrac + "E22002.LLB", "ancien\r\n");
            QFile::setPermissions(vrac + "E22002.LLB", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        Etiquette(QStringLiteral("E22002"));
        Etiquette(QStringLiteral("E22001S"), QStringLiteral("S"));
        Messages::Efface();
        Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
        const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
        EXPECT_EQ(Codes(e), QStringList{"E22001S/FR"});
        EXPECT_EQ(QDir(sac).entryList({"*.LLB"}, QDir::Files), QStringList{"E22001S.LLB"});
        EXPECT_EQ(Reste(), QStringList{"E22002.LLB"});
        ASSERT_EQ(Messages::Textes().size(), 2) << Messages::Textes().join('\n').toStdString();
        EXPECT_EQ(Messages::Textes()[1], "Le fichier E22001S.LLB a été créé sous " + sac + " !");
        QFile::remove(foundation::REP_TEMP + "E22002.LLB");
    }
}

// An e-mail destination whose folder takes no file mails the copies kept in POUBELLE/: the label
// is delivered, counted, and said once.
TEST_F(Envoi, CourrielDepuisUnDossierInaccessible) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = smtp.Adresse();
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    auto& u = factories::usine;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("EMAIL");
    u.EMAIL_FICHIER_ETIQ_DEST[1] = QStringLiteral("etiquettes@usine.fr");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = Dossier_impossible();
    const QByteArray e1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
    Messages::Repondre(platform::Reponse::Ok);
    const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), QStringList{"E22001/FR"});
    EXPECT_EQ(Messages::Textes(), QStringList{"1 fichier envoyé en EMAIL à etiquettes@usine.fr"});
    const auto recus = smtp.Messages(1);
    ASSERT_EQ(recus.size(), 1);
    ASSERT_EQ(recus[0].pieces_jointes.size(), 1);
    EXPECT_EQ(recus[0].pieces_jointes[0].contenu, e1);
}

// A fixed name beginning with "*" only lists the label files where they are: nothing carries them
// to a folder, so nothing is counted, send after send, and the user is told; the labels wait in
// the work folder. An e-mail destination carries them: counted once the mail left, and the files
// do not leave again with the next send.
TEST_F(Envoi, EtiquettesSeulementListees) {
    auto& u = factories::usine;
    u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("*.LLB");
    const QByteArray e1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
    for (int envoi = 0; envoi < 2; ++envoi) {
        Messages::Efface();
        Messages::Repondre(platform::Reponse::Ok);
        const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
        EXPECT_TRUE(e.etiquettes_envoyees.empty());
        EXPECT_EQ(Messages::Textes(),
                  QStringList{"Les étiquettes E22001 sont seulement listées dans " + foundation::REP_TEMP +
                              " : elles ne sont envoyées nulle part et ne sont pas comptées "
                              "comme envoyées !"});
        EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
    }

    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = smtp.Adresse();
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("EMAIL");
    u.EMAIL_FICHIER_ETIQ_DEST[1] = QStringLiteral("etiquettes@usine.fr");
    Messages::Efface();
    Messages::Repondre(platform::Reponse::Ok);
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), QStringList{"E22001/FR"});
    EXPECT_EQ(Messages::Textes(), QStringList{"1 fichier envoyé en EMAIL à etiquettes@usine.fr"});
    const auto recus = smtp.Messages(1);
    ASSERT_EQ(recus.size(), 1);
    ASSERT_EQ(recus[0].pieces_jointes.size(), 1);
    EXPECT_EQ(recus[0].pieces_jointes[0].contenu, e1);
    EXPECT_TRUE(Reste().isEmpty());
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
}

// The same label in French and in Dutch: two labels, each delivered under its own file and each
// counted in its language.
TEST_F(Envoi, UneEtiquetteEnDeuxLangues) {
    const QByteArray fr = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
    const QByteArray nl = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001"), QString(), "NL"));
    Messages::Repondre(platform::Reponse::Ok);
    const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), (QStringList{"E22001/FR", "E22001/NL"}));
    EXPECT_EQ(testsupport::Lit_fichier(vrac + "E22001.LLB"), fr);
    EXPECT_EQ(testsupport::Lit_fichier(vrac + "E22001_NL.LLB"), nl);
}

// A combined file takes every label, whatever its name: one whose name ends the combined file's
// ("S.LLB" and "LABELS.LLB") too.
TEST_F(Envoi, FichierCombineDontLeNomFinitUneEtiquette) {
    factories::usine.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("LABELS");
    const QByteArray a = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
    const QByteArray s = testsupport::Lit_fichier(Etiquette(QStringLiteral("S")));
    Messages::Repondre(platform::Reponse::Ok);
    const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), (QStringList{"E22001/FR", "S/FR"}));
    EXPECT_EQ(testsupport::Lit_fichier(vrac + "LABELS.LLB"), a + s);
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
}

// A bulk document destination without its Word model stops the send: the bag labels, hidden while
// the bulk destination was served, are label files again, and the next send, the model back,
// delivers them.
TEST_F(Envoi, ModeleAbsentLesEtiquettesSacRestent) {
    for (const bool sac_sur_vrac : {false, true}) {
        SCOPED_TRACE(sac_sur_vrac);
        auto& u = factories::usine;
        u.DIFF_DEST_ETIQ_VRAC_SAC = true;
        u.DEST_ETIQ_SAC_SUR_VRAC = sac_sur_vrac;
        u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("DOC");
        foundation::configuration_site.WORD_PRESENT = true;
        foundation::repertoire_modeles = dossier + QStringLiteral("modeles/");
        QDir(foundation::repertoire_modeles).removeRecursively();
        Etiquette(QStringLiteral("E22001"));
        const QByteArray s1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001S"), QStringLiteral("S")));
        Messages::Efface();
        Messages::Repondre(platform::Reponse::Ok);
        Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
        EXPECT_TRUE(e.etiquettes_envoyees.empty());
        EXPECT_EQ(Reste(), (QStringList{"E22001.LLB", "E22001S.LLB"}));
        EXPECT_EQ(testsupport::Lit_fichier(foundation::REP_TEMP + "E22001S.LLB"), s1);

        QDir().mkpath(foundation::repertoire_modeles);
        testsupport::Ecrit_fichier(foundation::repertoire_modeles + "MODELE_LLB.DOC", "{\\rtf1 }");
        Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
        e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
        EXPECT_EQ(Codes(e), (QStringList{"E22001/FR", "E22001S/FR"}));
        EXPECT_EQ(testsupport::Lit_fichier(sac + "E22001S.LLB"), s1);
        EXPECT_EQ(QFile::exists(vrac + "E22001S.DOC"), sac_sur_vrac);
        EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
        QFile::remove(vrac + "E22001S.DOC");
    }
}

// The server down and no pending folder to be had (a file stands where AttenteFTP/ would be made):
// whatever the destination's way of sending, no label leaves the work folder, none is counted, and
// the user is told they were not sent, never that they will leave with the next send. With the
// server up and the folder free, the next send delivers them.
TEST_F(Envoi, FtpEnPanneSansDossierDAttente) {
    Serveur_ftp_pret();
    // A port the test holds, where nobody listens.
    const testsupport::Port_ferme ferme;
    const QString en_panne = "ftp://user:pw@127.0.0.1:" + QString::number(ferme.Numero());
    const struct {
        const char *format, *nom, *fichier;  // the file the server gets for E22001
    } cas[] = {
        {"LLB", "", "E22001.LLB"},        // one file per label
        {"LLB", "*.LLB", "E22001.LLB"},   // each file uploaded
        {"LLB", "ETIQ.LLB", "ETIQ.LLB"},  // one combined file
        {"ETQ", "", "E22001ALIMENT E22001.ETQ"},
        {"LIM", "", "LIM.LIM"},
        {"RTF", "", "E22001.RTF"},
        {"DMP", "", "E22001.DMP"},
    };
    auto& u = factories::usine;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    for (const auto& c : cas) {
        SCOPED_TRACE(c.format + std::string(" ") + c.nom);
        QDir(foundation::REP_TEMP).removeRecursively();
        QDir().mkpath(foundation::REP_TEMP);
        u.CHEMIN_FICHIER_ETIQ_DEST[1] = vrac;
        u.FORMAT_FICHIER_ETIQ_DEST[1] = QLatin1String(c.format);
        u.NOM_FICHIER_ETIQ_DEST[1] = QLatin1String(c.nom);
        u.FTP_FICHIER_ETIQ_DEST[1] = en_panne;
        testsupport::Ecrit_fichier(foundation::REP_TEMP + "AttenteFTP", "pas un dossier");
        const QByteArray e1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
        const QByteArray e2 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22002")));
        Messages::Efface();
        Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok,
                            platform::Reponse::Ok});
        Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
        Messages::Reponses_en_attente().clear();
        EXPECT_TRUE(e.etiquettes_envoyees.empty());
        EXPECT_TRUE(e.fichiers_en_echec.isEmpty());
        EXPECT_EQ(Reste(), (QStringList{"AttenteFTP", "E22001.LLB", "E22002.LLB"}));
        EXPECT_EQ(testsupport::Lit_fichier(foundation::REP_TEMP + "E22001.LLB"), e1);
        EXPECT_EQ(testsupport::Lit_fichier(foundation::REP_TEMP + "E22002.LLB"), e2);
        // One box: what could neither leave nor wait, for which server, where it stays, and why.
        const QStringList textes = Messages::Textes();
        ASSERT_FALSE(textes.isEmpty());
        EXPECT_TRUE(textes.last().startsWith("Problème de transfert FTP !\n\n" +
                                             Non_mises_message("E22001, E22002", en_panne) + "\nCause : "))
            << textes.join("\n---\n").toStdString();
        EXPECT_FALSE(textes.last().contains("en attente d'envoi au prochain")) << textes.last().toStdString();
        EXPECT_FALSE(textes.last().contains("ATTENTION")) << textes.last().toStdString();
        EXPECT_EQ(textes.filter(QStringLiteral("Problème")).size(), 1) << textes.join("\n---\n").toStdString();

        // The server up and the folder free: the labels left in the work folder go.
        testsupport::Serveur_ftp serveur;
        ASSERT_TRUE(serveur.Demarre());
        QFile::remove(foundation::REP_TEMP + "AttenteFTP");
        u.FTP_FICHIER_ETIQ_DEST[1] =
            "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
        Messages::Efface();
        Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
        e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
        Messages::Reponses_en_attente().clear();
        QStringList codes;
        for (const auto& x : e.etiquettes_envoyees) codes << x.code;
        codes.sort();
        EXPECT_EQ(codes, (QStringList{"E22001", "E22002"}));
        EXPECT_TRUE(QFile::exists(serveur.Racine() + QLatin1String(c.fichier))) << c.fichier;
        EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
    }
}

// A bulk label whose FTP destination could neither send nor keep it stays in the work folder, and
// the bag destination served next does not take it for one of its own.
TEST_F(Envoi, EtiquetteVracGardeeNeVaPasAuSac) {
    Serveur_ftp_pret();
    auto& u = factories::usine;
    u.DIFF_DEST_ETIQ_VRAC_SAC = true;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    u.FTP_FICHIER_ETIQ_DEST[1] = QStringLiteral("ftp://user:pw@127.0.0.1:1");
    testsupport::Ecrit_fichier(foundation::REP_TEMP + "AttenteFTP", "pas un dossier");
    Etiquette(QStringLiteral("E22001"));
    Etiquette(QStringLiteral("E22001S"), QStringLiteral("S"));
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), QStringList{"E22001S/FR"});
    EXPECT_EQ(QDir(sac).entryList({"*.LLB"}, QDir::Files), QStringList{"E22001S.LLB"});
    EXPECT_EQ(Reste(), (QStringList{"AttenteFTP", "E22001.LLB"}));
    EXPECT_TRUE(Messages_puis_probleme(
        Messages::Textes(), {"Le fichier E22001S.LLB a été créé sous " + sac + " !"},
        "Problème de transfert FTP !\n\n" + Non_mises_message("E22001", u.FTP_FICHIER_ETIQ_DEST[1]) + "\nCause : "))
        << Messages::Textes().join("\n---\n").toStdString();
}

// Files uploaded one by one ("*" names) on an FTP channel without an FTP address: refused with the
// setting to fill in; the labels stay, nothing is counted, nothing is promised.
TEST_F(Envoi, EnvoiFtpParFichierSansAdresse) {
    auto& u = factories::usine;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("*.LLB");
    Etiquette(QStringLiteral("E22001"));
    Etiquette(QStringLiteral("E22002"));
    Messages::Repondre(platform::Reponse::Ok);
    const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
    EXPECT_TRUE(e.fichiers_en_echec.isEmpty());
    EXPECT_EQ(Reste(), (QStringList{"E22001.LLB", "E22002.LLB"}));
    EXPECT_FALSE(QFileInfo::exists(foundation::REP_TEMP + "AttenteFTP"));
    EXPECT_EQ(
        Messages::Textes(),
        QStringList{"Les étiquettes ne sont pas envoyées : la destination FTP n'a pas d'adresse FTP (\"Adresse "
                    "FTP\" de l'onglet \"Destination étiquettes\" du paramétrage des étiquettes). Elles restent "
                    "dans " +
                    foundation::REP_TEMP + " et ne sont pas marquées envoyées, contrôlez les paramètres de l'usine !"});
}

// A bag label waiting for its FTP address leaves, and is counted, with a sending that holds only
// bulk labels.
TEST_F(Envoi, EtiquetteEnAttentePartSansNouvelleEtiquetteASaDestination) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Serveur_ftp_pret();
    auto& u = factories::usine;
    u.DIFF_DEST_ETIQ_VRAC_SAC = true;
    u.TYPE_DEST_ETIQ[2] = QStringLiteral("FTP");
    u.FTP_FICHIER_ETIQ_DEST[2] = "ftp://" + serveur.Utilisateur() + ":mauvais@" + serveur.Hote();
    const QByteArray s1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001S"), QStringLiteral("S")));
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
    EXPECT_TRUE(Messages::Textes().last().startsWith(Probleme_ftp("E22001S", u.FTP_FICHIER_ETIQ_DEST[2])))
        << Messages::Textes().join("\n---\n").toStdString();
    EXPECT_EQ(testsupport::Lit_fichier(transfer::Dossier_attente_ftp(u.FTP_FICHIER_ETIQ_DEST[2]) + "E22001S.LLB"), s1);

    u.FTP_FICHIER_ETIQ_DEST[2] = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    Etiquette(QStringLiteral("E22002"));
    Messages::Efface();
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), (QStringList{"E22002/FR", "E22001S/FR"}));
    EXPECT_EQ(Messages::Textes().last(),
              "L'étiquette E22001S, en attente depuis un envoi précédent, est partie avec cet envoi !");
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001S.LLB"), s1);
    EXPECT_TRUE(QFile::exists(vrac + "E22002.LLB"));
    EXPECT_FALSE(QFile::exists(transfer::Dossier_attente_ftp(u.FTP_FICHIER_ETIQ_DEST[2]) + "E22001S.LLB"));
}

// A file that gathers the labels for an FTP address (ETIQ.LLB) waits, the server down, with a label's
// first text; the user sends the label's corrected text to a folder meanwhile. Once the server is back,
// the waiting file is withdrawn, the older text must never reach the factory after the newer one, and
// the next gathered file carries only what it brings: never what was withdrawn, left behind in the
// copy of the file the destination's folder keeps for the upload.
TEST_F(Envoi, FichierCommunRetireDeLAttenteNeRepartPasAvecLeSuivant) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    struct Horloge {
        ~Horloge() { platform::Fixe_horloge(std::nullopt); }
    } horloge;
    QDateTime maintenant(QDate(2026, 12, 14), QTime(9, 5));
    platform::Fixe_horloge(maintenant);
    auto& u = factories::usine;
    const QString adresse = Vrac_par_ftp(serveur);
    u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    serveur.Refuse_les_envois(true);
    const QByteArray ancien = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
    Messages::Repondre(platform::Reponse::Ok);
    static_cast<void>(Envoi_fichiers_LLB(foundation::REP_TEMP, false));
    ASSERT_EQ(Etiquettes_en_attente_usine(), QStringList{"E22001\tFR"}) << Messages::Textes().join("\n").toStdString();

    // The server still down, the destination set to a folder: the corrected text reaches it.
    const QString ailleurs = dossier + QStringLiteral("ailleurs/");
    QDir().mkpath(ailleurs);
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = ailleurs;
    u.FTP_FICHIER_ETIQ_DEST[1].clear();
    platform::Fixe_horloge(maintenant = maintenant.addSecs(3600));
    const QByteArray nouveau = testsupport::Lit_fichier(
        Etiquette(QStringLiteral("E22001"), QString(), QStringLiteral("FR"), QStringLiteral("Protéine brute 17 %")));
    Messages::Efface();
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    ASSERT_EQ(Codes(e), QStringList{"E22001/FR"}) << Messages::Textes().join("\n").toStdString();
    ASSERT_TRUE(testsupport::Lit_fichier(ailleurs + "ETIQ.LLB").contains(nouveau));

    // Back to FTP, the server up: what waited is withdrawn; the next label leaves alone.
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = vrac;
    u.FTP_FICHIER_ETIQ_DEST[1] = adresse;
    serveur.Retablit();
    platform::Fixe_horloge(maintenant = maintenant.addSecs(3600));
    const QByteArray suivante = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22002")));
    Messages::Efface();
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), QStringList{"E22002/FR"}) << Messages::Textes().join("\n").toStdString();
    EXPECT_EQ(Messages::Textes().value(0),
              "L'étiquette E22001, en attente d'envoi FTP depuis un envoi précédent dans le fichier ETIQ.LLB, est "
              "remplacée par un texte plus récent que sa destination a déjà reçu : ce fichier est retiré de la file "
              "d'attente et ne partira pas.");
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
    const QByteArray recu = testsupport::Lit_fichier(serveur.Racine() + "ETIQ.LLB");
    EXPECT_FALSE(recu.contains(ancien)) << recu.toStdString();
    EXPECT_EQ(recu.count(suivante), 1) << recu.toStdString();
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
}

// A label whose code ends with a line break (a management code pasted with it) is uploaded under a
// name the server takes, and counted; it does not wait for ever.
TEST_F(Envoi, CodeAvecSautDeLigneEnvoyeParFtp) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Serveur_ftp_pret();
    auto& u = factories::usine;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    u.FTP_FICHIER_ETIQ_DEST[1] = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    const QByteArray e1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001\r\n")));
    Messages::Repondre(platform::Reponse::Ok);
    const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), QStringList{"E22001\r\n/FR"});
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001__.LLB"), e1);
    EXPECT_TRUE(e.fichiers_en_echec.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(transfer::Dossier_attente_ftp(u.FTP_FICHIER_ETIQ_DEST[1])));
    EXPECT_TRUE(Reste().isEmpty());
}

}  // namespace

// The destination folder is the work folder itself, typed another way (through a link, with "..",
// with a "." at its end): one file per label would copy each label onto itself, delete it and say it
// was created; the labels are only listed there, stay, and are not counted. A combined file written
// there takes the labels and never itself.
TEST_F(Envoi, DossierDeTravailSousUneAutreEcriture) {
    ASSERT_TRUE(QFile::link(foundation::REP_TEMP.chopped(1), dossier + "lien"));
    const QString ecritures[] = {dossier + "lien/", vrac + "../TEMP22/", foundation::REP_TEMP + "./"};
    auto& u = factories::usine;
    for (const QString& ecriture : ecritures) {
        SCOPED_TRACE(ecriture.toStdString());
        u.CHEMIN_FICHIER_ETIQ_DEST[1] = ecriture;
        u.NOM_FICHIER_ETIQ_DEST[1].clear();
        const QByteArray e1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
        Messages::Efface();
        Messages::Repondre(platform::Reponse::Ok);
        Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
        EXPECT_TRUE(e.etiquettes_envoyees.empty());
        EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
        EXPECT_EQ(testsupport::Lit_fichier(foundation::REP_TEMP + "E22001.LLB"), e1);
        ASSERT_EQ(Messages::Textes().size(), 1);
        EXPECT_TRUE(Messages::Textes()[0].startsWith("Les étiquettes E22001 sont seulement listées dans "))
            << Messages::Textes()[0].toStdString();

        u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
        const QByteArray e2 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22002")));
        for (int envoi = 0; envoi < 2; ++envoi) {
            Messages::Efface();
            if (envoi == 0) Messages::Repondre(platform::Reponse::Ok);  // the next send has nothing to say
            e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
            if (envoi == 0) {
                EXPECT_EQ(Codes(e), (QStringList{"E22001/FR", "E22002/FR"}));
            } else {
                EXPECT_TRUE(e.etiquettes_envoyees.empty());
            }
            EXPECT_EQ(Reste(), QStringList{"ETIQ.LLB"});
            EXPECT_EQ(testsupport::Lit_fichier(foundation::REP_TEMP + "ETIQ.LLB"), e1 + e2);
        }
        QFile::remove(foundation::REP_TEMP + "ETIQ.LLB");
    }
}

// Each label is counted under the code its file was written for, never under what its file's name
// reads as: a computed supplemented label whose lines carry another product code, a code holding
// "/" (its file E22_002_NL.LLB) or "_". A label file without a note (put there by hand, or left by an
// older version) goes by its lines' code when its name was made of it, else by its name, the
// language's suffix taken off but never cut at another "_".
TEST_F(Envoi, EtiquetteCompteeSousLeCodeDeSonFichier) {
    const auto code_des_lignes = [](const QString& chemin, const QString& avant, const QString& apres) {
        QStringList lignes = platform::Lit_lignes_windows(chemin).value_or(QStringList());
        for (QString& l : lignes) l.replace('\t' + avant + '\t', '\t' + apres + '\t');
        ASSERT_TRUE(platform::Ecrit_fichier_windows(chemin, lignes));
    };
    const QString a = Etiquette(QStringLiteral("E22/002"), QString(), QStringLiteral("NL"));
    const QString b = Etiquette(QStringLiteral("E22_003"));
    const QString suppl = Etiquette(QStringLiteral("G100+M1"));
    code_des_lignes(suppl, QStringLiteral("G100+M1"), QStringLiteral("G100M1"));
    Etiquette(QStringLiteral("E22_007"), QString(), QStringLiteral("NL"));
    code_des_lignes(Etiquette(QStringLiteral("E22_008")), QStringLiteral("E22_008"), QStringLiteral("E22008"));
    // Only the first three have their notes.
    QFile::remove(foundation::REP_TEMP + labels::fichier_identites);
    ASSERT_TRUE(labels::Note_code_etiquette(a, QStringLiteral("E22/002")));
    ASSERT_TRUE(labels::Note_code_etiquette(b, QStringLiteral("E22_003")));
    ASSERT_TRUE(labels::Note_code_etiquette(suppl, QStringLiteral("G100+M1")));
    Messages::Repondre(platform::Reponse::Ok);
    const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    QStringList codes = Codes(e);
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"E22/002/NL", "E22_003/FR", "E22_007/NL", "E22_008/FR", "G100+M1/FR"}));
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
}

// Labels waiting for their FTP address since earlier sends, the server having refused two sends in
// a row: each send names every label that waits; the send that the server accepts, even without a
// label of its own, says which of them left and mails the destination's confirmation for them, as
// for any label delivered there.
TEST_F(Envoi, EtiquettesEnAttentePartiesDitesEtConfirmees) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    Serveur_ftp_pret();
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = smtp.Adresse();
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    auto& u = factories::usine;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    u.FTP_FICHIER_ETIQ_DEST[1] = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    u.ENVOI_EMAIL_CONF_ETIQ[1] = true;
    u.ADRESSE_CONF_ETIQ_1[1] = QStringLiteral("moi");
    serveur.Refuse_les_envois(true);
    Etiquette(QStringLiteral("E22001"));
    Messages::Repondre(platform::Reponse::Ok);
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
    EXPECT_TRUE(Messages_puis_probleme(Messages::Textes(), {}, Probleme_ftp("E22001", u.FTP_FICHIER_ETIQ_DEST[1])))
        << Messages::Textes().join("\n---\n").toStdString();
    Etiquette(QStringLiteral("E22002"), QString(), QStringLiteral("NL"));
    Messages::Efface();
    Messages::Repondre(platform::Reponse::Ok);
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
    EXPECT_TRUE(Messages_puis_probleme(Messages::Textes(), {},
                                       Probleme_ftp("E22001, E22002 (NL)", u.FTP_FICHIER_ETIQ_DEST[1]) +
                                           "Échec de la requête PUT sur ftp://" + serveur.Hote() + "/E22002_NL.LLB"))
        << Messages::Textes().join("\n---\n").toStdString();
    EXPECT_TRUE(smtp.Messages(1, 500).isEmpty());  // nothing delivered, nothing confirmed

    serveur.Refuse_les_envois(false);
    Messages::Efface();
    Messages::Repondre(platform::Reponse::Ok);
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), (QStringList{"E22001/FR", "E22002/NL"}));
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Les étiquettes E22001, E22002 (NL), en attente depuis un envoi précédent, sont parties "
                          "avec cet envoi !"});
    EXPECT_TRUE(QFile::exists(serveur.Racine() + "E22001.LLB"));
    EXPECT_TRUE(QFile::exists(serveur.Racine() + "E22002_NL.LLB"));
    const auto recus = smtp.Messages(1);
    ASSERT_EQ(recus.size(), 1);
    EXPECT_EQ(recus[0].Entete("subject"), QStringLiteral("Envoi d'étiquettes pour l'usine de L'ISLE"));
    EXPECT_TRUE(recus[0].Entete("to").contains(QLatin1String("formulateur@moulin.fr")));
    EXPECT_TRUE(recus[0].corps.contains(QLatin1String("E22001")) && recus[0].corps.contains(QLatin1String("E22002")))
        << recus[0].corps.toStdString();
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
}

// A label whose texts hold the typographic apostrophe, "œ", the euro sign, curly quotes and a dash,
// sent to a folder in each label-printer format and as LIM: the files, in code page 850, which
// lacks them, hold their nearest readable text, never "?", and a quoted field of the NC format
// stays one field.
TEST_F(Envoi, FichiersImprimanteLisiblesSansLesSignesQuiLeurManquent) {
    const struct { const char *format, *nom; } cas[] = {{"DMP", ""}, {"ETI", ""}, {"NC", "ETIQ"}, {"LIM", ""}};
    auto& u = factories::usine;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.format);
        QDir(vrac).removeRecursively();
        QDir().mkpath(vrac);
        u.FORMAT_FICHIER_ETIQ_DEST[1] = QLatin1String(c.format);
        u.NOM_FICHIER_ETIQ_DEST[1] = QLatin1String(c.nom);
        labels::Lignes_simplifiees lignes(3);
        for (auto& l : lignes) {
            l.numero_etiquette = 500006;
            l.nom_produit = QStringLiteral("ALIMENT D’ALLAITEMENT");
            l.code_produit = QStringLiteral("E22001");
            l.version_affichee = 3;
            l.police = QStringLiteral("Arial");
            l.taille = 8;
            l.langue = QStringLiteral("FR");
        }
        lignes[0].texte = QStringLiteral("ALIMENT D’ALLAITEMENT");
        lignes[1].texte = QStringLiteral("Mode d’emploi : poules pondeuses d’œufs");
        lignes[2].texte = QStringLiteral("Prix indicatif 12 € – “bio”");
        const QString chemin = labels::Chemin_fichier_llb(foundation::REP_TEMP, QStringLiteral("E22001"), "FR");
        ASSERT_TRUE(platform::Ecrit_fichier_windows(chemin, labels::Lignes_fichier_llb(lignes, {})));
        ASSERT_TRUE(labels::Note_code_etiquette(chemin, QStringLiteral("E22001")));
        Messages::Efface();
        Messages::Repondre(platform::Reponse::Ok);
        const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
        Messages::Reponses_en_attente().clear();
        EXPECT_EQ(Codes(e), QStringList{"E22001/FR"});
        const QStringList fichiers = QDir(vrac).entryList(QDir::Files);
        ASSERT_EQ(fichiers.size(), 1) << fichiers.join(' ').toStdString();
        const QByteArray octets = testsupport::Lit_fichier(vrac + fichiers[0]);
        EXPECT_FALSE(octets.contains('?')) << octets.toStdString();
        EXPECT_TRUE(octets.contains("ALIMENT D'ALLAITEMENT")) << octets.toStdString();
        EXPECT_TRUE(octets.contains("Mode d'emploi : poules pondeuses d'oeufs")) << octets.toStdString();
        EXPECT_TRUE(
            octets.contains("Prix indicatif 12 EUR - \xAE"
                            "bio\xAF"))
            << octets.toStdString();
        for (const QByteArray& ligne : octets.split('\n')) EXPECT_EQ(ligne.count('"') % 2, 0) << ligne.toStdString();
    }
}

// A send in which the bulk destination fails, in every format and every way (its server refusing the
// upload, its server out of reach with no pending folder to be had, its mail refused, its folder
// missing), while the bag destination delivers: each label ends either in what its destination
// received and counted, or uncounted, still in the work folder or the pending folder, and named to
// the user (or its place said). Once the fault is mended, a send with nothing new delivers every
// label left, each once, and leaves nothing behind.
TEST_F(Envoi, ChaqueEtiquetteLivreeEtCompteeOuGardeeEtDite) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    Serveur_ftp_pret();
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    auto& u = factories::usine;
    const QString bonne = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    // A label file with tags (the ALL and ZEFT formats take only tagged lines).
    const auto etiquette = [&](const QString& code, const QString& type, const QString& langue) {
        labels::Lignes_simplifiees lignes(2);
        for (auto& l : lignes) {
            l.numero_etiquette = 500001;
            l.nom_produit = QStringLiteral("ALIMENT ") + code;
            l.code_produit = code;
            l.version_affichee = 3;
            l.police = QStringLiteral("Arial");
            l.taille = 8;
            l.langue = langue;
            l.type_etiquette = type;
        }
        lignes[0].texte = QStringLiteral("ALIMENT ") + code + QLatin1Char(' ') + langue;
        lignes[0].balise = QStringLiteral("art*");
        lignes[1].texte = QStringLiteral("Protéine brute 16 %");
        lignes[1].balise = QStringLiteral("GAR,GAR");
        const QString chemin = labels::Chemin_fichier_llb(foundation::REP_TEMP, code, langue);
        ASSERT_TRUE(platform::Ecrit_fichier_windows(chemin, labels::Lignes_fichier_llb(lignes, {})));
        ASSERT_TRUE(labels::Note_code_etiquette(chemin, code));
    };
    const QStringList vrac_attendues{"E22001/FR", "E22001/NL"};
    const struct {
        const char *format, *nom;
    } formats[] = {
        {"LLB", ""}, {"LLB", "ETIQ"},   {"ETQ", ""}, {"LIM", ""},     {"ALL", "ETIQ"}, {"ZEFT", ""},
        {"RTF", ""}, {"RTF", "TOUTES"}, {"DMP", ""}, {"DMP", "$NOM"}, {"NC", "ETIQ"},  {"ETI", ""},
    };
    enum class Panne { Ftp_refuse, Ftp_injoignable, Courriel_refuse, Dossier_absent };
    for (const auto& f : formats) {
        for (const Panne panne :
             {Panne::Ftp_refuse, Panne::Ftp_injoignable, Panne::Courriel_refuse, Panne::Dossier_absent}) {
            SCOPED_TRACE(std::string(f.format) + " \"" + f.nom + "\" panne " + std::to_string(int(panne)));
            for (const QString& d : {foundation::REP_TEMP, vrac, sac, serveur.Racine()}) {
                QDir(d).removeRecursively();
                QDir().mkpath(d);
            }
            u.DIFF_DEST_ETIQ_VRAC_SAC = true;
            u.FORMAT_FICHIER_ETIQ_DEST[1] = QLatin1String(f.format);
            u.NOM_FICHIER_ETIQ_DEST[1] = QLatin1String(f.nom);
            u.CHEMIN_FICHIER_ETIQ_DEST[1] = panne == Panne::Dossier_absent ? dossier + "absent/" : vrac;
            u.TYPE_DEST_ETIQ[1] = panne == Panne::Courriel_refuse  ? QStringLiteral("EMAIL")
                                  : panne == Panne::Dossier_absent ? QStringLiteral("TEXTE")
                                                                   : QStringLiteral("FTP");
            u.EMAIL_FICHIER_ETIQ_DEST[1] = QStringLiteral("etiquettes@usine.fr");
            u.FTP_FICHIER_ETIQ_DEST[1] =
                panne == Panne::Ftp_injoignable ? QStringLiteral("ftp://user:pw@127.0.0.1:1") : bonne;
            u.CHEMIN_FICHIER_ETIQ_DEST[2] = sac;
            site.ADRESSE_SMTP = panne == Panne::Courriel_refuse ? QStringLiteral("127.0.0.1:1") : smtp.Adresse();
            serveur.Refuse_les_envois(panne == Panne::Ftp_refuse);
            if (panne == Panne::Ftp_injoignable)
                testsupport::Ecrit_fichier(foundation::REP_TEMP + "AttenteFTP", "pas un dossier");
            etiquette(QStringLiteral("E22001"), QString(), QStringLiteral("FR"));
            etiquette(QStringLiteral("E22001"), QString(), QStringLiteral("NL"));
            etiquette(QStringLiteral("E22001S"), QStringLiteral("S"), QStringLiteral("FR"));
            Messages::Efface();
            Messages::Reponses_en_attente().clear();
            for (int k = 0; k < 12; ++k) Messages::Repondre(platform::Reponse::Ok);
            Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
            Messages::Reponses_en_attente().clear();
            // The bag label reached its folder and is counted; no bulk label is.
            EXPECT_EQ(Codes(e), QStringList{"E22001S/FR"});
            EXPECT_TRUE(QFile::exists(sac + "E22001S.LLB"));
            const QStringList attente = Etiquettes_en_attente_usine();
            const QStringList textes = Messages::Textes();
            for (const QString& l : vrac_attendues) {
                const QString code = l.section('/', 0, 0), langue = l.section('/', 1);
                const bool ici = QFile::exists(labels::Chemin_fichier_llb(foundation::REP_TEMP, code, langue));
                const bool attend = attente.contains(code + '\t' + langue);
                EXPECT_TRUE(ici != attend) << l.toStdString() << " ici " << ici << " en attente " << attend;
                EXPECT_TRUE(std::any_of(textes.begin(), textes.end(), [&](const QString& t) {
                    return t.contains(code) || t.contains("restent dans " + foundation::REP_TEMP);
                })) << textes.join('\n').toStdString();
            }

            // The fault mended: the labels left behind leave, each once.
            u.CHEMIN_FICHIER_ETIQ_DEST[1] = vrac;
            u.FTP_FICHIER_ETIQ_DEST[1] = bonne;
            site.ADRESSE_SMTP = smtp.Adresse();
            serveur.Refuse_les_envois(false);
            QFile::remove(foundation::REP_TEMP + "AttenteFTP");
            const int courriels = int(smtp.Messages(0, 0).size());
            for (int k = 0; k < 12; ++k) Messages::Repondre(platform::Reponse::Ok);
            e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
            Messages::Reponses_en_attente().clear();
            QStringList codes = Codes(e);
            codes.sort();
            EXPECT_EQ(codes, vrac_attendues);
            EXPECT_TRUE(QDir(foundation::REP_TEMP).entryList({"*.LLB"}, QDir::Files).isEmpty());
            EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
            // What the destination received holds each label.
            QByteArray recu;
            if (panne == Panne::Courriel_refuse) {
                const auto recus = smtp.Messages(courriels + 1);
                for (qsizetype k = courriels; k < recus.size(); ++k)
                    for (const auto& p : recus[k].pieces_jointes) recu += p.contenu;
            } else {
                const QString ou = panne == Panne::Dossier_absent ? vrac : serveur.Racine();
                for (const QString& n : QDir(ou).entryList(QDir::Files)) recu += testsupport::Lit_fichier(ou + n);
            }
            EXPECT_TRUE(recu.contains("ALIMENT E22001 FR")) << recu.left(2000).toStdString();
            EXPECT_TRUE(recu.contains("ALIMENT E22001 NL")) << recu.left(2000).toStdString();
            EXPECT_FALSE(recu.contains("ALIMENT E22001S"));
        }
    }
}

namespace {

// Bag labels that also go to the bulk destination (DEST_ETIQ_SAC_SUR_VRAC), the bulk one a combined
// file: a bag label the bulk destination took and the bag destination could not (its server down,
// no pending folder) waits for the bag destination alone, and is not stamped, as its message says.
// The next send gives it to the bag destination, which stamps it, and the combined file holds it
// once, not twice.
TEST_F(Envoi, EtiquetteSacDejaEnVracNAttendQueLaDestinationSac) {
    Serveur_ftp_pret();
    auto& u = factories::usine;
    u.DIFF_DEST_ETIQ_VRAC_SAC = true;
    u.DEST_ETIQ_SAC_SUR_VRAC = true;
    u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    u.TYPE_DEST_ETIQ[2] = QStringLiteral("FTP");
    u.FTP_FICHIER_ETIQ_DEST[2] = QStringLiteral("ftp://user:pw@127.0.0.1:1");
    testsupport::Ecrit_fichier(foundation::REP_TEMP + "AttenteFTP", "pas un dossier");
    const QByteArray vrac1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
    const QByteArray sac1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001S"), QStringLiteral("S")));
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    Messages::Reponses_en_attente().clear();
    EXPECT_EQ(testsupport::Lit_fichier(vrac + "ETIQ.LLB"), vrac1 + sac1);
    EXPECT_EQ(Codes(e), QStringList{"E22001/FR"});
    // One box says it, with the server and why.
    EXPECT_TRUE(Messages::Textes().last().startsWith(
        "Problème de transfert FTP !\n\n" + Non_mises_message("E22001S", u.FTP_FICHIER_ETIQ_DEST[2]) + "\nCause : "))
        << Messages::Textes().join("\n---\n").toStdString();
    EXPECT_TRUE(Messages::Textes().filter(QStringLiteral("n'a pas atteint")).isEmpty())
        << Messages::Textes().join("\n---\n").toStdString();

    // The server up: the bag label reaches its destination; the combined file gets the new label.
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    QFile::remove(foundation::REP_TEMP + "AttenteFTP");
    u.FTP_FICHIER_ETIQ_DEST[2] = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    const QByteArray vrac2 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22002")));
    Messages::Efface();
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    Messages::Reponses_en_attente().clear();
    EXPECT_EQ(testsupport::Lit_fichier(vrac + "ETIQ.LLB"), vrac1 + sac1 + vrac2);
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001S.LLB"), sac1);
    QStringList codes = Codes(e);
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"E22001S/FR", "E22002/FR"}));
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
}

// The other way round: the bulk destination's server down, its upload of the bag label waiting in
// the pending folder, the bag destination takes the label. It is not stamped while the bulk
// destination misses it; the send that delivers what waited stamps it, and the bag destination does
// not get it twice.
TEST_F(Envoi, EtiquetteSacEnAttentePourLeVracPasMarqueeAvantSonEnvoi) {
    Serveur_ftp_pret();
    auto& u = factories::usine;
    u.DIFF_DEST_ETIQ_VRAC_SAC = true;
    u.DEST_ETIQ_SAC_SUR_VRAC = true;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    const QString adresse = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    u.FTP_FICHIER_ETIQ_DEST[1] = adresse;
    const QByteArray sac1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001S"), QStringLiteral("S")));
    serveur.Refuse_les_envois(true);
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok,
                        platform::Reponse::Ok});
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    Messages::Reponses_en_attente().clear();
    EXPECT_TRUE(Codes(e).isEmpty()) << Codes(e).join(' ').toStdString();
    EXPECT_EQ(testsupport::Lit_fichier(sac + "E22001S.LLB"), sac1);
    // One box names it waiting for the bulk destination's server, not stamped, and why.
    EXPECT_TRUE(Messages::Textes().last().startsWith(Probleme_ftp("E22001S", adresse)))
        << Messages::Textes().join("\n---\n").toStdString();
    EXPECT_TRUE(Messages::Textes().filter(QStringLiteral("n'a pas atteint")).isEmpty())
        << Messages::Textes().join("\n---\n").toStdString();
    EXPECT_EQ(Messages::Textes().filter(QStringLiteral("Problème")).size(), 1)
        << Messages::Textes().join("\n---\n").toStdString();

    // The server takes files again: what waited leaves, the label is stamped; the bag folder keeps
    // its one copy.
    serveur.Refuse_les_envois(false);
    QFile::remove(sac + "E22001S.LLB");
    Messages::Efface();
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    Messages::Reponses_en_attente().clear();
    EXPECT_EQ(Codes(e), QStringList{"E22001S/FR"});
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001S.LLB"), sac1);
    EXPECT_FALSE(QFile::exists(sac + "E22001S.LLB"));
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
}

// The same bag label, its bulk destination a folder that takes no file: the bag destination does
// not take it either, or it would leave the work folder and never reach the bulk one. It stays
// there whole, said, and the next send, the folder mended, gives it to both, once each.
TEST_F(Envoi, EtiquetteSacQueLeVracNAPasPriseRestePourLesDeux) {
    auto& u = factories::usine;
    u.DIFF_DEST_ETIQ_VRAC_SAC = true;
    u.DEST_ETIQ_SAC_SUR_VRAC = true;
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = Dossier_impossible();
    const QByteArray sac1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001S"), QStringLiteral("S")));
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
    EXPECT_TRUE(QDir(sac).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(Reste(), QStringList{"E22001S.LLB"});
    EXPECT_EQ(Messages::Textes().value(1),
              "L'étiquette sac E22001S.LLB, que la destination vrac n'a pas prise, n'est pas envoyée à la destination "
              "sac non plus : elle reste dans " +
                  foundation::REP_TEMP + " pour les deux destinations au prochain envoi.");

    u.CHEMIN_FICHIER_ETIQ_DEST[1] = vrac;
    Messages::Efface();
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), QStringList{"E22001S/FR"});
    EXPECT_EQ(testsupport::Lit_fichier(vrac + "E22001S.LLB"), sac1);
    EXPECT_EQ(testsupport::Lit_fichier(sac + "E22001S.LLB"), sac1);
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
}

}  // namespace

namespace {

// The files of the FTP server's root, sorted.
QStringList Sur_le_serveur(const testsupport::Serveur_ftp& serveur) {
    return QDir(serveur.Racine()).entryList(QDir::Files, QDir::Name);
}

}  // namespace

// A label server that hangs: the connection is taken and no word is ever said. The sending pays one
// wait for it, not one per label: the other labels wait without being tried, and the one box that
// ends the sending says so once. The next sending, the waiting labels and its own, pays once again;
// once the server answers, they all leave and are stamped.
TEST_F(Envoi, ServeurMuetLesEtiquettesAttendentSansEssai) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    const QString adresse = Vrac_par_ftp(serveur);
    foundation::configuration_site.FTP_DELAI_CONNEXION = 2;
    serveur.Comportement("muet");
    const QString muet = "Le serveur " + transfer::Adresse_ftp_affichable(adresse) +
                         " n'a pas répondu à temps : Pirandel n'essaie plus de lui envoyer de fichier pendant cet "
                         "envoi, ses fichiers attendent le prochain envoi.";
    const QStringList codes[] = {{"E22001", "E22002"}, {"E22003"}};
    for (int envoi = 1; envoi <= 2; ++envoi) {
        SCOPED_TRACE(envoi);
        for (const QString& code : codes[envoi - 1]) Etiquette(code);
        Messages::Efface();
        Messages::Repondre(platform::Reponse::Ok);
        const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
        EXPECT_TRUE(Codes(e).isEmpty());
        EXPECT_EQ(serveur.Connexions_muettes(), envoi);
        ASSERT_EQ(Messages::Textes().size(), 1) << Messages::Textes().join("\n---\n").toStdString();
        const QString boite = Messages::Textes().front();
        EXPECT_TRUE(boite.startsWith(Probleme_ftp(envoi == 1 ? "E22001, E22002" : "E22001, E22002, E22003", adresse)))
            << boite.toStdString();
        EXPECT_EQ(boite.count(muet), 1) << boite.toStdString();
        EXPECT_TRUE(Sur_le_serveur(serveur).isEmpty());
    }
    foundation::configuration_site.FTP_DELAI_CONNEXION = foundation::Type_configuration_site{}.FTP_DELAI_CONNEXION;
    serveur.Retablit();
    Messages::Efface();
    Messages::Repondre(platform::Reponse::Ok);
    const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    Messages::Reponses_en_attente().clear();
    QStringList envoyees = Codes(e);
    envoyees.sort();
    EXPECT_EQ(envoyees, (QStringList{"E22001/FR", "E22002/FR", "E22003/FR"}));
    EXPECT_EQ(Sur_le_serveur(serveur), (QStringList{"E22001.LLB", "E22002.LLB", "E22003.LLB"}));
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
    EXPECT_EQ(serveur.Connexions_muettes(), 2);
}

// An IIS server's antivirus holds each new file a moment and refuses its rename once ("550 ... being
// used by another process"). The rename is made at the next try: the label is delivered and
// stamped, the server is not taken for one that refuses renames, nothing says it does, and the next
// label goes up under a temporary name again, the factory never seeing part of a file.
TEST_F(Envoi, RenommageRefuseUneFoisLeServeurNEstPasDeclasse) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    const QString adresse = Vrac_par_ftp(serveur);
    for (const QString& code : {QStringLiteral("E22001"), QStringLiteral("E22002")}) {
        SCOPED_TRACE(code.toStdString());
        const QByteArray contenu = testsupport::Lit_fichier(Etiquette(code));
        serveur.Comportement("renommage-occupe-une-fois");
        Messages::Efface();
        Messages::Repondre(platform::Reponse::Ok);
        const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
        EXPECT_EQ(Codes(e), QStringList{code + "/FR"});
        EXPECT_EQ(Messages::Textes(), QStringList{"Le fichier " + code + " a été créé sous " +
                                                  transfer::Adresse_ftp_affichable(adresse) + " !"});
        EXPECT_FALSE(QFile::exists(transfer::Dossier_attente_ftp(adresse) + ".renommage_refuse"));
        EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + code + ".LLB"), contenu);
        // The refusal was given: the file went under a temporary name, renamed at the next try.
        EXPECT_TRUE(QFile::exists(serveur.Racine().chopped(1) + ".refus.occupe"));
    }
    EXPECT_EQ(Sur_le_serveur(serveur), (QStringList{"E22001.LLB", "E22002.LLB"}));
}

// The link drops mid-upload and the server, a drop box, will not let the cut temporary file be
// removed: the box that ends the sending names the waiting label and says what stays on the server
// and that Pirandel will remove it. At the next sending it is removed first, said, and the label
// leaves whole and is stamped: nothing cut stays for a factory that reads every file of its folder.
TEST_F(Envoi, LiaisonCoupeeLeFichierTemporaireRetireAuProchainEnvoi) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    const QString adresse = Vrac_par_ftp(serveur);
    const QString lieu = transfer::Adresse_ftp_affichable(adresse);
    const QByteArray contenu = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
    serveur.Comportement("coupe 40 depot");
    Messages::Repondre(platform::Reponse::Ok);
    Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_TRUE(Codes(e).isEmpty());
    const QStringList restes = Sur_le_serveur(serveur);
    ASSERT_EQ(restes.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^pirandel-[0-9a-f]{16}\\.part$")).match(restes[0]).hasMatch());
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + restes[0]), contenu.left(40));
    ASSERT_EQ(Messages::Textes().size(), 1) << Messages::Textes().join("\n---\n").toStdString();
    EXPECT_TRUE(Messages::Textes()[0].startsWith(Probleme_ftp("E22001", adresse)))
        << Messages::Textes()[0].toStdString();
    EXPECT_TRUE(Messages::Textes()[0].endsWith("\n\nL'envoi du fichier E22001.LLB vers " + lieu +
                                               " a échoué : ce que le serveur en a reçu reste sous le nom temporaire " +
                                               restes[0] +
                                               ", Pirandel l'en retirera au prochain envoi vers ce serveur."))
        << Messages::Textes()[0].toStdString();

    serveur.Retablit();
    Messages::Efface();
    Messages::Repondre(platform::Reponse::Ok);
    e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(e), QStringList{"E22001/FR"});
    EXPECT_EQ(Sur_le_serveur(serveur), QStringList{"E22001.LLB"});
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001.LLB"), contenu);
    EXPECT_EQ(Messages::Textes(),
              QStringList{"L'étiquette E22001, en attente depuis un envoi précédent, est partie avec cet envoi !\n\n"
                          "Ce qu'un envoi coupé du fichier E22001.LLB avait laissé sur le serveur " +
                          lieu + " sous le nom temporaire " + restes[0] + " en a été retiré."});
}
