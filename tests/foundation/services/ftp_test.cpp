#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>

#include <signal.h>
#include <sys/stat.h>

#include "common/child_program.h"
#include "common/ftp_server.h"
#include "common/simulation.h"
#include "common/testsupport.h"
#include "foundation/services/ftp.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/text/textfile.h"

using namespace foundation;

namespace {

// Where the build puts the programs: build/src/app, seen from build/tests/foundation.
QString Dossier_programmes_construits() {
    const QString construction = qEnvironmentVariable("PIRANDEL_BINARY_DIR");
    if (!construction.isEmpty()) return construction + QStringLiteral("/src/app");
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/app")).absolutePath();
}

QString Journal() { return platform::Decode_windows(testsupport::Lit_fichier(testsupport::Chemin("Pirandel.err"))); }

// The user's FTP work folder of a test (created by the requests themselves).
QString Dossier_ftp() { return testsupport::Chemin("Ftp/"); }

void Prepare_programme() {
    repertoire_ftp = Dossier_ftp();
    repertoire_programme = Dossier_programmes_construits();
    mode_debogage = true;
    repertoire_journal = testsupport::Dossier_test();
}

// A stand-in for the FTP transfer program, a shell script (run as given, without a shell).
void Programme_factice(const QByteArray& script) {
    testsupport::Programme_factice(nom_programme_ftp, script);
    repertoire_programme = testsupport::Chemin("faux");
}

// A workstation's upload through a temporary name, run apart so that it can be stopped dead: the
// FTP programs' folder, the local file, the server's address, user and password, and the FTP work
// folder.
const testsupport::Enregistre_piece_enfant piece_envoi("envoi_ftp_arrete", [](const QStringList& a) {
    repertoire_programme = a.value(0);
    repertoire_ftp = a.value(5);
    static_cast<void>(Envoie_ftp(a.value(1), "/FORMULES.DAT", a.value(2), a.value(3), a.value(4), false, true));
});

class Ftp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(serveur.Demarre());
        ASSERT_TRUE(QFile::exists(Dossier_programmes_construits() + QStringLiteral("/ftp_transfert")))
            << "ftp_transfert n'est pas construit";
        Prepare_programme();
    }
    testsupport::Serveur_ftp serveur;
};

}  // namespace

TEST(Ftp_adresse, Decoupe_adresse_ftp) {
    struct Cas {
        const char* adresse;
        const char* utilisateur;
        const char* mot_de_passe;
        const char* hote;
    };
    const Cas cas[] = {
        {"ftp://jean:secret@ftp.usine.fr", "jean", "secret", "ftp.usine.fr"},
        {"ftp://jean:secret@ftp.usine.fr/dossier/sous", "jean", "secret", "ftp.usine.fr/dossier/sous"},
        // The user may hold "@" and ":", the password "@" but no ":".
        {"ftp://j@n:x:p@ss@ftp.usine.fr", "j@n:x", "p@ss", "ftp.usine.fr"},
        {"ftp://ftp.usine.fr", "", "", "ftp.usine.fr"},
        {"FTP:/ jean@h", "jean", "", "h"},
    };
    for (const Cas& c : cas) {
        const Adresse_ftp a = Decoupe_adresse_ftp(QString::fromUtf8(c.adresse));
        EXPECT_EQ(a.utilisateur, QString::fromUtf8(c.utilisateur)) << c.adresse;
        EXPECT_EQ(a.mot_de_passe, QString::fromUtf8(c.mot_de_passe)) << c.adresse;
        EXPECT_EQ(a.hote, QString::fromUtf8(c.hote)) << c.adresse;
    }
}

