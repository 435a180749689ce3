/*
 * Checks how the maker's tables are created, extended and filled from older tables, and that each
 * step can be repeated or resumed after a failure. The fixture pairs an Oracle substitute, which
 * receives the tables, with a local base that holds the older ones, and publishes both through
 * globals. The tests prepare one side or both, run the Verifie_existence functions and compare
 * rows, columns and table names on each side. Failures are provoked with triggers or duplicate
 * keys, then removed before the next run. The journal of executed statements shows what a repeated
 * check really did.
 */
#include <gtest/gtest.h>
#include <QRegularExpression>

#include "common/testsupport.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/text/textfile.h"

using namespace foundation;
using platform::Connexion_ptr;
using testsupport::Lignes;

namespace {

// The formulation schema's stand-in, the own database with the older local tables, and a factory
// of origin "ORBEN" with supplementations, site 266.
class TablesMaker : public ::testing::Test {
protected:
    // Receives the VESTRIM tables; also reachable as OraDatabaseOrig.
    Connexion_ptr orben;
    // Source of the rows to move; also reachable as base_usines.
    Connexion_ptr locale;

    void SetUp() override {
        orben = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin("orben.db"), QStringLiteral("ORBEN"));
        locale = platform::Connexion::Cree_fichier(testsupport::Chemin("usines.db"));
        configuration_site.base_usines_access = true;
        base_usines = locale;
        OraDatabaseOrig = orben;
        parametres_connexion_usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
        // Site number and local code differ on purpose in the data: the maker tables are keyed by
        // 266, while some local tables are keyed by 5 and need a translation through USINES.
        parametres_tables_maker.CODE_USINE_ORBEN = QStringLiteral("266");
        parametres_tables_maker.GESTION_SUPPL = true;
        parametres_tables_maker.CODE_USINE = 5;
        // The statements run go to the journal, which the tests read.
        mode_debogage = true;
        repertoire_journal = testsupport::Dossier_test();
    }

    // Returns the SQL statements found in the journal, in the order they were run. A missing
    // journal gives an empty list, so a caller that loops over the result must first check that it
    // is not empty.
    QStringList Statements_journal() {
        QStringList sql;
        const auto lignes = platform::Lit_lignes_windows(testsupport::Chemin("Pirandel.err"));
        if (!lignes) return sql;
        // The spelling and the spaces must match the journal's own line format exactly. Otherwise
        // nothing is captured and the list comes back empty.
        static const QRegularExpression requete(QStringLiteral(" : Requète     : (.*)$"));
        for (const QString& l : *lignes) {
            const auto m = requete.match(l);
            if (m.hasMatch()) sql << m.captured(1);
        }
        return sql;
    }
    // Call it just before the step under test, so that the journal holds only the statements of
    // that step.
    void Oublie_journal() { QFile::remove(testsupport::Chemin("Pirandel.err")); }

    // Names of the real tables, views left out, in the order given by the database. An expected
    // list must be sorted the same way.
    QStringList Tables(const Connexion_ptr& base) {
        QStringList t;
        auto r = base->Requete(QStringLiteral("Select TNAME from SYS.TAB where TABTYPE = 'TABLE' order by TNAME"));
        for (; !r->Fin(); r->Suivant()) t << r->Valeur(0).toString();
        return t;
    }
    // Joins the defining SQL of tables, indexes, views and triggers, so an added column or index
    // changes the text. It reads sqlite_master and so works only because the bases here are
    // SQLite.
    QString Schema(const Connexion_ptr& base) {
        QStringList s;
        auto r = base->Requete(QStringLiteral("Select sql from sqlite_master order by name"));
        for (; !r->Fin(); r->Suivant()) s << r->Valeur(0).toString();
        return s.join(QLatin1Char('\n'));
    }
    bool Colonne(const QString& table, const QString& colonne) {
        return Verifie_existence_colonne(orben, table, colonne);
    }

