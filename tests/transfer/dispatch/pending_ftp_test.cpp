// The one upload of the formula and label roads, on the local FTP server made to behave as the
// factories' servers do: what confirmed each upload, a file cut short that never takes the place of
// the factory's whole file and waits, a server that refuses renames said once, a rename refused for
// a moment, a link that drops mid-upload, a service that hangs.
#include "transfer/dispatch/pending_ftp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "common/ftp_server.h"
#include "common/testsupport.h"
#include "foundation/services/ftp.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"

namespace {

using foundation::Confirmation_ftp;
using namespace transfer;

class Attente_ftp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(serveur.Demarre());
        foundation::REP_TEMP = testsupport::Chemin(QStringLiteral("TEMP/"));
        QDir().mkpath(foundation::REP_TEMP);
        foundation::repertoire_ftp = testsupport::Chemin(QStringLiteral("Ftp/"));
        foundation::repertoire_programme = testsupport::Dossier_programmes();
        ASSERT_TRUE(QFile::exists(foundation::repertoire_programme + QStringLiteral("/ftp_transfert")));
        QDir().mkpath(testsupport::Chemin(QStringLiteral("usine")));
    }
    // The address of a folder of the server, made there.
    QString Adresse(const QString& dossier) const {
        QDir().mkpath(serveur.Racine() + dossier);
        return "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote() + "/" + dossier;
    }
    // The formulas' file of the send, written anew.
    static QString Fichier(const QByteArray& contenu) {
        const QString chemin = testsupport::Chemin(QStringLiteral("usine/FORMULES.DAT"));
        testsupport::Ecrit_fichier(chemin, contenu);
        return chemin;
    }
    // The files of a folder of the server other than FORMULES.DAT.
    QStringList Autres(const QString& dossier) const {
        QStringList fichiers = QDir(serveur.Racine() + dossier).entryList(QDir::Files);
        fichiers.removeOne(QStringLiteral("FORMULES.DAT"));
        return fichiers;
    }
    static QStringList En_attente(const QString& adresse) {
        return QDir(Dossier_attente_ftp(adresse)).entryList(QDir::Files);
    }

    testsupport::Serveur_ftp serveur;
    const QByteArray matin = "formules du matin, enti\xe8res\r\n";
    const QByteArray nouveau = QByteArray("FORMULE 2;").repeated(30) + "\r\n";
    const QRegularExpression temporaire{QStringLiteral("^pirandel-[0-9a-f]{16}\\.part$")};
};

// Each kind of server: the file reaches the factory whole, and the outcome says what confirmed it;
// where the server refuses the rename (an upload hook took the file at once, a write-only drop box,
// a server without renames), the file goes up under its own name at once and the user is told.
TEST_F(Attente_ftp, Chaque_envoi_dit_ce_qui_l_a_confirme) {
    const struct {
        const char* serveur;
        Confirmation_ftp confirmation;
        bool refuse_le_renommage;
    } cas[] = {
        {"", Confirmation_ftp::Taille, false},
        {"sans-taille", Confirmation_ftp::Liste, false},
        {"sans-taille sans-mlst", Confirmation_ftp::Liste, false},
        {"sans-taille sans-mlst liste-dos", Confirmation_ftp::Liste, false},
        {"sans-renommage", Confirmation_ftp::Taille, true},
        {"emporte", Confirmation_ftp::Fin_226, true},
        {"depot", Confirmation_ftp::Fin_226, true},
    };
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.serveur);
        const QString dossier = QStringLiteral("usine%1").arg(++n);
        const QString adresse = Adresse(dossier);
        serveur.Comportement(c.serveur);
        Bilan_ftp bilan;
        EXPECT_EQ(Envoie_ou_met_en_attente_ftp(Fichier(nouveau), adresse, {}, {}, bilan), Issue_ftp::Envoye);
        EXPECT_EQ(bilan.issue, Issue_ftp::Envoye);
        EXPECT_EQ(bilan.nom, QStringLiteral("FORMULES.DAT"));
        EXPECT_EQ(bilan.confirmation, c.confirmation);
        EXPECT_TRUE(bilan.motif.isEmpty()) << bilan.motif.toStdString();
        EXPECT_EQ(bilan.notes.join('\n').contains(QStringLiteral(" refuse de renommer les fichiers reçus")),
                  c.refuse_le_renommage)
            << bilan.notes.join('\n').toStdString();
        const bool emporte = QString::fromLatin1(c.serveur) == "emporte";
        EXPECT_EQ(testsupport::Lit_fichier((emporte ? serveur.Emportes() : serveur.Racine() + dossier + "/") +
                                           "FORMULES.DAT"),
                  nouveau);
        // Only the drop box keeps the temporary file, which it would not let be removed.
        const QStringList autres = Autres(dossier);
        if (QString::fromLatin1(c.serveur) == "depot") {
            ASSERT_EQ(autres.size(), 1);
            EXPECT_TRUE(temporaire.match(autres[0]).hasMatch()) << autres[0].toStdString();
        } else {
            EXPECT_TRUE(autres.isEmpty()) << autres.join(' ').toStdString();
        }
        EXPECT_TRUE(En_attente(adresse).isEmpty());
    }
}

