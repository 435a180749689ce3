// The schema patches on real embedded files: a first start from nothing, an older file brought
// forward, an up-to-date file left as it is, and the schema helpers they rely on.
#include <gtest/gtest.h>
#include <QFile>

#include "foundation/own_database/own_database.h"
#include "foundation/own_database/own_db_fixture.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/own_database/schema_helpers.h"
#include "foundation/own_database/schema_patches.h"
#include "platform/database/transaction.h"
#include "platform/system/clock.h"

using namespace foundation;
using namespace owndb_test;

namespace {

// Every table of the schema that the program under its own name has, with its columns and types
// in order, and its key.
void Verifie_schema_complet(platform::Connexion& base) {
    // Both lists hold "NAME TYPE" strings in declaration order, so a column that is missing,
    // extra, out of place or of another type fails here. The table's name is streamed because the
    // same check runs for each table of the schema.
    for (const Table_schema& t : Tables_schema()) {
        if (t.nom == QLatin1String("ECHELLE_ETIQUETTE")) continue;  // not made under the program's own name
        EXPECT_EQ(Colonnes_declarees(base, t.nom), Colonnes_attendues(t.colonnes)) << t.nom.toStdString();
        // The comparison works both ways: a table whose schema entry lists no key must have none
        // in the file either.
        EXPECT_EQ(fichier::A_cle_primaire(base, t.nom), !t.cle.isEmpty()) << t.nom.toStdString();
    }
    // The table skipped in the loop has to be really absent. This holds only under the program
    // name that Site_fichier sets, so a caller that changes the name can't use this helper.
    EXPECT_FALSE(fichier::Existe_table(base, QStringLiteral("ECHELLE_ETIQUETTE")));
}

}  // namespace

TEST(Patches, PremierDemarrageSansFichierFaitLeModeleEtAmeneAuSchemaComplet) {
    Site_fichier();
    // The clock is held still so that a date taken from it can't make the two states compared at
    // the end differ.
    platform::Fixe_horloge(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    ASSERT_TRUE(Applique_patches());
    // A patch that fails reports through message boxes, which the test support records. Their
    // texts are streamed so that a failure shows what the user would have read.
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(testsupport::Chemin("BASEVIDE.MDB")));
    EXPECT_TRUE(base_usines && base_usines->Ouverte());  // left open for the opening that follows

    // This is a second connection on the same file, next to the one that Applique_patches leaves
    // in base_usines.
    auto base = Ouvre();
    Verifie_schema_complet(*base);
    // The factories table, in the order its columns take: the widened addresses after NOM_RESPONSABLE.
    const QStringList usines = fichier::Colonnes(*base, QStringLiteral("USINES"));
    EXPECT_EQ(usines, Colonnes_usines());
    // Were the column missing, indexOf would give -1 and mid would start at column 0. The full
    // comparison just above would have failed already.
    const int responsable = usines.indexOf(QStringLiteral("NOM_RESPONSABLE"));
    EXPECT_EQ(usines.mid(responsable + 1, 3),
              (QStringList{"EMAIL_FICHIER_FORM_DEST", "EMAIL_FICHIER_FORM_DEST_USINE", "EMAIL_FICHIER_ETIQ_DEST"}));
    // SQLite keeps the declared type as text and doesn't enforce the length, so the catalogue is
    // where a widening can be seen. These reads skip the conversion to capitals that
    // Colonnes_declarees makes, so the letter case must match too.
    EXPECT_EQ(Valeur(*base, "SELECT type FROM pragma_table_info('USINES') WHERE name = 'ADRESSE_CONF_MP_1'"),
              QStringLiteral("Text(100)"));
    EXPECT_EQ(Valeur(*base, "SELECT type FROM pragma_table_info('USINES') WHERE name = 'DSN_ORIGINE'"),
              QStringLiteral("Text(30)"));
    EXPECT_EQ(Valeur(*base, "SELECT type FROM pragma_table_info('USINES') WHERE name = 'DSN_DEST'"),
              QStringLiteral("Text(50)"));
    EXPECT_EQ(
        Valeur(*base, "SELECT type FROM pragma_table_info('USINES') WHERE name = 'MULTIPLICATION_POURCENT_MOVANE'"),
        QStringLiteral("INT"));
    // The rows the program puts in.
    EXPECT_EQ(Lignes(*base, "SELECT DATE_SAUVEGARDE FROM INFOS_BASE"), QStringList{"1900-01-01 00:00:00"});
    const QStringList especes = Lignes(*base, "SELECT CODE_ESPECE, NOM_ESPECE FROM ESPECES ORDER BY CODE_ESPECE");
    // This must stop the test, since the lines below index into the list. The codes run from A to
    // V, 22 letters, so N is at index 13 and V comes last.
    ASSERT_EQ(especes.size(), 22);
    EXPECT_EQ(especes.front(), QStringLiteral("A|VOLAILLE LABEL"));
    EXPECT_EQ(especes[13], QStringLiteral("N|PORCELET 2ème AGE/PORC CROISSA"));
    EXPECT_EQ(especes.back(), QStringLiteral("V|MP"));
    base->Ferme();

    // A second start changes nothing.
    const QStringList avant = Empreinte();
    ASSERT_TRUE(Applique_patches());
    EXPECT_EQ(Empreinte(), avant);
}

