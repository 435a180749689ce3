// The queue of the messages that did not leave: each kept whole with its attachments as they were,
// sent later oldest first and once to each list, a list reached taken out at once, the later
// messages to a list that missed one waiting behind it, those another process holds left to it,
// those a stop left prepared finished from what the road says, the hidden leftovers of a stop
// cleared, and a newer message of the same key superseding the one that waits.
#include "foundation/services/mail_queue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/system/folder_lock.h"
#include "platform/text/textfile.h"

using namespace foundation;

namespace {

class File_courriels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(smtp.Demarre());
        REP_TEMP = testsupport::Chemin(QStringLiteral("TEMP35/"));
        QDir().mkpath(REP_TEMP);
        configuration_site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
        configuration_site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@site.example");
        En_panne(true);
        platform::Fixe_horloge(QDateTime(QDate(2026, 3, 5), QTime(10, 15, 0)));
    }
    void TearDown() override { platform::Fixe_horloge(std::nullopt); }
    void En_panne(bool panne) { configuration_site.ADRESSE_SMTP = panne ? Ferme() : smtp.Adresse(); }
    static Courriel_garde Message(const QString& sujet, const QStringList& listes, const QString& genre = "annonce") {
        Courriel_garde c;
        c.genre = genre;
        c.objet = sujet;
        c.rapport.sujet = sujet;
        c.rapport.formules = false;
        c.rapport.commentaire = QStringLiteral("Texte de ") + sujet;
        c.listes = listes;
        return c;
    }
    // Puts a message in the queue and lets it go, as a program that made it and stopped would.
    static QString Garde(const Courriel_garde& c) {
        Courriel_en_file f(c);
        EXPECT_TRUE(f.Garde()) << f.Erreur().toStdString();
        return f.Courriel().dossier;
    }
    // What each address received, in order: the subjects.
    QMap<QString, QStringList> Recus() {
        QMap<QString, QStringList> recus;
        for (const auto& m : smtp.Prend_messages()) recus[m.Entete("to")] << m.Entete("subject");
        return recus;
    }
    static QStringList Sujets(const std::vector<Courriel_garde>& courriels) {
        QStringList sujets;
        for (const auto& c : courriels) sujets << c.rapport.sujet;
        return sujets;
    }
    static QStringList Dossiers_caches() {
        return QDir(Dossier_courriels_en_attente())
            .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
            .filter(QRegularExpression(QStringLiteral("^\\.")));
    }

    // The address of a server down: nobody listens there.
    QString Ferme() const { return QStringLiteral("127.0.0.1:") + QString::number(ferme.Numero()); }

    testsupport::Serveur_smtp smtp;
    const testsupport::Port_ferme ferme;
};

}  // namespace

