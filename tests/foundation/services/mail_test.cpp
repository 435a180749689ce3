/*
 * Sends mail through Envoi_courriel and Envoi_courriel_simple and compares three things: what a
 * local test SMTP server received, what the returned Resultat_courriel says, and what the journal
 * or the message shown to the user contains. The fixture starts the server, points the site
 * configuration at it, opens the journal in the test folder and stops the clock. Each of its tests
 * then picks the messaging type, which decides how the recipient list is split into messages.
 * Tests outside the fixture need no running server: they check the address and attachment rules,
 * or sendings that must fail. Configuration and journal settings are globals, so a test has to set
 * what it depends on before it sends.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QRandomGenerator>
#include <QTcpSocket>

#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "foundation/services/mail.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"

using namespace foundation;
using testsupport::Courriel_recu;

namespace {

// The bytes depend only on the seed, so different seeds give files that cannot be mistaken for one
// another. The fill works in whole 32-bit words: taille must be a multiple of 4, as 3000000 and
// 1000000 are, or the last one to three bytes stay uninitialised.
QByteArray Octets_aleatoires(qsizetype taille, quint32 graine) {
    QByteArray b(taille, Qt::Uninitialized);
    QRandomGenerator g(graine);
    g.fillRange(reinterpret_cast<quint32*>(b.data()), taille / 4);
    return b;
}

// Reads the journal as it stands at the time of the call. It finds the file only if
// repertoire_journal was set to the test folder before the sending, and it decodes the text so
// that accented phrases can be compared.
QString Journal() { return platform::Decode_windows(testsupport::Lit_fichier(testsupport::Chemin("Pirandel.err"))); }

// The body as received: the mailbox stores lines ended by "\n".
QString En_lignes_unix(QString texte) { return texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// GoogleTest builds a new fixture object for each test, so every test has its own server and
// starts with no stored message.
class Courriel : public ::testing::Test {
protected:
    void SetUp() override {
        // The address is read only once the server has started. A failure here is fatal, and
        // GoogleTest then skips the test body instead of letting it send to nowhere.
        ASSERT_TRUE(smtp.Demarre());
        configuration_site.ADRESSE_SMTP = smtp.Adresse();
        configuration_site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@site.example");
        // Both settings go with the journal assertions: the tests read the file back from this
        // folder.
        mode_debogage = true;
        repertoire_journal = testsupport::Dossier_test();
        // The report bodies begin with the day's date; the fixed clock is what lets the tests
        // expect "Le 05/03/2026" word for word.
        platform::Fixe_horloge(QDateTime(QDate(2026, 3, 5), QTime(10, 15, 0)));
    }
    testsupport::Serveur_smtp smtp;
};

// The item lists run in parallel: index 0 is at once "1001 Aliment porc", medicated, with the
// reason "Nouvelle formule". Two of the three items share that reason and one has none, which
// gives the body both a count by reason and a line without one.
Rapport_envoi Rapport_formules() {
    Rapport_envoi r;
    r.sujet = QStringLiteral("Formules envoyées à l'usine");
    r.formules = true;
    r.nb_elements = 3;
    r.lignes_elements = {QStringLiteral("1001 Aliment porc"), QStringLiteral("1002 Aliment volaille"),
                         QStringLiteral("1003 Aliment veau")};
    r.medicamenteux = {1, 0, 0};
    r.raisons = {QStringLiteral("Nouvelle formule"), QString(), QStringLiteral("Nouvelle formule")};
    r.commentaire = QStringLiteral("Envoi de la semaine");
    r.numero_serie_envoi = 12;
    return r;
}

}  // namespace

TEST(Courriel_adresses, Verifie_adresses_courriel) {
    struct Cas {
        const char* liste;
        bool attendu;
    };
    const Cas cas[] = {
        {"jean@usine.fr", true},
        {"jean@abcd.f", true},           // four characters after "@", a "." among them
        {"jean@a.f", false},             // three characters after "@"
        {"jean.dupont@usinefr", false},  // the only "." before "@"
        {"jeanusine.fr", false},         // no "@"
        {"a@usine.fr,b@usine.fr", true},
        {"a@usine.fr,b@usine.fr,", true},   // judged on the entries before the final comma
        {"a@usine.fr,,b@usine.fr", false},  // an empty entry
        {"a@usine.fr,b@usine", false},
        {"", false},
        {"   ", false},
    };
    // The list is printed on failure because the loop gives no other sign of which row went wrong.
    for (const Cas& c : cas) EXPECT_EQ(Verifie_adresses_courriel(QString::fromUtf8(c.liste)), c.attendu) << c.liste;
}

// Files are grouped in the order given, and a group is closed when the next file would take it
// past five million bytes. Nothing is reordered to fill the groups better.
TEST(Courriel_pieces_jointes, Groupes_de_cinq_millions_d_octets) {
    auto fichier = [](const char* nom, qint64 taille) {
        QFile f(testsupport::Chemin(nom));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Only the size on disk counts for the grouping, so the file is stretched to its length
        // without any content being written.
        f.resize(taille);
        return testsupport::Chemin(nom);
    };
    const QString a = fichier("a", 3000000), b = fichier("b", 3000000), c = fichier("c", 1000000);
    const QString gros = fichier("gros", 7000000), petit = fichier("petit", 10);
    const QString absent = testsupport::Chemin("absent");
    // a and b would make 6000000 bytes, so b opens a second group; b and c make 4000000 and stay
    // together.
    EXPECT_EQ(Groupes_pieces_jointes({a, b, c}), (QList<QStringList>{{a}, {b, c}}));
    // A file over the limit by itself is neither refused nor cut: it gets a group of its own.
    EXPECT_EQ(Groupes_pieces_jointes({gros}), (QList<QStringList>{{gros}}));
    // The last small file does not go back to the first group, though it would fit there: order
    // comes before filling.
    EXPECT_EQ(Groupes_pieces_jointes({petit, gros, petit}), (QList<QStringList>{{petit}, {gros}, {petit}}));
    // A file that does not exist is left out and leaves no empty group behind.
    EXPECT_EQ(Groupes_pieces_jointes({absent, a}), (QList<QStringList>{{a}}));
    // No file at all still gives one group, an empty one, not an empty list of groups.
    EXPECT_EQ(Groupes_pieces_jointes({}), (QList<QStringList>{{}}));
}

// Two recipients and two groups of attachments make four messages. A.RJE fills the first group,
// since B would bring it to 6000000 bytes; B and C, 4000000 together, make the second; the absent
// file is dropped without stopping the sending.
TEST_F(Courriel, Rapport_de_formules_en_SMTP_par_groupes_de_pieces_jointes) {
    configuration_site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    const QByteArray contenu_a = Octets_aleatoires(3000000, 1), contenu_b = Octets_aleatoires(3000000, 2),
                     contenu_c = Octets_aleatoires(1000000, 3);
    testsupport::Ecrit_fichier(testsupport::Chemin("A.RJE"), contenu_a);
    // The blank and the accents in the name check that an attachment's name comes through the mail
    // headers unchanged.
    testsupport::Ecrit_fichier(testsupport::Chemin("B été.PDF"), contenu_b);
    testsupport::Ecrit_fichier(testsupport::Chemin("C.TXT"), contenu_c);
    Rapport_envoi r = Rapport_formules();
    r.destinataires = QStringLiteral("usine@nord.example,MOI");
    r.fichiers_joints = {testsupport::Chemin("A.RJE"), testsupport::Chemin("absent.TXT"),
                         testsupport::Chemin("B été.PDF"), testsupport::Chemin("C.TXT")};
    // The first field is the site's sender address. Left empty, it makes the formulator's address
    // the sender, as the From check below expects.
    const Usine_courriel usine{QString(), QStringLiteral("Usine Nord"), QStringLiteral("38")};

    const Resultat_courriel resultat = Envoi_courriel(r, usine);
    EXPECT_TRUE(resultat.envoye) << resultat.Message().toStdString();

    const QList<Courriel_recu> recus = smtp.Messages(4);
    ASSERT_EQ(recus.size(), 4);
    // The count by reason covers the two items that share it, and the item without a reason shows
    // no parentheses for it. Each item line but the last ends with a comma, and the species stays
    // blank because the report gives none.
    const QString corps_attendu =
        En_lignes_unix(QStringLiteral("Le 05/03/2026\r\n\r\n"
                                      "Envoi de la semaine\r\n\r\n"
                                      "3 formules envoyees : \r\n"
                                      " Numéro de série : 12\r\n"
                                      "2 formules envoyees pour raison :  Nouvelle formule\r\n\r\n"
                                      "1001 Aliment porc (Médicamenteuse) (Nouvelle formule), Espèce :        , \r\n"
                                      "1002 Aliment volaille, Espèce :        , \r\n"
                                      "1003 Aliment veau (Nouvelle formule), Espèce :        \r\n"));
    QMap<QString, int> par_destinataire;
    for (const Courriel_recu& m : recus) {
        const QString a = m.Entete("To");
        ++par_destinataire[a];
        // To is what the message displays, X-RcptTo whom the server was asked to deliver to. Their
        // equality shows that each recipient gets a message of its own, without the other's
        // address.
        EXPECT_EQ(m.Entete("X-RcptTo"), a);
        EXPECT_EQ(m.Entete("From"), QStringLiteral("formulateur@site.example"));
        EXPECT_FALSE(m.Entete("Date").isEmpty());
        EXPECT_TRUE(m.Entete("Message-ID").startsWith(QLatin1Char('<')));
        EXPECT_TRUE(m.type_corps.contains(QStringLiteral("charset=utf-8"))) << m.type_corps.toStdString();
        EXPECT_EQ(m.corps, corps_attendu);
        // The order in which the messages are stored is not relied on: the subject tells which
        // part this is, and the other branch checks its own subject, so an unexpected one fails
        // there.
        if (m.Entete("Subject") == QStringLiteral("Formules envoyées à l'usine (Envoi 1/2)")) {
            ASSERT_EQ(m.pieces_jointes.size(), 1);
            EXPECT_EQ(m.pieces_jointes[0].nom, QStringLiteral("A.RJE"));
            // Compared inside EXPECT_TRUE, so that a mismatch does not print millions of bytes as
            // EXPECT_EQ would.
            EXPECT_TRUE(m.pieces_jointes[0].contenu == contenu_a);
        } else {
            EXPECT_EQ(m.Entete("Subject"), QStringLiteral("Formules envoyées à l'usine (Envoi 2/2)"));
            ASSERT_EQ(m.pieces_jointes.size(), 2);
            EXPECT_EQ(m.pieces_jointes[0].nom, QStringLiteral("B été.PDF"));
            EXPECT_TRUE(m.pieces_jointes[0].contenu == contenu_b);
            EXPECT_EQ(m.pieces_jointes[1].nom, QStringLiteral("C.TXT"));
            EXPECT_TRUE(m.pieces_jointes[1].contenu == contenu_c);
        }
    }
    EXPECT_EQ(par_destinataire, (QMap<QString, int>{{QStringLiteral("usine@nord.example"), 2},
                                                    {QStringLiteral("formulateur@site.example"), 2}}));
    // The journal names the list as the caller wrote it, "MOI" included, not the single recipient.
    // It has one line for each message, hence four.
    EXPECT_EQ(Journal().count(QStringLiteral("Message envoyé en SMTP à usine@nord.example,MOI !")), 4);
}

TEST_F(Courriel, Rapport_SMTP_MOI_sans_adresse_et_expediteur_de_l_usine) {
    configuration_site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    // Takes away the address that "MOI" stands for; the sender then has to come from the site's
    // own address.
    configuration_site.EMAIL_FORMULATEUR.clear();
    Rapport_envoi r;
    r.sujet = QStringLiteral("Une formule");
    r.destinataires = QStringLiteral("a@usine.example,MOI, MOI");
    r.nb_elements = 1;
    r.lignes_elements = {QStringLiteral("2001 Vache")};
    const Usine_courriel usine{QStringLiteral("chef@usine.example"), QStringLiteral("Sud"), QStringLiteral("12")};
    // "MOI" without a formulator's address is dropped; " MOI" keeps its blank, is not the
    // formulator and goes out as an address of its own.
    const Resultat_courriel resultat = Envoi_courriel(r, usine);
    EXPECT_TRUE(resultat.envoye) << resultat.Message().toStdString();
    auto recus = smtp.Messages(2);
    ASSERT_EQ(recus.size(), 2);
    std::sort(recus.begin(), recus.end(),
              [](const Courriel_recu& x, const Courriel_recu& y) { return x.Entete("To") < y.Entete("To"); });
    EXPECT_EQ(recus[0].Entete("To"), QStringLiteral("MOI"));
    EXPECT_EQ(recus[1].Entete("To"), QStringLiteral("a@usine.example"));
    EXPECT_EQ(recus[1].Entete("From"), QStringLiteral("chef@usine.example"));
    EXPECT_EQ(recus[1].Entete("Subject"), QStringLiteral("Une formule"));
    // The empty comment still takes its line and the blank one after it, hence the four line ends
    // after the date. A single item puts the wording in the singular, and with no serial number
    // given its line is missing.
    EXPECT_EQ(recus[1].corps, QStringLiteral("Le 05/03/2026\n\n\n\n1 formule envoyee : \n2001 Vache\n"));
    EXPECT_TRUE(recus[1].pieces_jointes.isEmpty());
}

// With NOTES the three addresses give two messages, not three, both handed to the SMTP server.
TEST_F(Courriel, Rapport_d_etiquettes_par_Notes_passe_par_SMTP) {
    configuration_site.TYPE_MESSAGERIE = QStringLiteral("NOTES");
    testsupport::Ecrit_fichier(testsupport::Chemin("ETIQ.TXT"), "étiquettes\r\n");
    Rapport_envoi r;
    r.sujet = QStringLiteral("Etiquettes");
    r.destinataires = QStringLiteral("a@usine.example,b@usine.example,c@usine.example");
    r.formules = false;
    r.nb_elements = 5;
    r.codes_elements = {"E1", "E2", "E3", "E4", "E5"};
    r.lignes_elements = {"Un", "Deux", "Trois", "Quatre", "Cinq"};
    r.fichiers_joints = {testsupport::Chemin("ETIQ.TXT")};
    const Usine_courriel usine{QString(), QStringLiteral("Usine Est"), QStringLiteral("7")};

    EXPECT_TRUE(Envoi_courriel(r, usine).envoye);
    auto recus = smtp.Messages(2);
    ASSERT_EQ(recus.size(), 2);
    std::sort(recus.begin(), recus.end(),
              [](const Courriel_recu& x, const Courriel_recu& y) { return x.Entete("To") < y.Entete("To"); });
    // Split at the first comma only: the rest of the list is the second recipient.
    EXPECT_EQ(recus[0].Entete("To"), QStringLiteral("a@usine.example"));
    EXPECT_EQ(recus[1].Entete("To"), QStringLiteral("b@usine.example, c@usine.example"));
    EXPECT_EQ(recus[1].Entete("X-RcptTo"), QStringLiteral("b@usine.example, c@usine.example"));
    for (const auto& m : recus) {
        // All the attachments fit in one group, so the subject carries no "(Envoi 1/2)" ending.
        EXPECT_EQ(m.Entete("Subject"), QStringLiteral("Etiquettes"));
        // Items go two to a line, each with its code and its text: five items make two full lines
        // and a last one holding E5 alone, with no comma or line end after it.
        EXPECT_EQ(m.corps, QStringLiteral("Le 05/03/2026\n\n"
                                          "5 étiquettes envoyées pour le site de Usine Est : \n"
                                          "E1 (Un), E2 (Deux), \nE3 (Trois), E4 (Quatre), \nE5 (Cinq)"));
        ASSERT_EQ(m.pieces_jointes.size(), 1);
        // The attachment keeps its "\r\n" byte for byte, whereas the line ends of a body are read
        // back as "\n".
        EXPECT_EQ(m.pieces_jointes[0].contenu, QByteArray("étiquettes\r\n"));
    }
    const QString journal = Journal();
    EXPECT_TRUE(journal.contains(QStringLiteral("Adresse_d'envoi : a@usine.example,b@usine.example,c@usine.example")));
    EXPECT_TRUE(journal.contains(
        QStringLiteral("Messagerie NOTES absente sous Linux : message transmis au serveur SMTP ") + smtp.Adresse()));
    // Written once for each message, so twice for three addresses.
    EXPECT_EQ(journal.count(QStringLiteral("Après envoi Notes...")), 2);
}

// Here a missing attachment stops the whole sending and is shown to the user, while the SMTP route
// drops the file and sends the rest.
TEST_F(Courriel, Notes_piece_jointe_absente_abandonne_le_document) {
    configuration_site.TYPE_MESSAGERIE = QStringLiteral("NOTES");
    Rapport_envoi r;
    r.sujet = QStringLiteral("S");
    r.destinataires = QStringLiteral("a@usine.example");
    r.fichiers_joints = {testsupport::Chemin("absent.RJE")};
    // The answer is queued before the sending, which shows its message during the call.
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    const auto resultat = Envoi_courriel(r);
    EXPECT_FALSE(resultat.envoye);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{QStringLiteral("Le fichier joint ") + testsupport::Chemin("absent.RJE") +
                          QStringLiteral(" n'existe pas !")});
    // Proving that nothing came means waiting for a message that must not arrive; the short delay
    // is the price of each run that passes.
    EXPECT_TRUE(smtp.Messages(1, 300).isEmpty());
}

// With OUTLOOK the whole list shares one message: the first address goes in To and the rest in Cc.
// "MOI" alone leaves To empty and puts the formulator's address in Cc.
TEST_F(Courriel, Outlook_un_seul_message_MOI_seul_en_copie) {
    configuration_site.TYPE_MESSAGERIE = QStringLiteral("OUTLOOK");
    Rapport_envoi r;
    r.sujet = QStringLiteral("Deux formules");
    r.destinataires = QStringLiteral("MOI");
    r.nb_elements = 2;
    r.lignes_elements = {QStringLiteral("F1"), QStringLiteral("F2")};
    r.raisons = {QStringLiteral("Raison"), QString()};
    r.numero_serie_envoi = 3;
    EXPECT_TRUE(Envoi_courriel(r).envoye);
    const auto recus = smtp.Messages(1);
    ASSERT_EQ(recus.size(), 1);
    EXPECT_TRUE(recus[0].Entete("To").isEmpty());
    EXPECT_EQ(recus[0].Entete("Cc"), QStringLiteral("formulateur@site.example"));
    EXPECT_EQ(recus[0].Entete("X-RcptTo"), QStringLiteral("formulateur@site.example"));
    // No reasons in Outlook's item list; the comment line is always there.
    EXPECT_EQ(recus[0].corps,
              QStringLiteral("Le 05/03/2026\n\n2 formules envoyées : \nNuméro de série : 3\nF1, \nF2\n"));

    r.destinataires = QStringLiteral("a@usine.example,b@usine.example,MOI");
    EXPECT_TRUE(Envoi_courriel(r).envoye);
    // Messages leaves what it returns in the store, so the message of the first sending is still
    // there and two are expected.
    const auto tous = smtp.Messages(2);
    ASSERT_EQ(tous.size(), 2);
    // The first message is the one with an empty To; this picks the other, whatever their order.
    const auto& second = tous[0].Entete("To").isEmpty() ? tous[1] : tous[0];
    EXPECT_EQ(second.Entete("To"), QStringLiteral("a@usine.example"));
    // What follows the first comma is copied to Cc as written, so "MOI" stays as a word here
    // instead of becoming the formulator's address.
    EXPECT_EQ(second.Entete("Cc"), QStringLiteral("b@usine.example, MOI"));
}

TEST_F(Courriel, Message_simple_a_chaque_adresse_de_la_liste) {
    configuration_site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    // The length is given because the content holds a zero byte, at which a plain C string would
    // end. The nine characters of "%PDF-1.4\n" and three more bytes make 12.
    testsupport::Ecrit_fichier(testsupport::Chemin("doc.pdf"), QByteArray("%PDF-1.4\n\x00\x01\x02", 12));
    const QString corps = QStringLiteral("Bonjour,\r\nVoici le document demandé.\r\nÀ bientôt");
    // The final comma makes a third, empty entry, and the second file does not exist; neither
    // keeps the two real addresses from getting the message with the file that does.
    const auto resultat =
        Envoi_courriel_simple(QStringLiteral("Document"), QStringLiteral("a@usine.example,b@usine.example,"), corps,
                              {testsupport::Chemin("doc.pdf"), testsupport::Chemin("absent.pdf")});
    // The last, empty entry is tried and its failure journaled; every real address got its
    // message, so the sending succeeded.
    EXPECT_TRUE(resultat.envoye);
    EXPECT_EQ(resultat.erreurs, QStringList());
    EXPECT_TRUE(Journal().contains(QStringLiteral(
        "Message non envoyé en SMTP à a@usine.example,b@usine.example, ! (erreur 0 Adresse du destinataire vide)")));
    auto recus = smtp.Messages(2);
    ASSERT_EQ(recus.size(), 2);
    QStringList destinataires;
    for (const auto& m : recus) {
        destinataires << m.Entete("To");
        EXPECT_EQ(m.Entete("Subject"), QStringLiteral("Document"));
        // The text goes out as the caller gave it, with no date line or item list added, unlike a
        // report.
        EXPECT_EQ(m.corps, En_lignes_unix(corps));
        ASSERT_EQ(m.pieces_jointes.size(), 1);
        EXPECT_EQ(m.pieces_jointes[0].nom, QStringLiteral("doc.pdf"));
        EXPECT_EQ(m.pieces_jointes[0].contenu, QByteArray("%PDF-1.4\n\x00\x01\x02", 12));
    }
    destinataires.sort();
    EXPECT_EQ(destinataires, (QStringList{QStringLiteral("a@usine.example"), QStringLiteral("b@usine.example")}));

    // Nothing but empty entries: nobody got a message, which is a failure.
    const auto aucun = Envoi_courriel_simple(QStringLiteral("Document"), QStringLiteral(","), corps, {});
    EXPECT_FALSE(aucun.envoye);
    EXPECT_EQ(aucun.erreurs,
              QStringList{QStringLiteral("Aucun destinataire valable : aucun courriel n'a été envoyé.")});
}

// The mail server of a bad day (tests/common/smtp_server.h): down, or dropping the link in the
// middle of the message, no recipient got it and the server is said unreachable; refusing one
// recipient, the others got theirs, the mail left, and the refused one is named, with the server's
// own reply; back to normal, every recipient gets the mail. Nothing half sent is ever stored. Why
// a mail failed is said in French, never in the mail library's English.
TEST_F(Courriel, Serveur_des_mauvais_jours) {
    configuration_site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    // Ten bytes repeated 400 times make an attachment of 4000 bytes, enough for the link to be
    // dropped while the message is still being sent.
    testsupport::Ecrit_fichier(testsupport::Chemin("etiquettes.llb"), QByteArray("ETIQUETTE;").repeated(400));
    // The field cause may hold several accepted texts separated by "|", any one of which is
    // enough. A null erreur means that the result must carry no error at all.
    const struct {
        const char* panne;
        bool parti;
        const char* remis;  // the recipients that got it
        const char* erreur;
        const char* cause;
    } cas[] = {
        // A server that resets each connection at once: whether the client hears the reset while it
        // is still connecting (refused) or once connected (cut) is the machine's timing; either is
        // said in French.
        {"panne", false, "", "Le message n'a pas pu être envoyé vers le serveur SMTP ",
         " : la liaison avec le serveur a été coupée|: le serveur refuse la connexion"},
        {"coupe 300", false, "", "Le message n'a pas pu être envoyé vers le serveur SMTP ",
         " : la liaison avec le serveur a été coupée"},
        {"refuse b@usine.example", true, "a@usine.example", " a refusé le message : ", "Réponse du serveur : « 550"},
        {"", true, "a@usine.example,b@usine.example", nullptr, nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.panne);
        // The behaviour is set and the store emptied for each row, so that what is counted at the
        // end belongs to this row alone.
        smtp.Comportement(c.panne);
        smtp.Vide();
        Rapport_envoi r;
        r.sujet = QStringLiteral("Etiquettes");
        r.destinataires = QStringLiteral("a@usine.example,b@usine.example");
        r.fichiers_joints = {testsupport::Chemin("etiquettes.llb")};
        const auto resultat = Envoi_courriel(r);
        // Parti() is true as soon as one recipient got the mail: in the row that refuses b, it
        // holds although the result also carries an error.
        EXPECT_EQ(resultat.Parti(), c.parti);
        EXPECT_EQ(resultat.remis.join(QLatin1Char(',')), QLatin1String(c.remis));
        if (c.erreur) {
            ASSERT_FALSE(resultat.erreurs.isEmpty());
            const QString& erreur = resultat.erreurs[0];
            EXPECT_TRUE(erreur.contains(QString::fromUtf8(c.erreur))) << erreur.toStdString();
            const QStringList causes = QString::fromUtf8(c.cause).split(QLatin1Char('|'));
            EXPECT_TRUE(std::any_of(causes.begin(), causes.end(), [&](const QString& cause) {
                return erreur.contains(cause);
            })) << erreur.toStdString();
            // The server's own reply is quoted as it came and may be in English, so only the text
            // before it is searched. When no reply is quoted, section returns the whole error. The
            // French "connexion" does not contain "connect" and passes.
            const QString avant_le_serveur = erreur.section(QStringLiteral("Réponse du serveur"), 0, 0);
            for (const char* anglais : {"failure", "failed", "Failed", "Couldn't", "connect", "reset", "peer", "RCPT"})
                EXPECT_FALSE(avant_le_serveur.contains(QLatin1String(anglais))) << erreur.toStdString();
        } else {
            EXPECT_TRUE(resultat.erreurs.isEmpty()) << resultat.Message().toStdString();
        }
        QStringList recus;
        for (const auto& m : smtp.Prend_messages()) {
            recus << m.Entete("To");
            ASSERT_EQ(m.pieces_jointes.size(), 1);
            EXPECT_EQ(m.pieces_jointes[0].contenu, QByteArray("ETIQUETTE;").repeated(400));
        }
        recus.sort();
        // The stored recipients are compared with the same value as resultat.remis above, so the
        // result cannot claim a delivery the server does not have, nor miss one.
        EXPECT_EQ(recus.join(QLatin1Char(',')), QLatin1String(c.remis));
    }
    // A hanging service takes the connection and never says a word; each is counted, its mark made.
    smtp.Comportement("muet");
    QTcpSocket client;
    // The address has the form host:port; section 1 after the colon is the port.
    client.connectToHost(QStringLiteral("127.0.0.1"), quint16(smtp.Adresse().section(QLatin1Char(':'), 1).toInt()));
    ASSERT_TRUE(client.waitForConnected(testsupport::garde_ms));
    // The mark comes once the server takes the connection, whenever a loaded machine lets it.
    EXPECT_TRUE(testsupport::Attend_que([&] { return smtp.Connexions_muettes() > 0; }));
    EXPECT_EQ(smtp.Connexions_muettes(), 1);
    EXPECT_TRUE(QFile::exists(smtp.Marque_muette()));
    // An SMTP server speaks first, with a greeting, so an empty read buffer is the sign that this
    // one stays silent.
    EXPECT_EQ(client.bytesAvailable(), 0);
}

// The type is compared exactly, so "smtp" in small letters is unknown. The first two rows give a
// server address so that only the type can be at fault; in the others the type is good and the
// address empty or blank, and a blank counts as none.
TEST(Courriel_configuration, Messagerie_inconnue_ou_serveur_absent_le_dit) {
    struct Cas {
        const char* type;
        const char* serveur;
        const char* message;
    };
    const Cas cas[] = {
        {"smtp", "127.0.0.1:1",
         "Le type de messagerie \"smtp\" est inconnu : le courriel \"Sujet\" n'a pas été envoyé.\n"
         "TYPE_MESSAGERIE doit valoir NOTES, OUTLOOK ou SMTP."},
        {"", "127.0.0.1:1",
         "Le type de messagerie \"\" est inconnu : le courriel \"Sujet\" n'a pas été envoyé.\n"
         "TYPE_MESSAGERIE doit valoir NOTES, OUTLOOK ou SMTP."},
        {"SMTP", "", "Aucun serveur SMTP n'est configuré (ADRESSE_SMTP) : le courriel \"Sujet\" n'a pas été envoyé."},
        {"NOTES", " ", "Aucun serveur SMTP n'est configuré (ADRESSE_SMTP) : le courriel \"Sujet\" n'a pas été envoyé."},
        {"OUTLOOK", "",
         "Aucun serveur SMTP n'est configuré (ADRESSE_SMTP) : le courriel \"Sujet\" n'a pas été envoyé."},
    };
    for (const Cas& c : cas) {
        configuration_site.TYPE_MESSAGERIE = QString::fromUtf8(c.type);
        configuration_site.ADRESSE_SMTP = QString::fromUtf8(c.serveur);
        Rapport_envoi r;
        r.sujet = QStringLiteral("Sujet");
        r.destinataires = QStringLiteral("a@usine.example");
        // Pass 0 sends a report and pass 1 a simple message: both must refuse with the same words.
        for (int simple = 0; simple < 2; ++simple) {
            // Cleared on each pass, so that the list compared below holds only what this sending
            // showed.
            testsupport::Messages::Efface();
            testsupport::Messages::Repondre(platform::Reponse::Ok);
            const Resultat_courriel resultat =
                simple ? Envoi_courriel_simple(r.sujet, r.destinataires, QStringLiteral("corps"), {})
                       : Envoi_courriel(r);
            EXPECT_FALSE(resultat.envoye) << c.type;
            EXPECT_EQ(resultat.Message(), QString::fromUtf8(c.message));
            // The text is both returned to the caller and shown to the user, and shown just once.
            EXPECT_EQ(testsupport::Messages::Textes(), QStringList{QString::fromUtf8(c.message)}) << c.type << simple;
        }
    }
}

// Two files of 3000000 bytes make two parts, so two recipients would mean four messages. Once a
// recipient's first part finds the server out of reach, the second part is not tried, but the next
// recipient still is.
TEST(Courriel_configuration, Serveur_injoignable_abandonne_les_autres_envois_du_destinataire) {
    configuration_site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    const testsupport::Port_ferme ferme;
    configuration_site.ADRESSE_SMTP = QStringLiteral("127.0.0.1:") + QString::number(ferme.Numero());
    mode_debogage = true;
    repertoire_journal = testsupport::Dossier_test();
    auto fichier = [](const char* nom) {
        QFile f(testsupport::Chemin(nom));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.resize(3000000);
        return testsupport::Chemin(nom);
    };
    Rapport_envoi r;
    r.sujet = QStringLiteral("S");
    r.destinataires = QStringLiteral("a@usine.example,b@usine.example");
    r.fichiers_joints = {fichier("1"), fichier("2")};
    const Resultat_courriel resultat = Envoi_courriel(r);
    EXPECT_FALSE(resultat.envoye);
    ASSERT_EQ(resultat.erreurs.size(), 2);  // one attempt per recipient, not one per part
    EXPECT_EQ(resultat.erreurs[0], QStringLiteral("Le message n'a pas pu être envoyé vers le serveur SMTP ") +
                                       configuration_site.ADRESSE_SMTP +
                                       QStringLiteral(" : le serveur refuse la connexion (aucun service de courriel "
                                                      "n'y répond, ou un pare-feu la bloque)."));
    // The journal has to agree with the result: two failed attempts and no line for the parts
    // given up.
    EXPECT_EQ(
        Journal().count(QStringLiteral("Message non envoyé en SMTP à a@usine.example,b@usine.example ! (erreur 7 ")),
        2);
}

TEST_F(Courriel, Adresse_avec_saut_de_ligne_refusee_sans_rien_envoyer_au_destinataire_ajoute) {
    // A recipient that closes its own address and starts another command line: the server would
    // take the second line as one more recipient.
    const QString injectee = QStringLiteral("a@usine.example>\r\nRCPT TO:<pirate@ailleurs.example");
    // Control characters are written out as <CR> and <LF>, so the refusal stays on a single line
    // and shows what was wrong with the address.
    const QString refus = QStringLiteral(
        "L'adresse \"a@usine.example><CR><LF>RCPT TO:<pirate@ailleurs.example\" contient un caractère de contrôle "
        "(retour à la ligne...) : le message n'a pas été envoyé.");
    struct Cas {
        const char* messagerie;
        bool simple;
    };
    // Counts the messages the good address must receive: one each for the SMTP report, NOTES and
    // the simple message, none for OUTLOOK, so three in the end.
    int attendus = 0;
    for (const Cas& c : {Cas{"SMTP", false}, Cas{"NOTES", false}, Cas{"OUTLOOK", false}, Cas{"SMTP", true}}) {
        SCOPED_TRACE(std::string(c.messagerie) + (c.simple ? " simple" : ""));
        configuration_site.TYPE_MESSAGERIE = QString::fromLatin1(c.messagerie);
        Rapport_envoi r;
        r.sujet = QStringLiteral("S");
        // Notes and Outlook keep the rest of the list as one entry: the good address goes first.
        r.destinataires = QStringLiteral("b@usine.example,") + injectee;
        const Resultat_courriel resultat =
            c.simple ? Envoi_courriel_simple(r.sujet, r.destinataires, QStringLiteral("x"), {}) : Envoi_courriel(r);
        // envoye is false as soon as one recipient is refused, even where the good address got its
        // message; remis and non_remis tell the two apart.
        EXPECT_FALSE(resultat.envoye);
        EXPECT_TRUE(resultat.erreurs.contains(refus)) << resultat.Message().toStdString();
        // Outlook sends one message to the whole list: it is refused whole.
        const bool un_message = QLatin1String(c.messagerie) == QLatin1String("OUTLOOK") && !c.simple;
        if (!un_message) ++attendus;
        // Who had it, and who missed it.
        if (!c.simple) {
            const QStringList remis = un_message ? QStringList() : QStringList{QStringLiteral("b@usine.example")};
            const QStringList non_remis =
                un_message ? QStringList{QStringLiteral("b@usine.example"), injectee} : QStringList{injectee};
            EXPECT_EQ(resultat.remis, remis);
            EXPECT_EQ(resultat.non_remis, non_remis);
        }
    }
    // A sender's address is refused the same way.
    configuration_site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    // Set after the loop, since the sendings there use the formulator's address as sender and
    // would all have been refused. This one has a line feed alone, which is enough for a refusal.
    configuration_site.EMAIL_FORMULATEUR = QStringLiteral("moi@site.example>\nRCPT TO:<pirate@ailleurs.example");
    const Resultat_courriel expediteur =
        Envoi_courriel_simple(QStringLiteral("S"), QStringLiteral("b@usine.example"), QStringLiteral("x"), {});
    EXPECT_FALSE(expediteur.envoye);
    EXPECT_EQ(expediteur.Message(),
              QStringLiteral("L'adresse \"moi@site.example><LF>RCPT TO:<pirate@ailleurs.example\" "
                             "contient un caractère de contrôle (retour à la ligne...) : le "
                             "message n'a pas été envoyé."));

    // Only the good recipient got anything, never the address slipped in.
    const QList<Courriel_recu> recus = smtp.Messages(attendus + 1, 1500);
    ASSERT_EQ(recus.size(), attendus);
    for (const Courriel_recu& m : recus) EXPECT_EQ(m.Entete("X-RcptTo"), QStringLiteral("b@usine.example"));
    EXPECT_TRUE(Journal().contains(refus));
}
