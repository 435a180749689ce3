// The query runner: what is a query, where each statement goes, what is journaled.
#include <gtest/gtest.h>

#include "common/mariadb_server.h"
#include "common/testsupport.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/text/textfile.h"
#include "platform/ui/application.h"

using namespace foundation;
using platform::Connexion;
using platform::Resultat_ptr;

namespace {

// A stand-in base holding one table T whose only row names the base.
Connexion_ptr Base_nommee(const QString& nom) {
    auto c = Connexion::Ouvre_substitut_oracle(testsupport::Chemin(nom + ".db"), QStringLiteral("ORBEN"));
    c->Execute(QStringLiteral("CREATE TABLE T (NOM VARCHAR(20))"));
    c->Execute(QStringLiteral("INSERT INTO T VALUES (?)"), {nom});
    return c;
}

QString Nom_lu(const Resultat_ptr& r) {
    return r ? r->Valeur(QStringLiteral("NOM")).toString() : QStringLiteral("<rien>");
}

QStringList Lignes_journal() { return platform::Lit_lignes_windows(Chemin_journal()).value_or(QStringList()); }

void Mode_debogage() {
    mode_debogage = true;
    repertoire_journal = testsupport::Dossier_test();
}

}  // namespace

TEST(ExecuteRequete, RequeteOuInstruction) {
    const struct {
        const char* texte;
        bool requete;
    } cas[] = {
        {"SELECT * FROM T", true},
        {"   select * from T", true},
        {"Select\tNOM from T", true},
        {"SHOW TABLES", true},
        {"  show databases", true},
        {"WITH X AS (SELECT 1) SELECT * FROM X", false},
        {"(SELECT 1)", false},
        {"INSERT INTO T SELECT * FROM T", false},
        {"SELEC", false},
        {"", false},
    };
    for (const auto& c : cas) EXPECT_EQ(Est_requete_selection(QString::fromUtf8(c.texte)), c.requete) << c.texte;
}

TEST(ExecuteRequete, ChoixDeLaConnexion) {
    connexion_usines = Base_nommee(QStringLiteral("USINES"));
    OraDatabaseOrig = Base_nommee(QStringLiteral("ORIG"));
    OraDatabaseOrigEtiq = Base_nommee(QStringLiteral("ETIQ"));
    auto autre = Base_nommee(QStringLiteral("AUTRE"));
    parametres_connexion_usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
    const QString q = QStringLiteral("  select NOM from T");
    Resultat_ptr r;

    EXPECT_TRUE(Execute_requete(q, nullptr, &r));
    EXPECT_EQ(Nom_lu(r), QStringLiteral("USINES"));
    Execute_requete(q, autre, &r);
    EXPECT_EQ(Nom_lu(r), QStringLiteral("AUTRE"));
    // A variable that holds nothing is no connection: the own database, not the formulation.
    Execute_requete(q, OraDatabaseGescom, &r);
    EXPECT_EQ(Nom_lu(r), QStringLiteral("USINES"));

    Execute_requete(q, nullptr, &r, true);
    EXPECT_EQ(Nom_lu(r), QStringLiteral("ORIG"));
    Execute_requete(q, autre, &r, true);
    EXPECT_EQ(Nom_lu(r), QStringLiteral("AUTRE"));
    OraDatabaseOrig.reset();
    Execute_requete(q, nullptr, &r, true);
    EXPECT_EQ(Nom_lu(r), QStringLiteral("ETIQ"));
    EXPECT_EQ(Execute_requete(QStringLiteral("update ORBEN.T set NOM = 'ETIQ2'"), nullptr, true), 1);
    Execute_requete(q, OraDatabaseOrigEtiq, &r);
    EXPECT_EQ(Nom_lu(r), QStringLiteral("ETIQ2"));

    // A factory not fed by the formulation schema: nothing runs, not even a faulty statement.
    parametres_connexion_usine.TYPE_ORIGINE = QStringLiteral("TEXTE");
    r = OraDatabaseOrigEtiq->Requete(q);
    EXPECT_TRUE(Execute_requete(q, nullptr, &r, true));
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(Execute_requete(QStringLiteral("delete from ABSENTE"), nullptr, true), 0);
    Execute_requete_lignes(QStringLiteral("delete from ABSENTE"), {}, nullptr, 1, true);
}

