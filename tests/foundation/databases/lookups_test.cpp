// The lookups in the own database, in the file mode and in the SQL mode (a data source reached
// through ODBC: SQLite's driver and a real MariaDB), and the opening of the SQL mode.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "common/mariadb_server.h"
#include "common/odbc_sources.h"
#include "foundation/databases/lookups.h"
#include "foundation/main_window/main_window.h"
#include "foundation/own_database/own_database.h"
#include "foundation/own_database/own_db_fixture.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/own_database/schema_patches.h"
#include "foundation/users/users_lookup.h"

using namespace foundation;
using namespace owndb_test;

namespace {

// A few rows for the lookups, written the same way into either kind of base.
void Remplit(platform::Connexion& base) {
    base.Execute("INSERT INTO USINES(CODE_USINE, NOM_USINE, CODE_USINE_ORBEN, CODE_USINE_GESTION) VALUES(?,?,?,?)",
                 {1, QStringLiteral("Usine d'Ouest"), QStringLiteral("21"), QStringLiteral("G21")});
    // No site number and no management code: the lookup of the site number must turn this Null
    // into an empty string.
    base.Execute("INSERT INTO USINES(CODE_USINE, NOM_USINE) VALUES(2, 'Usine sans site')");
    base.Execute("INSERT INTO ESPECES_ORBEN(CODE_ESPECE, NOM_ESPECE, CODE_GESCOM) VALUES('P1', 'POULET', 'L')");
    base.Execute("INSERT INTO COMMERCIAL(CODE_COMMERCIAL, NOM_COMMERCIAL, EMAIL_COMMERCIAL) VALUES(?,?,?)",
                 {1, QStringLiteral("Jean L'Hôte"), QStringLiteral("jean@x.fr")});
    base.Execute("INSERT INTO COMMERCIAL(CODE_COMMERCIAL, NOM_COMMERCIAL) VALUES(2, 'Marie')");
    // The gap between 2 and 7 tells the ways of numbering apart: the next code must be 8, the
    // highest plus one, and not 3 (first free) or 4 (number of rows plus one).
    base.Execute("INSERT INTO COMMERCIAL(CODE_COMMERCIAL, NOM_COMMERCIAL) VALUES(7, 'Paul')");
}

// What every lookup answers on those rows, whatever the mode.
void Verifie_recherches() {
    // Remplit writes no row into ESPECES, so this name comes from the species that the schema
    // brings with it.
    EXPECT_EQ(Renvoie_nom_espece("A"), QStringLiteral("VOLAILLE LABEL"));
    EXPECT_EQ(Renvoie_code_espece("PORCELET 2ème AGE/PORC CROISSA"), QStringLiteral("N"));
    EXPECT_EQ(Renvoie_nom_espece("ZZ"), QString());
    EXPECT_EQ(Renvoie_nom_espece("A' OR '1'='1"), QString());  // a key holding apostrophes stays a key
    EXPECT_EQ(Renvoie_nom_espece_ORBEN("P1"), QStringLiteral("POULET"));
    EXPECT_EQ(Renvoie_code_espece_ORBEN("POULET"), QStringLiteral("P1"));
    EXPECT_EQ(Renvoie_code_espece_ORBEN("DINDE"), QString());

    EXPECT_EQ(Renvoie_code_commercial("Jean L'Hôte"), 1);
    // Lookups that return a code answer 0 when nothing matches, and those that return a text
    // answer an empty string. Neither reports an error.
    EXPECT_EQ(Renvoie_code_commercial("Personne"), 0);
    EXPECT_EQ(Renvoie_nom_commercial(7), QStringLiteral("Paul"));
    EXPECT_EQ(Renvoie_email_commercial(1), QStringLiteral("jean@x.fr"));
    EXPECT_EQ(Renvoie_nom_commercial(99), QString());
    EXPECT_EQ(Renvoie_email_commercial(99), QString());
    EXPECT_EQ(Renvoie_email_commercial(2), QString());  // Null
    EXPECT_EQ(Renvoie_nouveau_code_commercial(), 8);

    EXPECT_EQ(Renvoie_nom_usine(1), QStringLiteral("Usine d'Ouest"));
    EXPECT_EQ(Renvoie_nom_usine(3), QString());
    EXPECT_EQ(Renvoie_code_usine_ORBEN(1), QStringLiteral("21"));
    EXPECT_EQ(Renvoie_code_usine_ORBEN(2), QString());
    EXPECT_EQ(Renvoie_code_usine_gestion(1), QStringLiteral("G21"));
    EXPECT_EQ(Renvoie_code_usine("Usine d'Ouest"), 1);
    EXPECT_EQ(Renvoie_code_usine("Absente"), 0);
    // The reverse direction: from the site number 21 back to the local factory code 1.
    EXPECT_EQ(Renvoie_code_usine_du_site("21"), 1);
    EXPECT_EQ(Renvoie_code_usine_du_site_2("99"), 0);

    EXPECT_EQ(Renvoie_code_utilisateur("l'ouvrier"), 0);
}

// Starts from the file-mode settings and then switches the base to SQL mode. The source may be a
// bare DSN name or a whole connection string, and the tests below pass both.
void Site_sql(const QString& source) {
    Site_fichier();
    configuration_site.base_usines_access = false;
    configuration_site.DSN_USINES = source;
}

}  // namespace

