// Premix XML sending: archiving, the list, the mail through a real SMTP server, and the failures.
#include "formats/premix_xml/premix_xml.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "common/smtp_server.h"
#include "factories/record/factory_fixture.h"
#include "formats/documents/document_fixture.h"
#include "formats/premix_xml/premix_xml_window.h"
#include "formats/xml_recipients/xml_recipients.h"
#include "formula/formulation/formulation_fixture.h"
#include "foundation/startup/globals.h"
#include "foundation/widgets/grid_model.h"

using namespace formats;
using platform::Reponse;
using testsupport::Messages;

namespace {

// Fixture for the sending tests: it points the site and factory globals at a local SMTP server and
// at folders of the test, then gives helpers that write formula rows and XML files. A test queues
// the answers to the message boxes with Messages::Repondre before it sends, then compares the
// texts shown, the files in each folder and the mail the server received.
class PremixXml : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        // The server must be running before its address goes into ADRESSE_SMTP. A failed ASSERT in
        // SetUp also keeps the test body from running.
        ASSERT_TRUE(smtp.Demarre());
        auto& site = foundation::configuration_site;
        site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
        site.ADRESSE_SMTP = smtp.Adresse();
        site.EMAIL_FORMULATEUR = QStringLiteral("formulation@feru.example");
        site.WORD_PRESENT = false;
        foundation::REP_TEMP = testsupport::Chemin(QStringLiteral("TEMP35/"));
        factories::usine.NOM_USINE = QStringLiteral("SAINT-MALO");
        factories::usine.NB_DECIMALES_USINE = 3;
        // These folder paths end with a slash because file names are appended to them directly, as
        // Xml does.
        factories::usine.ORIGINE_XML = testsupport::Chemin(QStringLiteral("xml/"));
        factories::usine.DESTINATION_XML = testsupport::Chemin(QStringLiteral("premix/"));
        for (const QString& d : {foundation::REP_TEMP, factories::usine.ORIGINE_XML, factories::usine.DESTINATION_XML})
            QDir().mkpath(d);
    }
    // A formula of site 35 with two lines, and its XML file.
    void Formule(int sp, bool avec_xml = true) {
        // The values follow the order of the column list, so 35 is SY_NR here, and the rows below
        // repeat it to belong to the same site. A column added to one list needs its value at the
        // same place in the other.
        Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,NM,CODE_ADM,COST_PD,VKP,BATCHQ"),
              {sp, 35, QStringLiteral("Premix ") + QString::number(sp), QStringLiteral("F1,G1"), 10.5, 12, 1000});
        Version(sp, 1, 1);
        for (int i = 0; i < 2; ++i) {
            // Ten numbers are kept for each formula so that raw materials never collide between
            // formulas: 1001 takes 10010 and 10011, 1002 takes 10020 and 10021.
            const int gs = sp * 10 + i;
            Ligne(QStringLiteral("GS"), QStringLiteral("NR,NM"),
                  {gs, QStringLiteral("Vitamine ") + QString::number(gs)});
            Ligne(QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"),
                  {35, gs, QStringLiteral("U%1,G%1").arg(gs)});
            // The two shares add up to 100: 70 for the first raw material, 30 for the second.
            Ligne(QStringLiteral("ST_PFO_GS"), QStringLiteral("SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL"),
                  {sp, 1, gs, gs, 35, i == 0 ? 70 : 30});
        }
        // With avec_xml false the formula exists in the base but has no file to send, the case the
        // window test needs for 1003.
        if (avec_xml) Xml(sp);
    }
    void Xml(int sp) {
        // The version is fixed at 1, as in Lignes, so formula 1001 gives fo_1001_1.xml.
        testsupport::Ecrit_fichier(factories::usine.ORIGINE_XML + Nom_fichier_xml(QString::number(sp), "1"),
                                   "<formule nr=\"" + QByteArray::number(sp) + "\"/>");
    }
    // Builds the list to send by hand, without the grid or the base, so a test can name a formula
    // that does not exist. The order given is the order of sending.
    QList<Formule_xml> Lignes(std::initializer_list<int> numeros) {
        QList<Formule_xml> r;
        for (int n : numeros) r << Formule_xml{QString::number(n), QStringLiteral("1"), QStringLiteral("Premix")};
        return r;
    }
    // Sorted by name so that whole lists can be compared. Subfolders are left out, which is why
    // Archives does not show up in the archiving test.
    QStringList Fichiers(const QString& dossier) { return QDir(dossier).entryList(QDir::Files, QDir::Name); }
    testsupport::Serveur_smtp smtp;
};

