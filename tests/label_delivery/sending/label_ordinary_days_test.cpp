// The label send over ordinary days of a mill: the transfer window stays open from the morning,
// the formulators store their labels anew while it does, and the user sends from the lines it
// showed. The factory gets the label's current text, or the label stays among those to send.
#include <gtest/gtest.h>

#include <QDir>

#include "common/ftp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/startup/globals.h"
#include "label_delivery/sending/label_base.h"
#include "label_delivery/sending/label_destination.h"
#include "label_delivery/sending/label_transfer.h"
#include "labels/label_file/label_identity.h"
#include "platform/system/clock.h"
#include "platform/system/folder_lock.h"
#include "transfer/lists/list_lines.h"

namespace {

using testetiquettes::Base_etiquettes;

QDateTime Lundi(int heure, int minute = 0) { return QDateTime(QDate(2026, 12, 14), QTime(heure, minute)); }
QDateTime Mercredi(int heure, int minute = 0) { return QDateTime(QDate(2026, 12, 16), QTime(heure, minute)); }

class Jours_ordinaires : public ::testing::Test {
protected:
    void SetUp() override {
        dossier = testsupport::Dossier_test();
        platform::Fixe_gestionnaire_messages([this](const platform::Message& m) {
            vus << m.texte;
            return platform::Reponse::Ok;
        });
        platform::Fixe_horloge(Lundi(8));
        foundation::REP_TEMP = dossier + QStringLiteral("TEMP22/");
        QDir().mkpath(foundation::REP_TEMP);
        usine = dossier + QStringLiteral("usine/");
        QDir().mkpath(usine);
        base = std::make_unique<Base_etiquettes>(dossier + QStringLiteral("F.DB"), 22);
        base->Decale_horloge(7 * 60);
        auto& u = factories::usine;
        u.NOM_USINE = QStringLiteral("L'ISLE");
        u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
        u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
        u.CHEMIN_FICHIER_ETIQ_DEST[1] = usine;
        foundation::repertoire_ftp = dossier + QStringLiteral("Ftp/");
        foundation::repertoire_programme = testsupport::Dossier_programmes();
    }

