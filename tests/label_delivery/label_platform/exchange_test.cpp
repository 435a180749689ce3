// The exchange with the label platform: folders and names, the request documents byte for byte,
// the deposit of a request and the bounded wait for its answer.
#include "label_delivery/label_platform/exchange.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include "label_delivery/label_platform/platform_fixture.h"
#include "label_delivery/label_platform/platform_stand_in.h"
#include "platform/system/clock.h"

using namespace label_delivery;
using testsupport::Messages;

// Checks the folder and file names of the exchange, then the number format. Folders depend on the
// exchange root and the site code: site 35 uses in/ and out/, site 266 its own pair. The calls
// vary the root, the site and the kind of request to show what each changes.
TEST(EchangePlateforme, DossiersEtNoms) {
    // Month names are French without accents, followed directly by the year. The days sit at the
    // edges of months and years: 31 December 2026 must still give Decembre2026, and the next day
    // Janvier2027.
    const struct {
        QDate jour;
        const char* dossier;
    } mois[] = {{QDate(2024, 8, 1), "Aout2024"},
                {QDate(2025, 2, 28), "Fevrier2025"},
                {QDate(2026, 12, 31), "Decembre2026"},
                {QDate(2027, 1, 1), "Janvier2027"}};
    for (const auto& m : mois) EXPECT_EQ(Nom_dossier_mois(m.jour), QLatin1String(m.dossier));

    // The root comes without its final slash here and with it in the calls below; both must give a
    // single slash before the subfolder.
    EXPECT_EQ(Dossiers_demande_formule(QStringLiteral("/mnt/tavlin"), QStringLiteral("35")).demandes,
              QStringLiteral("/mnt/tavlin/in/"));
    EXPECT_EQ(Dossiers_demande_formule(QStringLiteral("/mnt/tavlin/"), QStringLiteral("35")).reponses,
              QStringLiteral("/mnt/tavlin/out/"));
    EXPECT_EQ(Dossiers_demande_formule(QStringLiteral("/mnt/tavlin/"), QStringLiteral("266")).demandes,
              QStringLiteral("/mnt/tavlin/in_toskar/"));
    // For a formula request of site 266 the answer folder is a constant, not a folder under the
    // root passed in, although the request folder still follows that root. The supplemented
    // request below differs: its answers stay under the root, in out_toskar/.
    EXPECT_EQ(Dossiers_demande_formule(QStringLiteral("/mnt/tavlin/"), QStringLiteral("266")).reponses,
              dossier_reponses_toskar);
    EXPECT_EQ(Dossiers_demande_supplementee(QStringLiteral("/mnt/tavlin/"), QStringLiteral("266")).reponses,
              QStringLiteral("/mnt/tavlin/out_toskar/"));

    // The name joins site, formula and version with underscores, so two versions of one formula
    // never share a request or answer file.
    EXPECT_EQ(Nom_echange_formule(QStringLiteral("35"), QStringLiteral("1051234"), 12),
              QStringLiteral("35_1051234_12.xml"));
    EXPECT_EQ(Nom_echange_supplementee(QStringLiteral("35"), QStringLiteral("G100+M1")),
              QStringLiteral("35_G100+M1.xml"));
    // The optional number is added as a last suffix; without it, as above, the name ends with the
    // label code. The plus sign of the code is kept in both.
    EXPECT_EQ(Nom_echange_supplementee(QStringLiteral("35"), QStringLiteral("G100+M1"), 2),
              QStringLiteral("35_G100+M1_2.xml"));
    // A code from the formulation base never names another folder, nor a name the share refuses.
    EXPECT_EQ(Nom_echange_supplementee(QStringLiteral("35"), QStringLiteral("../x/y\\z:*\n")),
              QStringLiteral("35_.._x_y_z___.xml"));

    // Each value guards one trap of number formatting: 2 gets no decimal point, 100 keeps its
    // zeros, 0.00001234 must not turn into exponent notation, and negative zero loses its sign.
    const struct {
        double valeur;
        const char* texte;
    } nombres[] = {{2, "2"}, {2.5, "2.5"}, {-1.375, "-1.375"}, {0.00001234, "0.00001234"}, {-0.0, "0"}, {100, "100"}};
    // The value is added to the failure text because all the rows share this one check.
    for (const auto& n : nombres) EXPECT_EQ(Nombre_simple(n.valeur), QLatin1String(n.texte)) << n.valeur;
}