TEST(ExecuteRequete, EcrituresSansConnexionSelonLeMode) {
    connexion_usines = Base_nommee(QStringLiteral("USINES"));
    base_usines = Base_nommee(QStringLiteral("FICHIER"));
    auto lu = [](const Connexion_ptr& c) {
        return c->Requete(QStringLiteral("SELECT NOM FROM T"))->Valeur(0).toString();
    };

    configuration_site.base_usines_access = true;
    EXPECT_EQ(Execute_requete(QStringLiteral("UPDATE T SET NOM = 'modifié'")), 1);
    EXPECT_EQ(lu(base_usines), QStringLiteral("modifié"));
    EXPECT_EQ(lu(connexion_usines), QStringLiteral("USINES"));

    configuration_site.base_usines_access = false;
    EXPECT_EQ(Execute_requete(QStringLiteral("UPDATE T SET NOM = 'L''ISLE'")), 1);
    EXPECT_EQ(lu(connexion_usines), QStringLiteral("L'ISLE"));
    EXPECT_EQ(lu(base_usines), QStringLiteral("modifié"));

    // WITH and "(" are executed, not opened: the form that opens a result set refuses them (it
    // would drop the count of a statement that writes), the one that executes runs them.
    Resultat_ptr r = connexion_usines->Requete(QStringLiteral("SELECT 1"));
    try {
        Execute_requete(QStringLiteral("WITH X AS (SELECT 1) SELECT * FROM X"), connexion_usines, &r);
        FAIL() << "instruction exécutée comme une requête";
    } catch (const platform::Erreur_base& e) {
        EXPECT_EQ(e.numero, erreur_instruction_sans_compte);
    }
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(Execute_requete(QStringLiteral("WITH X AS (SELECT 1) SELECT * FROM X"), connexion_usines), 0);
}

// A write that must touch one row: another count is a failure, told as a failing statement is, and
// undone with the transaction it runs in.
TEST(ExecuteRequete, LignesEcritesVerifiees) {
    connexion_usines = Base_nommee(QStringLiteral("USINES"));
    configuration_site.base_usines_access = false;
    Execute_requete_lignes(QStringLiteral("UPDATE T SET NOM = ? WHERE NOM = ?"),
                           {QStringLiteral("A"), QStringLiteral("USINES")}, connexion_usines);
    const QString absente = QStringLiteral("UPDATE T SET NOM = ? WHERE NOM = ?");
    try {
        Execute_requete_lignes(absente, {QStringLiteral("B"), QStringLiteral("ABSENT")}, connexion_usines);
        FAIL() << "une écriture sans ligne passe pour faite";
    } catch (const platform::Erreur_base& e) {
        EXPECT_EQ(e.numero, erreur_lignes_inattendues);
        EXPECT_EQ(e.description,
                  QStringLiteral("L'instruction a écrit 0 ligne(s) au lieu de 1 : UPDATE T SET NOM = 'B' WHERE NOM = "
                                 "'ABSENT'"));
    }
    EXPECT_THROW(connexion_usines->Execute_une_ligne(QStringLiteral("DELETE FROM T WHERE 1 = 0")),
                 platform::Erreur_base);
    connexion_usines->Execute_une_ligne(QStringLiteral("INSERT INTO T (NOM) VALUES ('C')"));
    EXPECT_THROW(Verifie_lignes(2, 1, QStringLiteral("DELETE FROM T")), platform::Erreur_base);
    Verifie_lignes(1, 1, QStringLiteral("DELETE FROM T"));
}

