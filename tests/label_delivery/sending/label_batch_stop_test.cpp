// The label sending on the days it does not run to its end: the program stopped in the middle of a
// send (in a program of its own, killed at a known point), a label file written anew while its
// upload runs, a copy left in a workstation's folder while another sent the label, a label waiting
// for its FTP address while a newer text of it is sent, a server that keeps part of a file, servers
// that take files whole but give no size. Each label stamped is whole at each of its destinations,
// has reached each once, in its latest text, and no label text leaves the work folder unsent.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <unistd.h>
#include <algorithm>
#include <memory>

#include "common/child_program.h"
#include "common/file_systems.h"
#include "common/ftp_server.h"
#include "common/local_server.h"
#include "common/simulation.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_schema.h"
#include "foundation/databases/connections.h"
#include "foundation/own_database/own_database.h"
#include "foundation/services/ftp.h"
#include "foundation/services/mail_queue.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "label_delivery/outside_tables/label_rows.h"
#include "label_delivery/sending/label_batch.h"
#include "label_delivery/sending/label_destination.h"
#include "label_delivery/sending/label_transfer.h"
#include "label_delivery/sending/send_fixture.h"
#include "labels/label_file/label_file.h"
#include "labels/label_file/label_identity.h"
#include "labels/scales/label_scales.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "transfer/command/label_command.h"
#include "transfer/dispatch/delivery_journal.h"
#include "transfer/dispatch/pending_ftp.h"

namespace {

using namespace label_delivery;

// L'ISLE (site 22) sends from `dossier`TEMP22/ to its destination 1, the folder `dossier`usine/,
// its labels stamped in the formulation stand-in `dossier`F.DB, its mail through `smtp`, its FTP
// address `ftp` (the server's host, or empty). The same in the test and in a piece of it run apart.
void Prepare_lisle(const QString& dossier, const QString& ftp, const QString& smtp) {
    foundation::REP_TEMP = dossier + QStringLiteral("TEMP22/");
    QDir().mkpath(foundation::REP_TEMP);
    QDir().mkpath(dossier + QStringLiteral("usine/"));
    Base_echelles(dossier + QStringLiteral("F.DB"));
    auto& u = factories::usine;
    u.NOM_USINE = QStringLiteral("L'ISLE");
    u.CODE_USINE_ORBEN = QStringLiteral("22");
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = dossier + QStringLiteral("usine/");
    u.FTP_FICHIER_ETIQ_DEST[1] = ftp;
    u.EMAIL_FICHIER_ETIQ_DEST[1] = QStringLiteral("etiquettes@lisle.fr");
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = smtp;
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    foundation::repertoire_ftp = dossier + QStringLiteral("Ftp/");
    foundation::repertoire_programme = testsupport::Dossier_programmes();
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 5)));
}

// L'ISLE's labels as files of its label folder `dossier`etiquettes/ (LLB), the sent ones archived,
// stamped in the own database `dossier`USINES.MDB (its table made when missing).
void Origine_texte(const QString& dossier) {
    platform::Options_fichier options;
    options.creer = true;
    foundation::base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"), options);
    foundation::base_usines->Execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS ECHELLE_ETIQUETTE (CODE_USINE Int, CODE_ETIQUETTE text(15), ECHELLE int, "
        "COULEUR Text(10), MASQUE Int, DATE_ENVOI DateTime, LANGUE Text(2), PRIMARY KEY (CODE_USINE, "
        "CODE_ETIQUETTE, LANGUE))"));
    foundation::configuration_site.base_usines_access = true;
    foundation::Tab_echetiq_ouvert = true;
    QDir().mkpath(dossier + QStringLiteral("etiquettes/"));
    auto& u = factories::usine;
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ = dossier + QStringLiteral("etiquettes/");
    u.SUPPRESSION_ETIQ_TEXTE_ORIGINE = true;
}

// The transfer window's send of the files of the label folder named.
QStringList Transfere_fichiers(const QStringList& codes) {
    transfer::Commande_etiquettes c;
    for (const QString& code : codes) {
        c.lignes_texte << code.leftJustified(12);
        c.selection_texte.push_back(true);
        c.fichiers_texte << code + QStringLiteral(".LLB");
    }
    Transfert_etiquettes(c);
    return c.envoyees;
}

// A piece run apart: L'ISLE with its labels as files (Origine_texte), one file per label uploaded
// to the FTP address of its second argument; the files of its third argument (separated by ",")
// sent from the label folder, every message answered, until the message beginning with its
// fourth argument, where it makes the mark of its fifth and waits to be killed.
const testsupport::Enregistre_piece_enfant piece_texte("transfert_lisle_texte", [](const QStringList& a) {
    const QString dossier = a.value(0), arret = a.value(3), marque = a.value(4);
    Prepare_lisle(dossier, a.value(1), QString());
    Origine_texte(dossier);
    factories::usine.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    platform::Fixe_gestionnaire_messages([&](const platform::Message& m) {
        if (m.texte.startsWith(arret)) {
            testsupport::Ecrit_fichier(marque, "message");
            testsupport::Attend_sans_fin();
        }
        return platform::Reponse::Ok;
    });
    static_cast<void>(Transfere_fichiers(a.value(2).split(QLatin1Char(','))));
});

// The ways a send is set for the stopped sends below, by name (a piece run apart sets its own).
void Regle(const QString& reglage) {
    auto& u = factories::usine;
    if (reglage == QLatin1String("courriel")) {
        // Its labels gathered in ETIQ.LLB, which its mail carries.
        u.TYPE_DEST_ETIQ[1] = QStringLiteral("EMAIL");
        u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    } else if (reglage == QLatin1String("systematique")) {
        // A DMP file uploaded, after the labels' systematic .LLB copy gathered in ETIQ.LLB.
        u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
        u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("DMP");
        u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
        u.ENVOI_SYSTEMATIQUE_LLB = true;
    } else if (reglage == QLatin1String("ftp etiq")) {
        u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
        u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    } else if (reglage == QLatin1String("ftp")) {
        // One file per label, uploaded.
        u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    } else if (reglage == QLatin1String("attente")) {
        // ETIQ.LLB in the factory's folder, a confirmation mail, and what waits for its address.
        u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
        u.ENVOI_EMAIL_CONF_ETIQ[1] = true;
        u.ADRESSE_CONF_ETIQ_1[1] = QStringLiteral("moi");
    }
}

// L'ISLE's labels also go to its representative, as documents mailed from the work folder
// (ENVOI_AUTO_FICHIER_DOC), the representative following every sequence of the factory in its own
// database `dossier`USINES.MDB; its destination 1 set by `reglage`: "documents" one file per label
// in its folder, "documents ETIQ" the labels gathered in its ETIQ.LLB, "documents nutriciel" rows of
// its label tables `dossier`tables.db.
void Regle_documents(const QString& dossier, const QString& reglage) {
    auto& u = factories::usine;
    u.ENVOI_AUTO_FICHIER_DOC = true;
    factories::CODE_USINE = 1;
    // The labels' formulas, asked for their sequence: none is known, the document goes to every
    // representative of the factory.
    if (!foundation::OraDatabaseOrig->Tables().contains(QStringLiteral("SP"), Qt::CaseInsensitive))
        formula::Cree_schema_formulation(*foundation::OraDatabaseOrig);
    platform::Options_fichier options;
    options.creer = true;
    foundation::base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"), options);
    foundation::configuration_site.base_usines_access = true;
    auto& base = *foundation::base_usines;
    base.Execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS COMMERCIAL (CODE_COMMERCIAL Int, NOM_COMMERCIAL Text(50), "
                       "EMAIL_COMMERCIAL Text(255), PRIMARY KEY (CODE_COMMERCIAL))"));
    base.Execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS SEQUENCE_COMMERCIAL (CODE_USINE Int, CODE_SEQUENCE "
                       "Text(10), CODE_COMMERCIAL Int, PRIMARY KEY (CODE_USINE, CODE_SEQUENCE, "
                       "CODE_COMMERCIAL))"));
    base.Execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS DESTINATION_SEQUENCE (CODE_USINE Int, CODE_SEQUENCE "
                       "Text(10), DESTINATION Text(50), EMAIL Int, PRIMARY KEY (CODE_USINE, CODE_SEQUENCE))"));
    base.Execute(QStringLiteral("DELETE FROM COMMERCIAL"));
    base.Execute(QStringLiteral("DELETE FROM SEQUENCE_COMMERCIAL"));
    base.Execute(QStringLiteral("INSERT INTO COMMERCIAL VALUES (1, 'YANN', 'yann@moulin.fr')"));
    base.Execute(QStringLiteral("INSERT INTO SEQUENCE_COMMERCIAL VALUES (1, '10', 1)"));
    if (reglage == QLatin1String("documents ETIQ")) u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    if (reglage == QLatin1String("documents nutriciel")) {
        u.TYPE_DEST_ETIQ[1] = QStringLiteral("NUTRICIEL");
        auto tables = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("tables.db"),
                                                                  QStringLiteral("movane"));
        tables->Declare_proprietaire(QStringLiteral("movane"));
        if (!tables->Tables().contains(QStringLiteral("impetiq"), Qt::CaseInsensitive)) {
            Cree_tables_import_etiquettes(*tables);
            Cree_table_impetiq(*tables);
        }
        foundation::OraDatabaseDestEtiq[1] = tables;
    }
}

// A piece of a test run apart: L'ISLE's send (as the label search's "Envoyer" makes it), set by its
// second argument, every message answered,
// until the message beginning with its fifth argument (if any), where it makes the mark of its
// sixth and waits to be killed.
const testsupport::Enregistre_piece_enfant piece_envoi("envoi_lisle", [](const QStringList& a) {
    const QString dossier = a.value(0), reglage = a.value(1), ftp = a.value(2), smtp = a.value(3), arret = a.value(4),
                  marque = a.value(5);
    Prepare_lisle(dossier, ftp, smtp);
    Regle(reglage);
    if (reglage.startsWith(QLatin1String("documents"))) Regle_documents(dossier, reglage);
    if (!a.value(6).isEmpty()) foundation::repertoire_programme = a.value(6);
    platform::Fixe_gestionnaire_messages([&](const platform::Message& m) {
        if (!arret.isEmpty() && m.texte.startsWith(arret)) {
            testsupport::Ecrit_fichier(marque, "message");
            testsupport::Attend_sans_fin();
        }
        return m.boutons == platform::Boutons::OuiNon ? platform::Reponse::Oui : platform::Reponse::Ok;
    });
    Envoie_etiquettes_dossier(foundation::REP_TEMP, false);
});

class Envoi_interrompu : public ::testing::Test {
protected:
    void SetUp() override {
        dossier = testsupport::Dossier_test();
        ASSERT_TRUE(serveur.Demarre());
        ASSERT_TRUE(smtp.Demarre());
        Prepare_lisle(dossier, Adresse_ftp(), smtp.Adresse());
        destination = dossier + QStringLiteral("usine/");
        platform::Fixe_gestionnaire_messages([this](const platform::Message& m) {
            vus << m.texte;
            return m.boutons == platform::Boutons::OuiNon ? platform::Reponse::Oui : platform::Reponse::Ok;
        });
    }
    void TearDown() override { platform::Fixe_horloge(std::nullopt); }

