// The label sending batch when the work folder is on a bad disk: a small file system that is full
// or nearly so, a folder that cannot be written. Every label ends either delivered whole and
// counted as sent, or not counted and still in the work folder, and the user is told which.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <memory>

#include "common/file_systems.h"
#include "common/ftp_server.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "label_delivery/formats/printer_formats.h"
#include "label_delivery/sending/label_base.h"
#include "label_delivery/sending/label_batch.h"
#include "label_delivery/sending/label_destination.h"
#include "label_delivery/sending/label_transfer.h"
#include "label_delivery/sending/send_fixture.h"
#include "labels/label_file/label_file.h"
#include "labels/scales/label_scales.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "transfer/dispatch/pending_ftp.h"

namespace {

using namespace label_delivery;
using testsupport::Messages;

class Envoi_mauvais_disque : public Envoi_lisle {
protected:
    // The work folder on a small disk of its own; false (the test skipped) where none can be made.
    bool Petit_disque() {
        disque = std::make_unique<testsupport::Petit_disque>(foundation::REP_TEMP, 256 * 1024);
        return disque->Erreur().isEmpty();
    }
    // A label file of the work folder: its product line, then `autres` lines of some 60 characters.
    QByteArray Etiquette(const QString& code, int autres, const QString& type = QString()) {
        labels::Lignes_simplifiees lignes(size_t(1 + autres));
        int n = 0;
        for (auto& l : lignes) {
            l.numero_etiquette = 2200 + code.right(1).toInt();
            l.nom_produit = QStringLiteral("ALIMENT ") + code;
            l.code_produit = code;
            l.version_affichee = 3;
            l.police = QStringLiteral("Arial");
            l.taille = 10;
            l.largeur = 180;
            l.alignement = 1;
            l.langue = QStringLiteral("FR");
            l.type_etiquette = type;
            l.texte = QStringLiteral("Ligne %1 : blé, orge, tourteau de soja, minéraux, vitamines").arg(++n);
        }
        lignes[0].texte = QStringLiteral("ALIMENT ") + code;
        const QString chemin = labels::Chemin_fichier_llb(foundation::REP_TEMP, code, QStringLiteral("FR"));
        EXPECT_TRUE(platform::Ecrit_fichier_windows(chemin, labels::Lignes_fichier_llb(lignes, {})));
        return testsupport::Lit_fichier(chemin);
    }
    Envoi_etiquettes Envoie(std::initializer_list<platform::Reponse> reponses) {
        Messages::Efface();
        Messages::Repondre(reponses);
        return Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    }

    std::unique_ptr<testsupport::Petit_disque> disque;
    QStringList vus;
};

// The label printers' formats write a label's lines through a work file of the work folder. On a
// disk with room for only part of a long label's lines, that label is neither written to its
// destination nor counted as sent: it stays in the work folder as it was, and the user is told;
// a short label of the same send, which fits, leaves. In one file for the whole send, the file
// holds the short label alone.
TEST_F(Envoi_mauvais_disque, DisquePresquePleinLesLignesDUneEtiquetteLongue) {
    if (!Petit_disque()) GTEST_SKIP() << disque->Erreur().toStdString();
    const struct {
        const char *format, *nom, *fichier_court;
    } cas[] = {
        {"DMP", "", "E22002.DMP"},
        {"ETI", "", "E22002.ETI"},
        {"NC", "ETIQ", "ETIQ.NC"},
        {"DMP", "ETIQ.DMP", "ETIQ.DMP"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.format) + " " + c.nom);
        QDir(destination).removeRecursively();
        QDir().mkpath(destination);
        factories::usine.FORMAT_FICHIER_ETIQ_DEST[1] = QLatin1String(c.format);
        factories::usine.NOM_FICHIER_ETIQ_DEST[1] = QLatin1String(c.nom);
        disque->Vide();
        const QByteArray longue = Etiquette(QStringLiteral("E22001"), 150);
        Etiquette(QStringLiteral("E22002"), 2);
        // Two pages of room: the send's note of its labels takes one, the lines of the long label
        // need three.
        disque->Remplit(2 * 4096);

        const Envoi_etiquettes e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok});
        EXPECT_EQ(Codes(e), QStringList{"E22002"});
        EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
        EXPECT_EQ(testsupport::Lit_fichier(foundation::REP_TEMP + "E22001.LLB"), longue);
        EXPECT_EQ(Fichiers(), QStringList{QLatin1String(c.fichier_court)});
        const QByteArray ecrit = testsupport::Lit_fichier(destination + QLatin1String(c.fichier_court));
        EXPECT_FALSE(ecrit.contains("E22001")) << ecrit.toStdString();
        EXPECT_TRUE(ecrit.contains("Ligne 3 : bl")) << ecrit.toStdString();
        ASSERT_EQ(Messages::Textes().size(), 2) << Messages::Textes().join('\n').toStdString();
        EXPECT_TRUE(Messages::Textes()[0].startsWith("L'étiquette E22001 n'a pas pu être écrite dans " +
                                                     foundation::REP_TEMP +
                                                     "~ETIQ.PRN : le disque est plein. "
                                                     "Elle reste dans " +
                                                     foundation::REP_TEMP + " et n'est pas marquée envoyée !"))
            << Messages::Textes()[0].toStdString();
        EXPECT_EQ(Messages::Textes()[1], "Fichier " + destination + QLatin1String(c.fichier_court) + " créé !");
        EXPECT_FALSE(QFile::exists(foundation::REP_TEMP + "~ETIQ.PRN"));
        QFile::remove(foundation::REP_TEMP + "E22001.LLB");
    }
}