// A server that answers "226" and keeps 40 bytes, shown by its SIZE or by its listing alone: the
// factory keeps the morning's whole file under its name, no temporary file is left, the user is
// told why, and the file waits; sent again while the server still cuts it, it still waits; once
// the server keeps what it is sent, it leaves the queue and the factory has it whole.
TEST_F(Attente_ftp, Un_fichier_tronque_laisse_celui_du_matin_et_attend) {
    for (const char* panne : {"tronque 40", "tronque 40 sans-taille sans-mlst"}) {
        SCOPED_TRACE(panne);
        QDir(foundation::REP_TEMP).removeRecursively();
        QDir(serveur.Racine()).removeRecursively();
        const QString adresse = Adresse(QStringLiteral("usine"));
        testsupport::Ecrit_fichier(serveur.Racine() + "usine/FORMULES.DAT", matin);
        serveur.Comportement(panne);
        const QString motif = QStringLiteral("Le serveur n'a gardé que 40 octets des %1 du fichier envoyé sur ftp://")
                                  .arg(nouveau.size());

        Bilan_ftp bilan;
        EXPECT_EQ(Envoie_ou_met_en_attente_ftp(Fichier(nouveau), adresse, {}, {}, bilan), Issue_ftp::En_attente);
        EXPECT_EQ(bilan.issue, Issue_ftp::En_attente);
        EXPECT_EQ(bilan.confirmation, Confirmation_ftp::Inconnue);
        EXPECT_TRUE(bilan.motif.startsWith(motif)) << bilan.motif.toStdString();
        EXPECT_TRUE(bilan.notes.isEmpty());
        EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), matin);
        EXPECT_TRUE(Autres(QStringLiteral("usine")).isEmpty());
        EXPECT_EQ(testsupport::Lit_fichier(Dossier_attente_ftp(adresse) + "FORMULES.DAT"), nouveau);

        std::vector<Bilan_ftp> bilans;
        EXPECT_TRUE(Renvoie_fichiers_en_attente(adresse, {}, {}, bilans).isEmpty());
        ASSERT_EQ(bilans.size(), 1u);
        EXPECT_EQ(bilans[0].issue, Issue_ftp::En_attente);
        EXPECT_TRUE(bilans[0].motif.startsWith(motif)) << bilans[0].motif.toStdString();
        EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), matin);
        EXPECT_TRUE(Autres(QStringLiteral("usine")).isEmpty());
        EXPECT_EQ(En_attente(adresse), QStringList{"FORMULES.DAT"});

        serveur.Retablit();
        bilans.clear();
        EXPECT_EQ(Renvoie_fichiers_en_attente(adresse, {}, {}, bilans), QStringList{"FORMULES.DAT"});
        ASSERT_EQ(bilans.size(), 1u);
        EXPECT_EQ(bilans[0].issue, Issue_ftp::Envoye);
        EXPECT_EQ(bilans[0].confirmation, Confirmation_ftp::Taille);
        EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), nouveau);
        EXPECT_TRUE(Autres(QStringLiteral("usine")).isEmpty());
        EXPECT_TRUE(En_attente(adresse).isEmpty());
    }
}

