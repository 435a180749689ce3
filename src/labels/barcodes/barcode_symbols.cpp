#include "labels/barcodes/barcode_symbols.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>

namespace labels {
namespace {

// Element widths in modules of the Code 128 symbols 0 to 106 (bar, space, bar, space, bar,
// space; the stop symbol ends with a last bar), ISO/IEC 15417.
constexpr std::array<const char*, 107> motifs_128 = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211",  "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113",  "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113",  "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",  "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112",  "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112",  "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113",  "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

// EAN-13 digits in set A (odd parity); set K is set A's mirror inverted, set U set A inverted.
constexpr std::array<const char*, 10> ean_a = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                               "0110001", "0101111", "0111011", "0110111", "0001011"};

constexpr double module_par_point = 1.0 / 104;  // mm of module per point of size
constexpr double mm_par_point = 25.4 / 72;
constexpr int large_code39 = 3;
constexpr int zone_calme = 10;
constexpr int zone_gauche_ean = 11;
constexpr int zone_droite_ean = 7;
constexpr int garde_ean = 5;  // how much lower the EAN guards reach, in modules

// The symbol in modules while it is laid out.
struct Trace {
    double position = 0;
    std::vector<Barre> barres;  // in modules; hauteur 1 for a guard bar, 0 otherwise
    std::vector<Chiffre_lisible> chiffres;

    void Espace(double modules) { position += modules; }
    void Barre_(double modules, bool garde = false) {
        barres.push_back({position, modules, garde ? 1.0 : 0.0});
        position += modules;
    }
    // Alternating bars and spaces from a string of widths, bar first.
    void Elements(const char* largeurs, bool garde = false) {
        for (int k = 0; largeurs[k]; ++k) {
            const double l = largeurs[k] - '0';
            if (k % 2 == 0)
                Barre_(l, garde);
            else
                Espace(l);
        }
    }
    // Seven modules of an EAN-13 digit, 1 for a dark one, with its figure under them.
    void Chiffre_ean(const QString& modules, int chiffre) {
        chiffres.push_back({position + 3.5, QChar(char16_t(u'0' + chiffre))});
        for (QChar m : modules) {
            if (m == QLatin1Char('1'))
                Barre_(1);
            else
                Espace(1);
        }
    }
};

void Glyphe_code39(Trace& t, QChar c) {
    switch (c.unicode()) {
        case u'H': t.Barre_(large_code39); break;
        case u'C': t.Barre_(1); break;
        case u'h': t.Espace(large_code39); break;
        case u'c': t.Espace(1); break;
        case u'z': t.Espace(zone_calme); break;
        default: break;
    }
}

void Glyphe_code128(Trace& t, QChar c) {
    const int code = c.unicode();
    int valeur = -1;
    if (code >= 32 && code <= 126) valeur = code - 32;
    if (code >= 195 && code <= 206) valeur = code - 100;
    if (valeur >= 0) t.Elements(motifs_128[size_t(valeur)]);
}

QString Ean_inverse(const char* motif) {
    QString s = QString::fromLatin1(motif);
    for (QChar& m : s) m = m == QLatin1Char('1') ? QLatin1Char('0') : QLatin1Char('1');
    return s;
}

void Glyphe_ean13(Trace& t, QChar c) {
    const char16_t u = c.unicode();
    const QString premiers = QStringLiteral("#$%&()*+,-");
    if (const qsizetype d = premiers.indexOf(c); d >= 0) {
        // The first digit has no bars: its figure stands in the left quiet zone.
        t.chiffres.push_back({t.position + zone_gauche_ean - 6.5, QChar(char16_t(u'0' + d))});
        t.Espace(zone_gauche_ean);
    } else if (u == u':') {
        t.Elements("111", true);
    } else if (u == u'=') {
        t.Espace(1);
        t.Elements("1111", true);
    } else if (u >= u'A' && u <= u'J') {
        t.Chiffre_ean(QString::fromLatin1(ean_a[u - u'A']), u - u'A');
    } else if (u >= u'K' && u <= u'T') {
        QString k = Ean_inverse(ean_a[u - u'K']);
        std::reverse(k.begin(), k.end());
        t.Chiffre_ean(k, u - u'K');
    } else if (u >= u'U' && u <= u'^') {
        t.Chiffre_ean(Ean_inverse(ean_a[u - u'U']), u - u'U');
    }
}

}  // namespace

