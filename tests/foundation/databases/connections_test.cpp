// The connection openers, their messages and journal lines, the release, the server clock.
#include <gtest/gtest.h>

#include "common/mariadb_server.h"
#include "common/odbc_sources.h"
#include "common/testsupport.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/database/odbc_sources.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "platform/ui/application.h"

using namespace foundation;
using platform::Connexion;
using platform::Reponse;

namespace {

// A journal that cannot be read, for instance because nothing was ever written, counts as an empty
// list, so a test can assert silence without creating the file first.
QStringList Lignes_journal() { return platform::Lit_lignes_windows(Chemin_journal()).value_or(QStringList()); }

// Journal lines without their date.
QStringList Textes_journal() {
    QStringList t;
    // Cutting at the first " : " only keeps later ones: "date : Avant d'ouvrir : x" gives "Avant
    // d'ouvrir : x". Lines without the separator are dropped, so they never reach a comparison.
    for (const QString& l : Lignes_journal())
        if (l.contains(QStringLiteral(" : "))) t << l.section(QStringLiteral(" : "), 1);
    return t;
}

// Besides enabling the journal lines the tests compare, debug mode can change how a failure ends:
// with the ORACLE provider the Oracle opener lets the error out instead of returning false (see
// EchecMessageEtJournal).
void Mode_debogage() {
    mode_debogage = true;
    repertoire_journal = testsupport::Dossier_test();
}

QString Base_orben(const QString& nom = QStringLiteral("orben.db")) {
    const QString chemin = testsupport::Chemin(nom);
    auto c = Connexion::Ouvre_substitut_oracle(chemin, QStringLiteral("ORBEN"));
    c->Execute(QStringLiteral("CREATE TABLE SP (SP_NR NUMBER(10), DESCR VARCHAR2(40))"));
    // The doubled quote is SQL escaping: the stored value is L'ISLE, which the tests read back.
    c->Execute(QStringLiteral("INSERT INTO SP VALUES (7, 'L''ISLE')"));
    return chemin;
}

// %1 receives the source as the user sees it, with a password inside it already masked.
const QString message_oracle = QStringLiteral("Impossible d'ouvrir la base de %1,\nContrôlez cette entrée !");

}  // namespace

TEST(OuvertureBaseOracle, SourceVideRienNiMessageNiJournal) {
    Mode_debogage();
    // Under this executable name a failed opening shows a box, so the empty message list below
    // really proves that an empty source is not treated as a failure.
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
    auto avant = Connexion::Ouvre_substitut_oracle(testsupport::Chemin("a.db"), QString());
    OraDatabaseOrig = avant;
    EXPECT_FALSE(Ouverture_base_oracle(OraDatabaseOrig, QString(), QStringLiteral("u"), QStringLiteral("p")));
    // The refusal comes before the variable is touched: it still holds the same connection, and
    // that connection is still open.
    EXPECT_EQ(OraDatabaseOrig, avant);
    EXPECT_TRUE(avant->Ouverte());
    Connexion_ptr ado = avant;
    EXPECT_FALSE(
        Ouverture_connexion_ado(ado, QString(), QStringLiteral("u"), QStringLiteral("p"), QString(), false, true));
    EXPECT_TRUE(ado->Ouverte());
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
    EXPECT_TRUE(Lignes_journal().isEmpty());
}

TEST(OuvertureBaseOracle, OuvreLeSubstitutEtSonProprietaire) {
    Mode_debogage();
    const QString chemin = Base_orben();
    // The provider changes only the journal, not the connection obtained: all three read the same
    // row through the ORBEN prefix, and OO4O alone adds two lines.
    for (const char* provider : {"ORACLE", "MICROSOFT", "OO4O"}) {
        configuration_site.PROVIDER = QString::fromLatin1(provider);
        parametres_connexion_usine.BASE_GESCOM = QStringLiteral("GESCOM");
        // The comparison covers the whole journal, so the lines of the previous provider must go
        // before each pass.
        QFile::remove(Chemin_journal());
        ASSERT_TRUE(Ouverture_base_oracle(OraDatabaseOrig, chemin, QStringLiteral("ORBEN"), QStringLiteral("s3cret")));
        auto r = OraDatabaseOrig->Requete(QStringLiteral("select DESCR from ORBEN.SP where SP_NR = 7"));
        EXPECT_EQ(r->Valeur(0).toString(), QStringLiteral("L'ISLE"));
        QStringList attendu = {QStringLiteral("Avant d'ouvrir Oracle pour ") + chemin};
        // The traced connect text carries the management database name from BASE_GESCOM, and four
        // stars in place of the six-character password.
        if (configuration_site.PROVIDER == QLatin1String("OO4O"))
            attendu << QStringLiteral("Lien oo4o créé !")
                    << QStringLiteral("Avant d'ouvrir : ") + chemin +
                           QStringLiteral(
                               ", Prompt:=rdDriverNoPrompt, Connect:= 'uid = ORBEN;pwd = ****;database=GESCOM");
        attendu << QStringLiteral("Après ouverture");
        EXPECT_EQ(Textes_journal(), attendu) << provider;
    }
    // Opening again closes what the variable held.
    auto ancienne = OraDatabaseOrig;
    // The copy in ancienne keeps the old connection object alive, so finding it closed shows that
    // the opener closes it explicitly rather than relying on the last pointer going away.
    ASSERT_TRUE(Ouverture_base_oracle(OraDatabaseOrig, chemin, QStringLiteral("ORBEN"), QString()));
    EXPECT_FALSE(ancienne->Ouverte());
}