    // Fills the local base with the tables that the migration empties. Unlike the QUAMBEL and
    // scale tables, these already hold the site number in CODE_USINE. Site 266 owns all rows
    // except S9, which belongs to 300 and must never move. The data covers the awkward
    // conversions: a Null date, -1 for true, fractions, accents and apostrophes.
    void Cree_tables_locales() {
        for (
            const char* sql : {
                // Older forms: SUPPLEMENTATION has no NEGOCE, FORMULE_SUPPLEMENTEE no CODE_ETIQUETTE.
                "Create table SUPPLEMENTATION (CODE_USINE Int, CODE_SUPPLEMENTATION Text, NOM_SUPPLEMENTATION Text, "
                "DATE_CREATION DateTime, MEDICAMENTEUSE Int)",
                "Create table DETAIL_SUPPLEMENTATION (CODE_USINE Int, CODE_SUPPLEMENTATION Text, CODE_MP Text, "
                "POURCENTAGE_MP Double, NOM_MP Text)",
                "Create table ESPECE_SUPPLEMENTATION (CODE_USINE Int, CODE_SUPPLEMENTATION Text, CODE_ESPECE Text)",
                "Create table FORMULE_SUPPLEMENTEE (CODE_USINE Int, CODE_ORBEN_BASE Text, CODE_SUPPLEMENTATION Text, "
                "NOM_FORMULE_SUPPLEMENTEE Text, CODE_GESCOM Text, CODE_FORMULE_USINE Text, DATE_CREATION DateTime, "
                "ACTIVE Int, CODE_USINE_BASE Text, DATE_DERNIERE_COMMANDE DateTime, CODE_GESCOM_BASE Text, "
                "NOM_FORMULE_SUPPLEMENTEE_USINE Text)",
                "Create table FORMULE_SUPPLEMENTEE_ARCHIVEE (CODE_USINE Int, CODE_ORBEN_BASE Text, "
                "CODE_SUPPLEMENTATION Text, NOM_FORMULE_SUPPLEMENTEE Text, CODE_GESCOM Text, CODE_FORMULE_USINE Text, "
                "DATE_CREATION DateTime, ACTIVE Int, CODE_USINE_BASE Text, DATE_DERNIERE_COMMANDE DateTime, "
                "CODE_GESCOM_BASE Text, NOM_FORMULE_SUPPLEMENTEE_USINE Text, CODE_ETIQUETTE Text)",
                "Create table FORMULE_AVEC_RINCAGE (CODE_USINE Int, CODE_FORMULE Text, CODE_MP Text, CODE_MP_SUBST Text, "
                "POURCENTAGE Double)",
                "Insert into SUPPLEMENTATION values (266, 'S1', 'Vitamine d''été', '2024-03-05 00:00:00', -1)",
                "Insert into SUPPLEMENTATION values (266, 'S2', 'Sans date', Null, 0)",
                "Insert into SUPPLEMENTATION values (300, 'S9', 'Autre usine', Null, 0)",
                "Insert into DETAIL_SUPPLEMENTATION values (266, 'S1', 'MP1', 2.5, 'Maïs')",
                "Insert into DETAIL_SUPPLEMENTATION values (266, 'S1', 'MP2', 0.125, 'Blé')",
                "Insert into DETAIL_SUPPLEMENTATION values (266, 'S1', 'MP3', 1, 'Orge')",
                "Insert into ESPECE_SUPPLEMENTATION values (266, 'S1', 'BOV')",
                "Insert into FORMULE_SUPPLEMENTEE values (266, '1001', 'S1', 'Formule l''été', 'G1', 'F1', "
                "'2024-03-05 14:30:00', 1, 'B1', Null, 'GB1', 'Usine')",
                "Insert into FORMULE_SUPPLEMENTEE_ARCHIVEE values (266, '1001', 'S1', 'Formule l''été', 'G1', 'F1', "
                "'2023-01-02 00:00:00', 0, 'B1', '2023-06-07 00:00:00', 'GB1', 'Usine', 'E1')",
                "Insert into FORMULE_AVEC_RINCAGE values (266, '2002', 'MP1', 'MP9', 0.5)",
            })
            locale->Execute(QString::fromUtf8(sql));
    }
};

// The tables expected once supplementation is managed for an ORBEN factory. The first test adds
// those made by the other checks and sorts the whole.
const QStringList tables_supplementation = {
    "VESTRIM_DEDUCTION",
    "VESTRIM_DETAIL_SUPPL",
    "VESTRIM_ERREUR_CDE_MIN",
    "VESTRIM_ERREUR_CDE_SUPPL",
    "VESTRIM_ERREUR_SUPPL",
    "VESTRIM_ESPECE_SUPPL",
    "VESTRIM_ETIQ_SUPPL_ATTENTE",
    "VESTRIM_FORM_AVEC_RINCAGE",
    "VESTRIM_FORM_SUPPL",
    "VESTRIM_FORM_SUPPL_ARCH",
    "VESTRIM_MESSAGE_ERREUR_SUPPL",
    "VESTRIM_MESSAGE_ERR_CDE_MIN",
    "VESTRIM_MESSAGE_ERR_CDE_SUPPL",
    "VESTRIM_MESSAGE_ERR_ETIQ",
    "VESTRIM_MESSAGE_ERR_ETIQ_SUPPL",
    "VESTRIM_SUPPL",
};

}  // namespace

