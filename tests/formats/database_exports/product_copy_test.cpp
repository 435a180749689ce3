/*
 * Checks that exporting a formula to the AGRO base also creates its product by copying an existing
 * one. SetUp seeds a source product SRC with its manufacturing and pelleting parameters, and a
 * trigger writes SRC into each new Import_formule row, which is where the copy finds its source.
 * Envoie_formule then runs the whole export, and the tests read back the product and parameter
 * rows of NEW. The site code in CODE_USINE_ORBEN selects the target table or disables the copy, so
 * it must be set before sending.
 */
#include "formats/database_exports/product_copy.h"

#include "export_fixture.h"
#include "formats/database_exports/import_tables_export.h"
#include "platform/database/recording_connection.h"

using namespace formats;
using namespace testexport;

namespace {

class Copie_produit : public Exports {
protected:
    void SetUp() override {
        Exports::SetUp();
        agro = Substitut(QStringLiteral("AGROELEC.DB"), QStringLiteral("AGRO"));
        Cree_tables_import(*agro);
        Cree_tables_produits(*agro);
        factories::usine.CODE_REGION = QStringLiteral("OU");
        // The source product SRC, with an apostrophe in a copied text and empty numbers.
        for (const QString& table : {QStringLiteral("PRODUIT"), QStringLiteral("PRODUIT_FINI")}) {
            // The two product tables differ in their column prefix, P_ or PF_, so one statement
            // seeds both with the same values.
            const QString p = table == QLatin1String("PRODUIT") ? QStringLiteral("P_") : QStringLiteral("PF_");
            agro->Execute(QStringLiteral("INSERT INTO %1 (%2CODE, %2LIB, %2PRES, %2TYPE, %2COND, %2CFB, %2LFB, %2IFB, "
                                         "%2VFB, %2DATCRE, %2CFAM, %2LFAM, %2PS, %2ETAT) VALUES ('SRC', 'Source', "
                                         "'GR', 'AL', 'VRAC', 'SRC', 'Source', NULL, 2, '01/01/2020', 'F1', "
                                         "'Aliments d''élevage', 25, 'A')")
                              .arg(table, p));
        }
        agro->Execute(
            "INSERT INTO PARAM_FABRICATION (PFAB_TYPE, PFAB_NOPER, PFAB_CPROD, PFAB_LPROD, PFAB_PDS_MIN, "
            "PFAB_DBP2, PFAB_CRET, PFAB_CRECY) VALUES ('F', '1', 'SRC', 'Source', 1000, NULL, '', 'R1')");
        // A second manufacturing row, there to show that the copy stops at the first.
        agro->Execute(
            "INSERT INTO PARAM_FABRICATION (PFAB_TYPE, PFAB_NOPER, PFAB_CPROD, PFAB_LPROD, PFAB_PDS_MIN) "
            "VALUES ('F', '2', 'SRC', 'Source', 2000)");
        for (int i = 1; i <= 3; ++i)
            agro->Execute(
                QStringLiteral("INSERT INTO PARAM_GRANULATION (PGRA_TYPE, PGRA_NOPER, PGRA_CPROD, PGRA_LPROD, "
                               "PGRA_NPRESSE, PGRA_POS_TAMIS, PGRA_TEMP_MAX) VALUES ('G', '%1', 'SRC', "
                               "'Source', %1, NULL, '')")
                    .arg(i));
        // The AGROELEC base names the product each formula derives from.
        agro->Execute(
            "CREATE TRIGGER SOURCE_PRODUIT AFTER INSERT ON Import_formule BEGIN "
            "UPDATE Import_formule SET IF_CPROD = 'SRC' WHERE IF_CODE = NEW.IF_CODE; END");
    }
    void Envoie_formule() {
        // The factory code NEW, not the management code GNEW, becomes the code of the copied
        // product. The apostrophe in the name tests quoting in the copied labels.
        Envoie({Formule("NEW", "GNEW", "Truie l'été", 1, {{100, "MP1", "GA", "Blé"}})});
        Exporte_formules_AGROELEC(1, agro, QStringLiteral("AGRO"));
    }
    QStringList Lignes(const char* sql) { return testsupport::Lignes(agro, sql); }
    platform::Connexion_ptr agro;
};

TEST_F(Copie_produit, Site20CopieProduitEtParametres) {
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("20");
    Envoie_formule();
    // Code and label are replaced in both places where they occur and the creation date becomes
    // the current test date; the other columns come from SRC.
    EXPECT_EQ(Lignes("SELECT * FROM PRODUIT WHERE P_CODE = 'NEW'"),
              QStringList{"NEW|Truie l'été|GR|AL|VRAC|NEW|Truie l'été|<null>|2|14/12/2026|F1|Aliments d'élevage|25|A"});
    // Only the first manufacturing row; empty numbers and the empty return code as Null.
    EXPECT_EQ(Lignes("SELECT PFAB_NOPER, PFAB_LPROD, PFAB_PDS_MIN, PFAB_DBP2, PFAB_CRET, PFAB_CRECY "
                     "FROM PARAM_FABRICATION WHERE PFAB_CPROD = 'NEW'"),
              QStringList{"1|Truie l'été|1000|<null>|<null>|R1"});
    // Every pelleting row; an empty copied text stays an empty text.
    EXPECT_EQ(Lignes("SELECT PGRA_NOPER, PGRA_LPROD, PGRA_NPRESSE, PGRA_POS_TAMIS, PGRA_TEMP_MAX "
                     "FROM PARAM_GRANULATION WHERE PGRA_CPROD = 'NEW' ORDER BY PGRA_NOPER"),
              (QStringList{"1|Truie l'été|1||<null>", "2|Truie l'été|2||<null>", "3|Truie l'été|3||<null>"}));

    // The product exists: nothing more, even for parameters that went missing.
    agro->Execute("DELETE FROM PARAM_GRANULATION WHERE PGRA_CPROD = 'NEW'");
    // The existing product row ends the copy early, so the deleted pelleting rows stay away and
    // PRODUIT keeps two rows, SRC and NEW.
    Envoie_formule();
    EXPECT_TRUE(Lignes("SELECT * FROM PARAM_GRANULATION WHERE PGRA_CPROD = 'NEW'").isEmpty());
    EXPECT_EQ(Lignes("SELECT COUNT(*) FROM PRODUIT"), QStringList{"2"});
}

// Sites 30 and 31 copied at every send: before, each send added the rows once more.
TEST_F(Copie_produit, Sites30Et31SansDoublons) {
    for (const char* site : {"30", "31"}) {
        SCOPED_TRACE(site);
        factories::usine.CODE_USINE_ORBEN = QString::fromUtf8(site);
        // Both sites write to the same tables, so the rows left by site 30 would otherwise hide
        // whether site 31 copies anything.
        agro->Execute("DELETE FROM PRODUIT_FINI WHERE PF_CODE = 'NEW'");
        agro->Execute("DELETE FROM PARAM_FABRICATION WHERE PFAB_CPROD = 'NEW'");
        agro->Execute("DELETE FROM PARAM_GRANULATION WHERE PGRA_CPROD = 'NEW'");
        Envoie_formule();
        // The second send must leave one manufacturing row and three pelleting rows, not two and
        // six.
        Envoie_formule();
        EXPECT_EQ(Lignes("SELECT PF_LIB, PF_LFAM FROM PRODUIT_FINI WHERE PF_CODE = 'NEW'"),
                  QStringList{"Truie l'été|Aliments d'élevage"});
        EXPECT_EQ(Lignes("SELECT COUNT(*) FROM PARAM_FABRICATION WHERE PFAB_CPROD = 'NEW'"), QStringList{"1"});
        EXPECT_EQ(Lignes("SELECT COUNT(*) FROM PARAM_GRANULATION WHERE PGRA_CPROD = 'NEW'"), QStringList{"3"});
        EXPECT_TRUE(Lignes("SELECT * FROM PRODUIT WHERE P_CODE = 'NEW'").isEmpty());
    }
}

TEST_F(Copie_produit, RienAilleursNiSansSource) {
    // Another site: nothing read, nothing written.
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("35");
    auto enregistreuse = std::make_shared<platform::Connexion_enregistreuse>(agro, QStringLiteral("Oracle"));
    // Called directly rather than through the export, so that an empty record speaks for the copy
    // alone, its reads included.
    Cree_produit_par_copie(QStringLiteral("NEW"), enregistreuse, QStringLiteral("AGRO"));
    EXPECT_TRUE(enregistreuse->Textes().isEmpty());

    // No source product named in the AGROELEC base: nothing is written.
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("20");
    agro->Execute("DROP TRIGGER SOURCE_PRODUIT");
    // Without the trigger IF_CPROD names no source. The formula itself is still imported; just the
    // product copy is skipped.
    Envoie_formule();
    EXPECT_TRUE(Lignes("SELECT * FROM PRODUIT WHERE P_CODE = 'NEW'").isEmpty());
    EXPECT_EQ(Lignes("SELECT IF_CODE FROM Import_formule"), QStringList{"NEW"});
}

}  // namespace
