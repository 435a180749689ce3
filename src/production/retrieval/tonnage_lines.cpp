/*
 * Turns a tonnage line into the reading kept for a later comparison, and into the French wording
 * shown to the user.
 */
#include "production/retrieval/tonnage_lines.h"

#include "factories/record/factory_record.h"
#include "platform/text/format.h"

namespace production {

Releve_lot Releve_de(const Ligne_tonnage& t) { return {t.code_usine.trimmed(), t.version, t.date, t.tonnes}; }

QString Quantite_affichee(double tonnes) { return platform::Format_nombre(tonnes, QStringLiteral("0.000")); }

QString Genre_code() {
    return factories::usine.SAISIE_CODE_USINE ? QStringLiteral("code usine ") : QStringLiteral("code gestion ");
}

// Three leading spaces set the detail apart from the text before it; the tonnes go through CStr,
// not through Quantite_affichee's three decimals.
QString Detail_tonnage(int32_t version, const QDate& jour, double tonnes) {
    return QStringLiteral("   (version ") + QString::number(version) + QStringLiteral(", fabriquée le ") +
           jour.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" pour ") + platform::CStr(tonnes) +
           QStringLiteral(" tonnes)");
}

}  // namespace production
