// The label of a supplemented formula asked of the platform: the request with its raw materials,
// the answer recorded, the stored label reused, refusals mailed once, an earlier answer read before
// a new request, the check-only mode, and site 266's management base.
#include "label_delivery/label_platform/supplemented_label_request.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "common/ftp_server.h"
#include "common/smtp_server.h"
#include "foundation/startup/journal.h"
#include "label_delivery/label_platform/exchange.h"
#include "label_delivery/label_platform/platform_fixture.h"
#include "label_delivery/label_platform/platform_stand_in.h"
#include "label_delivery/sending/label_transfer.h"
#include "labels/label_file/label_file.h"
#include "labels/scales/label_scales.h"
#include "transfer/command/label_command.h"
#include "transfer/dispatch/pending_ftp.h"
#include "transfer/lists/list_lines.h"

using namespace label_delivery;
using platform::Reponse;
using testplateforme::Conduite;
using testsupport::Messages;

namespace {

// Base formula 100 (60 % BLE, 40 % ORGE) with supplementation M1 (2 % CUIVRE), calculated in mode
// 2 over the lines of at least 20 %: BLE gives 1.2 and ORGE 0.8. Its supplemented formula "PORC M1"
// of management code G100M1 is asked as label code G100+M1.
class Supplementee_test : public Plateforme {
protected:
    void SetUp() override {
        Plateforme::SetUp();
        auto& u = factories::usine;
        u.MODE_CALCUL_SUPPL = 2;
        u.POURCENTAGE_INCORPORATION = 20;
        u.ADRESSE_CONF_USINE_1 = QStringLiteral("qualite@usine.example");
        Matiere(42, "CUIVRE", "C42");
        Supplementation(35, "M1", "MEDIC", true, {{"42", "CUIVRE", 2}});
        Formule_supplementee({.base = "100",
                              .supplementation = "M1",
                              .code_gescom = "G100M1",
                              .code_usine = "S10001",
                              .nom = "PORC M1",
                              .code_gescom_base = "G100"});
    }
    Demande_etiquette_supplementee Demande() const {
        Demande_etiquette_supplementee d;
        d.base = QStringLiteral("100");
        d.designateur = QStringLiteral("G100");
        d.supplementation = QStringLiteral("M1");
        d.code_etiquette = QStringLiteral("G100+M1");
        d.nom_produit = QStringLiteral("PORC M1");
        return d;
    }
    bool Demande_etiquette(Demande_etiquette_supplementee d) { return Demande_calcul_etiquette_supplementee(d); }
    QString Reponse_attendue() const { return tavlin + QStringLiteral("out/35_G100+M1.xml"); }
    QStringList Enregistrement() {
        return Lignes("SELECT Version_ORBEN, Code_etiquette, Version_ORBEN_etiq FROM VESTRIM_FORM_SUPPL");
    }
    QStringList Sections(int numero) {
        return Lignes(QStringLiteral("SELECT LBL_SEC_TYPE_NR, TXT FROM ST_LBL_LN WHERE ST_LBL_NR = %1 AND "
                                     "LBL_SEC_TYPE_NR IN (10001, 10004) ORDER BY LBL_SEC_TYPE_NR")
                          .arg(numero));
    }
    QStringList Mouchard() const { return platform::Lit_lignes_windows(Chemin_mouchard()).value_or(QStringList{}); }
};

}  // namespace

// The request: the supplementation's components, then what the base gives up, the base's label
// version and versions, the name and code; archived, traced, and waiting.
TEST_F(Supplementee_test, DemandeAvecSesMatieresPremieres) {
    ASSERT_TRUE(Demande_etiquette(Demande()));
    const QByteArray demande = testsupport::Lit_fichier(tavlin + QStringLiteral("in/35_G100+M1.xml"));
    EXPECT_EQ(demande,
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                         "<OrbenDocument><LabelRequests><LabelRequest>"
                         "<ReferenceSpecification Id=\"100\">PORC CROISSANCE</ReferenceSpecification>"
                         "<Language Id=\"FR\"/>"
                         "<MustRecalculate>true</MustRecalculate>"
                         "<LabelVersion>G100</LabelVersion>"
                         "<GenerateLabelFile>true</GenerateLabelFile>"
                         "<LabelFileCode>txt_brelox</LabelFileCode>"
                         "<MustSave>true</MustSave>"
                         "<Print>false</Print>"
                         "<Country>FR</Country>"
                         "<FilePath>") +
                  Reponse_attendue().toUtf8() +
                  "</FilePath>"
                  "<RawMaterials>"
                  "<RawMaterial><RawMaterial Id=\"42\">CUIVRE</RawMaterial><Percentage>2</Percentage></RawMaterial>"
                  "<RawMaterial><RawMaterial Id=\"1000\">BLE</RawMaterial><Percentage>-1.2</Percentage></RawMaterial>"
                  "<RawMaterial><RawMaterial Id=\"1001\">ORGE</RawMaterial><Percentage>-0.8</Percentage>"
                  "</RawMaterial>"
                  "</RawMaterials>"
                  "<Specifications><Specification><Specification Id=\"100\">PORC CROISSANCE</Specification>"
                  "<ProductionVersion>1</ProductionVersion><InternalProductionVersion>1</InternalProductionVersion>"
                  "<Percentage>100.000</Percentage></Specification></Specifications>"
                  "<Arguments><Argument><Code>DESCR</Code><Value>PORC M1</Value></Argument>"
                  "<Argument><Code>NR</Code><Value>G100+M1</Value></Argument></Arguments>"
                  "</LabelRequest></LabelRequests></OrbenDocument>\r\n");
    EXPECT_EQ(testsupport::Lit_fichier(foundation::REP_TEMP + QStringLiteral("ARCHIVES/35_G100+M1.xml")), demande);
    EXPECT_EQ(testsupport::Lit_fichier(tavlin + QStringLiteral("in/trace/Decembre2026/35_G100+M1_20261214093000.xml")),
              demande);
    EXPECT_FALSE(QFileInfo::exists(Chemin_demande_travail()));
    EXPECT_EQ(Attente(), QStringList{"35|100|G100|M1|PORC M1|G100+M1|0|0|0|2026-12-14 09:30:00|0"});
    EXPECT_EQ(Mouchard(),
              (QStringList{"14/12/2026 09:30:00         100           G100          M1            G100+M1       ",
                           "     L'étiquette n'est pas revenue de la demande TAVLIN !"}));
    EXPECT_TRUE(Enregistrement() == QStringList{"<null>|<null>|<null>"});
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

