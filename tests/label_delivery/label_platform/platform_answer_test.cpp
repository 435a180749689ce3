// The readers of the platform's answers: the label number, refusals, unreadable answers, and the
// complete answer that carries the computed label.
#include "label_delivery/label_platform/platform_answer.h"

#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "label_delivery/label_platform/platform_stand_in.h"

using namespace label_delivery;
using Etat = Reponse_plateforme::Etat;

// Each row passes one document straight to Lit_reponse_plateforme, without a file, and checks the
// state, the number and the error text together. A refusal and a missing number are still readable
// answers (Lue with number 0); Illisible is kept for documents whose structure or number cannot be
// used.
TEST(ReponsePlateforme, NumeroRefusOuIllisible) {
    const struct {
        const char* nom;
        QByteArray xml;
        Etat etat;
        int32_t numero;
        QString erreur;
    } cas[] = {
        {"un numéro", testplateforme::Reponse(9001), Etat::Lue, 9001, {}},
        // Several requests: the last number in document order wins, whatever the root.
        {"12 puis 15",
         "<Reponse><LabelRequests><LabelRequest><LabelHistoryId>12</LabelHistoryId></LabelRequest>"
         "<LabelRequest><LabelHistoryId> 15 </LabelHistoryId></LabelRequest></LabelRequests></Reponse>",
         Etat::Lue,
         15,
         {}},
        {"espace de noms",
         "<o:Doc xmlns:o=\"urn:x\"><o:LabelRequests><o:LabelRequest><o:LabelHistoryId>7</o:LabelHistoryId>"
         "</o:LabelRequest></o:LabelRequests></o:Doc>",
         Etat::Lue,
         7,
         {}},
        // Only a direct child of a LabelRequest counts.
        {"petit-enfant",
         "<D><LabelRequests><LabelRequest><X><LabelHistoryId>7</LabelHistoryId></X></LabelRequest>"
         "</LabelRequests></D>",
         Etat::Lue,
         0,
         {}},
        {"refus", testplateforme::Reponse(0, QStringLiteral("Etiquette invalide")), Etat::Lue, 0, {}},
        {"sans numéro",
         "<D><LabelRequests><LabelRequest><ErrorMessage>Non</ErrorMessage></LabelRequest>"
         "</LabelRequests></D>",
         Etat::Lue,
         0,
         {}},
        {"coupé", testplateforme::Reponse(12).left(70), Etat::Illisible, 0,
         QStringLiteral("le document XML est mal formé à la ligne 2, colonne 31")},
        {"vide", "\r\n", Etat::Illisible, 0, QStringLiteral("le document XML est vide")},
        {"sans demandes", "<D><LabelHistoryId>3</LabelHistoryId></D>", Etat::Illisible, 0,
         QStringLiteral("il ne contient aucun élément LabelRequests")},
        {"pas un nombre",
         "<D><LabelRequests><LabelRequest><LabelHistoryId>12a</LabelHistoryId></LabelRequest>"
         "</LabelRequests></D>",
         Etat::Illisible, 0,
         QStringLiteral("son numéro d'étiquette LabelHistoryId \"12a\" n'est pas un nombre entier positif")},
        {"négatif",
         "<D><LabelRequests><LabelRequest><LabelHistoryId>-4</LabelHistoryId></LabelRequest>"
         "</LabelRequests></D>",
         Etat::Illisible, 0,
         QStringLiteral("son numéro d'étiquette LabelHistoryId \"-4\" n'est pas un nombre entier positif")},
        {"trop grand",
         "<D><LabelRequests><LabelRequest><LabelHistoryId>2147483648</LabelHistoryId></LabelRequest>"
         "</LabelRequests></D>",
         Etat::Illisible, 0,
         QStringLiteral("son numéro d'étiquette LabelHistoryId \"2147483648\" n'est pas un nombre entier positif")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const Reponse_plateforme r = Lit_reponse_plateforme(c.xml);
        EXPECT_EQ(r.etat, c.etat);
        // Spaces around a number are accepted (" 15 " gives 15). 2147483648 is one above the
        // largest int32_t, so it must be rejected rather than wrap to a negative number. Every
        // unreadable row expects 0.
        EXPECT_EQ(r.numero_etiquette, c.numero);
        // A refusal leaves this text empty: what the platform said goes to messages_erreur, while
        // erreur tells why a document could not be read.
        EXPECT_EQ(r.erreur, c.erreur);
    }
    // Nested deeper than any answer: unreadable, not a crash.
    QByteArray profond = "<D><LabelRequests>";
    // None of these elements is closed, so the document is incomplete as well as deep. Only the
    // state is compared, not the message.
    for (int i = 0; i < 5000; ++i) profond += "<a>";
    EXPECT_EQ(Lit_reponse_plateforme(profond).etat, Etat::Illisible);
}

// One path goes through successive contents: no file, a refusal, a numbered answer, a cut document
// and an oversized file. The order matters, since the first checks need the file not to exist yet.
TEST(ReponsePlateforme, FichiersEtEtiquetteInvalide) {
    const QString chemin = testsupport::Chemin(QStringLiteral("35_100_1.xml"));
    // A missing file has its own state, Absente, distinct from Illisible, yet the two short
    // readers below answer it with 0 and false.
    EXPECT_EQ(Lit_fichier_reponse(chemin).etat, Etat::Absente);
    EXPECT_EQ(Renvoie_id_historique_etiquette(chemin), 0);
    EXPECT_FALSE(Reponse_etiquette_invalide(chemin));

    // The message is in capitals and goes on after the phrase, so recognising an invalid label
    // cannot depend on the whole text being equal to it.
    testsupport::Ecrit_fichier(chemin, testplateforme::Reponse(0, QStringLiteral("ETIQUETTE INVALIDE : sans texte")));
    EXPECT_TRUE(Reponse_etiquette_invalide(chemin));
    EXPECT_EQ(Lit_fichier_reponse(chemin).messages_erreur, QStringList{"ETIQUETTE INVALIDE : sans texte"});
    // An error message alone does not make a label invalid: with other wording, the number 15 is
    // still returned.
    testsupport::Ecrit_fichier(chemin, testplateforme::Reponse(15, QStringLiteral("Autre chose")));
    EXPECT_FALSE(Reponse_etiquette_invalide(chemin));
    EXPECT_EQ(Renvoie_id_historique_etiquette(chemin), 15);
    testsupport::Ecrit_fichier(chemin, "<D><LabelRequests>");
    // 0 stands for an absent, a refused and an unreadable answer alike; a caller that must tell
    // them apart needs the state from Lit_fichier_reponse.
    EXPECT_EQ(Renvoie_id_historique_etiquette(chemin), 0);
    EXPECT_FALSE(Reponse_etiquette_invalide(chemin));
    // One byte over the limit. The content is only spaces, which would otherwise be reported as an
    // empty document, so the size message shows that the limit is applied first.
    testsupport::Ecrit_fichier(chemin, QByteArray(taille_maximale_reponse + 1, ' '));
    EXPECT_EQ(Lit_fichier_reponse(chemin).erreur, QStringLiteral("il dépasse 2 Mo"));
}

TEST(ReponsePlateforme, EtiquetteComplete) {
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<OrbenDocument>
  <Specifications><Specification><Id>1051234</Id><Name>PORC CROISSANCE</Name>
    <CreatedOn>2026-11-02T10:15:00</CreatedOn>
    <Descriptions><LanguageDescription ReceiverId="FR">Porc</LanguageDescription>
      <LanguageDescription ReceiverId="NL">Varken</LanguageDescription></Descriptions></Specification></Specifications>
  <LabelRequests><LabelRequest><LabelHistoryId>9001</LabelHistoryId><LabelVersion>1</LabelVersion>
    <LabelHistory><Id>9001</Id><LabelVersion>2</LabelVersion><InternalProductionVersion>12</InternalProductionVersion>
      <ProductionVersion>3</ProductionVersion>
      <Lines>
        <Line><LabelSection ReceiverId="10001"/><Text>PORC CROISSANCE</Text><FontName>Arial</FontName>
          <FontSize>12</FontSize><Bold>true</Bold><Alignment>2</Alignment><TrimBlanks>true</TrimBlanks>
          <Width>90</Width></Line>
        <Line><LabelSection ReceiverId="blend"/><Text>Mélange</Text></Line>
        <Line><LabelSection ReceiverId="20003"/><Text>Protéine brute</Text><Value>16.5</Value><Unit>%</Unit>
          <Decimals>1</Decimals><Tag>PB</Tag><Separator>:</Separator><SameLine>false</SameLine></Line>
        <Line><Text>Lot §LOT_NR</Text></Line>
      </Lines></LabelHistory></LabelRequest></LabelRequests>
</OrbenDocument>
)";
    Etiquette_reponse e;
    // The call returns the answer and fills e in the same pass. ASSERT stops here on failure,
    // before the fields of e are compared.
    ASSERT_EQ(Lit_etiquette_reponse(xml, e).numero_etiquette, 9001);
    EXPECT_EQ(e.numero_produit, QStringLiteral("1051234"));
    EXPECT_EQ(e.nom_produit, QStringLiteral("PORC CROISSANCE"));
    // The date is the day part of the specification's CreatedOn; its time, 10:15, is dropped.
    EXPECT_EQ(e.date_etiquette, QDate(2026, 11, 2));
    EXPECT_EQ(e.langue, QStringLiteral("FR"));
    // Four Line elements go in and two come out: the one whose section is "blend", not a number,
    // and the one without a LabelSection are left out. The size is asserted because both entries
    // are indexed below.
    ASSERT_EQ(e.lignes.size(), 2u);
    const auto& nom = e.lignes[0];
    EXPECT_EQ(nom.numero_etiquette, 9001);
    // The request says LabelVersion 1 and its LabelHistory says 2: the history's value is the one
    // kept.
    EXPECT_EQ(nom.version_etiquette, 2);
    // The formula version comes from InternalProductionVersion (12), and the displayed version
    // from ProductionVersion (3). The document gives them different values so that a swap would
    // fail.
    EXPECT_EQ(nom.version_formule, 12);
    EXPECT_EQ(nom.version_affichee, 3);
    EXPECT_EQ(nom.type_section, 10001);
    EXPECT_EQ(nom.gras, 1);
    EXPECT_EQ(nom.alignement, 2);
    EXPECT_EQ(nom.supprime_blancs, 1);
    EXPECT_EQ(nom.taille, 12);
    // Index 1 is the third Line of the document, since the "blend" line before it was not kept.
    const auto& valeur = e.lignes[1];
    EXPECT_EQ(valeur.texte, QStringLiteral("Protéine brute"));
    // 16.5 has an exact binary representation, so comparing for equality is reliable.
    EXPECT_EQ(valeur.valeur, 16.5);
    EXPECT_EQ(valeur.unite, QStringLiteral("%"));
    EXPECT_EQ(valeur.virgule, 1);
    EXPECT_EQ(valeur.balise, QStringLiteral("PB"));
    EXPECT_EQ(valeur.separateur, QStringLiteral(":"));
    EXPECT_EQ(valeur.meme_ligne, 0);

    // The folder, the site before the first underscore and the part after the second one are
    // removed. Without a second underscore, the code runs up to the extension; without one at all,
    // the result is empty.
    EXPECT_EQ(Code_gestion_du_nom_reponse(QStringLiteral("/srv/tavlin/out/35_G1234_12.xml")), QStringLiteral("G1234"));
    EXPECT_EQ(Code_gestion_du_nom_reponse(QStringLiteral("35_G1234+M1.xml")), QStringLiteral("G1234+M1"));
    EXPECT_EQ(Code_gestion_du_nom_reponse(QStringLiteral("SANS.xml")), QString());
}