TEST(Recherches, ModeFichier) {
    Site_fichier();
    // The patches must run before the opening, which expects a base whose schema is up to date.
    ASSERT_TRUE(Applique_patches());
    ASSERT_TRUE(Ouverture_bases());
    EXPECT_EQ(Renvoie_nouveau_code_commercial(), 1);  // empty table
    Remplit(*base_usines);
    Verifie_recherches();

    // Another file of the same kind, given by the caller.
    Fermeture_base_access();
    // The copy is taken while the base is closed and already filled, so it holds the same rows as
    // the original.
    QFile::copy(Chemin_usines(), testsupport::Chemin("AUTRE.MDB"));
    ASSERT_TRUE(Ouverture_base_access());
    // Emptying the table in the open base makes the two files differ. A lookup without a base
    // argument must then find 0, and the same lookup on the copy must still find 1.
    base_usines->Execute("DELETE FROM USINES");
    auto autre = Ouvre(testsupport::Chemin("AUTRE.MDB"));
    EXPECT_EQ(Renvoie_code_usine("Usine d'Ouest"), 0);
    EXPECT_EQ(Renvoie_code_usine("Usine d'Ouest", autre.get()), 1);

    // The opening has registered the Windows user jdupont under code 1, so the next free code is
    // 2. That user is no administrator, and neither is the unknown code 42.
    EXPECT_EQ(Renvoie_nouveau_code_utilisateur(), 2);
    EXPECT_EQ(Renvoie_code_utilisateur("jdupont"), 1);
    EXPECT_FALSE(Utilisateur_administrateur(1));
    EXPECT_FALSE(Utilisateur_administrateur(42));
}

TEST(Recherches, ModeSqlParSQLiteOdbcEtOuvertureSansFichier) {
    const QString fichier = testsupport::Chemin("source_usines.db");
    {
        // Leaves an empty database on disk, closed again before the ODBC driver opens the same
        // path.
        auto base = platform::Connexion::Cree_fichier(fichier);
        base->Ferme();
    }
    testsupport::Ajoute_source_odbc("USINES_TEST_SQLITE", testsupport::pilote_sqlite_odbc, {{"Database", fichier}});
    auto source = platform::Connexion::Ouvre_odbc("DSN=USINES_TEST_SQLITE");
    Cree_schema_source(*source);
    Cree_schema_source(*source);  // a second time changes nothing
    // Still 22 species after two calls, so the second call did not insert them again.
    EXPECT_EQ(Valeur(*source, "SELECT count(*) FROM ESPECES"), QStringLiteral("22"));
    Remplit(*source);
    // Closed before the program opens the source itself, so that the lookups run on the program's
    // own connection.
    source->Ferme();

    Site_sql("USINES_TEST_SQLITE");
    ASSERT_TRUE(Ouverture_bases());
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('\n').toStdString();
    EXPECT_EQ(nb_usines, 2);
    // A data source has no file: no template, no copy, no backups in the database folder.
    EXPECT_EQ(QDir(testsupport::Dossier_test()).entryList({"USINES*", "BASEVIDE*"}), QStringList());
    // The Windows user is known in the data source too.
    EXPECT_EQ(CODE_UTILISATEUR, 1);
    EXPECT_EQ(Renvoie_code_utilisateur("jdupont"), 1);
    Verifie_recherches();
    auto verification = platform::Connexion::Ouvre_odbc("DSN=USINES_TEST_SQLITE");
    // Remplit writes no rights. The opening gives the current user one for each of the two
    // factories, and a separate connection reads them to show that they reached the source.
    EXPECT_EQ(Lignes(*verification, "SELECT CODE_USINE FROM DROIT_UTILISATEUR ORDER BY 1"), (QStringList{"1", "2"}));
}