// Runs every check on an empty schema, compares the resulting tables, columns and keys, then runs
// the checks again to show that they leave a complete schema alone.
TEST_F(TablesMaker, CreeesSurUnSchemaVidePuisRienNeChange) {
    Verifie_existence_tables_supplementation(orben, true);
    Verifie_existence_tables_QUAMBEL(orben);
    Verifie_existence_table_echelle(orben);
    Verifie_existence_table_parasite(orben);
    Verifie_existence_tables_mineraux(orben);

    QStringList attendues = tables_supplementation;
    attendues << "VESTRIM_ECHELLE_ETIQ"
              << "VESTRIM_FORMULE_PARASITE"
              << "VESTRIM_FORMULE_QUAMBEL"
              << "VESTRIM_FORM_MIN"
              << "VESTRIM_FORM_MIN_ARCH"
              << "VESTRIM_MP_QUAMBEL"
              << "VESTRIM_NUTRIMENT_QUAMBEL";
    // Plain character order, as in the query: VESTRIM_FORMULE_PARASITE comes before
    // VESTRIM_FORM_MIN because U sorts before the underscore.
    attendues.sort();
    EXPECT_EQ(Tables(orben), attendues);
    // The later columns, and the unique indexes.
    for (const auto& [table, colonne] :
         std::vector<std::pair<QString, QString>>{{"VESTRIM_FORM_SUPPL", "NOM_GESCOM_BASE"},
                                                  {"VESTRIM_FORM_SUPPL_ARCH", "NOM_ORBEN_BASE"},
                                                  {"VESTRIM_FORM_SUPPL", "VERSION_ORBEN_ETIQ"},
                                                  {"VESTRIM_FORM_SUPPL_ARCH", "VERSION_ORBEN_ETIQ"},
                                                  {"VESTRIM_FORM_SUPPL", "date_archivage"},
                                                  {"VESTRIM_ETIQ_SUPPL_ATTENTE", "VERSION_ETIQUETTE"},
                                                  {"VESTRIM_ECHELLE_ETIQ", "ENVOI_COMMERCIAUX"},
                                                  {"VESTRIM_FORM_MIN_ARCH", "DATE_ARCHIVAGE"}})
        EXPECT_TRUE(Colonne(table, colonne)) << table.toStdString() << "." << colonne.toStdString();
    // A new mineral table starts with few mineral columns, and later checks add more. That is why
    // the mineral check has no place in the repeated run below, which must change nothing.
    EXPECT_FALSE(Colonne("VESTRIM_FORM_MIN", "CODE_MINERAL_3"));
    // Factory, label and version together form the key, so two rows of version 1 must be refused.
    EXPECT_THROW(
        orben->Execute("Insert into VESTRIM_ETIQ_SUPPL_ATTENTE (Code_usine, Code_etiquette, Version_etiquette) "
                       "values (266, 'E1', 1), (266, 'E1', 1)"),
        platform::Erreur_base);
    // Versions 1 and 2 of the same label may coexist. That version 1 is accepted here also shows
    // that the refused statement left no row behind.
    orben->Execute(
        "Insert into VESTRIM_ETIQ_SUPPL_ATTENTE (Code_usine, Code_etiquette, Version_etiquette) "
        "values (266, 'E1', 1), (266, 'E1', 2)");

    // A second run only reads the dictionary.
    const QString avant = Schema(orben);
    // The schema text has been taken already; from here on the journal records only the second
    // run.
    Oublie_journal();
    Verifie_existence_tables_supplementation(orben, false);
    Verifie_existence_tables_QUAMBEL(orben);
    Verifie_existence_table_echelle(orben);
    Verifie_existence_table_parasite(orben);
    const QStringList sql = Statements_journal();
    // With an empty list the loop below would pass without having checked anything.
    ASSERT_FALSE(sql.isEmpty());
    for (const QString& s : sql) EXPECT_TRUE(s.startsWith(QLatin1String("Select"))) << s.toStdString();
    // The statements show that nothing was attempted, and the unchanged schema text shows that
    // nothing was altered.
    EXPECT_EQ(Schema(orben), avant);
}