TEST(Ftp_requete, Fichier_de_requete_et_valeurs_par_defaut) {
    // The stand-in keeps a copy of each request it is given and succeeds.
    Prepare_programme();
    Programme_factice(
        "cp \"$PIRANDEL_REPERTOIRE_FTP/requete.txt\" \"$PIRANDEL_REPERTOIRE_FTP/../requete_vue.txt\"\n"
        "stat -c %a \"$PIRANDEL_REPERTOIRE_FTP/requete.txt\" > \"$PIRANDEL_REPERTOIRE_FTP/../mode_vu.txt\"\n"
        "rm \"$PIRANDEL_REPERTOIRE_FTP/requete.txt\"\n"
        "printf 'A.TXT\\r\\n' > \"$PIRANDEL_REPERTOIRE_FTP/Dir_.txt\"\n");
    configuration_site.FTP_SERVEUR_DEFAUT = QStringLiteral("ftp.defaut.example");
    configuration_site.FTP_UTILISATEUR_DEFAUT = QStringLiteral("anonyme@defaut.example");
    configuration_site.FTP_MOT_DE_PASSE_DEFAUT = QStringLiteral("mdp-du-site");
    auto vue = [] { return testsupport::Lit_fichier(testsupport::Chemin("requete_vue.txt")); };
    QStringList entrees;

    EXPECT_TRUE(Transfert_ftp("ENVOI", "/local/F.RJE", "/F.RJE", "hote.example/niveau1/niveau2", "", "u", "p", false));
    EXPECT_EQ(vue(), QByteArray("PUT\r\n/local/F.RJE\r\nftp://u:p@hote.example/niveau1/niveau2/F.RJE\r\nend\r\n"));
    // The folder and the request, which holds a password, are the user's alone.
    EXPECT_EQ(testsupport::Mode_fichier(Dossier_ftp()), 0700);
    EXPECT_EQ(testsupport::Lit_fichier(testsupport::Chemin("mode_vu.txt")), QByteArray("600\n"));

    EXPECT_TRUE(Transfert_ftp("RECUP", "/F.RJE", "/local/é.RJE", "", "", "", "", true));
    // User, password and path are percent-encoded; the local path is not part of the URL.
    EXPECT_EQ(vue(), QByteArray("SGET\r\nftp://anonyme%40defaut.example:mdp-du-site@ftp.defaut.example/F.RJE\r\n"
                                "/local/\xe9.RJE\r\nend\r\n"));

    EXPECT_TRUE(Supprime_fichier_ftp("/a/F.RJE", "h/d", "", "", "p2"));
    EXPECT_EQ(vue(), QByteArray("DEL\r\nftp://anonyme%40defaut.example:p2@h/d/a/F.RJE\r\nend\r\n"));

    // The list and make-folder requests replace user and password together, only when no user is given.
    EXPECT_TRUE(Liste_repertoire_ftp("/rep", entrees, "", "h", "", "", "donne", false));
    EXPECT_EQ(vue(), QByteArray("DIR\r\nftp://anonyme%40defaut.example:mdp-du-site@h/rep\r\nEND\r\n"));
    EXPECT_EQ(entrees, QStringList{QStringLiteral("A.TXT")});
    EXPECT_TRUE(Liste_repertoire_ftp("/rep", entrees, "", "h", "", "moi", "", true));
    EXPECT_EQ(vue(), QByteArray("SDIR\r\nftp://moi:@h/rep\r\nEND\r\n"));

    EXPECT_TRUE(Cree_repertoire_ftp("/nouveau", "h/d", "", "", "", true));
    EXPECT_EQ(vue(), QByteArray("SMKDIR\r\nftp://anonyme%40defaut.example:mdp-du-site@h/d/nouveau\r\nEND\r\n"));

    EXPECT_TRUE(Transfert_ftp("ENVOI", "/l", "/é @:%/x y.RJE", "h/d", "", "j@n:x", "p:w@/d%", false));
    EXPECT_EQ(vue(), QByteArray("PUT\r\n/l\r\nftp://j%40n%3Ax:p%3Aw%40%2Fd%25@h/d/%C3%A9%20%40%3A%25/x%20y.RJE\r\n"
                                "end\r\n"));

    // A line break in a part of the URL stays inside its line, encoded (the transfer program
    // refuses it); in a local path it would slip a line of its own into the request: refused.
    EXPECT_TRUE(Transfert_ftp("ENVOI", "/local/F.RJE", "/F.RJE\r\nDEL", "h", "", "u", "p", false));
    EXPECT_EQ(vue(), QByteArray("PUT\r\n/local/F.RJE\r\nftp://u:p@h/F.RJE%0D%0ADEL\r\nend\r\n"));
    QFile::remove(testsupport::Chemin("requete_vue.txt"));
    EXPECT_FALSE(Transfert_ftp("RECUP", "/F.RJE", "/local/F.RJE\r\nDEL", "h", "", "u", "p", false));
    EXPECT_FALSE(QFile::exists(testsupport::Chemin("requete_vue.txt")));

    const QString journal = Journal();
    EXPECT_TRUE(journal.contains(QStringLiteral("Je lance Transfert_ftp(/local/F.RJE,/F.RJE)")));
    EXPECT_TRUE(journal.contains(QStringLiteral("ENVOI_FTP /local/F.RJE vers hote.example/niveau1/niveau2/F.RJE")));
    EXPECT_TRUE(journal.contains(QStringLiteral("RECUP_FTP ftp.defaut.example/F.RJE vers /local/é.RJE")));
    EXPECT_FALSE(journal.contains(QStringLiteral("mdp-du-site")));
}

TEST(Ftp_requete, Programme_absent_ou_trop_long) {
    Prepare_programme();
    repertoire_programme = testsupport::Chemin("vide");
    QStringList entrees;
    EXPECT_FALSE(Transfert_ftp("ENVOI", "/l", "/r", "h", "", "u", "secret-1", false));
    EXPECT_FALSE(Supprime_fichier_ftp("/r", "h", "", "u", "secret-1"));
    EXPECT_FALSE(Liste_repertoire_ftp("/", entrees, "", "h", "", "u", "secret-1", false));
    EXPECT_FALSE(Cree_repertoire_ftp("/d", "h", "", "u", "secret-1", false));
    // A request nobody carries out is not left lying with its password.
    EXPECT_FALSE(QFile::exists(Dossier_ftp() + "requete.txt"));
    EXPECT_TRUE(Journal().contains(QStringLiteral("Programme de transfert FTP introuvable : ") +
                                   testsupport::Chemin("vide/ftp_transfert")));

    // A run longer than FTP_DELAI_MAXIMAL is stopped and reported failed: the program that never
    // ends is no longer there once the request's answer is given.
    Programme_factice("echo $$ > \"$PIRANDEL_REPERTOIRE_FTP/pid\"\nexec sleep 3600\n");
    configuration_site.FTP_DELAI_MAXIMAL = 1;
    EXPECT_FALSE(Transfert_ftp("ENVOI", "/l", "/r", "h", "", "u", "secret-1", false));
    const pid_t lance = pid_t(testsupport::Lit_fichier(Dossier_ftp() + "pid").trimmed().toLongLong());
    ASSERT_GT(lance, 0);
    EXPECT_NE(::kill(lance, 0), 0);
    EXPECT_FALSE(QFile::exists(Dossier_ftp() + "requete.txt"));
    const QString journal = Journal();
    EXPECT_TRUE(journal.contains(QStringLiteral("ne s'est pas terminé dans le délai de 1 s : il a été arrêté.")));
    EXPECT_TRUE(journal.contains(QStringLiteral("Opération échouée...")));
    EXPECT_FALSE(journal.contains(QStringLiteral("secret-1")));

    // Stopped during an upload, it has said what it was writing: the outcome names it, as a server
    // that did not answer.
    Programme_factice(
        "printf 'TEMPORAIRE=pirandel-0123456789abcdef.part\\r\\nRESTE=pirandel-0123456789abcdef.part\\r\\n' "
        "> \"$PIRANDEL_REPERTOIRE_FTP/Envoi.txt\"\n"
        "exec sleep 3600\n");
    const Bilan_envoi_ftp arrete = Envoie_ftp("/l", "/r", "h", "u", "secret-1", false, true);
    EXPECT_FALSE(arrete.envoye);
    EXPECT_TRUE(arrete.sans_reponse);
    EXPECT_EQ(arrete.temporaire, QStringLiteral("pirandel-0123456789abcdef.part"));
    EXPECT_EQ(arrete.restes, QStringList{"pirandel-0123456789abcdef.part"});
}