// Compares the whole document, so element order, line ends and even the space in "encoding ="
// count. One request object serves twice, first with the fields site 35 needs, then completed for
// site 266. Version 12 and production version 2 differ on purpose: swapping LabelVersion and
// ProductionVersion would show.
TEST(EchangePlateforme, DocumentDeDemandeDeFormule) {
    Demande_formule d;
    d.site = QStringLiteral("35");
    d.formule = QStringLiteral("1051234");
    d.version_production = 2;
    d.version = 12;
    d.chemin_reponse = QStringLiteral("/mnt/tavlin/out/35_1051234_12.xml");
    // No description is set yet, so the DESCR argument falls back on the formula number 1051234
    // and ReferenceSpecification has no text. The missing receiver code is left out of
    // ReferenceSpecification but written as an empty ReceiverId in Specification.
    EXPECT_EQ(Document_demande_formule(d).toStdString(),
              QByteArray("<?xml version=\"1.0\" encoding =\"UTF-8\"?>\r\n"
                         "<OrbenDocument><LabelRequests><LabelRequest>"
                         "<ReferenceSpecification Id=\"1051234\"/>"
                         "<LabelVersion>12</LabelVersion>"
                         "<Language Id=\"FR\"/>"
                         "<MustRecalculate>true</MustRecalculate>"
                         "<MustSave>true</MustSave>"
                         "<Print>false</Print>"
                         "<Country>FR</Country>"
                         "<FilePath>/mnt/tavlin/out/35_1051234_12.xml</FilePath>"
                         "<GenerateLabelFile>true</GenerateLabelFile>"
                         "<LabelFileCode>txt_brelox</LabelFileCode>"
                         "<Specifications><Specification><Specification Id=\"1051234\" ReceiverId=\"\"/>"
                         "<ProductionVersion>2</ProductionVersion><Percentage>100</Percentage>"
                         "</Specification></Specifications>"
                         "<Arguments><Argument><Code>DESCR</Code><Value>1051234</Value></Argument></Arguments>"
                         "</LabelRequest></LabelRequests></OrbenDocument>\r\n")
                  .toStdString());

    // Site 266: its receiver codes, its system and article, its label file code, two arguments.
    d.site = QStringLiteral("266");
    d.code_externe = QStringLiteral("EXT-9");
    // Holds the characters XML must escape. The description is written in two places,
    // ReferenceSpecification and the DESCR argument, and both must be escaped.
    d.description = QStringLiteral("Porc <croissance> & \"fin\"");
    d.code_article = QStringLiteral("A-1234");
    d.chemin_reponse = dossier_reponses_toskar + QStringLiteral("266_1051234_12.xml");
    // Fields not set again, such as the formula and both versions, carry over from the first half.
    // System and CommercialArticleCode must stand between MustSave and Print, and the article code
    // comes back as the NR argument.
    EXPECT_EQ(
        Document_demande_formule(d).toStdString(),
        QByteArray("<?xml version=\"1.0\" encoding =\"UTF-8\"?>\r\n"
                   "<OrbenDocument><LabelRequests><LabelRequest>"
                   "<ReferenceSpecification Id=\"1051234\" ReceiverId=\"EXT-9\">Porc &lt;croissance&gt; "
                   "&amp; &quot;fin&quot;</ReferenceSpecification>"
                   "<LabelVersion>12</LabelVersion>"
                   "<Language Id=\"FR\"/>"
                   "<MustRecalculate>true</MustRecalculate>"
                   "<MustSave>true</MustSave>"
                   "<System ReceiverId=\"266\"/>"
                   "<CommercialArticleCode>A-1234</CommercialArticleCode>"
                   "<Print>false</Print>"
                   "<Country>FR</Country>"
                   "<FilePath>\\\\TOSKAR-TEST\\TAVLIN\\out_toskar\\266_1051234_12.xml</FilePath>"
                   "<GenerateLabelFile>true</GenerateLabelFile>"
                   "<LabelFileCode>XML</LabelFileCode>"
                   "<Specifications><Specification><Specification Id=\"1051234\" ReceiverId=\"EXT-9\"/>"
                   "<ProductionVersion>2</ProductionVersion><Percentage>100</Percentage>"
                   "</Specification></Specifications>"
                   "<Arguments><Argument><Code>DESCR</Code><Value>Porc &lt;croissance&gt; &amp; &quot;fin&quot;</Value>"
                   "</Argument><Argument><Code>NR</Code><Value>A-1234</Value></Argument></Arguments>"
                   "</LabelRequest></LabelRequests></OrbenDocument>\r\n")
            .toStdString());
}