// A server that refuses every rename: the first send says so, once, and the factory has the file
// whole under its name; the refusal is noted in the address's pending folder, so that the next
// sends, direct or from the queue, go under the final name without a word (the note is never sent
// as a waiting file). Another address of the same server learns it on its own.
TEST_F(Attente_ftp, Un_refus_de_renommer_est_dit_une_fois) {
    const QString adresse = Adresse(QStringLiteral("usine"));
    testsupport::Ecrit_fichier(serveur.Racine() + "usine/FORMULES.DAT", matin);
    serveur.Comportement("sans-renommage");

    Bilan_ftp bilan;
    EXPECT_EQ(Envoie_ou_met_en_attente_ftp(Fichier(nouveau), adresse, {}, {}, bilan), Issue_ftp::Envoye);
    EXPECT_EQ(bilan.notes,
              QStringList{"Le serveur ftp://" + serveur.Utilisateur() + "@" + serveur.Hote() +
                          "/usine refuse de renommer les fichiers reçus : ils lui sont désormais envoyés "
                          "directement sous leur nom final (un fichier en cours d'envoi peut y être lu incomplet)."});
    EXPECT_EQ(bilan.confirmation, Confirmation_ftp::Taille);
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), nouveau);
    EXPECT_TRUE(Autres(QStringLiteral("usine")).isEmpty());
    EXPECT_TRUE(QFileInfo(Dossier_attente_ftp(adresse) + ".renommage_refuse").isFile());

    const QByteArray encore = "FORMULE 3\r\n";
    EXPECT_EQ(Envoie_ou_met_en_attente_ftp(Fichier(encore), adresse, {}, {}, bilan), Issue_ftp::Envoye);
    EXPECT_TRUE(bilan.notes.isEmpty()) << bilan.notes.join(' ').toStdString();
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), encore);

    std::vector<Bilan_ftp> bilans;
    EXPECT_TRUE(Renvoie_fichiers_en_attente(adresse, {}, {}, bilans).isEmpty());
    EXPECT_TRUE(bilans.empty());
    ASSERT_TRUE(Met_en_attente_ftp(Fichier(nouveau), adresse));
    EXPECT_EQ(Renvoie_fichiers_en_attente(adresse, {}, {}, bilans), QStringList{"FORMULES.DAT"});
    ASSERT_EQ(bilans.size(), 1u);
    EXPECT_EQ(bilans[0].issue, Issue_ftp::Envoye);
    EXPECT_TRUE(bilans[0].notes.isEmpty());
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), nouveau);
    EXPECT_TRUE(Autres(QStringLiteral("usine")).isEmpty());

    const QString autre = Adresse(QStringLiteral("gestion"));
    EXPECT_EQ(Envoie_ou_met_en_attente_ftp(Fichier(nouveau), autre, {}, {}, bilan), Issue_ftp::Envoye);
    EXPECT_FALSE(bilan.notes.isEmpty());
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "gestion/FORMULES.DAT"), nouveau);
}

// The address's notes as the send says them, all together.
QString Notes(const Bilan_ftp& bilan) { return bilan.notes.join(QLatin1Char('\n')); }

