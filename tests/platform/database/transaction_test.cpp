// The transaction and savepoint guards on an SQLite file and on MariaDB.
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/mariadb_server.h"
#include "common/testsupport.h"
#include "platform/database/database.h"
#include "platform/database/recording_connection.h"
#include "platform/database/transaction.h"

using platform::Connexion;
using platform::Point_de_sauvegarde;
using platform::Transaction;

namespace {

QStringList Codes(Connexion& c) {
    QStringList codes;
    auto r = c.Requete(QStringLiteral("SELECT CODE FROM LOT ORDER BY CODE"));
    for (; !r->Fin(); r->Suivant()) codes << r->Valeur(0).toString();
    return codes;
}

void Ajoute(Connexion& c, int code) { c.Execute(QStringLiteral("INSERT INTO LOT (CODE) VALUES (?)"), {code}); }

// What every engine must do with the guards. `autre` is a second connection to the same base:
// it sees only what was committed.
void Gardes(Connexion& c, Connexion& autre) {
    c.Execute(QStringLiteral("CREATE TABLE LOT (CODE INTEGER)"));

    // Validated: the rows are there for everyone.
    {
        Transaction transaction(c);
        Ajoute(c, 1);
        Ajoute(c, 2);
        transaction.Valide();
    }
    EXPECT_EQ(Codes(autre), (QStringList{"1", "2"}));

    // An exception before Valide: nothing of the block stays, and the connection takes new work.
    try {
        Transaction transaction(c);
        Ajoute(c, 3);
        c.Execute(QStringLiteral("DELETE FROM LOT WHERE CODE = 1"));
        throw std::runtime_error("interrompu");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(Codes(c), (QStringList{"1", "2"}));
    // A failing statement ends the block the same way.
    EXPECT_THROW(
        {
            Transaction transaction(c);
            Ajoute(c, 4);
            c.Execute(QStringLiteral("INSERT INTO ABSENTE VALUES (1)"));
            transaction.Valide();
        },
        platform::Erreur_base);
    EXPECT_EQ(Codes(autre), (QStringList{"1", "2"}));

    // Savepoints: one undone keeps what the transaction did before it, one released keeps its
    // rows, and they nest.
    {
        Transaction transaction(c);
        Ajoute(c, 5);
        try {
            Point_de_sauvegarde point(c);
            Ajoute(c, 6);
            c.Execute(QStringLiteral("DELETE FROM LOT WHERE CODE = 2"));
            throw std::runtime_error("annulé");
        } catch (const std::runtime_error&) {}
        {
            Point_de_sauvegarde exterieur(c);
            Ajoute(c, 7);
            {
                Point_de_sauvegarde interieur(c);
                Ajoute(c, 8);
            }  // not validated: undone
            exterieur.Valide();
        }
        EXPECT_EQ(Codes(c), (QStringList{"1", "2", "5", "7"}));
        // Undone on purpose, the savepoint's rows go and the transaction goes on.
        {
            Point_de_sauvegarde point(c);
            Ajoute(c, 11);
            point.Annule();
        }
        Ajoute(c, 12);
        transaction.Valide();
    }
    EXPECT_EQ(Codes(autre), (QStringList{"1", "2", "5", "7", "12"}));
    c.Execute(QStringLiteral("DELETE FROM LOT WHERE CODE = 12"));
    // A transaction rolled back on purpose.
    {
        Transaction transaction(c);
        Ajoute(c, 13);
        transaction.Annule();
    }
    EXPECT_EQ(Codes(autre), (QStringList{"1", "2", "5", "7"}));

    // A transaction whose connection closed under it: the destructor's rollback fails and is dropped.
    EXPECT_NO_THROW({
        Transaction transaction(c);
        Ajoute(c, 9);
        c.Ferme();
    });
    EXPECT_EQ(Codes(autre), (QStringList{"1", "2", "5", "7"}));
}

}  // namespace

TEST(Transactions, FichierSqlite) {
    const QString chemin = testsupport::Chemin("lots.db");
    auto c = Connexion::Cree_fichier(chemin);
    auto autre = Connexion::Ouvre_fichier(chemin);
    Gardes(*c, *autre);

    // Alone, a savepoint is a transaction of its own on SQLite.
    {
        Point_de_sauvegarde point(*autre);
        Ajoute(*autre, 10);
    }
    EXPECT_EQ(Codes(*autre), (QStringList{"1", "2", "5", "7"}));
}

TEST(Transactions, MariaDB) {
    auto& serveur = testsupport::Serveur_mariadb::Instance();
    serveur.Cree_base(QStringLiteral("LOTS"));
    auto c = Connexion::Ouvre_odbc(serveur.Chaine_connexion(QStringLiteral("LOTS")));
    auto autre = Connexion::Ouvre_odbc(serveur.Chaine_connexion(QStringLiteral("LOTS")));
    Gardes(*c, *autre);
    EXPECT_EQ(serveur.Sql(QStringLiteral("SELECT CODE FROM LOT ORDER BY CODE"), QStringLiteral("LOTS")),
              QStringLiteral("1\n2\n5\n7\n"));
}

// A base that refuses to roll back to a savepoint: Annule says so, and the rows written since the
// savepoint are still in the transaction (so the caller must not commit it as if they were gone);
// the destructor then tries nothing more.
TEST(Transactions, RetourAuPointDeSauvegardeRefuse) {
    auto fichier = Connexion::Cree_fichier(testsupport::Chemin("lots.db"));
    fichier->Execute(QStringLiteral("CREATE TABLE LOT (CODE INTEGER)"));
    auto serveur = std::make_shared<platform::Connexion_enregistreuse>(fichier, QStringLiteral("SQLite"));
    serveur->Refuse(QStringLiteral("rollback to"));
    Transaction transaction(*serveur);
    Ajoute(*serveur, 1);
    {
        Point_de_sauvegarde point(*serveur);
        Ajoute(*serveur, 2);
        EXPECT_THROW(point.Annule(), platform::Erreur_base);
    }
    EXPECT_EQ(Codes(*serveur), (QStringList{"1", "2"}));
    EXPECT_EQ(serveur->Textes().filter(QStringLiteral("ROLLBACK TO")).size(), 1);
}