// The supplemented request has its own layout and can't share the formula's expected text:
// LabelVersion follows MustRecalculate, the XML declaration has no space before its equals sign,
// and the percentage is 100.000 instead of 100.
TEST(EchangePlateforme, DocumentDeDemandeSupplementee) {
    Demande_supplementee d;
    d.site = QStringLiteral("35");
    d.base = QStringLiteral("100");
    d.description = QStringLiteral("PORC CROISSANCE");
    // With this flag set the document carries a LabelVersion, whose text is the designateur G100
    // rather than a version number.
    d.avec_version_etiquette = true;
    d.designateur = QStringLiteral("G100");
    d.chemin_reponse = QStringLiteral("/mnt/tavlin/out/35_G100+M1.xml");
    // Materials are written in list order. Their percentages are already text and go out
    // unchanged, including a negative one such as -1.375.
    d.matieres = {{QStringLiteral("42"), QStringLiteral("CUIVRE"), QStringLiteral("2")},
                  {QStringLiteral("1000"), QStringLiteral("BLE"), QStringLiteral("-1.375")}};
    d.version_affichee = 1;
    d.version_interne = 1;
    // A name holding a control character from the base: written as a blank, the document stays XML.
    d.nom_produit = QStringLiteral("PORC\x01M1");
    d.code_etiquette = QStringLiteral("G100+M1");
    // Two names are in play: the description fills ReferenceSpecification and Specification, while
    // the product name fills the DESCR argument.
    const QByteArray attendu =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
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
        "<FilePath>/mnt/tavlin/out/35_G100+M1.xml</FilePath>"
        "<RawMaterials>"
        "<RawMaterial><RawMaterial Id=\"42\">CUIVRE</RawMaterial><Percentage>2</Percentage></RawMaterial>"
        "<RawMaterial><RawMaterial Id=\"1000\">BLE</RawMaterial><Percentage>-1.375</Percentage></RawMaterial>"
        "</RawMaterials>"
        "<Specifications><Specification><Specification Id=\"100\">PORC CROISSANCE</Specification>"
        "<ProductionVersion>1</ProductionVersion><InternalProductionVersion>1</InternalProductionVersion>"
        "<Percentage>100.000</Percentage></Specification></Specifications>"
        "<Arguments><Argument><Code>DESCR</Code><Value>PORC M1</Value></Argument>"
        "<Argument><Code>NR</Code><Value>G100+M1</Value></Argument></Arguments>"
        "</LabelRequest></LabelRequests></OrbenDocument>\r\n";
    EXPECT_EQ(Document_demande_supplementee(d).toStdString(), attendu.toStdString());
}

