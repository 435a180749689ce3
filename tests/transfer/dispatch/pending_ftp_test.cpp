// The one upload of the formula and label roads, on the local FTP server made to behave as the
// factories' servers do: what confirmed each upload, a file cut short that never takes the place of
// the factory's whole file and waits, a server that refuses renames said once.
#include "transfer/dispatch/pending_ftp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "common/ftp_server.h"
#include "common/testsupport.h"
#include "foundation/services/ftp.h"
#include "foundation/startup/globals.h"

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
        EXPECT_EQ(bilan.note.contains(QStringLiteral(" refuse de renommer les fichiers reçus")), c.refuse_le_renommage)
            << bilan.note.toStdString();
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
        EXPECT_TRUE(bilan.note.isEmpty());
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
    EXPECT_EQ(bilan.note,
              "Le serveur ftp://" + serveur.Utilisateur() + "@" + serveur.Hote() +
                  "/usine refuse de renommer les fichiers reçus : ils lui sont désormais envoyés "
                  "directement sous leur nom final (un fichier en cours d'envoi peut y être lu incomplet).");
    EXPECT_EQ(bilan.confirmation, Confirmation_ftp::Taille);
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), nouveau);
    EXPECT_TRUE(Autres(QStringLiteral("usine")).isEmpty());
    EXPECT_TRUE(QFileInfo(Dossier_attente_ftp(adresse) + ".renommage_refuse").isFile());

    const QByteArray encore = "FORMULE 3\r\n";
    EXPECT_EQ(Envoie_ou_met_en_attente_ftp(Fichier(encore), adresse, {}, {}, bilan), Issue_ftp::Envoye);
    EXPECT_TRUE(bilan.note.isEmpty()) << bilan.note.toStdString();
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), encore);

    std::vector<Bilan_ftp> bilans;
    EXPECT_TRUE(Renvoie_fichiers_en_attente(adresse, {}, {}, bilans).isEmpty());
    EXPECT_TRUE(bilans.empty());
    ASSERT_TRUE(Met_en_attente_ftp(Fichier(nouveau), adresse));
    EXPECT_EQ(Renvoie_fichiers_en_attente(adresse, {}, {}, bilans), QStringList{"FORMULES.DAT"});
    ASSERT_EQ(bilans.size(), 1u);
    EXPECT_EQ(bilans[0].issue, Issue_ftp::Envoye);
    EXPECT_TRUE(bilans[0].note.isEmpty());
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), nouveau);
    EXPECT_TRUE(Autres(QStringLiteral("usine")).isEmpty());

    const QString autre = Adresse(QStringLiteral("gestion"));
    EXPECT_EQ(Envoie_ou_met_en_attente_ftp(Fichier(nouveau), autre, {}, {}, bilan), Issue_ftp::Envoye);
    EXPECT_FALSE(bilan.note.isEmpty());
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "gestion/FORMULES.DAT"), nouveau);
}

}  // namespace