    // Destination 1 by the FTP server `serveur`, or back to the factory's folder.
    void Par_ftp(testsupport::Serveur_ftp& serveur) {
        factories::usine.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
        factories::usine.FTP_FICHIER_ETIQ_DEST[1] =
            "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    }
    void Par_dossier() { factories::usine.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE"); }
    void Envoie(const QString& code) {
        transfer::Commande_etiquettes c = base->Commande({code});
        label_delivery::Transfert_etiquettes(c);
    }
    void TearDown() override { platform::Fixe_horloge(std::nullopt); }

    // The label `code` stored anew by the formulation system (a formula changed and its label
    // computed again): a new stored label with the text `texte`, updated on the server's now, becomes
    // the current one of its formula and language; the earlier stored label stays, as history.
    void Stocke_de_nouveau(const QString& code, const QString& texte) {
        const auto& b = base->Base();
        auto r = b->Requete(QStringLiteral("SELECT L.ST_LBL_NR FROM ST_LBL_LN L JOIN LBL_TAAL T ON T.ST_LBL_NR_CURR = "
                                           "L.ST_LBL_NR WHERE L.LBL_SEC_TYPE_NR = 10004 AND L.TXT = ?"),
                            {code});
        ASSERT_FALSE(r->Fin());
        const int ancien = r->Valeur(0).toInt();
        r.reset();
        const int nouveau = ancien + 100000;
        b->Execute(QStringLiteral("INSERT INTO ST_LBL (NR,SP_NR,LBL_VE_NR,LBL_MOD_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR,"
                                  "FO_VE_NR_PD,LBL_REL_NR) SELECT ?,SP_NR,LBL_VE_NR,LBL_MOD_NR,TAAL_CODE,DT_UPD,LA,"
                                  "FO_VE_NR,FO_VE_NR_PD,LBL_REL_NR FROM ST_LBL WHERE NR = ?"),
                   {nouveau, ancien});
        b->Execute(QStringLiteral("INSERT INTO ST_LBL_LN (ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,TAG,"
                                  "FT_FACE_NM,FT_SIZE,ALN_TYPE_NR,WIDTH_MM) SELECT ?,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,"
                                  "CASE WHEN LBL_SEC_TYPE_NR > 20000 THEN ? ELSE TXT END,TAG,FT_FACE_NM,FT_SIZE,"
                                  "ALN_TYPE_NR,WIDTH_MM FROM ST_LBL_LN WHERE ST_LBL_NR = ?"),
                   {nouveau, texte, ancien});
        b->Execute_une_ligne(QStringLiteral("UPDATE ST_LBL SET DT_UPD = sysdate WHERE NR = ?"), {nouveau});
        b->Execute_une_ligne(QStringLiteral("UPDATE LBL_TAAL SET ST_LBL_NR_CURR = ? WHERE ST_LBL_NR_CURR = ?"),
                             {nouveau, ancien});
    }

    QString dossier, usine;
    std::unique_ptr<Base_etiquettes> base;
    QStringList vus;
};

}  // namespace

// 08:30 the transfer window reads its lists; 11:00 a formulator changes the formula of E22001 and
// its label is stored anew ("Protéine brute 17 %"); 14:00 the user, the window still open, sends
// E22001 from the morning's lines. The factory must get the label's current text, or the label must
// stay among those to send: here it received the morning's stored label ("16 %") and the label
// moved to "Déjà envoyées", stamped 14:00, so the correction never leaves.
TEST_F(Jours_ordinaires, EtiquetteStockeeDeNouveauDepuisLaLectureDeLaListe) {
    base->Cree(QStringLiteral("E22001"), QStringLiteral("Protéine brute 16 %"));
    platform::Fixe_horloge(Lundi(8, 30));
    transfer::Commande_etiquettes c = base->Commande({QStringLiteral("E22001")});
    ASSERT_EQ(Base_etiquettes::Codes(c.lignes), QStringList{"E22001/FR"});

    platform::Fixe_horloge(Lundi(11));
    Stocke_de_nouveau(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %"));
    ASSERT_EQ(Base_etiquettes::Codes(base->Listes().a_envoyer), QStringList{"E22001/FR"});

    platform::Fixe_horloge(Lundi(14));
    label_delivery::Transfert_etiquettes(c);
    const QByteArray recu = testsupport::Lit_fichier(usine + QStringLiteral("E22001.LLB"));
    ASSERT_FALSE(recu.isEmpty()) << vus.join('\n').toStdString();
    const bool courante = recu.contains(testetiquettes::Texte_fichier(QStringLiteral("Protéine brute 17 %")));
    const QStringList a_envoyer = Base_etiquettes::Codes(base->Listes().a_envoyer);
    EXPECT_TRUE(courante || a_envoyer.contains(QStringLiteral("E22001/FR")))
        << "l'usine a reçu l'ancien texte et l'étiquette est marquée envoyée : " << recu.toStdString();
    if (!courante) {
        EXPECT_FALSE(c.envoyees.contains(QStringLiteral("E22001"))) << recu.toStdString() << "\n"
                                                                    << a_envoyer.join(' ').toStdString();
    }
}

// Monday 09:00 E22001 goes to L'ISLE, whose FTP server is down: it waits. Its IT sends the labels to
// the factory's folder for the time being (destination 1 set to the folder), a formulator corrects
// E22001 ("17 %") and at 11:00 it reaches the folder, stamped. Wednesday the server is back and the
// destination set back to it; the send of E22002 must not carry Monday's text of E22001 to the
// factory, which holds the correction already: here the server gets "16 %" after it, and the
// factory prints Monday's composition while the label shows as sent.
TEST_F(Jours_ordinaires, DestinationChangeeLeTempsDUnePanneLAncienTexteNeRepartPas) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    base->Cree(QStringLiteral("E22001"), QStringLiteral("Protéine brute 16 %"));
    platform::Fixe_horloge(Lundi(9));
    Par_ftp(serveur);
    serveur.Refuse_les_envois(true);
    Envoie(QStringLiteral("E22001"));
    ASSERT_EQ(label_delivery::Etiquettes_en_attente_usine(), QStringList{"E22001\tFR"}) << vus.join('\n').toStdString();

    platform::Fixe_horloge(Lundi(10));
    Par_dossier();
    base->Corrige(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %"));
    platform::Fixe_horloge(Lundi(11));
    const qsizetype avant = vus.size();
    Envoie(QStringLiteral("E22001"));
    // The user is not told, in the box that ends this very send, that E22001 is not stamped.
    for (const QString& texte : vus.mid(avant))
        EXPECT_FALSE(texte.contains(QStringLiteral("elle n'est pas marquée envoyée"))) << texte.toStdString();
    ASSERT_TRUE(testsupport::Lit_fichier(usine + QStringLiteral("E22001.LLB"))
                    .contains(testetiquettes::Texte_fichier(QStringLiteral("Protéine brute 17 %"))))
        << vus.join('\n').toStdString();
    ASSERT_FALSE(Base_etiquettes::Codes(base->Listes().a_envoyer).contains(QStringLiteral("E22001/FR")));

    platform::Fixe_horloge(Mercredi(9));
    base->Cree(QStringLiteral("E22002"), QStringLiteral("Protéine brute 18 %"));
    platform::Fixe_horloge(Mercredi(10));
    serveur.Retablit();
    Par_ftp(serveur);
    Envoie(QStringLiteral("E22002"));
    ASSERT_TRUE(QFile::exists(serveur.Racine() + QStringLiteral("E22002.LLB"))) << vus.join('\n').toStdString();
    const QByteArray recu = testsupport::Lit_fichier(serveur.Racine() + QStringLiteral("E22001.LLB"));
    EXPECT_FALSE(recu.contains(testetiquettes::Texte_fichier(QStringLiteral("Protéine brute 16 %"))))
        << "l'usine reçoit le texte de lundi après la correction : " << vus.join('\n').toStdString();
}

// Monday E22001 reaches L'ISLE's folder. Tuesday the factory's staff lose the file (a clean-up of
// their folder) and ask for it again: the user chooses E22001 in "Déjà envoyées" and sends it. The
// factory must get it again; here the send takes it for a copy an earlier send delivered already,
// says so, and delivers nothing.
TEST_F(Jours_ordinaires, EtiquetteRenvoyeeDepuisDejaEnvoyeesALaDemandeDeLUsine) {
    base->Cree(QStringLiteral("E22001"), QStringLiteral("Protéine brute 16 %"));
    platform::Fixe_horloge(Lundi(9));
    Envoie(QStringLiteral("E22001"));
    ASSERT_TRUE(QFile::remove(usine + QStringLiteral("E22001.LLB"))) << vus.join('\n').toStdString();
    ASSERT_EQ(Base_etiquettes::Codes(base->Listes().deja_envoyees), QStringList{"E22001/FR"});

    platform::Fixe_horloge(Lundi(9).addDays(1));
    const qsizetype avant = vus.size();
    transfer::Commande_etiquettes c = base->Commande({QStringLiteral("E22001")}, 1);
    label_delivery::Transfert_etiquettes(c);
    EXPECT_TRUE(QFile::exists(usine + QStringLiteral("E22001.LLB"))) << vus.mid(avant).join('\n').toStdString();
}

// Monday 09:00 the work folder's disk is nearly full: the send of E22001 writes its label file but
// not the note of when its text was read, and stops there (here another workstation's send holds the
// folder, as a full disk's refusal does), the file left in the folder. 10:00 E22001 is corrected;
// 11:00 the send of E22002 carries Monday's text of E22001 along. Its stamp must not name the
// correction the factory never got: here it is stamped 11:00, and E22001 shows among the labels
// sent while the factory holds its 09:00 text.
TEST_F(Jours_ordinaires, FichierSansHeureDeLectureNeMarquePasUneCorrection) {
    base->Cree(QStringLiteral("E22001"), QStringLiteral("Protéine brute 16 %"));
    platform::Fixe_horloge(Lundi(9));
    const QString notes = foundation::REP_TEMP + labels::fichier_identites;
    {
        // The notes cannot be written (a directory stands in their place), and the send is refused.
        ASSERT_TRUE(QDir().mkpath(notes));
        const platform::Verrou_dossier autre_poste(foundation::REP_TEMP);
        ASSERT_TRUE(autre_poste.Acquis());
        Envoie(QStringLiteral("E22001"));
    }
    ASSERT_TRUE(QDir(notes).removeRecursively());

    platform::Fixe_horloge(Lundi(10));
    base->Corrige(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %"));
    base->Cree(QStringLiteral("E22002"), QStringLiteral("Protéine brute 18 %"));
    platform::Fixe_horloge(Lundi(11));
    Envoie(QStringLiteral("E22002"));
    const QByteArray recu = testsupport::Lit_fichier(usine + QStringLiteral("E22001.LLB"));
    const bool correction_livree = recu.contains(testetiquettes::Texte_fichier(QStringLiteral("Protéine brute 17 %")));
    EXPECT_TRUE(correction_livree ||
                Base_etiquettes::Codes(base->Listes().a_envoyer).contains(QStringLiteral("E22001/FR")))
        << "la correction de 10:00 est marquée envoyée alors que l'usine tient le texte de 09:00 : "
        << vus.join('\n').toStdString();
}

// 08:30 the transfer window reads its lists; 11:00 the formula of E22001 goes into a new version and
// its label is stored for it ("Protéine brute 17 %"); 14:00 the user, the window still open, sends
// E22001 from the morning's lines to L'ISLE's folder of format ALL, whose ETIQ.ALL carries each
// label's formula. The factory gets version 2's label: version 2 goes into production, not version
// 1 again, which the morning's lines show and which the factory no longer makes.
TEST_F(Jours_ordinaires, VersionStockeeDepuisLaLectureMiseEnProductionCommeLeFichierAllLaPorte) {
    auto& u = factories::usine;
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("ALL");
    u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    base->Cree(QStringLiteral("E22001"), QStringLiteral("Protéine brute 16 %"));
    platform::Fixe_horloge(Lundi(8, 30));
    transfer::Commande_etiquettes c = base->Commande({QStringLiteral("E22001")});
    ASSERT_EQ(c.lignes.size(), 1);
    ASSERT_EQ(transfer::Lit_ligne_etiquette(c.lignes[0]).version_produite, QStringLiteral("1"));

    platform::Fixe_horloge(Lundi(11));
    ASSERT_EQ(base->Nouvelle_version(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %")), 2);
    const QString production_v1 = base->Production(QStringLiteral("E22001"), 1);
    ASSERT_FALSE(production_v1.isEmpty());
    ASSERT_TRUE(base->Production(QStringLiteral("E22001"), 2).isEmpty());

    platform::Fixe_horloge(Lundi(14));
    label_delivery::Transfert_etiquettes(c);
    const QByteArray recu = testsupport::Lit_fichier(usine + QStringLiteral("ETIQ.ALL"));
    ASSERT_TRUE(recu.contains(testetiquettes::Texte_fichier(QStringLiteral("Protéine brute 17 %"))))
        << vus.join('\n').toStdString();
    EXPECT_FALSE(base->Production(QStringLiteral("E22001"), 2).isEmpty()) << vus.join('\n').toStdString();
    EXPECT_EQ(base->Production(QStringLiteral("E22001"), 1), production_v1);
}
