#include "platform/ui/fonts.h"

#include <QFontMetricsF>
#include <QImage>

namespace platform {
namespace {

const QString sans = QStringLiteral("Liberation Sans");
const QString serif = QStringLiteral("Liberation Serif");
const QString mono = QStringLiteral("Liberation Mono");

// The Windows names and the family drawn for each, matched at the start of the name, so that
// "Arial Narrow" or "Times New Roman Bold" find their family too.
struct Substitution {
    const char* debut;
    const QString& famille;
};
const Substitution substitutions[] = {
    {"arial", sans},           {"helvetica", sans},         {"ms sans serif", sans},   {"microsoft sans serif", sans},
    {"times", serif},          {"ms serif", serif},         {"courier", mono},         {"lucida console", mono},
    {"liberation sans", sans}, {"liberation serif", serif}, {"liberation mono", mono},
};

// A device of the fixed resolution: a picture whose dots per metre say so.
const QImage& Appareil_mesure() {
    static const QImage appareil = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int points_par_metre = qRound(resolution_mesure / 0.0254);
        image.setDotsPerMeterX(points_par_metre);
        image.setDotsPerMeterY(points_par_metre);
        return image;
    }();
    return appareil;
}

double Points_par_mm() { return resolution_mesure / 25.4; }

}  // namespace

QString Famille_police(const QString& nom) {
    const QString cherche = nom.trimmed().toLower();
    for (const Substitution& s : substitutions)
        if (cherche.startsWith(QLatin1String(s.debut))) return s.famille;
    return sans;
}

QFont Fonte_police(const Police& police) {
    QFont f(Famille_police(police.nom));
    f.setPointSizeF(police.taille > 0 ? police.taille : 10);
    f.setBold(police.gras);
    f.setItalic(police.italique);
    f.setUnderline(police.souligne);
    f.setStrikeOut(police.barre);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double Largeur_texte_police(const Police& police, const QString& texte) {
    const QFontMetricsF mesure(Fonte_police(police), &Appareil_mesure());
    return mesure.horizontalAdvance(texte) / Points_par_mm();
}

double Hauteur_ligne_police(const Police& police) {
    const QFontMetricsF mesure(Fonte_police(police), &Appareil_mesure());
    return mesure.height() / Points_par_mm();
}

}  // namespace platform