    QString Adresse_ftp() const {
        return "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    }
    // The labels whose documents go to the factory's representatives.
    static void Documents_voulus(std::initializer_list<const char*> codes) {
        for (const char* code : codes)
            foundation::OraDatabaseOrigEtiq->Execute(
                QStringLiteral("INSERT INTO VESTRIM_ECHELLE_ETIQ (Code_usine, Code_etiquette, Langue, "
                               "ENVOI_COMMERCIAUX) VALUES (22,?,'FR',1)"),
                {QLatin1String(code)});
    }
    // The files the mail server received since it was last asked, counted by name.
    QHash<QString, int> Pieces_recues() {
        QHash<QString, int> recues;
        for (const auto& c : smtp.Prend_messages())
            for (const auto& p : c.pieces_jointes) ++recues[p.nom];
        return recues;
    }
    // A label file of the work folder, as the transfer window writes it: its product line and its
    // text, in the version given.
    QByteArray Etiquette(const QString& code, const QString& texte = QStringLiteral("Protéine brute 16 %"),
                         int version = 3, const QString& langue = QStringLiteral("FR"), const QString& type = {}) {
        labels::Lignes_simplifiees lignes(2);
        for (auto& l : lignes) {
            l.numero_etiquette = 500000 + code.size();
            l.nom_produit = QStringLiteral("ALIMENT ") + code;
            l.code_produit = code;
            l.version_affichee = int16_t(version);
            l.police = QStringLiteral("Arial");
            l.taille = 8;
            l.langue = langue;
            l.code_espece = QStringLiteral("10");
            l.type_etiquette = type;
        }
        lignes[0].texte = QStringLiteral("ALIMENT ") + code;
        lignes[1].texte = texte;
        const QString chemin = labels::Chemin_fichier_llb(foundation::REP_TEMP, code, langue);
        EXPECT_TRUE(platform::Ecrit_fichier_windows(chemin, labels::Lignes_fichier_llb(lignes, {})));
        EXPECT_TRUE(labels::Note_code_etiquette(chemin, code));
        return testsupport::Lit_fichier(chemin);
    }
    bool Marquee(const QString& code, const QString& langue = QStringLiteral("FR")) const {
        return labels::Renvoie_date_envoi_etiquette(factories::CODE_USINE, code, langue) !=
               labels::Date_envoi_sans_ligne();
    }
    QStringList Reste() const {
        return QDir(foundation::REP_TEMP).entryList({"*.LLB", "*.LLS"}, QDir::Files, QDir::Name);
    }
    // A send as the label search's "Envoyer" makes it: the folder's labels sent, and stamped.
    void Envoie() {
        vus.clear();
        Envoie_etiquettes_dossier(foundation::REP_TEMP, false);
    }
    // A stand-in of the FTP transfer program: the real one, except for a request naming `motif`, on
    // which it makes the mark (its process number) and hangs, as an upload to a server that stops
    // answering does. Its folder.
    QString Ftp_qui_se_bloque(const QString& motif, const QString& marque) const {
        testsupport::Programme_factice(
            foundation::nom_programme_ftp,
            "if grep -q '" + motif.toUtf8() + "' \"$PIRANDEL_REPERTOIRE_FTP/requete.txt\"; then\n  echo $$ > '" +
                marque.toUtf8() + "'\n  exec sleep 3600\nfi\nexec '" +
                (testsupport::Dossier_programmes() + QStringLiteral("/ftp_transfert")).toUtf8() + "'\n");
        return testsupport::Chemin(QStringLiteral("faux"));
    }
    // How many times `texte` is in `octets`.
    static int Fois(const QByteArray& octets, const QByteArray& texte) { return int(octets.count(texte)); }
    // What confirmed each upload of the label `code` to destination 1 that the work folder's delivery
    // journal notes ("taille", "liste", "presence", "226"; empty for an upload it notes without).
    static QStringList Preuves(const QString& code) {
        QStringList preuves;
        auto journal = transfer::Journal_livraisons::Lit(foundation::REP_TEMP);
        for (const auto& [id, copie] : journal.Copies())
            if (copie.code == code && copie.livree.contains(QStringLiteral("1")))
                preuves << copie.preuves.value(QStringLiteral("1"));
        return preuves;
    }

    testsupport::Serveur_ftp serveur;
    testsupport::Serveur_smtp smtp;
    QString dossier, destination;
    QStringList vus;
};

// A mail server that greets, then answers nothing once spoken to (a server that stops answering in
// the middle of a mail): it makes the mark `marque` when a client speaks, so that the test knows
// the mail is under way. A client that goes away (reset) is let go; the server keeps listening.
// Its address.
QString Serveur_smtp_muet(testsupport::Serveur_local& serveur, const QString& marque) {
    const QString script = QStringLiteral(
        "import os, socket, sys\n"
        "s = socket.socket()\n"
        "s.bind(('127.0.0.1', 0))\n"
        "s.listen(8)\n"
        "print('ECOUTE %d %d' % (s.getsockname()[1], os.getpid()), flush=True)\n"
        "ouvertes = []\n"
        "while True:\n"
        "    c, _ = s.accept()\n"
        "    ouvertes.append(c)\n"
        "    try:\n"
        "        c.sendall(b'220 muet\\r\\n')\n"
        "        if c.recv(1024):\n"
        "            open(sys.argv[1], 'w').write('courriel')\n"
        "    except OSError:\n"
        "        pass\n");
    EXPECT_TRUE(serveur.Demarre(testsupport::Python_systeme(), {QStringLiteral("-c"), script, marque}));
    return serveur.Hote();
}

// A send stopped as a workstation stops (the program killed) before its send's end: after its
// labels reached their destination (while its mail's message waits on the screen, while the upload
// of its DMP file hangs after the labels' systematic .LLB copy went, while the upload of a file
// that waited for the address hangs), or before they reached it, the labels already added to the
// factory's ETIQ.LLB kept by the workstation (while that file's upload hangs, while its mail hangs).
// The labels the destination has are stamped already, those it has not are not; the next send
// delivers each once (the factory's ETIQ.LLB holds each once, one mail carried them) and leaves
// nothing behind; what the stopped send had not done, it does.
TEST_F(Envoi_interrompu, ArreteApresLaLivraisonRienNeRepartDeuxFois) {
    const struct {
        const char* reglage;
        const char* arret;  // the message it is stopped on; else the upload naming `bloque` hangs
        const char* bloque;
        bool livrees;                // whether the labels reached their destination before the stop
        bool courriel_muet = false;  // else it is stopped while its mail hangs
    } cas[] = {
        {"courriel", "1 fichier envoyé en EMAIL à", "", true},
        {"systematique", "", "ETIQ.DMP", false},
        {"attente", "", "AttenteFTP", true},
        {"systematique", "", "ETIQ.LLB", false},
        {"courriel", "", "", false, true},
    };
    int courriels = 0, rang = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.reglage) + " " + c.bloque + (c.courriel_muet ? " courriel muet" : ""));
        // The mails of the rows before (a systematic copy is mailed too).
        courriels = int(smtp.Messages(0, 0).size());
        for (const QString& d : {foundation::REP_TEMP, destination, serveur.Racine()}) {
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        foundation::OraDatabaseOrigEtiq->Execute(QStringLiteral("DELETE FROM VESTRIM_ECHELLE_ETIQ"));
        auto& u = factories::usine;
        u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
        u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
        u.NOM_FICHIER_ETIQ_DEST[1].clear();
        u.ENVOI_SYSTEMATIQUE_LLB = u.ENVOI_EMAIL_CONF_ETIQ[1] = false;
        const QByteArray e1 = Etiquette(QStringLiteral("E22001")), e2 = Etiquette(QStringLiteral("E22002"));
        if (QLatin1String(c.reglage) == QLatin1String("attente")) {
            // A label an earlier send could not upload waits for the address.
            u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
            const QString garde = foundation::REP_TEMP + "garde/";
            QDir().mkpath(garde);
            for (const char* f : {"E22001.LLB", "E22002.LLB"}) QFile::rename(foundation::REP_TEMP + f, garde + f);
            Etiquette(QStringLiteral("E22009"));
            serveur.Refuse_les_envois(true);
            Envoie();
            serveur.Retablit();
            ASSERT_EQ(Etiquettes_en_attente_usine(), QStringList{"E22009\tFR"});
            u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
            for (const char* f : {"E22001.LLB", "E22002.LLB"}) QFile::rename(garde + f, foundation::REP_TEMP + f);
            QDir(garde).removeRecursively();
        }
        const QString marque = dossier + QStringLiteral("arret_") + QString::number(++rang);
        const QString programmes =
            *c.bloque ? Ftp_qui_se_bloque(QLatin1String(c.bloque), marque) : testsupport::Dossier_programmes();
        testsupport::Serveur_local muet;
        const QString serveur_courriel = c.courriel_muet ? Serveur_smtp_muet(muet, marque) : smtp.Adresse();
        {
            testsupport::Enfant enfant(QStringLiteral("envoi_lisle"),
                                       {dossier, QLatin1String(c.reglage), Adresse_ftp(), serveur_courriel,
                                        QString::fromUtf8(c.arret), marque, programmes});
            ASSERT_TRUE(enfant.Attend(marque)) << enfant.Sortie().toStdString();
            enfant.Tue(marque);
        }
        // Stamped as soon as the destination had them, not at the end of the send.
        EXPECT_EQ(Marquee("E22001"), c.livrees);
        EXPECT_EQ(Marquee("E22002"), c.livrees);

        // Started again: the next send.
        Regle(QLatin1String(c.reglage));
        Envoie();
        EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
        EXPECT_TRUE(Marquee("E22001") && Marquee("E22002"));
        EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
        QByteArray recu;
        if (QLatin1String(c.reglage) == QLatin1String("courriel")) {
            const auto mails = smtp.Messages(courriels + 2, 0);
            ASSERT_EQ(mails.size(), courriels + 1) << vus.join('\n').toStdString();
            for (const auto& p : mails.last().pieces_jointes) recu += p.contenu;
            courriels = int(mails.size());
        } else if (QLatin1String(c.reglage) == QLatin1String("systematique")) {
            recu = testsupport::Lit_fichier(serveur.Racine() + "ETIQ.LLB");
            const QByteArray dmp = testsupport::Lit_fichier(serveur.Racine() + "ETIQ.DMP");
            EXPECT_TRUE(dmp.contains("ALIMENT E22001") && dmp.contains("ALIMENT E22002")) << dmp.toStdString();
        } else {
            recu = testsupport::Lit_fichier(destination + "ETIQ.LLB");
            EXPECT_TRUE(Marquee("E22009"));
            EXPECT_TRUE(QFile::exists(serveur.Racine() + "E22009.LLB"));
            courriels = int(smtp.Messages(courriels + 2, 0).size());
        }
        EXPECT_EQ(Fois(recu, e1), 1) << recu.toStdString();
        EXPECT_EQ(Fois(recu, e2), 1) << recu.toStdString();
    }
}

