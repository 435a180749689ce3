#include "platform/database/transaction.h"

#include <atomic>

namespace platform {

Transaction::Transaction(Connexion& b) : base(b) { base.Debut_transaction(); }

Transaction::~Transaction() {
    if (validee) return;
    try {
        base.Annule_transaction();
    } catch (...) {}
}

void Transaction::Valide() {
    base.Valide_transaction();
    validee = true;
}

void Transaction::Annule() {
    validee = true;  // tried once: the destructor does not try again
    base.Annule_transaction();
}

namespace {
std::atomic<long> compteur_points{0};

// Oracle keeps a savepoint until the transaction ends and has no statement to release it.
bool Sans_liberation(const Connexion& base) {
    return base.Nom_sgbd().contains(QLatin1String("Oracle"), Qt::CaseInsensitive);
}
}  // namespace

Point_de_sauvegarde::Point_de_sauvegarde(Connexion& b)
    : base(b), nom(QStringLiteral("point_%1").arg(++compteur_points)) {
    base.Execute_sans_compte(QStringLiteral("SAVEPOINT ") + nom);
}

Point_de_sauvegarde::~Point_de_sauvegarde() {
    if (valide) return;
    try {
        base.Execute_sans_compte(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nom);
        Libere();
    } catch (...) {}
}

void Point_de_sauvegarde::Valide() {
    Libere();
    valide = true;
}

void Point_de_sauvegarde::Annule() {
    valide = true;  // tried once: the destructor does not try again
    base.Execute_sans_compte(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nom);
    Libere();
}

void Point_de_sauvegarde::Libere() {
    if (!Sans_liberation(base)) base.Execute_sans_compte(QStringLiteral("RELEASE SAVEPOINT ") + nom);
}

}  // namespace platform
