// The database layer on its three real engines: SQLite files, SQLite through ODBC, MariaDB.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include <QDateTime>
#include <QFile>

#include "common/mariadb_server.h"
#include "common/odbc_sources.h"
#include "common/testsupport.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/system/program_state.h"

using platform::Connexion;
using platform::Erreur_base;
namespace eb = platform::erreurs_base;

namespace {

const QString texte_accentue = QStringLiteral("é€");
const QString texte_apostrophe = QStringLiteral("L'ISLE");

long Numero_erreur(const std::function<void()>& f) {
    try {
        f();
    } catch (const Erreur_base& e) {
        EXPECT_FALSE(e.description.isEmpty());
        return e.numero;
    }
    return 0;
}

QString Valeur_texte(Connexion& c, const QString& sql) {
    auto r = c.Requete(sql);
    return r->Fin() ? QString() : r->Valeur(0).toString();
}

// The round trip every engine must pass: texts bound and written as literals, read back by name
// (any case) and by position, walked forward to EOF.
void Aller_retour(Connexion& c) {
    c.Execute(QStringLiteral("CREATE TABLE VILLE (CODE INTEGER, NOM VARCHAR(40))"));
    EXPECT_EQ(c.Execute(QStringLiteral("INSERT INTO VILLE (CODE, NOM) VALUES (?, ?)"), {1, texte_apostrophe}), 1);
    c.Execute(QStringLiteral("INSERT INTO VILLE (CODE, NOM) VALUES (?, ?)"), {2, texte_accentue});
    c.Execute(QStringLiteral("INSERT INTO VILLE (CODE, NOM) VALUES (3, 'L''ISLE')"));
    c.Execute(QStringLiteral("INSERT INTO VILLE (CODE, NOM) VALUES (4, '") + texte_accentue + QStringLiteral("')"));

    auto r = c.Requete(QStringLiteral("SELECT CODE, NOM FROM VILLE ORDER BY CODE"));
    ASSERT_EQ(r->Nb_champs(), 2);
    EXPECT_TRUE(r->A_champ(QStringLiteral("nom")));
    EXPECT_FALSE(r->A_champ(QStringLiteral("ABSENT")));
    QStringList noms;
    QList<int> codes;
    for (; !r->Fin(); r->Suivant()) {
        noms << r->Valeur(QStringLiteral("Nom")).toString();
        codes << r->Valeur(0).toInt();
    }
    EXPECT_EQ(codes, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(noms, (QStringList{texte_apostrophe, texte_accentue, texte_apostrophe, texte_accentue}));
    EXPECT_EQ(Numero_erreur([&] { r->Valeur(0); }), 3021);
    r->Ferme();

    // Bound texts find the rows written as literals, and the other way round.
    auto n = c.Requete(QStringLiteral("SELECT COUNT(*) AS N FROM VILLE WHERE NOM = ?"), {texte_apostrophe});
    EXPECT_EQ(n->Valeur(QStringLiteral("n")).toInt(), 2);
    auto m = c.Requete(QStringLiteral("SELECT COUNT(*) FROM VILLE WHERE NOM = '") + texte_accentue + "'");
    EXPECT_EQ(m->Valeur(0).toInt(), 2);
    auto champ = c.Requete(QStringLiteral("SELECT NOM FROM VILLE WHERE CODE = 1"));
    EXPECT_EQ(Numero_erreur([&] { champ->Valeur(QStringLiteral("ABSENT")); }), 3265);

    auto vide = c.Requete(QStringLiteral("SELECT NOM FROM VILLE WHERE CODE = 99"));
    EXPECT_TRUE(vide->Fin());
    EXPECT_TRUE(c.Tables().contains(QStringLiteral("VILLE"), Qt::CaseInsensitive));
    EXPECT_EQ(c.Colonnes(QStringLiteral("VILLE")).join(',').toUpper(), QStringLiteral("CODE,NOM"));

    c.Debut_transaction();
    c.Execute(QStringLiteral("DELETE FROM VILLE"));
    c.Annule_transaction();
    EXPECT_EQ(c.Requete(QStringLiteral("SELECT COUNT(*) FROM VILLE"))->Valeur(0).toInt(), 4);
}

}  // namespace

// ------------------------------------------------------------------ SQLite files

TEST(BaseFichier, AllerRetourEtErreurs) {
    auto c = Connexion::Cree_fichier(testsupport::Chemin("usines.db"));
    EXPECT_EQ(c->Moteur_base(), platform::Moteur::Sqlite);
    EXPECT_EQ(c->Nom_sgbd(), QStringLiteral("SQLite"));
    Aller_retour(*c);

    try {
        c->Execute(QStringLiteral("INSERT INTO ABSENTE VALUES (1)"));
        FAIL() << "pas d'erreur";
    } catch (const Erreur_base& e) {
        EXPECT_EQ(e.numero, 1);  // SQLITE_ERROR
        EXPECT_TRUE(e.description.contains(QStringLiteral("ABSENTE"))) << e.description.toStdString();
    }
    EXPECT_NE(Numero_erreur([&] { c->Requete(QStringLiteral("SELEC 1")); }), 0);

    // A closed connection closes its result sets and refuses statements.
    auto r = c->Requete(QStringLiteral("SELECT * FROM VILLE"));
    c->Ferme();
    EXPECT_FALSE(c->Ouverte());
    EXPECT_TRUE(r->Fin());
    EXPECT_EQ(Numero_erreur([&] { c->Execute(QStringLiteral("DELETE FROM VILLE")); }), eb::connexion_fermee);
}

TEST(BaseFichier, ConditionsDOuverture) {
    const QString absent = testsupport::Chemin("absent.db");
    EXPECT_EQ(Numero_erreur([&] { Connexion::Ouvre_fichier(absent); }), eb::fichier_introuvable);
    EXPECT_FALSE(QFile::exists(absent));

    testsupport::Ecrit_fichier(testsupport::Chemin("texte.mdb"),
                               QByteArray("Ceci n'est pas une base\r\n").repeated(100));
    EXPECT_EQ(Numero_erreur([&] { Connexion::Ouvre_fichier(testsupport::Chemin("texte.mdb")); }), eb::pas_une_base);
    // A stand-in of a server is told from a file that is no database too.
    EXPECT_EQ(Numero_erreur([&] {
                  Connexion::Ouvre_source(testsupport::Chemin("texte.mdb"), QStringLiteral("ORBEN"), QString());
              }),
              eb::pas_une_base);

    // A damaged page: SQLite opens the header but the integrity check fails. The whole check is
    // made when asked, and when the last writer left its journal behind (a crash in a write);
    // otherwise the opening reads only the catalogue.
    const QString abimee = testsupport::Chemin("abimee.db");
    {
        auto c = Connexion::Cree_fichier(abimee);
        c->Execute(QStringLiteral("CREATE TABLE T (A VARCHAR(200))"));
        for (int i = 0; i < 200; ++i)
            c->Execute(QStringLiteral("INSERT INTO T VALUES (?)"), {QString(150, QLatin1Char('a' + i % 26))});
        c->Execute(QStringLiteral("CREATE INDEX IX ON T(A)"));
    }
    QByteArray octets = testsupport::Lit_fichier(abimee);
    for (int i = 4096 * 2; i < 4096 * 4 && i < octets.size(); ++i) octets[i] = char(0x5A);
    testsupport::Ecrit_fichier(abimee, octets);
    platform::Options_fichier controle;
    controle.controle_integrite = true;
    EXPECT_EQ(Numero_erreur([&] { Connexion::Ouvre_fichier(abimee, controle); }), eb::pas_une_base);
    EXPECT_NO_THROW(Connexion::Ouvre_fichier(abimee)->Ferme());
    testsupport::Ecrit_fichier(abimee + QStringLiteral("-journal"), QByteArray(512, '\x01'));
    EXPECT_EQ(Numero_erreur([&] { Connexion::Ouvre_fichier(abimee); }), eb::pas_une_base);

    platform::Simule_moteur_sqlite_absent(true);
    EXPECT_EQ(Numero_erreur([&] { Connexion::Cree_fichier(testsupport::Chemin("x.db")); }), eb::moteur_absent);
}

TEST(BaseFichier, LectureSeule) {
    const QString chemin = testsupport::Chemin("ro.db");
    Connexion::Cree_fichier(chemin)->Execute(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    auto c = Connexion::Ouvre_fichier(chemin, true);
    EXPECT_TRUE(c->Requete(QStringLiteral("SELECT * FROM T"))->Fin());
    EXPECT_EQ(Numero_erreur([&] { c->Execute(QStringLiteral("INSERT INTO T VALUES (1)")); }), 8);  // SQLITE_READONLY
}

// ------------------------------------------------------------------ Oracle stand-in

TEST(SubstitutOracle, FonctionsEtDictionnaire) {
    platform::Fixe_horloge(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)));
    auto c = Connexion::Ouvre_substitut_oracle(testsupport::Chemin("orben.db"), QStringLiteral("ORBEN"));
    auto v = [&](const QString& expr) {
        return c->Requete(QStringLiteral("select ") + expr + " from DUAL")->Valeur(0);
    };