// A short data source name for a stand-in (the demo's ORBEN_GROUPE): SQLite's ODBC driver does not
// speak Oracle's dialect, so the file is opened as its path would be, the driver named by its
// library or by its registered name. Other data sources, and the own database's, stay ODBC's.
TEST(OuvertureBaseOracle, SourceDuPiloteSqliteOuverteCommeSubstitut) {
    Mode_debogage();
    const QString chemin = Base_orben();
    testsupport::Ajoute_source_odbc(QStringLiteral("ORBEN_GROUPE"), testsupport::pilote_sqlite_odbc,
                                    {{QStringLiteral("Database"), chemin}});
    testsupport::Ajoute_source_odbc(QStringLiteral("ORBEN_NOMME"), QStringLiteral("SQLite3"),
                                    {{QStringLiteral("Database"), chemin}});
    // The counter-example: it points at the same file, but through another driver, so the driver
    // decides and not the Database attribute.
    testsupport::Ajoute_source_odbc(QStringLiteral("ORBEN_MARIADB"), QStringLiteral("MariaDB Unicode"),
                                    {{QStringLiteral("Database"), chemin}});
    EXPECT_EQ(platform::Fichier_source_sqlite(QStringLiteral("ORBEN_GROUPE")), chemin);
    EXPECT_EQ(platform::Fichier_source_sqlite(QStringLiteral("ORBEN_NOMME")), chemin);
    EXPECT_EQ(platform::Fichier_source_sqlite(QStringLiteral("ORBEN_MARIADB")), QString());
    EXPECT_EQ(platform::Fichier_source_sqlite(QStringLiteral("ORBEN_ABSENT")), QString());
    // Only a bare source name is looked up; a connection string naming the same source gives no
    // file.
    EXPECT_EQ(platform::Fichier_source_sqlite(QStringLiteral("DSN=ORBEN_GROUPE")), QString());

    for (const char* dsn : {"ORBEN_GROUPE", "ORBEN_NOMME"}) {
        ASSERT_TRUE(Ouverture_base_oracle(OraDatabaseOrig, QString::fromLatin1(dsn), QStringLiteral("ORBEN"),
                                          QStringLiteral("x")));
        // The engine tells which route was taken: Sqlite means the file was opened directly, Odbc
        // would mean the driver manager opened it.
        EXPECT_EQ(OraDatabaseOrig->Moteur_base(), platform::Moteur::Sqlite);
        // The stand-in's dialect: the owner's prefix and Oracle's functions.
        auto r = OraDatabaseOrig->Requete(
            QStringLiteral("select nvl(DESCR, 'x'), to_char(to_date('14/12/2026','DD/MM/YYYY'),'YYYY') "
                           "from ORBEN.SP where SP_NR = 7"));
        EXPECT_EQ(r->Valeur(0).toString(), QStringLiteral("L'ISLE"));
        EXPECT_EQ(r->Valeur(1).toString(), QStringLiteral("2026"));
    }
    // The journal holds the lines of both passes, so the test looks for one line instead of
    // comparing the whole list.
    EXPECT_TRUE(Textes_journal().contains(QStringLiteral("La source ORBEN_NOMME est la base SQLite ") + chemin +
                                          QStringLiteral(", ouverte comme substitut d'Oracle")));

    // The own database of the SQL mode is no Oracle schema: its data source is ODBC's.
    configuration_site.DSN_USINES = QStringLiteral("ORBEN_GROUPE");
    ASSERT_TRUE(Ouverture_DSN_usines());
    EXPECT_EQ(connexion_usines->Moteur_base(), platform::Moteur::Odbc);
}