Symbole_code_barre Trace_symbole(Symbologie symbologie, const QString& chaine, double taille, double resolution) {
    Trace t;
    const bool vide = chaine.isEmpty();
    for (QChar c : chaine) {
        switch (symbologie) {
            case Symbologie::Code39: Glyphe_code39(t, c); break;
            case Symbologie::Code128: Glyphe_code128(t, c); break;
            case Symbologie::Ean13: Glyphe_ean13(t, c); break;
        }
    }
    if (!vide && symbologie == Symbologie::Code128) {
        for (Barre& b : t.barres) b.x += zone_calme;
        t.position += 2 * zone_calme;
    }
    if (!vide && symbologie == Symbologie::Ean13) t.Espace(zone_droite_ean);

    Symbole_code_barre s;
    s.module = taille * module_par_point;
    if (resolution > 0) {
        // Hinted as a font is for its device: a whole number of dots per module.
        const double points_par_mm = resolution / 25.4;
        s.module = std::max(std::round(s.module * points_par_mm), 1.0) / points_par_mm;
    }
    s.largeur = t.position * s.module;
    const double em = taille * mm_par_point;
    const double hauteur = 0.75 * em;
    for (const Barre& b : t.barres) {
        s.barres.push_back({b.x * s.module, b.largeur * s.module, hauteur + b.hauteur * garde_ean * s.module});
    }
    for (const Chiffre_lisible& c : t.chiffres) s.chiffres.push_back({c.x * s.module, c.chiffre});
    s.y_chiffres = hauteur + s.module;
    s.taille_chiffres = 10 * s.module;
    s.hauteur_ligne = symbologie == Symbologie::Ean13 ? std::max(em, s.y_chiffres + s.taille_chiffres + s.module) : em;
    return s;
}

void Dessine_symbole(QPainter& peintre, QPointF origine, const Symbole_code_barre& symbole) {
    peintre.save();
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(Qt::black);
    peintre.setRenderHint(QPainter::Antialiasing, false);
    const QTransform vers_appareil = peintre.deviceTransform();
    const bool droit = vers_appareil.type() <= QTransform::TxScale && vers_appareil.m11() > 0 &&
                       vers_appareil.m22() > 0 && vers_appareil.isInvertible();
    const QTransform depuis_appareil = vers_appareil.inverted();
    for (const Barre& b : symbole.barres) {
        QRectF r(origine.x() + b.x, origine.y(), b.largeur, b.hauteur);
        if (droit) {
            // Whole device pixels: every bar keeps its edges sharp and none vanishes.
            const QRectF a = vers_appareil.mapRect(r);
            double gauche = std::round(a.left()), droite = std::round(a.right());
            if (droite <= gauche) droite = gauche + 1;
            r = depuis_appareil.mapRect(
                QRectF(QPointF(gauche, std::round(a.top())), QPointF(droite, std::round(a.bottom()))));
        }
        peintre.drawRect(r);
    }
    if (!symbole.chiffres.empty()) {
        QFont police(QStringLiteral("Liberation Mono"));
        police.setStyleHint(QFont::Monospace);
        // A point size whose pixel size, in the painter's millimetres, is the figures' height.
        const int dpi = peintre.device() ? peintre.device()->logicalDpiY() : 72;
        police.setPointSizeF(symbole.taille_chiffres * 72.0 / std::max(dpi, 1));
        peintre.setFont(police);
        peintre.setPen(Qt::black);
        const double largeur = 7 * symbole.module;
        for (const Chiffre_lisible& c : symbole.chiffres) {
            const QRectF cadre(origine.x() + c.x - largeur / 2, origine.y() + symbole.y_chiffres, largeur,
                               symbole.taille_chiffres);
            peintre.drawText(cadre, Qt::AlignHCenter | Qt::AlignTop, QString(c.chiffre));
        }
    }
    peintre.restore();
}

}  // namespace labels