    EXPECT_EQ(v("to_date('01/02/2026','DD/MM/YYYY')").toString(), QStringLiteral("2026-02-01 00:00:00"));
    EXPECT_EQ(v("to_date('01/02/2026 13:04:05','DD/MM/YYYY HH24:MI:SS')").toString(),
              QStringLiteral("2026-02-01 13:04:05"));
    EXPECT_EQ(v("to_char(sysdate,'DD/MM/YYYY HH24:MI:SS')").toString(), QStringLiteral("09/03/2026 14:05:07"));
    EXPECT_EQ(v("to_char(SYSDATE, 'YYYYMMDD')").toString(), QStringLiteral("20260309"));
    EXPECT_EQ(v("to_char(12.5,'FM9990.00')").toString(), QStringLiteral("12.50"));
    EXPECT_EQ(v("to_number('12.25') * 2").toDouble(), 24.5);
    EXPECT_EQ(v("nvl(NULL,'dflt')").toString(), QStringLiteral("dflt"));
    EXPECT_EQ(v("decode(2,1,'un',2,'deux','autre')").toString(), QStringLiteral("deux"));
    EXPECT_EQ(v("substr('ABCDEF',0,2)").toString(), QStringLiteral("AB"));
    // A literal that happens to read "sysdate" stays a literal.
    EXPECT_EQ(v("'sysdate'").toString(), QStringLiteral("sysdate"));
    EXPECT_EQ(Numero_erreur([&] { v("to_date('31/02/2026','DD/MM/YYYY')"); }), 1);