// The platform answers while the program waits: two label files (TYPE_NOM_ETIQUETTE 2), the label
// recorded on the supplemented formula, its name and code sections rewritten, the answer filed in
// the month folder. The next send reuses it without asking; a new base label release asks again.
TEST_F(Supplementee_test, EtiquetteCalculeeEnregistreePuisReutilisee) {
    factories::usine.TYPE_NOM_ETIQUETTE = 2;
    foundation::configuration_site.ATTENTE_REPONSE_TAVLIN = 30;
    testplateforme::Plateforme_simulee plateforme(tavlin + QStringLiteral("in/"), base, Conduite::Calcule, 200);
    Demande_etiquette_supplementee d = Demande();
    ASSERT_TRUE(Demande_calcul_etiquette_supplementee(d));
    EXPECT_EQ(d.numero_etiquette, 9001);
    EXPECT_EQ(d.site, QStringLiteral("35"));
    ASSERT_EQ(plateforme.Demandes().size(), 1);
    EXPECT_TRUE(plateforme.Erreurs().isEmpty());
    EXPECT_EQ(Enregistrement(), QStringList{"1|9001|3"});
    EXPECT_EQ(Sections(9001), (QStringList{"10001|PORC M1", "10004|G100M1"}));
    // The files hold the label as the platform computed it; the sections rewritten serve the
    // later sends, which reuse it.
    for (const char* fichier : {"G100+M1.LLB", "G100M1.LLB"}) {
        const QStringList textes = Textes_llb(QLatin1String(fichier));
        ASSERT_FALSE(textes.isEmpty()) << fichier;
        EXPECT_EQ(textes.first(), testplateforme::Plateforme_simulee::Nom_calcule(9001)) << fichier;
    }
    EXPECT_TRUE(QFileInfo::exists(tavlin + QStringLiteral("out/Decembre2026/35_G100+M1.xml")));
    EXPECT_FALSE(QFileInfo::exists(Reponse_attendue()));
    EXPECT_TRUE(Attente().isEmpty());
    EXPECT_EQ(Mouchard().mid(1), QStringList{"     L'étiquette est : 9001"});

    // Reused: nothing asked, the files written again, the waiting rows of both spellings gone.
    QFile::remove(foundation::REP_TEMP + QStringLiteral("G100M1.LLB"));
    for (const char* code : {"G100+M1", "G100M1"})
        Inscrit_attente({QStringLiteral("35"), QStringLiteral("100"), {}, {}, {}, QLatin1String(code), 0});
    d = Demande();
    ASSERT_TRUE(Demande_calcul_etiquette_supplementee(d));
    EXPECT_EQ(d.numero_etiquette, 9001);
    EXPECT_EQ(plateforme.Demandes().size(), 1);
    EXPECT_EQ(Textes_llb(QStringLiteral("G100M1.LLB")).value(0), QStringLiteral("PORC M1"));
    EXPECT_TRUE(Attente().isEmpty());

    // The base label's release moves on: asked again.
    base->Execute(QStringLiteral("UPDATE ST_LBL SET LBL_REL_NR = 4 WHERE NR = 500"));
    ASSERT_TRUE(Demande_etiquette(Demande()));
    EXPECT_EQ(plateforme.Demandes().size(), 2);
    EXPECT_EQ(Enregistrement(), QStringList{"1|9002|4"});

    // Site 45 asks at every send.
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("45");
    foundation::parametres_tables_maker.CODE_USINE_ORBEN = QStringLiteral("45");
    base->Execute(QStringLiteral("UPDATE VESTRIM_FORM_SUPPL SET CODE_USINE = 45"));
    base->Execute(QStringLiteral("UPDATE SP SET SY_NR = 45"));
    base->Execute(QStringLiteral("UPDATE ST_PFO SET SY_NR = 45"));
    base->Execute(QStringLiteral("UPDATE VESTRIM_SUPPL SET CODE_USINE = 45"));
    base->Execute(QStringLiteral("UPDATE VESTRIM_DETAIL_SUPPL SET CODE_USINE = 45"));
    base->Execute(QStringLiteral("UPDATE SY_GS SET SY_NR = 45"));
    ASSERT_TRUE(Demande_etiquette(Demande()));
    ASSERT_TRUE(Demande_etiquette(Demande()));
    EXPECT_EQ(plateforme.Demandes().size(), 4);
}

// A factory whose formulas are made by another (site 36), its supplementation read there: the label
// computed is recorded on its own supplemented formula, and the next send finds it there and reuses
// it without asking the platform again, while the base label's release is the same, under the
// name it was computed under.
TEST_F(Supplementee_test, FabriqueeAilleursReutiliseSonEtiquetteEnregistree) {
    foundation::configuration_site.base_usines_access = true;
    foundation::base_usines = platform::Connexion::Cree_fichier(testsupport::Chemin(QStringLiteral("USINES.MDB")));
    foundation::base_usines->Execute("Create table USINES (CODE_USINE Int, CODE_USINE_ORBEN Text)");
    foundation::base_usines->Execute("Insert into USINES values (1, '35'), (2, '36')");
    factories::usine.CODE_USINE_FABRICATION = 2;
    Supplementation(36, "M1", "MEDIC", true, {{"42", "CUIVRE", 2}});
    foundation::configuration_site.ATTENTE_REPONSE_TAVLIN = 30;
    testplateforme::Plateforme_simulee plateforme(tavlin + QStringLiteral("in/"), base, Conduite::Calcule, 200);
    Demande_etiquette_supplementee d = Demande();
    ASSERT_TRUE(Demande_calcul_etiquette_supplementee(d));
    EXPECT_EQ(d.numero_etiquette, 9001);
    ASSERT_EQ(plateforme.Demandes().size(), 1);
    EXPECT_EQ(Enregistrement(), QStringList{"1|9001|3"});

    QFile::remove(foundation::REP_TEMP + QStringLiteral("G100M1M1.LLB"));
    d = Demande();
    ASSERT_TRUE(Demande_calcul_etiquette_supplementee(d));
    EXPECT_EQ(d.numero_etiquette, 9001);
    EXPECT_EQ(plateforme.Demandes().size(), 1);
    // Under the name it was computed under: the factory's label system knows it by that one.
    EXPECT_EQ(Textes_llb(QStringLiteral("G100M1M1.LLB")).value(0), QStringLiteral("PORC M1"));
}

// A refused label is recorded and mailed once, whatever the number of refusals; nothing is
// recorded on the supplemented formula.
TEST_F(Supplementee_test, RefusEnregistreEtEnvoyeUneFois) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    foundation::configuration_site.TYPE_MESSAGERIE = QStringLiteral("NOTES");
    foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
    foundation::configuration_site.ATTENTE_REPONSE_TAVLIN = 30;
    testplateforme::Plateforme_simulee plateforme(tavlin + QStringLiteral("in/"), base, Conduite::Refuse, 100);
    EXPECT_FALSE(Demande_etiquette(Demande()));
    EXPECT_FALSE(Demande_etiquette(Demande()));
    EXPECT_EQ(plateforme.Demandes().size(), 2);
    const QStringList erreurs = Lignes("SELECT Code_usine, Code_gescom FROM VESTRIM_MESSAGE_ERR_ETIQ");
    EXPECT_EQ(erreurs, QStringList{"35|G100+M1"});
    const auto courriels = smtp.Messages(2);
    ASSERT_EQ(courriels.size(), 2);  // the formulator and the confirmation list, once each
    EXPECT_EQ(courriels[0].Entete("subject"), QStringLiteral("Erreur de création d'étiquette"));
    EXPECT_TRUE(courriels[0].corps.contains(
        QStringLiteral("Usine SAINT-MALO\n35 : KELPO n'a pas pu calculer l'étiquette : G100+M1, il faut régler ce "
                       "problème, validez et renvoyer l'étiquette blanche !")))
        << courriels[0].corps.toStdString();
    QStringList destinataires{courriels[0].Entete("to"), courriels[1].Entete("to")};
    destinataires.sort();
    EXPECT_EQ(destinataires, (QStringList{"formulation@usine.example", "qualite@usine.example"}));
    EXPECT_TRUE(Enregistrement() == QStringList{"<null>|<null>|<null>"});
    EXPECT_TRUE(
        Mouchard().contains(QStringLiteral("     L'étiquette est revenue mais KELPO n'a pas pu la calculer !")));
}

// With no wait, an answer comes after its request was handled. The next request reads it before
// anything else: a computed label is taken and nothing is asked again; an unreadable answer is set
// aside with a message, and asked again.
TEST_F(Supplementee_test, ReponsePrecedenteLueAvantUneNouvelleDemande) {
    ASSERT_TRUE(Demande_etiquette(Demande()));
    QFile::remove(tavlin + QStringLiteral("in/35_G100+M1.xml"));
    Etiquette(800, 100, 3, 0, QStringLiteral("CALCULEE"), QStringLiteral("X"));
    testsupport::Ecrit_fichier(Reponse_attendue(), testplateforme::Reponse(800));
    ASSERT_TRUE(Demande_etiquette(Demande()));
    EXPECT_TRUE(Fichiers(tavlin + QStringLiteral("in/")).isEmpty());
    EXPECT_EQ(Enregistrement(), QStringList{"1|800|3"});
    EXPECT_EQ(Textes_llb(QStringLiteral("G100+M1.LLB")).value(0), QStringLiteral("CALCULEE"));
    EXPECT_TRUE(QFileInfo::exists(tavlin + QStringLiteral("out/Decembre2026/35_G100+M1.xml")));
    EXPECT_TRUE(Attente().isEmpty());

    base->Execute(QStringLiteral("UPDATE VESTRIM_FORM_SUPPL SET Code_etiquette = NULL"));
    testsupport::Ecrit_fichier(Reponse_attendue(), "<OrbenDocument><LabelRequests>");
    Messages::Repondre(Reponse::Ok);
    ASSERT_TRUE(Demande_etiquette(Demande()));
    EXPECT_EQ(Messages::Textes(),
              QStringList{QStringLiteral("Erreur dans le fichier ") + Reponse_attendue() +
                          QStringLiteral(" : le document XML est mal formé à la ligne 1, colonne 31. Rien n'est "
                                         "enregistré ; elle est mise de côté et l'étiquette est demandée à nouveau.")});
    EXPECT_EQ(Fichiers(tavlin + QStringLiteral("in/")), QStringList{"35_G100+M1.xml"});
    EXPECT_EQ(testsupport::Lit_fichier(tavlin + QStringLiteral("out/Decembre2026/35_G100+M1.xml")),
              QByteArray("<OrbenDocument><LabelRequests>"));
    EXPECT_TRUE(Enregistrement() == QStringList{"1|<null>|3"});
}