// A send stopped at the box of a label's document for the representatives (its document cannot
// be written: a full disk), once that label reached the factory: in its own file, in the factory's
// ETIQ.LLB with the label before it, in its label tables. Its delivery was noted before its document
// was made: the next send delivers nothing again, though the factory took what it received (its
// files, its rows), and stamps both labels.
TEST_F(Envoi_interrompu, ArreteAuDocumentDesCommerciauxRienNeRepartDeuxFois) {
    for (const char* reglage : {"documents", "documents ETIQ", "documents nutriciel"}) {
        SCOPED_TRACE(reglage);
        for (const QString& d : {foundation::REP_TEMP, destination}) {
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        foundation::OraDatabaseOrigEtiq->Execute(QStringLiteral("DELETE FROM VESTRIM_ECHELLE_ETIQ"));
        Prepare_lisle(dossier, Adresse_ftp(), smtp.Adresse());
        Regle_documents(dossier, QLatin1String(reglage));
        Etiquette(QStringLiteral("E22001"));
        Etiquette(QStringLiteral("E22002"));
        for (const char* code : {"E22001", "E22002"})
            foundation::OraDatabaseOrigEtiq->Execute(
                QStringLiteral("INSERT INTO VESTRIM_ECHELLE_ETIQ (Code_usine, Code_etiquette, Langue, "
                               "ENVOI_COMMERCIAUX) VALUES (22,?,'FR',1)"),
                {QLatin1String(code)});
        // E22002's document cannot be written into the work folder.
        QDir().mkpath(foundation::REP_TEMP + "E22002.rtf");
        const QString marque =
            dossier + QStringLiteral("arret_") + QString::fromLatin1(reglage).split(QLatin1Char(' ')).last();
        {
            testsupport::Enfant enfant(QStringLiteral("envoi_lisle"),
                                       {dossier, QLatin1String(reglage), Adresse_ftp(), smtp.Adresse(),
                                        QStringLiteral("Impossible de créer le fichier ") + foundation::REP_TEMP +
                                            QStringLiteral("E22002.rtf"),
                                        marque});
            ASSERT_TRUE(enfant.Attend(marque)) << enfant.Sortie().toStdString();
            enfant.Tue(marque);
        }
        QDir(foundation::REP_TEMP + "E22002.rtf").removeRecursively();
        // What the factory received, as it stands after the stop; then the factory takes it.
        QByteArray recu;
        if (QLatin1String(reglage) == QLatin1String("documents nutriciel")) {
            for (auto r = foundation::OraDatabaseDestEtiq[1]->Requete(
                     QStringLiteral("SELECT CD_FORM FROM movane.impetiq ORDER BY CD_FORM"));
                 !r->Fin(); r->Suivant())
                recu += r->Valeur(0).toString().toLatin1() + ' ';
            static_cast<void>(
                foundation::OraDatabaseDestEtiq[1]->Execute(QStringLiteral("DELETE FROM movane.impetiq")));
        } else {
            for (const QString& f : QDir(destination).entryList(QDir::Files)) {
                recu += testsupport::Lit_fichier(destination + f);
                QFile::remove(destination + f);
            }
        }
        EXPECT_TRUE(recu.contains("E22001") && recu.contains("E22002")) << recu.toStdString();

        // Started again: the next send.
        Envoie();
        EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
        EXPECT_TRUE(Marquee("E22001") && Marquee("E22002"));
        EXPECT_TRUE(QDir(destination).entryList(QDir::Files).isEmpty())
            << QDir(destination).entryList(QDir::Files).join(' ').toStdString();
        if (QLatin1String(reglage) == QLatin1String("documents nutriciel")) {
            auto r = foundation::OraDatabaseDestEtiq[1]->Requete(QStringLiteral("SELECT COUNT(*) FROM movane.impetiq"));
            EXPECT_EQ(r->Valeur(0).toInt(), 0);
        }
        EXPECT_TRUE(vus.filter(QRegularExpression(QStringLiteral("pas envoyées? de nouveau"))).size() > 0)
            << vus.join('\n').toStdString();
        foundation::OraDatabaseDestEtiq[1].reset();
        auto& u = factories::usine;
        u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
        u.NOM_FICHIER_ETIQ_DEST[1].clear();
        u.ENVOI_AUTO_FICHIER_DOC = false;
    }
}

// A bag label that reached the bulk destination while the bag one's server refused it waits for that
// server; chosen again in the same text, it leaves with the next send, the server back. Its
// representative got its document when the bulk destination took it, and does not get that text a
// second time.
TEST_F(Envoi_interrompu, EtiquetteSacChoisieDeNouveauUnSeulDocument) {
    Regle_documents(dossier, QStringLiteral("documents"));
    auto& u = factories::usine;
    u.DIFF_DEST_ETIQ_VRAC_SAC = true;
    u.DEST_ETIQ_SAC_SUR_VRAC = true;
    u.TYPE_DEST_ETIQ[2] = QStringLiteral("FTP");
    u.FORMAT_FICHIER_ETIQ_DEST[2] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[2] = dossier + QStringLiteral("sac/");
    u.FTP_FICHIER_ETIQ_DEST[2] = Adresse_ftp();
    Documents_voulus({"22904"});
    Etiquette(QStringLiteral("22904"), QStringLiteral("Protéine brute 16 %"), 3, QStringLiteral("FR"),
              QStringLiteral("S"));
    serveur.Refuse_les_envois(true);
    Envoie();
    EXPECT_TRUE(QFile::exists(destination + "22904.LLB"));
    EXPECT_EQ(Pieces_recues().value("22904.rtf"), 1) << vus.join('\n').toStdString();

    serveur.Retablit();
    Etiquette(QStringLiteral("22904"), QStringLiteral("Protéine brute 16 %"), 3, QStringLiteral("FR"),
              QStringLiteral("S"));
    Envoie();
    EXPECT_TRUE(QFile::exists(serveur.Racine() + "22904.LLB")) << vus.join('\n').toStdString();
    EXPECT_EQ(Pieces_recues().value("22904.rtf"), 0) << vus.join('\n').toStdString();
    EXPECT_TRUE(Marquee(QStringLiteral("22904")));
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
}

// A bag label that also goes to the bulk destination, whose labels gather in one file on a server
// (ETIQ.LLB, or a label printer's ETIQ.NC, which is written anew from its labels): it reaches the bag
// destination's folder, with its representative's document, while that server refuses it. The server
// back, the next send of another label carries it in that file: its representative does not get its
// document a second time.
class Envoi_interrompu_format : public Envoi_interrompu, public ::testing::WithParamInterface<const char*> {};

TEST_P(Envoi_interrompu_format, EtiquetteSacEnAttenteDansLeFichierCommunUnSeulDocument) {
    Regle_documents(dossier, QStringLiteral("documents"));
    auto& u = factories::usine;
    u.DIFF_DEST_ETIQ_VRAC_SAC = true;
    u.DEST_ETIQ_SAC_SUR_VRAC = true;
    Regle(QStringLiteral("ftp etiq"));
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QLatin1String(GetParam());
    u.TYPE_DEST_ETIQ[2] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[2] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[2] = dossier + QStringLiteral("sac/");
    QDir().mkpath(u.CHEMIN_FICHIER_ETIQ_DEST[2]);
    Documents_voulus({"22904", "E22005"});
    Etiquette(QStringLiteral("22904"), QStringLiteral("Protéine brute 16 %"), 3, QStringLiteral("FR"),
              QStringLiteral("S"));
    serveur.Refuse_les_envois(true);
    Envoie();
    EXPECT_TRUE(QFile::exists(u.CHEMIN_FICHIER_ETIQ_DEST[2] + "22904.LLB"));
    ASSERT_EQ(Etiquettes_en_attente_usine(), QStringList{"22904\tFR"});
    EXPECT_EQ(Pieces_recues().value("22904.rtf"), 1) << vus.join('\n').toStdString();

    serveur.Retablit();
    Etiquette(QStringLiteral("E22005"));
    Envoie();
    EXPECT_TRUE(testsupport::Lit_fichier(serveur.Racine() + "ETIQ." + GetParam()).contains("22904"))
        << vus.join('\n').toStdString();
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
    const QHash<QString, int> documents = Pieces_recues();
    EXPECT_EQ(documents.value("22904.rtf"), 0) << vus.join('\n').toStdString();
    EXPECT_EQ(documents.value("E22005.rtf"), 1) << vus.join('\n').toStdString();
    EXPECT_TRUE(Marquee(QStringLiteral("22904")) && Marquee(QStringLiteral("E22005")));
}

INSTANTIATE_TEST_SUITE_P(Formats, Envoi_interrompu_format, ::testing::Values("LLB", "NC"));

// A bag label waits for its bag destination's server while the bulk destination takes its labels by
// mail. The next send, the server back, mails another label; the waiting file leaves at its end,
// after that mail: the bag label's representative gets its document all the same.
TEST_F(Envoi_interrompu, EtiquetteEnAttentePartieApresUnCourrielASonDocument) {
    Regle_documents(dossier, QStringLiteral("documents"));
    auto& u = factories::usine;
    u.DIFF_DEST_ETIQ_VRAC_SAC = true;
    u.DEST_ETIQ_SAC_SUR_VRAC = false;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("EMAIL");
    u.TYPE_DEST_ETIQ[2] = QStringLiteral("FTP");
    u.FORMAT_FICHIER_ETIQ_DEST[2] = QStringLiteral("LLB");
    u.FTP_FICHIER_ETIQ_DEST[2] = Adresse_ftp();
    u.CHEMIN_FICHIER_ETIQ_DEST[2] = dossier + QStringLiteral("sac/");
    QDir().mkpath(u.CHEMIN_FICHIER_ETIQ_DEST[2]);
    Documents_voulus({"22904", "E22005"});
    Etiquette(QStringLiteral("22904"), QStringLiteral("Protéine brute 16 %"), 3, QStringLiteral("FR"),
              QStringLiteral("S"));
    serveur.Refuse_les_envois(true);
    Envoie();
    ASSERT_EQ(Etiquettes_en_attente_usine(), QStringList{"22904\tFR"}) << vus.join('\n').toStdString();
    static_cast<void>(smtp.Prend_messages());

    serveur.Retablit();
    Etiquette(QStringLiteral("E22005"));
    Envoie();
    EXPECT_TRUE(QFile::exists(serveur.Racine() + "22904.LLB")) << vus.join('\n').toStdString();
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
    const QHash<QString, int> documents = Pieces_recues();
    EXPECT_EQ(documents.value("22904.rtf"), 1) << vus.join('\n').toStdString();
    EXPECT_EQ(documents.value("E22005.rtf"), 1) << vus.join('\n').toStdString();
    EXPECT_TRUE(Marquee(QStringLiteral("22904")) && Marquee(QStringLiteral("E22005")));
}

// A label waits for its server in ETIQ.LLB, and its correction, sent while the server still refuses,
// is added to that file after it. The server back, the file leaves with both texts: the label's
// representative gets the document of the correction alone.
TEST_F(Envoi_interrompu, FichierEnAttenteDeuxTextesDocumentDuDernier) {
    Regle_documents(dossier, QStringLiteral("documents"));
    Regle(QStringLiteral("ftp etiq"));
    foundation::OraDatabaseOrigEtiq->Execute(
        QStringLiteral("INSERT INTO VESTRIM_ECHELLE_ETIQ (Code_usine, Code_etiquette, Langue, ENVOI_COMMERCIAUX) "
                       "VALUES (22,'E22001','FR',1)"));
    serveur.Refuse_les_envois(true);
    Etiquette(QStringLiteral("E22001"), QStringLiteral("Protéine brute 16 %"));
    Envoie();
    Etiquette(QStringLiteral("E22001"), QStringLiteral("Protéine brute 18 %"));
    Envoie();
    ASSERT_EQ(Etiquettes_en_attente_usine(), QStringList{"E22001\tFR"});
    EXPECT_TRUE(smtp.Prend_messages().isEmpty()) << vus.join('\n').toStdString();

    serveur.Retablit();
    Envoie();
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
    const QByteArray recu = testsupport::Lit_fichier(serveur.Racine() + "ETIQ.LLB");
    EXPECT_TRUE(recu.contains("brute 16 %") && recu.contains("brute 18 %")) << recu.toStdString();
    QByteArrayList documents;
    for (const auto& c : smtp.Prend_messages())
        for (const auto& p : c.pieces_jointes)
            if (p.nom == QLatin1String("E22001.rtf")) documents << p.contenu;
    ASSERT_EQ(documents.size(), 1) << vus.join('\n').toStdString();
    EXPECT_TRUE(documents[0].contains("brute 18 %") && !documents[0].contains("brute 16 %"))
        << documents[0].toStdString();
}

// A factory that takes its labels by mail, the mail server down: the labels stay, undelivered, and
// their representative gets no document of them (it would get it again with the next send). The
// server back, the next send delivers them and the representative gets each document once.
TEST_F(Envoi_interrompu, CourrielDeLUsineNonPartiPasDeDocument) {
    Regle_documents(dossier, QStringLiteral("documents"));
    factories::usine.TYPE_DEST_ETIQ[1] = QStringLiteral("EMAIL");
    foundation::OraDatabaseOrigEtiq->Execute(
        QStringLiteral("INSERT INTO VESTRIM_ECHELLE_ETIQ (Code_usine, Code_etiquette, Langue, ENVOI_COMMERCIAUX) "
                       "VALUES (22,'E22001','FR',1)"));
    Etiquette(QStringLiteral("E22001"));
    {
        const testsupport::Port_ferme ferme;
        foundation::configuration_site.ADRESSE_SMTP = QStringLiteral("127.0.0.1:") + QString::number(ferme.Numero());
        Envoie();
    }
    EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
    EXPECT_TRUE(foundation::Courriels_en_attente(QStringLiteral("document")).empty()) << vus.join('\n').toStdString();

    foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
    Envoie();
    EXPECT_TRUE(Reste().isEmpty()) << vus.join('\n').toStdString();
    QStringList recus;
    for (const auto& c : smtp.Prend_messages())
        for (const auto& p : c.pieces_jointes) recus << c.Entete("to") + QLatin1Char(' ') + p.nom;
    recus.sort();
    EXPECT_EQ(recus, (QStringList{"etiquettes@lisle.fr E22001.LLB", "yann@moulin.fr E22001.rtf"}));
}

// A send stopped between the notes of the labels of one file it delivered (the factory's ETIQ.LLB
// holds E22001 and E22002, the journal notes E22001's delivery, not E22002's: a workstation shut
// down between the two): the file reached the factory with both, and the next send adds neither
// again; both are stamped.
TEST_F(Envoi_interrompu, FichierCommunLivreUneSeuleLivraisonNotee) {
    factories::usine.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    const QByteArray e1 = Etiquette(QStringLiteral("E22001")), e2 = Etiquette(QStringLiteral("E22002"));
    {
        auto journal = transfer::Journal_livraisons::Lit(foundation::REP_TEMP);
        ASSERT_TRUE(journal.Ouvre());
        QStringList copies;
        for (const char* code : {"E22001", "E22002"}) {
            const QString nom = QLatin1String(code) + QStringLiteral(".LLB");
            const auto f = transfer::Empreinte(foundation::REP_TEMP + nom);
            ASSERT_TRUE(f);
            const transfer::Copie_notee* c =
                journal.Inscrit(nom, *f, QLatin1String(code), QStringLiteral("FR"), {QStringLiteral("1")});
            ASSERT_TRUE(c);
            copies << c->id;
        }
        const QByteArray etiq = e1 + e2;
        ASSERT_TRUE(journal.Note_ajout(
            {destination + "ETIQ.LLB", -1, transfer::Empreinte_octets(etiq), QStringLiteral("1"), copies}));
        testsupport::Ecrit_fichier(destination + "ETIQ.LLB", etiq);
        ASSERT_TRUE(journal.Note_livree(copies[0], QStringLiteral("1")));
    }
    Envoie();
    const QByteArray recu = testsupport::Lit_fichier(destination + "ETIQ.LLB");
    EXPECT_EQ(Fois(recu, e1), 1) << recu.toStdString();
    EXPECT_EQ(Fois(recu, e2), 1) << recu.toStdString();
    EXPECT_TRUE(Marquee("E22001") && Marquee("E22002"));
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
}

// A send stopped once the workstation had added the labels to the factory's ETIQ.LLB, at each step of
// its upload (the server may have it whole already), then the labels transferred again before the
// next send (E22001 as it was, E22002 corrected): their files are new copies of them. The labels the
// stopped send added stay in the file, which the next send carries on: the server's ETIQ.LLB only
// grows, and holds E22001 once, E22002's first text at most once and before its new text, once.
TEST_F(Envoi_interrompu, ArreteAvantLEnvoiDuFichierCommunEtiquettesTransfereesDeNouveau) {
    using testsupport::simulation::Arret_ftp;
    Regle(QStringLiteral("ftp etiq"));
    int rang = 0;
    for (const Arret_ftp point : testsupport::simulation::Arrets_ftp()) {
        SCOPED_TRACE(testsupport::simulation::Nom_arret_ftp(point).toStdString());
        for (const QString& d : {foundation::REP_TEMP, destination, serveur.Racine()}) {
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        const QByteArray e1 = Etiquette(QStringLiteral("E22001"));
        const QByteArray ancien = Etiquette(QStringLiteral("E22002"));
        const QString marque = dossier + QStringLiteral("arret_commun_") + QString::number(++rang);
        {
            testsupport::Enfant enfant(
                QStringLiteral("envoi_lisle"),
                {dossier, QStringLiteral("ftp etiq"), Adresse_ftp(), smtp.Adresse(), QString(), marque,
                 testsupport::simulation::Programmes_ftp_arretes(QStringLiteral("PUT"), 1, marque, point)});
            ASSERT_TRUE(enfant.Attend(marque)) << enfant.Sortie().toStdString();
            enfant.Tue(marque);
        }
        const QByteArray apres_arret = testsupport::Lit_fichier(serveur.Racine() + "ETIQ.LLB");
        EXPECT_EQ(Etiquette(QStringLiteral("E22001")), e1);
        const QByteArray nouveau = Etiquette(QStringLiteral("E22002"), QStringLiteral("Protéine brute 17 %"));
        Envoie();
        const QByteArray recu = testsupport::Lit_fichier(serveur.Racine() + "ETIQ.LLB");
        if (point == Arret_ftp::Apres_envoi) {
            EXPECT_TRUE(recu.startsWith(apres_arret)) << recu.toStdString();
        }
        EXPECT_EQ(Fois(recu, e1), 1) << recu.toStdString();
        EXPECT_LE(Fois(recu, ancien), 1) << recu.toStdString();
        EXPECT_EQ(Fois(recu, nouveau), 1) << recu.toStdString();
        EXPECT_LT(recu.indexOf(ancien), recu.indexOf(nouveau)) << recu.toStdString();
        EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
        EXPECT_TRUE(Marquee("E22001") && Marquee("E22002"));
    }
}

class Envoi_ftp : public Envoi_interrompu {
protected:
    void SetUp() override {
        Envoi_interrompu::SetUp();
        factories::usine.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    }
    // A stand-in of the FTP transfer program that does the real upload, then, on the first request
    // naming `motif`, writes `nouveau` over the work folder's label file `fichier`: a second
    // workstation on a shared work folder, or a transfer of the same label, while the upload runs.
    void Ecrit_pendant_l_envoi(const QString& motif, const QString& fichier, const QByteArray& nouveau) {
        const QString texte = testsupport::Chemin(QStringLiteral("nouveau.LLB"));
        testsupport::Ecrit_fichier(texte, nouveau);
        const QByteArray drapeau = testsupport::Chemin(QStringLiteral("deja_ecrit")).toUtf8();
        testsupport::Programme_factice(
            foundation::nom_programme_ftp,
            "if [ ! -e '" + drapeau + "' ] && grep -q '" + motif.toUtf8() +
                "' \"$PIRANDEL_REPERTOIRE_FTP/requete.txt\"; then ecrit=1; fi\n'" +
                (testsupport::Dossier_programmes() + QStringLiteral("/ftp_transfert")).toUtf8() +
                "'\ncode=$?\nif [ -n \"$ecrit\" ]; then\n  : > '" + drapeau + "'\n  cat '" + texte.toUtf8() + "' > '" +
                (foundation::REP_TEMP + fichier).toUtf8() + "'\nfi\nexit $code\n");
        foundation::repertoire_programme = testsupport::Chemin(QStringLiteral("faux"));
    }
};

// A label file written anew in the work folder while its upload runs, one file per label and the
// labels gathered in ETIQ.LLB alike: the factory has the text that left, the label is stamped, and
// the new text stays in the work folder, said, to leave with the next send, which gives the factory
// the new text last. The same while an upload the server refuses runs: the text that waits for the
// address is said to wait, never to have left, and the label is not stamped. No text is removed
// unsent.
TEST_F(Envoi_ftp, EcriteDeNouveauPendantSonEnvoi) {
    const struct {
        const char* nom;
        bool refuse;
    } cas[] = {{"", false}, {"ETIQ", false}, {"", true}, {"ETIQ", true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.nom) + (c.refuse ? " envoi refusé" : ""));
        for (const QString& d : {foundation::REP_TEMP, destination, serveur.Racine(), testsupport::Chemin("faux")})
            QDir(d).removeRecursively();
        QFile::remove(testsupport::Chemin(QStringLiteral("deja_ecrit")));
        for (const QString& d : {foundation::REP_TEMP, destination, serveur.Racine()}) QDir().mkpath(d);
        foundation::OraDatabaseOrigEtiq->Execute(QStringLiteral("DELETE FROM VESTRIM_ECHELLE_ETIQ"));
        factories::usine.NOM_FICHIER_ETIQ_DEST[1] = QLatin1String(c.nom);
        const QString distant = *c.nom ? QStringLiteral("ETIQ.LLB") : QStringLiteral("E22001.LLB");
        const QByteArray nouveau = Etiquette(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %"), 4);
        const QByteArray ancien = Etiquette(QStringLiteral("E22001"));
        Ecrit_pendant_l_envoi(distant, QStringLiteral("E22001.LLB"), nouveau);

        serveur.Refuse_les_envois(c.refuse);
        Envoie();
        if (c.refuse) {
            EXPECT_FALSE(QFile::exists(serveur.Racine() + distant));
            EXPECT_EQ(Etiquettes_en_attente_usine(), QStringList{"E22001\tFR"});
        } else {
            EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + distant), ancien);
        }
        EXPECT_EQ(Marquee("E22001"), !c.refuse);
        EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
        EXPECT_EQ(testsupport::Lit_fichier(foundation::REP_TEMP + "E22001.LLB"), nouveau);
        EXPECT_TRUE(vus.contains("L'étiquette E22001 a été écrite de nouveau dans " + foundation::REP_TEMP +
                                 "E22001.LLB pendant son envoi : c'est le texte d'avant qui " +
                                 (c.refuse ? "attend son envoi FTP" : "est parti") + ". Le nouveau reste dans " +
                                 foundation::REP_TEMP + " et partira au prochain envoi."))
            << vus.join('\n').toStdString();

        serveur.Retablit();
        foundation::repertoire_programme = testsupport::Dossier_programmes();
        Envoie();
        const QByteArray recu = testsupport::Lit_fichier(serveur.Racine() + distant);
        EXPECT_TRUE(recu.endsWith(nouveau)) << recu.toStdString();
        EXPECT_EQ(recu, *c.nom ? ancien + nouveau : nouveau);
        EXPECT_TRUE(Marquee("E22001"));
        EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
        EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
    }
}

