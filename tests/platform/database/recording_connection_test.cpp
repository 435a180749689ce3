/*
 * Checks a connection that records the text of each statement and relays it to a file-backed
 * substitute, by comparing the recorded texts with the rows that really reach the substitute. One
 * recorder serves both a normal run and a simulated server stop, so the second part relies on the
 * row the first one committed.
 */
#include "platform/database/recording_connection.h"

#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "platform/database/transaction.h"

using namespace platform;

TEST(ConnexionEnregistreuse, EnregistreRelaieEtSArrete) {
    auto substitut = Connexion::Cree_fichier(testsupport::Chemin(QStringLiteral("SUBSTITUT.DB")));
    substitut->Execute(QStringLiteral("CREATE TABLE T (A TEXT PRIMARY KEY, B INTEGER)"));
    auto serveur = std::make_shared<Connexion_enregistreuse>(substitut);
    EXPECT_EQ(serveur->Nom_sgbd(), QStringLiteral("Microsoft SQL Server"));
    {
        Transaction t(*serveur);
        // The record shows bound values as literals, the quote doubled: l'un becomes 'l''un'.
        serveur->Execute(QStringLiteral("insert T values (?, ?)"), {QStringLiteral("l'un"), 1});
        // A stored procedure is recorded, not relayed.
        serveur->Execute(QStringLiteral("Execute BASE.dbo.procedure @A = ?"), {QStringLiteral("x")});
        t.Valide();
    }
    {
        // Valide is not called here, so the guard's destructor sends the ROLLBACK: 'deux' stays in
        // the record but not in the table.
        Transaction t(*serveur);
        serveur->Execute(QStringLiteral("insert T values ('deux', 2)"));
    }
    EXPECT_EQ(serveur->Textes(),
              (QStringList{"BEGIN TRANSACTION", "insert T values ('l''un', 1)", "Execute BASE.dbo.procedure @A = 'x'",
                           "COMMIT TRANSACTION", "BEGIN TRANSACTION", "insert T values ('deux', 2)",
                           "ROLLBACK TRANSACTION"}));
    EXPECT_EQ(testsupport::Lignes(substitut, QStringLiteral("SELECT * FROM T")), QStringList{"l'un|1"});

    // A server that stops: that statement and every later one fail, the open transaction is gone.
    serveur->Efface();
    // The guard's BEGIN TRANSACTION counts too: it is 1, the delete 2, and the insert 3 fails.
    serveur->Arrete_a(3);
    try {
        Transaction t(*serveur);
        serveur->Execute(QStringLiteral("delete T where B = 1"));
        serveur->Execute(QStringLiteral("insert T values ('trois', 3)"));
        FAIL() << "le serveur arrêté a répondu";
    } catch (const Erreur_base& e) {
        EXPECT_TRUE(e.description.contains(QStringLiteral("liaison de communication")));
    }
    EXPECT_THROW(serveur->Requete(QStringLiteral("select * from T")), Erreur_base);
    // The delete had matched this row, so finding it again proves the substitute's transaction was
    // undone.
    EXPECT_EQ(testsupport::Lignes(substitut, QStringLiteral("SELECT * FROM T")), QStringList{"l'un|1"});
    EXPECT_EQ(serveur->Textes().size(), 4);

    // Without a relay nothing runs; a query gives no row.
    Connexion_enregistreuse seule;
    EXPECT_TRUE(seule.Requete(QStringLiteral("select * from T"))->Fin());
    EXPECT_EQ(seule.Textes(), QStringList{"select * from T"});
}
