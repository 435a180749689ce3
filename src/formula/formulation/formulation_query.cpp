#include "formula/formulation/formulation_query.h"

#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"

namespace formula {

QString Table_orben(const QString& table) {
    const QString proprietaire = factories::usine.UID_ORIGINE.trimmed();
    return proprietaire.isEmpty() ? table : proprietaire + QLatin1Char('.') + table;
}

QString Litteral(const QString& texte) {
    QString t = texte;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

platform::Resultat_ptr Lit_formulation(const QString& requete, const platform::Connexion_ptr& base) {
    return Lit_formulation(requete, QVariantList{}, base);
}

bool Execute_formulation(const QString& instruction, const platform::Connexion_ptr& base) {
    return Execute_formulation(instruction, QVariantList{}, base);
}

platform::Resultat_ptr Lit_formulation(const QString& requete, const QVariantList& valeurs,
                                       const platform::Connexion_ptr& base) {
    const platform::Connexion_ptr cible = base ? base : foundation::OraDatabaseOrig;
    if (!cible || !cible->Ouverte()) {
        foundation::Ecrit_journal(QStringLiteral("Base de formulation non ouverte : ") + requete);
        return nullptr;
    }
    try {
        platform::Resultat_ptr r;
        if (valeurs.isEmpty())
            foundation::Execute_requete(requete, cible, &r);
        else
            foundation::Execute_requete(requete, valeurs, cible, &r);
        return r;
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") +
                                  e.description);
        return nullptr;
    }
}

bool Execute_formulation(const QString& instruction, const QVariantList& valeurs, const platform::Connexion_ptr& base) {
    const platform::Connexion_ptr cible = base ? base : foundation::OraDatabaseOrig;
    if (!cible || !cible->Ouverte()) {
        foundation::Ecrit_journal(QStringLiteral("Base de formulation non ouverte : ") + instruction);
        return false;
    }
    try {
        return valeurs.isEmpty() ? foundation::Execute_requete(instruction, cible)
                                 : foundation::Execute_requete(instruction, valeurs, cible);
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") +
                                  e.description);
        return false;
    }
}

QString Texte(const QVariant& valeur) { return valeur.isNull() ? QString() : valeur.toString(); }

std::optional<QDateTime> Date(const QVariant& valeur) {
    if (valeur.isNull()) return std::nullopt;
    if (valeur.typeId() == QMetaType::QDateTime) return valeur.toDateTime();
    if (valeur.typeId() == QMetaType::QDate) return valeur.toDate().startOfDay();
    const QString t = valeur.toString().trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd",
                          "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

platform::Connexion_ptr Base_etiquettes() {
    if (foundation::OraDatabaseOrigEtiq && foundation::OraDatabaseOrigEtiq->Ouverte())
        return foundation::OraDatabaseOrigEtiq;
    return foundation::OraDatabaseOrig;
}

}  // namespace formula
