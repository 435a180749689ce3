#include "formats/database_exports/import_tables_export.h"

#include "common/mariadb_server.h"
#include "export_fixture.h"
#include "factories/record/factory_fixture.h"
#include "foundation/startup/site_config.h"

using namespace formats;
using namespace testexport;

namespace {

formula::Type_nutriment Nutriment(int numero, const char* nom, double valeur) {
    return {numero, QString::fromUtf8(nom), valeur};
}

class Tables_import : public Exports {
protected:
    void SetUp() override {
        Exports::SetUp();
        agroelec = Substitut(QStringLiteral("AGROELEC.DB"), QStringLiteral("AGRO"));
        Cree_tables_import(*agroelec);
        Cree_tables_produits(*agroelec);
        factories::usine.CODE_USINE_ORBEN = QStringLiteral("35");
        factories::usine.CODE_REGION = QStringLiteral("OU");
    }
    QStringList Entetes(const platform::Connexion_ptr& b) {
        return testsupport::Lignes(b,
                                   "SELECT IF_CUSI, IF_CODE, IF_LIB, IF_LIB_COURT, IF_IND, IF_NB_COMP, IF_ESP, "
                                   "IF_SOCIETE, IF_CPROD, IF_CSUP FROM Import_formule ORDER BY IF_CODE, IF_IND");
    }
    QStringList Composants(const platform::Connexion_ptr& b) {
        return testsupport::Lignes(b, "SELECT * FROM Import_formule_comp ORDER BY IFCOMP_CODE, IFCOMP_IND, IFCOMP_CMP");
    }
    QStringList Nutriments(const platform::Connexion_ptr& b) {
        return testsupport::Lignes(b, "SELECT * FROM Import_formule_nutr ORDER BY IFNUTR_CODE, IFNUTR_IND, IFNUTR_NUT");
    }
    platform::Connexion_ptr agroelec;
};

formula::Type_formule Formule_porc(int version = 4) {
    auto f = Formule("P1", "G1", "Porc croissance", version,
                     {{10, "MP1", "GA", "Blé"}, {85, "MP2", "GB", "Orge"}, {5, "MP1", "GA", "Blé bis"}},
                     {Nutriment(1, "Protéines", 16.5), Nutriment(7, "Lysine", 1.1)});
    f.code_compatibilite = QStringLiteral("PORCS");
    f.nom_court = QStringLiteral("PORCCROIS");
    return f;
}

TEST_F(Tables_import, AgroelecEcritLesTroisTables) {
    Envoie({Formule_porc()});
    Exporte_formules_AGROELEC(1, agroelec, QStringLiteral("AGRO"));
    // The repeated raw material merged into its first line: one line less.
    EXPECT_EQ(Entetes(agroelec), QStringList{"35|P1|Porc croissance|<null>|4|2|PORCS|OU|<null>|<null>"});
    EXPECT_EQ(Composants(agroelec), (QStringList{"35|P1|4|MP1|Blé|15|OU", "35|P1|4|MP2|Orge|85|OU"}));
    EXPECT_EQ(Nutriments(agroelec), (QStringList{"35|P1|4|1|Protéines|16.5", "35|P1|4|7|Lysine|1.1"}));
    const QStringList requetes = Requetes_journal();
    ASSERT_GE(requetes.size(), 3);
    EXPECT_EQ(requetes.mid(0, 3),
              (QStringList{"delete AGRO.Import_formule_nutr where IFNUTR_CUSI = '35' and IFNUTR_CODE = 'P1' and "
                           "IFNUTR_IND = 4",
                           "delete AGRO.Import_formule_comp where IFCOMP_CUSI = '35' and  IFCOMP_CODE = 'P1' and "
                           "IFCOMP_IND = 4",
                           "delete AGRO.Import_formule where IF_CUSI = '35' and  IF_CODE = 'P1' and IF_IND = 4"}));
    EXPECT_TRUE(Journal().contains(QStringLiteral("Transfert formule G1 en cours...")));

    // Sent again with one line less: the tables hold exactly the rows of the last send.
    auto f = Formule("P1", "G1", "Porc croissance", 4, {{100, "MP2", "GB", "Orge"}});
    Envoie({f});
    Exporte_formules_AGROELEC(1, agroelec, QStringLiteral("AGRO"));
    EXPECT_EQ(Composants(agroelec), QStringList{"35|P1|4|MP2|Orge|100|OU"});
    EXPECT_TRUE(Nutriments(agroelec).isEmpty());
}

// Names are cut, then bound: before, the apostrophes were doubled first and a cut between the two
// left a lone one that failed the insert.
TEST_F(Tables_import, NomsCoupesSansApostropheOrpheline) {
    // The 35th character is an apostrophe: doubled, then cut, it stood alone.
    const QString nom =
        QStringLiteral("Aliment pour vaches laitières BL d'") + QStringLiteral("été et d'hiver, granulé");
    ASSERT_EQ(nom.indexOf(QLatin1Char('\'')), 34);
    auto f = Formule("V1", "GV", nom, 2, {{100, "MP'1", "G'1", "Tourteau d'arachide"}});
    f.nom_court = QStringLiteral("VL d'été 2026");
    Envoie({f});
    Exporte_formules_AGROELEC(1, agroelec, QStringLiteral("AGRO"));
    EXPECT_EQ(Entetes(agroelec), QStringList{"35|V1|" + nom.left(35) + "|<null>|2|1||OU|<null>|<null>"});
    EXPECT_EQ(Composants(agroelec), QStringList{"35|V1|2|MP'1|Tourteau d'arachide|100|OU"});

    agroelec->Execute("DELETE FROM Import_formule");
    Envoie({f});
    Exporte_formules_FERU(1, QStringLiteral("AGRO"), agroelec);
    EXPECT_EQ(Entetes(agroelec), QStringList{"35|V1|" + nom.left(50) + "|VL d'été|2|1||OU|<null>|<null>"});
}

TEST_F(Tables_import, RefusCommunsEtPropres) {
    factories::usine.CODE_ADMIN_DANS_TABLE = true;
    auto sans_gestion = Formule("S1", "", "Sans code", 1, {{100, "MP1", "GA", "Blé"}});
    auto mauvais_total = Formule("T1", "GT", "Trop peu", 1, {{99.99, "MP1", "GA", "Blé"}});
    auto sans_code_mp = Formule("C1", "GC", "Codes", 1,
                                {{50, "", "GA", "Blé", 11}, {30, "", "GB", "Orge", 12}, {20, "MP3", "GC", "Maïs"}});

    // AGROELEC refuses a formula without management code, whatever CODE_ADMIN_DANS_TABLE says.
    Ok(2);
    Envoie({sans_gestion, mauvais_total});
    Exporte_formules_AGROELEC(2, agroelec, QStringLiteral("AGRO"));
    EXPECT_EQ(
        testsupport::Messages::Textes(),
        (QStringList{"Impossible de transférer la formule Sans code, vous n'avez pas renseigné son code gestion !",
                     "Impossible d'envoyer Trop peu, le % total de la formule est de 99.99 % !"}));
    EXPECT_TRUE(Entetes(agroelec).isEmpty());

    // QIR takes it; two lines without factory code merge, and give one message.
    testsupport::Messages::Efface();
    Ok(1);
    Envoie({sans_gestion, sans_code_mp});
    Exporte_formules_FERU(2, QStringLiteral("AGRO"), agroelec);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"Impossible de transférer la formule Codes, le code usine de la matière Blé(11) n'est pas "
                          "renseigné !"});
    EXPECT_EQ(Entetes(agroelec), QStringList{"35|S1|Sans code||1|1||OU|<null>|<null>"});

    // In AGROELEC the two lines merge and are written with an empty code.
    testsupport::Messages::Efface();
    Envoie({sans_code_mp});
    Exporte_formules_AGROELEC(1, agroelec, QStringLiteral("AGRO"));
    EXPECT_EQ(testsupport::Lignes(agroelec,
                                  "SELECT IFCOMP_CMP, IFCOMP_PCT FROM Import_formule_comp WHERE "
                                  "IFCOMP_CODE = 'C1' ORDER BY IFCOMP_CMP"),
              (QStringList{"|80", "MP3|20"}));
}

