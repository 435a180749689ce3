#pragma once
// How a formula sent to the factory's production system stands in that system's import tables
// (IMPORT_FORMULE, IMPORT_FORMULE_COMP, written by the formula senders): the day it was sent,
// whether the production system has taken it yet, and its components. Read only, on the factory's
// production-base connection; code and version are bound.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace production {

// The name (IF_LIB) of the first row of that management code; empty when none or unreadable.
QString Nom_formule_qir(const QString& code);

// "Pas encore récupéré" while the state is below 10, else "Déja récupéré".
QString Etat_qir(const QVariant& etat);
// A percentage as stored (a comma or a point), shown with a point and three decimals.
QString Pourcentage_qir(const QVariant& pourcentage);

struct Formule_qir {
    QString date;                         // IF_DATE
    QString etat;                         // Etat_qir
    std::vector<QStringList> composants;  // number, code, name, percentage
};

// "&Afficher": the checks (a code, a version), the header row, then the components. Nothing when a
// check or the header's query fails or the version is not there (the user has been told); a
// failed component query gives the header with no component.
std::optional<Formule_qir> Lit_formule_qir(const QString& code, const QString& version);

}  // namespace production