TEST(PremixCorps, CinqCodesParLigne) {
    // Codes go five to a line, and the line break follows the fifth code at once. Seven codes give
    // a line of five and a line of two; exactly five leave a line break at the end of the text; a
    // single code has none.
    const QString entete = QStringLiteral("Envoi des formules au format XML\r\n");
    EXPECT_EQ(Corps_courriel_xml({"1", "2", "3", "4", "5", "6", "7"}), entete + "1, 2, 3, 4, 5\r\n6, 7");
    EXPECT_EQ(Corps_courriel_xml({"1", "2", "3", "4", "5"}), entete + "1, 2, 3, 4, 5\r\n");
    EXPECT_EQ(Corps_courriel_xml({"1"}), entete + "1");
}

TEST(PremixListe, LignesDeLaSelectionEtCochesParGlissement) {
    const QString origine = testsupport::Chemin(QStringLiteral("xml/"));
    QDir().mkpath(origine);
    testsupport::Ecrit_fichier(origine + "fo_1001_3.xml", "x");
    testsupport::Ecrit_fichier(origine + "fo_1003_1.xml", "x");
    auto ligne = [](const QString& nom, const QString& numero, const QString& version) {
        // A selection line has fixed columns: the name from 0, the number from 30, the version
        // from 40. leftJustified pads but does not cut, so a name longer than 30 characters would
        // shift the other two.
        return nom.leftJustified(30) + numero.leftJustified(10) + version;
    };
    const QStringList selection = {ligne("Premix truie", "1001", "3"), ligne("Sans fichier", "1002", "1"),
                                   ligne("Premix porcelet", "1003", "1   ")};
    // 1002 has no file in the folder and drops out. The blanks after the version of 1003 must be
    // trimmed, or fo_1003_1.xml would not be found.
    const QList<Formule_xml> f = Formules_avec_xml(selection, origine);
    EXPECT_EQ(f, (QList<Formule_xml>{{"1001", "3", "Premix truie"}, {"1003", "1", "Premix porcelet"}}));

    foundation::Modele_grille g;
    Remplit_grille_xml(g, {{"1", "1", "a"}, {"2", "1", "b"}, {"3", "1", "c"}, {"4", "1", "d"}, {"5", "1", "e"}});
    EXPECT_EQ(g.Texte(0, 4), QStringLiteral("OK"));
    // Texte and Fixe_texte count the data rows from 0, while Bascule_plage_xml counts them from 1,
    // so index 3 is row 4. Unticking it first shows that the range takes one state from the
    // pressed row: if each row were flipped by itself, row 4 would be ticked again and two rows
    // would remain.
    g.Fixe_texte(3, 4, QString());
    Bascule_plage_xml(g, 5, 2);  // pressed on ticked row 5, released on row 2: rows 2 to 5 unticked
    EXPECT_EQ(Formules_cochees(g).size(), 1);
    EXPECT_EQ(Formules_cochees(g)[0].numero, QStringLiteral("1"));
    Bascule_plage_xml(g, 0, 1);  // the title row counts as row 1
    EXPECT_EQ(Formules_cochees(g).size(), 0);
}

TEST_F(PremixXml, ArchivageDesFichiersDeTroisMois) {
    const QString origine = factories::usine.ORIGINE_XML;
    const QDate limite = QDate(2026, 9, 14);
    testsupport::Ecrit_fichier(origine + "fo_1_1.xml", "vieux");
    testsupport::Ecrit_fichier(origine + "fo_2_1.xml", "du jour limite");
    QDir().mkpath(origine + "Archives");
    // An older file of the same name already waits in Archives; the move has to replace it, as the
    // content read at the end shows.
    testsupport::Ecrit_fichier(origine + "Archives/fo_1_1.xml", "plus vieux");
    // setFileTime needs an open file. The ASSERTs return from the lambda only, so the test itself
    // goes on after a failure here.
    auto date = [](const QString& chemin, const QDateTime& quand) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(quand, QFileDevice::FileModificationTime));
    };
    // The times are set once the files are written, since writing would renew them. One minute
    // separates the two files: 23:59 on the day before the limit is archived, 00:00 on the limit
    // day itself stays.
    date(origine + "fo_1_1.xml", QDateTime(QDate(2026, 9, 13), QTime(23, 59)));
    date(origine + "fo_2_1.xml", QDateTime(QDate(2026, 9, 14), QTime(0, 0)));
    EXPECT_EQ(Archive_fichiers_xml(origine, limite), 1);
    EXPECT_EQ(Fichiers(origine), QStringList{"fo_2_1.xml"});
    EXPECT_EQ(testsupport::Lit_fichier(origine + "Archives/fo_1_1.xml"), QByteArray("vieux"));
}

