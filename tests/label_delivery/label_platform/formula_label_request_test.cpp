// The label of a formula version asked of the platform: the request and its waiting row, the
// answer turned into a label file, refusals and unreadable answers, the fallback folder, site 266,
// and the requests that follow a formula transfer.
#include "label_delivery/label_platform/formula_label_request.h"

#include <gtest/gtest.h>

#include "formula/formulation/formulation_query.h"
#include "formula/rje/rje_file.h"
#include "formula/sent_list/sent_list.h"
#include "foundation/startup/journal.h"
#include "label_delivery/label_platform/exchange.h"
#include "label_delivery/label_platform/platform_fixture.h"
#include "label_delivery/label_platform/platform_stand_in.h"
#include "label_delivery/sending/label_destination.h"
#include "labels/label_file/label_identity.h"
#include "platform/system/clock.h"
#include "transfer/command/transfer_command.h"

using namespace label_delivery;
using platform::Reponse;
using testplateforme::Conduite;
using testsupport::Messages;

namespace {

class Demande_formule_test : public Plateforme {
protected:
    bool Demande(int secondes = 0) {
        return Demande_calcul_etiquette_KELPO(QStringLiteral("100"), 1, 1, numero, secondes);
    }
    QString Reponse_attendue() const { return tavlin + QStringLiteral("out/35_100_1.xml"); }
    int32_t numero = -1;
};

}  // namespace

