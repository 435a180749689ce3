#pragma once
// Transactions for the time of a block, so that no path out of it (an exception, an early return)
// leaves a transaction open or half a change written:
//
//   platform::Transaction transaction(base);   // BEGIN
//   ... statements ...
//   transaction.Valide();                      // COMMIT; without it the destructor rolls back
//
// and, inside a transaction already open, a savepoint that undoes only its own statements:
//
//   platform::Point_de_sauvegarde point(base);  // SAVEPOINT
//   ... statements ...
//   point.Valide();                             // RELEASE; without it ROLLBACK TO, then RELEASE
//
// Beginning and validating throw Erreur_base as the connection does. The destructors never throw:
// a rollback that fails there is dropped, the exception on its way out is the one that matters.
// Where the rollback itself decides what is kept (a savepoint that must take back some statements
// while the transaction goes on to its commit), the caller undoes it with Annule, which throws
// when the base refuses: nothing may then be committed as if those statements were gone.
#include <QString>

#include "platform/database/database.h"

namespace platform {

class Transaction {
public:
    explicit Transaction(Connexion& base);
    ~Transaction();
    // Commits. Called once; a commit that fails throws and the destructor still rolls back.
    void Valide();
    // Rolls back now; throws Erreur_base when the base refuses (the transaction may then still be
    // open: nothing more should be sent on the connection as part of it).
    void Annule();

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connexion& base;
    bool validee = false;
};

// A savepoint of a name of its own, so that savepoints nest. On SQLite it may also stand alone (it
// then opens and closes a transaction itself); on MariaDB it needs an open transaction.
class Point_de_sauvegarde {
public:
    explicit Point_de_sauvegarde(Connexion& base);
    ~Point_de_sauvegarde();
    void Valide();
    // ROLLBACK TO, then RELEASE, now; throws Erreur_base when the base refuses either, in which case
    // the statements since the savepoint may still be in the transaction.
    void Annule();

    Point_de_sauvegarde(const Point_de_sauvegarde&) = delete;
    Point_de_sauvegarde& operator=(const Point_de_sauvegarde&) = delete;

private:
    void Libere();

    Connexion& base;
    QString nom;
    bool valide = false;  // released or undone: nothing left for the destructor
};

}  // namespace platform