// The answer lying there was asked for the base as it was: the base has since gone into production
// in a new version, with its new label. Taken, it would leave as the new version's label and be
// kept as fitting it; it is set aside and the label asked again for the version in production.
TEST_F(Supplementee_test, ReponseDemandeePourUneVersionPrecedenteDeLaBaseEcartee) {
    ASSERT_TRUE(Demande_etiquette(Demande()));
    QFile::remove(tavlin + QStringLiteral("in/35_G100+M1.xml"));
    Etiquette(800, 100, 3, 0, QStringLiteral("CALCULEE V1"), QStringLiteral("X"));
    testsupport::Ecrit_fichier(Reponse_attendue(), testplateforme::Reponse(800));
    Version(100, 2, 2, QStringLiteral("2026-12-10 00:00:00"));
    Ligne("ST_PFO_GS", "SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL", {100, 2, 1000, 1000, 35, 70});
    Ligne("ST_PFO_GS", "SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL", {100, 2, 1001, 1001, 35, 30});
    Ligne("ST_LBL", "NR,SP_NR,LBL_VE_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR_PD,LBL_REL_NR",
          {501, 100, 1, QStringLiteral("FR"), "2026-12-10 10:00:00", 1, 2, 4});
    ASSERT_TRUE(Demande_etiquette(Demande()));
    const QByteArray demande = testsupport::Lit_fichier(tavlin + QStringLiteral("in/35_G100+M1.xml"));
    EXPECT_TRUE(demande.contains("<ProductionVersion>2</ProductionVersion><InternalProductionVersion>2<"))
        << demande.toStdString();
    EXPECT_TRUE(Enregistrement() == QStringList{"<null>|<null>|<null>"});
    EXPECT_FALSE(QFileInfo::exists(foundation::REP_TEMP + QStringLiteral("G100+M1.LLB")));
    EXPECT_TRUE(QFileInfo::exists(tavlin + QStringLiteral("out/Decembre2026/refusee_35_G100+M1.xml")));

    // The answer of that request, for the version in production, is taken.
    QFile::remove(tavlin + QStringLiteral("in/35_G100+M1.xml"));
    Etiquette(801, 100, 3, 0, QStringLiteral("CALCULEE V2"), QStringLiteral("X"));
    testsupport::Ecrit_fichier(Reponse_attendue(), testplateforme::Reponse(801));
    ASSERT_TRUE(Demande_etiquette(Demande()));
    EXPECT_EQ(Enregistrement(), QStringList{"2|801|4"});
    EXPECT_EQ(Textes_llb(QStringLiteral("G100+M1.LLB")).value(0), QStringLiteral("CALCULEE V2"));
}

// The same with the base label corrected since the request, its formula version unchanged: the
// label computed from its earlier release is no label of the new one.
TEST_F(Supplementee_test, ReponseDemandeePourUneAutreEditionDeLEtiquetteDeBaseEcartee) {
    ASSERT_TRUE(Demande_etiquette(Demande()));
    QFile::remove(tavlin + QStringLiteral("in/35_G100+M1.xml"));
    Etiquette(800, 100, 3, 0, QStringLiteral("CALCULEE INDICE 3"), QStringLiteral("X"));
    testsupport::Ecrit_fichier(Reponse_attendue(), testplateforme::Reponse(800));
    Etiquette(501, 100, 4, 1);
    ASSERT_TRUE(Demande_etiquette(Demande()));
    EXPECT_TRUE(QFileInfo::exists(tavlin + QStringLiteral("in/35_G100+M1.xml")));
    EXPECT_TRUE(Enregistrement() == QStringList{"<null>|<null>|<null>"});
    EXPECT_FALSE(QFileInfo::exists(foundation::REP_TEMP + QStringLiteral("G100+M1.LLB")));

    QFile::remove(tavlin + QStringLiteral("in/35_G100+M1.xml"));
    Etiquette(801, 100, 4, 0, QStringLiteral("CALCULEE INDICE 4"), QStringLiteral("X"));
    testsupport::Ecrit_fichier(Reponse_attendue(), testplateforme::Reponse(801));
    ASSERT_TRUE(Demande_etiquette(Demande()));
    EXPECT_EQ(Enregistrement(), QStringList{"1|801|4"});
    EXPECT_EQ(Textes_llb(QStringLiteral("G100+M1.LLB")).value(0), QStringLiteral("CALCULEE INDICE 4"));
}

// A label states the composition of its supplementation: once a percentage changes, or a component is
// added or replaced, the stored label is no longer the supplemented formula's and the platform is
// asked again, for the composition of today, as for a new base label; unchanged, it is reused. A
// label computed before the program recorded compositions is taken for today's, which a later change
// then asks again for.
TEST_F(Supplementee_test, CompositionChangeeDemandeeANouveau) {
    Matiere(43, "ZINC", "C43");
    Matiere(44, "IODE", "C44");
    foundation::configuration_site.ATTENTE_REPONSE_TAVLIN = 30;
    testplateforme::Plateforme_simulee plateforme(tavlin + QStringLiteral("in/"), base, Conduite::Calcule, 200);
    ASSERT_TRUE(Demande_etiquette(Demande()));
    ASSERT_EQ(plateforme.Demandes().size(), 1);
    const struct {
        const char* quoi;
        const char* changement;
        QByteArray dans_la_demande;
    } cas[] = {
        {"pourcentage changé",
         "UPDATE VESTRIM_DETAIL_SUPPL SET Pourcentage_mp = 2.5 WHERE Code_supplementation = 'M1' AND Code_mp = '42'",
         "<RawMaterial Id=\"42\">CUIVRE</RawMaterial><Percentage>2.5</Percentage>"},
        {"composant ajouté",
         "INSERT INTO VESTRIM_DETAIL_SUPPL (Code_usine,Code_supplementation,Code_mp,Pourcentage_mp,Nom_mp) VALUES "
         "(35,'M1','43',0.5,'ZINC')",
         "<RawMaterial Id=\"43\">ZINC</RawMaterial><Percentage>0.5</Percentage>"},
        {"composant remplacé, même pourcentage",
         "UPDATE VESTRIM_DETAIL_SUPPL SET Code_mp = '44', Nom_mp = 'IODE' WHERE Code_mp = '43'",
         "<RawMaterial Id=\"44\">IODE</RawMaterial><Percentage>0.5</Percentage>"},
    };
    int32_t numero = 9001;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        // Unchanged: reused, nothing asked.
        const qsizetype demandes = plateforme.Demandes().size();
        Demande_etiquette_supplementee d = Demande();
        ASSERT_TRUE(Demande_calcul_etiquette_supplementee(d));
        EXPECT_EQ(d.numero_etiquette, numero);
        EXPECT_EQ(plateforme.Demandes().size(), demandes);

        base->Execute(QString::fromUtf8(c.changement));
        d = Demande();
        ASSERT_TRUE(Demande_calcul_etiquette_supplementee(d));
        ASSERT_EQ(plateforme.Demandes().size(), demandes + 1);
        EXPECT_TRUE(plateforme.Demandes().last().octets.contains(c.dans_la_demande))
            << plateforme.Demandes().last().octets.toStdString();
        EXPECT_EQ(d.numero_etiquette, ++numero);
        EXPECT_EQ(Enregistrement(), QStringList{QStringLiteral("1|%1|3").arg(numero)});
        EXPECT_EQ(Textes_llb(QStringLiteral("G100+M1.LLB")).value(0),
                  testplateforme::Plateforme_simulee::Nom_calcule(numero));
    }

    // A label recorded without its composition: reused as before, its composition now recorded.
    base->Execute(QStringLiteral("UPDATE VESTRIM_FORM_SUPPL SET COMPOSITION_ETIQ = NULL"));
    const qsizetype demandes = plateforme.Demandes().size();
    ASSERT_TRUE(Demande_etiquette(Demande()));
    EXPECT_EQ(plateforme.Demandes().size(), demandes);
    EXPECT_EQ(Lignes("SELECT count(*) FROM VESTRIM_FORM_SUPPL WHERE COMPOSITION_ETIQ IS NOT NULL"), QStringList{"1"});
    base->Execute(QStringLiteral("UPDATE VESTRIM_DETAIL_SUPPL SET Pourcentage_mp = 3 WHERE Code_mp = '42'"));
    ASSERT_TRUE(Demande_etiquette(Demande()));
    EXPECT_EQ(plateforme.Demandes().size(), demandes + 1);
    EXPECT_EQ(Enregistrement(), QStringList{QStringLiteral("1|%1|3").arg(numero + 1)});
}

