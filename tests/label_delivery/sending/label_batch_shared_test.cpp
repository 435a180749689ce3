// The label send from a work folder that a group shares: the two workstations of L'ISLE, each under
// its own account of the mill's group, sending from one folder (a group folder, or a share mounted
// on both), each send run as its own user in a program of its own. Whichever workstation sent last,
// the other sends; a send stopped on one (killed at a point it marks) is finished by the other; only
// a delivery journal that truly cannot be read or replaced stops a send, and the message says what
// to do. Each label reaches each destination once, and is stamped.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/child_program.h"
#include "common/ftp_server.h"
#include "common/group_accounts.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/own_database/own_database.h"
#include "foundation/services/ftp.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "label_delivery/sending/label_batch.h"
#include "label_delivery/sending/label_transfer.h"
#include "label_delivery/sending/send_fixture.h"
#include "labels/label_file/label_file.h"
#include "labels/scales/label_scales.h"
#include "platform/system/clock.h"
#include "platform/system/private_folder.h"
#include "transfer/command/label_command.h"

namespace {

using namespace label_delivery;

// The shared folder of the site, where L'ISLE's work folder is: TEMP22/, with the formulation
// stand-in F.DB (the stamps) and the destination folder usine/.
QString Partage(const QString& racine) { return racine + QStringLiteral("partage/"); }
// A workstation's own folder (its FTP requests, what it was told, where it stops).
QString Poste(const QString& racine, const QString& poste) { return racine + QStringLiteral("poste-") + poste + '/'; }
QString Travail(const QString& racine) { return Partage(racine) + QStringLiteral("TEMP22/"); }

// L'ISLE as each workstation opens it: its labels are files of the folder etiquettes/ (text origin),
// its work folder the shared TEMP22/, its bulk destination a mailbox (one file per label copied into
// usine/, each send's mail carrying them), or an FTP server; with "deux destinations", bag labels go
// to an FTP server too. `jour`: the day of the send.
void Prepare_lisle_partage(const QString& racine, const QString& poste, const QString& reglage, const QString& ftp,
                           const QString& smtp, const QString& programmes, const QString& jour) {
    foundation::REP_TEMP = Travail(racine);
    // A factory whose labels are files stamps them in the own database, shared by the site.
    platform::Options_fichier options;
    options.creer = true;
    foundation::base_usines =
        platform::Connexion::Ouvre_fichier(Partage(racine) + QStringLiteral("USINES.MDB"), options);
    foundation::base_usines->Execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS ECHELLE_ETIQUETTE (CODE_USINE Int, CODE_ETIQUETTE text(15), ECHELLE int, "
        "COULEUR Text(10), MASQUE Int, DATE_ENVOI DateTime, LANGUE Text(2), PRIMARY KEY (CODE_USINE, CODE_ETIQUETTE, "
        "LANGUE))"));
    foundation::configuration_site.base_usines_access = true;
    foundation::Tab_echetiq_ouvert = true;
    auto& u = factories::usine;
    u.NOM_USINE = QStringLiteral("L'ISLE");
    u.CODE_USINE_ORBEN = QStringLiteral("22");
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ = racine + QStringLiteral("etiquettes/");
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("EMAIL");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = Partage(racine) + QStringLiteral("usine/");
    u.EMAIL_FICHIER_ETIQ_DEST[1] = QStringLiteral("etiquettes@lisle.fr");
    u.FTP_FICHIER_ETIQ_DEST[1] = ftp;
    if (reglage == QLatin1String("ftp")) u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    // The files sent leave the label folder for its ARCHIVES/.
    if (reglage == QLatin1String("archive")) u.SUPPRESSION_ETIQ_TEXTE_ORIGINE = true;
    if (reglage == QLatin1String("deux destinations")) {
        u.DIFF_DEST_ETIQ_VRAC_SAC = true;
        u.DEST_ETIQ_SAC_SUR_VRAC = true;
        u.TYPE_DEST_ETIQ[2] = QStringLiteral("FTP");
        u.FORMAT_FICHIER_ETIQ_DEST[2] = QStringLiteral("LLB");
        u.CHEMIN_FICHIER_ETIQ_DEST[2] = Partage(racine) + QStringLiteral("usine/");
        u.FTP_FICHIER_ETIQ_DEST[2] = ftp;
        u.FTP_FICHIER_ETIQ_DEST[1].clear();
    }
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = smtp;
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    foundation::repertoire_ftp = Poste(racine, poste) + QStringLiteral("Ftp/");
    foundation::repertoire_programme = programmes;
    platform::Fixe_horloge(QDateTime(QDate::fromString(jour, Qt::ISODate), QTime(9, 5)));
}