// A request sent on 1 August 2024: in the request folder and in the trace month folder Aout2024,
// the work copy ETIQ.XML, and one waiting row, replaced by the next request of the same version.
TEST_F(Demande_formule_test, DemandeEcriteEtEnAttente) {
    platform::Fixe_horloge(QDateTime(QDate(2024, 8, 1), QTime(10, 0)));
    ASSERT_TRUE(Demande());
    EXPECT_EQ(numero, 0);
    const QByteArray demande = testsupport::Lit_fichier(tavlin + QStringLiteral("in/35_100_1.xml"));
    EXPECT_TRUE(demande.startsWith("<?xml version=\"1.0\" encoding =\"UTF-8\"?>\r\n"));
    EXPECT_TRUE(demande.contains("<FilePath>" + Reponse_attendue().toUtf8() + "</FilePath>"));
    EXPECT_EQ(testsupport::Lit_fichier(tavlin + QStringLiteral("in/trace/Aout2024/35_100_1.xml")), demande);
    EXPECT_EQ(testsupport::Lit_fichier(foundation::REP_TEMP + QStringLiteral("ETIQ.XML")), demande);
    EXPECT_EQ(Attente(), QStringList{"35|100|<null>|<null>|<null>|100|0|0|0|2024-08-01 10:00:00|1"});

    platform::Fixe_horloge(QDateTime(QDate(2024, 8, 2), QTime(11, 0)));
    ASSERT_TRUE(Demande());
    EXPECT_EQ(Attente(), QStringList{"35|100|<null>|<null>|<null>|100|0|0|0|2024-08-02 11:00:00|1"});
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

// An answer already there for that formula and version: no request, the computed label becomes the
// label file, the answer goes to "old/" and the request stops waiting.
TEST_F(Demande_formule_test, ReponseDejaPresenteConsommee) {
    Etiquette(700, 100, 3, 0, QStringLiteral("PORC CALCULE"), QStringLiteral("G100"));
    Inscrit_attente({QStringLiteral("35"), QStringLiteral("100"), {}, {}, {}, QStringLiteral("100"), 1});
    testsupport::Ecrit_fichier(Reponse_attendue(), testplateforme::Reponse(700));
    ASSERT_TRUE(Demande());
    EXPECT_EQ(numero, 700);
    EXPECT_TRUE(Fichiers(tavlin + QStringLiteral("in/")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Reponse_attendue()));
    EXPECT_EQ(testsupport::Lit_fichier(tavlin + QStringLiteral("out/old/35_100_1.xml")), testplateforme::Reponse(700));
    EXPECT_EQ(Textes_llb(QStringLiteral("100_1.LLB")),
              (QStringList{"PORC CALCULE", "G100", "Aliment complet pour porcs"}));
    EXPECT_TRUE(Attente().isEmpty());
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

// The computed label's file, named after the formula and version asked for, is its product's label:
// the send that takes it from the work folder (with the next labels sent, as at a factory that sends
// its labels with its formulas) stamps G100 as sent, not a label "100_1" the formulation system does
// not know, which left G100 stamped with the text it had before.
TEST_F(Demande_formule_test, EtiquetteCalculeeClasseeSousLeCodeDeSonProduit) {
    Etiquette(700, 100, 3, 0, QStringLiteral("PORC CALCULE"), QStringLiteral("G100"));
    Inscrit_attente({QStringLiteral("35"), QStringLiteral("100"), {}, {}, {}, QStringLiteral("100"), 1});
    testsupport::Ecrit_fichier(Reponse_attendue(), testplateforme::Reponse(700));
    ASSERT_TRUE(Demande());
    ASSERT_TRUE(QFileInfo::exists(foundation::REP_TEMP + QStringLiteral("100_1.LLB")));
    EXPECT_EQ(Code_etiquette(foundation::REP_TEMP, QStringLiteral("100_1.LLB"), {}), QStringLiteral("G100"));
    // The note holds the file as written: its text was taken when the platform's label was read.
    EXPECT_TRUE(labels::Origine_etiquette_notee(foundation::REP_TEMP + QStringLiteral("100_1.LLB")).has_value());
}

// A refusal, or an answer that cannot be read: a message naming the file, nothing written, the
// answer left in place, the waiting table untouched.
TEST_F(Demande_formule_test, ReponseRefuseeOuIllisible) {
    const struct {
        const char* nom;
        QByteArray reponse;
        QString message;
    } cas[] = {
        {"refus", testplateforme::Reponse(0, QStringLiteral("Etiquette invalide")),
         QStringLiteral("Erreur dans le fichier ") + Reponse_attendue() + QStringLiteral("\nEtiquette invalide")},
        {"coupée", testplateforme::Reponse(12).left(70),
         QStringLiteral("Erreur dans le fichier ") + Reponse_attendue() +
             QStringLiteral(" : le document XML est mal formé à la ligne 2, colonne 31. Rien n'est enregistré.")},
        {"étiquette inconnue", testplateforme::Reponse(4242),
         QStringLiteral("L'étiquette 4242 calculée par la plateforme est introuvable dans ORBEN : rien n'est "
                        "enregistré.")},
    };
    Inscrit_attente({QStringLiteral("35"), QStringLiteral("100"), {}, {}, {}, QStringLiteral("100"), 1});
    const QStringList attente = Attente();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Messages::Efface();
        testsupport::Ecrit_fichier(Reponse_attendue(), c.reponse);
        Messages::Repondre(Reponse::Ok);
        EXPECT_FALSE(Demande());
        EXPECT_EQ(Messages::Textes(), QStringList{c.message});
        EXPECT_EQ(testsupport::Lit_fichier(Reponse_attendue()), c.reponse);
        EXPECT_TRUE(Fichiers(tavlin + QStringLiteral("in/")).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(foundation::REP_TEMP + QStringLiteral("100_1.LLB")));
        EXPECT_EQ(Attente(), attente);
    }
}

// An answer that is not that of the request: a label of another formula, or an answer that says it
// answers another formula or another request. Nothing is written under this formula's name, the
// request keeps waiting, the journal says why, and the answer is set aside so that the next call
// asks the platform again.
TEST_F(Demande_formule_test, ReponseDUneAutreDemandeRefusee) {
    foundation::mode_debogage = true;
    foundation::repertoire_journal = testsupport::Dossier_test();
    Etiquette(700, 101, 3, 0, QStringLiteral("AUTRE FORMULE"), QStringLiteral("G101"));
    Etiquette(701, 100, 3, 0, QStringLiteral("PORC CALCULE"), QStringLiteral("G100"));
    const struct {
        const char* nom;
        QByteArray reponse;
        QString raison;
    } cas[] = {
        {"étiquette d'une autre formule", testplateforme::Reponse(700),
         QStringLiteral("son étiquette 700 est celle de la formule 101, pas de la formule 100")},
        {"autre formule dite", testplateforme::Reponse_avec(701, "<ReferenceSpecification Id=\"101\"/>"),
         QStringLiteral("elle répond pour la formule 101, pas pour la formule 100")},
        {"autre demande dite", testplateforme::Reponse_avec(701, "<FilePath>\\\\SRV\\out\\35_101_1.xml</FilePath>"),
         QStringLiteral("elle répond à la demande 35_101_1.xml, pas à la demande 35_100_1.xml")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        QDir(tavlin + QStringLiteral("out/old")).removeRecursively();
        formula::Execute_formulation(QStringLiteral("DELETE FROM VESTRIM_ETIQ_SUPPL_ATTENTE"));
        testsupport::Ecrit_fichier(Reponse_attendue(), c.reponse);
        EXPECT_FALSE(Demande());
        EXPECT_EQ(numero, 0);
        EXPECT_TRUE(Messages::Textes().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(foundation::REP_TEMP + QStringLiteral("100_1.LLB")));
        EXPECT_EQ(Attente().size(), 1);
        EXPECT_FALSE(QFileInfo::exists(Reponse_attendue()));
        const QString rangee = tavlin + QStringLiteral("out/old/refusee_35_100_1.xml");
        EXPECT_EQ(testsupport::Lit_fichier(rangee), c.reponse);
        const QString journal =
            platform::Lit_lignes_windows(foundation::Chemin_journal()).value_or(QStringList()).join('\n');
        EXPECT_TRUE(journal.contains(QStringLiteral("Réponse ") + Reponse_attendue() + QStringLiteral(" refusée : ") +
                                     c.raison + QStringLiteral(". Rien n'est enregistré, la demande reste en attente")))
            << journal.toStdString();
    }

    // The next call asks again; the answer of this formula and request is then taken.
    ASSERT_TRUE(Demande());
    EXPECT_TRUE(QFileInfo::exists(tavlin + QStringLiteral("in/35_100_1.xml")));
    testsupport::Ecrit_fichier(
        Reponse_attendue(), testplateforme::Reponse_avec(
                                701, "<ReferenceSpecification Id=\"100\"/><FilePath>C:/out/35_100_1.XML</FilePath>"));
    ASSERT_TRUE(Demande());
    EXPECT_EQ(numero, 701);
    EXPECT_EQ(Textes_llb(QStringLiteral("100_1.LLB")).first(), QStringLiteral("PORC CALCULE"));
    EXPECT_TRUE(Attente().isEmpty());
}

// The stand-in answers while the program waits: the label computed is read at once.
TEST_F(Demande_formule_test, ReponseAttendueLueAussitot) {
    {
        testplateforme::Plateforme_simulee plateforme(tavlin + QStringLiteral("in/"), base, Conduite::Calcule, 300);
        ASSERT_TRUE(Demande(30));
        ASSERT_EQ(plateforme.Demandes().size(), 1);
        EXPECT_TRUE(plateforme.Erreurs().isEmpty());
        EXPECT_EQ(plateforme.Demandes()[0].chemin_reponse, Reponse_attendue());
        EXPECT_EQ(numero, 9001);
        EXPECT_EQ(Textes_llb(QStringLiteral("100_1.LLB")).first(),
                  testplateforme::Plateforme_simulee::Nom_calcule(9001));
        EXPECT_TRUE(QFileInfo::exists(tavlin + QStringLiteral("out/old/35_100_1.xml")));
        EXPECT_TRUE(Attente().isEmpty());
    }

    // A platform that never answers: the wait ends at its bound and the request waits.
    testplateforme::Plateforme_simulee muette(tavlin + QStringLiteral("in/"), base, Conduite::Muette, 0);
    ASSERT_TRUE(Demande_calcul_etiquette_KELPO(QStringLiteral("100"), 2, 2, numero, 1));
    EXPECT_EQ(numero, 0);
    EXPECT_EQ(Attente().size(), 1);
}

// Without its request folder the request stays in the work folder's "in/": the user is told, the
// result is a failure, and the request waits.
TEST_F(Demande_formule_test, DossierDesDemandesAbsent) {
    QDir(tavlin + QStringLiteral("in")).removeRecursively();
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Demande());
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].contains(QStringLiteral("la plateforme ne la verra pas")));
    EXPECT_TRUE(QFileInfo::exists(foundation::REP_TEMP + QStringLiteral("in/35_100_1.xml")));
    EXPECT_FALSE(QFileInfo::exists(tavlin + QStringLiteral("in")));
    EXPECT_EQ(Attente().size(), 1);

    // A factory without exchange folder asks nothing.
    Messages::Efface();
    factories::usine.CHEMIN_TAVLIN.clear();
    EXPECT_FALSE(Demande());
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