// The answer lying there was asked for the supplementation as it was: its composition has changed
// since. It is set aside and the label asked again for today's; the answer of that request is taken.
TEST_F(Supplementee_test, ReponseDemandeePourUneAutreCompositionEcartee) {
    ASSERT_TRUE(Demande_etiquette(Demande()));
    QFile::remove(tavlin + QStringLiteral("in/35_G100+M1.xml"));
    Etiquette(800, 100, 3, 0, QStringLiteral("CALCULEE 2 %"), QStringLiteral("X"));
    testsupport::Ecrit_fichier(Reponse_attendue(), testplateforme::Reponse(800));
    base->Execute(QStringLiteral("UPDATE VESTRIM_DETAIL_SUPPL SET Pourcentage_mp = 2.5 WHERE Code_mp = '42'"));
    ASSERT_TRUE(Demande_etiquette(Demande()));
    const QByteArray demande = testsupport::Lit_fichier(tavlin + QStringLiteral("in/35_G100+M1.xml"));
    EXPECT_TRUE(demande.contains("<RawMaterial Id=\"42\">CUIVRE</RawMaterial><Percentage>2.5</Percentage>"))
        << demande.toStdString();
    EXPECT_TRUE(Enregistrement() == QStringList{"<null>|<null>|<null>"});
    EXPECT_FALSE(QFileInfo::exists(foundation::REP_TEMP + QStringLiteral("G100+M1.LLB")));
    EXPECT_TRUE(QFileInfo::exists(tavlin + QStringLiteral("out/Decembre2026/refusee_35_G100+M1.xml")));

    QFile::remove(tavlin + QStringLiteral("in/35_G100+M1.xml"));
    Etiquette(801, 100, 3, 0, QStringLiteral("CALCULEE 2,5 %"), QStringLiteral("X"));
    testsupport::Ecrit_fichier(Reponse_attendue(), testplateforme::Reponse(801));
    ASSERT_TRUE(Demande_etiquette(Demande()));
    EXPECT_EQ(Enregistrement(), QStringList{"1|801|3"});
    EXPECT_EQ(Textes_llb(QStringLiteral("G100+M1.LLB")).value(0), QStringLiteral("CALCULEE 2,5 %"));
}

// Check-only: nothing is asked; an answer there is read and taken, none leaves no waiting row.
TEST_F(Supplementee_test, VerificationSeulement) {
    Demande_etiquette_supplementee d = Demande();
    d.verification = true;
    ASSERT_TRUE(Demande_calcul_etiquette_supplementee(d));
    EXPECT_TRUE(Fichiers(tavlin + QStringLiteral("in/")).isEmpty());
    EXPECT_TRUE(Attente().isEmpty());
    EXPECT_TRUE(Mouchard().first().endsWith(QStringLiteral("Je vérifie que l'étiquette 35_G100+M1 est revenue...")));

    Etiquette(800, 100, 3, 0, QStringLiteral("CALCULEE"), QStringLiteral("X"));
    testsupport::Ecrit_fichier(Reponse_attendue(), testplateforme::Reponse(800));
    d = Demande();
    d.verification = true;
    ASSERT_TRUE(Demande_calcul_etiquette_supplementee(d));
    EXPECT_EQ(d.numero_etiquette, 800);
    EXPECT_EQ(Enregistrement(), QStringList{"1|800|3"});
    EXPECT_EQ(Textes_llb(QStringLiteral("G100+M1.LLB")).value(0), QStringLiteral("CALCULEE"));
    EXPECT_EQ(Sections(800), (QStringList{"10001|PORC M1", "10004|G100+M1"}));
}

// An answer that is not that of the request: a label of another formula than the base asked, or an
// answer that says it answers another formula or another request. Whether it lies there from
// before a new request or is read once the request was handled (here: check-only), nothing is
// written or recorded, the request keeps waiting, the journal says why, and the answer is set
// aside in the month folder; a new request goes out. The answer of this request is still taken.
TEST_F(Supplementee_test, ReponseDUneAutreDemandeRefusee) {
    foundation::mode_debogage = true;
    foundation::repertoire_journal = testsupport::Dossier_test();
    Etiquette(700, 101, 3, 0, QStringLiteral("AUTRE FORMULE"), QStringLiteral("G101"));
    Etiquette(800, 100, 3, 0, QStringLiteral("CALCULEE"), QStringLiteral("X"));
    const struct {
        const char* nom;
        QByteArray reponse;
        QString raison;
    } cas[] = {
        {"étiquette d'une autre formule", testplateforme::Reponse(700),
         QStringLiteral("son étiquette 700 est celle de la formule 101, pas de la formule 100")},
        {"autre formule dite", testplateforme::Reponse_avec(800, "<ReferenceSpecification Id=\"101\"/>"),
         QStringLiteral("elle répond pour la formule 101, pas pour la formule 100")},
        {"autre demande dite", testplateforme::Reponse_avec(800, "<FilePath>\\\\SRV\\out\\35_G101+M1.xml</FilePath>"),
         QStringLiteral("elle répond à la demande 35_G101+M1.xml, pas à la demande 35_G100+M1.xml")},
    };
    const QString attente = QStringLiteral("35|100|G100|M1|PORC M1|G100+M1|0|0|0|2026-12-14 09:30:00|0");
    const QString rangee = tavlin + QStringLiteral("out/Decembre2026/refusee_35_G100+M1.xml");
    for (const bool verification : {false, true}) {
        for (const auto& c : cas) {
            SCOPED_TRACE(std::string(c.nom) + (verification ? " (vérification)" : " (avant une demande)"));
            for (const char* dossier : {"in", "out/Decembre2026"})
                QDir(tavlin + QLatin1String(dossier)).removeRecursively();
            QDir().mkpath(tavlin + QStringLiteral("in"));
            base->Execute(QStringLiteral("DELETE FROM VESTRIM_ETIQ_SUPPL_ATTENTE"));
            Inscrit_attente({QStringLiteral("35"), QStringLiteral("100"), QStringLiteral("G100"), QStringLiteral("M1"),
                             QStringLiteral("PORC M1"), QStringLiteral("G100+M1"), 0});
            testsupport::Ecrit_fichier(Reponse_attendue(), c.reponse);
            Demande_etiquette_supplementee d = Demande();
            d.verification = verification;
            // Check-only finds the answer and refuses it; before a request, the new request goes out.
            EXPECT_EQ(Demande_calcul_etiquette_supplementee(d), !verification);
            EXPECT_EQ(d.numero_etiquette, 0);
            EXPECT_FALSE(QFileInfo::exists(foundation::REP_TEMP + QStringLiteral("G100+M1.LLB")));
            EXPECT_TRUE(Enregistrement() == QStringList{"<null>|<null>|<null>"});
            EXPECT_EQ(Sections(700), (QStringList{"10001|AUTRE FORMULE", "10004|G101"}));
            EXPECT_EQ(Attente(), QStringList{attente});
            EXPECT_TRUE(Messages::Textes().isEmpty());
            EXPECT_FALSE(QFileInfo::exists(Reponse_attendue()));
            EXPECT_EQ(testsupport::Lit_fichier(rangee), c.reponse);
            EXPECT_EQ(Fichiers(tavlin + QStringLiteral("in/")),
                      verification ? QStringList{} : QStringList{"35_G100+M1.xml"});
            const QString journal =
                platform::Lit_lignes_windows(foundation::Chemin_journal()).value_or(QStringList()).join('\n');
            EXPECT_TRUE(journal.contains(QStringLiteral("Réponse ") + Reponse_attendue() +
                                         QStringLiteral(" refusée : ") + c.raison +
                                         QStringLiteral(". Rien n'est enregistré, la demande reste en attente ; "
                                                        "la réponse est rangée sous ") +
                                         rangee + QLatin1Char('.')))
                << journal.toStdString();
        }
    }

    // The answer of this request, saying so, is taken.
    testsupport::Ecrit_fichier(
        Reponse_attendue(), testplateforme::Reponse_avec(
                                800, "<ReferenceSpecification Id=\"100\"/><FilePath>C:/out/35_g100+m1.XML</FilePath>"));
    Demande_etiquette_supplementee d = Demande();
    d.verification = true;
    ASSERT_TRUE(Demande_calcul_etiquette_supplementee(d));
    EXPECT_EQ(d.numero_etiquette, 800);
    EXPECT_EQ(Enregistrement(), QStringList{"1|800|3"});
    EXPECT_EQ(Textes_llb(QStringLiteral("G100+M1.LLB")).value(0), QStringLiteral("CALCULEE"));
    EXPECT_TRUE(QFileInfo::exists(tavlin + QStringLiteral("out/Decembre2026/35_G100+M1.xml")));
    EXPECT_TRUE(Attente().isEmpty());
}