TEST_F(TablesMaker, ExistenceSelonLeDictionnaire) {
    orben->Execute("Create table AUTRE (X Int)");
    // A view that bears the name of a maker table: the existence check must not take it for the
    // table.
    orben->Execute("Create view VESTRIM_FORMULE_PARASITE as select X from AUTRE");
    EXPECT_FALSE(Verifie_existence_table(orben, "VESTRIM_FORMULE_PARASITE"));
    EXPECT_TRUE(Verifie_existence_table(orben, "AUTRE"));
    // Table names are compared with their case, whereas the column check below finds X when asked
    // for "x". Callers must give table names in capitals.
    EXPECT_FALSE(Verifie_existence_table(orben, "autre"));
    EXPECT_TRUE(Verifie_existence_colonne(orben, "AUTRE", "x"));
    EXPECT_FALSE(Verifie_existence_colonne(orben, "AUTRE", "Y"));
    // An apostrophe in the name must give a plain false and not a broken statement.
    EXPECT_FALSE(Verifie_existence_table(orben, "O'BRIEN"));
}

TEST_F(TablesMaker, UsineHorsOrbenSansTablesDeSupplementation) {
    // With another origin, only VESTRIM_DEDUCTION is created. Supplemented-formula tables that
    // already exist still receive their missing label version column.
    parametres_connexion_usine.TYPE_ORIGINE = QStringLiteral("AUTRE");
    // An older supplemented-formula table without the label version column.
    orben->Execute("Create table VESTRIM_FORM_SUPPL (Code_usine Int, Code_gescom Varchar(10))");
    orben->Execute("Create table VESTRIM_FORM_SUPPL_ARCH (Code_usine Int, Code_gescom Varchar(10))");
    Cree_tables_locales();
    Verifie_existence_tables_supplementation(orben, false);
    EXPECT_EQ(Tables(orben), (QStringList{"VESTRIM_DEDUCTION", "VESTRIM_FORM_SUPPL", "VESTRIM_FORM_SUPPL_ARCH"}));
    EXPECT_TRUE(Colonne("VESTRIM_FORM_SUPPL", "VERSION_ORBEN_ETIQ"));
    EXPECT_TRUE(Colonne("VESTRIM_FORM_SUPPL_ARCH", "VERSION_ORBEN_ETIQ"));
    // No migration for such a factory: the two rows of 266 and the one of 300 are still in the
    // local table.
    EXPECT_EQ(Lignes(locale, "Select count(*) from SUPPLEMENTATION"), QStringList{"3"});
}

// Follows each local table into its maker table and checks the converted values column by column,
// then what is left on the local side.
TEST_F(TablesMaker, MigrationDesTablesLocales) {
    Cree_tables_locales();
    Verifie_existence_tables_supplementation(orben, false);

    // S1 shows two conversions: MEDICAMENTEUSE goes from -1 to 1, and the last column, which the
    // older table lacks, becomes 0. S2 keeps its missing date as Null.
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_SUPPL order by Code_supplementation"),
              (QStringList{"266|S1|Vitamine d'été|2024-03-05 00:00:00|1|0", "266|S2|Sans date|<null>|0|0"}));
    // Percentages must arrive unrounded, 0.125 included.
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_DETAIL_SUPPL order by Code_mp"),
              (QStringList{"266|S1|MP1|2.5|Maïs", "266|S1|MP2|0.125|Blé", "266|S1|MP3|1|Orge"}));
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_ESPECE_SUPPL"), QStringList{"266|S1|BOV"});
    // The older table has no CODE_ETIQUETTE, so the new column is Null. The archive table has one,
    // and its E1 is carried over below.
    EXPECT_EQ(Lignes(orben,
                     "Select Code_usine, Code_orben_base, Code_supplementation, Nom_formule_supplementee, "
                     "Code_gescom, Code_formule_usine, Date_creation, Active, Code_usine_base, "
                     "Date_derniere_commande, Code_gescom_base, Nom_formule_supplementee_usine, Code_etiquette "
                     "from VESTRIM_FORM_SUPPL"),
              QStringList{"266|1001|S1|Formule l'été|G1|F1|2024-03-05 14:30:00|1|B1|<null>|GB1|Usine|<null>"});
    EXPECT_EQ(Lignes(orben,
                     "Select Nom_formule_supplementee, Date_creation, Active, Date_derniere_commande, "
                     "Code_etiquette from VESTRIM_FORM_SUPPL_ARCH"),
              QStringList{"Formule l'été|2023-01-02 00:00:00|0|2023-06-07 00:00:00|E1"});
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_FORM_AVEC_RINCAGE"), QStringList{"266|2002|MP1|MP9|0.5"});

    // The factory's local rows are gone; another factory's stay.
    EXPECT_EQ(Lignes(locale, "Select CODE_SUPPLEMENTATION from SUPPLEMENTATION"), QStringList{"S9"});
    for (const char* table : {"DETAIL_SUPPLEMENTATION", "ESPECE_SUPPLEMENTATION", "FORMULE_SUPPLEMENTEE",
                              "FORMULE_SUPPLEMENTEE_ARCHIVEE", "FORMULE_AVEC_RINCAGE"})
        EXPECT_EQ(Lignes(locale, QStringLiteral("Select count(*) from ") + table), QStringList{"0"}) << table;
}