const QString refus_debut = QStringLiteral("Le dossier de travail %1 ne peut pas être écrit (");
const QString refus_fin = QStringLiteral(
    ") : aucune étiquette n'est envoyée. Les étiquettes y restent et ne sont pas marquées envoyées ; rendez ce "
    "dossier accessible en écriture (ou libérez de la place) puis recommencez l'envoi.");

// A work folder on a full disk: the send is refused before anything leaves, with the reason; the
// label is not counted as sent and stays in the work folder.
TEST_F(Envoi_mauvais_disque, DossierDeTravailPleinLEnvoiRefuse) {
    if (!Petit_disque()) GTEST_SKIP() << disque->Erreur().toStdString();
    factories::usine.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("DMP");
    const QByteArray etiquette = Etiquette(QStringLiteral("E22001"), 2);
    disque->Remplit();
    const Envoi_etiquettes e = Envoie({platform::Reponse::Ok});
    EXPECT_TRUE(Codes(e).isEmpty());
    EXPECT_EQ(Messages::Textes(),
              QStringList{refus_debut.arg(foundation::REP_TEMP) + "le disque est plein" + refus_fin});
    EXPECT_TRUE(Fichiers().isEmpty());
    EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
    EXPECT_EQ(testsupport::Lit_fichier(foundation::REP_TEMP + "E22001.LLB"), etiquette);
}

// A work folder with room for a short label's file and not for a long one's: the transfer window's
// send writes the short label's file and sends it; the long label is named, neither sent nor
// stamped.
TEST_F(Envoi_mauvais_disque, DossierPresquePleinUneEtiquetteLongueNonEcriteEstDite) {
    if (!Petit_disque()) GTEST_SKIP() << disque->Erreur().toStdString();
    factories::usine.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    testetiquettes::Base_etiquettes base(dossier + QStringLiteral("F.DB"), 22);
    QString longue = QStringLiteral("Aliment complet pour porcs");
    for (int k = 1; k <= 150; ++k)
        longue += QStringLiteral("|Matière première %1 : blé, orge, tourteau, minéraux").arg(k);
    base.Cree(QStringLiteral("E22001"), longue);
    base.Cree(QStringLiteral("E22002"), QStringLiteral("Aliment complet pour porcs|Protéine brute 16 %"));
    // Four pages of room: the short label's file and the notes of the send, not the long label's.
    disque->Remplit(4 * 4096);
    platform::Fixe_gestionnaire_messages([this](const platform::Message& m) {
        vus << m.texte;
        return platform::Reponse::Ok;
    });
    transfer::Commande_etiquettes c = base.Commande({QStringLiteral("E22001"), QStringLiteral("E22002")});
    Transfert_etiquettes(c);
    EXPECT_EQ(c.envoyees, QStringList{"E22002"});
    EXPECT_TRUE(vus.contains(QStringLiteral("L'étiquette E22001 n'est pas envoyée ni marquée envoyée : le dossier de "
                                            "travail ") +
                             foundation::REP_TEMP +
                             QStringLiteral(" ne peut pas prendre son fichier (le disque est peut-être plein). "
                                            "Libérez de la place puis recommencez l'envoi.")))
        << vus.join('\n').toStdString();
    EXPECT_EQ(Fichiers(), QStringList{"E22002.LLB"});
}