TEST_F(Ftp, Envoi_et_recuperation_dans_un_dossier_a_deux_niveaux) {
    static const char brut[] = "Formule 1\r\n\x00\xff\xe9 fin";
    const QByteArray contenu(brut, sizeof brut - 1);
    testsupport::Ecrit_fichier(testsupport::Chemin("F 1.RJE"), contenu);
    // What an earlier failure left must not spoil this transfer.
    QDir().mkpath(Dossier_ftp());
    testsupport::Ecrit_fichier(Dossier_ftp() + "Error.txt", "ancienne erreur\r\n");

    const QString hote = serveur.Hote() + QStringLiteral("/niveau1/niveau2");
    EXPECT_TRUE(Transfert_ftp("ENVOI", testsupport::Chemin("F 1.RJE"), "/Usine é 1.RJE", hote, "",
                              serveur.Utilisateur(), serveur.Mot_de_passe(), false));
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "niveau1/niveau2/Usine é 1.RJE"), contenu);
    EXPECT_FALSE(QFile::exists(Dossier_ftp() + "requete.txt"));
    EXPECT_FALSE(QFile::exists(Dossier_ftp() + "Error.txt"));

    // Fetching over an existing local file replaces it.
    testsupport::Ecrit_fichier(testsupport::Chemin("retour.RJE"), "ancien");
    EXPECT_TRUE(Transfert_ftp("RECUP", "/Usine é 1.RJE", testsupport::Chemin("retour.RJE"), hote, "",
                              serveur.Utilisateur(), serveur.Mot_de_passe(), false));
    EXPECT_EQ(testsupport::Lit_fichier(testsupport::Chemin("retour.RJE")), contenu);

    // A missing remote file: failure, and the local file stays as it was.
    EXPECT_FALSE(Transfert_ftp("RECUP", "/absent.RJE", testsupport::Chemin("retour.RJE"), hote, "",
                               serveur.Utilisateur(), serveur.Mot_de_passe(), false));
    EXPECT_EQ(testsupport::Lit_fichier(testsupport::Chemin("retour.RJE")), contenu);
    EXPECT_TRUE(QFile::exists(Dossier_ftp() + "Error.txt"));
    EXPECT_EQ(QDir(testsupport::Dossier_test()).entryList({"retour.RJE*"}), QStringList{"retour.RJE"});

    const QString journal = Journal();
    EXPECT_FALSE(journal.contains(serveur.Mot_de_passe()));
    EXPECT_EQ(journal.count(QStringLiteral("Opération réussie...")), 2);
    EXPECT_EQ(journal.count(QStringLiteral("Opération échouée...")), 1);
}

TEST_F(Ftp, Mauvais_mot_de_passe) {
    testsupport::Ecrit_fichier(testsupport::Chemin("F.RJE"), "x");
    EXPECT_FALSE(Transfert_ftp("ENVOI", testsupport::Chemin("F.RJE"), "/F.RJE", serveur.Hote(), "",
                               serveur.Utilisateur(), "mauvais-Secret", false));
    EXPECT_FALSE(QFile::exists(serveur.Racine() + "F.RJE"));
    EXPECT_FALSE(QFile::exists(Dossier_ftp() + "requete.txt"));
    const QByteArray erreur = testsupport::Lit_fichier(Dossier_ftp() + "Error.txt");
    EXPECT_TRUE(
        erreur.startsWith("\xc9"
                          "chec de la requ\xeate PUT sur ftp://" +
                          serveur.Hote().toLatin1() + "/F.RJE : "))
        << erreur.toStdString();
    EXPECT_FALSE(erreur.contains("mauvais-Secret"));
    const QString journal = Journal();
    EXPECT_TRUE(journal.contains(QStringLiteral("Erreur FTP : ")));
    EXPECT_FALSE(journal.contains(QStringLiteral("mauvais-Secret")));

    // The next transfer is judged on its own outcome.
    EXPECT_TRUE(Transfert_ftp("ENVOI", testsupport::Chemin("F.RJE"), "/F.RJE", serveur.Hote(), "",
                              serveur.Utilisateur(), serveur.Mot_de_passe(), false));
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "F.RJE"), QByteArray("x"));
}

// An upload counts only once the best evidence the server gives says it holds every byte sent: its
// SIZE; else the size in its MLST facts; else in its LIST line (Unix or Windows); else, where it
// says nothing more (the file taken away by an upload hook, a write-only drop box), its "226" after
// every byte. A server that answers "226 Transfer complete" and keeps the first 40 bytes of 166 has
// not taken the file, whichever of these shows the loss, and the request says so. The outcome says
// what confirmed each upload, and the reason of a failure.
TEST_F(Ftp, Envoi_confirme_par_ce_que_dit_le_serveur) {
    const QByteArray contenu = QByteArray("0123456789ABCDEF").repeated(10) + "FIN!\r\n";
    ASSERT_EQ(contenu.size(), 166);
    testsupport::Ecrit_fichier(testsupport::Chemin("E22001.LLB"), contenu);
    const char* const tronque = "Le serveur n'a gardé que 40 octets des 166 du fichier envoyé sur ftp://";
    const char* const coupe = "Échec de la requête PUT sur ftp://";
    const struct {
        const char* serveur;
        Confirmation_ftp confirmation;  // Inconnue: the upload fails
        const char* erreur;
        bool retire = false;  // what the server kept under the name was removed from it
    } cas[] = {
        {"", Confirmation_ftp::Taille, ""},
        {"sans-taille", Confirmation_ftp::Liste, ""},
        {"sans-taille sans-mlst", Confirmation_ftp::Liste, ""},
        {"sans-taille sans-mlst liste-dos", Confirmation_ftp::Liste, ""},
        {"emporte", Confirmation_ftp::Fin_226, ""},
        {"depot", Confirmation_ftp::Fin_226, ""},
        {"tronque 40", Confirmation_ftp::Inconnue, tronque, true},
        {"tronque 0", Confirmation_ftp::Inconnue,
         "Le serveur n'a gardé que 0 octets des 166 du fichier envoyé sur ftp://", true},
        {"tronque 40 sans-taille", Confirmation_ftp::Inconnue, tronque, true},
        {"tronque 40 sans-taille sans-mlst", Confirmation_ftp::Inconnue, tronque, true},
        {"tronque 40 sans-taille sans-mlst liste-dos", Confirmation_ftp::Inconnue, tronque, true},
        {"refus", Confirmation_ftp::Inconnue, "Échec de la requête PUT sur ftp://"},
        // The link drops after 40 bytes, or before any: what the server opened under the name goes.
        {"coupe 40", Confirmation_ftp::Inconnue, coupe, true},
        {"coupe 0", Confirmation_ftp::Inconnue, coupe, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.serveur);
        QFile::remove(serveur.Racine() + "E22001.LLB");
        QDir(serveur.Emportes()).removeRecursively();
        serveur.Comportement(c.serveur);
        const bool envoye = c.confirmation != Confirmation_ftp::Inconnue;
        EXPECT_EQ(Transfert_ftp("ENVOI", testsupport::Chemin("E22001.LLB"), "/E22001.LLB", serveur.Hote(), "",
                                serveur.Utilisateur(), serveur.Mot_de_passe(), false),
                  envoye);
        const Bilan_envoi_ftp bilan = Envoie_ftp(testsupport::Chemin("E22001.LLB"), "/E22001.LLB", serveur.Hote(),
                                                 serveur.Utilisateur(), serveur.Mot_de_passe(), false, false);
        EXPECT_EQ(bilan.envoye, envoye);
        EXPECT_EQ(bilan.confirmation, c.confirmation);
        EXPECT_FALSE(bilan.renommage_refuse);
        EXPECT_TRUE(envoye ? bilan.motif.isEmpty() : bilan.motif.startsWith(QString::fromUtf8(c.erreur)))
            << bilan.motif.toStdString();
        EXPECT_FALSE(bilan.motif.contains(serveur.Mot_de_passe()));
        if (envoye) {
            const QString recu = (QString::fromLatin1(c.serveur) == "emporte" ? serveur.Emportes() : serveur.Racine()) +
                                 QStringLiteral("E22001.LLB");
            EXPECT_EQ(testsupport::Lit_fichier(recu), contenu);
        } else {
            // The reason is also the request's "Error.txt", as before.
            EXPECT_EQ(platform::Decode_windows(testsupport::Lit_fichier(Dossier_ftp() + "Error.txt")).trimmed(),
                      bilan.motif);
            // What the server kept of a file found short or cut is not left under its name.
            EXPECT_FALSE(QFile::exists(serveur.Racine() + "E22001.LLB"));
            EXPECT_EQ(bilan.retires, c.retire ? QStringList{"E22001.LLB"} : QStringList{});
            EXPECT_TRUE(bilan.restes.isEmpty());
            EXPECT_FALSE(bilan.sans_reponse);
        }
    }
    serveur.Retablit();
    EXPECT_TRUE(Transfert_ftp("ENVOI", testsupport::Chemin("E22001.LLB"), "/E22001.LLB", serveur.Hote(), "",
                              serveur.Utilisateur(), serveur.Mot_de_passe(), false));
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "E22001.LLB"), contenu);
    EXPECT_TRUE(Journal().contains(QStringLiteral("Confirmation de l'envoi : taille")));
}