TEST(OuvertureBaseOracle, EchecMessageEtJournal) {
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
    // Only the folder is set, not debug mode: the first failure must be caught by the opener and
    // come back as false.
    repertoire_journal = testsupport::Dossier_test();
    // The password sits inside the source itself, so masking must work on the source text as well
    // as on the separate password argument.
    const QString dsn = QStringLiteral("DRIVER={Absent};PWD=s3cret");
    testsupport::Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Ouverture_base_oracle(OraDatabaseOrig, dsn, QStringLiteral("u"), QStringLiteral("s3cret")));
    EXPECT_EQ(OraDatabaseOrig, nullptr);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{message_oracle.arg(QStringLiteral("DRIVER={Absent};PWD=****"))});

    // Silent: no box and no journal line.
    testsupport::Messages::Efface();
    mode_debogage = false;
    // The last argument asks for silence: the failure is reported by the return value alone, even
    // under the executable name that normally shows a box.
    EXPECT_FALSE(Ouverture_base_oracle(OraDatabaseOrig, QStringLiteral("DSN_ABSENT"), QStringLiteral("u"),
                                       QStringLiteral("p"), true));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());

    // Under another executable's name the text goes to the journal (with the error) and no box shows.
    platform::Fixe_nom_executable(QStringLiteral("MOSKEVAR"));
    mode_debogage = true;
    configuration_site.PROVIDER = QStringLiteral("ORACLE");
    // Debug mode: the failure is not caught by the opener.
    EXPECT_THROW(Ouverture_base_oracle(OraDatabaseOrig, QStringLiteral("DSN_ABSENT"), QStringLiteral("u"),
                                       QStringLiteral("s3cret")),
                 platform::Erreur_base);
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
    // The password must stay out of the journal even when the opening ends in an exception.
    EXPECT_FALSE(Lignes_journal().join('\n').contains(QStringLiteral("s3cret")));
}

TEST(OuvertureBaseOracle, AutreExecutableJournalAuLieuDuMessage) {
    // Under another executable's name the failure shows no box (its text goes to the journal).
    platform::Fixe_nom_executable(QStringLiteral("VIZAROZ"));
    // Debug mode is not switched on in this test, so the same missing source gives false here
    // where the previous test expects an exception.
    EXPECT_FALSE(
        Ouverture_base_oracle(OraDatabaseOrig, QStringLiteral("DSN_ABSENT"), QStringLiteral("u"), QStringLiteral("p")));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
}

TEST(OuvertureConnexionAdo, ChaineDeConnexionEtMotDePasseMasque) {
    // The last argument picks the server family: true builds a MySQL-style string with the MariaDB
    // driver, false a FreeTDS one.
    EXPECT_EQ(Chaine_connexion_ado(QStringLiteral("srv"), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("b"),
                                   true),
              QStringLiteral("DRIVER={MariaDB Unicode};SERVER=srv; DATABASE=b; UID=u;PWD=p;"));
    EXPECT_EQ(Chaine_connexion_ado(QStringLiteral("srv"), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("b"),
                                   false),
              QStringLiteral("DRIVER={FreeTDS};SERVER=srv;uid=u;pwd=p;database=b;"));
    // A driver name set in the site configuration replaces the default MariaDB one.
    configuration_site.PILOTE_ODBC_MYSQL = QStringLiteral("MySQL ODBC 8.0 Unicode Driver");
    EXPECT_TRUE(
        Chaine_connexion_ado(QStringLiteral("s"), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("b"), true)
            .startsWith(QStringLiteral("DRIVER={MySQL ODBC 8.0 Unicode Driver};SERVER=s;")));

    Mode_debogage();
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
    const testsupport::Port_ferme ferme;
    // The server text is inserted as it stands after "SERVER=", so ";PORT=n" becomes an attribute
    // of its own. That directs the attempt to a closed local port, and it fails without any
    // server.
    const QString serveur = QStringLiteral("127.0.0.1;PORT=%1").arg(ferme.Numero());
    testsupport::Messages::Repondre(Reponse::Ok);
    // Although debug mode is on, this opener catches the failure: it returns false and shows the
    // box.
    EXPECT_FALSE(Ouverture_connexion_ado(AdoConnectionDest, serveur, QStringLiteral("u"), QStringLiteral("s3cret"),
                                         QStringLiteral("GESTION"), false, true));
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{message_oracle.arg(serveur)});
    // Only the line written before the attempt is expected; "Après ouverture" follows a successful
    // opening only.
    EXPECT_EQ(
        Textes_journal(),
        QStringList{QStringLiteral("Avant d'ouvrir : env.OpenConnection(DSName:= ") + serveur +
                    QStringLiteral(", Prompt:=rdDriverNoPrompt, Connect:= 'uid = u;pwd = ****;database=GESTION")});
}

