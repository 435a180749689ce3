/*
 * Builds the two marks of a label version, reads them back from received bytes to tell whole
 * labels from cut ones, and isolates the bytes a place gained since it was last read.
 */
#include "label_delivery/sending/label_month.h"

#include <QRegularExpression>

namespace mois_etiquettes {

QString Marque_debut(const QString& code, int version) { return QStringLiteral("REV%1N%2Z").arg(code).arg(version); }
QString Marque_fin(const QString& code, int version) { return QStringLiteral("FIN%1N%2Z").arg(code).arg(version); }

Marques Lit_marques(const QByteArray& octets) {
    // The code group also accepts N, so greedy matching splits at the last N that fits:
    // "REVE33001ENN1Z" gives code E33001EN, version 1.
    static const QRegularExpression marque(QStringLiteral("(REV|FIN)([A-Z0-9]+)N([0-9]+)Z"));
    const QString texte = QString::fromLatin1(octets);
    Marques m;
    std::vector<std::pair<QString, int>> ouvertes;
    for (auto it = marque.globalMatch(texte); it.hasNext();) {
        const auto r = it.next();
        const std::pair<QString, int> e{r.captured(2), r.captured(3).toInt()};
        if (r.captured(1) == QLatin1String("REV")) {
            ouvertes.push_back(e);
            continue;
        }
        const auto o = std::find(ouvertes.begin(), ouvertes.end(), e);
        if (o == ouvertes.end()) continue;
        ouvertes.erase(o);
        m.entieres.push_back(e);
    }
    // Start marks left unpaired: REVE22001N1Z, REVE22001N2Z, FINE22001N2Z gives version 2 whole
    // and version 1 cut.
    m.coupees = ouvertes;
    return m;
}

bool Nom_visible(const QString& nom) {
    return !nom.startsWith(QLatin1Char('.')) && !nom.startsWith(QLatin1String("pirandel-")) &&
           !nom.endsWith(QLatin1String(".part")) && nom.compare(QLatin1String("TOTO.TXT"), Qt::CaseInsensitive) != 0 &&
           !nom.contains(QLatin1Char('/'));
}

QByteArray Nouveau(const QByteArray& avant, const QByteArray& apres) {
    if (apres.startsWith(avant)) return apres.mid(avant.size());
    // What is left of it (a file put back as it was before a send that did not deliver): nothing new.
    if (avant.startsWith(apres)) return {};
    // Neither content continues the other, so a rewritten file counts as new throughout, including
    // labels it already held.
    return apres;
}

}  // namespace mois_etiquettes