// Site 266: the test system's folder and elements; no answer is ever read back.
TEST_F(Demande_formule_test, Site266) {
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("266");
    QDir().mkpath(tavlin + QStringLiteral("in_toskar"));
    Ligne("COR_OBJ", "COR_TYPE_NR,COR_NR,CODE_INT1,CODE_EXT1",
          {21, 4036, QStringLiteral("26612345"), QStringLiteral("EXT-9")});
    Ligne("SP_TAAL", "SP_NR,TAAL_CODE,DESCR", {26612345, QStringLiteral("FR"), QStringLiteral("TRUIE")});
    ASSERT_TRUE(Demande_calcul_etiquette_KELPO(QStringLiteral("26612345"), 1, 4, numero, 0));
    const QByteArray demande = testsupport::Lit_fichier(tavlin + QStringLiteral("in_toskar/266_26612345_4.xml"));
    for (const char* attendu :
         {"<ReferenceSpecification Id=\"26612345\" ReceiverId=\"EXT-9\">TRUIE</ReferenceSpecification>",
          "<System ReceiverId=\"266\"/>", "<LabelFileCode>XML</LabelFileCode>",
          "<FilePath>\\\\TOSKAR-TEST\\TAVLIN\\out_toskar\\266_26612345_4.xml</FilePath>",
          "<Argument><Code>NR</Code><Value></Value></Argument>"})
        EXPECT_TRUE(demande.contains(attendu)) << attendu << "\n" << demande.toStdString();
    EXPECT_EQ(Attente(), QStringList{"266|26612345|<null>|<null>|<null>|26612345|0|0|0|2026-12-14 09:30:00|4"});
}

