/*
 * Marks a formula version as produced by running an anonymous PL/SQL block that calls the base's
 * package, and judges the outcome by reading the production date back. Before writing, it looks
 * for a version already recorded, in which case no block is run. Each step is journaled, and
 * message boxes appear only outside the automatic transfer mode.
 */
#include "formula/formulation/production_validation.h"

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/formulation/versions.h"
#include "foundation/services/date_helpers.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/ui/messages.h"

namespace formula {

// For formula 12, version 3 and no date, the call reads "f_dt_pd_set(12,3)" after the owner and
// package names. RC is there because PL/SQL does not allow a function to be called as a bare
// statement; its value is not read.
QString Bloc_date_production(int32_t formule, int32_t version_interne, const QDate& date) {
    QString bloc = QStringLiteral("Declare RC number;") + QStringLiteral("begin RC := ") +
                   factories::usine.UID_ORIGINE.trimmed() + QStringLiteral(".pck_st_pfo.f_dt_pd_set(") +
                   QString::number(formule) + QLatin1Char(',') + QString::number(version_interne);
    // An invalid date leaves the third argument out altogether, rather than passing a Null, so the
    // package applies its two-argument form.
    if (date.isValid()) bloc += QLatin1Char(',') + foundation::Formate_to_date(date);
    return bloc + QStringLiteral(");end;");
}

bool Valide_formule_en_production(int32_t formule, int32_t version_interne, const QDate& date) {
    foundation::Ecrit_journal(QStringLiteral("Avant de valider la formule ") + QString::number(formule) +
                              QStringLiteral(" version ") + QString::number(version_interne) +
                              QStringLiteral(" en production..."));
    // The marker date needs the check limited to this one version: the wider search keeps only
    // production dates of the last 180 days and would not find a row dated 01/01/2000.
    const bool sans_production = date == Date_sans_production();
    bool resultat = false;
    const int32_t deja = Renvoie_version_validee(formule, version_interne, sans_production);
    if (deja != 0) {
        foundation::Ecrit_journal(QStringLiteral("Elle était déjà validée..."));
        if (deja > version_interne) {
            if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE)
                platform::MsgBox(QStringLiteral("ATTENTION, la version ") + QString::number(version_interne) +
                                 QStringLiteral(" de la formule ") + QString::number(formule) +
                                 QStringLiteral(" ne peut être validée car la version précédente (") +
                                 QString::number(deja) + QStringLiteral(") a déjà été envoyée !"));
            resultat = false;
        } else {
            resultat = true;
        }
    } else {
        foundation::Ecrit_journal(QStringLiteral("Elle n'est pas déjà validée..."));
        const QString bloc = Bloc_date_production(formule, version_interne, date);
        foundation::Ecrit_journal(QStringLiteral("Je lance la requète : ") + bloc);
        // A block that does not run, or after which the date cannot be read back, is a failure:
        // the version must not count as in production. One that does not run at all is said.
        if (Execute_formulation(bloc))
            resultat = Renvoie_version_validee(formule, version_interne, sans_production) != 0;
        else if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE)
            platform::MsgBox(QStringLiteral("Problème de mise à jour de date de production dans ORBEN !"));
    }
    foundation::Ecrit_journal(QStringLiteral("Formule validée en production !"));
    return resultat;
}

}  // namespace formula