// A copy whose send failed stays in this workstation's work folder while another workstation sends
// the same label and stamps it (the stamps are one table for all): the next send here delivers the
// copy it never delivered, never takes it for one already sent, and says nothing of the kind. The
// label's stamp then says the text the factory holds last: this copy's, taken at 09:05.
TEST_F(Envoi_interrompu, CopieNonLivreeIciEtiquetteMarqueeAilleurs) {
    testsupport::Ecrit_fichier(dossier + QStringLiteral("fichier"), "pas un dossier");
    factories::usine.CHEMIN_FICHIER_ETIQ_DEST[1] = dossier + QStringLiteral("fichier/etiquettes/");
    const QByteArray ici = Etiquette(QStringLiteral("E22001"), QStringLiteral("Protéine brute 18 %"));
    Envoie();
    EXPECT_FALSE(Marquee("E22001"));
    EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});

    // The other workstation sends the label, a minute later.
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 6)));
    ASSERT_TRUE(labels::Enregistre_date_envoi_etiquette(factories::CODE_USINE, "E22001", "FR"));

    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 7)));
    factories::usine.CHEMIN_FICHIER_ETIQ_DEST[1] = destination;
    Envoie();
    EXPECT_EQ(testsupport::Lit_fichier(destination + "E22001.LLB"), ici);
    EXPECT_TRUE(Reste().isEmpty());
    EXPECT_TRUE(vus.filter(QStringLiteral("déjà été envoyée")).isEmpty()) << vus.join('\n').toStdString();
    EXPECT_EQ(labels::Renvoie_date_envoi_etiquette(factories::CODE_USINE, "E22001", "FR"),
              QDateTime(QDate(2026, 12, 14), QTime(9, 5)));
}

// A factory whose label file names carry the version, its FTP server refusing: version 3 waits as
// E22001_3.LLB. The label is corrected to version 4 and sent once the server takes files again, or
// while it still refuses them: version 3 is withdrawn from the queue when version 4 reaches the
// server or waits for it, the user told, and never reaches the factory after it; the label is
// stamped by version 4's delivery and no message says the waiting label left. A code holding
// blanks, a slash, dots and an accent goes the same way.
TEST_F(Envoi_ftp, VersionEnAttenteRemplaceeParLaNouvelle) {
    factories::usine.VERSION_DANS_NOM_ETIQUETTE[1] = true;
    const struct {
        const char* code;
        const char* fichier;  // its file's name at the server, without its version
        bool serveur_revenu;
    } cas[] = {
        {"E22001", "E22001", true},
        {"E22001", "E22001", false},
        {"E 22/0.1é", "E 22_0.1é", true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.code) + (c.serveur_revenu ? " serveur revenu" : " serveur toujours en panne"));
        for (const QString& d : {foundation::REP_TEMP, serveur.Racine()}) {
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        foundation::OraDatabaseOrigEtiq->Execute(QStringLiteral("DELETE FROM VESTRIM_ECHELLE_ETIQ"));
        const QString code = QString::fromUtf8(c.code), fichier = QString::fromUtf8(c.fichier);
        const QString attente = transfer::Dossier_attente_ftp(Adresse_ftp());
        serveur.Refuse_les_envois(true);
        const QByteArray v3 = Etiquette(code);
        Envoie();
        ASSERT_TRUE(QFile::exists(attente + fichier + "_3.LLB")) << vus.join('\n').toStdString();
        EXPECT_FALSE(Marquee(code));

        const QByteArray v4 = Etiquette(code, QStringLiteral("Protéine brute 17 %"), 4);
        if (c.serveur_revenu) serveur.Retablit();
        Envoie();
        const QString retrait = "L'étiquette " + code +
                                ", en attente d'envoi FTP depuis un envoi précédent dans le fichier " + fichier +
                                "_3.LLB, est remplacée par son texte de cet envoi : ce fichier est retiré de la file "
                                "d'attente et ne partira pas.";
        EXPECT_TRUE(vus.contains(retrait)) << vus.join('\n').toStdString();
        EXPECT_TRUE(vus.filter(QStringLiteral("est partie")).isEmpty()) << vus.join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(attente + fichier + "_3.LLB"));
        EXPECT_FALSE(QFile::exists(serveur.Racine() + fichier + "_3.LLB"));
        if (!c.serveur_revenu) {
            EXPECT_FALSE(Marquee(code));
            EXPECT_TRUE(QFile::exists(attente + fichier + "_4.LLB"));
            serveur.Retablit();
            Envoie();
        }
        EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + fichier + "_4.LLB"), v4);
        EXPECT_FALSE(QFile::exists(serveur.Racine() + fichier + "_3.LLB"));
        EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files), QStringList{fichier + "_4.LLB"});
        EXPECT_TRUE(Marquee(code));
        EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
        EXPECT_TRUE(Reste().isEmpty());
        static_cast<void>(v3);
    }
}