    // The owner's prefix names the file's own tables; the dictionary sees them in upper case.
    c->Execute(
        QStringLiteral("create table ORBEN.Vestrim_suppl (Code_usine NUMBER(6), Nom VARCHAR2(40) NOT NULL, "
                       "Date_maj DATE)"));
    c->Execute(QStringLiteral("insert into ORBEN.VESTRIM_SUPPL values (12, 'Abc', sysdate)"));
    EXPECT_EQ(c->Requete(QStringLiteral("select Date_maj from orben.VESTRIM_SUPPL"))->Valeur(0).toString(),
              QStringLiteral("2026-03-09 14:05:07"));
    auto tab = c->Requete(QStringLiteral("Select * from SYS.TAB where TNAME = 'VESTRIM_SUPPL'"));
    ASSERT_FALSE(tab->Fin());
    EXPECT_EQ(tab->Valeur(1).toString(), QStringLiteral("TABLE"));
    EXPECT_TRUE(c->Requete(QStringLiteral("Select * from SYS.TAB where TNAME = 'DUAL'"))->Fin());
    auto col = c->Requete(QStringLiteral("Select * from SYS.COL where TNAME = 'VESTRIM_SUPPL' and CNAME = 'NOM'"));
    ASSERT_FALSE(col->Fin());
    EXPECT_EQ(col->Valeur(QStringLiteral("COLTYPE")).toString(), QStringLiteral("VARCHAR2"));
    EXPECT_EQ(col->Valeur(QStringLiteral("WIDTH")).toInt(), 40);
    EXPECT_EQ(col->Valeur(QStringLiteral("NULLS")).toString(), QStringLiteral("NOT NULL"));
    EXPECT_EQ(col->Valeur(QStringLiteral("COLNO")).toInt(), 2);

    // LIKE tells the case, as Oracle does.
    EXPECT_TRUE(c->Requete(QStringLiteral("select * from VESTRIM_SUPPL where NOM like 'ab%'"))->Fin());
    EXPECT_FALSE(c->Requete(QStringLiteral("select * from VESTRIM_SUPPL where NOM like 'Ab%'"))->Fin());

    // Another owner is not this schema.
    EXPECT_NE(Numero_erreur([&] { c->Requete(QStringLiteral("select * from AUTRE.VESTRIM_SUPPL")); }), 0);
    c->Declare_proprietaire(QStringLiteral("AUTRE"));
    EXPECT_FALSE(c->Requete(QStringLiteral("select * from AUTRE.VESTRIM_SUPPL"))->Fin());
}

TEST(SubstitutOracle, HorlogeDuServeurReglable) {
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 0)));
    const QString chemin = testsupport::Chemin("orben.db");
    platform::Fixe_ecart_horloge_substitut(*Connexion::Ouvre_substitut_oracle(chemin, QStringLiteral("ORBEN")), 90);
    // Seen by any later connection to the same file, opened as a data source.
    auto c = Connexion::Ouvre_source(chemin, QStringLiteral("ORBEN"), QStringLiteral("pw"));
    EXPECT_EQ(c->Requete(QStringLiteral("select to_char(sysdate,'DD/MM/YYYY HH24:MI:SS') from DUAL"))->Valeur(0),
              QStringLiteral("01/01/2027 00:00:30"));
}

// ------------------------------------------------------------------ ODBC