// A server that refuses renames gets its files under their final name; the link drops mid-upload.
// What it received under the factory's name never stays there: removed at once where the server lets
// it; else noted, said, and removed at the next send to that address, before anything else goes up
// there, unless a whole file took its place meanwhile (another workstation's send), which stays. The
// file waits in the queue, and leaves whole.
TEST_F(Attente_ftp, Une_coupure_ne_laisse_rien_sous_le_nom_de_l_usine) {
    const struct {
        const char* nom;
        const char* panne;              // the server's words for the cut
        const char* ensuite;            // what the server holds under the name at the next send (nullptr: as left)
        bool retire_aussitot;           // removed at the cut
        bool retire_au_prochain_envoi;  // removed at the next send, and said
    } cas[] = {
        {"retiré aussitôt", "coupe 40 sans-renommage", nullptr, true, false},
        {"retiré au prochain envoi", "coupe 40 sans-renommage depot", nullptr, false, true},
        {"remplacé entre-temps par un fichier entier", "coupe 40 sans-renommage depot", "FORMULES ENTIERES\r\n", false,
         false},
        {"retiré entre-temps", "coupe 40 sans-renommage depot", "", false, false},
    };
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString dossier = QStringLiteral("usine%1").arg(++n);
        const QString adresse = Adresse(dossier);
        const QString sur_le_serveur = serveur.Racine() + dossier + "/FORMULES.DAT";
        // The server is known to refuse renames.
        serveur.Comportement("sans-renommage");
        Bilan_ftp bilan;
        ASSERT_EQ(Envoie_ou_met_en_attente_ftp(Fichier(matin), adresse, {}, {}, bilan), Issue_ftp::Envoye);

        serveur.Comportement(c.panne);
        EXPECT_EQ(Envoie_ou_met_en_attente_ftp(Fichier(nouveau), adresse, {}, {}, bilan), Issue_ftp::En_attente);
        EXPECT_TRUE(bilan.motif.startsWith(QStringLiteral("Échec de la requête PUT sur ftp://")))
            << bilan.motif.toStdString();
        EXPECT_EQ(En_attente(adresse), QStringList{"FORMULES.DAT"});
        const QString debut = "L'envoi du fichier FORMULES.DAT vers ftp://" + serveur.Utilisateur() + "@" +
                              serveur.Hote() + "/" + dossier + " a échoué : ce que le serveur en";
        if (c.retire_aussitot) {
            EXPECT_FALSE(QFile::exists(sur_le_serveur));
            EXPECT_EQ(bilan.retires, QStringList{"FORMULES.DAT"});
            EXPECT_EQ(bilan.notes, QStringList{debut + " avait reçu sous son nom en a été retiré aussitôt."});
            continue;
        }
        // The 40 bytes stay under the factory's name: said, with what Pirandel will do.
        EXPECT_EQ(testsupport::Lit_fichier(sur_le_serveur), nouveau.left(40));
        EXPECT_EQ(bilan.restes, QStringList{"FORMULES.DAT"});
        EXPECT_TRUE(Notes(bilan).contains(debut +
                                          " a reçu reste sous son nom, Pirandel l'en retirera au prochain envoi "
                                          "vers ce serveur."))
            << Notes(bilan).toStdString();
        if (c.ensuite) {
            if (*c.ensuite)
                testsupport::Ecrit_fichier(sur_le_serveur, c.ensuite);
            else
                QFile::remove(sur_le_serveur);
        }

        // The next send to the address, of another file.
        serveur.Comportement("sans-renommage");
        const QString autre = testsupport::Chemin(QStringLiteral("usine/AUTRE.DAT"));
        testsupport::Ecrit_fichier(autre, "AUTRE\r\n");
        EXPECT_EQ(Envoie_ou_met_en_attente_ftp(autre, adresse, {}, {}, bilan), Issue_ftp::Envoye);
        const QString retire = "Ce qu'un envoi coupé du fichier FORMULES.DAT avait laissé sur le serveur ftp://" +
                               serveur.Utilisateur() + "@" + serveur.Hote() + "/" + dossier +
                               " sous son nom en a été retiré.";
        EXPECT_EQ(bilan.notes, c.retire_au_prochain_envoi ? QStringList{retire} : QStringList{});
        if (c.retire_au_prochain_envoi)
            EXPECT_FALSE(QFile::exists(sur_le_serveur));
        else
            EXPECT_EQ(testsupport::Lit_fichier(sur_le_serveur), QByteArray(c.ensuite));
        // Noted once, dealt with once.
        EXPECT_EQ(Envoie_ou_met_en_attente_ftp(autre, adresse, {}, {}, bilan), Issue_ftp::Envoye);
        EXPECT_TRUE(bilan.notes.isEmpty()) << Notes(bilan).toStdString();

        // The waiting file leaves whole.
        EXPECT_EQ(Renvoie_fichiers_en_attente(adresse), QStringList{"FORMULES.DAT"});
        EXPECT_EQ(testsupport::Lit_fichier(sur_le_serveur), nouveau);
    }
}

