#include "formula/formulation/formulation_query.h"

#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/system/clock.h"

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

namespace {

// The texts the bases give most ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss") read
// by position: Qt's parser makes several local date-times for each text it reads, and each one
// looks at the time zone's file again. Anything else goes to the parser, and so does a day whose
// clock changes: the parser chooses between an hour's two occurrences its own way.
std::optional<QDateTime> Date_iso(QStringView t) {
    if (t.size() != 10 && t.size() != 19) return std::nullopt;
    const auto nombre = [&](qsizetype debut, qsizetype chiffres) {
        int v = 0;
        for (qsizetype i = debut; i < debut + chiffres; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9') return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    if (t[4] != u'-' || t[7] != u'-') return std::nullopt;
    const QDate jour(nombre(0, 4), nombre(5, 2), nombre(8, 2));
    if (!jour.isValid()) return std::nullopt;
    QTime heure(0, 0);
    if (t.size() == 19) {
        if ((t[10] != u' ' && t[10] != u'T') || t[13] != u':' || t[16] != u':') return std::nullopt;
        heure = QTime(nombre(11, 2), nombre(14, 2), nombre(17, 2));
        if (!heure.isValid()) return std::nullopt;
    }
    const QDateTime debut = platform::Debut_du_jour(jour);
    if (!debut.isValid() || debut.offsetFromUtc() != platform::Debut_du_jour(jour.addDays(1)).offsetFromUtc())
        return std::nullopt;
    const QDateTime moment = t.size() == 10 ? debut : QDateTime(jour, heure);
    if (!moment.isValid() || moment.date() != jour || moment.time() != heure) return std::nullopt;
    return moment;
}

}  // namespace

std::optional<QDateTime> Date(const QVariant& valeur) {
    if (valeur.isNull()) return std::nullopt;
    if (valeur.typeId() == QMetaType::QDateTime) return valeur.toDateTime();
    if (valeur.typeId() == QMetaType::QDate) return valeur.toDate().startOfDay();
    const QString t = valeur.toString().trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (auto moment = Date_iso(t)) return moment;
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