// What fails before a request: no answer folder, no version in production, an unreadable
// composition. Nothing is asked.
TEST_F(Supplementee_test, RienADemander) {
    Demande_etiquette_supplementee sans_base = Demande();
    sans_base.base = QStringLiteral("999");
    Demande_etiquette_supplementee sans_composition = Demande();
    sans_composition.supplementation = QStringLiteral("ABSENTE");
    EXPECT_FALSE(Demande_etiquette(sans_base));
    EXPECT_FALSE(Demande_etiquette(sans_composition));
    QDir(tavlin + QStringLiteral("out")).removeRecursively();
    EXPECT_FALSE(Demande_etiquette(Demande()));
    EXPECT_TRUE(Fichiers(tavlin + QStringLiteral("in/")).isEmpty());
    EXPECT_TRUE(Attente().isEmpty());
}

// The label files' names by TYPE_NOM_ETIQUETTE, and the label code a sending asks under.
TEST(NomsEtiquettesSupplementees, ParTypeDeNom) {
    Nommage_etiquette n;
    n.code_gestion_base = QStringLiteral("G100");
    n.supplementation = QStringLiteral("M1");
    n.code_gestion_produit = QStringLiteral("G100M1");
    n.designateur = QStringLiteral("G100");
    n.base = QStringLiteral("100");
    n.site = QStringLiteral("35");
    const struct {
        int type_nom;
        QStringList reutilisee, calculee;
    } cas[] = {
        {0, {"G100+M1"}, {"G100+M1"}}, {1, {"G100M1"}, {"G100M1"}}, {2, {"G100+M1", "G100M1"}, {"G100+M1", "G100M1"}}};
    for (const auto& c : cas) {
        n.type_nom = c.type_nom;
        EXPECT_EQ(Noms_etiquette_reutilisee(n), c.reutilisee) << c.type_nom;
        EXPECT_EQ(Noms_etiquette_calculee(n), c.calculee) << c.type_nom;
        // Another bag label version of the base: each name carries it.
        Nommage_etiquette v = n;
        v.version_sac = QStringLiteral("2");
        QStringList attendus = c.calculee;
        for (QString& nom : attendus) nom += QStringLiteral("_2");
        EXPECT_EQ(Noms_etiquette_reutilisee(v), attendus) << c.type_nom;
        EXPECT_EQ(Noms_etiquette_calculee(v), attendus) << c.type_nom;
    }
    n.type_nom = 1;
    n.version_etiquette = 3;
    EXPECT_EQ(Noms_etiquette_calculee(n), QStringList{"G100M1_3"});
    n.site = QStringLiteral("142");
    EXPECT_EQ(Noms_etiquette_calculee(n), QStringList{"G100M1"});
    n.fabrique_ailleurs = true;
    EXPECT_EQ(Noms_etiquette_calculee(n), QStringList{"G100M1M1"});
    // Reused, the label keeps the name it was computed under.
    EXPECT_EQ(Noms_etiquette_reutilisee(n), QStringList{"G100M1M1"});
    n.code_gestion_produit.clear();
    EXPECT_EQ(Noms_etiquette_reutilisee(n), QStringList{"G100"});
    n.type_nom = 0;
    n.code_gestion_base.clear();
    n.supplementation.clear();
    n.designateur.clear();
    EXPECT_EQ(Noms_etiquette_reutilisee(n), QStringList{"100"});

    EXPECT_EQ(Ligne_mouchard({"14/12/2026 09:30:00", "100", "G100", "", "X"}),
              QStringLiteral("14/12/2026 09:30:00         100           G100                        X"));
    EXPECT_EQ(Ligne_mouchard({"12345678901234", "A\r\nB"}), QStringLiteral("12345678901234              A  B"));
}

// The code a supplemented label is asked under: by hand-typed management code, by the naming type,
// and at site 40 by its own rule before any other.
TEST(NomsEtiquettesSupplementees, CodeDemande) {
    const struct {
        const char* site;
        int type_nom;
        bool manuelle, kelpo;
        const char *code_gestion, *stocke, *attendu;
    } cas[] = {
        {"35", 0, false, false, "12345", "", "G100+M1"},
        {"35", 2, false, false, "12345", "", "G100+M1"},
        {"35", 1, false, false, "12345", "", "12345"},
        {"35", 0, true, false, "999", "", "999"},
        {"35", 0, true, true, "999", "", "999"},
        {"35", 0, true, true, "999", "9001", "G100+M1"},  // the platform's label is kept
        {"35", 1, true, true, "999", "9001", "999"},
        {"40", 0, false, false, "12345", "", "12345"},
        {"40", 1, false, false, "999", "", "G100+M1"},
        {"40", 0, false, false, "99999", "", "G100+M1"},
        {"40", 0, false, false, "10000", "", "10000"},
        // Site 40's rule comes first: a hand-typed code outside its range does not name the label.
        {"40", 0, true, false, "999", "", "G100+M1"},
        {"40", 1, true, false, "ABC", "", "G100+M1"},
        {"40", 0, true, true, "12345", "9001", "12345"},
    };
    auto& u = factories::usine;
    for (const auto& c : cas) {
        u.CODE_USINE_ORBEN = QLatin1String(c.site);
        u.TYPE_NOM_ETIQUETTE = int16_t(c.type_nom);
        u.ATTRIBUTION_MANUELLE_CGS = c.manuelle;
        u.CALCUL_ETIQ_KELPO = c.kelpo;
        const Formule_supplementee_envoyee f{QStringLiteral("M1"), QLatin1String(c.code_gestion),
                                             QStringLiteral("G100"), QStringLiteral("PORC M1"),
                                             QLatin1String(c.stocke)};
        EXPECT_EQ(Code_etiquette_demande(f), QLatin1String(c.attendu))
            << c.site << " " << c.type_nom << " " << c.manuelle << " " << c.kelpo << " " << c.code_gestion;
    }
}

// The label sending asks for each active supplemented formula of the label.
TEST_F(Supplementee_test, DemandesDUneEtiquetteEnvoyee) {
    Supplementation(35, "M2", "OLIGO", false, {{"42", "CUIVRE", 1}});
    Formule_supplementee({.base = "100",
                          .supplementation = "M2",
                          .code_gescom = "G100M2",
                          .code_usine = "S10002",
                          .nom = "PORC M2",
                          .code_gescom_base = "G100"});
    Formule_supplementee({.base = "100",
                          .supplementation = "M2",
                          .code_gescom = "G100M3",
                          .code_usine = "S10003",
                          .nom = "PORC M3",
                          .code_gescom_base = "G100",
                          .active = 0});
    const auto resultats = Demande_etiquettes_supplementees(QStringLiteral("G100"), QStringLiteral("100"), 1);
    ASSERT_EQ(resultats.size(), 2u);
    EXPECT_EQ(resultats[0].code_etiquette, QStringLiteral("G100+M1"));
    EXPECT_EQ(resultats[1].code_etiquette, QStringLiteral("G100+M2"));
    EXPECT_TRUE(resultats[0].reussie && resultats[1].reussie);
    EXPECT_EQ(Fichiers(tavlin + QStringLiteral("in/")), (QStringList{"35_G100+M1.xml", "35_G100+M2.xml"}));
}