// A workstation's session, run as its own user: L'ISLE opened (its work folder made ready as the
// opening makes it; a refusal is written down), then the labels named (codes separated by ",")
// transferred and sent, or, with none, the folder's labels sent as the label search's "Envoyer" sends
// them. Every message is
// answered and written down; at the message beginning with `arret`, if any, it marks its folder's
// file "arret" and waits to be killed. "fin" is written down at its end.
const testsupport::Enregistre_piece_enfant piece_poste("poste_lisle", [](const QStringList& a) {
    const QString racine = a.value(0), poste = a.value(1), reglage = a.value(2), ftp = a.value(3), smtp = a.value(4),
                  programmes = a.value(5), arret = a.value(6), codes = a.value(7), jour = a.value(8);
    Prepare_lisle_partage(racine, poste, reglage, ftp, smtp, programmes, jour);
    const QString dossier = Poste(racine, poste);
    const auto note = [&](QString texte) {
        QFile f(dossier + QStringLiteral("messages.txt"));
        if (f.open(QIODevice::Append)) f.write(texte.replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() + '\n');
    };
    platform::Fixe_gestionnaire_messages([&](const platform::Message& m) {
        note(m.texte);
        if (!arret.isEmpty() && m.texte.startsWith(arret)) {
            testsupport::Ecrit_fichier(dossier + QStringLiteral("arret"), "message");
            testsupport::Attend_sans_fin();
        }
        return m.boutons == platform::Boutons::OuiNon ? platform::Reponse::Oui : platform::Reponse::Ok;
    });
    if (QString raison; !platform::Prepare_sous_dossier_de_travail(foundation::REP_TEMP, &raison)) {
        note(QStringLiteral("Usine non ouverte : ") + raison);
    } else if (codes.isEmpty()) {
        Envoie_etiquettes_dossier(foundation::REP_TEMP, false);
    } else {
        transfer::Commande_etiquettes c;
        for (const QString& code : codes.split(QLatin1Char(','))) {
            c.lignes_texte << code.leftJustified(12);
            c.selection_texte.push_back(true);
            c.fichiers_texte << code + QStringLiteral(".LLB");
        }
        Transfert_etiquettes(c);
    }
    note(QStringLiteral("fin"));
});

class Dossier_partage : public ::testing::Test {
protected:
    void SetUp() override {
        QString raison;
        comptes = testsupport::Comptes_du_moulin(raison);
        if (!raison.isEmpty()) GTEST_SKIP() << raison.toStdString();
        racine = testsupport::Dossier_test();
        ASSERT_TRUE(serveur.Demarre());
        ASSERT_TRUE(smtp.Demarre());
        // The test's folder is root's: each workstation may pass through it, to the folders it is
        // given. The site's shared folder is the mill's group's, as its administrator made it.
        Mode(racine, 0711);
        QDir().mkpath(Partage(racine));
        Groupe(Partage(racine));
        Mode(Partage(racine), 02770);
        QDir().mkpath(Partage(racine) + QStringLiteral("usine/"));
        Groupe(Partage(racine) + QStringLiteral("usine/"));
        Mode(Partage(racine) + QStringLiteral("usine/"), 02770);
        QDir().mkpath(racine + QStringLiteral("etiquettes/"));
        Mode(racine + QStringLiteral("etiquettes/"), 0755);
        for (const auto* c : {&comptes.a, &comptes.b}) {
            const QString poste = Poste(racine, c == &comptes.a ? QStringLiteral("a") : QStringLiteral("b"));
            QDir().mkpath(poste);
            ASSERT_EQ(::chown(QFile::encodeName(poste).constData(), c->uid, c->gid), 0);
            Mode(poste, 0700);
        }
        journal_ftp = racine + QStringLiteral("envois_ftp.txt");
        testsupport::Ecrit_fichier(journal_ftp, QByteArray());
        Mode(journal_ftp, 0666);
        Prepare_lisle_partage(racine, QStringLiteral("test"), QStringLiteral("courriel"), Adresse_ftp(), smtp.Adresse(),
                              Programmes(), QStringLiteral("2026-12-14"));
        // The stamps' base, which both write.
        Groupe(Partage(racine) + QStringLiteral("USINES.MDB"));
        Mode(Partage(racine) + QStringLiteral("USINES.MDB"), 0660);
    }
    void TearDown() override { platform::Fixe_horloge(std::nullopt); }