// Each local table is moved as a unit of its own: copy and delete succeed together or are undone
// together. Tables moved before a failure stay moved, and the next run resumes with the rest.
TEST_F(TablesMaker, MigrationRepriseApresEchec) {
    // Creates the maker tables while there is nothing local to move, so that a trigger can be
    // placed on one of them before the migration starts.
    Verifie_existence_tables_supplementation(orben, true);
    Cree_tables_locales();

    // 1. An insert refused half-way through a table: none of that table's rows stays behind.
    orben->Execute(
        "Create trigger refus before insert on VESTRIM_DETAIL_SUPPL when NEW.Code_mp = 'MP3' "
        "begin select raise(abort, 'refusé'); end");
    // MP1 and MP2 go in before the trigger refuses MP3, so the count of 0 below can only come from
    // undoing them. The exception must reach the caller.
    EXPECT_THROW(Verifie_existence_tables_supplementation(orben, false), platform::Erreur_base);
    // SUPPLEMENTATION was moved before the failure: S1 and S2 are in the maker table, and the one
    // local row left is S9 of the other factory.
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_SUPPL"), QStringList{"2"});
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_DETAIL_SUPPL"), QStringList{"0"});
    EXPECT_EQ(Lignes(locale, "Select count(*) from DETAIL_SUPPLEMENTATION"), QStringList{"3"});
    EXPECT_EQ(Lignes(locale, "Select count(*) from SUPPLEMENTATION"), QStringList{"1"});
    // Without this, the next run would stop at the same row and never reach the species table.
    orben->Execute("Drop trigger refus");

    // 2. The local delete refused: the copy into the maker table is undone with it.
    locale->Execute(
        "Create trigger garde before delete on ESPECE_SUPPLEMENTATION "
        "begin select raise(abort, 'verrouillé'); end");
    // The details now go through, and the failure moves on to the species table, this time on the
    // local side after the copy was made.
    EXPECT_THROW(Verifie_existence_tables_supplementation(orben, false), platform::Erreur_base);
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_DETAIL_SUPPL"), QStringList{"3"});
    EXPECT_EQ(Lignes(locale, "Select count(*) from DETAIL_SUPPLEMENTATION"), QStringList{"0"});
    // Two databases are involved: if the copy stayed while the local delete failed, the row would
    // exist on both sides.
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_ESPECE_SUPPL"), QStringList{"0"});
    EXPECT_EQ(Lignes(locale, "Select count(*) from ESPECE_SUPPLEMENTATION"), QStringList{"1"});
    locale->Execute("Drop trigger garde");

    // 3. The next opening finishes the move without copying anything twice.
    Verifie_existence_tables_supplementation(orben, false);
    // The counts equal the rows of site 266 in the sources, 2, 3, 1, 1 and 1, so three runs have
    // copied each row exactly once.
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_SUPPL"), QStringList{"2"});
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_DETAIL_SUPPL"), QStringList{"3"});
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_ESPECE_SUPPL"), QStringList{"1"});
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_FORM_SUPPL"), QStringList{"1"});
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_FORM_AVEC_RINCAGE"), QStringList{"1"});
    EXPECT_EQ(Lignes(locale, "Select count(*) from ESPECE_SUPPLEMENTATION"), QStringList{"0"});
    EXPECT_EQ(Lignes(locale, "Select count(*) from FORMULE_AVEC_RINCAGE"), QStringList{"0"});
}

