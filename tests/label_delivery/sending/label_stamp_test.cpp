// A label's stamp says which text its factory holds: the moment that text was read from the
// formulation base, not the moment it left. A text that waited (for its FTP server, for the end of a
// send stopped dead) and left after the label was corrected, or a label recorded as sent from lines
// read before its correction, leaves the label among those to send, and the next send carries the
// correction. The stamps are on the formulation server's clock, which runs minutes ahead of the
// workstation's, as the label's updates are.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/child_program.h"
#include "common/ftp_server.h"
#include "common/simulation.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/services/ftp.h"
#include "foundation/startup/globals.h"
#include "label_delivery/sending/label_base.h"
#include "label_delivery/sending/label_destination.h"
#include "label_delivery/sending/label_transfer.h"
#include "labels/label_file/label_identity.h"
#include "labels/scales/label_scales.h"
#include "platform/system/clock.h"

namespace {

using testetiquettes::Base_etiquettes;

// The server's clock runs 7 minutes ahead of the workstation's.
constexpr qint64 avance_serveur = 7 * 60;

QDateTime Lundi(int heure, int minute = 0) { return QDateTime(QDate(2026, 12, 14), QTime(heure, minute)); }
QDateTime Mardi(int heure, int minute = 0) { return QDateTime(QDate(2026, 12, 15), QTime(heure, minute)); }

// L'ISLE (site 22), its labels read from the formulation stand-in `dossier`F.DB, sent from
// `dossier`TEMP22/ to the folder `dossier`usine/, or to the FTP address `ftp` when one is given,
// one file per label, or all in the file `nom` when one is given.
std::unique_ptr<Base_etiquettes> Prepare_lisle(const QString& dossier, const QString& ftp,
                                               const QString& nom = QString()) {
    foundation::REP_TEMP = dossier + QStringLiteral("TEMP22/");
    QDir().mkpath(foundation::REP_TEMP);
    QDir().mkpath(dossier + QStringLiteral("usine/"));
    auto base = std::make_unique<Base_etiquettes>(dossier + QStringLiteral("F.DB"), 22);
    auto& u = factories::usine;
    u.NOM_USINE = QStringLiteral("L'ISLE");
    u.TYPE_DEST_ETIQ[1] = ftp.isEmpty() ? QStringLiteral("TEXTE") : QStringLiteral("FTP");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = dossier + QStringLiteral("usine/");
    u.FTP_FICHIER_ETIQ_DEST[1] = ftp;
    u.NOM_FICHIER_ETIQ_DEST[1] = nom;
    foundation::repertoire_ftp = dossier + QStringLiteral("Ftp/");
    foundation::repertoire_programme = testsupport::Dossier_programmes();
    return base;
}

// A piece run apart: at the workstation's time given (second argument), the labels of the fourth
// argument (E22001 when none, separated by ",") sent from "A envoyer", with the FTP address and the
// file name of the fifth and sixth (Prepare_lisle); the program stopped dead as the first stamp is
// being recorded (its file delivered already), the mark of the third argument made.
const testsupport::Enregistre_piece_enfant piece_envoi("envoi_lisle_marque", [](const QStringList& a) {
    platform::Fixe_horloge(QDateTime::fromString(a.value(1), Qt::ISODate));
    auto base = Prepare_lisle(a.value(0), a.value(4), a.value(5));
    platform::Fixe_gestionnaire_messages([](const platform::Message&) { return platform::Reponse::Ok; });
    const QString codes = a.value(3).isEmpty() ? QStringLiteral("E22001") : a.value(3);
    transfer::Commande_etiquettes c = base->Commande(codes.split(QLatin1Char(',')));
    foundation::OraDatabaseOrigEtiq = std::make_shared<testsupport::simulation::Connexion_arretee>(
        base->Base(), QStringLiteral("To_date(?"), 1, a.value(2));
    label_delivery::Transfert_etiquettes(c);
});

class Marque_texte : public ::testing::Test {
protected:
    // Stops a send of the piece above at its first stamp.
    void Envoi_arrete(const QDateTime& quand, const QString& codes = {}, const QString& ftp = {},
                      const QString& nom = {}) {
        const QString marque = dossier + QStringLiteral("arret-") + QString::number(++arrets);
        testsupport::Enfant enfant(QStringLiteral("envoi_lisle_marque"),
                                   {dossier, quand.toString(Qt::ISODate), marque, codes, ftp, nom});
        ASSERT_TRUE(enfant.Attend(marque)) << enfant.Sortie().toStdString();
        enfant.Tue(marque);
    }
    int arrets = 0;