TEST(Recherches, ModeSqlSourceIntrouvable) {
    Site_sql("SOURCE_QUI_N_EXISTE_PAS");
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
    // One answer is queued for each of the two messages that the failed opening shows. The last
    // message must name the source, so that the user can tell which DSN is wrong.
    testsupport::Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_FALSE(Ouverture_bases());
    EXPECT_EQ(testsupport::Messages::Textes().size(), 2);
    EXPECT_TRUE(
        testsupport::Messages::Textes().back().startsWith("Impossible d'ouvrir le DSN SOURCE_QUI_N_EXISTE_PAS"));
    EXPECT_EQ(QDir(testsupport::Dossier_test()).entryList({"USINES*", "BASEVIDE*"}), QStringList());
}

TEST(Recherches, ModeSqlSurMariaDB) {
    auto& serveur = testsupport::Serveur_mariadb::Instance();
    serveur.Cree_base("USINES_TEST");
    {
        // Schema and rows go in through ODBC, on a connection that is closed before the program
        // opens its own.
        auto source = platform::Connexion::Ouvre_odbc(serveur.Chaine_connexion("USINES_TEST"));
        Cree_schema_source(*source);
        Remplit(*source);
        source->Ferme();
    }
    // Read through the server helper and not through ODBC: an accent damaged on the way in could
    // otherwise be hidden by the same conversion on the way out.
    EXPECT_EQ(serveur.Sql("SELECT NOM_ESPECE FROM ESPECES WHERE CODE_ESPECE = 'N'", "USINES_TEST").trimmed(),
              QStringLiteral("PORCELET 2ème AGE/PORC CROISSA"));

    // Here the setting holds a full connection string where the SQLite test gave a DSN name.
    Site_sql(serveur.Chaine_connexion("USINES_TEST"));
    ASSERT_TRUE(Ouverture_bases());
    EXPECT_EQ(nb_usines, 2);
    Verifie_recherches();
    EXPECT_EQ(CODE_UTILISATEUR, 1);
    EXPECT_EQ(serveur.Sql("SELECT CONCAT(CODE_UTILISATEUR, '|', LOGIN) FROM UTILISATEUR", "USINES_TEST").trimmed(),
              QStringLiteral("1|jdupont"));
}

TEST(Recherches, ModeSqlUnAutreFichierOuvertGardeSesUtilisateurs) {
    // A file of the file mode, read while the program runs on a data source.
    Site_fichier();
    ASSERT_TRUE(Applique_patches());
    // Renaming leaves nothing at the usual path, so the last check can tell whether the opening
    // created a file there.
    ASSERT_TRUE(QFile::rename(Chemin_usines(), testsupport::Chemin("AUTRE.MDB")));
    Site_sql(QStringLiteral("SOURCE_NON_OUVERTE"));
    QString autre = testsupport::Chemin("AUTRE.MDB");
    ASSERT_TRUE(Ouverture_base_access(autre));
    // The user must come from the file that was opened, not from the configured data source. That
    // source was never opened, so connexion_usines has to stay empty.
    EXPECT_EQ(CODE_UTILISATEUR, 1);
    EXPECT_EQ(Lignes(*base_usines, "SELECT LOGIN FROM UTILISATEUR"), QStringList{"jdupont"});
    EXPECT_FALSE(connexion_usines);
    EXPECT_FALSE(QFile::exists(Chemin_usines()));
}