// A key already taken in the maker table must neither overwrite the row there nor lose the local
// one. Rows that were refused stay local and are reported, and the others move on.
TEST_F(TablesMaker, MigrationGardeLesLignesQueLaTableMakerNaPasPrises) {
    Verifie_existence_tables_supplementation(orben, true);
    Cree_tables_locales();
    // The maker table already holds another formula under the key G1, and the species row exactly
    // as an earlier move that stopped before its local delete left it.
    orben->Execute(
        "Insert into VESTRIM_FORM_SUPPL (Code_usine, Code_orben_base, Code_supplementation, Code_gescom) "
        "values (266, '7777', 'S7', 'G1')");
    orben->Execute("Insert into VESTRIM_ESPECE_SUPPL values (266, 'S1', 'BOV')");
    // Two local formulas share the key G2: the maker table takes the first only.
    locale->Execute(
        "Insert into FORMULE_SUPPLEMENTEE values (266, '1002', 'S1', 'Deux', 'G2', 'F2', Null, 1, Null, Null, "
        "Null, Null), (266, '1003', 'S2', 'Trois', 'G2', 'F3', Null, 0, Null, Null, Null, Null), "
        "(266, '1004', 'S2', 'Quatre', 'G4', 'F4', Null, 0, Null, Null, Null, Null)");

    Verifie_existence_tables_supplementation(orben, false);

    // G1 still belongs to 7777. Of the two formulas with key G2 only 1002 got in, and the refusal
    // of 1003 did not keep 1004 from being moved after it.
    EXPECT_EQ(Lignes(orben,
                     "Select Code_orben_base, Code_supplementation, Code_gescom from VESTRIM_FORM_SUPPL "
                     "order by Code_gescom"),
              (QStringList{"7777|S7|G1", "1002|S1|G2", "1004|S2|G4"}));
    // What the maker table did not take stays in the own database; what it took is gone from it.
    EXPECT_EQ(Lignes(locale, "Select CODE_ORBEN_BASE, CODE_GESCOM from FORMULE_SUPPLEMENTEE order by CODE_ORBEN_BASE"),
              (QStringList{"1001|G1", "1003|G2"}));
    // The species row found in the maker table is identical to the local one. It counts as already
    // moved: no second copy is made and the local row is deleted.
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_ESPECE_SUPPL"), QStringList{"266|S1|BOV"});
    EXPECT_EQ(Lignes(locale, "Select count(*) from ESPECE_SUPPLEMENTATION"), QStringList{"0"});
    const auto journal = platform::Lit_lignes_windows(testsupport::Chemin("Pirandel.err"));
    ASSERT_TRUE(journal);
    // One journal line for each formula kept back, 1001 and 1003.
    EXPECT_EQ(journal->filter(QStringLiteral("Ligne de FORMULE_SUPPLEMENTEE gardée")).size(), 2);

    // The next opening leaves them where they are, and writes nothing twice.
    Verifie_existence_tables_supplementation(orben, false);
    // Three formulas in the maker table and two kept locally, the same as after the first run.
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_FORM_SUPPL"), QStringList{"3"});
    EXPECT_EQ(Lignes(locale, "Select count(*) from FORMULE_SUPPLEMENTEE"), QStringList{"2"});
}

// These local tables use the local factory code, so each row is translated through USINES: 5
// becomes 266, and 7 becomes 300 from the text ' 0300 ', without its blanks and leading zero.
// Factory 6 has no site number.
TEST_F(TablesMaker, CopiesQuambelEtEchelles) {
    for (const char* sql : {
             "Create table USINES (CODE_USINE Int, NOM_USINE Text, CODE_USINE_ORBEN Text)",
             "Insert into USINES values (5, 'Hérouville', '266'), (6, 'Sans site', Null), (7, 'Caen', ' 0300 ')",
             "Create table MATIERES_PREMIERES_QUAMBEL (CODE_USINE Int, CODE_MP Text)",
             "Insert into MATIERES_PREMIERES_QUAMBEL values (5, 'M''1'), (6, 'M2'), (7, 'M3')",
             "Create table NUTRIMENTS_QUAMBEL (CODE_USINE Int, CODE_NUTRIMENT Text, MULTIPLICATEUR Double)",
             "Insert into NUTRIMENTS_QUAMBEL values (5, 'N1', 1.5), (5, 'N2', Null)",
             "Create table ECHELLE_ETIQUETTE (CODE_USINE Int, CODE_ETIQUETTE Text, ECHELLE Int, COULEUR Text, "
             "MASQUE Int, DATE_ENVOI DateTime, LANGUE Text)",
             "Insert into ECHELLE_ETIQUETTE values (5, 'E''1', 90, 'ROUGE', 2, '2024-03-05 10:11:12', 'FR')",
             "Insert into ECHELLE_ETIQUETTE values (5, 'E2', Null, '', Null, Null, 'EN')",
             "Insert into ECHELLE_ETIQUETTE values (6, 'E3', 100, 'VERT', 1, Null, 'FR')",
         })
        locale->Execute(QString::fromUtf8(sql));
    Verifie_existence_tables_QUAMBEL(orben);
    Verifie_existence_table_echelle(orben);
    // Keyed by the site number, as the readers select them; a factory without one is left out.
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_MP_QUAMBEL order by Code_mp"), (QStringList{"266|M'1", "300|M3"}));
    // A missing multiplier stays Null and does not become 0.
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_NUTRIMENT_QUAMBEL order by Code_nutriment"),
              (QStringList{"266|N1|1.5", "266|N2|<null>"}));
    // This is a copy and not a move: all three local rows remain, M2 of the factory without a site
    // included.
    EXPECT_EQ(Lignes(locale, "Select count(*) from MATIERES_PREMIERES_QUAMBEL"), QStringList{"3"});
    // The empty colour of E2 arrives as Null, and E3 is absent because its factory 6 has no site
    // number. The final 1 has no counterpart in the source and is the value given to every copied
    // row.
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_ECHELLE_ETIQ order by Code_etiquette"),
              (QStringList{"266|E'1|90|ROUGE|2|2024-03-05 10:11:12|FR|1", "266|E2|<null>|<null>|<null>|<null>|EN|1"}));
    // The local tables stay; a second check copies nothing more.
    EXPECT_EQ(Lignes(locale, "Select count(*) from ECHELLE_ETIQUETTE"), QStringList{"3"});
    // The maker tables exist now, so the copy must not run again; the counts below stay at 2.
    Verifie_existence_tables_QUAMBEL(orben);
    Verifie_existence_table_echelle(orben);
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_ECHELLE_ETIQ"), QStringList{"2"});
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_MP_QUAMBEL"), QStringList{"2"});
}