TEST(OuvertureConnexionAdo, MariaDBAvecLaChaineMySQL) {
    Mode_debogage();
    auto& serveur = testsupport::Serveur_mariadb::Instance();
    serveur.Cree_base(QStringLiteral("GESTION"));
    ASSERT_TRUE(Ouverture_connexion_ado(AdoConnectionDest, serveur.Serveur(), serveur.Utilisateur(),
                                        serveur.Mot_de_passe(), QStringLiteral("GESTION"), false, true));
    Execute_requete(QStringLiteral("CREATE TABLE ARTICLE (CODE VARCHAR(20))"), AdoConnectionDest);
    Execute_requete(QStringLiteral("INSERT INTO ARTICLE VALUES ('L''ISLE')"), AdoConnectionDest);
    // Read back through the server helper, not the connection under test: L'ISLE is 6 bytes, so
    // the doubled quote was stored as a single one.
    EXPECT_EQ(serveur.Sql(QStringLiteral("SELECT LENGTH(CODE) FROM ARTICLE"), QStringLiteral("GESTION")),
              QStringLiteral("6\n"));
    EXPECT_FALSE(AdoConnectionDest->Description().contains(serveur.Mot_de_passe()));
    EXPECT_FALSE(Lignes_journal().join('\n').contains(serveur.Mot_de_passe()));
    // value(1) yields an empty string when the line is missing, so a short journal fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(Textes_journal().value(1), QStringLiteral("Après ouverture"));
}

TEST(OuvertureDsnUsines, MessagesEtSourcePrivee) {
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
    configuration_site.DSN_USINES = QStringLiteral("USINES_ABSENT");
    configuration_site.UID_USINES = QStringLiteral("admin");
    configuration_site.PWD_USINES = QStringLiteral("s3cret");
    // Two answers are queued because one failure shows two boxes: the general opening message,
    // then one naming the source and its login with the password masked.
    testsupport::Messages::Repondre({Reponse::Ok, Reponse::Ok});
    EXPECT_FALSE(Ouverture_DSN_usines());
    EXPECT_EQ(testsupport::Messages::Textes(),
              (QStringList{message_oracle.arg(QStringLiteral("USINES_ABSENT")),
                           QStringLiteral("Impossible d'ouvrir le DSN USINES_ABSENT(admin,****) !")}));

    testsupport::Ajoute_source_odbc(QStringLiteral("USINES_PIRANDEL"), testsupport::pilote_sqlite_odbc,
                                    {{QStringLiteral("Database"), testsupport::Chemin("usines.db")}});
    configuration_site.DSN_USINES = QStringLiteral("USINES_PIRANDEL");
    ASSERT_TRUE(Ouverture_DSN_usines());
    EXPECT_EQ(connexion_usines->Moteur_base(), platform::Moteur::Odbc);
    // No connection is passed, so the statement runs on the factories' database just opened; its
    // success shows that the connection is usable.
    Execute_requete(QStringLiteral("CREATE TABLE USINES (CODE_USINE INTEGER)"));
}

TEST(LibereConnexions, GardeLaBaseDesUsines) {
    const QString chemin = Base_orben();
    // Each call opens a separate connection on the same file, so releasing one variable cannot
    // close the connection held by another.
    auto ouvre = [&] { return Connexion::Ouvre_substitut_oracle(chemin, QStringLiteral("ORBEN")); };
    connexion_usines = ouvre();
    // Addresses of the global variables, so that the loops fill and check the globals themselves
    // and not copies. A variable that Libere_connexions should reset belongs in this list.
    Connexion_ptr* liberees[] = {&OraDatabaseOrig,      &OraDatabaseDest,        &OraDatabaseDestUsine,
                                 &OraDatabaseOrigEtiq,  &OraDatabaseDestEtiq[1], &OraDatabaseDestEtiq[2],
                                 &OraDatabaseOrigMp,    &OraDatabaseDestMp,      &OraDatabaseRecupUsine,
                                 &OraDatabaseQirGescom, &OraDatabaseGescom};
    for (auto* v : liberees) *v = ouvre();
    AdoConnectionDest = ouvre();
    AdoConnectionDestUsine = ouvre();
    AdoConnectionRecupUsine = ouvre();

    Libere_connexions();
    for (auto* v : liberees) EXPECT_EQ(*v, nullptr);
    ASSERT_NE(connexion_usines, nullptr);
    EXPECT_TRUE(connexion_usines->Ouverte());
    // The three ADO variables are outside the release: they must still hold their connections
    // afterwards.
    EXPECT_NE(AdoConnectionDest, nullptr);
    EXPECT_NE(AdoConnectionDestUsine, nullptr);
    EXPECT_NE(AdoConnectionRecupUsine, nullptr);
    // The next factory reads the own database as before.
    platform::Resultat_ptr r;
    Execute_requete(QStringLiteral("select DESCR from SP"), nullptr, &r);
    EXPECT_EQ(r->Valeur(0).toString(), QStringLiteral("L'ISLE"));
}