// A label printer's ETIQ.DMP, which gathers the labels, waits for its server with a long label. The
// next send, on a work folder with room for a short label's lines and not for the long one's, cannot
// make the file carry the long label: the file that would replace the waiting one does not go up,
// the long label still waits, and the short one stays in the work folder. Once the folder has room,
// one ETIQ.DMP carries both, and both are stamped.
TEST_F(Envoi_mauvais_disque, FichierEnAttenteJamaisRemplaceParUnQuiNeLePortePas) {
    if (!Petit_disque()) GTEST_SKIP() << disque->Erreur().toStdString();
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    foundation::repertoire_ftp = dossier + QStringLiteral("Ftp/");
    foundation::repertoire_programme = testsupport::Dossier_programmes();
    auto& u = factories::usine;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("DMP");
    u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    u.FTP_FICHIER_ETIQ_DEST[1] = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    platform::Fixe_gestionnaire_messages([this](const platform::Message& m) {
        vus << m.texte;
        return platform::Reponse::Ok;
    });
    serveur.Refuse_les_envois(true);
    Etiquette(QStringLiteral("E22001"), 150);
    static_cast<void>(Envoi_fichiers_LLB(foundation::REP_TEMP, false));
    ASSERT_EQ(Etiquettes_en_attente_usine(), QStringList{"E22001\tFR"});

    serveur.Retablit();
    Etiquette(QStringLiteral("E22002"), 2);
    disque->Remplit(2 * 4096);
    const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_TRUE(Codes(e).isEmpty()) << vus.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(serveur.Racine() + "ETIQ.DMP"));
    EXPECT_EQ(Etiquettes_en_attente_usine(), QStringList{"E22001\tFR"});
    EXPECT_EQ(Reste(), QStringList{"E22002.LLB"});
    // The long label is said to wait where it waits, not to be in the work folder.
    EXPECT_TRUE(vus.contains("L'étiquette E22001 n'a pas pu être écrite dans " + foundation::REP_TEMP +
                             "~ETIQ.PRN : le disque est plein. Elle attend toujours son envoi FTP dans " +
                             transfer::Dossier_attente_ftp(u.FTP_FICHIER_ETIQ_DEST[1]) +
                             " et n'est pas marquée envoyée !"))
        << vus.join('\n').toStdString();

    disque->Vide();
    const Envoi_etiquettes fin = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    EXPECT_EQ(Codes(fin), (QStringList{"E22001", "E22002"}));
    const QByteArray dmp = testsupport::Lit_fichier(serveur.Racine() + "ETIQ.DMP");
    EXPECT_TRUE(dmp.contains("ALIMENT E22001") && dmp.contains("ALIMENT E22002")) << dmp.toStdString();
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
}

