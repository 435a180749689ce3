#pragma once
// A connection that records the statements sent to it, for a server that cannot run here (the SQL
// Server of a production information system): the tests read the exact text of each statement,
// with its bound values in place, and the order of the transactions.
//
// With a relay (an embedded stand-in), every plain-SQL statement also runs there, so that its effect
// can be read back; statements the stand-in cannot run (a stored procedure's "EXECUTE ...") are only
// recorded, and a query that is not relayed gives an empty result set. Without a relay nothing runs.
//
// A server that stops in the middle of a send is played by Arrete_a(n): the n-th statement (from 1)
// and every later one fail as on a lost connection; the relay's open transaction is rolled back, as
// the server does with a session that goes away. A server that refuses one kind of statement (its
// rights, a lock) is played by Refuse(debut): every statement that begins so fails, unrelayed, and
// the session goes on.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "platform/database/database.h"

namespace platform {

class Connexion_enregistreuse : public Connexion {
public:
    explicit Connexion_enregistreuse(Connexion_ptr relais = nullptr,
                                     QString nom_sgbd = QStringLiteral("Microsoft SQL Server"));

    struct Instruction {
        QString sql;
        QVariantList valeurs;
    };
    // Every statement received, in order, transactions included ("BEGIN TRANSACTION",
    // "COMMIT TRANSACTION", "ROLLBACK TRANSACTION").
    const std::vector<Instruction>& Instructions() const { return instructions; }
    // The same as texts, bound values in place (Requete_lisible).
    QStringList Textes() const;
    void Efface() { instructions.clear(); }

    void Arrete_a(int numero) { arret = numero; }
    // Statements beginning with `debut` (blanks and case aside) are refused from now on.
    void Refuse(const QString& debut) { refusees << debut; }

    std::unique_ptr<Resultat> Requete(const QString& sql) override { return Requete(sql, {}); }
    std::unique_ptr<Resultat> Requete(const QString& sql, const QVariantList& valeurs) override;

    void Debut_transaction() override;
    void Valide_transaction() override;
    void Annule_transaction() override;

    bool Ouverte() const override { return ouverte; }
    void Ferme() override { ouverte = false; }
    Moteur Moteur_base() const override { return Moteur::Odbc; }
    QString Nom_sgbd() const override { return nom_sgbd; }
    QString Chemin_fichier() const override { return {}; }
    QString Description() const override { return QStringLiteral("Connexion enregistreuse (") + nom_sgbd + ')'; }
    void Declare_proprietaire(const QString& proprietaire) override;
    QStringList Tables() override;
    QStringList Colonnes(const QString& table) override;

protected:
    long Execute_instruction(const QString& sql, const QVariantList& valeurs) override;

private:
    // Records the statement; throws when the server is stopped. True when it goes to the relay.
    bool Recoit(const QString& sql, const QVariantList& valeurs);

    Connexion_ptr relais;
    QString nom_sgbd;
    std::vector<Instruction> instructions;
    QStringList refusees;
    int arret = 0;
    bool arretee = false;
    bool ouverte = true;
    bool transaction_relayee = false;
};

}  // namespace platform
