#include "platform/system/file_names.h"

namespace platform {

QString Nom_fichier_nettoye(const QString& nom) {
    QString resultat = nom;
    for (QChar& c : resultat) {
        if (c.unicode() < 32 || c.unicode() == 127 || QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('_');
    }
    return resultat;
}

bool Nom_fichier_acceptable(const QString& nom) {
    return !nom.isEmpty() && nom != QLatin1String(".") && nom != QLatin1String("..") &&
           !nom.contains(QLatin1Char('/')) && !nom.contains(QLatin1Char('\\'));
}

}  // namespace platform