// A bag label that also goes to the bulk destination (a label printer's ETIQ.NC uploaded after the
// labels' systematic .LLB copy gathered in ETIQ.LLB) waits for that server, the bag destination
// served. Chosen again in the same text with a long bag label, on a nearly full work folder, the file
// that would carry both can neither go nor wait: they stay in the work folder. The next send, the
// server back, cannot set the bag labels aside while it serves the bulk destination (their hidden
// copies cannot be written): they stay, but what waited leaves. The send after brings the long label
// and never the waiting one a second time.
TEST_F(Envoi_mauvais_disque, EtiquetteSacEnAttentePartieNeRepartPasDuDossier) {
    if (!Petit_disque()) GTEST_SKIP() << disque->Erreur().toStdString();
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    foundation::repertoire_ftp = dossier + QStringLiteral("Ftp/");
    foundation::repertoire_programme = testsupport::Dossier_programmes();
    auto& u = factories::usine;
    u.DIFF_DEST_ETIQ_VRAC_SAC = true;
    u.DEST_ETIQ_SAC_SUR_VRAC = true;
    u.ENVOI_SYSTEMATIQUE_LLB = true;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("NC");
    u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    u.FTP_FICHIER_ETIQ_DEST[1] = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    const QString sac = dossier + QStringLiteral("sac/");
    QDir().mkpath(sac);
    u.TYPE_DEST_ETIQ[2] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[2] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[2] = sac;
    platform::Fixe_gestionnaire_messages([this](const platform::Message& m) {
        vus << m.texte;
        return platform::Reponse::Ok;
    });
    serveur.Refuse_les_envois(true);
    Etiquette(QStringLiteral("22904"), 2, QStringLiteral("S"));
    static_cast<void>(Envoi_fichiers_LLB(foundation::REP_TEMP, false));
    ASSERT_TRUE(QFile::exists(sac + "22904.LLB")) << vus.join('\n').toStdString();
    ASSERT_EQ(Etiquettes_en_attente_usine(), QStringList{"22904\tFR"});

    vus.clear();
    Etiquette(QStringLiteral("22904"), 2, QStringLiteral("S"));
    Etiquette(QStringLiteral("22903"), 150, QStringLiteral("S"));
    disque->Remplit(3 * 4096);
    static_cast<void>(Envoi_fichiers_LLB(foundation::REP_TEMP, false));
    ASSERT_EQ(Reste(), (QStringList{"22903.LLB", "22904.LLB"})) << vus.join('\n').toStdString();
    ASSERT_EQ(Etiquettes_en_attente_usine(), QStringList{"22904\tFR"});

    disque->Vide();
    serveur.Retablit();
    for (const char* cachee : {"22903.LLS", "22904.LLS"}) QDir().mkpath(foundation::REP_TEMP + QLatin1String(cachee));
    Etiquette(QStringLiteral("E22005"), 2);
    static_cast<void>(Envoi_fichiers_LLB(foundation::REP_TEMP, false));
    ASSERT_TRUE(Etiquettes_en_attente_usine().isEmpty());
    for (const char* cachee : {"22903.LLS", "22904.LLS"})
        QDir(foundation::REP_TEMP + QLatin1String(cachee)).removeRecursively();
    vus.clear();
    static_cast<void>(Envoi_fichiers_LLB(foundation::REP_TEMP, false));
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
    // What each file the server came to hold (uploaded under a temporary name, then renamed) brought
    // that the file of that name did not hold before (a file that gathers labels goes on from it).
    QHash<QString, QByteArray> tenus, avant;
    QHash<QString, int> apports;
    for (const auto& ev : serveur.Journal()) {
        if (ev.genre == QLatin1String("STOR")) tenus[ev.nom] = ev.contenu;
        if (ev.genre != QLatin1String("RNTO")) continue;
        const QByteArray recu = tenus.value(ev.nom);
        const QByteArray nouveau =
            recu.startsWith(avant.value(ev.autre)) ? recu.mid(avant.value(ev.autre).size()) : recu;
        avant[ev.autre] = recu;
        for (const char* etiquette : {"ALIMENT 22903", "ALIMENT 22904"})
            if (nouveau.contains(etiquette)) ++apports[ev.autre + QLatin1Char(' ') + QLatin1String(etiquette)];
    }
    for (const char* fichier : {"ETIQ.LLB", "ETIQ.NC"}) {
        SCOPED_TRACE(fichier);
        EXPECT_EQ(apports.value(QLatin1String(fichier) + " ALIMENT 22904"), 1) << vus.join('\n').toStdString();
        EXPECT_EQ(apports.value(QLatin1String(fichier) + " ALIMENT 22903"), 1) << vus.join('\n').toStdString();
    }
    EXPECT_TRUE(QFile::exists(sac + "22903.LLB"));
}

