// The reader's rules that do not depend on the mode, on the file mode's own database.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "common/testsupport.h"
#include "factories/record/factory_fields.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_writer.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/text/textfile.h"

using namespace factories;
using testusine::Mode;

namespace {

// Each test starts from a newly prepared file-mode database, in which Booleans are stored as -1
// and 0. Rows are mostly inserted with literal SQL, so that the reader is checked without
// depending on the writer; the globals it fills are then compared.
class LectureUsine : public ::testing::Test {
protected:
    void SetUp() override { base = testusine::Prepare_base(Mode::Fichier); }
    // Both arguments go into the statement as they are: the caller quotes texts and doubles their
    // apostrophes. Columns that are not named are left to the table, which is how tests get NULL
    // values.
    void Insere(const QString& colonnes, const QString& valeurs) {
        base->Execute(QStringLiteral("insert into USINES(") + colonnes + QStringLiteral(") values(") + valeurs +
                      QLatin1Char(')'));
    }
    platform::Connexion_ptr base;
};

TEST_F(LectureUsine, BaseAncienneSansLesDrapeauxDeCodes) {
    base->Execute(QStringLiteral("create table USINES_ANCIENNE as select * from USINES"));
    base->Execute(QStringLiteral("drop table USINES"));
    // The table is rebuilt from the column list, leaving out the flags, NB_CAR_WUP and TYPE_DEST.
    // The columns other than the key have no type, which SQLite accepts.
    QStringList colonnes{QStringLiteral("CODE_USINE integer primary key")};
    for (const auto& c : Colonnes_usine())
        if (c.table == Table_usine::USINES && c.genre != Genre::Drapeau && c.colonne != QLatin1String("NB_CAR_WUP") &&
            c.colonne != QLatin1String("TYPE_DEST"))
            colonnes << c.colonne;
    base->Execute(QStringLiteral("create table USINES (") + colonnes.join(QLatin1Char(',')) + QLatin1Char(')'));
    Insere(QStringLiteral("CODE_USINE, NOM_USINE"), QStringLiteral("1, 'ANCIENNE'"));
    // A value from a supposed earlier factory; the missing column must not let it survive the
    // read.
    usine.TYPE_DEST = QStringLiteral("EMAIL");
    ASSERT_TRUE(Lit_usine(1));
    // A missing flag column reads as 1, whereas a column that is present but NULL reads as 0. The
    // two cases must stay distinct: a database that predates the flags behaves as if they were all
    // set.
    EXPECT_EQ(usine.ENVOI_CODES_FORM_USINE, 1);
    EXPECT_EQ(usine.ENVOI_CODES_MATIERES_USINE, 1);
    EXPECT_EQ(usine.ENVOI_CODES_FORM_GESTION, 1);
    EXPECT_EQ(usine.ENVOI_CODES_MATIERES_GESTION, 1);
    EXPECT_EQ(usine.NB_CAR_WUP, 4);         // a defaulted field takes its default
    EXPECT_EQ(usine.TYPE_DEST, QString());  // nothing of the previous factory stays
}

TEST_F(LectureUsine, ValeursDerivees) {
    // Values chosen to trigger each derivation: a file name with an extension, one too short to
    // have any, a multiplication factor of 0 and an origin that is not ORBEN.
    Insere(QStringLiteral("CODE_USINE, NOM_USINE, NOM_TABLE_COR_MP, NOM_TABLE_COR_NU, MULTIPLICATION_POURCENT_MOVANE, "
                          "TYPE_ORIGINE"),
           QStringLiteral("1, 'A', 'CORMP.TXT', 'NU', 0, 'ZOZUR'"));
    base->Execute(QStringLiteral("insert into USINES_SUITE(CODE_USINE, CODE_USINE_FABRICATION) values (1, 0)"));
    // Set beforehand, because the rule for a short name is to leave this global alone, not to
    // empty it.
    nom_table_cor_nu_ast = QStringLiteral("avant");
    ASSERT_TRUE(Lit_usine(1));
    // The last three characters are replaced: CORMP.TXT becomes CORMP.AST.
    EXPECT_EQ(nom_table_cor_mp_ast, QStringLiteral("CORMP.AST"));
    EXPECT_EQ(nom_table_cor_nu_ast, QStringLiteral("avant"));  // too short to have an extension
    // A stored 0 is read as 1, the same result as for NULL.
    EXPECT_EQ(usine.MULTIPLICATION_POURCENT_MOVANE, 1);
    // 0 means that no other factory manufactures, so the code that was read, 1, takes its place.
    EXPECT_EQ(usine.CODE_USINE_FABRICATION, 1);
    EXPECT_EQ(Formulation, QStringLiteral("ZOZUR"));
    EXPECT_EQ(table_suppl, QString());  // set for the formulation system's factories only

    // The same row is changed and read again, on top of the globals that the first read left. That
    // is why the .AST name can be seen to persist when its source becomes NULL.
    base->Execute(QStringLiteral("update USINES set TYPE_ORIGINE = 'ORBEN', NOM_TABLE_COR_MP = null"));
    base->Execute(QStringLiteral("update USINES_SUITE set CODE_USINE_FABRICATION = 4"));
    ASSERT_TRUE(Lit_usine(1));
    EXPECT_EQ(nom_table_cor_mp_ast, QStringLiteral("CORMP.AST"));  // an empty name leaves it
    // A nonzero code is kept, even though it differs from the factory's own.
    EXPECT_EQ(usine.CODE_USINE_FABRICATION, 4);
    // With the origin ORBEN the table names are built by putting VESTRIM_ before the base name;
    // with ZOZUR this one stayed empty.
    EXPECT_EQ(table_suppl, QStringLiteral("VESTRIM_SUPPL"));
    EXPECT_EQ(table_form_avec_rincage, QStringLiteral("VESTRIM_FORM_AVEC_RINCAGE"));
    EXPECT_EQ(table_message_err_etiq, QStringLiteral("VESTRIM_MESSAGE_ERR_ETIQ"));
    EXPECT_EQ(Formulation, QStringLiteral("ORBEN"));
}

TEST_F(LectureUsine, FormatDeRecuperationParDefaut) {
    // A destination type and file format as stored, with the retrieval format expected when the
    // row has none of its own.
    struct Cas {
        const char* type_dest;
        const char* format_dest;
        const char* attendu;
    };
    // FTP and EMAIL take over the format of the destination, here WUP and LIM. AGROELEC, FERU and
    // NUTRICIEL have a fixed one. The rest fall back on FRMM even when a format is given, as TEXTE
    // with CSV and BRULVEN with WUP show.
    for (const Cas& c :
         {Cas{"FTP", "WUP", "WUP"}, Cas{"EMAIL", "LIM", "LIM"}, Cas{"TEXTE", "CSV", "FRMM"}, Cas{"AGROELEC", "", "QIR"},
          Cas{"FERU", "", "QIR"}, Cas{"NUTRICIEL", "", "MOVANE"}, Cas{"BRULVEN", "WUP", "FRMM"}}) {
        // Every case uses code 1, the key, so the previous row has to go first.
        base->Execute(QStringLiteral("delete from USINES"));
        Insere(QStringLiteral("CODE_USINE, TYPE_DEST_USINE, FORMAT_FICHIER_FORM_DEST_USINE"),
               QStringLiteral("1, '%1', '%2'").arg(QLatin1String(c.type_dest), QLatin1String(c.format_dest)));
        ASSERT_TRUE(Lit_usine(1));
        EXPECT_EQ(usine.FORMAT_RECUP_USINE, QLatin1String(c.attendu)) << c.type_dest;
    }
    // The row is still that of BRULVEN, which gave FRMM. A stored format takes precedence over the
    // derived one, even if its value is not among those above.
    base->Execute(QStringLiteral("update USINES set FORMAT_RECUP_USINE = 'ZOV'"));
    ASSERT_TRUE(Lit_usine(1));
    EXPECT_EQ(usine.FORMAT_RECUP_USINE, QStringLiteral("ZOV"));
}

TEST_F(LectureUsine, RepertoireDeTravailDeLUsine) {
    // The three cases of the rule: TEMP and the site number are appended as a subfolder, a path
    // that already ends with them is returned unchanged, and so is one for which the number is
    // empty.
    EXPECT_EQ(Repertoire_usine(QStringLiteral("/t/TEMP/"), QStringLiteral("21")), QStringLiteral("/t/TEMP/TEMP21/"));
    EXPECT_EQ(Repertoire_usine(QStringLiteral("/t/TEMP21/"), QStringLiteral("21")), QStringLiteral("/t/TEMP21/"));
    EXPECT_EQ(Repertoire_usine(QStringLiteral("/t/TEMP/"), QString()), QStringLiteral("/t/TEMP/"));

    const QString site = testsupport::Chemin("TEMP/");
    Insere(QStringLiteral("CODE_USINE, CODE_USINE_ORBEN"), QStringLiteral("1, '21'"));
    // A wrong folder is put in the global on purpose. The read must start from PIRANDEL.INI and
    // not from this value, otherwise each read would build on the result of the one before.
    foundation::REP_TEMP = QStringLiteral("/ailleurs/");
    ASSERT_TRUE(Lit_usine(1));
    EXPECT_EQ(foundation::REP_TEMP, site + QStringLiteral("TEMP21/"));
    EXPECT_EQ(repertoire_temporaire_usine, foundation::REP_TEMP);
    // Lit_usine creates the folder too; only TEMP existed after Prepare_base.
    EXPECT_TRUE(QFileInfo(site + QStringLiteral("TEMP21")).isDir());
    // Read again: the site's folder is read again, not extended twice.
    ASSERT_TRUE(Lit_usine(1));
    EXPECT_EQ(foundation::REP_TEMP, site + QStringLiteral("TEMP21/"));
    // A site folder that already ends with the site number is kept.
    platform::Ecrit_fichier_windows(
        testsupport::Chemin("PIRANDEL.INI"),
        {QStringLiteral("[SITE]"), QStringLiteral("REP_TEMP=") + site + QStringLiteral("TEMP21/")});
    ASSERT_TRUE(Lit_usine(1));
    EXPECT_EQ(foundation::REP_TEMP, site + QStringLiteral("TEMP21/"));
}

TEST_F(LectureUsine, AutreBaseLueEnLectureSeule) {
    // Another own database holding factory 2.
    const QString autre = testsupport::Chemin("AUTRE.MDB");
    {
        // This file has just three columns, so the read also has to cope with the absence of the
        // others. It is closed before its modification time is taken, so that no pending write can
        // move that time.
        auto a = platform::Connexion::Cree_fichier(autre);
        a->Execute(
            QStringLiteral("create table USINES (CODE_USINE integer primary key, NOM_USINE varchar(50), "
                           "TYPE_DEST varchar(20))"));
        a->Execute(QStringLiteral("insert into USINES values (2, 'VENUE D''AILLEURS', 'FTP')"));
        a->Ferme();
    }
    const QDateTime modifiee = QFileInfo(autre).lastModified();
    // Both databases hold a factory 2 under different names, so the name read tells which one was
    // used.
    Insere(QStringLiteral("CODE_USINE, NOM_USINE"), QStringLiteral("2, 'D''ICI'"));
    base->Execute(
        QStringLiteral("insert into LOGO_ESPECE(CODE_USINE, CODE_ESPECE, NOM_LOGO) values (2, 'A', 'a.bmp')"));

    // The third argument names the database to read the factory from; the second, false here,
    // turns off the column trace.
    ASSERT_TRUE(Lit_usine(2, false, autre));
    EXPECT_EQ(usine.NOM_USINE, QStringLiteral("VENUE D'AILLEURS"));
    EXPECT_EQ(usine.TYPE_DEST, QStringLiteral("FTP"));
    EXPECT_EQ(NB_LOGOS_ESPECE, 1);             // the companion lists come from the own database
    EXPECT_EQ(foundation::base_usines, base);  // the own database is still the one in use
    // The unchanged modification time shows that the read wrote nothing to the other file.
    EXPECT_EQ(QFileInfo(autre).lastModified(), modifiee);
    // A missing file: nothing read.
    EXPECT_FALSE(Lit_usine(2, false, testsupport::Chemin("ABSENTE.MDB")));
    // After the failure the record still holds what the previous read gave.
    EXPECT_EQ(usine.NOM_USINE, QStringLiteral("VENUE D'AILLEURS"));
    // The own file named as the other base reads it as usual.
    ASSERT_TRUE(Lit_usine(2, false, testsupport::Chemin("USINES.MDB")));
    EXPECT_EQ(usine.NOM_USINE, QStringLiteral("D'ICI"));
}

TEST_F(LectureUsine, SequencesIllisiblesCoupentLEnvoiAutomatique) {
    // The flag is stored as true and never changed below, so the false found after the second read
    // comes from the reader alone.
    Insere(QStringLiteral("CODE_USINE, ENVOI_AUTO_FICHIER_DOC"), QStringLiteral("1, -1"));
    CODE_USINE = 1;
    base->Execute(QStringLiteral("insert into DESTINATION_SEQUENCE values (1, 'GENE', '/srv/', -1)"));
    // A first read with a complete table shows that the flag does come back as true when the
    // sequences are readable.
    ASSERT_TRUE(Lit_usine(1));
    EXPECT_TRUE(usine.ENVOI_AUTO_FICHIER_DOC);
    EXPECT_EQ(nb_destinations_sequences, 1);
    EXPECT_TRUE(destinations_sequences[0].email);

    base->Execute(QStringLiteral("drop table DESTINATION_SEQUENCE"));
    // The same table without its EMAIL column: it exists and has a row, but the list cannot be
    // read from it.
    base->Execute(
        QStringLiteral("create table DESTINATION_SEQUENCE (CODE_USINE integer, CODE_SEQUENCE varchar(10), "
                       "DESTINATION varchar(50))"));
    base->Execute(QStringLiteral("insert into DESTINATION_SEQUENCE values (1, 'GENE', '/srv/')"));
    ASSERT_TRUE(Lit_usine(1));
    // Failing to read the sequences does not fail the whole read. The record is returned with
    // automatic sending turned off in memory and an empty list, so nothing can be sent to a
    // half-read destination.
    EXPECT_FALSE(usine.ENVOI_AUTO_FICHIER_DOC);
    EXPECT_EQ(nb_destinations_sequences, 0);
    EXPECT_TRUE(destinations_sequences.empty());
}

TEST_F(LectureUsine, ColonnesTraceesAuJournal) {
    // The trace needs debug mode, a journal folder and the second argument of Lit_usine set to
    // true; the test provides all three.
    foundation::mode_debogage = true;
    foundation::repertoire_journal = testsupport::Chemin("TEMP/");
    Insere(QStringLiteral("CODE_USINE"), QStringLiteral("1"));
    ASSERT_TRUE(Lit_usine(1, true));
    const QString journal = QString::fromLatin1(testsupport::Lit_fichier(foundation::Chemin_journal()));
    QStringList tracees;
    for (const QString& ligne : journal.split(QStringLiteral("\r\n"))) {
        // Keeps what follows the first " : " of a journal line. A line without that separator
        // gives an empty text.
        const QString texte = ligne.section(QStringLiteral(" : "), 1);
        // Lines that are not exactly a column name, such as those for the start and end of the
        // read, are left out here.
        if (Colonne_par_nom(texte)) tracees << texte;
    }
    // The comparison includes the order: these columns, and no others, are traced in this
    // sequence.
    EXPECT_EQ(tracees, (QStringList{QStringLiteral("SUPPRESSION_FORM_TEXTE_ORIGINE"),
                                    QStringLiteral("SUPPRESSION_ETIQ_TEXTE_ORIGINE"),
                                    QStringLiteral("NB_CAR_CODE_ETIQ"), QStringLiteral("CHEMIN_ORDO"),
                                    QStringLiteral("NOM_MASQUE_DEFAUT"), QStringLiteral("ENVOI_AUTO_FICHIER_DOC")}));
    EXPECT_TRUE(journal.contains(QStringLiteral("Debut Lit_usine(1)")));
    EXPECT_TRUE(journal.contains(QStringLiteral("Fin Lit_usine(1)")));
}

TEST_F(LectureUsine, EspecesDuSite) {
    // The key is the site number, not the factory code: 21 has two species and 22 has one, which
    // must not be counted.
    base->Execute(QStringLiteral("insert into ESPECE_USINE values (21, 'A'), (21, 'B'), (22, 'A')"));
    EXPECT_EQ(Compte_especes_usine(QStringLiteral("21")), 2);
    EXPECT_EQ(Compte_especes_usine(QStringLiteral("23")), 0);
    // An empty site number gives 0, so a factory without one needs no check by the caller.
    EXPECT_EQ(Compte_especes_usine(QString()), 0);
}

}  // namespace