TEST(BaseOdbc, SqliteSansFichierIni) {
    const QString fichier = testsupport::Chemin("odbc.db");
    auto c = Connexion::Ouvre_odbc(QStringLiteral("DRIVER=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so;Database=") +
                                   fichier);
    EXPECT_EQ(c->Moteur_base(), platform::Moteur::Odbc);
    EXPECT_TRUE(c->Chemin_fichier().isEmpty());
    Aller_retour(*c);
    EXPECT_EQ(Numero_erreur([&] { c->Execute(QStringLiteral("INSERT INTO ABSENTE VALUES (1)")); }), 1);
    c->Ferme();
    // What went through ODBC is in the file.
    auto f = Connexion::Ouvre_fichier(fichier);
    EXPECT_EQ(f->Requete(QStringLiteral("SELECT NOM FROM VILLE WHERE CODE = 2"))->Valeur(0).toString(), texte_accentue);
}

TEST(BaseOdbc, SourceDeDonneesPrivee) {
    const QString fichier = testsupport::Chemin("dsn.db");
    testsupport::Ajoute_source_odbc(QStringLiteral("USINES_TEST"), testsupport::pilote_sqlite_odbc,
                                    {{QStringLiteral("Database"), fichier}});
    auto c = Connexion::Ouvre_source(QStringLiteral("USINES_TEST"), QStringLiteral("u"), QStringLiteral("secret"));
    EXPECT_EQ(c->Description(), QStringLiteral("DSN=USINES_TEST;UID=u;PWD=****"));
    c->Execute(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    c->Ferme();
    EXPECT_TRUE(QFile::exists(fichier));
    EXPECT_NE(Numero_erreur([] { Connexion::Ouvre_source(QStringLiteral("DSN_ABSENT"), QString(), QString()); }), 0);
}

TEST(BaseOdbc, MariaDB) {
    auto& serveur = testsupport::Serveur_mariadb::Instance();
    serveur.Cree_base(QStringLiteral("USINE"));
    auto c = Connexion::Ouvre_odbc(serveur.Chaine_connexion(QStringLiteral("USINE")));
    EXPECT_TRUE(c->Nom_sgbd().contains(QStringLiteral("MariaDB"), Qt::CaseInsensitive) ||
                c->Nom_sgbd().contains(QStringLiteral("MySQL"), Qt::CaseInsensitive))
        << c->Nom_sgbd().toStdString();
    EXPECT_FALSE(c->Description().contains(serveur.Mot_de_passe()));
    Aller_retour(*c);

    // Bound texts are stored without a trailing NUL: check from outside the program.
    EXPECT_EQ(serveur.Sql(QStringLiteral("SELECT CODE, LENGTH(NOM), CHAR_LENGTH(NOM) FROM VILLE ORDER BY CODE"),
                          QStringLiteral("USINE")),
              QStringLiteral("1\t6\t6\n2\t5\t2\n3\t6\t6\n4\t5\t2\n"));
    EXPECT_EQ(serveur.Sql(QStringLiteral("SELECT COUNT(*) FROM VILLE WHERE NOM = 'L''ISLE'"), QStringLiteral("USINE")),
              QStringLiteral("2\n"));

    auto show = c->Requete(QStringLiteral("SHOW TABLES"));
    ASSERT_FALSE(show->Fin());
    EXPECT_EQ(show->Valeur(0).toString().toUpper(), QStringLiteral("VILLE"));
    EXPECT_EQ(Numero_erreur([&] { c->Requete(QStringLiteral("SELECT * FROM ABSENTE")); }), 1146);

    // A string that ends with ";" opens too.
    EXPECT_TRUE(Connexion::Ouvre_odbc(serveur.Chaine_connexion(QStringLiteral("USINE")) + ";")->Ouverte());

    // A backslash in a quoted text is only a backslash, as on every other engine: a text that ends
    // with one does not swallow the closing quote, nor does "\'" end the text early.
    EXPECT_TRUE(Valeur_texte(*c, QStringLiteral("SELECT @@SESSION.sql_mode")).contains("NO_BACKSLASH_ESCAPES"));
    EXPECT_EQ(Valeur_texte(*c, QStringLiteral("SELECT 'C:\\'")), QStringLiteral("C:\\"));
    c->Execute(QStringLiteral("INSERT INTO VILLE (CODE, NOM) VALUES (5, '\\'' OR 1=1 -- ')"));
    EXPECT_EQ(Valeur_texte(*c, QStringLiteral("SELECT NOM FROM VILLE WHERE CODE = 5")),
              QStringLiteral("\\' OR 1=1 -- "));
    EXPECT_EQ(Valeur_texte(*c, QStringLiteral("SELECT count(*) FROM VILLE WHERE NOM = '\\'' OR 1=1 -- '")),
              QStringLiteral("1"));
    // Bound, an empty text stays empty and a null one is Null.
    c->Execute(QStringLiteral("INSERT INTO VILLE (CODE, NOM) VALUES (?, ?), (?, ?)"),
               {6, QStringLiteral(""), 7, QString()});
    EXPECT_EQ(Valeur_texte(*c, QStringLiteral("SELECT concat(count(NOM), '/', count(*)) FROM VILLE WHERE CODE > 5")),
              QStringLiteral("1/2"));

    // The tables listed are those of the connection's own base, not of its neighbours on the server.
    serveur.Cree_base(QStringLiteral("VOISINE"));
    serveur.Sql(QStringLiteral("CREATE TABLE ESPECES (CODE_ESPECE VARCHAR(10))"), QStringLiteral("VOISINE"));
    EXPECT_EQ(c->Tables(), QStringList{QStringLiteral("VILLE")});
    EXPECT_EQ(Connexion::Ouvre_odbc(serveur.Chaine_connexion(QStringLiteral("VOISINE")))->Tables(),
              QStringList{QStringLiteral("ESPECES")});

    // A wrong password: the open fails with the server's refusal.
    QString mauvaise = serveur.Chaine_connexion(QStringLiteral("USINE"));
    mauvaise.replace(serveur.Mot_de_passe(), QStringLiteral("faux"));
    EXPECT_NE(Numero_erreur([&] { Connexion::Ouvre_odbc(mauvaise); }), 0);
}

// MariaDB counts by default the rows an UPDATE changed: a row written again with its own values
// would count none, as a row no longer there does. Every connection to it counts the rows matched,
// however it is named (a driver, a data source, options of its own kept).
TEST(BaseOdbc, MariaDBCompteLesLignesTrouvees) {
    auto& serveur = testsupport::Serveur_mariadb::Instance();
    serveur.Cree_base(QStringLiteral("LIGNES"));
    serveur.Sql(QStringLiteral("CREATE TABLE T (K INTEGER PRIMARY KEY, V VARCHAR(10)); INSERT INTO T VALUES (1, 'a')"),
                QStringLiteral("LIGNES"));
    const QString chaine = serveur.Chaine_connexion(QStringLiteral("LIGNES"));
    const QMap<QString, QString> source{{QStringLiteral("SERVER"), QStringLiteral("127.0.0.1")},
                                        {QStringLiteral("PORT"), QString::number(serveur.Port())},
                                        {QStringLiteral("DATABASE"), QStringLiteral("LIGNES")}};
    testsupport::Ajoute_source_odbc(QStringLiteral("LIGNES_DSN"), QStringLiteral("MariaDB Unicode"), source);
    QMap<QString, QString> avec_options = source;
    avec_options.insert(QStringLiteral("OPTION"), QStringLiteral("0"));
    testsupport::Ajoute_source_odbc(QStringLiteral("LIGNES_DSN_OPTIONS"), QStringLiteral("MariaDB Unicode"),
                                    avec_options);
    // The driver under a name that does not tell what it is: known from the server it reaches.
    const QString pilote_cache = testsupport::Chemin("libpilote.so");
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so"), pilote_cache));
    QString chaine_cachee = chaine;
    chaine_cachee.replace(QStringLiteral("{MariaDB Unicode}"), pilote_cache);
    ASSERT_NE(chaine_cachee, chaine);
    const std::vector<std::function<platform::Connexion_ptr()>> ouvertures{
        [&] { return Connexion::Ouvre_odbc(chaine); },
        [&] { return Connexion::Ouvre_odbc(chaine_cachee); },
        [&] { return Connexion::Ouvre_odbc(chaine + QStringLiteral(";OPTION=0")); },
        [&] { return Connexion::Ouvre_odbc(QStringLiteral("Option=8;") + chaine); },
        [&] {
            return Connexion::Ouvre_source(QStringLiteral("LIGNES_DSN"), serveur.Utilisateur(), serveur.Mot_de_passe());
        },
        [&] {
            return Connexion::Ouvre_source(QStringLiteral("LIGNES_DSN_OPTIONS"), serveur.Utilisateur(),
                                           serveur.Mot_de_passe());
        },
    };
    for (size_t k = 0; k < ouvertures.size(); ++k) {
        SCOPED_TRACE(k);
        auto c = ouvertures[k]();
        EXPECT_EQ(c->Execute(QStringLiteral("UPDATE T SET V = ? WHERE K = 1"), {QStringLiteral("a")}), 1);
        EXPECT_EQ(c->Execute(QStringLiteral("UPDATE T SET V = 'a' WHERE K IN (1, 2)")), 1);
        EXPECT_EQ(c->Execute(QStringLiteral("UPDATE T SET V = 'a' WHERE K = 2")), 0);
        EXPECT_FALSE(c->Description().contains(serveur.Mot_de_passe()));
    }
}

// ------------------------------------------------------------------ helpers

// A wide record (a factory's settings) read by name: any case, the first column of a name given
// twice, names with a dot or beyond ASCII, and a name it does not hold.
TEST(BaseFichier, ColonnesParNomDansUnLargeEnregistrement) {
    auto c = Connexion::Cree_fichier(testsupport::Chemin("large.db"));
    QStringList colonnes, valeurs;
    for (int i = 0; i < 40; ++i) colonnes << QStringLiteral("COL_%1").arg(i), valeurs << QString::number(i);
    c->Execute(QStringLiteral("CREATE TABLE T (%1)").arg(colonnes.join(',')));
    c->Execute(QStringLiteral("INSERT INTO T VALUES (%1)").arg(valeurs.join(',')));
    for (const char* ajout : {"", ", 'é' AS \"Éte\""}) {
        auto r =
            c->Requete(QStringLiteral("SELECT *, 100 AS col_3, 7 AS \"T.X\"%1 FROM T").arg(QString::fromUtf8(ajout)));
        ASSERT_FALSE(r->Fin());
        const std::pair<const char*, int> cas[] = {{"COL_0", 0}, {"col_39", 39}, {"Col_3", 3},
                                                   {"COL_3", 3}, {"T.X", 7},     {"t.x", 7}};
        for (const auto& [nom, valeur] : cas) EXPECT_EQ(r->Valeur(QLatin1String(nom)).toInt(), valeur) << nom << ajout;
        EXPECT_FALSE(r->A_champ(QStringLiteral("COL_40")));
        EXPECT_EQ(Numero_erreur([&] { r->Valeur(QStringLiteral("ABSENTE")); }), 3265);
        EXPECT_EQ(r->A_champ(QStringLiteral("éte")), *ajout != 0) << ajout;
    }
}

// Queries on a file: values bound and read back with the types, names and errors the callers
// have always had from it (Null as a null text, whole numbers as 64-bit integers, a date and time
// as ISO text), the same statement run again with other values, a failed step said with the
// engine's message.
TEST(BaseFichier, RequetesValeursNomsEtErreurs) {
    auto c = Connexion::Cree_fichier(testsupport::Chemin("requetes.db"));
    struct Cas {
        QVariant valeur;
        bool nul;
        const char* genre;
        QString texte;
    };
    const Cas cas[] = {
        {QVariant(QString()), true, "null", {}},
        {QVariant(QString("")), false, "text", QString("")},
        {QVariant(QByteArray()), true, "null", {}},
        {QVariant(QDateTime()), true, "null", {}},
        {QVariant(QDate()), true, "null", {}},
        {QVariant(QDate(2024, 4, 20)), false, "text", QStringLiteral("2024-04-20")},
        {QVariant(QDateTime(QDate(2024, 4, 20), QTime(1, 2, 3))), false, "text",
         QStringLiteral("2024-04-20T01:02:03.000")},
        {QVariant(true), false, "integer", QStringLiteral("1")},
        {QVariant(qulonglong(5)), false, "text", QStringLiteral("5")},
        {QVariant(1.5), false, "real", QStringLiteral("1.5")},
        {QVariant(texte_accentue), false, "text", texte_accentue},
        {QVariant(), true, "null", {}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.valeur.typeName() ? k.valeur.typeName() : "invalide");
        auto r = c->Requete(QStringLiteral("SELECT ? IS NULL, typeof(?), ?"), {k.valeur, k.valeur, k.valeur});
        ASSERT_FALSE(r->Fin());
        EXPECT_EQ(r->Valeur(0).toInt(), int(k.nul));
        EXPECT_EQ(r->Valeur(1).toString(), QLatin1String(k.genre));
        EXPECT_EQ(r->Valeur(2).toString(), k.texte);
        EXPECT_EQ(r->Valeur(2).isNull(), k.nul);
    }

    auto r = c->Requete(
        QStringLiteral("SELECT NULL AS N, 9223372036854775807 AS \"a\"\"b\", 1.5 AS D, 'x' AS T, x'00ff' AS B"));
    ASSERT_FALSE(r->Fin());
    const QMetaType::Type types[] = {QMetaType::QString, QMetaType::LongLong, QMetaType::Double, QMetaType::QString,
                                     QMetaType::QByteArray};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r->Valeur(i).typeId(), int(types[i])) << i;
    EXPECT_TRUE(r->Valeur(0).isNull());
    EXPECT_EQ(r->Valeur(1).toLongLong(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(r->Nom_champ(1), QStringLiteral("ab"));
    EXPECT_EQ(r->Valeur(QStringLiteral("b")).toByteArray(), QByteArray("\x00\xff", 2));
    r->Suivant();
    EXPECT_TRUE(r->Fin());
    EXPECT_EQ(Numero_erreur([&] { r->Valeur(0); }), 3021);
    EXPECT_EQ(Numero_erreur([&] { r->Suivant(); }), 3021);

    // A statement kept and run again, while another run of it is still being read.
    c->Execute(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    for (int i = 1; i <= 3; ++i) c->Execute(QStringLiteral("INSERT INTO T VALUES (?)"), {i});
    const QString plus_grands = QStringLiteral("SELECT A FROM T WHERE A > ? ORDER BY A");
    auto premier = c->Requete(plus_grands, {1});
    for (int fois = 0; fois < 2; ++fois) {
        auto second = c->Requete(plus_grands, {2});
        ASSERT_FALSE(second->Fin());
        EXPECT_EQ(second->Valeur(0).toInt(), 3);
    }
    ASSERT_FALSE(premier->Fin());
    EXPECT_EQ(premier->Valeur(0).toInt(), 2);
    premier->Suivant();
    EXPECT_EQ(premier->Valeur(0).toInt(), 3);

    EXPECT_EQ(Numero_erreur([&] { c->Requete(QStringLiteral("SELECT * FROM ABSENTE")); }), 1);
    EXPECT_EQ(Numero_erreur([&] { c->Requete(QStringLiteral("SELECT ?, ?"), {1}); }), 3146);
    EXPECT_EQ(Numero_erreur([&] { c->Requete(QStringLiteral("SELECT abs(-9223372036854775807 - 1)")); }), 1);
    // The overflow on the second row: the first one read, the error at the step to the next.
    auto r2 =
        c->Requete(QStringLiteral("SELECT abs(v) FROM (SELECT 1 AS v UNION ALL SELECT -9223372036854775807 - 1)"));
    ASSERT_FALSE(r2->Fin());
    EXPECT_EQ(Numero_erreur([&] { r2->Suivant(); }), 1);
    EXPECT_TRUE(r2->Fin());
    // Two statements in one text are refused, not the first one run alone.
    EXPECT_NE(Numero_erreur([&] { c->Requete(QStringLiteral("SELECT 1; DELETE FROM T")); }), 0);
    EXPECT_EQ(Valeur_texte(*c, QStringLiteral("SELECT count(*) FROM T")), QStringLiteral("3"));

    // Closing the connection closes its result sets: the kept statements go with them.
    auto ouvert = c->Requete(QStringLiteral("SELECT A FROM T"));
    c->Ferme();
    EXPECT_TRUE(ouvert->Fin());
    EXPECT_FALSE(c->Ouverte());
}

// A connection can be used again only while nothing broke it: closed, its base file replaced by
// another one, or its server session gone.
TEST(Connexion, VivanteTantQueRienNeLaRompt) {
    const QString fichier = testsupport::Chemin("vivante.db");
    const QString autre = testsupport::Chemin("vivante.db.autre");
    Connexion::Cree_fichier(fichier)->Execute(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    auto c = Connexion::Ouvre_fichier(fichier);
    EXPECT_TRUE(c->Vivante());
    ASSERT_TRUE(QFile::copy(fichier, autre));
    ASSERT_EQ(std::rename(QFile::encodeName(autre).constData(), QFile::encodeName(fichier).constData()), 0);
    EXPECT_FALSE(c->Vivante());
    EXPECT_TRUE(c->Ouverte());
    auto d = Connexion::Ouvre_fichier(fichier);
    EXPECT_TRUE(d->Vivante());
    d->Ferme();
    EXPECT_FALSE(d->Vivante());

    auto& serveur = testsupport::Serveur_mariadb::Instance();
    serveur.Cree_base(QStringLiteral("VIVANTE"));
    auto m = Connexion::Ouvre_odbc(serveur.Chaine_connexion(QStringLiteral("VIVANTE")));
    EXPECT_TRUE(m->Vivante());
    serveur.Sql(QStringLiteral("KILL ") + Valeur_texte(*m, QStringLiteral("SELECT CONNECTION_ID()")));
    EXPECT_NE(Numero_erreur([&] { m->Requete(QStringLiteral("SELECT 1")); }), 0);
    EXPECT_FALSE(m->Vivante());
}

TEST(SubstitutOracle, LaConnexionLaisseeSertALaProchaineOuvertureDuMemeFichier) {
    // Leaving a factory drops its connections and opening it again takes them back, as a pool of
    // the data access layer would: a stand-in's connection left with nothing running is given to
    // the next opening of the same file with the same settings. A temporary table tells a
    // connection taken back from a new one.
    const QString fichier = testsupport::Chemin("reserve.db");
    Connexion::Cree_fichier(fichier)->Execute(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    const auto Ouvre = [&](const QString& proprietaire = QStringLiteral("ORBEN")) {
        return Connexion::Ouvre_source(fichier, proprietaire, QString());
    };
    const auto Marque = [](Connexion& c) { c.Execute(QStringLiteral("CREATE TEMP TABLE MARQUE (X)")); };
    const auto Reprise = [](Connexion& c) {
        return Valeur_texte(c, QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE name = 'MARQUE'")) ==
               QLatin1String("1");
    };
    auto c = Ouvre();
    EXPECT_FALSE(Reprise(*c));
    Marque(*c);
    c.reset();
    c = Ouvre();
    EXPECT_TRUE(Reprise(*c));
    c.reset();
    // Other settings: a connection of its own.
    EXPECT_FALSE(Reprise(*Ouvre(QStringLiteral("AUTRE"))));
    c = Ouvre();
    EXPECT_TRUE(Reprise(*c));

    // Closed by its user, left in a transaction or with a result running: not kept. The
    // transaction's rows are not written.
    c->Ferme();
    c.reset();
    c = Ouvre();
    EXPECT_FALSE(Reprise(*c));
    Marque(*c);
    c->Debut_transaction();
    c->Execute(QStringLiteral("INSERT INTO T VALUES (1)"));
    c.reset();
    c = Ouvre();
    EXPECT_FALSE(Reprise(*c));
    EXPECT_EQ(Valeur_texte(*c, QStringLiteral("SELECT count(*) FROM T")), QStringLiteral("0"));
    Marque(*c);
    c->Execute(QStringLiteral("INSERT INTO T VALUES (1), (2)"));
    {
        const auto r = c->Requete(QStringLiteral("SELECT A FROM T"));
        c.reset();  // the result still running
    }
    c = Ouvre();
    EXPECT_FALSE(Reprise(*c));

    // Another file put in the place of the one it had open: that file is opened.
    const QString autre = testsupport::Chemin("reserve.db.autre");
    ASSERT_TRUE(QFile::copy(fichier, autre));
    Marque(*c);
    c->Execute(QStringLiteral("INSERT INTO T VALUES (3)"));
    c.reset();
    ASSERT_EQ(std::rename(QFile::encodeName(autre).constData(), QFile::encodeName(fichier).constData()), 0);
    c = Ouvre();
    EXPECT_FALSE(Reprise(*c));
    EXPECT_EQ(Valeur_texte(*c, QStringLiteral("SELECT count(*) FROM T")), QStringLiteral("2"));

    // A plain file (the own database) is not kept, and the program state's reset empties the
    // kept ones.
    Marque(*c);
    c.reset();
    platform::Reinitialise_etat_programme();
    EXPECT_FALSE(Reprise(*Ouvre()));
    auto f = Connexion::Ouvre_fichier(fichier);
    Marque(*f);
    f.reset();
    EXPECT_FALSE(Reprise(*Connexion::Ouvre_fichier(fichier)));
}

TEST(MotDePasse, MasqueDansLesChainesDeConnexion) {
    const struct {
        const char* chaine;
        const char* masquee;
    } cas[] = {
        {"DSN=X;UID=u;PWD=secret", "DSN=X;UID=u;PWD=****"},
        {"DRIVER={MariaDB Unicode};SERVER=s; DATABASE=b; UID=u;PWD=a b;",
         "DRIVER={MariaDB Unicode};SERVER=s; DATABASE=b; UID=u;PWD=****;"},
        {"Provider=SQLOLEDB;Data Source=s;uid=u;pwd=x;database=b;",
         "Provider=SQLOLEDB;Data Source=s;uid=u;pwd=****;database=b;"},
        {"Connect:= 'uid = u;pwd = x;database=b", "Connect:= 'uid = u;pwd = ****;database=b"},
        {"DSN=X;Password={a;b}}c};UID=u", "DSN=X;Password=****;UID=u"},
        {"DSN=X;UID=u", "DSN=X;UID=u"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(platform::Masque_mot_de_passe(QString::fromUtf8(c.chaine)), QString::fromUtf8(c.masquee)) << c.chaine;
    EXPECT_EQ(platform::Valeur_odbc(QStringLiteral("a;b}")), QStringLiteral("{a;b}}}"));
}

TEST(RequeteLisible, LesValeursALaPlaceDesMarques) {
    const struct {
        const char* sql;
        QVariantList valeurs;
        const char* lisible;
    } cas[] = {
        {"Select * from T where A = ? and B = ?",
         {QStringLiteral("L'ISLE"), 7},
         "Select * from T where A = 'L''ISLE' and B = 7"},
        {"Insert into T values(?,?,?,?)",
         {QVariant(), 2.5, QStringLiteral("C:\\"), true},
         "Insert into T values(Null,2.5,'C:\\',1)"},
        // A "?" inside a literal or a quoted name is not a mark; a mark without a value stays.
        {"Select '?', \"?\" from T where A = ? and B = ?",
         {QStringLiteral("x")},
         "Select '?', \"?\" from T where A = 'x' and B = ?"},
        {"Select ? from T", {QByteArray("abc")}, "Select <3 octets> from T"},
        {"Select ? from T", {QDateTime(QDate(2026, 3, 5), QTime(10, 11, 12))}, "Select '2026-03-05 10:11:12' from T"},
        {"Select 'a?' from T", {}, "Select 'a?' from T"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(platform::Requete_lisible(QString::fromUtf8(c.sql), c.valeurs), QString::fromUtf8(c.lisible))
            << c.sql;
}