// At sites 25 and 49 a supplemented label the platform refused is asked again for each other bag
// label version of the base formula (a French label version whose label's user text is "S"),
// under that version and the supplementation, with that label's product name. Elsewhere, and for
// a label version that is not a bag one, nothing more is asked.
TEST_F(Supplementee_test, VersionsSacDesSites25Et49) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    foundation::configuration_site.TYPE_MESSAGERIE = QStringLiteral("NOTES");
    foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
    foundation::configuration_site.ATTENTE_REPONSE_TAVLIN = 30;
    // Label version 2 of formula 100 is a bag label (user text "S"), version 3 is not.
    Etiquette(501, 100, 3, 1, QStringLiteral("PORC SAC"));
    Etiquette(502, 100, 3, 1, QStringLiteral("PORC VRAC"));
    for (const int version : {2, 3}) {
        Ligne("LBL", "SP_NR,LBL_VE_NR,DESCR,DT_UPD", {100, version, QStringLiteral("V"), "2026-10-01 00:00:00"});
        Ligne("LBL_TAAL", "SP_NR,LBL_VE_NR,TAAL_CODE,ST_LBL_NR_CURR",
              {100, version, QStringLiteral("FR"), 499 + version});
    }
    for (const auto& [numero, texte] : {std::pair{501, "S"}, std::pair{502, "V"}})
        Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT", {numero, 9, 0, 10008, QLatin1String(texte)});
    const struct {
        int site;
        QStringList codes;
    } cas[] = {
        {25, {"G100+M1", "2M1"}},
        {49, {"G100+M1", "2M1"}},
        {35, {"G100+M1"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.site);
        factories::usine.CODE_USINE_ORBEN = QString::number(c.site);
        if (c.site != 35) {
            Supplementation(c.site, "M1", "MEDIC", true, {{"42", "CUIVRE", 2}});
            Formule_supplementee({.site = c.site,
                                  .base = "100",
                                  .supplementation = "M1",
                                  .code_gescom = "G100M1",
                                  .code_usine = "S10001",
                                  .nom = "PORC M1",
                                  .code_gescom_base = "G100"});
        }
        testplateforme::Plateforme_simulee plateforme(tavlin + QStringLiteral("in/"), base, Conduite::Refuse, 100);
        const auto resultats = Demande_etiquettes_supplementees(QStringLiteral("G100"), QStringLiteral("100"), 1);
        QStringList codes;
        for (const auto& r : resultats) {
            codes << r.code_etiquette;
            EXPECT_FALSE(r.reussie);
        }
        EXPECT_EQ(codes, c.codes);
        ASSERT_EQ(plateforme.Demandes().size(), c.codes.size());
        if (c.codes.size() < 2) continue;
        const testplateforme::Demande_recue& d = plateforme.Demandes()[1];
        EXPECT_EQ(d.nom, QString::number(c.site) + QStringLiteral("_2M1.xml"));
        EXPECT_EQ(d.formule, QStringLiteral("100"));
        EXPECT_TRUE(d.octets.contains("<LabelVersion>2</LabelVersion>")) << d.octets.toStdString();
        EXPECT_TRUE(d.octets.contains("PORC SAC+M1")) << d.octets.toStdString();
        EXPECT_TRUE(d.octets.contains("CUIVRE"));
    }
}

// The other bag label versions of sites 25 and 49 computed by the platform: each label file is
// named after its own base formula and version, by the factory's naming type, and holds its own
// label; two bases with the same supplementation, and two versions of one base, never share a file.
TEST_F(Supplementee_test, VersionsSacCalculeesChacuneDansSonFichier) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    foundation::configuration_site.TYPE_MESSAGERIE = QStringLiteral("NOTES");
    foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
    foundation::configuration_site.ATTENTE_REPONSE_TAVLIN = 30;
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("25");
    Supplementation(25, "M1", "MEDIC", true, {{"42", "CUIVRE", 2}});
    // Bases 100 and 200, each with bag label versions 2 and 3 (user text "S").
    Formule(200, {50, 50}, {"MAIS", "SOJA"});
    Etiquette(510, 200, 3, 1, QStringLiteral("VOLAILLE"), QStringLiteral("G200"));
    Ligne("LBL", "SP_NR,LBL_VE_NR,DESCR,DT_UPD", {200, 1, QStringLiteral("G200"), "2026-10-01 00:00:00"});
    Ligne("LBL_TAAL", "SP_NR,LBL_VE_NR,TAAL_CODE,ST_LBL_NR_CURR", {200, 1, QStringLiteral("FR"), 510});
    for (const int base : {100, 200}) {
        const QString g = QStringLiteral("G") + QString::number(base);
        Formule_supplementee({.site = 25,
                              .base = QString::number(base),
                              .supplementation = "M1",
                              .code_gescom = g + QStringLiteral("M1"),
                              .code_usine = "S1",
                              .nom = g + QStringLiteral(" M1"),
                              .code_gescom_base = g});
        for (const int version : {2, 3}) {
            const int numero = base * 10 + version;
            Etiquette(numero, base, 3, 1, QStringLiteral("SAC %1").arg(numero), g);
            Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT", {numero, 9, 0, 10008, "S"});
            Ligne("LBL", "SP_NR,LBL_VE_NR,DESCR,DT_UPD", {base, version, QStringLiteral("S"), "2026-10-01 00:00:00"});
            Ligne("LBL_TAAL", "SP_NR,LBL_VE_NR,TAAL_CODE,ST_LBL_NR_CURR",
                  {base, version, QStringLiteral("FR"), numero});
        }
    }
    const struct {
        int type_nom;
        QStringList fichiers;  // the label files, each with the label computed for it
        QList<int> etiquettes;
    } cas[] = {
        {0, {"G100+M1_2.LLB", "G100+M1_3.LLB", "G200+M1_2.LLB", "G200+M1_3.LLB"}, {1, 2, 3, 4}},
        {1, {"G100M1_2.LLB", "G100M1_3.LLB", "G200M1_2.LLB", "G200M1_3.LLB"}, {1, 2, 3, 4}},
        {2,
         {"G100+M1_2.LLB", "G100+M1_3.LLB", "G100M1_2.LLB", "G100M1_3.LLB", "G200+M1_2.LLB", "G200+M1_3.LLB",
          "G200M1_2.LLB", "G200M1_3.LLB"},
         {1, 2, 1, 2, 3, 4, 3, 4}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.type_nom);
        factories::usine.TYPE_NOM_ETIQUETTE = int16_t(c.type_nom);
        for (const QString& f : Fichiers(foundation::REP_TEMP))
            if (f.endsWith(QLatin1String(".LLB"))) QFile::remove(foundation::REP_TEMP + f);
        const int32_t premier = 9000 + 100 * c.type_nom;
        // The supplemented formulas' own labels are refused: their other bag versions are asked.
        testplateforme::Plateforme_simulee plateforme(tavlin + QStringLiteral("in/"), base, Conduite::Calcule, 50,
                                                      premier + 1);
        for (const char* code : {"G100+M1", "G100M1", "G200+M1", "G200M1"}) plateforme.Refuse(QLatin1String(code));
        QStringList resultats;
        for (const char* base_gestion : {"G100", "G200"})
            for (const auto& r : Demande_etiquettes_supplementees(QLatin1String(base_gestion),
                                                                  QString::fromLatin1(base_gestion).mid(1), 1))
                resultats << r.code_etiquette + (r.reussie ? QStringLiteral(" ok") : QStringLiteral(" non"));
        const QString principale = c.type_nom == 1 ? QStringLiteral("M1") : QStringLiteral("+M1");
        EXPECT_EQ(resultats, (QStringList{"G100" + principale + " non", "2M1 ok", "3M1 ok",
                                          "G200" + principale + " non", "2M1 ok", "3M1 ok"}));
        EXPECT_TRUE(plateforme.Erreurs().isEmpty()) << plateforme.Erreurs().join(QLatin1Char(',')).toStdString();
        QStringList fichiers;
        for (const QString& f : Fichiers(foundation::REP_TEMP))
            if (f.endsWith(QLatin1String(".LLB"))) fichiers << f;
        EXPECT_EQ(fichiers, c.fichiers);
        for (qsizetype i = 0; i < c.fichiers.size(); ++i)
            EXPECT_EQ(Textes_llb(c.fichiers[i]).value(0),
                      testplateforme::Plateforme_simulee::Nom_calcule(premier + c.etiquettes[int(i)]))
                << c.fichiers[i].toStdString();
    }

    // Sent, each leaves under the name it was written under, in French.
    auto& u = factories::usine;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    const QString livraison = testsupport::Chemin(QStringLiteral("livraison/"));
    QDir().mkpath(livraison);
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = livraison;
    Messages::Repondre(Reponse::Ok);
    const Envoi_etiquettes envoi = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    Messages::Reponses_en_attente().clear();
    QStringList envoyees;
    for (const Etiquette_envoyee& e : envoi.etiquettes_envoyees) envoyees << e.code + QLatin1Char(' ') + e.langue;
    envoyees.sort();
    EXPECT_EQ(envoyees, (QStringList{"G100+M1_2 FR", "G100+M1_3 FR", "G100M1_2 FR", "G100M1_3 FR", "G200+M1_2 FR",
                                     "G200+M1_3 FR", "G200M1_2 FR", "G200M1_3 FR"}));
}