    static void Mode(const QString& chemin, mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(chemin).constData(), mode), 0) << chemin.toStdString();
    }
    void Groupe(const QString& chemin) const {
        ASSERT_EQ(::chown(QFile::encodeName(chemin).constData(), 0, comptes.gid), 0) << chemin.toStdString();
    }
    QString Adresse_ftp() const {
        return "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    }
    // The FTP transfer program as the workstations run it: the real one, which writes down each
    // upload it made in `journal_ftp`; except, with `motif`, for a request naming it, on which it
    // makes the workstation's mark "arret" and hangs (an upload to a server that stops answering,
    // before anything reached it). Its folder.
    QString Programmes(const QString& motif = QString(), const QString& poste = QString()) const {
        const QString dossier =
            racine + QStringLiteral("programmes") + (motif.isEmpty() ? QString() : '-' + poste) + '/';
        QDir().mkpath(dossier);
        Mode(dossier, 0755);
        const QByteArray reel = (testsupport::Dossier_programmes() + QStringLiteral("/ftp_transfert")).toUtf8();
        QByteArray script = "#!/bin/sh\nreq=$(tr '\\r\\n' '  ' < \"$PIRANDEL_REPERTOIRE_FTP/requete.txt\")\n";
        if (!motif.isEmpty())
            script += "case \"$req\" in *'" + motif.toUtf8() + "'*) echo $$ > '" +
                      (Poste(racine, poste) + QStringLiteral("arret")).toUtf8() + "'; exec sleep 3600;; esac\n";
        script += "'" + reel +
                  "'\ncode=$?\nif [ $code -eq 0 ] && [ ! -e \"$PIRANDEL_REPERTOIRE_FTP/Error.txt\" ]; then\n" +
                  "  echo \"$req\" >> '" + journal_ftp.toUtf8() + "'\nfi\nexit $code\n";
        testsupport::Ecrit_fichier(dossier + foundation::nom_programme_ftp, script);
        Mode(dossier + foundation::nom_programme_ftp, 0755);
        return dossier;
    }
    // A label file of the factory's label folder, as its system writes it: its product line and a
    // text of its own; a bag label with `sac`. Its bytes, which reach a destination as they are.
    QByteArray Etiquette(const QString& code, bool sac = false, const QString& texte = QStringLiteral("16 %")) {
        labels::Lignes_simplifiees lignes(2);
        for (auto& l : lignes) {
            l.numero_etiquette = 500000 + code.right(2).toInt();
            l.nom_produit = QStringLiteral("ALIMENT ") + code;
            l.code_produit = code;
            l.version_affichee = 3;
            l.police = QStringLiteral("Arial");
            l.taille = 8;
            l.langue = QStringLiteral("FR");
            l.code_espece = QStringLiteral("10");
            l.type_etiquette = sac ? QStringLiteral("S") : QStringLiteral("V");
        }
        lignes[0].texte = QStringLiteral("ALIMENT ") + code;
        lignes[1].texte = QStringLiteral("Protéine brute ") + texte;
        const QString chemin = racine + QStringLiteral("etiquettes/") + code + QStringLiteral(".LLB");
        EXPECT_TRUE(platform::Ecrit_fichier_windows(chemin, labels::Lignes_fichier_llb(lignes, {})));
        Mode(chemin, 0644);
        return testsupport::Lit_fichier(chemin);
    }

    struct Session {
        QStringList messages;
        bool finie = false;  // it ran to its end
    };
    // Workstation `poste` ("a" or "b") transfers and sends `codes` (none: sends the folder), with
    // `umask`; stopped at the message beginning with `arret`, or at the mark its FTP program makes.
    Session Envoie(const QString& poste, const QString& codes, const QString& reglage = QStringLiteral("courriel"),
                   const QString& arret = QString(), const QString& programmes = QString(), mode_t umask = 022,
                   const QString& serveur_courriel = QString(), const QString& jour = QStringLiteral("2026-12-14")) {
        const testsupport::Compte_test& c = poste == QLatin1String("a") ? comptes.a : comptes.b;
        const QString dossier = Poste(racine, poste);
        QFile::remove(dossier + QStringLiteral("messages.txt"));
        QFile::remove(dossier + QStringLiteral("arret"));
        {
            testsupport::Enfant enfant(
                QStringLiteral("poste_lisle"),
                {racine, poste, reglage, Adresse_ftp(), serveur_courriel.isEmpty() ? smtp.Adresse() : serveur_courriel,
                 programmes.isEmpty() ? Programmes() : programmes, arret, codes, jour},
                testsupport::Identite(c, umask));
            const bool arrete = enfant.Attend(dossier + QStringLiteral("arret"));
            if (arrete) enfant.Tue(dossier + QStringLiteral("arret"));
            Session s;
            const QString texte = QString::fromUtf8(testsupport::Lit_fichier(dossier + QStringLiteral("messages.txt")));
            s.messages = texte.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            s.finie = s.messages.removeAll(QStringLiteral("fin")) > 0;
            if (!arrete && !s.finie) ADD_FAILURE() << enfant.Sortie().toStdString();
            return s;
        }
    }
    bool Marquee(const QString& code) const {
        return labels::Renvoie_date_envoi_etiquette(factories::CODE_USINE, code, QStringLiteral("FR")) !=
               labels::Date_envoi_sans_ligne();
    }
    // The label files left in the work folder.
    QStringList Reste() const { return QDir(Travail(racine)).entryList({"*.LLB", "*.LLS"}, QDir::Files, QDir::Name); }
    // What every mail the factory's mailbox received carried.
    QByteArray Courriels() const {
        QByteArray tout;
        for (const auto& m : smtp.Messages(0, 0))
            for (const auto& p : m.pieces_jointes) tout += p.contenu;
        return tout;
    }
    // How many uploads of the label file `nom` the FTP server took.
    int Envois_ftp(const QString& nom) const {
        int n = 0;
        for (const QByteArray& ligne : testsupport::Lit_fichier(journal_ftp).split('\n'))
            if (ligne.contains('/' + nom.toUtf8() + ' ') || ligne.endsWith('/' + nom.toUtf8())) ++n;
        return n;
    }
    // The files waiting for an FTP address, in every address's folder.
    QStringList En_attente() const {
        QStringList fichiers;
        const QString file = Travail(racine) + QStringLiteral("AttenteFTP/");
        for (const QString& adresse : QDir(file).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            fichiers << QDir(file + adresse).entryList(QDir::Files);
        return fichiers;
    }

    testsupport::Comptes_moulin comptes;
    testsupport::Serveur_ftp serveur;
    testsupport::Serveur_smtp smtp;
    QString racine, journal_ftp;
};

// Each workstation sends in its turn, A, then B, then A again: nothing is refused, each label is
// mailed once and stamped, and nothing stays in the work folder.
TEST_F(Dossier_partage, ChaquePosteEnvoieASonTour) {
    const QByteArray e1 = Etiquette(QStringLiteral("E22001")), e2 = Etiquette(QStringLiteral("E22002")),
                     e3 = Etiquette(QStringLiteral("E22003"));
    const QStringList dit = {QStringLiteral("1 fichier envoyé en EMAIL à etiquettes@lisle.fr")};
    for (const auto& [poste, code] : {std::pair{"a", "E22001"}, std::pair{"b", "E22002"}, std::pair{"a", "E22003"}}) {
        SCOPED_TRACE(std::string(poste) + " " + code);
        const Session s = Envoie(QLatin1String(poste), QLatin1String(code));
        EXPECT_TRUE(s.finie);
        EXPECT_EQ(s.messages, dit);
        EXPECT_TRUE(Marquee(QLatin1String(code)));
        EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
    }
    const QByteArray recu = Courriels();
    EXPECT_EQ(smtp.Messages(0, 0).size(), 3);
    for (const QByteArray& e : {e1, e2, e3}) EXPECT_EQ(recu.count(e), 1) << recu.toStdString();
}

// A send stopped on one workstation (killed at a point it marks), finished by the other's next send
// with nothing of its own: after its label's mail left (the label stamped, its file still in the work
// folder), while the upload of its second label hangs (the first one uploaded and stamped), while the
// upload of a label that waited for the FTP address hangs. The other workstation delivers what was
// not delivered, once, never again what was, and stamps it.
TEST_F(Dossier_partage, EnvoiArreteSurUnPosteFiniParLAutre) {
    const struct {
        const char* cas;
        const char* reglage;
        const char* codes;   // A's labels
        const char* arret;   // the message A is stopped on
        const char* bloque;  // else the upload naming it hangs
        QStringList reste;   // the label files A's stop left in the work folder
        const char* dit_a_b;
    } cas[] = {
        {"courriel parti",
         "courriel",
         "E22001",
         "1 fichier envoyé en EMAIL à",
         "",
         {"E22001.LLB"},
         "L'étiquette E22001 a déjà été envoyée et marquée envoyée par un envoi précédent, qui n'avait pas pu retirer "
         "son fichier de "},
        {"deuxième envoi FTP suspendu", "ftp", "E22001,E22002", "", "E22002.LLB", {"E22002.LLB"}, ""},
        {"envoi FTP en attente suspendu", "ftp", "E22001", "", "AttenteFTP", {}, ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        for (const QString& d : {Travail(racine), serveur.Racine()}) QDir(d).removeRecursively();
        QDir().mkpath(serveur.Racine());
        foundation::base_usines->Execute(QStringLiteral("DELETE FROM ECHELLE_ETIQUETTE"));
        testsupport::Ecrit_fichier(journal_ftp, QByteArray());
        const int courriels = int(smtp.Messages(0, 0).size());
        const QByteArray e1 = Etiquette(QStringLiteral("E22001"));
        Etiquette(QStringLiteral("E22002"));
        Etiquette(QStringLiteral("E22009"));
        const QString reglage = QLatin1String(c.reglage);
        const bool ftp = reglage == QLatin1String("ftp");
        if (ftp) {
            // A label A could not upload waits for the address.
            serveur.Refuse_les_envois(true);
            EXPECT_TRUE(Envoie(QStringLiteral("a"), QStringLiteral("E22009"), reglage).finie);
            serveur.Retablit();
            ASSERT_EQ(En_attente(), QStringList{"E22009.LLB"});
        }
        const Session a = Envoie(QStringLiteral("a"), QLatin1String(c.codes), reglage, QString::fromUtf8(c.arret),
                                 *c.bloque ? Programmes(QLatin1String(c.bloque), QStringLiteral("a")) : QString());
        ASSERT_FALSE(a.finie) << a.messages.join('\n').toStdString();
        // Stamped as soon as it reached the factory.
        EXPECT_TRUE(Marquee(QStringLiteral("E22001")));
        EXPECT_EQ(Reste(), c.reste);

        // The other workstation's next send, with nothing of its own.
        const Session b = Envoie(QStringLiteral("b"), QString(), reglage);
        EXPECT_TRUE(b.finie);
        if (*c.dit_a_b) {
            EXPECT_EQ(b.messages.filter(QString::fromUtf8(c.dit_a_b)).size(), 1) << b.messages.join('\n').toStdString();
        }
        EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
        EXPECT_TRUE(En_attente().isEmpty()) << En_attente().join(' ').toStdString();
        for (const QString& code : QString::fromLatin1(c.codes).split(','))
            EXPECT_TRUE(Marquee(code)) << code.toStdString();
        if (ftp) {
            EXPECT_TRUE(Marquee(QStringLiteral("E22009")));
            const QStringList envoyees = QString::fromLatin1(c.codes).split(',') + QStringList{"E22009"};
            for (const QString& code : envoyees)
                EXPECT_EQ(Envois_ftp(code + QStringLiteral(".LLB")), 1) << code.toStdString();
        } else {
            const auto mails = smtp.Messages(0, 0);
            EXPECT_EQ(mails.size(), courriels + 1);
            EXPECT_EQ(Courriels().count(e1), 1);
        }
    }
}

// The delivery journal that truly cannot be read or replaced by the workstation that sends: A's,
// left unreadable to the group (as a version of the program that knew no group left it, under a
// umask of 077), marked read-only, or in a work folder that keeps each user's files to their owner
// (its sticky bit). B's send is refused before anything leaves, and the message says what stands in
// the way and what to do; once that is done, B's label leaves, once.
TEST_F(Dossier_partage, JournalQuiNePeutVraimentPasEtreLuNiRemplace) {
    const QString debut = QStringLiteral("Le journal des livraisons ") + Travail(racine) + fichier_livraisons;
    const QString suite = QStringLiteral(
        " : aucune étiquette n'est envoyée. Les étiquettes restent dans le dossier de travail et ne sont pas marquées "
        "envoyées ; ");
    const QString fin = QStringLiteral(
        ", puis recommencez l'envoi. Ne supprimez pas ce journal : les étiquettes qu'il dit déjà livrées partiraient "
        "de nouveau.");
    const QString journal = Travail(racine) + fichier_livraisons;
    const struct {
        const char* cas;
        QString message;
    } cas[] = {
        {"illisible", debut +
                          " ne peut pas être lu par le compte pir-poste-b : il appartient à pir-poste-a, qui ne "
                          "l'a pas ouvert à son groupe" +
                          suite +
                          "un envoi d'étiquettes depuis le compte pir-poste-a le rendra lisible au groupe du dossier "
                          "(ou demandez à l'administrateur de donner au groupe le droit de le lire, chmod g+r)" +
                          fin},
        {"lecture seule", debut + " est marqué en lecture seule" + suite +
                              "rendez-lui le droit d'écriture de son propriétaire et de son groupe (chmod ug+w)" + fin},
        {"sticky", debut + " ne peut pas être écrit (accès refusé)" + suite +
                       "le dossier de travail ne laisse à chacun que ses propres fichiers (droit « sticky ») : "
                       "retirez-lui ce droit (chmod -t " +
                       Travail(racine) + ")" + fin},
    };
    int courriels = 0, rang = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const QString code_a = QStringLiteral("E2210") + QString::number(++rang);
        const QString code_b = QStringLiteral("E2220") + QString::number(rang);
        const QByteArray eb = Etiquette(code_b);
        Etiquette(code_a);
        ASSERT_TRUE(Envoie(QStringLiteral("a"), code_a).finie);
        ++courriels;
        const QString cas_ = QLatin1String(c.cas);
        if (cas_ == QLatin1String("illisible")) Mode(journal, 0600);
        if (cas_ == QLatin1String("lecture seule")) Mode(journal, 0444);
        if (cas_ == QLatin1String("sticky")) Mode(Travail(racine), 03770);

        Session b = Envoie(QStringLiteral("b"), code_b);
        EXPECT_TRUE(b.finie);
        // The sticky folder keeps A's notes from B too: B cannot note when its label's text was read,
        // so that label is not left in the work folder to be stamped later with another moment; said
        // first. Chosen again once the folder is mended, it leaves.
        const bool sans_note = cas_ == QLatin1String("sticky");
        if (sans_note) {
            ASSERT_EQ(b.messages.size(), 2) << b.messages.join('\n').toStdString();
            EXPECT_TRUE(
                b.messages.front().startsWith("L'étiquette " + code_b + " n'est pas envoyée ni marquée envoyée"));
            EXPECT_EQ(b.messages.back(), c.message);
        } else {
            EXPECT_EQ(b.messages, QStringList{c.message});
        }
        EXPECT_EQ(Reste(), sans_note ? QStringList{} : QStringList{code_b + ".LLB"});
        EXPECT_EQ(smtp.Messages(0, 0).size(), courriels);
        EXPECT_FALSE(Marquee(code_b));

        // What the message says to do; then B's label leaves (with A's send, when A's is what it says).
        if (cas_ == QLatin1String("lecture seule")) Mode(journal, 0664);
        if (cas_ == QLatin1String("sticky")) Mode(Travail(racine), 02770);
        b = Envoie(cas_ == QLatin1String("illisible") ? QStringLiteral("a") : QStringLiteral("b"),
                   sans_note ? code_b : QString());
        EXPECT_EQ(b.messages, QStringList{"1 fichier envoyé en EMAIL à etiquettes@lisle.fr"});
        ++courriels;
        EXPECT_TRUE(Reste().isEmpty());
        EXPECT_TRUE(Marquee(code_b));
        const auto mails = smtp.Messages(0, 0);
        ASSERT_EQ(mails.size(), courriels);
        EXPECT_EQ(mails.last().pieces_jointes.value(0).contenu, eb);
    }
}

// Two days of the two workstations, L'ISLE's bag labels going to its FTP server as well as to its
// mailbox, the server refusing every upload the first day: A's and B's bag labels wait for it in
// AttenteFTP/ of the shared folder, and the next day B's send (with nothing of its own) sends them
// all, A's included, before A sends a label of that day. Each label reaches each of its destinations
// once and is stamped; nothing stays waiting or in the work folder.
TEST_F(Dossier_partage, DeuxJoursDeDeuxPostes) {
    const QString reglage = QStringLiteral("deux destinations");
    const QByteArray e1 = Etiquette(QStringLiteral("E22001")), s1 = Etiquette(QStringLiteral("E22011"), true),
                     e2 = Etiquette(QStringLiteral("E22002")), s2 = Etiquette(QStringLiteral("E22012"), true),
                     e3 = Etiquette(QStringLiteral("E22003"));
    serveur.Refuse_les_envois(true);
    const Session a = Envoie(QStringLiteral("a"), QStringLiteral("E22001,E22011"), reglage);
    EXPECT_TRUE(a.finie);
    EXPECT_EQ(En_attente(), QStringList{"E22011.LLB"});
    const Session b = Envoie(QStringLiteral("b"), QStringLiteral("E22002,E22012"), reglage);
    EXPECT_TRUE(b.finie);
    EXPECT_EQ(En_attente(), (QStringList{"E22011.LLB", "E22012.LLB"}));
    EXPECT_TRUE(Marquee(QStringLiteral("E22001")) && Marquee(QStringLiteral("E22002")));
    EXPECT_FALSE(Marquee(QStringLiteral("E22011")) || Marquee(QStringLiteral("E22012")));

    serveur.Retablit();
    const QString lendemain = QStringLiteral("2026-12-15");
    EXPECT_TRUE(Envoie(QStringLiteral("b"), QString(), reglage, {}, {}, 022, {}, lendemain).finie);
    EXPECT_TRUE(Envoie(QStringLiteral("a"), QStringLiteral("E22003"), reglage, {}, {}, 022, {}, lendemain).finie);

    EXPECT_TRUE(En_attente().isEmpty()) << En_attente().join(' ').toStdString();
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
    const QByteArray recu = Courriels();
    for (const QByteArray& e : {e1, s1, e2, s2, e3}) EXPECT_EQ(recu.count(e), 1) << recu.toStdString();
    for (const char* nom : {"E22011.LLB", "E22012.LLB"}) EXPECT_EQ(Envois_ftp(QLatin1String(nom)), 1) << nom;
    for (const char* nom : {"E22001.LLB", "E22002.LLB", "E22003.LLB"})
        EXPECT_EQ(Envois_ftp(QLatin1String(nom)), 0) << nom;
    for (const char* code : {"E22001", "E22011", "E22002", "E22012", "E22003"})
        EXPECT_TRUE(Marquee(QLatin1String(code))) << code;
}

}  // namespace