// After a formula transfer: the label of each formula sent is asked when the factory sends its
// labels with its formulas and shows its label tab, from the list "A produire"; site 266 always.
TEST_F(Demande_formule_test, DemandesApresUnEnvoiDeFormules) {
    formula::formules_lues.resize(2);
    formula::formules_lues[0].numero = 100;
    formula::formules_lues[0].indice_version = 1;
    formula::formules_lues[0].version_interne = 1;
    formula::formules_lues[1].numero = 101;
    formula::formules_lues[1].indice_version = 3;
    formula::formules_lues[1].version_interne = 7;
    const struct {
        const char* nom;
        QString site;
        bool simultane;
        bool onglet;
        int etat;
        int16_t envoyees;
        QStringList demandes;
    } cas[] = {
        {"simultané", "35", true, true, 0, 2, {"35_100_1.xml", "35_101_7.xml"}},
        {"une envoyée", "35", true, true, 0, 1, {"35_100_1.xml"}},
        {"onglet caché", "35", true, false, 0, 2, {}},
        {"pas simultané", "35", false, true, 0, 2, {}},
        {"en production", "35", true, true, 1, 2, {}},
        {"rien d'envoyé", "35", true, true, 0, 0, {}},
        {"site 266", "266", false, false, 0, 1, {"266_100_1.xml"}},
        {"site 266 en production", "266", false, false, 1, 1, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        for (const char* dossier : {"in", "in_toskar"}) {
            QDir(tavlin + QLatin1String(dossier)).removeRecursively();
            QDir().mkpath(tavlin + QLatin1String(dossier));
        }
        factories::usine.CODE_USINE_ORBEN = c.site;
        factories::usine.ENVOI_SIMULTANE = c.simultane;
        formula::nb_elements_envoyes = c.envoyees;
        transfer::Commande_formules commande;
        commande.etat = c.etat;
        commande.onglet_etiquettes = c.onglet;
        QStringList avance;
        commande.avance = [&avance](const QString& t) { avance << t; };
        Demande_etiquettes_formules_envoyees(commande);
        EXPECT_EQ(Fichiers(tavlin + QStringLiteral("in/")) + Fichiers(tavlin + QStringLiteral("in_toskar/")),
                  c.demandes);
        if (!c.demandes.isEmpty()) {
            EXPECT_EQ(avance.last(), QString());
        }
    }
}