TEST_F(PremixXml, SeptFormulesCopieesEtFichesEnvoyees) {
    for (int sp = 1001; sp <= 1007; ++sp) Formule(sp);
    // A file the sending did not create, placed in the folder where the sheets are written, to
    // prove that the cleaning spares it.
    testsupport::Ecrit_fichier(foundation::REP_TEMP + "autre.rtf", "{\\rtf1 un document de l'utilisateur}");
    Messages::Repondre(Reponse::Ok);
    const auto r = Envoie_fichiers_xml(Lignes({1001, 1002, 1003, 1004, 1005, 1006, 1007}),
                                       {"premix@usine.example", "qualite@usine.example"});
    EXPECT_EQ(r.nb_envoyees, 7);
    EXPECT_TRUE(r.courriel_envoye);
    // The addresses are joined by a comma without a blank, and the count selects the plural
    // wording; a single formula has its own sentence.
    EXPECT_EQ(Messages::Textes(), QStringList{"Ces 7 formules ont été envoyées à l'adresse "
                                              "premix@usine.example,qualite@usine.example !"});
    EXPECT_EQ(Fichiers(factories::usine.DESTINATION_XML).size(), 7);
    EXPECT_EQ(Fichiers(factories::usine.ORIGINE_XML).size(), 7);  // the originals stay
    // Only the sheets this sending wrote are deleted.
    EXPECT_EQ(Fichiers(foundation::REP_TEMP), QStringList{"autre.rtf"});

    const auto courriels = smtp.Messages(2);
    // An ASSERT rather than an EXPECT, because the next lines index the list.
    ASSERT_EQ(courriels.size(), 2);  // one per recipient
    const auto& c = courriels[0];
    EXPECT_EQ(c.Entete("subject"), sujet_courriel_xml);
    EXPECT_EQ(c.corps.trimmed(),
              QStringLiteral("Envoi des formules au format XML\n1001, 1002, 1003, 1004, 1005\n1006, 1007"));
    ASSERT_EQ(c.pieces_jointes.size(), 7);
    EXPECT_EQ(c.pieces_jointes[0].nom, QStringLiteral("1001-1.rtf"));
    // Attachments follow the order of the list sent, so index 6 is the seventh formula, 1007.
    const auto fiche = testdoc::Lit_rtf(c.pieces_jointes[6].contenu);
    ASSERT_TRUE(fiche.has_value());
    EXPECT_EQ(fiche->filter(QStringLiteral("Formule : 1007/1")).size(), 1);
    EXPECT_EQ(fiche->filter(QStringLiteral("Analyses")).size(), 1);
}

TEST_F(PremixXml, FormuleIlliseableSauteeAvecUnMessage) {
    Formule(1001);
    Xml(1999);  // a file whose formula is not in the formulation base
    // Two boxes are expected, so two answers are queued: one for the formula that cannot be read,
    // one for the final report.
    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    // The unreadable formula comes first, to show that the sending carries on with the next one.
    // Its XML file is not copied either, although it exists.
    const auto r = Envoie_fichiers_xml(Lignes({1999, 1001}), {"premix@usine.example"});
    EXPECT_EQ(r.codes, QStringList{"1001"});
    ASSERT_EQ(Messages::Textes().size(), 2);
    EXPECT_EQ(Messages::Textes()[0], QStringLiteral("Impossible de lire la formule 1999 version 1 : son fichier XML "
                                                    "et sa fiche ne sont pas envoyés."));
    EXPECT_EQ(Messages::Textes()[1], QStringLiteral("Cette formule a été envoyée à l'adresse premix@usine.example !"));
    EXPECT_EQ(Fichiers(factories::usine.DESTINATION_XML), QStringList{"fo_1001_1.xml"});
    const auto c = smtp.Messages(1);
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(c[0].pieces_jointes.size(), 1);
}