namespace {

// Tries of the shared folder as a mill's IT would meet them over an ordinary month.

// Two workstations click "send" at once: B's send, while A's hangs on its upload, is refused before
// anything leaves and said, its label kept; once A is stopped, B's next send delivers both, once.
// One send at a time from a folder, whichever user runs it, on one machine (README: what the lock
// covers between machines).
TEST_F(Dossier_partage, UnEnvoiALaFoisEntreLesPostes) {
    const QString reglage = QStringLiteral("ftp");
    Etiquette(QStringLiteral("E22001"));
    Etiquette(QStringLiteral("E22002"));
    const QString a_bloque = Poste(racine, QStringLiteral("a")) + QStringLiteral("arret");
    testsupport::Enfant a(QStringLiteral("poste_lisle"),
                          {racine, QStringLiteral("a"), reglage, Adresse_ftp(), smtp.Adresse(),
                           Programmes(QStringLiteral("E22001.LLB"), QStringLiteral("a")), QString(),
                           QStringLiteral("E22001"), QStringLiteral("2026-12-14")},
                          testsupport::Identite(comptes.a));
    ASSERT_TRUE(a.Attend(a_bloque)) << a.Sortie().toStdString();
    const Session b = Envoie(QStringLiteral("b"), QStringLiteral("E22002"), reglage);
    EXPECT_EQ(
        b.messages,
        QStringList{"Un autre envoi d'étiquettes se fait en ce moment depuis le dossier de travail " + Travail(racine) +
                    " (sur un autre poste ?) : aucune étiquette n'est envoyée. Les étiquettes y restent et ne "
                    "sont pas marquées envoyées ; recommencez l'envoi une fois l'autre fini."});
    EXPECT_EQ(Reste(), (QStringList{"E22001.LLB", "E22002.LLB"}));
    EXPECT_EQ(Envois_ftp(QStringLiteral("E22002.LLB")), 0);
    a.Tue(a_bloque);

    EXPECT_TRUE(Envoie(QStringLiteral("b"), QString(), reglage).finie);
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
    for (const char* code : {"E22001", "E22002"}) {
        EXPECT_EQ(Envois_ftp(QLatin1String(code) + QStringLiteral(".LLB")), 1) << code;
        EXPECT_TRUE(Marquee(QLatin1String(code))) << code;
    }
}

// Users whose umask is 077: what one writes in the work folder is still the group's. A's label,
// whose mail the server refused, stays in the work folder; B's next send mails it, once, and it is
// stamped; the journal and the notes are the group's to read and write.
TEST_F(Dossier_partage, UmaskDe077) {
    const QByteArray e1 = Etiquette(QStringLiteral("E22001"));
    const Session a = Envoie(QStringLiteral("a"), QStringLiteral("E22001"), QStringLiteral("courriel"), {}, {}, 077,
                             QStringLiteral("127.0.0.1:1"));
    EXPECT_TRUE(a.finie);
    ASSERT_EQ(Reste(), QStringList{"E22001.LLB"});
    EXPECT_FALSE(Marquee(QStringLiteral("E22001")));
    for (const QString& nom :
         {QStringLiteral("E22001.LLB"), QString(fichier_livraisons), QStringLiteral(".IDENTITES.TXT")})
        EXPECT_EQ(testsupport::Mode_fichier(Travail(racine) + nom) & 0060, 0060) << nom.toStdString();

    const Session b = Envoie(QStringLiteral("b"), QString(), QStringLiteral("courriel"), {}, {}, 077);
    EXPECT_EQ(b.messages, QStringList{"1 fichier envoyé en EMAIL à etiquettes@lisle.fr"});
    EXPECT_TRUE(Reste().isEmpty());
    EXPECT_TRUE(Marquee(QStringLiteral("E22001")));
    EXPECT_EQ(Courriels().count(e1), 1);
}

// A work folder A used alone (umask 077) before the site's folder was made the group's (the site's
// folder alone, not what it holds): A's label waits there for the FTP server. The factory's folder
// is given to the group, with what A left in it, at A's next opening; then B's send sends A's label,
// once, and leaves nothing of it waiting.
TEST_F(Dossier_partage, DossierDUnPostePartageEnsuite) {
    const QString reglage = QStringLiteral("ftp");
    ASSERT_EQ(::chown(QFile::encodeName(Partage(racine)).constData(), comptes.a.uid, comptes.a.gid), 0);
    Mode(Partage(racine), 0700);
    Etiquette(QStringLiteral("E22009"));
    Etiquette(QStringLiteral("E22002"));
    serveur.Refuse_les_envois(true);
    EXPECT_TRUE(Envoie(QStringLiteral("a"), QStringLiteral("E22009"), reglage, {}, {}, 077).finie);
    ASSERT_EQ(En_attente(), QStringList{"E22009.LLB"});
    EXPECT_EQ(testsupport::Mode_fichier(Travail(racine)), 0700);

    // The administrator shares the site's folder with the mill's group.
    Groupe(Partage(racine));
    ASSERT_EQ(::chown(QFile::encodeName(Partage(racine)).constData(), comptes.a.uid, comptes.gid), 0);
    Mode(Partage(racine), 02770);
    // A's next session, the server still refusing: the factory's folder is the group's now.
    EXPECT_TRUE(Envoie(QStringLiteral("a"), QString(), reglage, {}, {}, 077).finie);
    EXPECT_EQ(testsupport::Mode_fichier(Travail(racine)), 02770);

    serveur.Retablit();
    const Session b = Envoie(QStringLiteral("b"), QStringLiteral("E22002"), reglage);
    EXPECT_TRUE(b.finie);
    EXPECT_TRUE(b.messages.filter(QStringLiteral("retirez")).isEmpty()) << b.messages.join('\n').toStdString();
    EXPECT_TRUE(En_attente().isEmpty());
    for (const char* code : {"E22009", "E22002"}) {
        EXPECT_EQ(Envois_ftp(QLatin1String(code) + QStringLiteral(".LLB")), 1) << code;
        EXPECT_TRUE(Marquee(QLatin1String(code))) << code;
    }
    // Nothing of A's waiting label is left behind (its list of labels included).
    QStringList restes;
    for (QDirIterator i(Travail(racine) + QStringLiteral("AttenteFTP/"), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
         i.hasNext();)
        restes << i.next();
    EXPECT_TRUE(restes.isEmpty()) << restes.join(' ').toStdString();
}

// The work folder restored from a copy by its administrator after A's send stopped once its label's
// mail had left (the label stamped, its file still there): restored by root without the group (as
// a copy made by root gives it), the folder is refused, said; given back to the group, B's send
// takes up the journal that root's restore left, knows the label file restored with its time for the
// copy delivered, removes it and mails it no second time.
TEST_F(Dossier_partage, DossierRestaure) {
    const QByteArray e1 = Etiquette(QStringLiteral("E22001"));
    const Session a = Envoie(QStringLiteral("a"), QStringLiteral("E22001"), QStringLiteral("courriel"),
                             QStringLiteral("1 fichier envoyé en EMAIL à"));
    ASSERT_FALSE(a.finie);
    ASSERT_EQ(Reste(), QStringList{"E22001.LLB"});

    // The copy, then the restore over a folder lost: root's files, times and rights kept.
    const QString copie = racine + QStringLiteral("sauvegarde");
    const auto cp = [](const QStringList& arguments) { return QProcess::execute(QStringLiteral("cp"), arguments); };
    ASSERT_EQ(cp({QStringLiteral("-a"), Travail(racine), copie}), 0);
    // The lost folder's files keep their numbers (a disk that failed), the restored ones take others.
    ASSERT_TRUE(QDir().rename(Travail(racine), racine + QStringLiteral("perdu")));
    ASSERT_EQ(cp({QStringLiteral("-r"), QStringLiteral("--preserve=mode,timestamps"), copie, Travail(racine)}), 0);
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("chgrp"), {QStringLiteral("-R"), QStringLiteral("root"), Travail(racine)}), 0);