// The link drops mid-upload under a temporary name: the cut temporary file goes at once where the
// server lets it. A server that would not let it (here a drop box, the link back) keeps it until
// the next send to that address, which removes it first and says so; nothing of it stays for a
// factory that reads every file of its folder. The file waits, and leaves whole.
TEST_F(Attente_ftp, Un_fichier_temporaire_coupe_ne_reste_pas) {
    const QString adresse = Adresse(QStringLiteral("usine"));
    testsupport::Ecrit_fichier(serveur.Racine() + "usine/FORMULES.DAT", matin);

    serveur.Comportement("coupe 40");
    Bilan_ftp bilan;
    EXPECT_EQ(Envoie_ou_met_en_attente_ftp(Fichier(nouveau), adresse, {}, {}, bilan), Issue_ftp::En_attente);
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), matin);
    EXPECT_TRUE(Autres(QStringLiteral("usine")).isEmpty());
    ASSERT_EQ(bilan.retires.size(), 1);
    EXPECT_TRUE(temporaire.match(bilan.retires[0]).hasMatch());
    EXPECT_TRUE(bilan.notes.isEmpty()) << Notes(bilan).toStdString();

    serveur.Comportement("coupe 40 depot");
    EXPECT_EQ(Envoie_ou_met_en_attente_ftp(Fichier(nouveau), adresse, {}, {}, bilan), Issue_ftp::En_attente);
    const QStringList restes = Autres(QStringLiteral("usine"));
    ASSERT_EQ(restes.size(), 1);
    EXPECT_TRUE(temporaire.match(restes[0]).hasMatch()) << restes[0].toStdString();
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/" + restes[0]), nouveau.left(40));
    EXPECT_EQ(bilan.restes, restes);
    const QString lieu = "ftp://" + serveur.Utilisateur() + "@" + serveur.Hote() + "/usine";
    EXPECT_EQ(bilan.notes, QStringList{"L'envoi du fichier FORMULES.DAT vers " + lieu +
                                       " a échoué : ce que le serveur en a reçu reste sous le nom temporaire " +
                                       restes[0] + ", Pirandel l'en retirera au prochain envoi vers ce serveur."});
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), matin);

    // The next send: the cut temporary file goes, then the waiting file leaves whole.
    serveur.Retablit();
    std::vector<Bilan_ftp> bilans;
    EXPECT_EQ(Renvoie_fichiers_en_attente(adresse, {}, {}, bilans), QStringList{"FORMULES.DAT"});
    ASSERT_EQ(bilans.size(), 1u);
    EXPECT_EQ(bilans[0].notes, QStringList{"Ce qu'un envoi coupé du fichier FORMULES.DAT avait laissé sur le serveur " +
                                           lieu + " sous le nom temporaire " + restes[0] + " en a été retiré."});
    EXPECT_TRUE(Autres(QStringLiteral("usine")).isEmpty());
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), nouveau);
    EXPECT_TRUE(QDir(Dossier_attente_ftp(adresse) + "_a_retirer").isEmpty());
}

// A service that hangs (the connection taken, no word ever said) costs one wait per send and
// address, however many files wait for it: the first upload waits for it, the others of the send
// wait in the queue without being tried, and the user is told once. The next send pays once again;
// once the server answers, every file leaves.
TEST_F(Attente_ftp, Un_serveur_muet_coute_une_attente_par_envoi) {
    const QString adresse = Adresse(QStringLiteral("usine"));
    for (const char* nom : {"A.DAT", "B.DAT", "C.DAT"}) {
        const QString chemin = testsupport::Chemin(QStringLiteral("usine/") + nom);
        testsupport::Ecrit_fichier(chemin, QByteArray(nom) + "\r\n");
        ASSERT_TRUE(Met_en_attente_ftp(chemin, adresse));
    }
    foundation::configuration_site.FTP_DELAI_CONNEXION = 2;
    serveur.Comportement("muet");
    const QString muet = "Le serveur ftp://" + serveur.Utilisateur() + "@" + serveur.Hote() +
                         "/usine n'a pas répondu à temps : Pirandel n'essaie plus de lui envoyer de fichier pendant "
                         "cet envoi, ses fichiers attendent le prochain envoi.";
    for (int envoi = 1; envoi <= 2; ++envoi) {
        SCOPED_TRACE(envoi);
        const Seance_ftp seance;
        std::vector<Bilan_ftp> bilans;
        EXPECT_TRUE(Renvoie_fichiers_en_attente(adresse, {}, {}, bilans).isEmpty());
        EXPECT_EQ(Envoie_ou_met_en_attente_ftp(Fichier(nouveau), adresse, {}, {}, bilans.emplace_back()),
                  Issue_ftp::En_attente);
        EXPECT_EQ(serveur.Connexions_muettes(), envoi);
        // The send's own file, and every file that waits (its own of the send before among them).
        ASSERT_EQ(bilans.size(), size_t(3 + envoi));
        for (size_t i = 0; i < bilans.size(); ++i) {
            EXPECT_EQ(bilans[i].issue, Issue_ftp::En_attente);
            EXPECT_TRUE(bilans[i].sans_reponse);
            EXPECT_EQ(bilans[i].non_essaye, i > 0);
            EXPECT_EQ(bilans[i].notes, QStringList{muet});
        }
        EXPECT_TRUE(bilans[0].motif.contains(QStringLiteral("le serveur n'a pas répondu dans le délai")))
            << bilans[0].motif.toStdString();
        EXPECT_EQ(bilans.back().motif,
                  "Le serveur ftp://" + serveur.Utilisateur() + "@" + serveur.Hote() +
                      "/usine n'a pas répondu plus tôt dans cet envoi : le fichier FORMULES.DAT n'a "
                      "pas été essayé.");
        EXPECT_EQ(En_attente(adresse), (QStringList{"A.DAT", "B.DAT", "C.DAT", "FORMULES.DAT"}));
    }
    foundation::configuration_site.FTP_DELAI_CONNEXION = foundation::Type_configuration_site{}.FTP_DELAI_CONNEXION;
    serveur.Retablit();
    const Seance_ftp seance;
    EXPECT_EQ(Renvoie_fichiers_en_attente(adresse), (QStringList{"A.DAT", "B.DAT", "C.DAT", "FORMULES.DAT"}));
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), nouveau);
    EXPECT_EQ(serveur.Connexions_muettes(), 2);
}

