#pragma once
// The short text builders the formula documents and the printed sheets lay their lines out with:
// tabs, blanks and rules of a given count, texts framed to a width, numbers and dates by mask.
#include <QDateTime>
#include <QString>
#include <algorithm>

#include "formula/record/formula_record.h"
#include "foundation/services/text_helpers.h"
#include "platform/text/format.h"

namespace formats::mise_en_page {

inline QString T(int n) { return QString(n, QLatin1Char('\t')); }
inline QString B(int n) { return QString(n, QLatin1Char(' ')); }
inline QString D(int n) { return QString(n, QLatin1Char('-')); }
inline QString L(const QString& x, int n) { return foundation::Cadre_gauche(x, int16_t(std::max(n, 0))); }
inline QString R(const QString& x, int n) { return foundation::Cadre_droite(x, int16_t(std::max(n, 0))); }
inline QString C(const QString& x, int n) { return foundation::Centre_texte(x, int16_t(n)); }
inline QString F(double x, const QString& masque) { return platform::Format_nombre(x, masque); }
inline QString Fd(const QDateTime& d, const QString& masque) { return platform::Format_date(d, masque); }

inline const QString m3 = QStringLiteral("###0.000");
inline const QString m4 = QStringLiteral("##0.0000");

// "number/version" as the sheets head a formula.
inline QString Numero_version(const formula::Type_formule& f) {
    return QString::number(f.numero) + QLatin1Char('/') + QString::number(f.indice_version);
}

}  // namespace formats::mise_en_page