// The same, the waiting version 3 unable to leave the queue (its folder read-only): the user is
// told to take it out before the next send, and this send does not upload it after version 4
// either; the label is stamped by version 4's delivery, and no message says that it is not, nor
// that version 3 left.
TEST_F(Envoi_ftp, VersionEnAttenteQuiNePeutQuitterLaFile) {
    if (const QString raison = testsupport::Montage_indisponible(); !raison.isEmpty())
        GTEST_SKIP() << raison.toStdString();
    factories::usine.VERSION_DANS_NOM_ETIQUETTE[1] = true;
    const QString attente = transfer::Dossier_attente_ftp(Adresse_ftp());
    serveur.Refuse_les_envois(true);
    Etiquette(QStringLiteral("E22001"));
    Envoie();
    ASSERT_TRUE(QFile::exists(attente + "E22001_3.LLB")) << vus.join('\n').toStdString();

    const QByteArray v4 = Etiquette(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %"), 4);
    serveur.Retablit();
    {
        const testsupport::Dossier_lecture_seule lecture_seule(attente);
        ASSERT_TRUE(lecture_seule.Erreur().isEmpty()) << lecture_seule.Erreur().toStdString();
        Envoie();
    }
    EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files), QStringList{"E22001_4.LLB"});
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001_4.LLB"), v4);
    EXPECT_TRUE(Marquee("E22001"));
    EXPECT_EQ(vus.filter(QStringLiteral("retirez-le avant le prochain envoi, qui l'enverrait après le nouveau")).size(),
              1)
        << vus.join('\n').toStdString();
    EXPECT_TRUE(vus.filter(QStringLiteral("est partie")).isEmpty()) << vus.join('\n').toStdString();
    EXPECT_TRUE(vus.filter(QStringLiteral("pas marquée envoyée")).isEmpty()) << vus.join('\n').toStdString();
    EXPECT_TRUE(Reste().isEmpty());
}

// A file waiting for the address carries two labels (ETIQ.LLB, the destination's name then); the
// name has since been cleared (one file per label) and one label is sent anew: the waiting file,
// which would give the factory the older text after the newer one, is withdrawn; the other label
// it carried goes back into the work folder, said, and leaves with the next send. Each label
// reaches the server once, in its latest text.
TEST_F(Envoi_ftp, FichierEnAttenteDeDeuxEtiquettesRemplacePourLUne) {
    factories::usine.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    serveur.Refuse_les_envois(true);
    Etiquette(QStringLiteral("E22001"));
    const QByteArray e2 = Etiquette(QStringLiteral("E22002"));
    Envoie();
    const QString attente = transfer::Dossier_attente_ftp(Adresse_ftp());
    ASSERT_TRUE(QFile::exists(attente + "ETIQ.LLB"));
    ASSERT_EQ(Etiquettes_en_attente_usine(), (QStringList{"E22001\tFR", "E22002\tFR"}));

    factories::usine.NOM_FICHIER_ETIQ_DEST[1].clear();
    serveur.Retablit();
    const QByteArray v4 = Etiquette(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %"), 4);
    Envoie();
    EXPECT_TRUE(
        vus.contains("L'étiquette E22001, en attente d'envoi FTP depuis un envoi précédent dans le fichier "
                     "ETIQ.LLB, est remplacée par son texte de cet envoi : ce fichier est retiré de la file "
                     "d'attente et ne partira pas. Les étiquettes E22002 qu'il portait aussi sont remises dans " +
                     foundation::REP_TEMP + " et partiront au prochain envoi."))
        << vus.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(serveur.Racine() + "ETIQ.LLB"));
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001.LLB"), v4);
    EXPECT_TRUE(Marquee("E22001"));
    EXPECT_FALSE(Marquee("E22002"));
    EXPECT_EQ(Reste(), QStringList{"E22002.LLB"});
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());

    Envoie();
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22002.LLB"), e2);
    EXPECT_TRUE(Marquee("E22002"));
    EXPECT_TRUE(Reste().isEmpty());
    EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files), (QStringList{"E22001.LLB", "E22002.LLB"}));
}

// The same with one label in two languages: the waiting ETIQ.LLB carries E22001 in French and in
// English, and the French text alone is corrected and sent anew. The file is withdrawn all the same
// (its English text is another label, which does not keep the old French one in the queue), the
// English text goes back into the work folder and leaves with the next send; the old French text
// never reaches the factory.
TEST_F(Envoi_ftp, FichierEnAttenteDUneEtiquetteEnDeuxLanguesRemplacePourLUne) {
    factories::usine.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    serveur.Refuse_les_envois(true);
    const QByteArray v3 = Etiquette(QStringLiteral("E22001"));
    const QByteArray anglais = Etiquette(QStringLiteral("E22001"), QStringLiteral("Crude protein 16 %"), 3, "EN");
    Envoie();
    const QString attente = transfer::Dossier_attente_ftp(Adresse_ftp());
    ASSERT_TRUE(QFile::exists(attente + "ETIQ.LLB"));
    ASSERT_EQ(Etiquettes_en_attente_usine(), (QStringList{"E22001\tFR", "E22001\tEN"}));

    factories::usine.NOM_FICHIER_ETIQ_DEST[1].clear();
    serveur.Retablit();
    const QByteArray v4 = Etiquette(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %"), 4);
    Envoie();
    EXPECT_TRUE(
        vus.contains("L'étiquette E22001, en attente d'envoi FTP depuis un envoi précédent dans le fichier "
                     "ETIQ.LLB, est remplacée par son texte de cet envoi : ce fichier est retiré de la file "
                     "d'attente et ne partira pas. Les étiquettes E22001 (EN) qu'il portait aussi sont remises dans " +
                     foundation::REP_TEMP + " et partiront au prochain envoi."))
        << vus.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(serveur.Racine() + "ETIQ.LLB"));
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001.LLB"), v4);
    EXPECT_TRUE(Marquee("E22001"));
    EXPECT_FALSE(Marquee("E22001", "EN"));
    EXPECT_EQ(Reste(), QStringList{"E22001_EN.LLB"});
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());

    Envoie();
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001_EN.LLB"), anglais);
    EXPECT_TRUE(Marquee("E22001", "EN"));
    EXPECT_TRUE(Reste().isEmpty());
    EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files), (QStringList{"E22001.LLB", "E22001_EN.LLB"}));
    // Neither file the factory holds carries the French text before its correction.
    for (const QString& f : QDir(serveur.Racine()).entryList(QDir::Files))
        EXPECT_FALSE(testsupport::Lit_fichier(serveur.Racine() + f).contains(v3)) << f.toStdString();
}

// A label printer's ETIQ.ETI and the labels' systematic .LLB copy in ETIQ.LLB, uploaded to one
// server, both wait with E22001 and E22002. E22001 corrected and sent alone: ETIQ.LLB leaves with
// both labels, ETIQ.ETI is withdrawn for E22001's older text and E22002 put back into the work folder,
// for the label printer alone: it is not stamped, since the printer still misses it. The next send
// gives it the printer's file, never the .LLB copy a second time, and stamps it.
TEST_F(Envoi_ftp, RemiseDansLeDossierPourUneDestinationSeulement) {
    auto& u = factories::usine;
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETI");
    u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    u.ENVOI_SYSTEMATIQUE_LLB = true;
    serveur.Refuse_les_envois(true);
    Etiquette(QStringLiteral("E22001"));
    const QByteArray e2 = Etiquette(QStringLiteral("E22002"));
    Envoie();
    const QString attente = transfer::Dossier_attente_ftp(Adresse_ftp());
    ASSERT_TRUE(QFile::exists(attente + "ETIQ.LLB") && QFile::exists(attente + "ETIQ.ETI"));

    serveur.Retablit();
    Etiquette(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %"), 4);
    Envoie();
    EXPECT_EQ(Fois(testsupport::Lit_fichier(serveur.Racine() + "ETIQ.LLB"), e2), 1);
    const QByteArray eti = testsupport::Lit_fichier(serveur.Racine() + "ETIQ.ETI");
    EXPECT_FALSE(eti.contains("ALIMENT E22002")) << eti.toStdString();
    EXPECT_EQ(Reste(), QStringList{"E22002.LLB"});
    EXPECT_TRUE(Marquee("E22001"));
    EXPECT_FALSE(Marquee("E22002"));

    Envoie();
    EXPECT_EQ(Fois(testsupport::Lit_fichier(serveur.Racine() + "ETIQ.LLB"), e2), 1);
    EXPECT_TRUE(testsupport::Lit_fichier(serveur.Racine() + "ETIQ.ETI").contains("ALIMENT E22002"));
    EXPECT_TRUE(Marquee("E22002"));
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
}

// The bulk labels gathered in ETIQ.LLB and the bag labels each in a file of its own, uploaded to one
// server, a bag label going to both: both files wait with it. Corrected, it is sent again to a
// server that turns out to refuse renames: the first rename refused is taken for a passing refusal,
// its file waits again (ETIQ.LLB now carrying the new text after the old), the second goes up under
// its final name. ETIQ.LLB is never withdrawn for the old text it carries first: each file leaves,
// ETIQ.LLB with each text once, the new one last.
TEST_F(Envoi_ftp, FichierEnAttenteQuiPorteAussiLeNouveauTexteNonRetire) {
    auto& u = factories::usine;
    u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    u.DIFF_DEST_ETIQ_VRAC_SAC = u.DEST_ETIQ_SAC_SUR_VRAC = true;
    u.TYPE_DEST_ETIQ[2] = QStringLiteral("FTP");
    u.FORMAT_FICHIER_ETIQ_DEST[2] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[2] = dossier + QStringLiteral("sac/");
    QDir().mkpath(u.CHEMIN_FICHIER_ETIQ_DEST[2]);
    u.FTP_FICHIER_ETIQ_DEST[2] = u.FTP_FICHIER_ETIQ_DEST[1];
    serveur.Refuse_les_envois(true);
    const QByteArray v1 =
        Etiquette(QStringLiteral("229011"), QStringLiteral("Protéine brute 16 %"), 3, QStringLiteral("FR"), "S");
    Envoie();
    const QString attente = transfer::Dossier_attente_ftp(Adresse_ftp());
    ASSERT_TRUE(QFile::exists(attente + "ETIQ.LLB") && QFile::exists(attente + "229011.LLB"))
        << QDir(attente).entryList(QDir::Files).join(' ').toStdString() << vus.join('\n').toStdString();

    serveur.Comportement("renommage-interdit");
    const QByteArray v2 =
        Etiquette(QStringLiteral("229011"), QStringLiteral("Protéine brute 17 %"), 4, QStringLiteral("FR"), "S");
    Envoie();
    EXPECT_TRUE(vus.filter(QStringLiteral("dans le fichier ETIQ.LLB")).isEmpty()) << vus.join('\n').toStdString();

    Envoie();
    EXPECT_TRUE(vus.filter(QStringLiteral("dans le fichier ETIQ.LLB")).isEmpty()) << vus.join('\n').toStdString();
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "229011.LLB"), v2);
    const QByteArray etiq = testsupport::Lit_fichier(serveur.Racine() + "ETIQ.LLB");
    EXPECT_EQ(Fois(etiq, v1), 1) << etiq.toStdString();
    EXPECT_EQ(Fois(etiq, v2), 1) << etiq.toStdString();
    EXPECT_LT(etiq.indexOf(v1), etiq.indexOf(v2));
    EXPECT_TRUE(Marquee("229011"));
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
}

// The labels gathered in ETIQ.LLB wait for the server, which refused the upload; the next day the
// user sends one of them again, in the same text (it is still among the labels to send), with a new
// one: the factory's file gets each label once, the waiting one is stamped, and nothing waits.
TEST_F(Envoi_ftp, EtiquetteEnAttenteChoisieDeNouveauAjouteeUneFois) {
    factories::usine.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    serveur.Refuse_les_envois(true);
    const QByteArray e1 = Etiquette(QStringLiteral("E22001"));
    Envoie();
    ASSERT_EQ(Etiquettes_en_attente_usine(), QStringList{"E22001\tFR"});

    serveur.Retablit();
    ASSERT_EQ(Etiquette(QStringLiteral("E22001")), e1);
    const QByteArray e2 = Etiquette(QStringLiteral("E22002"));
    Envoie();
    const QByteArray recu = testsupport::Lit_fichier(serveur.Racine() + "ETIQ.LLB");
    EXPECT_EQ(Fois(recu, e1), 1) << recu.toStdString();
    EXPECT_EQ(Fois(recu, e2), 1) << recu.toStdString();
    EXPECT_TRUE(Marquee("E22001") && Marquee("E22002"));
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
}

