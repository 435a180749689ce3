#include "production/retrieval/tonnage_lines.h"

#include "platform/text/format.h"

namespace production {

QString Quantite_affichee(double tonnes) { return platform::Format_nombre(tonnes, QStringLiteral("0.000")); }

}  // namespace production