// Uploaded under a temporary name, the file takes its final name only once confirmed: until then the
// morning's whole file stays under that name, and whatever fails leaves no temporary file where the
// server lets it be removed. A server that refuses the rename for good says so in the outcome, the
// final name untouched, so that the caller may upload under it.
TEST_F(Ftp, Envoi_par_un_nom_temporaire_renomme_une_fois_confirme) {
    const QByteArray matin = "formules du matin, enti\xe8res\r\n";
    const QByteArray contenu = QByteArray("FORMULE 1;").repeated(30) + "\r\n";
    testsupport::Ecrit_fichier(testsupport::Chemin("FORMULES.DAT"), contenu);
    const QRegularExpression temporaire(QStringLiteral("^pirandel-[0-9a-f]{16}\\.part$"));
    const struct {
        const char* serveur;
        const char* source;  // the local file, when not the formulas'
        bool envoye;
        bool renommage_refuse;
        const char* erreur;
        bool temporaire_reste;          // the server would not let it be removed
        bool renommage_echoue = false;  // refused, maybe for a moment only
        bool coupe = false;             // the temporary file may hold part of the file only: it is named
    } cas[] = {
        {"", nullptr, true, false, "", false},
        {"sans-taille sans-mlst liste-dos", nullptr, true, false, "", false},
        {"tronque 40", nullptr, false, false, "Le serveur n'a gardé que 40 octets des 302 du fichier envoyé sur ftp://",
         false, false, true},
        {"tronque 40 sans-taille sans-mlst", nullptr, false, false, "Le serveur n'a gardé que 40 octets des 302", false,
         false, true},
        {"refus", nullptr, false, false, "Échec de la requête PUT sur ftp://", false},
        // A server made to require FTPS refuses the plain login.
        {"tls-exigee", nullptr, false, false, "Échec de la requête PUT sur ftp://", false},
        // A file of the system, whose size reads as nothing, gives more: a file that changes during its
        // upload, cut short.
        {"", "/proc/self/status", false, false, "Échec de la requête PUT sur ftp://", false, false, true},
        {"sans-renommage", nullptr, false, true, "Le serveur refuse de renommer le fichier reçu pirandel-", false},
        // A server that renames, but not over a file already there (an IIS server by default): the
        // earlier file goes, then the rename; the factory never sees part of a file.
        {"sans-ecrasement", nullptr, true, false, "", false},
        // Nor after removing the earlier file, in use (the factory's system reading it): the upload
        // fails for now, and is no refusal of renames for good.
        {"sans-ecrasement occupe FORMULES.DAT", nullptr, false, false, "Le fichier reçu pirandel-", false},
        // Taken away by the upload hook as soon as received: nothing left to rename.
        {"emporte", nullptr, false, true, "Le serveur refuse de renommer le fichier reçu pirandel-", false},
        {"depot", nullptr, false, true, "Le serveur refuse de renommer le fichier reçu pirandel-", true},
        // The link drops mid-upload: the cut temporary file goes at once; where the server will not
        // let it (a drop box), it is named for the caller to remove later.
        {"coupe 40", nullptr, false, false, "Échec de la requête PUT sur ftp://", false, false, true},
        {"coupe 40 depot", nullptr, false, false, "Échec de la requête PUT sur ftp://", true, false, true},
        // An antivirus holds the new file a moment: the rename goes at the next try, over an earlier
        // file an IIS server will not replace too.
        {"renommage-occupe-une-fois", nullptr, true, false, "", false},
        {"renommage-occupe-une-fois sans-ecrasement", nullptr, true, false, "", false},
        // An account that may not rename: a failed upload, maybe for a moment only.
        {"renommage-interdit", nullptr, false, false, "Le fichier reçu pirandel-", false, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.serveur);
        serveur.Retablit();
        QDir(serveur.Racine()).removeRecursively();
        QDir(serveur.Emportes()).removeRecursively();
        QDir().mkpath(serveur.Racine() + "usine");
        testsupport::Ecrit_fichier(serveur.Racine() + "usine/FORMULES.DAT", matin);
        serveur.Comportement(c.serveur);
        const QString source = c.source ? QString::fromLatin1(c.source) : testsupport::Chemin("FORMULES.DAT");
        // The upload's witness says, whatever became of it, the temporary name it went under, and
        // that the file was delivered when it was.
        const QString temoin = testsupport::Chemin("temoin.txt");
        testsupport::Ecrit_fichier(temoin, "");
        const Bilan_envoi_ftp bilan = Envoie_ftp(source, "/FORMULES.DAT", serveur.Hote() + "/usine",
                                                 serveur.Utilisateur(), serveur.Mot_de_passe(), false, true, temoin);
        if (c.envoye)
            EXPECT_EQ(testsupport::Lit_fichier(temoin), "LIVRE=FORMULES.DAT\r\n");
        else
            EXPECT_TRUE(testsupport::Lit_fichier(temoin).contains("TEMPORAIRE=" + bilan.temporaire.toLatin1() + "\r\n"))
                << testsupport::Lit_fichier(temoin).toStdString();
        EXPECT_EQ(bilan.envoye, c.envoye);
        EXPECT_EQ(bilan.renommage_refuse, c.renommage_refuse);
        EXPECT_EQ(bilan.renommage_echoue, c.renommage_echoue);
        EXPECT_TRUE(c.envoye ? bilan.motif.isEmpty() : bilan.motif.startsWith(QString::fromUtf8(c.erreur)))
            << bilan.motif.toStdString();
        EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "usine/FORMULES.DAT"), c.envoye ? contenu : matin);
        EXPECT_TRUE(temporaire.match(bilan.temporaire).hasMatch()) << bilan.temporaire.toStdString();
        QStringList autres = QDir(serveur.Racine() + "usine").entryList(QDir::Files);
        autres.removeOne(QStringLiteral("FORMULES.DAT"));
        if (c.temporaire_reste) {
            ASSERT_EQ(autres, QStringList{bilan.temporaire});
            EXPECT_TRUE(bilan.motif.contains(QStringLiteral("Le fichier temporaire ") + autres[0] +
                                             QStringLiteral(" reste peut-être sur le serveur")))
                << bilan.motif.toStdString();
        } else {
            EXPECT_TRUE(autres.isEmpty()) << autres.join(' ').toStdString();
        }
        // A cut file is named: removed now, or to be removed later; a whole one that a drop box keeps
        // is not (it would be refused at every send).
        EXPECT_EQ(bilan.retires, c.coupe && !c.temporaire_reste ? QStringList{bilan.temporaire} : QStringList{});
        EXPECT_EQ(bilan.restes, c.coupe && c.temporaire_reste ? QStringList{bilan.temporaire} : QStringList{});
        if (!c.envoye) {
            EXPECT_EQ(platform::Decode_windows(testsupport::Lit_fichier(Dossier_ftp() + "Error.txt")).trimmed(),
                      bilan.motif);
        }
        // What the hook took away went to the factory under the temporary name alone.
        const QStringList emportes = QDir(serveur.Emportes()).entryList(QDir::Files);
        if (QString::fromLatin1(c.serveur) == "emporte") {
            ASSERT_EQ(emportes.size(), 1);
            EXPECT_TRUE(temporaire.match(emportes[0]).hasMatch());
        }
    }
    const QString journal = Journal();
    EXPECT_TRUE(journal.contains(QStringLiteral("Envoi sous le nom temporaire pirandel-")));
}