// A bag label that also goes to the bulk destination: the bulk destination's server refused it, the
// bag destination's ETIQ.LLB took it. Chosen again the next day, in the same text, once the server
// is back: the bulk destination gets it, the bag destination's file does not get it a second time,
// the label is stamped and nothing of it stays in the work folder.
TEST_F(Envoi_ftp, EtiquetteSacEnAttenteChoisieDeNouveauRienDeuxFois) {
    auto& u = factories::usine;
    u.DIFF_DEST_ETIQ_VRAC_SAC = u.DEST_ETIQ_SAC_SUR_VRAC = true;
    const QString sac = dossier + QStringLiteral("sac/");
    QDir().mkpath(sac);
    u.TYPE_DEST_ETIQ[2] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[2] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[2] = sac;
    u.NOM_FICHIER_ETIQ_DEST[2] = QStringLiteral("ETIQ");
    // The label as the transfer window writes it, marked a bag label.
    const auto ecrit = [&] {
        Etiquette(QStringLiteral("22901"));
        EXPECT_TRUE(labels::Marque_etiquette_sac(foundation::REP_TEMP + "22901.LLB"));
        return testsupport::Lit_fichier(foundation::REP_TEMP + "22901.LLB");
    };
    serveur.Refuse_les_envois(true);
    const QByteArray texte = ecrit();
    Envoie();
    ASSERT_EQ(Fois(testsupport::Lit_fichier(sac + "ETIQ.LLB"), texte), 1);
    ASSERT_EQ(Etiquettes_en_attente_usine(), QStringList{"22901\tFR"});
    EXPECT_FALSE(Marquee("22901"));

    serveur.Retablit();
    ASSERT_EQ(ecrit(), texte);
    Envoie();
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "22901.LLB"), texte);
    EXPECT_EQ(Fois(testsupport::Lit_fichier(sac + "ETIQ.LLB"), texte), 1);
    EXPECT_TRUE(Marquee("22901"));
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
}

// A server that answers "226 Transfer complete" and keeps only the first 40 bytes of each file, the
// loss shown by its SIZE, by its MLST, or by its LIST alone. In the morning a label reached the
// factory whole and was stamped, and another waits since the server refused uploads. The next day
// the first label, corrected, and the one that waited are cut short: the factory keeps the
// morning's whole file under its name and nothing else (each went up under a temporary name,
// removed), neither label is stamped anew, the user is told in one box which labels wait, for
// which server, where and why, never that a file was created or left; each waits whole. Once the
// server keeps what it is sent, the factory has each label whole, once, and each is stamped, the
// journal noting that the server's size confirmed it.
TEST_F(Envoi_ftp, ServeurQuiGardeUnePartieDuFichier) {
    const QString affichee = "ftp://" + serveur.Utilisateur() + "@" + serveur.Hote();
    const QString attente = transfer::Dossier_attente_ftp(Adresse_ftp());
    for (const char* mots : {"tronque 40", "tronque 40 sans-taille", "tronque 40 sans-taille sans-mlst"}) {
        SCOPED_TRACE(mots);
        for (const QString& d : {foundation::REP_TEMP, serveur.Racine()}) {
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        foundation::OraDatabaseOrigEtiq->Execute(QStringLiteral("DELETE FROM VESTRIM_ECHELLE_ETIQ"));
        const QDateTime matin(QDate(2026, 12, 14), QTime(9, 5));
        platform::Fixe_horloge(matin);
        serveur.Retablit();
        const QByteArray v3 = Etiquette(QStringLiteral("E22001"));
        Envoie();
        ASSERT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001.LLB"), v3);
        serveur.Refuse_les_envois(true);
        const QByteArray e2 = Etiquette(QStringLiteral("E22002"));
        Envoie();
        ASSERT_EQ(Etiquettes_en_attente_usine(), QStringList{"E22002\tFR"});

        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 15), QTime(9, 5)));
        const QByteArray v4 = Etiquette(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %"), 4);
        ASSERT_GT(v4.size(), 40);
        serveur.Comportement(mots);
        Envoie();
        EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files), QStringList{"E22001.LLB"});
        EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001.LLB"), v3);
        EXPECT_EQ(labels::Renvoie_date_envoi_etiquette(factories::CODE_USINE, "E22001", "FR"), matin);
        EXPECT_FALSE(Marquee("E22002"));
        EXPECT_EQ(Etiquettes_en_attente_usine(), (QStringList{"E22001\tFR", "E22002\tFR"}));
        EXPECT_EQ(testsupport::Lit_fichier(attente + "E22001.LLB"), v4);
        EXPECT_EQ(testsupport::Lit_fichier(attente + "E22002.LLB"), e2);
        ASSERT_EQ(vus.size(), 1) << vus.join("\n---\n").toStdString();
        EXPECT_TRUE(
            vus[0].startsWith("Problème de transfert FTP !\n\nLes étiquettes E22001, E22002 attendent leur "
                              "envoi FTP vers " +
                              affichee + " dans " + attente +
                              " : Pirandel essaiera de les envoyer au prochain envoi, elles ne sont pas "
                              "marquées envoyées !\nCause : Le serveur n'a gardé que 40 octets des "))
            << vus[0].toStdString();
        EXPECT_FALSE(vus[0].contains(serveur.Mot_de_passe())) << vus[0].toStdString();

        serveur.Retablit();
        Envoie();
        EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files), (QStringList{"E22001.LLB", "E22002.LLB"}));
        EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001.LLB"), v4);
        EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22002.LLB"), e2);
        EXPECT_EQ(labels::Renvoie_date_envoi_etiquette(factories::CODE_USINE, "E22001", "FR"),
                  QDateTime(QDate(2026, 12, 15), QTime(9, 5)));
        EXPECT_TRUE(Marquee("E22002"));
        EXPECT_EQ(Preuves("E22001"), QStringList{"taille"});
        EXPECT_EQ(Preuves("E22002"), QStringList{"taille"});
        EXPECT_TRUE(vus.filter(QStringLiteral("Problème")).isEmpty()) << vus.join('\n').toStdString();
        EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
        EXPECT_TRUE(Reste().isEmpty());
    }
}

// Servers that take every upload whole and give no size afterwards: one without SIZE (its listing
// gives the size), one whose upload hook hands each file to the factory's system at once, a
// write-only drop box (only its "226" is left). Over two days, a label each day, the first day's
// send also carrying a label parked since the server refused uploads: each label reaches the
// factory once, whole, under its name, and is stamped; the journal notes what confirmed each
// upload; nothing waits, and nothing goes up again the next day. A server that refuses renames is
// said once, in the first send's end message, and never again.
TEST_F(Envoi_ftp, ServeursSansTailleChaqueEtiquetteLivreeUneFois) {
    const struct {
        const char* mots;
        const char* preuve;
        bool refuse_renommage;
    } cas[] = {{"sans-taille", "liste", false}, {"emporte", "226", true}, {"depot", "226", true}};
    const QString affichee = "ftp://" + serveur.Utilisateur() + "@" + serveur.Hote();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.mots);
        for (const QString& d : {foundation::REP_TEMP, serveur.Racine(), serveur.Emportes()}) {
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        foundation::OraDatabaseOrigEtiq->Execute(QStringLiteral("DELETE FROM VESTRIM_ECHELLE_ETIQ"));
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 5)));
        serveur.Refuse_les_envois(true);
        const QByteArray e0 = Etiquette(QStringLiteral("E22000"));
        Envoie();
        ASSERT_EQ(Etiquettes_en_attente_usine(), QStringList{"E22000\tFR"});

        serveur.Comportement(c.mots);
        QStringList notes;
        const QByteArray e1 = Etiquette(QStringLiteral("E22001"));
        Envoie();
        EXPECT_TRUE(Marquee("E22000"));
        EXPECT_TRUE(Marquee("E22001"));
        EXPECT_EQ(Preuves("E22000"), QStringList{c.preuve});
        EXPECT_EQ(Preuves("E22001"), QStringList{c.preuve});
        EXPECT_TRUE(vus.filter(QStringLiteral("Problème")).isEmpty()) << vus.join('\n').toStdString();
        EXPECT_TRUE(vus.filter(QStringLiteral("pas marquée")).isEmpty()) << vus.join('\n').toStdString();
        EXPECT_EQ(vus.value(0), "Le fichier E22001 a été créé sous " + affichee + " !");
        EXPECT_TRUE(vus.value(1).startsWith(
            "L'étiquette E22000, en attente depuis un envoi précédent, est partie avec cet envoi !"))
            << vus.join('\n').toStdString();
        EXPECT_EQ(vus.size(), 2) << vus.join('\n').toStdString();
        notes << vus.filter(QStringLiteral("refuse de renommer"));

        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 15), QTime(9, 5)));
        const QByteArray e2 = Etiquette(QStringLiteral("E22002"));
        Envoie();
        EXPECT_TRUE(Marquee("E22002"));
        EXPECT_EQ(Preuves("E22002"), QStringList{c.preuve});
        EXPECT_EQ(vus, QStringList{"Le fichier E22002 a été créé sous " + affichee + " !"});
        notes << vus.filter(QStringLiteral("refuse de renommer"));

        EXPECT_EQ(notes.size(), c.refuse_renommage ? 1 : 0) << notes.join('\n').toStdString();
        if (c.refuse_renommage) {
            EXPECT_TRUE(notes.value(0).endsWith("\n\nLe serveur " + affichee +
                                                " refuse de renommer les fichiers reçus : ils lui sont désormais "
                                                "envoyés directement sous leur nom final (un fichier en cours d'envoi "
                                                "peut y être lu incomplet)."))
                << notes.value(0).toStdString();
        }
        // What the factory received under a label's name, in its folder or from the upload hook: each
        // label once. (The first upload to a server whose hook takes each file at once is handed on
        // under its temporary name too, "pirandel-....part", before its refusal of renames is known:
        // no factory's mask takes that name.)
        QList<QByteArray> recus;
        for (const QString& d : {serveur.Racine(), serveur.Emportes()})
            for (const QString& n : QDir(d).entryList({"*.LLB"}, QDir::Files)) recus << testsupport::Lit_fichier(d + n);
        EXPECT_EQ(recus.size(), 3);
        for (const auto& [code, octets] : {std::pair{QStringLiteral("E22000"), e0},
                                           {QStringLiteral("E22001"), e1},
                                           {QStringLiteral("E22002"), e2}}) {
            const QString ou = QString::fromLatin1(c.mots) == "emporte" ? serveur.Emportes() : serveur.Racine();
            EXPECT_EQ(testsupport::Lit_fichier(ou + code + ".LLB"), octets) << code.toStdString();
            EXPECT_EQ(recus.count(octets), 1) << code.toStdString();
        }
        EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
        EXPECT_TRUE(Reste().isEmpty());
        serveur.Retablit();
    }
}

// A send stopped once a label that waited for the FTP server went up and was noted delivered, before
// its file left the queue (killed at the message that it could not leave it, the queue's folder
// read-only then): the next send knows it went, takes it out of the queue, and never sends it again;
// the label is stamped, and no message says that it left with that send or waits.
TEST_F(Envoi_ftp, EnAttentePartieAvantLArretNeRepartPas) {
    if (const QString raison = testsupport::Montage_indisponible(); !raison.isEmpty())
        GTEST_SKIP() << raison.toStdString();
    serveur.Refuse_les_envois(true);
    const QByteArray e9 = Etiquette(QStringLiteral("E22009"));
    Envoie();
    ASSERT_EQ(Etiquettes_en_attente_usine(), QStringList{"E22009\tFR"});
    serveur.Retablit();
    const QString marque = dossier + QStringLiteral("arret");
    {
        const testsupport::Dossier_lecture_seule lecture_seule(transfer::Dossier_attente_ftp(Adresse_ftp()));
        ASSERT_TRUE(lecture_seule.Erreur().isEmpty()) << lecture_seule.Erreur().toStdString();
        testsupport::Enfant enfant(QStringLiteral("envoi_lisle"),
                                   {dossier, QStringLiteral("ftp"), Adresse_ftp(), smtp.Adresse(),
                                    QStringLiteral("Le fichier en attente"), marque});
        ASSERT_TRUE(enfant.Attend(marque)) << enfant.Sortie().toStdString();
        enfant.Tue(marque);
    }
    ASSERT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22009.LLB"), e9);
    // Taken by the factory: anything uploaded again would show.
    ASSERT_TRUE(QFile::remove(serveur.Racine() + "E22009.LLB"));

    Envoie();
    EXPECT_TRUE(QDir(serveur.Racine()).entryList(QDir::Files).isEmpty())
        << QDir(serveur.Racine()).entryList(QDir::Files).join(' ').toStdString();
    EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
    EXPECT_TRUE(Marquee("E22009"));
    EXPECT_TRUE(vus.isEmpty()) << vus.join('\n').toStdString();
}