// Covers both origins of the scales, the older table in the Oracle schema and the one in the local
// base, each with a failure followed by a successful retry.
TEST_F(TablesMaker, EchellesDejaDansLeSchemaEtCopieEchouee) {
    // The older table in the Oracle schema itself: moved whole, then dropped.
    orben->Execute(
        "Create table ECHELLE_ETIQUETTE (Code_usine Int, Code_etiquette Varchar(20), Echelle Int, "
        "Couleur Varchar(10), Masque Int, Date_envoi Date, Langue Char(2))");
    // Already keyed by the site number 266, so this row needs no translation through USINES.
    orben->Execute("Insert into ECHELLE_ETIQUETTE values (266, 'E1', 90, 'BLEU', 1, Null, 'FR')");
    Verifie_existence_table_echelle(orben);
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_ECHELLE_ETIQ"), QStringList{"266|E1|90|BLEU|1|<null>|FR|1"});
    // The older table goes away once its rows are in the new one, which is what sets this move
    // apart from the copy out of the local base.
    EXPECT_FALSE(Verifie_existence_table(orben, "ECHELLE_ETIQUETTE"));

    // The move in the schema fails (two rows of one key): the older table stays whole and the new
    // one is not left behind empty, so that the next check, once the rows are put right, moves them.
    orben->Execute("Drop table VESTRIM_ECHELLE_ETIQ");
    // Both the new table and the older one were dropped, so the starting situation has to be built
    // again.
    orben->Execute(
        "Create table ECHELLE_ETIQUETTE (Code_usine Int, Code_etiquette Varchar(20), Echelle Int, "
        "Couleur Varchar(10), Masque Int, Date_envoi Date, Langue Char(2))");
    orben->Execute(
        "Insert into ECHELLE_ETIQUETTE values (266, 'E1', 90, 'BLEU', 1, Null, 'FR'), "
        "(266, 'E1', 95, 'VERT', 1, Null, 'FR'), (266, 'E2', 80, 'ROSE', 0, Null, 'EN')");
    // The rows with scales 90 and 95 share factory, label and language, which the key of the new
    // table refuses.
    EXPECT_THROW(Verifie_existence_table_echelle(orben), platform::Erreur_base);
    // If an empty table stayed behind, the next check would find it, take the work as done and
    // never move the rows.
    EXPECT_FALSE(Verifie_existence_table(orben, "VESTRIM_ECHELLE_ETIQ"));
    EXPECT_EQ(Lignes(orben, "Select count(*) from ECHELLE_ETIQUETTE"), QStringList{"3"});
    // Removes one of the two rows in conflict; E1 at 90 and E2 at 80 can then be moved.
    orben->Execute("Delete from ECHELLE_ETIQUETTE where Echelle = 95");
    Verifie_existence_table_echelle(orben);
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_ECHELLE_ETIQ order by Code_etiquette"),
              (QStringList{"266|E1|90|BLEU|1|<null>|FR|1", "266|E2|80|ROSE|0|<null>|EN|1"}));
    // With the older table gone from the schema, the next check has to turn to the local base,
    // which the last part relies on.
    EXPECT_FALSE(Verifie_existence_table(orben, "ECHELLE_ETIQUETTE"));

    // A copy from the own database that fails leaves no half-filled table: the next check starts again.
    orben->Execute("Drop table VESTRIM_ECHELLE_ETIQ");
    // The same conflict on the local side, this time keyed by the local code 5 and translated to
    // 266.
    for (const char* sql : {"Create table USINES (CODE_USINE Int, NOM_USINE Text, CODE_USINE_ORBEN Text)",
                            "Insert into USINES values (5, 'Hérouville', '266')",
                            "Create table ECHELLE_ETIQUETTE (CODE_USINE Int, CODE_ETIQUETTE Text, ECHELLE Int, "
                            "COULEUR Text, MASQUE Int, DATE_ENVOI DateTime, LANGUE Text)",
                            "Insert into ECHELLE_ETIQUETTE values (5, 'E1', 90, 'BLEU', 1, Null, 'FR')",
                            "Insert into ECHELLE_ETIQUETTE values (5, 'E1', 95, 'VERT', 1, Null, 'FR')"})
        locale->Execute(QString::fromUtf8(sql));
    EXPECT_THROW(Verifie_existence_table_echelle(orben), platform::Erreur_base);
    // The new table must be absent again, for the same reason: its mere existence would stop the
    // next check from copying.
    EXPECT_FALSE(Verifie_existence_table(orben, "VESTRIM_ECHELLE_ETIQ"));
    locale->Execute("Delete from ECHELLE_ETIQUETTE where ECHELLE = 95");
    // Scale 95 was deleted, so the retry copies the single row left, now under 266.
    Verifie_existence_table_echelle(orben);
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_ECHELLE_ETIQ"), QStringList{"266|E1|90|BLEU|1|<null>|FR|1"});
}