TEST(ExecuteRequete, JournalAvantLInstructionEtErreurAuCaller) {
    Mode_debogage();
    connexion_usines = Base_nommee(QStringLiteral("USINES"));
    // Bound values: the journal shows them in place, the base gets them as they are.
    const QString nom = QStringLiteral("O'NEIL\\");
    Execute_requete(QStringLiteral("INSERT INTO T (NOM) VALUES (?)"), {nom});
    EXPECT_TRUE(
        Lignes_journal().last().endsWith(QStringLiteral(" : Requète     : INSERT INTO T (NOM) VALUES ('O''NEIL\\')")))
        << Lignes_journal().last().toStdString();
    Resultat_ptr r;
    Execute_requete(QStringLiteral("SELECT count(*) FROM T WHERE NOM = ?"), {nom}, connexion_usines, &r);
    EXPECT_EQ(r->Valeur(0).toInt(), 1);

    const QString faute = QStringLiteral("DELETE FROM TABLE_ABSENTE WHERE NOM = 'x'");
    try {
        Execute_requete(faute);
        FAIL() << "l'erreur n'est pas remontée";
    } catch (const platform::Erreur_base& e) {
        EXPECT_EQ(e.numero, 1);
        EXPECT_TRUE(e.description.contains(QStringLiteral("TABLE_ABSENTE")));
    }
    const QStringList lignes = Lignes_journal();
    ASSERT_FALSE(lignes.isEmpty());
    EXPECT_TRUE(lignes.last().endsWith(QStringLiteral(" : Requète     : ") + faute)) << lignes.last().toStdString();

    // With no own database open, the statement still reaches the caller as an error.
    connexion_usines.reset();
    EXPECT_THROW(Execute_requete(QStringLiteral("SELECT 1")), platform::Erreur_base);
}