// A factory whose labels are files of its label folder, sent files archived (the origin's files
// leave the folder once sent): a label whose upload the server refused waits for it, its file still
// listed to send; the next day it leaves with another label and is stamped, and its file leaves the
// label folder then, so that no one sends it again; unless the factory's system wrote a new text
// into it meanwhile, which stays to be sent. The same where the site strips its labels' percentages
// (the text that waited is the file without them) and where the labels come as label-printer DMP
// files.
TEST_F(Envoi_ftp, OrigineTexteEtiquetteEnAttenteArchiveeQuandElleEstPartie) {
    Origine_texte(dossier);
    const QString origine = dossier + QStringLiteral("etiquettes/");
    auto& u = factories::usine;
    enum class Forme { Llb, Pourcentages, Dmp };
    for (const Forme forme : {Forme::Llb, Forme::Pourcentages, Forme::Dmp})
        for (const bool reecrite : {false, true}) {
            const char* noms[] = {"LLB", "pourcentages enlevés", "DMP"};
            SCOPED_TRACE(std::string(noms[int(forme)]) + (reecrite ? ", réécrite par l'usine" : ", inchangée"));
            foundation::configuration_site.ENLEVER_POURCENTAGES = forme == Forme::Pourcentages;
            u.FORMAT_FICHIER_ETIQ = forme == Forme::Dmp ? QStringLiteral("DMP") : QStringLiteral("LLB");
            const QString extension = forme == Forme::Dmp ? QStringLiteral(".DMP") : QStringLiteral(".LLB");
            // The label file of the label folder: its composition, one ingredient named.
            const auto ecrit = [&](const QString& code, const QString& ingredient) {
                QByteArray octets;
                if (forme == Forme::Dmp) {
                    octets = " WK  09:05\r\n DMP 14-DEC-26\r\n" + code.toLatin1() + ",ALIMENT " + code.toLatin1() +
                             "\r\n" + code.toLatin1() + ",   0,   0,   0,2201,   0,   0,   0,   0," + code.toLatin1() +
                             ",    \r\n   2,\r\n    4,Composition\r\n    2," + ingredient.toLatin1() + " 45 %\r\n";
                } else {
                    Etiquette(code, QStringLiteral("Composition"));
                    auto lignes = platform::Lit_lignes_windows(foundation::REP_TEMP + code + QStringLiteral(".LLB"));
                    QString ligne = lignes->value(1);
                    ligne.replace(QStringLiteral("Composition"), ingredient + QStringLiteral(" 45.5 %"));
                    lignes->insert(2, ligne);
                    octets = platform::Octets_windows(*lignes);
                    QFile::remove(foundation::REP_TEMP + code + QStringLiteral(".LLB"));
                }
                testsupport::Ecrit_fichier(origine + code + extension, octets);
                return octets;
            };
            const auto transfere = [&](const QString& code) {
                transfer::Commande_etiquettes c;
                c.lignes_texte << code.leftJustified(12);
                c.selection_texte.push_back(true);
                c.fichiers_texte << code + extension;
                Transfert_etiquettes(c);
                return c.envoyees;
            };
            for (const QString& d : {foundation::REP_TEMP, origine, serveur.Racine()}) {
                QDir(d).removeRecursively();
                QDir().mkpath(d);
            }
            foundation::base_usines->Execute(QStringLiteral("DELETE FROM ECHELLE_ETIQUETTE"));
            ecrit(QStringLiteral("E22009"), QStringLiteral("Orge"));
            serveur.Refuse_les_envois(true);
            EXPECT_TRUE(transfere(QStringLiteral("E22009")).isEmpty());
            ASSERT_EQ(Etiquettes_en_attente_usine(), QStringList{"E22009\tFR"}) << vus.join('\n').toStdString();
            EXPECT_TRUE(QFile::exists(origine + "E22009" + extension));

            serveur.Retablit();
            const QByteArray nouvelle =
                reecrite ? ecrit(QStringLiteral("E22009"), QStringLiteral("Seigle")) : QByteArray();
            ecrit(QStringLiteral("E22010"), QStringLiteral("Avoine"));
            EXPECT_EQ(transfere(QStringLiteral("E22010")), (QStringList{"E22010", "E22009"}));
            const QByteArray recu = testsupport::Lit_fichier(serveur.Racine() + "E22009.LLB");
            EXPECT_TRUE(recu.contains("Orge") && !recu.contains("Seigle")) << recu.toStdString();
            EXPECT_EQ(recu.contains('%'), forme != Forme::Pourcentages) << recu.toStdString();
            EXPECT_TRUE(Marquee("E22009"));
            if (reecrite) {
                EXPECT_EQ(QDir(origine).entryList(QDir::Files), QStringList{"E22009" + extension});
                EXPECT_EQ(testsupport::Lit_fichier(origine + "E22009" + extension), nouvelle);
                EXPECT_EQ(QDir(origine + "ARCHIVES/").entryList(QDir::Files), QStringList{"E22010" + extension});
            } else {
                EXPECT_TRUE(QDir(origine).entryList(QDir::Files).isEmpty())
                    << QDir(origine).entryList(QDir::Files).join(' ').toStdString();
                EXPECT_EQ(QDir(origine + "ARCHIVES/").entryList(QDir::Files, QDir::Name),
                          (QStringList{"E22009" + extension, "E22010" + extension}));
            }
        }
}

// The same factory: a send stopped once its label reached the server and was stamped, before the
// file it came from left the label folder. The next send, of another label, archives that file too,
// while it holds the text that left; nothing goes up twice.
TEST_F(Envoi_ftp, OrigineTexteArchiveeParLEnvoiQuiSuitUnArret) {
    Origine_texte(dossier);
    const QString origine = dossier + QStringLiteral("etiquettes/");
    for (const char* code : {"E22009", "E22010"}) {
        testsupport::Ecrit_fichier(origine + code + ".LLB", Etiquette(QLatin1String(code)));
        QFile::remove(foundation::REP_TEMP + code + ".LLB");
    }
    const QString marque = dossier + QStringLiteral("arret");
    {
        testsupport::Enfant enfant(
            QStringLiteral("transfert_lisle_texte"),
            {dossier, Adresse_ftp(), QStringLiteral("E22009"), QStringLiteral("Le fichier E22009 a été créé"), marque});
        ASSERT_TRUE(enfant.Attend(marque)) << enfant.Sortie().toStdString();
        enfant.Tue(marque);
    }
    ASSERT_TRUE(Marquee("E22009"));
    ASSERT_TRUE(QFile::exists(origine + "E22009.LLB"));
    EXPECT_EQ(Transfere_fichiers({QStringLiteral("E22010")}), QStringList{"E22010"});
    EXPECT_EQ(QDir(origine).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(origine + "ARCHIVES/").entryList(QDir::Files, QDir::Name),
              (QStringList{"E22009.LLB", "E22010.LLB"}));
    EXPECT_EQ(QDir(serveur.Racine()).entryList(QDir::Files, QDir::Name), (QStringList{"E22009.LLB", "E22010.LLB"}));
}

// Two workstations send from one shared work folder at once: while the first one's upload runs
// (it hangs, its label not yet delivered), the second send is refused, said, and delivers nothing;
// once the first is stopped, the next send delivers the label, once.
TEST_F(Envoi_interrompu, DeuxPostesEnvoientDuMemeDossier) {
    Regle(QStringLiteral("ftp"));
    const QByteArray etiquette = Etiquette(QStringLiteral("E22001"));
    const QString marque = dossier + QStringLiteral("arret");
    {
        testsupport::Enfant enfant(QStringLiteral("envoi_lisle"),
                                   {dossier, QStringLiteral("ftp"), Adresse_ftp(), smtp.Adresse(), QString(), marque,
                                    Ftp_qui_se_bloque(QStringLiteral("E22001"), marque)});
        ASSERT_TRUE(enfant.Attend(marque)) << enfant.Sortie().toStdString();
        Envoie();
        EXPECT_EQ(vus, QStringList{"Un autre envoi d'étiquettes se fait en ce moment depuis le dossier de travail " +
                                   foundation::REP_TEMP +
                                   " (sur un autre poste ?) : aucune étiquette n'est envoyée. Les étiquettes y restent "
                                   "et ne sont pas marquées envoyées ; recommencez l'envoi une fois l'autre fini."});
        EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
        EXPECT_FALSE(QFile::exists(serveur.Racine() + "E22001.LLB"));
        EXPECT_FALSE(Marquee("E22001"));
        enfant.Tue(marque);
    }
    Envoie();
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001.LLB"), etiquette);
    EXPECT_TRUE(Marquee("E22001"));
    EXPECT_TRUE(Reste().isEmpty());
}