// Mineral columns are added in groups, one group for each check, so a table reaches its full width
// only after several openings.
TEST_F(TablesMaker, MinerauxParGroupesEtColonneDesCommandes) {
    orben->Execute("Create table VESTRIM_FORM_MIN (CODE_USINE Int, CODE_GESCOM Varchar(15))");
    Verifie_existence_tables_mineraux(orben);
    // The table has no mineral column yet. The first check adds those up to number 5 and stops
    // there, and the second goes on to number 10.
    EXPECT_TRUE(Colonne("VESTRIM_FORM_MIN", "QTE_MINERAL_5"));
    EXPECT_FALSE(Colonne("VESTRIM_FORM_MIN", "CODE_MINERAL_6"));
    Verifie_existence_tables_mineraux(orben);
    EXPECT_TRUE(Colonne("VESTRIM_FORM_MIN", "QTE_MINERAL_10"));

    auto commandes = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin("gescom.db"), "GESCOM");
    Verifie_colonne_ETIQ_ORBEN(commandes);  // no order table: nothing to do
    EXPECT_FALSE(Verifie_existence_table(commandes, "TRF_CMD"));
    commandes->Execute("Create table TRF_CMD (NO_CDE Int)");
    // The table now exists without the column, so this time the check adds it.
    Verifie_colonne_ETIQ_ORBEN(commandes);
    EXPECT_TRUE(Verifie_existence_colonne(commandes, "TRF_CMD", "ETIQ_ORBEN"));

    // A single check must be enough to create the table.
    Verifie_existence_table_email_xml(orben);
    EXPECT_TRUE(Verifie_existence_table(orben, "VESTRIM_EMAIL_XML"));
}

TEST_F(TablesMaker, DocumentDuSystemeDeCommandes) {
    // The extracted document is written to the temporary directory, so it must point to the test's
    // folder before the call.
    REP_TEMP = testsupport::Dossier_test();
    auto commandes = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin("gescom.db"), "GESCOM");
    commandes->Execute("Create table ORD_FIC (FIC_NOM Varchar(50), DOC Blob)");
    // The length is given because the data holds a zero byte after "%PDF-1.4"; without it the
    // array would end there.
    const QByteArray pdf("%PDF-1.4\x00\x01\x02 fin", 16);
    // Bound as a parameter so that the binary content reaches the Blob unchanged.
    commandes->Execute("Insert into ORD_FIC values (?, ?)", {QStringLiteral("L1234.pdf"), pdf});
    // The stored name is built from the number: 1234 is looked up as L1234.pdf, and the file is
    // written under that same name.
    EXPECT_TRUE(Recupere_document_ORD_FIC(commandes, "1234"));
    // Compared byte for byte, so a conversion to text or a cut at the zero byte would show.
    EXPECT_EQ(testsupport::Lit_fichier(testsupport::Chemin("L1234.pdf")), pdf);
    // An unknown number, here with an apostrophe, answers false without an SQL error and must not
    // leave an empty file behind.
    EXPECT_FALSE(Recupere_document_ORD_FIC(commandes, "9'99"));
    EXPECT_FALSE(QFile::exists(testsupport::Chemin("L9'99.pdf")));
}