// A label computed whose file would have no name (naming type 1 and a supplemented formula whose
// management code is known nowhere) is not taken: no file, failure and a message; its answer
// stays for a later request.
TEST_F(Supplementee_test, EtiquetteCalculeeSansNomDeFichier) {
    factories::usine.TYPE_NOM_ETIQUETTE = 1;
    foundation::configuration_site.ATTENTE_REPONSE_TAVLIN = 30;
    testplateforme::Plateforme_simulee plateforme(tavlin + QStringLiteral("in/"), base, Conduite::Calcule, 50);
    Demande_etiquette_supplementee d = Demande();
    d.nom_produit = QStringLiteral("PORC M1 SANS FICHE");
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Demande_calcul_etiquette_supplementee(d));
    EXPECT_EQ(plateforme.Demandes().size(), 1);
    QStringList fichiers;
    for (const QString& f : Fichiers(foundation::REP_TEMP))
        if (f.endsWith(QLatin1String(".LLB"))) fichiers << f;
    EXPECT_TRUE(fichiers.isEmpty()) << fichiers.join(QLatin1Char(',')).toStdString();
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].contains(QStringLiteral("9001"))) << Messages::Textes()[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(Reponse_attendue()));
}

// Sending the base label of a factory that manages supplemented labels: the label of its active
// supplemented formula is asked of the platform while the send waits, and both labels reach the
// label folder and are recorded as sent. Without the factory's setting only the base label leaves.
TEST_F(Supplementee_test, PartentAvecLEtiquetteDeBase) {
    foundation::Verifie_existence_table_echelle(base);
    auto& u = factories::usine;
    u.TYPE_ORIGINE = QStringLiteral("ORBEN");
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    const QString livraison = testsupport::Chemin(QStringLiteral("livraison/"));
    QDir().mkpath(livraison);
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = livraison;
    foundation::configuration_site.ATTENTE_REPONSE_TAVLIN = 30;
    testplateforme::Plateforme_simulee plateforme(tavlin + QStringLiteral("in/"), base, Conduite::Calcule, 100);
    transfer::Ligne_etiquette ligne;
    ligne.code_produit = QStringLiteral("G100");
    ligne.nom_produit = QStringLiteral("PORC");
    ligne.numero_formule = QStringLiteral("100");
    ligne.numero_etiquette = QStringLiteral("500");
    ligne.version_produite = QStringLiteral("1");
    ligne.langue = QStringLiteral("FR");
    for (const bool gestion : {false, true}) {
        SCOPED_TRACE(gestion);
        u.GESTION_SUPPL = gestion;
        u.GESTION_SUPPL_ETIQ = gestion;
        transfer::Commande_etiquettes c;
        c.lignes = {transfer::Ligne_liste_etiquettes(ligne)};
        c.selection = {true};
        Messages::Efface();
        Messages::Repondre(platform::Reponse::Ok);
        Transfert_etiquettes(c);
        Messages::Reponses_en_attente().clear();
        EXPECT_EQ(plateforme.Demandes().size(), gestion ? 1 : 0);
        QStringList envoyees = c.envoyees;
        envoyees.sort();
        EXPECT_EQ(envoyees, gestion ? (QStringList{"G100", "G100+M1"}) : QStringList{"G100"});
        EXPECT_EQ(QFileInfo::exists(livraison + QStringLiteral("G100+M1.LLB")), gestion);
        EXPECT_TRUE(QFileInfo::exists(livraison + QStringLiteral("G100.LLB")));
        QFile::remove(livraison + QStringLiteral("G100.LLB"));
    }
    labels::Lignes_simplifiees calculee;
    ASSERT_GT(labels::Lit_etiquette_simplifiee(livraison + QStringLiteral("G100+M1.LLB"), calculee), 0);
    EXPECT_EQ(calculee.front().texte, testplateforme::Plateforme_simulee::Nom_calcule(9001));
}

// Sending the base label while the platform is silent (the send waiting a second for its answer), or
// refuses the supplemented label: the base label leaves, the supplemented one does not, and the user
// is told which did not leave and why, as for any label not delivered.
TEST_F(Supplementee_test, EtiquetteSupplementeeQuiNePartPasDite) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    foundation::configuration_site.TYPE_MESSAGERIE = QStringLiteral("NOTES");
    foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
    foundation::Verifie_existence_table_echelle(base);
    auto& u = factories::usine;
    u.TYPE_ORIGINE = QStringLiteral("ORBEN");
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    u.GESTION_SUPPL = true;
    u.GESTION_SUPPL_ETIQ = true;
    const QString livraison = testsupport::Chemin(QStringLiteral("livraison/"));
    QDir().mkpath(livraison);
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = livraison;
    transfer::Ligne_etiquette ligne;
    ligne.code_produit = QStringLiteral("G100");
    ligne.nom_produit = QStringLiteral("PORC");
    ligne.numero_formule = QStringLiteral("100");
    ligne.numero_etiquette = QStringLiteral("500");
    ligne.version_produite = QStringLiteral("1");
    ligne.langue = QStringLiteral("FR");
    const struct {
        Conduite conduite;
        int attente;
        const char* pourquoi;
    } cas[] = {
        {Conduite::Muette, 1,
         "la plateforme d'étiquettes n'a pas encore répondu à sa demande. Elle partira avec un prochain envoi de son "
         "étiquette de base, une fois la réponse revenue."},
        {Conduite::Refuse, 30,
         "la plateforme d'étiquettes ne l'a pas donnée (refusée, ou sa demande ou sa réponse en défaut : le journal "
         "dit pourquoi)."},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.pourquoi);
        foundation::configuration_site.ATTENTE_REPONSE_TAVLIN = k.attente;
        // Its stored label forgotten: asked again.
        base->Execute(QStringLiteral("UPDATE VESTRIM_FORM_SUPPL SET Code_etiquette = NULL"));
        testplateforme::Plateforme_simulee plateforme(tavlin + QStringLiteral("in/"), base, k.conduite, 50);
        transfer::Commande_etiquettes c;
        c.lignes = {transfer::Ligne_liste_etiquettes(ligne)};
        c.selection = {true};
        Messages::Efface();
        Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
        Transfert_etiquettes(c);
        Messages::Reponses_en_attente().clear();
        EXPECT_EQ(plateforme.Demandes().size(), 1);
        EXPECT_EQ(c.envoyees, QStringList{"G100"});
        EXPECT_TRUE(QFileInfo::exists(livraison + QStringLiteral("G100.LLB")));
        EXPECT_FALSE(QFileInfo::exists(livraison + QStringLiteral("G100+M1.LLB")));
        EXPECT_TRUE(Messages::Textes().contains(
            QStringLiteral("L'étiquette supplémentée G100+M1 (de l'étiquette G100) n'est pas envoyée : ") +
            QString::fromUtf8(k.pourquoi)))
            << Messages::Textes().join('\n').toStdString();
        QFile::remove(livraison + QStringLiteral("G100.LLB"));
        QFile::remove(Reponse_attendue());
    }
}