TEST(ExecuteRequete, TexteOuNull) {
    EXPECT_EQ(Renvoie_texte_ou_null(QString()), QStringLiteral("Null"));
    EXPECT_EQ(Renvoie_texte_ou_null(QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(Renvoie_texte_ou_null(QStringLiteral("L'ISLE")), QStringLiteral("L'ISLE"));
    auto c = Base_nommee(QStringLiteral("B"));
    EXPECT_EQ(Execute_requete_oo4o(QStringLiteral("UPDATE T SET NOM = 'x'"), c), 1);
    EXPECT_EQ(Execute_requete_oo4o(QStringLiteral("UPDATE ABSENTE SET NOM = 'x'"), c), -1);
}

// The factory production base on MariaDB: SHOW through the runner, the MySQL connection text, and
// the bounded reconnection of Execute_requete_recup.
TEST(ExecuteRequeteRecup, MariaDB) {
    Mode_debogage();
    auto& serveur = testsupport::Serveur_mariadb::Instance();
    serveur.Cree_base(QStringLiteral("PROD"));
    serveur.Sql(QStringLiteral("CREATE TABLE EXPORT_FABRICATION (NUMERO INT, CODE VARCHAR(20));"
                               "INSERT INTO EXPORT_FABRICATION VALUES (1, 'L''ISLE');"),
                QStringLiteral("PROD"));

    ASSERT_TRUE(Ouverture_connexion_ado(AdoConnectionRecupUsine, serveur.Serveur(), serveur.Utilisateur(),
                                        serveur.Mot_de_passe(), QStringLiteral("PROD"), false, true));
    EXPECT_FALSE(Lignes_journal().join('\n').contains(serveur.Mot_de_passe()));

    Resultat_ptr r;
    Execute_requete(QStringLiteral("SHOW TABLES"), AdoConnectionRecupUsine, &r);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Valeur(0).toString().toUpper(), QStringLiteral("EXPORT_FABRICATION"));

    // A statement that writes is refused before it runs: its count of rows would be lost. One over
    // whatever rows match goes through the form without a count.
    try {
        Execute_requete_recup(QStringLiteral("UPDATE EXPORT_FABRICATION SET CODE = 'é€' WHERE NUMERO = 1"), nullptr,
                              &r);
        FAIL() << "l'écriture est passée";
    } catch (const platform::Erreur_base& e) {
        EXPECT_EQ(e.numero, erreur_instruction_sans_compte);
    }
    EXPECT_EQ(serveur.Sql(QStringLiteral("SELECT CODE FROM EXPORT_FABRICATION"), QStringLiteral("PROD")),
              QStringLiteral("L'ISLE\n"));
    Execute_requete_recup_sans_compte(QStringLiteral("UPDATE EXPORT_FABRICATION SET CODE = ? WHERE NUMERO = 1"),
                                      {QStringLiteral("é€")});
    // A query that finds no row gives a result set at its end.
    EXPECT_TRUE(
        Execute_requete_recup(QStringLiteral("SELECT 1 FROM EXPORT_FABRICATION WHERE NUMERO = 0"), nullptr, &r));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->Fin());

    // A lost connection is opened again as it was opened (same database), and the read succeeds.
    AdoConnectionRecupUsine->Ferme();
    EXPECT_TRUE(Execute_requete_recup(QStringLiteral("SELECT CODE FROM EXPORT_FABRICATION"), nullptr, &r));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Valeur(QStringLiteral("code")).toString(), QStringLiteral("é€"));
    EXPECT_EQ(serveur.Sql(QStringLiteral("SELECT CHAR_LENGTH(CODE) FROM EXPORT_FABRICATION"), QStringLiteral("PROD")),
              QStringLiteral("2\n"));
    // The connection opened again reads a bound value, and a backslash in a quoted text as itself.
    EXPECT_TRUE(Execute_requete_recup(QStringLiteral("SELECT NUMERO FROM EXPORT_FABRICATION WHERE CODE = ?"),
                                      {QStringLiteral("é€")}, nullptr, &r));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Valeur(0).toInt(), 1);
    EXPECT_TRUE(Execute_requete_recup(QStringLiteral("SELECT 'C:\\'"), nullptr, &r));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Valeur(0).toString(), QStringLiteral("C:\\"));

    // A faulty statement: three attempts, two reconnections, then the error to the caller.
    const auto avant = Lignes_journal().filter(QStringLiteral("env.OpenConnection")).size();
    try {
        Execute_requete_recup(QStringLiteral("SELECT * FROM TABLE_ABSENTE"), nullptr, &r);
        FAIL() << "l'erreur n'est pas remontée";
    } catch (const platform::Erreur_base& e) {
        EXPECT_EQ(e.numero, 1146);
    }
    EXPECT_EQ(Lignes_journal().filter(QStringLiteral("env.OpenConnection")).size() - avant,
              tentatives_requete_recup - 1);
    EXPECT_TRUE(AdoConnectionRecupUsine->Ouverte());
}

TEST(ExecuteRequeteRecup, ReconnexionAvecLesReglagesDeLUsine) {
    // Never opened: the factory's settings (MySQL form, its database); an unreachable server ends in
    // the error after the openers' messages.
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
    auto& p = parametres_connexion_usine;
    p.FORMAT_RECUP_USINE = QStringLiteral("MYSQL");
    const testsupport::Port_ferme ferme;
    p.DSN_RECUP_USINE = QStringLiteral("127.0.0.1;PORT=%1").arg(ferme.Numero());
    p.UID_RECUP_USINE = QStringLiteral("u");
    p.PWD_RECUP_USINE = QStringLiteral("secret");
    p.BASE_RECUP_USINE = QStringLiteral("PROD");
    testsupport::Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_THROW(Execute_requete_recup(QStringLiteral("SELECT 1"), nullptr, nullptr, true), platform::Erreur_base);
    const QString attendu = QStringLiteral("Impossible d'ouvrir la base de ") + p.DSN_RECUP_USINE +
                            QStringLiteral(",\nContrôlez cette entrée !");
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList({attendu, attendu, attendu}));
}