TEST_F(Tables_import, QirSiteDeFabricationGaspelEtNomsVides) {
    auto base_usines = testusine::Prepare_base(testusine::Mode::Fichier);
    base_usines->Execute("INSERT INTO USINES (CODE_USINE, CODE_USINE_ORBEN, NOM_USINE) VALUES (7, '44', 'FABRIQUE')");
    factories::usine.CODE_USINE_FABRICATION = 7;
    auto gaspel = Substitut(QStringLiteral("GASPEL.DB"), QStringLiteral("GASPEL"));
    Cree_tables_import(*gaspel);

    auto f = Formule("Q1", "GQ", "Volaille", 3, {{60, "MP1", "GA", ""}, {40, "MP2", "GB", "Orge"}});
    f.code_usine_base = QStringLiteral("BASE1");
    f.code_supplementation = QStringLiteral("S02");
    f.code_compatibilite = QStringLiteral("VOL");
    Ok();
    Envoie({f});
    Exporte_formules_FERU(1, QStringLiteral("GASPEL"), gaspel);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"ATTENTION, la MP MP1 de la formule Q1 n'a pas de nom renseigné !"});
    // The manufacturing factory's site, no company columns, the base and supplementation codes.
    EXPECT_EQ(Entetes(gaspel), QStringList{"44|Q1|Volaille||3|2|VO|<null>|BASE1|S02"});
    EXPECT_EQ(Composants(gaspel), (QStringList{"44|Q1|3|MP1| |60|<null>", "44|Q1|3|MP2|Orge|40|<null>"}));
    EXPECT_EQ(testsupport::Lignes(gaspel, "SELECT substr(IF_DATE, 1, 10) FROM Import_formule"),
              QStringList{"2026-12-14"});
    EXPECT_TRUE(Requetes_journal().contains(
        "insert into GASPEL.Import_formule(IF_CODE,IF_CUSI,IF_LIB,IF_LIB_COURT,IF_IND,IF_NB_COMP,IF_ESP,IF_CPROD,"
        "IF_CSUP,IF_DATE) values ('Q1','44','Volaille','',3,2,'VO','BASE1','S02','2026-12-14 00:00:00')"));

    // AGROELEC writes the current factory's site.
    Envoie({Formule("A1", "GA", "Agro", 1, {{100, "MP1", "GA", "Blé"}})});
    Exporte_formules_AGROELEC(1, agroelec, QStringLiteral("AGRO"));
    EXPECT_EQ(testsupport::Lignes(agroelec, "SELECT IF_CUSI FROM Import_formule"), QStringList{"35"});
}