// A read-only work folder: a label could be delivered but never leave it, and each send would
// deliver it again. Every send is refused, the factory's combined file never gets the label, which
// stays unsent. Once the folder takes files again, the label leaves once: the send after, with
// nothing new, delivers nothing again (the combined file holds it once).
TEST_F(Envoi_mauvais_disque, DossierDeTravailEnLectureSeuleRienNeRepartDeuxFois) {
    factories::usine.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    factories::usine.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    const QByteArray etiquette = Etiquette(QStringLiteral("E22001"), 2);
    {
        testsupport::Dossier_lecture_seule lecture_seule(foundation::REP_TEMP);
        if (!lecture_seule.Erreur().isEmpty()) GTEST_SKIP() << lecture_seule.Erreur().toStdString();
        for (int envoi = 1; envoi <= 2; ++envoi) {
            SCOPED_TRACE(envoi);
            const Envoi_etiquettes e = Envoie({platform::Reponse::Ok});
            EXPECT_TRUE(Codes(e).isEmpty());
            ASSERT_EQ(Messages::Textes().size(), 1);
            EXPECT_TRUE(Messages::Textes()[0].startsWith(refus_debut.arg(foundation::REP_TEMP)))
                << Messages::Textes()[0].toStdString();
            EXPECT_TRUE(Messages::Textes()[0].endsWith(refus_fin));
            EXPECT_FALSE(QFile::exists(destination + "ETIQ.LLB"));
            EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
        }
    }
    Envoi_etiquettes e = Envoie({platform::Reponse::Ok});
    EXPECT_EQ(Codes(e), QStringList{"E22001"});
    EXPECT_TRUE(Reste().isEmpty());
    e = Envoie({});
    EXPECT_TRUE(Codes(e).isEmpty());
    EXPECT_EQ(testsupport::Lit_fichier(destination + "ETIQ.LLB"), etiquette);
}

// The work folder turns read-only during a send, after the write test and before the label
// leaves it: the combined file gets the label, which is stamped, and the file stays, said. Once the
// folder takes files again, the next send knows that copy for the one it delivered: it is removed,
// the user told, and the factory's file holds the label once. A label written again afterwards
// (sent anew on purpose) leaves as any other.
TEST_F(Envoi_mauvais_disque, DossierEnLectureSeulePendantLEnvoiRienNeRepartDeuxFois) {
    if (const QString raison = testsupport::Montage_indisponible(); !raison.isEmpty())
        GTEST_SKIP() << raison.toStdString();
    Base_echelles(testsupport::Chemin(QStringLiteral("F.DB")));
    auto& u = factories::usine;
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("?");
    std::unique_ptr<testsupport::Dossier_lecture_seule> lecture_seule;
    // The name is asked once the send has begun: the folder turns read-only then.
    Saisie_nom_fichier_etiquettes = [&](const QString&) -> std::optional<QString> {
        lecture_seule = std::make_unique<testsupport::Dossier_lecture_seule>(foundation::REP_TEMP);
        return QStringLiteral("ETIQ");
    };
    const QByteArray etiquette = Etiquette(QStringLiteral("E22001"), 2);
    Messages::Efface();
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    Envoie_etiquettes_dossier(foundation::REP_TEMP, false);
    ASSERT_TRUE(lecture_seule && lecture_seule->Erreur().isEmpty());
    lecture_seule.reset();
    EXPECT_EQ(testsupport::Lit_fichier(destination + "ETIQ.LLB"), etiquette);
    const QDateTime tampon = labels::Renvoie_date_envoi_etiquette(factories::CODE_USINE, "E22001", "FR");
    EXPECT_NE(tampon, labels::Date_envoi_sans_ligne());
    EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
    EXPECT_TRUE(Messages::Textes().value(0).startsWith(
        "Le fichier d'étiquette E22001.LLB n'a pas pu être retiré du dossier de travail " + foundation::REP_TEMP))
        << Messages::Textes().join('\n').toStdString();

    // The folder writable again: the copy left behind does not leave a second time.
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 6)));
    Messages::Efface();
    Messages::Repondre({platform::Reponse::Ok});
    Envoie_etiquettes_dossier(foundation::REP_TEMP, false);
    EXPECT_EQ(testsupport::Lit_fichier(destination + "ETIQ.LLB"), etiquette);
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
    EXPECT_EQ(Messages::Textes(),
              QStringList{"L'étiquette E22001 a déjà été envoyée et marquée envoyée par un envoi précédent, qui "
                          "n'avait pas pu retirer son fichier de " +
                          foundation::REP_TEMP + " : ce fichier est retiré, elle n'est pas envoyée de nouveau."});
    EXPECT_EQ(labels::Renvoie_date_envoi_etiquette(factories::CODE_USINE, "E22001", "FR"), tampon);

    // Sent again on purpose: its new file leaves.
    Etiquette(QStringLiteral("E22001"), 2);
    Messages::Efface();
    Messages::Repondre({platform::Reponse::Ok});
    Envoie_etiquettes_dossier(foundation::REP_TEMP, false);
    EXPECT_EQ(testsupport::Lit_fichier(destination + "ETIQ.LLB"), etiquette + etiquette);
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
}