// Kept whole with a copy of its attachment as it was; the server down, it waits; back, it leaves
// once, its attachment as kept, saying when it was made; nothing is left of it.
TEST_F(File_courriels, GardeAvecSaPieceJointePuisPartUneFois) {
    const QString document = testsupport::Chemin(QStringLiteral("E22001.rtf"));
    testsupport::Ecrit_fichier(document, "{\\rtf1 premier texte}");
    Courriel_garde c = Message(QStringLiteral("Envoi d'étiquette"), {QStringLiteral("rep@commercial.example")},
                               QStringLiteral("document"));
    c.rapport.fichiers_joints = {document};
    c.rapport.nb_elements = 1;
    c.rapport.codes_elements = {QStringLiteral("E22001")};
    c.rapport.lignes_elements = {QStringLiteral("ALIMENT")};
    c.rapport.medicamenteux = {0};
    c.rapport.raisons = {QString()};
    Garde(c);
    testsupport::Ecrit_fichier(document, "{\\rtf1 texte suivant}");

    Bilan_courriels b = Envoie_courriels_en_attente(QStringLiteral("document"));
    ASSERT_EQ(b.restants.size(), 1u);
    EXPECT_TRUE(b.restants[0].raison.contains(Ferme())) << b.restants[0].raison.toStdString();
    EXPECT_EQ(b.restants[0].listes, QStringList{"rep@commercial.example"});
    EXPECT_TRUE(Envoie_courriels_en_attente(QStringLiteral("annonce")).restants.empty());

    En_panne(false);
    platform::Fixe_horloge(QDateTime(QDate(2026, 3, 6), QTime(8, 0)));
    b = Envoie_courriels_en_attente(QStringLiteral("document"));
    EXPECT_TRUE(b.restants.empty());
    ASSERT_EQ(b.partis.size(), 1u);
    const auto recus = smtp.Prend_messages();
    ASSERT_EQ(recus.size(), 1);
    ASSERT_EQ(recus[0].pieces_jointes.size(), 1);
    EXPECT_EQ(recus[0].pieces_jointes[0].nom, QStringLiteral("E22001.rtf"));
    EXPECT_EQ(recus[0].pieces_jointes[0].contenu, QByteArray("{\\rtf1 premier texte}"));
    EXPECT_TRUE(recus[0].corps.contains(QStringLiteral("(Courriel du 05/03/2026 à 10:15, qui n'avait pu partir.)")))
        << recus[0].corps.toStdString();
    EXPECT_TRUE(Envoie_courriels_en_attente(QStringLiteral("document")).partis.empty());
    EXPECT_TRUE(smtp.Prend_messages().isEmpty());
    EXPECT_TRUE(QDir(Dossier_courriels_en_attente())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
}

// A message that reaches one list and not another waits for that one alone; one that reaches part
// of a list (the server refuses an address) waits for those it missed. The later messages to an
// address that missed one wait behind it, whatever the server does meanwhile; to the other addresses
// of their lists, and to other lists, they leave.
TEST_F(File_courriels, ChaqueListeUneFoisEtDansLOrdre) {
    En_panne(false);
    const QString refusee = QStringLiteral("controle@site.example;direction@site.example");
    // A refused address is no server down: the pass goes on after it.
    Garde(Message(QStringLiteral("R"), {refusee}));
    Garde(Message(QStringLiteral("A"),
                  {QStringLiteral("usine@site.example"), QStringLiteral("bureau@site.example,") + refusee}));
    Garde(Message(QStringLiteral("B"), {QStringLiteral("usine@site.example"), refusee}));
    Garde(Message(QStringLiteral("C"), {QStringLiteral("qualite@site.example")}));
    Garde(Message(QStringLiteral("D"), {QStringLiteral("bureau@site.example,") + refusee}));
    Bilan_courriels b = Envoie_courriels_en_attente(QStringLiteral("annonce"));
    EXPECT_EQ(Sujets(b.partis), QStringList{"C"});
    ASSERT_EQ(Sujets(b.restants), (QStringList{"R", "A", "B", "D"}));
    for (const auto& c : b.restants) EXPECT_EQ(c.listes, QStringList{refusee}) << c.rapport.sujet.toStdString();
    EXPECT_EQ(Recus(), (QMap<QString, QStringList>{{"usine@site.example", {"A", "B"}},
                                                   {"bureau@site.example", {"A", "D"}},
                                                   {"qualite@site.example", {"C"}}}));

    // Nothing reaches the refused address: every pass leaves them, and nothing leaves twice.
    b = Envoie_courriels_en_attente(QStringLiteral("annonce"));
    EXPECT_EQ(Sujets(b.restants), (QStringList{"R", "A", "B", "D"}));
    EXPECT_TRUE(Recus().isEmpty());
    EXPECT_EQ(Courriels_en_attente(QStringLiteral("annonce")).size(), 4u);
}

// The server out of reach: the first try says so, and nothing else is tried in the pass (a silent
// server would hold every try for its whole delay); every message waits, for that cause.
TEST_F(File_courriels, ServeurInjoignableUnSeulEssai) {
    mode_debogage = true;
    repertoire_journal = testsupport::Dossier_test();
    for (const char* liste : {"a@site.example", "b@site.example", "c@site.example"})
        Garde(Message(QLatin1String(liste), {QLatin1String(liste)}));
    const Bilan_courriels b = Envoie_courriels_en_attente(QStringLiteral("annonce"));
    ASSERT_EQ(b.restants.size(), 3u);
    for (const auto& c : b.restants) EXPECT_EQ(c.raison, b.restants[0].raison);
    const QString journal = platform::Decode_windows(testsupport::Lit_fichier(testsupport::Chemin("Pirandel.err")));
    EXPECT_EQ(journal.count(QStringLiteral("Message non envoyé en SMTP")), 1) << journal.toStdString();
}

// A message another process holds (it is making, finishing or sending it) is left to it, and the
// later messages to its lists wait; a prepared one a stop left is finished by the road: sent as it
// says, taken out when it says nothing is to be sent, kept when it cannot tell. Hidden leftovers of
// a stop are cleared. A newer message of the same key supersedes the one that waits.
TEST_F(File_courriels, TenusPreparesRestesEtRemplaces) {
    En_panne(false);
    const QString tenu = Garde(Message(QStringLiteral("Tenu"), {QStringLiteral("usine@site.example")}));
    Garde(Message(QStringLiteral("Apres"), {QStringLiteral("usine@site.example")}));
    Garde(Message(QStringLiteral("Ailleurs"), {QStringLiteral("bureau@site.example")}));
    {
        const platform::Verrou_dossier autre_poste(tenu);
        ASSERT_TRUE(autre_poste.Acquis());
        const Bilan_courriels b = Envoie_courriels_en_attente(QStringLiteral("annonce"));
        EXPECT_EQ(Sujets(b.partis), QStringList{"Ailleurs"});
        EXPECT_EQ(Sujets(b.restants), (QStringList{"Tenu", "Apres"}));
    }
    EXPECT_EQ(Sujets(Envoie_courriels_en_attente(QStringLiteral("annonce")).partis), (QStringList{"Tenu", "Apres"}));
    EXPECT_EQ(Recus(), (QMap<QString, QStringList>{{"usine@site.example", {"Tenu", "Apres"}},
                                                   {"bureau@site.example", {"Ailleurs"}}}));

    // Prepared, left by a stop.
    const auto prepare = [&](const QString& sujet, const QString& quoi) {
        Courriel_garde c = Message(sujet, {QStringLiteral("usine@site.example")});
        c.preparation = {quoi};
        Garde(c);
    };
    prepare(QStringLiteral("Fait"), QStringLiteral("fait"));
    prepare(QStringLiteral("Rien"), QStringLiteral("rien"));
    prepare(QStringLiteral("Illisible"), QStringLiteral("base fermée"));
    QDir().mkpath(Dossier_courriels_en_attente() + QStringLiteral(".en-cours-20260305-101500-000-000001-ab/1"));
    QDir().mkpath(Dossier_courriels_en_attente() + QStringLiteral(".retire-20260305-101500-000-000002-cd"));
    const Fin_preparation finit = [](const Courriel_garde& c) -> std::optional<Courriel_garde> {
        const QString quoi = c.preparation.value(0);
        if (quoi == QStringLiteral("base fermée"))
            throw platform::Erreur_base(platform::erreurs_base::connexion_fermee, quoi);
        if (quoi == QLatin1String("rien")) return std::nullopt;
        Courriel_garde fini = c;
        fini.rapport.commentaire = QStringLiteral("Ce qui fut fait");
        return fini;
    };
    // Without sending, only finished.
    Bilan_courriels b = Envoie_courriels_en_attente(QStringLiteral("annonce"), finit, false);
    EXPECT_TRUE(b.partis.empty());
    EXPECT_TRUE(smtp.Prend_messages().isEmpty());
    EXPECT_TRUE(Dossiers_caches().isEmpty()) << Dossiers_caches().join(' ').toStdString();
    b = Envoie_courriels_en_attente(QStringLiteral("annonce"), finit);
    EXPECT_EQ(Sujets(b.partis), QStringList{"Fait"});
    ASSERT_EQ(Sujets(b.restants), QStringList{"Illisible"});
    EXPECT_EQ(b.restants[0].raison, QStringLiteral("base fermée"));
    const auto recus = smtp.Prend_messages();
    ASSERT_EQ(recus.size(), 1);
    EXPECT_TRUE(recus[0].corps.contains(QStringLiteral("Ce qui fut fait"))) << recus[0].corps.toStdString();

    // Superseded: the waiting document of the same key goes, another key's stays.
    En_panne(true);
    Courriel_garde d1 = Message(QStringLiteral("D1"), {QStringLiteral("rep@site.example")}, QStringLiteral("document"));
    d1.cle = QStringLiteral("E22001");
    Garde(d1);
    Courriel_garde d2 = d1;
    d2.rapport.sujet = QStringLiteral("D2");
    d2.cle = QStringLiteral("E22002");
    Garde(d2);
    EXPECT_EQ(Retire_courriels_de_cle(QStringLiteral("document"), QStringLiteral("E22001")), 1);
    EXPECT_EQ(Sujets(Courriels_en_attente(QStringLiteral("document"))), QStringList{"D2"});
}