TEST(HorlogeServeur, EcartAvecLeSubstitutEnAvance) {
    // The frozen clock makes the sum exact and crosses a month end: 30 June 23:59:30 plus 90
    // seconds is 1 July 00:01:00.
    platform::Fixe_horloge(QDateTime(QDate(2026, 6, 30), QTime(23, 59, 30)));
    const QString chemin = Base_orben();
    // The offset is set through a temporary connection and still applies to the one opened next,
    // so it follows the database file and not the connection.
    platform::Fixe_ecart_horloge_substitut(*Connexion::Ouvre_substitut_oracle(chemin, QString()), 90);
    ASSERT_TRUE(Ouverture_base_oracle(OraDatabaseOrigEtiq, chemin, QStringLiteral("ORBEN"), QString()));
    // Without the formulation connection, the labels' source answers.
    EXPECT_EQ(Renvoie_ecart_horloge(), 90);
    EXPECT_EQ(Renvoie_date_serveur(), QDateTime(QDate(2026, 7, 1), QTime(0, 1, 0)));

    // A second file is needed, both for its own offset and because the table already exists in the
    // first.
    ASSERT_TRUE(Ouverture_base_oracle(OraDatabaseOrig, Base_orben(QStringLiteral("orig.db")), QStringLiteral("ORBEN"),
                                      QString()));
    platform::Fixe_ecart_horloge_substitut(*OraDatabaseOrig, -3600);
    // Once open, the formulation connection takes precedence over the labels' one, and the earlier
    // 90 is not remembered. A negative gap means a server behind the local clock, here by one
    // hour.
    EXPECT_EQ(Renvoie_ecart_horloge(), -3600);
}

TEST(DsnTemporaire, CreeRemplaceEtSupprime) {
    Mode_debogage();
    // Passed empty, the variable comes back holding the driver chosen for the MYSQL type.
    QString pilote;
    ASSERT_TRUE(Cree_DSN_temporaire(QStringLiteral("MYSQL"), QStringLiteral("srv1"), QStringLiteral("TEMPO"), pilote));
    EXPECT_EQ(pilote, QStringLiteral("MariaDB Unicode"));
    QString autre = testsupport::pilote_sqlite_odbc;
    // Reusing the name TEMPO must replace the source: afterwards srv2 is listed and srv1 is gone.
    ASSERT_TRUE(Cree_DSN_temporaire(QStringLiteral("ORACLE"), QStringLiteral("srv2"), QStringLiteral("TEMPO"), autre));
    const QStringList attributs = platform::Attributs_source_odbc_utilisateur(QStringLiteral("TEMPO"));
    EXPECT_TRUE(attributs.contains(QStringLiteral("SERVER=srv2"), Qt::CaseInsensitive))
        << attributs.join(' ').toStdString();
    EXPECT_FALSE(attributs.contains(QStringLiteral("SERVER=srv1"), Qt::CaseInsensitive));
    // Only the first creation's three lines are compared; the second creation writes to the same
    // journal.
    EXPECT_EQ(Textes_journal().mid(0, 3),
              (QStringList{QStringLiteral("Création du DSN temporaire..."), QStringLiteral("MariaDB Unicode"),
                           QStringLiteral("DSN temporaire créé.")}));
    EXPECT_TRUE(Supprime_DSN(QStringLiteral("ORACLE"), QStringLiteral("TEMPO")));
    EXPECT_TRUE(platform::Attributs_source_odbc_utilisateur(QStringLiteral("TEMPO")).isEmpty());
    // The source is already gone, so a second removal reports false.
    EXPECT_FALSE(Supprime_DSN(QStringLiteral("ORACLE"), QStringLiteral("TEMPO")));
}