    void SetUp() override {
        dossier = testsupport::Dossier_test();
        ASSERT_TRUE(serveur.Demarre());
        platform::Fixe_gestionnaire_messages([this](const platform::Message& m) {
            vus << m.texte;
            return platform::Reponse::Ok;
        });
    }
    void TearDown() override { platform::Fixe_horloge(std::nullopt); }

    QString Adresse_ftp() const {
        return "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    }
    static QDateTime Marque(const QString& code) {
        return labels::Renvoie_date_envoi_etiquette(factories::CODE_USINE, code, QStringLiteral("FR"));
    }
    static void Envoie(Base_etiquettes& base, const QString& code) {
        transfer::Commande_etiquettes c = base.Commande({code});
        label_delivery::Transfert_etiquettes(c);
        EXPECT_EQ(c.envoyees, QStringList{code});
    }

    QString dossier;
    testsupport::Serveur_ftp serveur;
    QStringList vus;
};

// Monday a label goes to a factory whose FTP server is down: it waits. Tuesday 08:00 it is
// corrected; at 10:00 another label is sent and Monday's text leaves with it: the label is stamped
// with Monday's reading, so it stays among the labels to send, and the next send carries Tuesday's
// text to the factory, which then holds it last.
TEST_F(Marque_texte, TexteEnAttentePartiApresUneCorrection) {
    platform::Fixe_horloge(Lundi(8));
    auto base = Prepare_lisle(dossier, Adresse_ftp());
    base->Decale_horloge(avance_serveur);
    base->Cree(QStringLiteral("E22001"), QStringLiteral("Protéine brute 16 %"));

    platform::Fixe_horloge(Lundi(9));
    serveur.Refuse_les_envois(true);
    transfer::Commande_etiquettes c = base->Commande({QStringLiteral("E22001")});
    label_delivery::Transfert_etiquettes(c);
    ASSERT_EQ(label_delivery::Etiquettes_en_attente_usine(), QStringList{"E22001\tFR"}) << vus.join('\n').toStdString();

    platform::Fixe_horloge(Mardi(8));
    base->Corrige(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %"));
    platform::Fixe_horloge(Mardi(9));
    base->Cree(QStringLiteral("E22002"), QStringLiteral("Protéine brute 18 %"));
    platform::Fixe_horloge(Mardi(10));
    serveur.Retablit();
    c = base->Commande({QStringLiteral("E22002")});
    label_delivery::Transfert_etiquettes(c);
    // Monday's text left, but the list's line shows Tuesday's: it stays in "A envoyer".
    EXPECT_EQ(c.envoyees, QStringList{"E22002"}) << vus.join('\n').toStdString();
    const QByteArray recu = testsupport::Lit_fichier(serveur.Racine() + "E22001.LLB");
    EXPECT_TRUE(recu.contains(testetiquettes::Texte_fichier("Protéine brute 16 %"))) << recu.toStdString();
    EXPECT_EQ(Marque("E22001"), Lundi(9).addSecs(avance_serveur));
    EXPECT_EQ(Marque("E22002"), Mardi(10).addSecs(avance_serveur));
    auto listes = base->Listes();
    EXPECT_EQ(Base_etiquettes::Codes(listes.a_envoyer), QStringList{"E22001/FR"});
    EXPECT_EQ(Base_etiquettes::Codes(listes.deja_envoyees), QStringList{"E22002/FR"});

    platform::Fixe_horloge(Mardi(10, 5));
    Envoie(*base, QStringLiteral("E22001"));
    EXPECT_TRUE(testsupport::Lit_fichier(serveur.Racine() + "E22001.LLB")
                    .contains(testetiquettes::Texte_fichier("Protéine brute 17 %")));
    listes = base->Listes();
    EXPECT_TRUE(listes.a_envoyer.isEmpty()) << listes.a_envoyer.join('\n').toStdString();
}

// Monday 09:00 a send is stopped dead once its label reached the factory's folder, before its
// stamp; Tuesday 08:00 the label is corrected, and the send of another label at 10:00 stamps the
// delivered label as the stopped send would have: with Monday's reading. It stays to send.
TEST_F(Marque_texte, EnvoiArreteMarqueParLeSuivant) {
    platform::Fixe_horloge(Lundi(8));
    auto base = Prepare_lisle(dossier, QString());
    base->Decale_horloge(avance_serveur);
    base->Cree(QStringLiteral("E22001"), QStringLiteral("Protéine brute 16 %"));
    Envoi_arrete(Lundi(9));
    ASSERT_TRUE(QFile::exists(dossier + "usine/E22001.LLB"));
    ASSERT_FALSE(Marque("E22001").isValid() && Marque("E22001") != labels::Date_envoi_sans_ligne());

    platform::Fixe_horloge(Mardi(8));
    base->Corrige(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %"));
    platform::Fixe_horloge(Mardi(9));
    base->Cree(QStringLiteral("E22002"), QStringLiteral("Protéine brute 18 %"));
    platform::Fixe_horloge(Mardi(10));
    Envoie(*base, QStringLiteral("E22002"));
    EXPECT_EQ(Marque("E22001"), Lundi(9).addSecs(avance_serveur));
    EXPECT_TRUE(testsupport::Lit_fichier(dossier + "usine/E22001.LLB")
                    .contains(testetiquettes::Texte_fichier("Protéine brute 16 %")));
    EXPECT_EQ(Base_etiquettes::Codes(base->Listes().a_envoyer), QStringList{"E22001/FR"});

    platform::Fixe_horloge(Mardi(10, 5));
    Envoie(*base, QStringLiteral("E22001"));
    EXPECT_TRUE(testsupport::Lit_fichier(dossier + "usine/E22001.LLB")
                    .contains(testetiquettes::Texte_fichier("Protéine brute 17 %")));
    EXPECT_TRUE(base->Listes().a_envoyer.isEmpty());
}

// "&Forcer" records the labels of "A envoyer" as sent in the text they had when the list was read:
// one corrected since stays to send, one not corrected moves to "Déjà envoyées".
TEST_F(Marque_texte, EtiquetteForceeDansLeTexteQueLaListeMontrait) {
    platform::Fixe_horloge(Lundi(8));
    auto base = Prepare_lisle(dossier, QString());
    base->Decale_horloge(avance_serveur);
    base->Cree(QStringLiteral("E22001"), QStringLiteral("Protéine brute 16 %"));
    base->Cree(QStringLiteral("E22002"), QStringLiteral("Protéine brute 18 %"));
    platform::Fixe_horloge(Lundi(9));
    transfer::Commande_etiquettes c = base->Commande({QStringLiteral("E22001"), QStringLiteral("E22002")});
    platform::Fixe_horloge(Lundi(9, 30));
    base->Corrige(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %"));
    platform::Fixe_horloge(Lundi(10));
    label_delivery::Force_etiquettes(c);
    EXPECT_EQ(c.envoyees, (QStringList{"E22001", "E22002"}));
    EXPECT_EQ(Marque("E22001"), Lundi(9).addSecs(avance_serveur));
    const auto listes = base->Listes();
    EXPECT_EQ(Base_etiquettes::Codes(listes.a_envoyer), QStringList{"E22001/FR"});
    EXPECT_EQ(Base_etiquettes::Codes(listes.deja_envoyees), QStringList{"E22002/FR"});
}

// The labels gathered in the factory's file ETIQ.LLB: a send stopped at its stamp, once the file
// had them. The user chooses the label again, still to send, in the same text: the factory's file
// gets it once, and the label is stamped. A send stopped at the first stamp of two labels that went
// in one file: the next send, of another label, adds neither again.
TEST_F(Marque_texte, ArretAuMarquageRienNeRepartDansLeFichierCommun) {
    platform::Fixe_horloge(Lundi(8));
    auto base = Prepare_lisle(dossier, QString(), QStringLiteral("ETIQ"));
    base->Decale_horloge(avance_serveur);
    for (const char* code : {"E22001", "E22002", "E22003", "E22004"})
        base->Cree(QLatin1String(code), QStringLiteral("Protéine brute 16 % ") + QLatin1String(code));
    const auto fois = [&](const char* code) {
        return int(
            testsupport::Lit_fichier(dossier + "usine/ETIQ.LLB")
                .count(testetiquettes::Texte_fichier(QStringLiteral("Protéine brute 16 % ") + QLatin1String(code))));
    };
    Envoi_arrete(Lundi(9), QStringLiteral("E22001"), QString(), QStringLiteral("ETIQ"));
    ASSERT_EQ(fois("E22001"), 1);
    platform::Fixe_horloge(Lundi(9, 30));
    Envoie(*base, QStringLiteral("E22001"));
    EXPECT_EQ(fois("E22001"), 1);
    EXPECT_FALSE(Base_etiquettes::Codes(base->Listes().a_envoyer).contains("E22001/FR"));

    Envoi_arrete(Lundi(10), QStringLiteral("E22002,E22003"), QString(), QStringLiteral("ETIQ"));
    ASSERT_EQ(fois("E22002") + fois("E22003"), 2);
    platform::Fixe_horloge(Lundi(10, 30));
    Envoie(*base, QStringLiteral("E22004"));
    EXPECT_EQ(fois("E22002"), 1);
    EXPECT_EQ(fois("E22003"), 1);
    EXPECT_EQ(fois("E22004"), 1);
    EXPECT_TRUE(base->Listes().a_envoyer.isEmpty()) << base->Listes().a_envoyer.join('\n').toStdString();
}

// Monday a label waits for the factory's server in ETIQ.LLB. Corrected, it is sent again once the
// server is back: the upload carries the waiting text, then the new one, and the send is stopped at
// the first stamp. The next send stamps the label with the new text's reading, which the factory
// holds last: it is no longer to send.
TEST_F(Marque_texte, TexteAncienEtNouveauDansUnFichierLaMarqueNommeLeNouveau) {
    platform::Fixe_horloge(Lundi(8));
    auto base = Prepare_lisle(dossier, Adresse_ftp(), QStringLiteral("ETIQ"));
    base->Decale_horloge(avance_serveur);
    base->Cree(QStringLiteral("E22001"), QStringLiteral("Protéine brute 16 %"));
    base->Cree(QStringLiteral("E22002"), QStringLiteral("Protéine brute 18 %"));
    platform::Fixe_horloge(Lundi(9));
    serveur.Refuse_les_envois(true);
    transfer::Commande_etiquettes c = base->Commande({QStringLiteral("E22001")});
    label_delivery::Transfert_etiquettes(c);
    ASSERT_EQ(label_delivery::Etiquettes_en_attente_usine(), QStringList{"E22001\tFR"});

    platform::Fixe_horloge(Lundi(10));
    base->Corrige(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %"));
    serveur.Retablit();
    Envoi_arrete(Lundi(10, 30), QStringLiteral("E22001"), Adresse_ftp(), QStringLiteral("ETIQ"));
    const QByteArray recu = testsupport::Lit_fichier(serveur.Racine() + "ETIQ.LLB");
    ASSERT_TRUE(recu.endsWith(testsupport::Lit_fichier(foundation::REP_TEMP + "E22001.LLB"))) << recu.toStdString();

    platform::Fixe_horloge(Lundi(11));
    Envoie(*base, QStringLiteral("E22002"));
    EXPECT_EQ(Marque("E22001"), Lundi(10, 30).addSecs(avance_serveur));
    EXPECT_EQ(Base_etiquettes::Codes(base->Listes().deja_envoyees), (QStringList{"E22001/FR", "E22002/FR"}));
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "ETIQ.LLB")
                  .count(testetiquettes::Texte_fichier(QStringLiteral("Protéine brute 17 %"))),
              1);
}

// The work folder cannot note when a label's text was read (its notes cannot be written: a full
// disk; here a folder stands in their place). Sent as it stood, left in the work folder by a send
// that went no further, the file would leave with a later send stamped with that send's moment,
// a correction made meanwhile passing for sent: the label is not sent, its file does not stay, and
// the user is told. Once the notes can be written, it goes in its latest text and is stamped so.
TEST_F(Marque_texte, HeureDeLectureNonNoteeEtiquetteNonEnvoyee) {
    platform::Fixe_horloge(Lundi(8));
    auto base = Prepare_lisle(dossier, QString());
    base->Decale_horloge(avance_serveur);
    base->Cree(QStringLiteral("E22001"), QStringLiteral("Protéine brute 16 %"));
    const QString notes = foundation::REP_TEMP + labels::fichier_identites;
    ASSERT_TRUE(QDir().mkpath(notes + "/occupe"));

    platform::Fixe_horloge(Lundi(9));
    transfer::Commande_etiquettes c = base->Commande({QStringLiteral("E22001")});
    label_delivery::Transfert_etiquettes(c);
    EXPECT_TRUE(c.envoyees.isEmpty());
    EXPECT_FALSE(QFile::exists(foundation::REP_TEMP + "E22001.LLB"));
    EXPECT_FALSE(QFile::exists(dossier + "usine/E22001.LLB"));
    EXPECT_FALSE(Marque("E22001").isValid() && Marque("E22001") != labels::Date_envoi_sans_ligne());
    EXPECT_TRUE(vus.filter("L'étiquette E22001 n'est pas envoyée ni marquée envoyée").size() == 1)
        << vus.join('\n').toStdString();

    platform::Fixe_horloge(Mardi(8));
    base->Corrige(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %"));
    ASSERT_TRUE(QDir(notes).removeRecursively());
    platform::Fixe_horloge(Mardi(10));
    Envoie(*base, QStringLiteral("E22001"));
    EXPECT_TRUE(testsupport::Lit_fichier(dossier + "usine/E22001.LLB")
                    .contains(testetiquettes::Texte_fichier("Protéine brute 17 %")));
    EXPECT_EQ(Marque("E22001"), Mardi(10).addSecs(avance_serveur));
    EXPECT_TRUE(base->Listes().a_envoyer.isEmpty());
}

}  // namespace