TEST_F(PremixXml, CopieImpossibleNommeLeDossierDeDestination) {
    Formule(1001);
    Formule(1002);
    // SetUp did not create this folder, so the copy fails. Only one answer is queued for two
    // formulas: the failure is told once, no mail leaves and no sheet stays in the temporary
    // folder.
    factories::usine.DESTINATION_XML = testsupport::Chemin(QStringLiteral("absent/sous-dossier/"));
    Messages::Repondre(Reponse::Ok);
    const auto r = Envoie_fichiers_xml(Lignes({1001, 1002}), {"premix@usine.example"});
    EXPECT_TRUE(r.copie_echouee);
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Impossible d'atteindre le dossier '" + factories::usine.DESTINATION_XML + "' !"});
    EXPECT_TRUE(Fichiers(foundation::REP_TEMP).isEmpty());
    EXPECT_TRUE(smtp.Messages(0, 300).isEmpty());
}

TEST_F(PremixXml, UnCourrielRefuseNEstPasAnnonceEnvoye) {
    Formule(1001);
    const testsupport::Port_ferme ferme;
    // Replaces the server address set by SetUp with a port where the connection fails. The copied
    // file stays in the destination all the same, and the message has to say both things.
    foundation::configuration_site.ADRESSE_SMTP = QStringLiteral("127.0.0.1:") + QString::number(ferme.Numero());
    Messages::Repondre(Reponse::Ok);
    const auto r = Envoie_fichiers_xml(Lignes({1001}), {"premix@usine.example"});
    EXPECT_FALSE(r.courriel_envoye);
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(
        Messages::Textes()[0].startsWith(QStringLiteral("Les fichiers XML ont été copiés mais le courriel "
                                                        "n'est pas parti")));
    EXPECT_EQ(Fichiers(factories::usine.DESTINATION_XML), QStringList{"fo_1001_1.xml"});
}

TEST_F(PremixXml, LaFenetreListeCocheEtEnvoie) {
    testusine::Prepare_base(testusine::Mode::Fichier);
    factories::CODE_USINE = 1;
    QString erreur;
    // The recipients are stored for factory 1, the value just given to CODE_USINE; the window
    // shows them in GRD_email.
    ASSERT_TRUE(Ecrit_destinataires_xml(1, {"premix@usine.example"}, erreur));
    foundation::REP_TEMP = testsupport::Chemin(QStringLiteral("TEMP35/"));
    Formule(1001);
    Formule(1002);
    Formule(1003, false);
    auto ligne = [](int n) {
        return QStringLiteral("Premix %1").arg(n).leftJustified(30) + QString::number(n).leftJustified(10) + "1";
    };

    {  // No file for the selection: the red notice alone; OK closes without sending.
        FRM_liste_ftp_YTR f({ligne(1003)});
        f.show();
        EXPECT_TRUE(f.GRD_liste->isHidden());
        EXPECT_TRUE(f.ZLB_aucun->isVisible());
        f.BUT_ok->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    {  // Every row unticked: nothing sent, no message.
        FRM_liste_ftp_YTR f({ligne(1001), ligne(1002), ligne(1003)});
        f.show();
        ASSERT_EQ(f.GRD_liste->Nb_lignes(), 3);
        EXPECT_EQ(f.GRD_email->Texte(0, 0), QStringLiteral("premix@usine.example"));
        f.BUT_aucunes->click();
        f.BUT_ok->click();
        // No message has been cleared since the start of the test, so this also covers the first
        // window.
        EXPECT_TRUE(Messages::Textes().isEmpty());
        EXPECT_TRUE(Fichiers(factories::usine.DESTINATION_XML).isEmpty());
    }
    FRM_liste_ftp_YTR f({ligne(1001), ligne(1002)});
    f.show();
    f.BUT_toutes->click();
    // The answer is queued only now, because the two windows above must close without any box.
    Messages::Repondre(Reponse::Ok);
    f.BUT_ok->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Ces 2 formules ont été envoyées à l'adresse premix@usine.example !"});
    EXPECT_EQ(Fichiers(factories::usine.DESTINATION_XML).size(), 2);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

}  // namespace