// An antivirus holds the new file a moment and refuses its rename once ("550 ... being used by
// another process"): the rename is made at the next try, the file reaches the factory under a
// temporary name first, and nothing notes the server as refusing renames. A server that refuses the
// new name of every rename fails the uploads of that send (they wait, said); refused again at a
// later send, it is taken for a server that refuses renames, said so, and its files go up under
// their final name.
TEST_F(Attente_ftp, Un_refus_de_renommer_passager_n_est_pas_note) {
    const QString adresse = Adresse(QStringLiteral("usine"));
    const QString refus = Dossier_attente_ftp(adresse) + ".renommage_refuse";
    for (const QByteArray& fichier : {nouveau, QByteArray("FORMULE 3\r\n")}) {
        serveur.Comportement("renommage-occupe-une-fois");
        Bilan_ftp bilan;
        EXPECT_EQ(Envoie_ou_met_en_attente_ftp(Fichier(fichier), adresse, {}, {}, bilan), Issue_ftp::Envoye)
            << bilan.motif.toStdString();
        EXPECT_TRUE(bilan.notes.isEmpty()) << Notes(bilan).toStdString();
        EXPECT_FALSE(QFile::exists(refus));
        EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), fichier);
        EXPECT_TRUE(Autres(QStringLiteral("usine")).isEmpty());
    }

    const QString lieu = "ftp://" + serveur.Utilisateur() + "@" + serveur.Hote() + "/usine";
    serveur.Comportement("renommage-interdit");
    {
        const Seance_ftp seance;
        for (int i = 0; i < 2; ++i) {
            Bilan_ftp bilan;
            EXPECT_EQ(Envoie_ou_met_en_attente_ftp(Fichier(nouveau), adresse, {}, {}, bilan), Issue_ftp::En_attente);
            EXPECT_TRUE(bilan.motif.contains(QStringLiteral("(550 Access is denied.) : l'envoi est tenu pour échoué.")))
                << bilan.motif.toStdString();
            EXPECT_EQ(
                bilan.notes,
                QStringList{"Le serveur " + lieu +
                            " a refusé de renommer un fichier reçu, peut-être un instant seulement (un fichier "
                            "ouvert par un autre programme) : ce fichier attend le prochain envoi. S'il le refuse "
                            "encore, ses fichiers lui seront envoyés directement sous leur nom final."});
        }
    }
    EXPECT_FALSE(QFile::exists(refus));
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), QByteArray("FORMULE 3\r\n"));
    EXPECT_TRUE(Autres(QStringLiteral("usine")).isEmpty());

    const Seance_ftp seance;
    std::vector<Bilan_ftp> bilans;
    EXPECT_EQ(Renvoie_fichiers_en_attente(adresse, {}, {}, bilans), QStringList{"FORMULES.DAT"});
    ASSERT_EQ(bilans.size(), 1u);
    EXPECT_EQ(bilans[0].notes, QStringList{"Le serveur " + lieu +
                                           " refuse de renommer les fichiers reçus : ils lui sont désormais envoyés "
                                           "directement sous leur nom final (un fichier en cours d'envoi peut y être "
                                           "lu incomplet)."});
    EXPECT_TRUE(QFile::exists(refus));
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), nouveau);
    EXPECT_TRUE(Autres(QStringLiteral("usine")).isEmpty());
}

}  // namespace