// The destination's folder on a full disk, or read-only, in every format family (one file per label,
// labels gathered in one file, a fixed name) and by every channel (the folder itself, the mail that
// carries its files, the FTP upload of what was written there): each label ends either in what its
// destination received and counted as sent, or uncounted, still in the work folder or waiting for
// its FTP address, and the user is told. Once the folder takes files again, a send with nothing new
// delivers what was left, and nothing stays behind.
TEST_F(Envoi_mauvais_disque, DestinationPleineOuEnLectureSeuleChaqueFormat) {
    if (const QString raison = testsupport::Montage_indisponible(); !raison.isEmpty())
        GTEST_SKIP() << raison.toStdString();
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    foundation::repertoire_ftp = dossier + QStringLiteral("Ftp/");
    const QString construction = qEnvironmentVariable("PIRANDEL_BINARY_DIR");
    foundation::repertoire_programme =
        !construction.isEmpty()
            ? construction + QStringLiteral("/src/app")
            : QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/app")).absolutePath();
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = smtp.Adresse();
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    auto& u = factories::usine;
    u.EMAIL_FICHIER_ETIQ_DEST[1] = QStringLiteral("etiquettes@usine.fr");
    u.FTP_FICHIER_ETIQ_DEST[1] = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    const struct {
        const char *format, *nom;
    } formats[] = {
        {"LLB", ""},       {"LLB", "ETIQ"}, {"ETQ", ""},         {"LIM", ""},    {"RTF", ""},
        {"RTF", "TOUTES"}, {"DMP", ""},     {"DMP", "ETIQ.DMP"}, {"NC", "ETIQ"}, {"ETI", ""},
    };
    const QStringList codes{"E22001", "E22002"};
    int courriels = 0;
    for (const auto& f : formats)
        for (const char* canal : {"TEXTE", "EMAIL", "FTP"})
            for (const bool pleine : {true, false}) {
                SCOPED_TRACE(std::string(f.format) + " \"" + f.nom + "\" " + canal +
                             (pleine ? " pleine" : " lecture seule"));
                for (const QString& d : {foundation::REP_TEMP, serveur.Racine()}) {
                    QDir(d).removeRecursively();
                    QDir().mkpath(d);
                }
                u.FORMAT_FICHIER_ETIQ_DEST[1] = QLatin1String(f.format);
                u.NOM_FICHIER_ETIQ_DEST[1] = QLatin1String(f.nom);
                u.TYPE_DEST_ETIQ[1] = QLatin1String(canal);
                u.CHEMIN_FICHIER_ETIQ_DEST[1] = destination;
                for (const QString& c : codes) Etiquette(c, 2);
                // What the destination received, every way it can have.
                const auto recu = [&] {
                    QByteArray tout;
                    for (const QString& ou : {destination, serveur.Racine()})
                        for (const QString& n : QDir(ou).entryList(QDir::Files))
                            tout += testsupport::Lit_fichier(ou + n);
                    const auto mails = smtp.Messages(courriels, 200);
                    for (qsizetype k = 0; k < mails.size(); ++k)
                        for (const auto& p : mails[k].pieces_jointes) tout += p.contenu;
                    return tout;
                };
                QStringList comptees;
                {
                    std::unique_ptr<testsupport::Petit_disque> disque;
                    std::unique_ptr<testsupport::Dossier_lecture_seule> lecture_seule;
                    QDir(destination).removeRecursively();
                    if (pleine) {
                        disque = std::make_unique<testsupport::Petit_disque>(destination, 64 * 1024);
                        ASSERT_TRUE(disque->Erreur().isEmpty()) << disque->Erreur().toStdString();
                        disque->Remplit();
                    } else {
                        QDir().mkpath(destination);
                        lecture_seule = std::make_unique<testsupport::Dossier_lecture_seule>(destination);
                        ASSERT_TRUE(lecture_seule->Erreur().isEmpty()) << lecture_seule->Erreur().toStdString();
                    }
                    u.CHEMIN_FICHIER_ETIQ_DEST[1] = destination;
                    Messages::Efface();
                    Messages::Reponses_en_attente().clear();
                    for (int k = 0; k < 12; ++k) Messages::Repondre(platform::Reponse::Ok);
                    const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
                    Messages::Reponses_en_attente().clear();
                    if (u.TYPE_DEST_ETIQ[1] == QLatin1String("EMAIL"))
                        courriels = int(smtp.Messages(courriels + 1, 300).size());
                    comptees = Codes(e);
                    const QByteArray contenu = recu();
                    const QStringList attente = Etiquettes_en_attente_usine();
                    for (const QString& c : codes) {
                        SCOPED_TRACE(c.toStdString());
                        if (comptees.contains(c)) {
                            EXPECT_TRUE(contenu.contains(("ALIMENT " + c).toLatin1()));
                            continue;
                        }
                        EXPECT_TRUE(Reste().contains(c + ".LLB") || attente.contains(c + "\tFR"))
                            << Reste().join(' ').toStdString();
                        EXPECT_FALSE(Messages::Textes().isEmpty());
                    }
                }
                // The folder mended: what was left leaves, once.
                QDir().mkpath(destination);
                u.CHEMIN_FICHIER_ETIQ_DEST[1] = destination;
                Messages::Efface();
                Messages::Reponses_en_attente().clear();
                for (int k = 0; k < 12; ++k) Messages::Repondre(platform::Reponse::Ok);
                const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
                Messages::Reponses_en_attente().clear();
                if (u.TYPE_DEST_ETIQ[1] == QLatin1String("EMAIL"))
                    courriels = int(smtp.Messages(courriels + 1, 300).size());
                QStringList toutes = comptees + Codes(e);
                toutes.sort();
                EXPECT_EQ(toutes, codes) << Messages::Textes().join('\n').toStdString();
                EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
                EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
                QDir(destination).removeRecursively();
                QDir().mkpath(destination);
            }
}