TEST_F(Ftp, Liste_avec_masque_suppression_et_creation_de_dossier) {
    QDir().mkpath(serveur.Racine() + "liste");
    for (const char* nom : {"A.TXT", "b.txt", "c.csv", "xyz_1.TXT", "TXT"})
        testsupport::Ecrit_fichier(serveur.Racine() + "liste/" + nom, "x");
    const QString u = serveur.Utilisateur(), p = serveur.Mot_de_passe(), h = serveur.Hote();

    QStringList entrees{QStringLiteral("déjà là")};
    ASSERT_TRUE(Liste_repertoire_ftp("/liste", entrees, "*.TXT", h, "", u, p, false));
    EXPECT_EQ(entrees.takeFirst(), QStringLiteral("déjà là"));  // not cleared first
    entrees.sort();
    EXPECT_EQ(entrees, (QStringList{"A.TXT", "b.txt", "xyz_1.TXT"}));
    EXPECT_FALSE(QFile::exists(Dossier_ftp() + "Dir_.txt"));

    entrees.clear();
    ASSERT_TRUE(Liste_repertoire_ftp("/liste", entrees, "*_1.txt", h, "", u, p, false));
    EXPECT_EQ(entrees, QStringList{"xyz_1.TXT"});
    entrees.clear();
    ASSERT_TRUE(Liste_repertoire_ftp("/liste/", entrees, "", h, "", u, p, false));
    EXPECT_EQ(entrees.size(), 5);

    // Deleting answers from the outcome, not from the request file being gone.
    EXPECT_TRUE(Supprime_fichier_ftp("/liste/c.csv", h, "", u, p));
    EXPECT_FALSE(QFile::exists(serveur.Racine() + "liste/c.csv"));
    EXPECT_FALSE(Supprime_fichier_ftp("/liste/c.csv", h, "", u, p));
    EXPECT_FALSE(QFile::exists(Dossier_ftp() + "requete.txt"));

    EXPECT_TRUE(Cree_repertoire_ftp("/nouveau/sous", h, "", u, p, false));
    EXPECT_TRUE(QFileInfo(serveur.Racine() + "nouveau/sous").isDir());
    EXPECT_TRUE(Cree_repertoire_ftp("/nouveau/sous", h, "", u, p, false));  // already there

    // A listing of a missing folder fails and leaves the entries alone.
    entrees.clear();
    EXPECT_FALSE(Liste_repertoire_ftp("/absent", entrees, "", h, "", u, p, false));
    EXPECT_TRUE(entrees.isEmpty());
}

