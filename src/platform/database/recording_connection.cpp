/*
 * Plays a database connection that keeps a list of the statements it receives and passes some of
 * them to an optional relay. Queries, executions, the start of a transaction and its commit go
 * through Recoit, which checks that the connection is open, records, throws for a stopped server
 * or a refused statement, and tells whether the relay is to run the text. The rollback has its own
 * path. The flag transaction_relayee tells whether the relay holds a transaction opened from here,
 * and decides who has one to end.
 */
#include "platform/database/recording_connection.h"

namespace platform {
namespace {

// An empty, closed-ended result set: a query the relay cannot run, or with no relay.
class Resultat_vide : public Resultat {
public:
    bool Fin() const override { return true; }
    void Suivant() override {}
    // With no fields, every name or index is unknown: asking for a value throws instead of giving
    // a Null.
    QVariant Valeur(const QString& champ) const override {
        throw Erreur_base(3265, QStringLiteral("Élément introuvable : ") + champ);
    }
    QVariant Valeur(int index) const override {
        throw Erreur_base(3265, QStringLiteral("Élément introuvable : ") + QString::number(index));
    }
    bool A_champ(const QString&) const override { return false; }
    int Nb_champs() const override { return 0; }
    QString Nom_champ(int) const override { return {}; }
    void Ferme() override {}
};

// Compares the whole first word, up to a space: " exec P 1" is a call, "executed x" is not.
bool Appel_de_procedure(const QString& sql) {
    const QString debut = sql.trimmed().section(QLatin1Char(' '), 0, 0);
    return debut.compare(QLatin1String("execute"), Qt::CaseInsensitive) == 0 ||
           debut.compare(QLatin1String("exec"), Qt::CaseInsensitive) == 0;
}

}  // namespace

Connexion_enregistreuse::Connexion_enregistreuse(Connexion_ptr relais_, QString nom_sgbd_)
    : relais(std::move(relais_)), nom_sgbd(std::move(nom_sgbd_)) {}

QStringList Connexion_enregistreuse::Textes() const {
    QStringList textes;
    for (const auto& i : instructions) textes << Requete_lisible(i.sql, i.valeurs);
    return textes;
}

// The order of the steps matters: a closed connection records nothing, while a statement that
// fails by the stop or by a refusal is already in the list.
bool Connexion_enregistreuse::Recoit(const QString& sql, const QVariantList& valeurs) {
    if (!ouverte)
        throw Erreur_base(erreurs_base::connexion_fermee,
                          QStringLiteral("L'opération demandée n'est pas autorisée si l'objet est fermé."));
    instructions.push_back({sql, valeurs});
    // With arret at 3, two statements pass and the third is recorded, then fails. The count is the
    // size of the list, so Efface starts it again; 0 means no stop.
    if (arret > 0 && static_cast<int>(instructions.size()) >= arret) {
        // Done at the first failure only. Clearing the flag keeps the caller's own
        // Annule_transaction from rolling the relay back twice.
        if (!arretee && relais && transaction_relayee) {
            relais->Annule_transaction();
            transaction_relayee = false;
        }
        arretee = true;
        throw Erreur_base(-2147467259, QStringLiteral("[Microsoft][ODBC SQL Server Driver]Échec de la liaison de "
                                                      "communication (le serveur ne répond plus)"));
    }
    // Tested after the stop, which therefore wins. A refusal leaves the relay's transaction open.
    for (const QString& debut : refusees)
        if (sql.trimmed().startsWith(debut, Qt::CaseInsensitive))
            throw Erreur_base(-2147217900, QStringLiteral("Instruction refusée par le serveur : ") + sql.trimmed());
    return relais && !Appel_de_procedure(sql);
}

std::unique_ptr<Resultat> Connexion_enregistreuse::Requete(const QString& sql, const QVariantList& valeurs) {
    if (Recoit(sql, valeurs)) return relais->Requete(sql, valeurs);
    return std::make_unique<Resultat_vide>();
}

long Connexion_enregistreuse::Execute_instruction(const QString& sql, const QVariantList& valeurs) {
    if (Recoit(sql, valeurs)) return relais->Execute(sql, valeurs);
    return 0;
}

void Connexion_enregistreuse::Debut_transaction() {
    if (!Recoit(QStringLiteral("BEGIN TRANSACTION"), {})) return;
    relais->Debut_transaction();
    // Set once the relay has accepted: if it throws, there is no transaction to end later.
    transaction_relayee = true;
}

void Connexion_enregistreuse::Valide_transaction() {
    // The answer is not needed, the flag decides. If this throws for a refused commit, the flag
    // stays set and Annule_transaction can still roll the relay back.
    Recoit(QStringLiteral("COMMIT TRANSACTION"), {});
    if (!transaction_relayee) return;
    transaction_relayee = false;
    relais->Valide_transaction();
}

void Connexion_enregistreuse::Annule_transaction() {
    // Tests neither the stop nor the refusals, so it can follow a statement that failed.
    if (transaction_relayee) {
        transaction_relayee = false;
        relais->Annule_transaction();
    }
    // A stopped server has already dropped the session: nothing more reaches it.
    if (!arretee && ouverte) instructions.push_back({QStringLiteral("ROLLBACK TRANSACTION"), {}});
}

void Connexion_enregistreuse::Declare_proprietaire(const QString& proprietaire) {
    if (relais) relais->Declare_proprietaire(proprietaire);
}

QStringList Connexion_enregistreuse::Tables() { return relais ? relais->Tables() : QStringList(); }

QStringList Connexion_enregistreuse::Colonnes(const QString& table) {
    return relais ? relais->Colonnes(table) : QStringList();
}

}  // namespace platform