// A bag label a stopped send left hidden under .LLS (its only copy) comes back and leaves with the
// next send, to the bag destination.
TEST_F(Envoi_mauvais_disque, EtiquetteSacLaisseeCacheeRevient) {
    auto& u = factories::usine;
    const QString sac = dossier + QStringLiteral("sac/");
    QDir().mkpath(sac);
    u.DIFF_DEST_ETIQ_VRAC_SAC = true;
    u.TYPE_DEST_ETIQ[2] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = u.FORMAT_FICHIER_ETIQ_DEST[2] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[2] = sac;
    const QByteArray s1 = Etiquette(QStringLiteral("E22001S"), 2, QStringLiteral("S"));
    ASSERT_TRUE(QFile::rename(foundation::REP_TEMP + "E22001S.LLB", foundation::REP_TEMP + "E22001S.LLS"));
    Etiquette(QStringLiteral("E22002"), 2);
    const Envoi_etiquettes e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Codes(e), (QStringList{"E22001S", "E22002"}));
    EXPECT_EQ(testsupport::Lit_fichier(sac + "E22001S.LLB"), s1);
    EXPECT_FALSE(QFile::exists(destination + "E22001S.LLB"));
    EXPECT_TRUE(QDir(foundation::REP_TEMP).entryList(QDir::Files).isEmpty());
}

}  // namespace