TEST_F(Ftp, Teste_ftp_envoie_puis_supprime_dans_le_dossier_de_l_adresse) {
    REP_TEMP = testsupport::Chemin("temp/");
    QDir().mkpath(REP_TEMP);
    QDir().mkpath(serveur.Racine() + "depot");
    Teste_ftp(QStringLiteral("ftp://") + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote() +
              "/depot");
    EXPECT_EQ(testsupport::Lit_fichier(REP_TEMP + "TEST_FTP.TXT"), QByteArray("TESTOK\r\n"));
    EXPECT_FALSE(QFile::exists(serveur.Racine() + "depot/TEST_FTP.TXT"));
    const QString journal = Journal();
    EXPECT_TRUE(journal.contains(QStringLiteral("ENVOI_FTP ") + REP_TEMP + "TEST_FTP.TXT vers " + serveur.Hote() +
                                 "/depot/TEST_FTP.TXT"));
    EXPECT_TRUE(journal.contains(QStringLiteral("Test FTP réussi sur ") + serveur.Hote() + "/depot"));
}

TEST_F(Ftp, Arobase_et_deux_points_des_noms_et_identifiants_vont_au_bon_serveur) {
    testsupport::Ecrit_fichier(testsupport::Chemin("F.RJE"), "formule");
    // A remote name holding "@" and another server's address: the file goes to the server of the
    // request, under that very name, and the other server sees nothing, credentials included.
    testsupport::Serveur_ftp autre(QStringLiteral("autre_ftp"), serveur.Utilisateur(), serveur.Mot_de_passe());
    ASSERT_TRUE(autre.Demarre());
    const QString dossier = QStringLiteral("depot@") + autre.Hote();
    EXPECT_TRUE(Transfert_ftp("ENVOI", testsupport::Chemin("F.RJE"), "/" + dossier + "/F.RJE", serveur.Hote(), "",
                              serveur.Utilisateur(), serveur.Mot_de_passe(), false));
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + dossier + "/F.RJE"), QByteArray("formule"));
    EXPECT_TRUE(QDir(autre.Racine()).isEmpty());
    EXPECT_TRUE(Transfert_ftp("RECUP", "/" + dossier + "/F.RJE", testsupport::Chemin("retour.RJE"), serveur.Hote(), "",
                              serveur.Utilisateur(), serveur.Mot_de_passe(), false));
    EXPECT_EQ(testsupport::Lit_fichier(testsupport::Chemin("retour.RJE")), QByteArray("formule"));

    // A user holding "@" and ":", a password holding ":", "@", "/" and "%": each reaches the server whole.
    const QString u = QStringLiteral("j@n:dupont"), p = QStringLiteral("mot:de@passe/%41:");
    testsupport::Serveur_ftp compte(QStringLiteral("compte_ftp"), u, p);
    ASSERT_TRUE(compte.Demarre());
    EXPECT_TRUE(Transfert_ftp("ENVOI", testsupport::Chemin("F.RJE"), "/G.RJE", compte.Hote(), "", u, p, false));
    EXPECT_EQ(testsupport::Lit_fichier(compte.Racine() + "G.RJE"), QByteArray("formule"));
    QStringList entrees;
    EXPECT_TRUE(Liste_repertoire_ftp("/", entrees, "*.RJE", compte.Hote(), "", u, p, false));
    EXPECT_EQ(entrees, QStringList{QStringLiteral("G.RJE")});
    EXPECT_TRUE(Supprime_fichier_ftp("/G.RJE", compte.Hote(), "", u, p));
    EXPECT_FALSE(QFile::exists(compte.Racine() + "G.RJE"));
    // Decoded, a line break would end the FTP command and start another: the program refuses it.
    EXPECT_FALSE(
        Transfert_ftp("ENVOI", testsupport::Chemin("F.RJE"), "/H.RJE\r\nDELE G.RJE", compte.Hote(), "", u, p, false));
    EXPECT_TRUE(testsupport::Lit_fichier(Dossier_ftp() + "Error.txt").contains("contient un saut de ligne"));
    // Split where the password's ":" used to split it, the login fails.
    EXPECT_FALSE(Transfert_ftp("ENVOI", testsupport::Chemin("F.RJE"), "/G.RJE", compte.Hote(), "",
                               QStringLiteral("j@n:dupont:mot"), QStringLiteral("de@passe/%41:"), false));
}

// A hanging service: the connection is taken and no word is ever said. The request gives up after
// FTP_DELAI_CONNEXION, says the server did not answer, and asks nothing more of it: one connection,
// one wait. A server of another kind is never taken for one: its connection is answered.
TEST_F(Ftp, Serveur_muet_une_seule_attente) {
    testsupport::Ecrit_fichier(testsupport::Chemin("F.RJE"), "formule\r\n");
    configuration_site.FTP_DELAI_CONNEXION = 2;
    serveur.Comportement("muet");
    const Bilan_envoi_ftp bilan = Envoie_ftp(testsupport::Chemin("F.RJE"), "/F.RJE", serveur.Hote(),
                                             serveur.Utilisateur(), serveur.Mot_de_passe(), false, true);
    EXPECT_FALSE(bilan.envoye);
    EXPECT_TRUE(bilan.sans_reponse);
    EXPECT_TRUE(bilan.motif.contains(QStringLiteral("le serveur n'a pas répondu dans le délai")))
        << bilan.motif.toStdString();
    // Nothing was opened on it: nothing is named as left there.
    EXPECT_TRUE(bilan.restes.isEmpty());
    EXPECT_EQ(serveur.Connexions_muettes(), 1);
    EXPECT_EQ(Retire_reste_ftp("/F.RJE", serveur.Hote(), serveur.Utilisateur(), serveur.Mot_de_passe(), {}).issue,
              Retrait_ftp::Sans_reponse);
    EXPECT_EQ(serveur.Connexions_muettes(), 2);

    configuration_site.FTP_DELAI_CONNEXION = Type_configuration_site{}.FTP_DELAI_CONNEXION;
    serveur.Retablit();
    const Bilan_envoi_ftp repris = Envoie_ftp(testsupport::Chemin("F.RJE"), "/F.RJE", serveur.Hote(),
                                              serveur.Utilisateur(), serveur.Mot_de_passe(), false, true);
    EXPECT_TRUE(repris.envoye) << repris.motif.toStdString();
    EXPECT_FALSE(repris.sans_reponse);
    EXPECT_EQ(serveur.Connexions_muettes(), 2);
}