// The delivery journal after a send stopped once its mail had left (its label file still in the work
// folder): as it was, its last line cut by the stop, a line garbled, deleted, made read-only, a
// folder in its place. The next send never removes the label file unsent and never mails it again
// while the journal says it left; when the journal cannot tell, the user decides (garbled) or
// nothing leaves until it can be written (read-only, a folder), and when it was deleted the label
// goes again rather than being lost.
TEST_F(Envoi_interrompu, JournalDesLivraisonsUnMauvaisJour) {
    enum class Suite { Retiree, Gardee, Renvoyee };
    const struct {
        const char* journal;
        platform::Reponse reponse;  // to the question on a garbled journal
        Suite suite;
        const char* message;  // the beginning of the message said
    } cas[] = {
        {"intact", platform::Reponse::Ok, Suite::Retiree,
         "L'étiquette E22001 a déjà été envoyée et marquée envoyée par un envoi précédent"},
        {"dernière ligne coupée", platform::Reponse::Ok, Suite::Retiree, "L'étiquette E22001 a déjà été envoyée"},
        {"ligne illisible, Non", platform::Reponse::Non, Suite::Gardee, "Le journal des livraisons "},
        {"ligne illisible, Oui", platform::Reponse::Oui, Suite::Renvoyee, "Le journal des livraisons "},
        {"supprimé", platform::Reponse::Ok, Suite::Renvoyee, ""},
        {"en lecture seule", platform::Reponse::Ok, Suite::Gardee, "Le journal des livraisons "},
        {"un dossier à sa place", platform::Reponse::Ok, Suite::Gardee, "Le journal des livraisons "},
    };
    int courriels = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.journal);
        QDir(foundation::REP_TEMP).removeRecursively();
        QDir().mkpath(foundation::REP_TEMP);
        Regle(QStringLiteral("courriel"));
        const QByteArray etiquette = Etiquette(QStringLiteral("E22001"));
        const QString marque = dossier + QStringLiteral("arret");
        QFile::remove(marque);
        {
            testsupport::Enfant enfant(QStringLiteral("envoi_lisle"),
                                       {dossier, QStringLiteral("courriel"), Adresse_ftp(), smtp.Adresse(),
                                        QStringLiteral("1 fichier envoyé en EMAIL à"), marque});
            ASSERT_TRUE(enfant.Attend(marque)) << enfant.Sortie().toStdString();
            enfant.Tue(marque);
        }
        courriels = int(smtp.Messages(courriels + 1).size());
        ASSERT_EQ(Reste(), QStringList{"E22001.LLB"});

        const QString journal = foundation::REP_TEMP + fichier_livraisons;
        QByteArray lignes = testsupport::Lit_fichier(journal);
        const QString j = QString::fromUtf8(c.journal);
        if (j == QStringLiteral("dernière ligne coupée")) {
            lignes.chop(1 + (lignes.size() - 1 - lignes.lastIndexOf('\n', lignes.size() - 2)) / 2);
            testsupport::Ecrit_fichier(journal, lignes);
        } else if (j.startsWith(QStringLiteral("ligne illisible"))) {
            lignes[lignes.indexOf("\nL\t") + 4] = '#';
            testsupport::Ecrit_fichier(journal, lignes);
        } else if (j == QStringLiteral("supprimé")) {
            QFile::remove(journal);
        } else if (j == QStringLiteral("en lecture seule")) {
            QFile::setPermissions(journal, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        } else if (j == QStringLiteral("un dossier à sa place")) {
            QFile::remove(journal);
            QDir().mkpath(journal);
        }
        platform::Fixe_gestionnaire_messages([&](const platform::Message& m) {
            vus << m.texte;
            return m.boutons == platform::Boutons::OuiNon ? c.reponse : platform::Reponse::Ok;
        });
        Envoie();
        const auto mails = smtp.Messages(courriels + 1, 0);
        switch (c.suite) {
            case Suite::Retiree:
                EXPECT_TRUE(Reste().isEmpty());
                EXPECT_EQ(mails.size(), courriels);
                break;
            case Suite::Gardee:
                EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
                EXPECT_EQ(testsupport::Lit_fichier(foundation::REP_TEMP + "E22001.LLB"), etiquette);
                EXPECT_EQ(mails.size(), courriels);
                break;
            case Suite::Renvoyee:
                EXPECT_TRUE(Reste().isEmpty());
                ASSERT_EQ(mails.size(), courriels + 1) << vus.join(QLatin1Char(10)).toStdString();
                EXPECT_TRUE(mails.last().pieces_jointes.value(0).contenu.contains(etiquette));
                break;
        }
        courriels = int(mails.size());
        EXPECT_TRUE(Marquee("E22001"));
        const QString message = QString::fromUtf8(c.message);
        if (!message.isEmpty()) {
            EXPECT_EQ(std::count_if(vus.begin(), vus.end(), [&](const QString& v) { return v.startsWith(message); }), 1)
                << vus.join('\n').toStdString();
        }
        if (j == QStringLiteral("ligne illisible, Oui")) {
            EXPECT_TRUE(QFile::exists(journal + QStringLiteral(".illisible")));
        }
        QFile::setPermissions(journal, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// The work folder on a network share, the workstation stopped once the mail of its label had left
// (the label file still in the work folder), then restarted: the share, mounted again, has another
// device number, its files the same. The next send knows the very copy it delivered: it mails it
// no second time, and the label file goes.
TEST_F(Envoi_interrompu, PartageReseauRemonteApresLArret) {
    if (const QString raison = testsupport::Montage_indisponible(); !raison.isEmpty())
        GTEST_SKIP() << raison.toStdString();
    testsupport::Partage_reseau partage(foundation::REP_TEMP);
    ASSERT_TRUE(partage.Erreur().isEmpty()) << partage.Erreur().toStdString();
    Regle(QStringLiteral("courriel"));
    const QByteArray etiquette = Etiquette(QStringLiteral("E22001"));
    const QString marque = dossier + QStringLiteral("arret");
    {
        testsupport::Enfant enfant(QStringLiteral("envoi_lisle"),
                                   {dossier, QStringLiteral("courriel"), Adresse_ftp(), smtp.Adresse(),
                                    QStringLiteral("1 fichier envoyé en EMAIL à"), marque});
        ASSERT_TRUE(enfant.Attend(marque)) << enfant.Sortie().toStdString();
        enfant.Tue(marque);
    }
    ASSERT_EQ(smtp.Messages(1).size(), 1);
    ASSERT_EQ(Reste(), QStringList{"E22001.LLB"});

    ASSERT_TRUE(partage.Remonte()) << partage.Erreur().toStdString();
    Envoie();
    EXPECT_TRUE(Reste().isEmpty()) << vus.join('\n').toStdString();
    const auto mails = smtp.Messages(2, 0);
    ASSERT_EQ(mails.size(), 1) << vus.join('\n').toStdString();
    EXPECT_TRUE(mails.front().pieces_jointes.value(0).contenu.contains(etiquette));
    EXPECT_TRUE(Marquee("E22001"));
}

// The mail of a label leaves for the first of its destination's recipients, the server refusing the
// second (two addresses typed with a ";" between them, the list's separator being ","): it reached
// the factory's first mailbox, which never has it twice; the label is sent, and the user is told
// which recipients missed it, never that it did not leave. The address corrected, the next send
// mails nothing again.
TEST_F(Envoi_interrompu, CourrielRefusePourUnDestinataire) {
    Regle(QStringLiteral("courriel"));
    auto& u = factories::usine;
    u.EMAIL_FICHIER_ETIQ_DEST[1] = QStringLiteral("etiquettes@lisle.fr,qualite@lisle.fr;direction@lisle.fr");
    const QByteArray etiquette = Etiquette(QStringLiteral("E22001"));
    Envoie();
    EXPECT_EQ(vus, QStringList{"Le courriel des étiquettes E22001 est parti vers etiquettes@lisle.fr mais n'a pas pu "
                               "être remis à qualite@lisle.fr;direction@lisle.fr : elles sont envoyées et ne "
                               "repartiront pas vers les premiers. Faites-le suivre aux autres, et corrigez leur "
                               "adresse dans le paramétrage des étiquettes si elle est fausse !"});
    EXPECT_TRUE(Marquee("E22001"));
    EXPECT_TRUE(Reste().isEmpty());

    u.EMAIL_FICHIER_ETIQ_DEST[1] = QStringLiteral("etiquettes@lisle.fr,qualite@lisle.fr");
    Envoie();
    const auto mails = smtp.Messages(2, 0);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails.front().Entete("to"), QStringLiteral("etiquettes@lisle.fr"));
    EXPECT_TRUE(mails.front().pieces_jointes.value(0).contenu.contains(etiquette));
}

// A folder destination in a label printer's format whose labels' systematic .LLB copy is mailed, on a
// day the mail server refuses the mailbox of that copy, or one of its recipients: the label reaches
// the factory's folder and is stamped, and the user is told that its LLB copy did not leave, or
// which recipients the mail of the LLB copies missed, never in the words of the destination's own
// mail, from which it is another mail to forward.
TEST_F(Envoi_interrompu, CourrielDeLaCopieLLBRefuse) {
    const struct {
        const char* destinataires;
        const char* message;
    } cas[] = {
        {"qualite@lisle.fr;direction@lisle.fr",
         "Les copies LLB des étiquettes E22001 n'ont pas été envoyées par courriel à "
         "qualite@lisle.fr;direction@lisle.fr : elles ne partiront pas d'elles-mêmes une fois ces étiquettes "
         "arrivées à leur destination, contrôlez cette adresse dans le paramétrage des étiquettes !"},
        {"etiquettes@lisle.fr,qualite@lisle.fr;direction@lisle.fr",
         "Le courriel des copies LLB des étiquettes E22001 est parti vers etiquettes@lisle.fr mais n'a pas pu être "
         "remis à qualite@lisle.fr;direction@lisle.fr : elles sont envoyées et ne repartiront pas vers les premiers. "
         "Faites-le suivre aux autres, et corrigez leur adresse dans le paramétrage des étiquettes si elle est "
         "fausse !"},
    };
    auto& u = factories::usine;
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("DMP");
    u.ENVOI_SYSTEMATIQUE_LLB = true;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.destinataires);
        foundation::OraDatabaseOrigEtiq->Execute(QStringLiteral("DELETE FROM VESTRIM_ECHELLE_ETIQ"));
        u.EMAIL_FICHIER_ETIQ_DEST[1] = QLatin1String(c.destinataires);
        Etiquette(QStringLiteral("E22001"));
        Envoie();
        EXPECT_EQ(vus, (QStringList{QString::fromUtf8(c.message), "Fichier " + destination + "E22001.DMP créé !"}));
        EXPECT_TRUE(Marquee("E22001"));
        EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
    }
}

// A label file this workstation may not read (another user's, on a shared work folder) is neither
// sent nor removed as one that gives nothing: it stays, said, and leaves once it can be read.
TEST_F(Envoi_interrompu, FichierIlliblePasRetire) {
    if (::geteuid() == 0) GTEST_SKIP() << "l'administrateur lit tout fichier";
    factories::usine.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETQ");
    Etiquette(QStringLiteral("E22001"));
    const QString chemin = foundation::REP_TEMP + "E22001.LLB";
    ASSERT_TRUE(QFile::setPermissions(chemin, QFileDevice::WriteOwner));
    Envoie();
    EXPECT_EQ(vus, QStringList{"Le fichier d'étiquette E22001.LLB ne peut pas être lu : il n'est pas envoyé et reste "
                               "dans " +
                               foundation::REP_TEMP + ", rendez-le lisible puis recommencez l'envoi."});
    EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
    ASSERT_TRUE(QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    Envoie();
    const QStringList fichiers = QDir(destination).entryList(QDir::Files);
    ASSERT_EQ(fichiers.size(), 1);
    EXPECT_TRUE(testsupport::Lit_fichier(destination + fichiers[0]).contains("num*E22001"));
    EXPECT_TRUE(Reste().isEmpty());
}

// A delivery journal this workstation may not read (another user's, on a shared work folder) is not
// taken for an empty one, whose deliveries would be made again: the send is refused, said, nothing
// leaves, and once the journal can be read the label leaves.
TEST_F(Envoi_interrompu, JournalIlliblePasPrisPourVide) {
    if (::geteuid() == 0) GTEST_SKIP() << "l'administrateur lit tout fichier";
    factories::usine.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETQ");
    Etiquette(QStringLiteral("E22001"));
    const QString journal = foundation::REP_TEMP + label_delivery::fichier_livraisons;
    testsupport::Ecrit_fichier(journal, QByteArray());
    ASSERT_TRUE(QFile::setPermissions(journal, QFileDevice::WriteOwner));
    Envoie();
    EXPECT_EQ(vus,
              QStringList{"Le journal des livraisons " + journal +
                          " ne peut pas être lu : aucune étiquette n'est envoyée. Les étiquettes restent dans le "
                          "dossier de travail et ne sont pas marquées envoyées ; rendez-lui le droit de lecture "
                          "(chmod u+r), puis recommencez l'envoi. Ne supprimez pas ce journal : les étiquettes qu'il "
                          "dit déjà livrées partiraient de nouveau."});
    EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
    EXPECT_TRUE(QDir(destination).entryList(QDir::Files).isEmpty());
    ASSERT_TRUE(QFile::setPermissions(journal, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    Envoie();
    EXPECT_EQ(QDir(destination).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(Reste().isEmpty());
}

// Two sends of a label within one second, the second one's work folder turning read-only while it
// delivers (its label file cannot leave); then the clock moved back between two sends: the next
// send never takes the label file the journal says left for one still to send, whatever the stamps
// read to the second. The factory's ETIQ.LLB holds each text once.
TEST_F(Envoi_interrompu, DeuxEnvoisDansLaSecondeEtHorlogeReculee) {
    if (const QString raison = testsupport::Montage_indisponible(); !raison.isEmpty())
        GTEST_SKIP() << raison.toStdString();
    for (const bool reculee : {false, true}) {
        SCOPED_TRACE(reculee ? "horloge reculée" : "même seconde");
        QDir(foundation::REP_TEMP).removeRecursively();
        QDir(destination).removeRecursively();
        QDir().mkpath(foundation::REP_TEMP);
        QDir().mkpath(destination);
        foundation::OraDatabaseOrigEtiq->Execute(QStringLiteral("DELETE FROM VESTRIM_ECHELLE_ETIQ"));
        const QDateTime neuf_heures_cinq(QDate(2026, 12, 14), QTime(9, 5));
        platform::Fixe_horloge(neuf_heures_cinq);
        auto& u = factories::usine;
        u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
        const QByteArray premier = Etiquette(QStringLiteral("E22001"));
        Envoie();
        ASSERT_TRUE(Reste().isEmpty());

        // Sent again, corrected, in the same second (or a minute earlier by the clock); the folder
        // turns read-only once the send has begun (its file name is asked then).
        if (reculee) platform::Fixe_horloge(neuf_heures_cinq.addSecs(-60));
        const QByteArray second = Etiquette(QStringLiteral("E22001"), QStringLiteral("Protéine brute 17 %"), 4);
        u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("?");
        std::unique_ptr<testsupport::Dossier_lecture_seule> lecture_seule;
        Saisie_nom_fichier_etiquettes = [&](const QString&) -> std::optional<QString> {
            lecture_seule = std::make_unique<testsupport::Dossier_lecture_seule>(foundation::REP_TEMP);
            return QStringLiteral("ETIQ");
        };
        Envoie();
        ASSERT_TRUE(lecture_seule && lecture_seule->Erreur().isEmpty());
        lecture_seule.reset();
        Saisie_nom_fichier_etiquettes = nullptr;
        EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
        EXPECT_EQ(testsupport::Lit_fichier(destination + "ETIQ.LLB"), premier + second);

        Envoie();
        EXPECT_TRUE(Reste().isEmpty()) << Reste().join(' ').toStdString();
        EXPECT_EQ(testsupport::Lit_fichier(destination + "ETIQ.LLB"), premier + second);
        EXPECT_EQ(vus.filter(QStringLiteral("a déjà été envoyée")).size(), 1) << vus.join('\n').toStdString();
    }
}

}  // namespace