TEST(Patches, UnAncienFichierEstAmeneAuSchemaAvecLesValeursDeRemplissage) {
    Site_fichier();
    // The time matters here: two columns are filled from it, one with the day before at midnight
    // and the other with this very instant.
    platform::Fixe_horloge(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    {
        // An older file: the template's tables, the first names of the confirmation columns, the
        // logo columns since dropped, a Boolean multiplier, a recovery group of 20 characters, an
        // old nutrient table, a species already there and label scales without their key.
        auto base = platform::Connexion::Cree_fichier(Chemin_usines());
        QStringList colonnes;
        for (const Colonne& c : Colonnes_modele_usines()) {
            // The column is copied before it is changed, so the template's own description stays
            // intact for the patches that run later.
            Colonne x = c;
            if (x.nom == QLatin1String("CHEMIN_FICHIER_FORM")) x.nom = QStringLiteral("CHEMIN_FICHIER_FORMULE");
            if (x.nom == QLatin1String("TYPE_ORIGINE_ETIQ")) x.nom = QStringLiteral("TYPE_ORIGINE_ETIQS");
            // The template's size is replaced by 20 so that the widening to 50 has work to do on
            // this column as well as on DSN_RECUP_USINE.
            if (x.nom == QLatin1String("DSN_DEST_USINE")) x.taille = 20;
            colonnes << Declaration_colonne(x, Dialecte::Fichier);
        }
        colonnes << "ENVOI_EMAIL_CONFIRMATION Bit"
                 << "ADRESSE_CONFIRMATION_1 Text(50)"
                 << "ADRESSE_CONFIRMATION_2 Text(50)"
                 << "ENVOI_EMAIL_CONFIRMATION_USINE Bit"
                 << "ADRESSE_CONFIRMATION_USINE_1 Text(50)"
                 << "ADRESSE_CONFIRMATION_USINE_2 Text(50)"
                 << "ENVOI_EMAIL_CONFIRMATION_ETIQUETTES Bit"
                 << "ADRESSE_CONFIRMATION_ETIQUETTES_1 Text(50)"
                 << "ADRESSE_CONFIRMATION_ETIQUETTES_2 Text(50)"
                 << "MULTIPLICATION_POURCENT_MOVANE Bit";
        // Four prefixes times four numbers give 16 columns, from CHEMIN_LOGO1 to TAILLE_LOGO4.
        // None is in the final schema, so the exact comparison of columns below proves that they
        // were dropped.
        for (const char* p : {"CHEMIN_LOGO", "XPOURCENT_LOGO", "YPOURCENT_LOGO", "TAILLE_LOGO"})
            for (int i = 1; i <= 4; ++i) colonnes << QString::fromLatin1(p) + QString::number(i) + " Text(50)";
        colonnes << "CHEMIN_RECUP_USINE Text(50)"
                 << "NOM_FICHIER_RECUP_USINE Text(50)"
                 << "DSN_RECUP_USINE Text(20)"
                 << "BASE_RECUP_USINE Text(20)"
                 << "UID_RECUP_USINE Text(20)"
                 << "PWD_RECUP_USINE Text(20)"
                 << "IP_CONNEXION Text(20)"
                 << "CONNEXION_PERMANENTE Bit";
        base->Execute("CREATE TABLE USINES(" + colonnes.join(',') + ")");
        // The key is a statement of its own and can run only once the table exists.
        base->Execute(Creation_cle("USINES", {"CODE_USINE"}));
        for (const Table_schema& t : Tables_modele())
            if (t.nom != QLatin1String("USINES")) {
                base->Execute(Creation_table(t, Dialecte::Fichier));
                base->Execute(Creation_cle(t.nom, t.cle));
            }
        // The nine placeholders follow the order of the columns named. A true Boolean is written
        // as -1, QVariant() gives NULL and "" an empty text. The last two must stay distinct, and
        // the expected rows show NULL as <null>.
        const char* insertion =
            "INSERT INTO USINES(CODE_USINE,NOM_USINE,CODE_USINE_ORBEN,TYPE_DEST_ETIQ,ADRESSE_CONFIRMATION_1,"
            "ADRESSE_CONFIRMATION_ETIQUETTES_1,MULTIPLICATION_POURCENT_MOVANE,CHEMIN_RECUP_USINE,DSN_RECUP_USINE) "
            "VALUES(?,?,?,?,?,?,?,?,?)";
        // The third value, the site number, selects the special defaults checked below. Number 21
        // turns the three GESTION_SUPPL columns on, 40 gets 2 decimals instead of 3, 18 gets base
        // type 2, and 142 gets its own row in USINES_SUITE. Factory 5 has no number and shows the
        // ordinary values.
        base->Execute(insertion, {1, "Usine A", "21", "FTP", "a@x.fr", "e@x.fr", -1, "/recup/a/", "DSNA"});
        base->Execute(insertion, {2, "Usine d'Ouest", "40", "DOSSIER", "b@x.fr", "", 0, "/recup/b/", "DSNB"});
        base->Execute(insertion, {3, "Usine C", "142", QVariant(), QVariant(), QVariant(), -1, QVariant(), QVariant()});
        base->Execute(insertion, {4, "Usine D", "18", QVariant(), QVariant(), QVariant(), 0, QVariant(), QVariant()});
        base->Execute(insertion,
                      {5, "Usine E", QVariant(), QVariant(), QVariant(), QVariant(), 0, QVariant(), QVariant()});
        base->Execute("CREATE TABLE NUTRIMENTS_USINE(CODE_USINE Int, CODE_NUTRIMENT Text(10))");
        // This row belongs to the old layout and must not survive: the count of 50 checked below
        // leaves no room for it.
        base->Execute("INSERT INTO NUTRIMENTS_USINE VALUES(1, 'N1')");
        base->Execute("CREATE TABLE ESPECES(CODE_ESPECE Text(10), NOM_ESPECE Text(50))");
        // One row is enough to make the table count as filled, so the 22 default species must not
        // be added to it.
        base->Execute("INSERT INTO ESPECES VALUES('Z', 'ZEBU')");
        base->Execute(
            "CREATE TABLE LOGO_ESPECE(CODE_USINE Int, CODE_ESPECE Text(10), NOM_LOGO Text(50), "
            "XPOURCENT Real, YPOURCENT Real, TAILLE Real)");
        base->Execute(
            "CREATE TABLE ECHELLE_ETIQUETTE(CODE_USINE Int, CODE_ETIQUETTE Text(15), ECHELLE Int, "
            "COULEUR Text(10), MASQUE Int, DATE_ENVOI Datetime, LANGUE Text(2))");
        // The three E1 rows end up with the same key, because the third has no language and is
        // taken as FR. Scale 90 is read first and stays; 80 and 70 go. The E2 row tests an empty
        // language, which also becomes FR.
        base->Execute("INSERT INTO ECHELLE_ETIQUETTE VALUES(1, 'E1', 90, 'BLEUE', 0, NULL, 'FR')");
        base->Execute("INSERT INTO ECHELLE_ETIQUETTE VALUES(1, 'E1', 80, 'ROUGE', 0, NULL, 'FR')");
        base->Execute("INSERT INTO ECHELLE_ETIQUETTE VALUES(1, 'E1', 70, 'VERTE', 0, NULL, NULL)");
        base->Execute("INSERT INTO ECHELLE_ETIQUETTE VALUES(1, 'E2', 60, '', NULL, NULL, '')");
        // The file is released before Applique_patches opens it by itself, as it would at a real
        // start.
        base->Ferme();
    }
    ASSERT_TRUE(Applique_patches());
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('\n').toStdString();

    auto base = Ouvre();
    // Every column of the final table is there with its type, and nothing else.
    QStringList attendues = Colonnes_attendues(Table_du_schema("USINES")->colonnes);
    QStringList obtenues = Colonnes_declarees(*base, "USINES");
    // Both lists are sorted because columns added to an old table needn't stand where a new file
    // has them. The order is checked on the new file in the first test.
    attendues.sort();
    obtenues.sort();
    EXPECT_EQ(obtenues, attendues);

    // Gives one line for each factory, in the order of CODE_USINE, with the fields joined by a
    // bar. Calling front() on the result therefore reads factory 1, whose site number is 21.
    auto usine = [&](const char* colonnes) {
        return Lignes(*base, QStringLiteral("SELECT %1 FROM USINES ORDER BY CODE_USINE").arg(QLatin1String(colonnes)));
    };
    // Renamed columns keep their values; the Boolean multiplier becomes 100 or 1.
    EXPECT_EQ(
        usine("ADRESSE_CONF_1, ADRESSE_CONF_ETIQ_1, MULTIPLICATION_POURCENT_MOVANE"),
        (QStringList{"a@x.fr|e@x.fr|100", "b@x.fr||1", "<null>|<null>|100", "<null>|<null>|1", "<null>|<null>|1"}));
    EXPECT_EQ(usine("NB_MAX_CAR_ETIQ, NB_CAR_WUP, FORMAT_DATE, TOLERANCE_USINE, LONGUEUR_CODE_FORM").front(),
              QStringLiteral("1000|4|dd/mm/yyyy|1|6"));
    // With the clock at 10 March 2026, 09:30, the first date is 9 March at midnight and the second
    // is the exact time of the run.
    EXPECT_EQ(usine("DATE_RECUP_USINE, DATE_DERNIERE_RECUP").front(),
              QStringLiteral("2026-03-09 00:00:00|2026-03-10 09:30:00"));
    // The archive folder starts with the value that the row had in CHEMIN_RECUP_USINE.
    EXPECT_EQ(usine("REPERTOIRE_ARCHIVE_USINE").front(), QStringLiteral("/recup/a/"));
    EXPECT_EQ(usine("USINE_EN_TONNES, SAISIE_CODE_USINE, SUPPRESSION_FICHIERS_USINE, ATTRIBUTION_MANUELLE_CGS").front(),
              QStringLiteral("-1|-1|0|0"));
    // Values that depend on the site number.
    EXPECT_EQ(
        usine("CODE_USINE_ORBEN, NB_DECIMALES_USINE, TYPE_BASE_BRULVEN, ENVOI_CODE_GESTION_BRULVEN, GESTION_SUPPL, "
              "GESTION_SUPPL_FORM, GESTION_SUPPL_ETIQ"),
        (QStringList{"21|3|1|0|-1|-1|-1", "40|2|1|1|0|0|0", "142|3|1|1|0|0|0", "18|3|2|1|0|0|0",
                     "<null>|3|1|1|0|0|0"}));
    EXPECT_EQ(
        usine("EXTRACTION_10001_10004, LONGUEUR_SUFFIXE_CUS, LONGUEUR_CODE_USINE, POURCENTAGE_INCORPORATION").front(),
        QStringLiteral("3|2|0|20"));
    EXPECT_EQ(usine("MAJ_DATE_PROD, IMPRESSION_FORM_PAYSAGE, IMPRESSION_FORM_TYPE, IMPRESSION_FORM_ANALYSE, "
                    "ENVOI_FORMULES, ENVOI_ETIQUETTES, ENVOI_SYSTEMATIQUE_LLB, ENVOI_XML")
                  .front(),
              QStringLiteral("-1|0|PR|-1|-1|-1|-1|0"));
    // The bag labels start with the bulk labels' settings.
    EXPECT_EQ(usine("TYPE_DEST_ETIQ_SAC, ADRESSE_CONF_ETIQ_1_SAC, NB_MAX_CAR_ETIQ_SAC, EXTRACTION_10001_10004_SAC, "
                    "DIFF_DEST_ETIQ_VRAC_SAC"),
              (QStringList{"FTP|e@x.fr|1000|3|0", "DOSSIER||1000|3|0", "<null>|<null>|1000|3|0",
                           "<null>|<null>|1000|3|0", "<null>|<null>|1000|3|0"}));
    // Widening a column must carry its value over; the loop below then checks that both columns
    // shortened to 20 are declared with 50.
    EXPECT_EQ(usine("DSN_RECUP_USINE").front(), QStringLiteral("DSNA"));
    for (const char* c : {"DSN_RECUP_USINE", "DSN_DEST_USINE"})
        EXPECT_EQ(
            Valeur(*base, QStringLiteral("SELECT type FROM pragma_table_info('USINES') WHERE name = '%1'").arg(c)),
            QStringLiteral("Text(50)"));

    // Default rows of the tables made for the factories there are.
    EXPECT_EQ(Lignes(*base, "SELECT CODE_USINE, VEVAVOD, NOM_VEVAVOD FROM USINES_SUITE ORDER BY CODE_USINE"),
              (QStringList{"1|0|", "2|0|", "3|-1|DUNVERAC", "4|0|", "5|0|"}));
    // Five factories with ten nutrients each make 50 rows.
    EXPECT_EQ(Valeur(*base, "SELECT count(*) FROM NUTRIMENTS_USINE"), QStringLiteral("50"));
    EXPECT_EQ(
        Lignes(*base, "SELECT NO_ORDRE, NOM_NUTRIMENT FROM NUTRIMENTS_USINE WHERE CODE_USINE = 2 ORDER BY NO_ORDRE")
            .mid(0, 2),
        (QStringList{"1|HUMIDITE GPF %", "2|PROTEINE"}));
    EXPECT_FALSE(fichier::Existe_champ(*base, "NUTRIMENTS_USINE", "CODE_NUTRIMENT"));
    // In this table CODE_USINE holds the site number, not the factory's own code: factory 3 is
    // found under 142. The total of 16 below fits four sequences for each of the four factories
    // that have a number, and none for factory 5.
    EXPECT_EQ(Lignes(*base, "SELECT CODE_USINE, SEQUENCE FROM SEQ_QUAMBERIO WHERE CODE_USINE = 142 ORDER BY SEQUENCE"),
              (QStringList{"142|ETIQ", "142|GENE", "142|RUM", "142|TOTX"}));
    EXPECT_EQ(Valeur(*base, "SELECT count(*) FROM SEQ_QUAMBERIO"), QStringLiteral("16"));
    EXPECT_EQ(Lignes(*base, "SELECT CODE_ESPECE FROM ESPECES"), QStringList{"Z"});  // a filled table stays as it is
    // The label scales get their key: the first row read of each key stays, no language means French.
    EXPECT_TRUE(fichier::A_cle_primaire(*base, "ECHELLE_ETIQUETTE"));
    // The key includes the language, so an empty or NULL one has to become FR before the key is
    // made. The expected E2 line also shows that its empty colour comes out as NULL.
    EXPECT_EQ(
        Lignes(*base, "SELECT CODE_ETIQUETTE, LANGUE, ECHELLE, COULEUR, MASQUE FROM ECHELLE_ETIQUETTE ORDER BY 1"),
        (QStringList{"E1|FR|90|BLEUE|0", "E2|FR|60|<null>|<null>"}));
    // Order counts here, unlike for USINES.
    EXPECT_EQ(Colonnes_declarees(*base, "LOGO_ESPECE"), Colonnes_attendues(Table_du_schema("LOGO_ESPECE")->colonnes));
    EXPECT_TRUE(fichier::Existe_champ(*base, "UTILISATEUR", "EMAIL"));
    base->Ferme();

    // Running again on the upgraded file catches a conversion that isn't content to run once. A
    // multiplier of 1 taken for a true Boolean, for example, would turn into 100.
    const QStringList avant = Empreinte();
    ASSERT_TRUE(Applique_patches());
    EXPECT_EQ(Empreinte(), avant);
}

TEST(Patches, UnBooleenEXTRACTIONVraiDevientTroisEtUnFauxZero) {
    Site_fichier();
    // This run builds the complete schema and marks the file. The test then takes one column back
    // to its old type, so it also requires that a schema changed after marking is examined again.
    ASSERT_TRUE(Applique_patches());
    {
        auto base = Ouvre();
        // A file of the versions that added the column as a Boolean.
        base->Execute("ALTER TABLE USINES DROP COLUMN EXTRACTION_10001_10004");
        base->Execute("ALTER TABLE USINES ADD COLUMN EXTRACTION_10001_10004 Bit");
        base->Execute(
            "INSERT INTO USINES(CODE_USINE, NOM_USINE, EXTRACTION_10001_10004) VALUES(1, 'A', -1), (2, 'B', 0)");
        base->Ferme();
    }
    ASSERT_TRUE(Applique_patches());
    auto base = Ouvre();
    // A true value, -1, becomes 3, the same figure that the column gets by default in the older
    // file above; a false one stays 0.
    EXPECT_EQ(Lignes(*base, "SELECT EXTRACTION_10001_10004 FROM USINES ORDER BY CODE_USINE"), (QStringList{"3", "0"}));
    EXPECT_EQ(Valeur(*base, "SELECT type FROM pragma_table_info('USINES') WHERE name = 'EXTRACTION_10001_10004'"),
              QStringLiteral("INT"));
    // No column with the _bis name may remain once the type has been converted.
    EXPECT_FALSE(fichier::Existe_champ(*base, "USINES", "EXTRACTION_10001_10004_bis"));
}

TEST(Patches, UnAutreNomDeProgrammeCreeLesEchellesDEtiquettes) {
    Site_fichier();
    // This must come after Site_fichier, which sets the other name, and before the patches, which
    // read it to decide whether to make the table.
    platform::Fixe_nom_executable(QStringLiteral("VIZAROZ"));
    ASSERT_TRUE(Applique_patches());
    auto base = Ouvre();
    EXPECT_EQ(Colonnes_declarees(*base, "ECHELLE_ETIQUETTE"),
              Colonnes_attendues(Table_du_schema("ECHELLE_ETIQUETTE")->colonnes));
    // The key is an index with this name, and its columns are listed in index order. LANGUE is
    // part of it, so the same label can have one scale in each language.
    EXPECT_EQ(Valeur(*base, "SELECT group_concat(name) FROM pragma_index_info('PrimaryKey_ECHELLE_ETIQUETTE')"),
              QStringLiteral("CODE_USINE,CODE_ETIQUETTE,LANGUE"));
}

// A file brought to its schema by this build is marked; at the next start the schema is not looked
// at again, but the rows still are (species emptied by a user, a true extraction written as -1 by
// an older copy of the program), and another program name, which has patches of its own, looks at
// the schema again.
TEST(Patches, UnFichierAJourNEstPlusExamineMaisSesLignesLeSont) {
    Site_fichier();
    ASSERT_TRUE(Applique_patches());
    // Applique_patches leaves base_usines open; closing it makes the next call begin like a fresh
    // start of the program.
    Fermeture_base_access();
    QString marque;
    {
        auto base = Ouvre();
        marque = Valeur(*base, "PRAGMA user_version");
        // SQLite gives a new file a user_version of 0, so another value proves that the patches
        // wrote their mark.
        EXPECT_NE(marque, QStringLiteral("0"));
        // Both statements change rows and leave the schema alone, so the mark still fits the file
        // and only the work on rows is left for the next start.
        base->Execute("DELETE FROM ESPECES");
        base->Execute("INSERT INTO USINES(CODE_USINE, NOM_USINE, EXTRACTION_10001_10004) VALUES(1, 'A', -1)");
        base->Ferme();
    }
    ASSERT_TRUE(Applique_patches());
    Fermeture_base_access();
    {
        auto base = Ouvre();
        // An equal mark shows that the file still counts as up to date, while the two checks below
        // show that the rows were put right all the same.
        EXPECT_EQ(Valeur(*base, "PRAGMA user_version"), marque);
        EXPECT_EQ(Valeur(*base, "SELECT count(*) FROM ESPECES"), QStringLiteral("22"));
        EXPECT_EQ(Lignes(*base, "SELECT EXTRACTION_10001_10004 FROM USINES"), QStringList{"3"});
        EXPECT_FALSE(fichier::Existe_table(*base, QStringLiteral("ECHELLE_ETIQUETTE")));
        base->Ferme();
    }
    platform::Fixe_nom_executable(QStringLiteral("VIZAROZ"));
    ASSERT_TRUE(Applique_patches());
    Fermeture_base_access();
    auto base = Ouvre();
    EXPECT_TRUE(fichier::Existe_table(*base, QStringLiteral("ECHELLE_ETIQUETTE")));
    // The mark must differ from the first one, otherwise the file would pass as up to date for a
    // program name whose patches hadn't run.
    EXPECT_NE(Valeur(*base, "PRAGMA user_version"), marque);
}

TEST(Patches, UnePanneDansLesPatchesArreteAvecLesMessages) {
    Site_fichier();
    ASSERT_TRUE(Applique_patches());
    {
        // A view that refers to the column the widening drops makes that patch fail.
        auto base = Ouvre();
        base->Execute("ALTER TABLE USINES DROP COLUMN NOM_RESPONSABLE");
        // SQLite checks the rest of the schema when a column is dropped and refuses if a view
        // would be left naming a column that is gone.
        base->Execute("CREATE VIEW V_ADRESSES AS SELECT ADRESSE_CONF_1 FROM USINES");
        base->Ferme();
    }
    // The answers are queued before the call, one for each of the three messages expected below,
    // in the order they appear.
    testsupport::Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_FALSE(Applique_patches());
    EXPECT_EQ(testsupport::Messages::Textes(),
              (QStringList{message_erreur_patches, message_base_endommagee, message_pas_entrer}));
    // After a failure no connection is left in base_usines, whereas a successful run leaves it
    // open.
    EXPECT_FALSE(base_usines);
}

TEST(Patches, UnFichierQuiNEstPasUneBaseEstLaissePourLaReparation) {
    Site_fichier();
    // These bytes don't begin with the header of an SQLite file, so the engine can't read it as a
    // database.
    testsupport::Ecrit_fichier(Chemin_usines(), QByteArray(4096, 'x'));
    // The result is true although nothing was patched: the start goes on without a message, and
    // the bytes must be left exactly as they were for the repair step.
    EXPECT_TRUE(Applique_patches());
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
    EXPECT_EQ(testsupport::Lit_fichier(Chemin_usines()), QByteArray(4096, 'x'));
}

TEST(AidesSchema, ReponsesSurLesTablesEtLesChamps) {
    Site_fichier();
    ASSERT_TRUE(Applique_patches());
    // The helpers ending in _access take no connection and work on this global one, so it must be
    // set before the first question.
    base_usines = Ouvre();
    EXPECT_TRUE(Existe_table_access("usines"));
    EXPECT_TRUE(Existe_table_access("SQLITE_MASTER"));  // the engine's own tables count
    EXPECT_FALSE(Existe_table_access("PAS_LA"));
    EXPECT_TRUE(Existe_champ_access("USINES", "nom_usine"));
    EXPECT_FALSE(Existe_champ_access("Usines", "NOM_USINE"));  // the table's name must be exact
    EXPECT_EQ(Type_champ_access("USINES", "ENVOI_XML"), types_champ::booleen);
    EXPECT_EQ(Type_champ_access("USINES", "NOM_USINE"), types_champ::texte);
    EXPECT_EQ(Type_champ_access("USINES", "CODE_USINE"), types_champ::entier_long);
    EXPECT_EQ(Type_champ_access("MASQUE", "XPOURCENT"), types_champ::reel_simple);
    EXPECT_EQ(Type_champ_access("USINES", "DATE_RECUP_USINE"), types_champ::date);
    // A missing table or column gives -1 here, but 0 from both the size question and the checked
    // variant below. Callers can't test the three in the same way.
    EXPECT_EQ(Type_champ_access("USINES", "PAS_LA"), -1);
    EXPECT_EQ(Type_champ_access("PAS_LA", "NOM_USINE"), -1);
    EXPECT_EQ(Taille_champ_access("USINES", "NOM_USINE"), 50);
    EXPECT_EQ(Taille_champ_access("USINES", "PAS_LA"), 0);
    EXPECT_EQ(Type_champ_verifie_access("USINES", "PAS_LA"), 0);
    EXPECT_EQ(Type_champ_verifie_access("USINES", "ENVOI_XML"), types_champ::booleen);
    // A column that exists can't be changed to this type and the call throws; for a missing column
    // the same call does nothing.
    EXPECT_THROW(Change_type_champ_access("USINES", "NOM_USINE", types_champ::memo), platform::Erreur_base);
    EXPECT_NO_THROW(Change_type_champ_access("USINES", "PAS_LA", types_champ::memo));

    // The row gives the widening something to lose: its values, the order of the columns and the
    // key are all compared afterwards.
    base_usines->Execute("INSERT INTO USINES(CODE_USINE, NOM_USINE, DSN_ORIGINE) VALUES(7, 'Sept', 'DSN7')");
    const QStringList colonnes = fichier::Colonnes(*base_usines, "USINES");
    Modifie_champ_texte_access("USINES", "NOM_USINE", 80);
    EXPECT_EQ(Taille_champ_access("USINES", "NOM_USINE"), 80);
    EXPECT_EQ(fichier::Colonnes(*base_usines, "USINES"), colonnes);
    EXPECT_TRUE(fichier::A_cle_primaire(*base_usines, "USINES"));
    EXPECT_EQ(Lignes(*base_usines, "SELECT NOM_USINE, DSN_ORIGINE FROM USINES"), QStringList{"Sept|DSN7"});
    // Code 7 is already in the table, so the refusal proves that the key still works after the
    // change and isn't merely declared.
    EXPECT_THROW(base_usines->Execute("INSERT INTO USINES(CODE_USINE) VALUES(7)"), platform::Erreur_base);

    EXPECT_TRUE(Renomme_champ_access("USINES", "CODE_REGION", "CODE_ZONE"));
    // The same call fails the second time because CODE_REGION no longer exists. A refused rename
    // answers false and doesn't throw.
    EXPECT_FALSE(Renomme_champ_access("USINES", "CODE_REGION", "CODE_ZONE"));
    EXPECT_FALSE(Renomme_champ_access("USINES", "NOM_USINE", "CODE_ZONE"));  // the name is taken
    // The global connection is released so that the next test doesn't inherit it.
    base_usines.reset();
}

// The answers on tables and columns are kept between questions: they must follow every change of
// the schema, the connection's own (a savepoint undone, then another change that brings the file
// to the same schema version) and another connection's on the same file.
TEST(AidesSchema, LesReponsesGardeesSuiventLesChangementsDuSchema) {
    const QString chemin = testsupport::Chemin(QStringLiteral("schema_garde.db"));
    QFile::remove(chemin);
    auto base = platform::Connexion::Cree_fichier(chemin);
    base->Execute("CREATE TABLE T(A INTEGER)");
    // The question comes before the column exists so that a negative answer is there to be kept.
    // Without it, the check after the ALTER wouldn't show that old answers are dropped.
    EXPECT_FALSE(fichier::Existe_champ(*base, "T", "B"));
    EXPECT_EQ(fichier::Type_declare(*base, "T", "A"), "INTEGER");

    base->Execute("ALTER TABLE T ADD COLUMN B TEXT(10)");
    EXPECT_TRUE(fichier::Existe_champ(*base, "T", "B"));

    {
        // Nothing confirms this savepoint, so leaving the block undoes the new column. Asking
        // about C inside the block makes sure that a positive answer has been kept by then.
        platform::Point_de_sauvegarde point(*base);
        base->Execute("ALTER TABLE T ADD COLUMN C INTEGER");
        EXPECT_TRUE(fichier::Existe_champ(*base, "T", "C"));
    }  // undone
    EXPECT_FALSE(fichier::Existe_champ(*base, "T", "C"));
    // If the schema version was n before the savepoint, adding C made it n+1, undoing it went back
    // to n, and adding D makes it n+1 again. Answers recognised by that number alone would still
    // report C and miss D.
    base->Execute("ALTER TABLE T ADD COLUMN D REAL");  // the version the undone change had
    EXPECT_FALSE(fichier::Existe_champ(*base, "T", "C"));
    EXPECT_EQ(fichier::Type_declare(*base, "T", "D"), "REAL");

    // These changes go through another connection, so the first one runs no statement of its own
    // that could tell it to forget its answers. It has to notice them in the file.
    auto autre = platform::Connexion::Ouvre_fichier(chemin);
    autre->Execute("CREATE TABLE U(X INTEGER)");
    autre->Execute("ALTER TABLE T ADD COLUMN E DATETIME");
    EXPECT_TRUE(fichier::Existe_table_exacte(*base, "U"));
    EXPECT_EQ(fichier::Type_declare(*base, "T", "E"), "DATETIME");
    autre->Ferme();
    base->Ferme();
}