// The stops of a simulated month inside an upload (common/simulation.h), each where it says: the
// transfer program not started, nothing reached the server; stopped in the middle of the upload,
// part of the file under its temporary name; before the rename, the whole file under it; after,
// the file in place. The factory's name keeps the morning's file until the rename.
TEST_F(Ftp, Poste_arrete_a_chaque_pas_d_un_envoi) {
    using testsupport::simulation::Arret_ftp;
    const QByteArray matin = "formules du matin\r\n";
    const QByteArray contenu = QByteArray("FORMULE 1;").repeated(30) + "\r\n";
    testsupport::Ecrit_fichier(testsupport::Chemin("FORMULES.DAT"), contenu);
    const QRegularExpression temporaire(QStringLiteral("^pirandel-[0-9a-f]{16}\\.part$"));
    int arrets = 0;
    for (const Arret_ftp point : testsupport::simulation::Arrets_ftp()) {
        SCOPED_TRACE(testsupport::simulation::Nom_arret_ftp(point).toStdString());
        QDir(serveur.Racine()).removeRecursively();
        QDir().mkpath(serveur.Racine());
        testsupport::Ecrit_fichier(serveur.Racine() + "FORMULES.DAT", matin);
        serveur.Vide_journal();
        const QString marque = testsupport::Chemin(QStringLiteral("arret-%1").arg(++arrets));
        {
            testsupport::Enfant poste(
                "envoi_ftp_arrete",
                {testsupport::simulation::Programmes_ftp_arretes(QStringLiteral("PUT"), 1, marque, point),
                 testsupport::Chemin("FORMULES.DAT"), serveur.Hote(), serveur.Utilisateur(), serveur.Mot_de_passe(),
                 Dossier_ftp()});
            ASSERT_TRUE(poste.Attend(marque)) << poste.Sortie().toStdString();
            poste.Tue(marque);
        }
        // The server notes the file cut short once it has dealt with the stopped program's link.
        serveur.Synchronise();
        if (point == Arret_ftp::Pendant_envoi) {
            EXPECT_TRUE(testsupport::Attend_que([&] { return !serveur.Journal().empty(); }));
        }
        const std::vector<testsupport::Evenement_ftp> journal = serveur.Journal();
        const QStringList genres = [&] {
            QStringList g;
            for (const auto& e : journal) g << e.genre;
            return g;
        }();
        switch (point) {
            case Arret_ftp::Avant_envoi: EXPECT_TRUE(journal.empty()) << genres.join(' ').toStdString(); break;
            case Arret_ftp::Pendant_envoi:
                ASSERT_EQ(journal.size(), 1u) << genres.join(' ').toStdString();
                EXPECT_TRUE(temporaire.match(journal[0].nom).hasMatch()) << journal[0].nom.toStdString();
                EXPECT_TRUE(!journal[0].contenu.isEmpty() && journal[0].contenu.size() < contenu.size() &&
                            contenu.startsWith(journal[0].contenu))
                    << journal[0].contenu.toStdString();
                break;
            case Arret_ftp::Avant_renommage:
                ASSERT_EQ(genres, QStringList{"STOR"});
                EXPECT_TRUE(temporaire.match(journal[0].nom).hasMatch()) << journal[0].nom.toStdString();
                EXPECT_EQ(journal[0].contenu, contenu);
                EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + journal[0].nom), contenu);
                break;
            case Arret_ftp::Apres_envoi:
                ASSERT_EQ(genres, (QStringList{"STOR", "RNTO"}));
                EXPECT_EQ(journal[1].autre, QStringLiteral("FORMULES.DAT"));
                break;
        }
        EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "FORMULES.DAT"),
                  point == Arret_ftp::Apres_envoi ? contenu : matin);
    }
}

// What a cut upload left under a name goes at a later request: a temporary name whatever it holds;
// a final name only while it is still a shorter beginning of the bytes once sent, never a whole file
// that took its place since (another workstation's send). A file already gone is no failure; a
// server that will not remove it says so.
TEST_F(Ftp, Retrait_de_ce_qu_un_envoi_coupe_a_laisse) {
    const QByteArray envoye = QByteArray("FORMULE 1;").repeated(30) + "\r\n";
    testsupport::Ecrit_fichier(testsupport::Chemin("envoye.octets"), envoye);
    const struct {
        const char* serveur;
        const char* sur_le_serveur;  // nullptr: nothing under the name
        bool final_;
        Retrait_ftp issue;
    } cas[] = {
        {"", "FORMULE 1;FORMULE", true, Retrait_ftp::Retire},
        {"", "", true, Retrait_ftp::Retire},
        {"", "FORMULE 2;FORMULE 2\r\n", true, Retrait_ftp::Garde},
        {"", nullptr, true, Retrait_ftp::Absent},
        {"", "FORMULE 2;FORMULE 2\r\n", false, Retrait_ftp::Retire},
        {"", nullptr, false, Retrait_ftp::Absent},
        {"sans-taille sans-mlst liste-dos", "FORMULE 1;", true, Retrait_ftp::Retire},
        {"depot", "FORMULE 1;", true, Retrait_ftp::Refuse},
        {"depot", "FORMULE 1;", false, Retrait_ftp::Refuse},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.serveur) + " / " + (c.sur_le_serveur ? c.sur_le_serveur : "rien"));
        serveur.Retablit();
        QDir(serveur.Racine()).removeRecursively();
        QDir().mkpath(serveur.Racine() + "usine");
        const QString distant = serveur.Racine() + "usine/FORMULES.DAT";
        if (c.sur_le_serveur) testsupport::Ecrit_fichier(distant, c.sur_le_serveur);
        serveur.Comportement(c.serveur);
        const Bilan_retrait_ftp bilan =
            Retire_reste_ftp("/FORMULES.DAT", serveur.Hote() + "/usine", serveur.Utilisateur(), serveur.Mot_de_passe(),
                             c.final_ ? testsupport::Chemin("envoye.octets") : QString());
        EXPECT_EQ(bilan.issue, c.issue) << bilan.motif.toStdString();
        const bool reste = c.issue == Retrait_ftp::Garde || c.issue == Retrait_ftp::Refuse;
        EXPECT_EQ(QFile::exists(distant), reste);
        if (c.issue == Retrait_ftp::Refuse) {
            EXPECT_TRUE(bilan.motif.startsWith(QStringLiteral("Le serveur refuse de retirer le fichier FORMULES.DAT")))
                << bilan.motif.toStdString();
        }
    }
}