// No row ever goes under an empty site or an empty schema. A factory whose manufacturing factory is
// unknown (deleted, or without a site number) writes its QIR rows under its own site, as its labels
// take it; a writer without a site or a schema to write under says so once and writes nothing. The
// caller is told of each formula written, and of no other.
TEST_F(Tables_import, JamaisSousUnSiteOuUnSchemaVide) {
    auto base_usines = testusine::Prepare_base(testusine::Mode::Fichier);
    base_usines->Execute("INSERT INTO USINES (CODE_USINE, CODE_USINE_ORBEN, NOM_USINE) VALUES (8, '', 'SANS SITE')");
    const QString sans_site =
        "Aucune formule n'est envoyée dans la base %1 : le code usine ORBEN de l'usine (son numéro de site) n'est pas "
        "renseigné. Contrôlez les paramètres de l'usine !";
    const QString sans_schema =
        "Aucune formule n'est envoyée dans la base %1 : le schéma de ses tables (l'utilisateur ou le nom de la base de "
        "la destination) n'est pas renseigné. Contrôlez les paramètres de l'usine !";
    const struct {
        bool qir;
        const char* schema;
        const char* site;
        int16_t fabrication;
        const char* site_ecrit;  // null: nothing written, and the message
        QString message;
    } cas[] = {
        {true, "AGRO", "35", 9, "35", {}},
        {true, "AGRO", "35", 8, "35", {}},
        {true, "AGRO", "", 0, nullptr, sans_site.arg("QIR")},
        {true, "", "35", 0, nullptr, sans_schema.arg("QIR")},
        {false, "", "35", 0, nullptr, sans_schema.arg("AGROELEC")},
        {false, "AGRO", "", 0, nullptr, sans_site.arg("AGROELEC")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(QStringLiteral("%1, schéma '%2', site '%3', fabriquée par %4")
                         .arg(c.qir ? "QIR" : "AGROELEC", c.schema, c.site)
                         .arg(c.fabrication)
                         .toStdString());
        agroelec->Execute("DELETE FROM Import_formule");
        agroelec->Execute("DELETE FROM Import_formule_comp");
        testsupport::Messages::Efface();
        factories::usine.CODE_USINE_ORBEN = QLatin1String(c.site);
        factories::usine.CODE_USINE_FABRICATION = c.fabrication;
        QStringList suivies;
        const Suivi_livraison suivi = [&suivies](const formula::Type_formule& f) { suivies << f.code_usine; };
        if (!c.site_ecrit) Ok();
        Envoie({Formule_porc(4), Formule("P2", "G2", "Porc finition", 1, {{100, "MP2", "GB", "Orge"}})});
        if (c.qir)
            Exporte_formules_FERU(2, QLatin1String(c.schema), agroelec, suivi);
        else
            Exporte_formules_AGROELEC(2, agroelec, QLatin1String(c.schema), suivi);
        if (c.site_ecrit) {
            EXPECT_EQ(testsupport::Lignes(agroelec, "SELECT DISTINCT IF_CUSI FROM Import_formule"),
                      QStringList{QLatin1String(c.site_ecrit)});
            EXPECT_EQ(testsupport::Lignes(agroelec, "SELECT DISTINCT IFCOMP_CUSI FROM Import_formule_comp"),
                      QStringList{QLatin1String(c.site_ecrit)});
            EXPECT_EQ(suivies, (QStringList{"P1", "P2"}));
            EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
        } else {
            EXPECT_TRUE(testsupport::Lignes(agroelec, "SELECT * FROM Import_formule").isEmpty());
            EXPECT_TRUE(suivies.isEmpty());
            EXPECT_EQ(testsupport::Messages::Textes(), QStringList{c.message});
        }
    }
}

// The QIR base of a factory on MariaDB: the version is replaced whole, or not at all.
TEST_F(Tables_import, QirSurMariaDbUneTransactionParFormule) {
    auto& serveur = testsupport::Serveur_mariadb::Instance();
    serveur.Cree_base(QStringLiteral("QIR"));
    auto qir = platform::Connexion::Ouvre_odbc(serveur.Chaine_connexion(QStringLiteral("QIR")));
    Cree_tables_import(*qir);

    Envoie({Formule_porc(4)});
    Exporte_formules_FERU(1, QStringLiteral("QIR"), qir);
    const QStringList composants = Composants(qir), nutriments = Nutriments(qir);
    EXPECT_EQ(composants, (QStringList{"35|P1|4|MP1|Blé|15|OU", "35|P1|4|MP2|Orge|85|OU"}));
    EXPECT_EQ(nutriments.size(), 2);

    // Sent again with a nutrient twice: the table's key refuses the second, and the factory's base
    // keeps the version it had.
    auto f = Formule_porc(4);
    f.lignes[2].pourcentage = 80;
    f.lignes[3].pourcentage = 10;
    formula::Ajoute_nutriment(f, Nutriment(7, "Lysine", 1.2));
    Ok();
    Envoie({f});
    Exporte_formules_FERU(1, QStringLiteral("QIR"), qir);
    EXPECT_EQ(Composants(qir), composants);
    EXPECT_EQ(Nutriments(qir), nutriments);
    ASSERT_EQ(testsupport::Messages::Textes().size(), 1);
    const QString message = testsupport::Messages::Textes()[0];
    EXPECT_TRUE(message.startsWith(QStringLiteral("Impossible d'envoyer la formule Porc croissance (P1)")));
    // Neither the message nor the journal shows the base's password.
    EXPECT_FALSE(message.contains(serveur.Mot_de_passe()));
    EXPECT_TRUE(message.contains(QStringLiteral("PWD=****")));
    EXPECT_FALSE(Journal().contains(serveur.Mot_de_passe()));
}

}  // namespace

namespace {

// The drivers read the send's RJE file back and hand its formulas to their writer.
TEST_F(Tables_import, PilotesLisentLeFichierRje) {
    const QString rje = testsupport::Chemin(QStringLiteral("ENVOI.RJE"));
    auto f = Formule("R1", "R1", "Relu", 5, {{40, "MP1", "MP1", "Blé"}, {60, "MP2", "MP2", "Orge"}});
    ASSERT_TRUE(formula::Ecrit_formule_rje(f, rje, false));
    Transfert_RJE_AGROELEC(rje, agroelec, QStringLiteral("AGRO"));
    EXPECT_EQ(testsupport::Lignes(agroelec, "SELECT IF_CODE, IF_IND, IF_NB_COMP FROM Import_formule"),
              QStringList{"R1|5|2"});
    auto qir = Substitut(QStringLiteral("QIR.DB"), QStringLiteral("QIR"));
    Cree_tables_import(*qir);
    Transfert_RJE_FERU(rje, QStringLiteral("QIR"), qir);
    EXPECT_EQ(Composants(qir), (QStringList{"35|R1|5|MP1|Blé|40|OU", "35|R1|5|MP2|Orge|60|OU"}));
}

}  // namespace