    Session b = Envoie(QStringLiteral("b"), QString());
    EXPECT_EQ(b.messages, QStringList{"Usine non ouverte : Le dossier " + Travail(racine).chopped(1) +
                                      " est inaccessible (accès refusé)."});
    // Given back to the mill's group.
    ASSERT_EQ(QProcess::execute(QStringLiteral("chgrp"), {QStringLiteral("-R"), comptes.groupe, Travail(racine)}), 0);
    b = Envoie(QStringLiteral("b"), QString());
    EXPECT_TRUE(b.finie);
    EXPECT_EQ(b.messages.filter(QStringLiteral("L'étiquette E22001 a déjà été envoyée et marquée envoyée")).size(), 1)
        << b.messages.join('\n').toStdString();
    EXPECT_TRUE(Reste().isEmpty());
    EXPECT_EQ(smtp.Messages(0, 0).size(), 1);
    EXPECT_EQ(Courriels().count(e1), 1);
}

// A label corrected and sent again from the other workstation, its older text not yet gone from A's
// send: waiting for the FTP server, or in the work folder (its mail refused). B's corrected text
// replaces A's file, the older waiting text is withdrawn; the factory receives the corrected text
// once, and the older one never after it.
TEST_F(Dossier_partage, EtiquetteCorrigeeRenvoyeeDepuisLAutrePoste) {
    for (const char* reglage : {"ftp", "courriel"}) {
        SCOPED_TRACE(reglage);
        const QString r = QLatin1String(reglage);
        const bool ftp = r == QLatin1String("ftp");
        QDir(Travail(racine)).removeRecursively();
        testsupport::Ecrit_fichier(journal_ftp, QByteArray());
        const int courriels = int(smtp.Messages(0, 0).size());
        Etiquette(QStringLiteral("E22001"), false, QStringLiteral("16 %"));
        if (ftp) serveur.Refuse_les_envois(true);
        EXPECT_TRUE(Envoie(QStringLiteral("a"), QStringLiteral("E22001"), r, {}, {}, 022,
                           ftp ? QString() : QStringLiteral("127.0.0.1:1"))
                        .finie);
        serveur.Retablit();
        EXPECT_EQ(ftp ? En_attente() : Reste(), QStringList{"E22001.LLB"});

        const QByteArray corrigee = Etiquette(QStringLiteral("E22001"), false, QStringLiteral("17 %"));
        EXPECT_TRUE(Envoie(QStringLiteral("b"), QStringLiteral("E22001"), r).finie);
        EXPECT_TRUE(Reste().isEmpty());
        EXPECT_TRUE(En_attente().isEmpty());
        EXPECT_TRUE(Marquee(QStringLiteral("E22001")));
        if (ftp) {
            EXPECT_EQ(Envois_ftp(QStringLiteral("E22001.LLB")), 1);
            EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + QStringLiteral("E22001.LLB")), corrigee);
        } else {
            const auto mails = smtp.Messages(0, 0);
            ASSERT_EQ(mails.size(), courriels + 1);
            EXPECT_EQ(mails.last().pieces_jointes.value(0).contenu, corrigee);
        }
    }
}