// A request reaches the platform's folder whole, with its trace copy in the month folder; without a
// request folder it waits in the fallback folder, the user is told, and nothing is made under the
// exchange folder.
TEST_F(Plateforme, DepotDansLeDossierDesDemandesOuDeRepli) {
    // The month folder of the trace copy follows the program's clock, so it is fixed to get
    // Aout2024.
    platform::Fixe_horloge(QDateTime(QDate(2024, 8, 1), QTime(10, 0)));
    // The deposit receives a folder and names but no content: it sends the work document written
    // here, which must therefore exist first.
    ASSERT_TRUE(Ecrit_demande_travail("<demande/>"));
    EXPECT_EQ(Depose_demande(tavlin + QStringLiteral("in/"), QStringLiteral("35_100_1.xml"),
                             QStringLiteral("35_100_1_trace.xml")),
              Depot::Plateforme);
    EXPECT_EQ(testsupport::Lit_fichier(tavlin + QStringLiteral("in/35_100_1.xml")), QByteArray("<demande/>"));
    EXPECT_EQ(testsupport::Lit_fichier(tavlin + QStringLiteral("in/trace/Aout2024/35_100_1_trace.xml")),
              QByteArray("<demande/>"));
    EXPECT_TRUE(Messages::Textes().isEmpty());

    // The whole exchange root goes, not just in/, so the last check can prove that nothing
    // recreated it. The work document is not written again: the first deposit left it usable.
    QDir(tavlin).removeRecursively();
    // The reply is prepared before the deposit because the message is shown during that call.
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Depose_demande(tavlin + QStringLiteral("in/"), QStringLiteral("35_100_1.xml"), QStringLiteral("t.xml")),
              Depot::Repli);
    EXPECT_EQ(
        Messages::Textes(),
        QStringList{QStringLiteral("Le dossier des demandes de la plateforme d'étiquettes ") + tavlin +
                    QStringLiteral("in/ est introuvable : la demande 35_100_1.xml est restée dans ") +
                    foundation::REP_TEMP +
                    QStringLiteral("in/, la plateforme ne la verra pas. Contrôlez le chemin TAVLIN de l'usine.")});
    EXPECT_EQ(testsupport::Lit_fichier(foundation::REP_TEMP + QStringLiteral("in/35_100_1.xml")),
              QByteArray("<demande/>"));
    EXPECT_FALSE(QFileInfo::exists(tavlin));
}

// The wait lets the window system run (the stand-in, driven by a timer of this thread, answers
// during it) and ends at its bound when no answer comes; an answer still being written is waited
// for, a broken one is left to the caller once the bound is reached. However slowly the machine
// runs the stand-in: an answer awaited comes within a bound far beyond it, and the silent or
// broken platform has taken the request (and dropped its broken answer) before the short wait that
// must run to its bound begins.
TEST_F(Plateforme, AttenteBorneeQuiLaisseTournerLesFenetres) {
    using testplateforme::Conduite;
    const QString reponse = tavlin + QStringLiteral("out/35_100_1.xml");
    // A QTimer fires only while its thread's event loop runs, so ticks counted during the wait
    // prove that it processes events.
    int battements = 0;
    QTimer battement;
    QObject::connect(&battement, &QTimer::timeout, [&battements] { ++battements; });
    battement.start(10);

    // The expected result tells whether an answer file is there, not whether it is readable: the
    // broken answer gives true after its one second, the silent platform false.
    const struct {
        Conduite conduite;
        int secondes;
        bool present;
    } cas[] = {{Conduite::Calcule, 3600, true}, {Conduite::Muette, 1, false}, {Conduite::Mal_formee, 1, true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(int(c.conduite));
        // The previous case may leave its answer behind, and the silent case would then find a
        // file.
        QFile::remove(reponse);
        testplateforme::Plateforme_simulee plateforme(tavlin + QStringLiteral("in/"), base, c.conduite, 200);
        testsupport::Ecrit_fichier(tavlin + QStringLiteral("in/35_100_1.xml"),
                                   "<OrbenDocument><LabelRequests><LabelRequest><ReferenceSpecification Id=\"100\"/>"
                                   "<FilePath>" +
                                       reponse.toUtf8() + "</FilePath></LabelRequest></LabelRequests></OrbenDocument>");
        if (c.conduite != Conduite::Calcule) {
            // A silent platform writes no answer, so only the taking of its request can be
            // awaited; asking for the file too would use up the ten minutes and fail.
            const bool sans_reponse = c.conduite == Conduite::Muette;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return plateforme.Demandes().size() == 1 && (sans_reponse || QFileInfo::exists(reponse)); },
                600000));
        }
        // The preliminary wait above also runs the event loop, so its ticks must be cleared or the
        // check below would prove nothing about Attend_reponse.
        battements = 0;
        EXPECT_EQ(Attend_reponse(reponse, c.secondes), c.present);
        EXPECT_GT(battements, 0);
        EXPECT_EQ(plateforme.Demandes().size(), 1);
        EXPECT_TRUE(plateforme.Erreurs().isEmpty()) << plateforme.Erreurs().join('\n').toStdString();
    }
    // A wait of 0 looks once.
    QFile::remove(reponse);
    // The broken answer of the last case had to be removed first, since a file that is merely
    // present can count as an answer.
    EXPECT_FALSE(Attend_reponse(reponse, 0));
}