TEST(Ftp_requete, Dossier_de_travail_reserve_a_l_utilisateur) {
    Prepare_programme();
    Programme_factice("rm \"$PIRANDEL_REPERTOIRE_FTP/requete.txt\"\n");
    // Made with the usual mode by an earlier copy: repaired before the request is written.
    QDir().mkpath(Dossier_ftp());
    ::chmod(QFile::encodeName(Dossier_ftp()).constData(), 0755);
    EXPECT_TRUE(Supprime_fichier_ftp("/F.RJE", "h", "", "u", "secret-1"));
    EXPECT_EQ(testsupport::Mode_fichier(Dossier_ftp()), 0700);
    // Open to others' writing: no request is written there.
    ::chmod(QFile::encodeName(Dossier_ftp()).constData(), 0777);
    EXPECT_FALSE(Supprime_fichier_ftp("/F.RJE", "h", "", "u", "secret-1"));
    EXPECT_FALSE(QFile::exists(Dossier_ftp() + "requete.txt"));
    EXPECT_TRUE(Journal().contains(QStringLiteral("Requête FTP refusée : Le dossier ") + Dossier_ftp().chopped(1) +
                                   QStringLiteral(" est ouvert en écriture à d'autres utilisateurs.")));
}

TEST(Ftp_securise, Requetes_S_en_FTPS_explicite_avec_certificat_verifie) {
    testsupport::Serveur_ftp serveur(true);
    ASSERT_TRUE(serveur.Demarre());
    Prepare_programme();
    const QString u = serveur.Utilisateur(), p = serveur.Mot_de_passe(), h = serveur.Hote();
    testsupport::Ecrit_fichier(testsupport::Chemin("F.RJE"), "formule\r\n");

    // The server's certificate is checked: without its authority the request fails.
    EXPECT_FALSE(Cree_repertoire_ftp("/depot/jour", h, "", u, p, true));
    EXPECT_FALSE(QFileInfo(serveur.Racine() + "depot").exists());
    EXPECT_TRUE(platform::Decode_windows(testsupport::Lit_fichier(Dossier_ftp() + "Error.txt"))
                    .contains(QStringLiteral("le certificat du serveur n'est pas reconnu")));

    struct Certificats {
        explicit Certificats(const QString& f) { qputenv("PIRANDEL_FTP_CERTIFICATS", f.toLocal8Bit()); }
        ~Certificats() { qunsetenv("PIRANDEL_FTP_CERTIFICATS"); }
    } certificats(serveur.Certificat());
    EXPECT_TRUE(Cree_repertoire_ftp("/depot/jour", h, "", u, p, true));
    EXPECT_TRUE(QFileInfo(serveur.Racine() + "depot/jour").isDir());
    // Data connections are not exercised here: this test server cannot take the TLS handshake
    // that libcurl opens on a data connection before its transfer command.
}

// Why an upload failed is said in the user's words, whatever libcurl's own: the server refused the
// connection, did not answer, refused the login, has no room left, holds the file open...; the
// server's own words (its reply) follow, and the address names the server and the file.
TEST_F(Ftp, La_cause_d_un_echec_est_dite_en_francais) {
    testsupport::Ecrit_fichier(testsupport::Chemin("F.RJE"), "formule\r\n");
    // A server stopped the moment it started: nothing listens at its address.
    QString ferme;
    {
        testsupport::Serveur_ftp arrete;
        ASSERT_TRUE(arrete.Demarre());
        ferme = arrete.Hote();
    }
    const struct {
        const char* comportement;
        const char* hote;  // the server's, when null
        const char* mot_de_passe;
        const char* cause;
        const char* mots_du_serveur;  // empty: it said nothing
    } cas[] = {
        {"", "ferme", nullptr, "le serveur refuse la connexion (aucun service FTP n'y répond", ""},
        {"", nullptr, "faux", "le serveur a refusé l'identifiant ou le mot de passe", "« 530 "},
        {"refus", nullptr, nullptr, "son disque est plein ou la place permise est épuisée",
         "« 552 Envoi refusé par le serveur. »"},
        {"occupe F.RJE", nullptr, nullptr, "fichier en cours d'utilisation, ou accès refusé",
         "« 550 The process cannot access the file because it is being used by another process. »"},
        // Last: the hanging service keeps the connection it took.
        {"muet", nullptr, nullptr, "le serveur n'a pas répondu dans le délai (2 s pour la connexion", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.comportement);
        serveur.Comportement(c.comportement);
        // The hanging service is given up after two seconds; a refused login is said after three.
        configuration_site.FTP_DELAI_CONNEXION = QByteArray(c.comportement) == "muet" ? 2 : 30;
        const QString hote = c.hote ? ferme : serveur.Hote();
        const Bilan_envoi_ftp bilan =
            Envoie_ftp(testsupport::Chemin("F.RJE"), "/F.RJE", hote, serveur.Utilisateur(),
                       c.mot_de_passe ? QString::fromLatin1(c.mot_de_passe) : serveur.Mot_de_passe(), false, false);
        EXPECT_FALSE(bilan.envoye);
        EXPECT_TRUE(bilan.motif.startsWith(QStringLiteral("Échec de la requête PUT sur ftp://") + hote +
                                           QStringLiteral("/F.RJE : ")))
            << bilan.motif.toStdString();
        EXPECT_TRUE(bilan.motif.contains(QString::fromUtf8(c.cause))) << bilan.motif.toStdString();
        if (*c.mots_du_serveur)
            EXPECT_TRUE(
                bilan.motif.contains(QStringLiteral("Réponse du serveur : ") + QString::fromUtf8(c.mots_du_serveur)))
                << bilan.motif.toStdString();
        else
            EXPECT_FALSE(bilan.motif.contains(QStringLiteral("Réponse du serveur"))) << bilan.motif.toStdString();
        // None of libcurl's English before the server's words.
        const QString cause = bilan.motif.section(QStringLiteral("Réponse du serveur"), 0, 0);
        for (const char* anglais : {"Couldn't", "Operation", "timed out", "Failed", "failed", "denied", "code "})
            EXPECT_FALSE(cause.contains(QLatin1String(anglais))) << bilan.motif.toStdString();
    }
    serveur.Retablit();
}