// The label folder is the group's too, its sent files archived: each workstation archives what it
// sent, whichever of them archived a file of that name before (a label written anew and sent again
// from the other workstation, with umask 077): nothing stays listed, nothing is said.
TEST_F(Dossier_partage, ArchivesDuGroupeParChaquePoste) {
    const QString etiquettes = racine + QStringLiteral("etiquettes/");
    Groupe(etiquettes);
    Mode(etiquettes, 02770);
    const QStringList dit = {QStringLiteral("1 fichier envoyé en EMAIL à etiquettes@lisle.fr")};
    Etiquette(QStringLiteral("E22001"));
    Session s = Envoie(QStringLiteral("a"), QStringLiteral("E22001"), QStringLiteral("archive"));
    EXPECT_EQ(s.messages, dit);
    const QByteArray nouvelle = Etiquette(QStringLiteral("E22001"), false, QStringLiteral("17 %"));
    s = Envoie(QStringLiteral("b"), QStringLiteral("E22001"), QStringLiteral("archive"), {}, {}, 077);
    EXPECT_EQ(s.messages, dit);
    EXPECT_TRUE(QDir(etiquettes).entryList(QDir::Files).isEmpty())
        << QDir(etiquettes).entryList(QDir::Files).join(' ').toStdString();
    EXPECT_EQ(testsupport::Lit_fichier(etiquettes + "ARCHIVES/E22001.LLB"), nouvelle);
}

}  // namespace