// A bag label's supplemented label computed by the platform leaves as its computed label gives it;
// only a file its failed request left in the work folder is made a bag label.
TEST_F(Supplementee_test, EtiquettesSupplementeesDUneEtiquetteSac) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    foundation::configuration_site.TYPE_MESSAGERIE = QStringLiteral("NOTES");
    foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
    foundation::Verifie_existence_table_echelle(base);
    auto& u = factories::usine;
    u.TYPE_ORIGINE = QStringLiteral("ORBEN");
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    u.GESTION_SUPPL = true;
    u.GESTION_SUPPL_ETIQ = true;
    const QString livraison = testsupport::Chemin(QStringLiteral("livraison/"));
    QDir().mkpath(livraison);
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = livraison;
    foundation::configuration_site.ATTENTE_REPONSE_TAVLIN = 30;
    // Label version 7 of formula 100, a bag label (user text "S") whose product code is its version,
    // and its supplemented formula with M1, asked as label 7+M1.
    Etiquette(507, 100, 3, 1, QStringLiteral("PORC SAC"), QStringLiteral("7"));
    Ligne("LBL", "SP_NR,LBL_VE_NR,DESCR,DT_UPD", {100, 7, QStringLiteral("7"), "2026-10-01 00:00:00"});
    Ligne("LBL_TAAL", "SP_NR,LBL_VE_NR,TAAL_CODE,ST_LBL_NR_CURR", {100, 7, QStringLiteral("FR"), 507});
    Ligne("LBL_USR_TXT", "SP_NR,LBL_VE_NR,TAAL_CODE,LBL_SEC_TYPE_NR,TXT", {100, 7, QStringLiteral("FR"), 10008, "S"});
    Formule_supplementee({.base = "100",
                          .supplementation = "M1",
                          .code_gescom = "G7M1",
                          .code_usine = "S70001",
                          .nom = "PORC SAC M1",
                          .code_gescom_base = "7"});
    transfer::Ligne_etiquette ligne;
    ligne.code_produit = QStringLiteral("7");
    ligne.nom_produit = QStringLiteral("PORC SAC");
    ligne.numero_formule = QStringLiteral("100");
    ligne.numero_etiquette = QStringLiteral("507");
    ligne.version_produite = QStringLiteral("1");
    ligne.langue = QStringLiteral("FR");
    const auto types = [](const QString& chemin) {
        QStringList t;
        for (const QString& l : platform::Lit_lignes_windows(chemin).value_or(QStringList{}))
            if (!l.startsWith(QLatin1String("LOGO"))) t << l.section(QLatin1Char('\t'), 20, 20);
        t.removeDuplicates();
        return t;
    };
    for (const Conduite conduite : {Conduite::Calcule, Conduite::Refuse}) {
        const bool calculee = conduite == Conduite::Calcule;
        SCOPED_TRACE(calculee);
        testplateforme::Plateforme_simulee plateforme(tavlin + QStringLiteral("in/"), base, conduite, 50,
                                                      calculee ? 9001 : 9101);
        if (!calculee) {
            // Asked again (its stored label forgotten), and refused; the label an earlier send left
            // in the work folder, a plain one.
            base->Execute(QStringLiteral("UPDATE VESTRIM_FORM_SUPPL SET Code_etiquette = NULL"));
            labels::Lignes_simplifiees l(1);
            l[0].code_produit = QStringLiteral("7+M1");
            l[0].texte = QStringLiteral("PORC SAC M1");
            l[0].langue = QStringLiteral("FR");
            l[0].police = QStringLiteral("Arial");
            l[0].taille = 8;
            ASSERT_TRUE(platform::Ecrit_fichier_windows(foundation::REP_TEMP + QStringLiteral("7+M1.LLB"),
                                                        labels::Lignes_fichier_llb(l, {})));
        }
        transfer::Commande_etiquettes c;
        c.lignes = {transfer::Ligne_liste_etiquettes(ligne)};
        c.selection = {true};
        Messages::Efface();
        Messages::Repondre(platform::Reponse::Ok);
        Transfert_etiquettes(c);
        Messages::Reponses_en_attente().clear();
        ASSERT_EQ(plateforme.Demandes().size(), 1);
        EXPECT_EQ(types(livraison + QStringLiteral("7.LLB")), QStringList{"S"});
        EXPECT_EQ(types(livraison + QStringLiteral("7+M1.LLB")), calculee ? QStringList{" "} : QStringList{"S"});
        QFile::remove(livraison + QStringLiteral("7.LLB"));
        QFile::remove(livraison + QStringLiteral("7+M1.LLB"));
    }
}

// Site 266's management base is opened with the password of the settings file: masked in the
// messages, never in the journal. Without one, the user is told the requests leave without article.
TEST_F(Supplementee_test, MotDePasseDuSite266) {
    foundation::mode_debogage = true;
    foundation::repertoire_journal = testsupport::Dossier_test();
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("266");
    QDir().mkpath(tavlin + QStringLiteral("in_toskar"));
    QDir().mkpath(tavlin + QStringLiteral("out_toskar"));
    foundation::configuration_site.PWD_GESCOM_TOSKAR = QStringLiteral("QZWXECRVTB");
    Messages::Repondre(Reponse::Ok);
    Demande_etiquette(Demande());
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith(QStringLiteral("Impossible d'ouvrir la base de ")))
        << Messages::Textes()[0].toStdString();
    EXPECT_FALSE(Messages::Textes()[0].contains(QStringLiteral("QZWXECRVTB")));
    const QByteArray journal = testsupport::Lit_fichier(foundation::Chemin_journal());
    EXPECT_FALSE(journal.isEmpty());
    EXPECT_FALSE(journal.contains("QZWXECRVTB"));

    Messages::Efface();
    foundation::configuration_site.PWD_GESCOM_TOSKAR.clear();
    Messages::Repondre(Reponse::Ok);
    Demande_etiquette(Demande());
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Le mot de passe de la base de gestion GCOM_TOSKAR n'est pas renseigné (clé "
                          "PWD_GESCOM_TOSKAR de PIRANDEL.INI) : les demandes d'étiquettes du site 266 partent sans "
                          "code article."});
}

// The label search's "Envoyer" is a label send too: a label that waited for its FTP address since
// an earlier send leaves with it and is stamped as sent, whatever that send holds.
TEST_F(Plateforme, EnvoiDeLaRechercheEnregistreCeQuiEstParti) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    foundation::repertoire_ftp = testsupport::Chemin(QStringLiteral("Ftp/"));
    const QString construction = qEnvironmentVariable("PIRANDEL_BINARY_DIR");
    foundation::repertoire_programme =
        construction.isEmpty()
            ? QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/app")).absolutePath()
            : construction + QStringLiteral("/src/app");
    foundation::Verifie_existence_table_echelle(base);
    auto& u = factories::usine;
    u.TYPE_ORIGINE = QStringLiteral("ORBEN");
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = foundation::REP_TEMP;
    u.FTP_FICHIER_ETIQ_DEST[1] = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    labels::Lignes_simplifiees lignes(1);
    lignes[0].code_produit = QStringLiteral("G100");
    lignes[0].nom_produit = QStringLiteral("PORC");
    lignes[0].texte = QStringLiteral("PORC");
    lignes[0].langue = QStringLiteral("FR");
    lignes[0].police = QStringLiteral("Arial");
    lignes[0].taille = 8;
    lignes[0].numero_etiquette = 500;
    lignes[0].version_affichee = 1;
    const QString attente = transfer::Dossier_attente_ftp(u.FTP_FICHIER_ETIQ_DEST[1]);
    QDir().mkpath(attente);
    ASSERT_TRUE(platform::Ecrit_fichier_windows(attente + "G100.LLB", labels::Lignes_fichier_llb(lignes, {})));
    EXPECT_EQ(labels::Renvoie_date_envoi_etiquette(factories::CODE_USINE, "G100", "FR"),
              labels::Date_envoi_sans_ligne());

    Messages::Repondre(platform::Reponse::Ok);
    Envoie_etiquettes_dossier(foundation::REP_TEMP, false);
    EXPECT_EQ(Messages::Textes(),
              QStringList{"L'étiquette G100, en attente depuis un envoi précédent, est partie avec cet envoi !"});
    EXPECT_TRUE(QFile::exists(serveur.Racine() + "G100.LLB"));
    EXPECT_FALSE(QFile::exists(attente + "G100.LLB"));
    const QDateTime date = labels::Renvoie_date_envoi_etiquette(factories::CODE_USINE, "G100", "FR");
    EXPECT_NE(date, labels::Date_envoi_sans_ligne());
    EXPECT_NE(date, labels::Date_envoi_vide());
}