namespace {

TEST_F(LectureUsine, CodesDuSystemeDAlimentationExterieur) {
    // The formulation tables live in a database of their own, reached through OraDatabaseOrig and
    // not through the own database that SetUp opened.
    auto formulation = platform::Connexion::Cree_fichier(testsupport::Chemin("formulation.db"));
    formulation->Execute(
        QStringLiteral("create table VESTRIM_FORMULE_QUAMBEL (CODE_USINE integer, CODE_FORMULE varchar(10))"));
    formulation->Execute(QStringLiteral("create table VESTRIM_MP_QUAMBEL (CODE_USINE integer, CODE_MP varchar(10))"));
    formulation->Execute(
        QStringLiteral("create table VESTRIM_NUTRIMENT_QUAMBEL (CODE_USINE integer, CODE_NUTRIMENT varchar(10))"));
    formulation->Execute(
        QStringLiteral("insert into VESTRIM_FORMULE_QUAMBEL values (21, 'F1'), (21, 'F2'), (22, 'F3')"));
    formulation->Execute(QStringLiteral("insert into VESTRIM_MP_QUAMBEL values (21, 'M1')"));
    foundation::OraDatabaseOrig = formulation;
    // The QUAMBEL readers take no argument: they select by the site number of the current record,
    // so it has to be set before the calls.
    usine.CODE_USINE_ORBEN = QStringLiteral("21");
    // The function returns the number of codes and puts them in codes_formules_quambel. F3 belongs
    // to site 22 and stays out.
    EXPECT_EQ(Lit_formules_QUAMBEL(), 2);
    EXPECT_EQ(codes_formules_quambel, (QStringList{QStringLiteral("F1"), QStringLiteral("F2")}));
    EXPECT_EQ(Lit_mp_QUAMBEL(), 1);
    EXPECT_EQ(codes_mp_quambel, QStringList{QStringLiteral("M1")});
    // The table exists but has no row for the site, which gives 0.
    EXPECT_EQ(Lit_nutriments_QUAMBEL(), 0);
    // A site number that is not one cannot change the statement.
    usine.CODE_USINE_ORBEN = QStringLiteral("21 or 1=1");
    // If the whole text became part of the condition, F3 would match as well and the count would
    // be 3.
    EXPECT_EQ(Lit_formules_QUAMBEL(), 2);
}

TEST_F(LectureUsine, ListesVidesNeLaissentQueLesSuppressions) {
    // Ecrit_usine takes the code, record and lists from globals, so these are set directly,
    // without a prior read.
    CODE_USINE = 3;
    usine.NOM_USINE = QStringLiteral("TROIS");
    liste_nutriments_usine = {QStringLiteral("PROTEINE"), QStringLiteral("CALCIUM"), QStringLiteral("SODIUM")};
    nb_nutriments_usine = 3;
    ASSERT_TRUE(Ecrit_usine());
    auto r = base->Requete(QStringLiteral("select NOM_NUTRIMENT, NO_ORDRE from NUTRIMENTS_USINE order by NO_ORDRE"));
    // The result advances together with i, and the order number starts at 1 while the list starts
    // at 0: PROTEINE has number 1 and index 0. The end is tested before each row is used.
    for (int i = 1; i <= 3; ++i, r->Suivant()) {
        ASSERT_FALSE(r->Fin());
        EXPECT_EQ(r->Valeur(1).toInt(), i);
        EXPECT_EQ(r->Valeur(0).toString(), liste_nutriments_usine[i - 1]);
    }
    // Closed before the next save, which rewrites the table this result was reading.
    r->Ferme();
    liste_nutriments_usine.clear();
    nb_nutriments_usine = 0;
    // With an empty list the old rows are still deleted and none is inserted. Skipping the table
    // when there is nothing to write would leave the three nutrients in place.
    ASSERT_TRUE(Ecrit_usine());
    EXPECT_EQ(testusine::Valeur_stockee(*base, QStringLiteral("select count(*) from NUTRIMENTS_USINE")).toInt(), 0);
    EXPECT_EQ(testusine::Valeur_stockee(*base, QStringLiteral("select count(*) from USINES")).toInt(), 1);
}

}  // namespace

namespace {

// A row without a name is a row all the same: it is updated, not inserted a second time.
TEST_F(LectureUsine, LigneSansNomMiseAJour) {
    // The name stays NULL, so a writer that took an empty name as the sign of a missing row would
    // try to insert code 4 again.
    Insere(QStringLiteral("CODE_USINE"), QStringLiteral("4"));
    CODE_USINE = 4;
    usine.NOM_USINE = QStringLiteral("QUATRE");
    // Stored in USINES_SUITE in this schema, so the save has to write to the second table as well,
    // where it finds no row to update. The -1 expected below is the file mode's form of true.
    usine.VEVAVOD = true;
    ASSERT_TRUE(Ecrit_usine());
    EXPECT_EQ(testusine::Valeur_stockee(*base, QStringLiteral("select NOM_USINE from USINES")).toString(),
              QStringLiteral("QUATRE"));
    // Its USINES_SUITE row was missing: it is added.
    EXPECT_EQ(testusine::Valeur_stockee(*base, QStringLiteral("select VEVAVOD from USINES_SUITE where CODE_USINE = 4"))
                  .toInt(),
              -1);
}

}  // namespace
