/*
 * Converts between percentages and canvas pixels, computes the steps of a drag, and changes,
 * stores and draws the mask in memory. The geometry functions depend on their arguments alone and
 * are called again at each mouse move. The others work on the shared masque_courant, textes_masque
 * and logos_masque, whose entries are known by index, so the caller must rebuild its own objects
 * after an erasure. Applique_proportions checks everything before it writes, while
 * Enregistre_masque drops empty objects before it stores the parts. Texts are drawn and measured
 * through Texte_montre, which leaves the stored text alone.
 */
#include "labels/mask_editor/mask_editing.h"

#include <algorithm>
#include <cmath>

#include "foundation/startup/journal.h"
#include "labels/barcodes/barcode_encoders.h"
#include "labels/label_printing/label_printing.h"
#include "labels/print_state/print_state.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"

namespace labels {
namespace {

// The screen's usual resolution: the editor's pictures are shown one pixel for one.
constexpr int resolution_ecran = 96;
// Percentages closer than this are equal (a label is never measured finer).
constexpr double tolerance = 1e-6;
// The mask texts are drawn at four times their size (label_printing.cpp).
constexpr double agrandissement_texte_masque = 4;

// Guards the divisions by the proportions: a ratio of 0 or less, as in a mask without one, counts
// as A4 (21 / 29.7, about 0.707).
double Rapport_ou_a4(double rapport) { return rapport > 0 ? rapport : largeur_a4 / hauteur_a4; }

template <class T>
bool Depasse_le_bas(const T& objet, double facteur) {
    // The tolerance lets an object that ends exactly at the bottom pass, even when the product
    // comes out a hair above 100.
    return (objet.y_pourcent + objet.hauteur) * facteur > 100 + tolerance;
}

template <class T>
void Etire_en_hauteur(T& objet, double facteur) {
    objet.y_pourcent *= facteur;
    objet.hauteur *= facteur;
}

// What the editor draws for a barcode whose text cannot be encoded as it stands (a "§" field,
// filled only at print time): the characters it can encode, or a sample number for an EAN-13, so
// that the barcode shows its place and kind.
factories::Type_texte_masque Texte_montre(const factories::Type_texte_masque& texte) {
    // Plain texts and barcode kinds outside 0 to 2 go through unchanged, before the number is
    // turned into a symbology.
    if (!texte.code_barre || texte.type_code_barre < 0 || texte.type_code_barre > 2) return texte;
    const Symbologie symbologie = Symbologie_code_barre(Type_code_barre_masque(texte.type_code_barre));
    if (Code_barre_imprimable(symbologie, texte.texte)) return texte;
    factories::Type_texte_masque montre = texte;
    if (symbologie == Symbologie::Ean13) {
        // Twelve digits are an EAN-13 without its check digit.
        montre.texte = QStringLiteral("000000000000");
    } else {
        montre.texte.clear();
        // Printable ASCII alone is kept: "§LOT12" becomes "LOT12". A text made of other characters
        // becomes empty.
        for (const QChar c : texte.texte)
            if (c.unicode() >= 32 && c.unicode() <= 126) montre.texte += c;
    }
    return montre;
}

}  // namespace

// A4 gives 317 / 0.707 = 448, so 317 by 448 pixels. A ratio of 0.5 would need a height of 634,
// above the limit of 560, so the width shrinks instead: 280 by 560.
QSize Taille_toile(double rapport_xy) {
    const double rapport = Rapport_ou_a4(rapport_xy);
    const double hauteur = largeur_toile / rapport;
    if (hauteur <= hauteur_max_toile) return {largeur_toile, int(std::lround(hauteur))};
    return {std::max(1, int(std::lround(hauteur_max_toile * rapport))), hauteur_max_toile};
}

factories::Type_masque Masque_neuf() {
    // On a canvas 4750 units wide: from 120 units below the top, 4665 by 6015 units.
    const double hauteur_toile = 4750 * hauteur_a4 / largeur_a4;
    factories::Type_masque m;
    m.rapport_xy = largeur_a4 / hauteur_a4;
    m.x_pourcent = 0;
    // The canvas of A4 shape is about 6718 units high, so the zone starts at 1.79 %, is 98.2 %
    // wide and 89.5 % high.
    m.y_pourcent = 120 / hauteur_toile * 100;
    m.largeur = 4665.0 / 4750 * 100;
    m.hauteur = 6015 / hauteur_toile * 100;
    return m;
}

// The edges are rounded, not the sizes, so that neighbours share an edge. On 317 pixels, 10 % to
// 20 % runs from 32 to 63, and an object starting at 20 % also starts at 63. The size is at least
// 1 pixel, to leave something to grab.
QRect Rectangle_toile(double x, double y, double largeur, double hauteur, QSize toile) {
    const int gauche = int(std::lround(x * toile.width() / 100));
    const int haut = int(std::lround(y * toile.height() / 100));
    const int droite = int(std::lround((x + largeur) * toile.width() / 100));
    const int bas = int(std::lround((y + hauteur) * toile.height() / 100));
    return QRect(gauche, haut, std::max(1, droite - gauche), std::max(1, bas - haut));
}

// Nothing is rounded here, and the canvas must not be empty since its sizes divide. Pixel 32 of
// 317 gives 10.09 %, not the 10 % it may have come from.
QRectF Pourcentages(const QRect& r, QSize toile) {
    const double l = toile.width(), h = toile.height();
    return QRectF(r.x() * 100 / l, r.y() * 100 / h, r.width() * 100 / l, r.height() * 100 / h);
}

Coin Coin_sous_pointeur(const QRect& objet, QPoint p, int marge) {
    const auto pres = [marge](int a, int b) { return std::abs(a - b) <= marge; };
    // The far edges are x + width and y + height; QRect's own right() and bottom() are one pixel
    // less.
    const int droite = objet.x() + objet.width(), bas = objet.y() + objet.height();
    if (pres(p.x(), objet.x()) && pres(p.y(), objet.y())) return Coin::Haut_gauche;
    if (pres(p.x(), droite) && pres(p.y(), bas)) return Coin::Bas_droit;
    if (pres(p.x(), droite) && pres(p.y(), objet.y())) return Coin::Haut_droit;
    if (pres(p.x(), objet.x()) && pres(p.y(), bas)) return Coin::Bas_gauche;
    return Coin::Aucun;
}

// A step that would leave the canvas is refused rather than cut short: on 317 pixels, an object 10
// wide asked to go to x = 310 would end at 320, so it stays at its last accepted place.
QRect Deplace(const QRect& depart, QPoint decalage, const QRect& avant, QSize toile, bool par_axe) {
    const QRect voulu = depart.translated(decalage);
    const bool x_dedans = voulu.x() >= 0 && voulu.x() + voulu.width() <= toile.width();
    const bool y_dedans = voulu.y() >= 0 && voulu.y() + voulu.height() <= toile.height();
    if (!par_axe) return x_dedans && y_dedans ? voulu : avant;
    QRect r = avant;
    if (x_dedans) r.moveLeft(voulu.x());
    if (y_dedans) r.moveTop(voulu.y());
    return r;
}

// The edges are computed from the start of the drag and clamped to the canvas. Position and size
// change together on each axis, so a refused axis keeps both from the previous step: a left edge
// at 50 pulled 60 pixels right, past a right edge at 100, gives a width of -10 and is ignored.
QRect Redimensionne(const QRect& depart, Coin coin, QPoint decalage, const QRect& avant, QSize toile) {
    int gauche = depart.x(), haut = depart.y();
    int droite = depart.x() + depart.width(), bas = depart.y() + depart.height();
    const auto borne_x = [&](int x) { return std::clamp(x, 0, toile.width()); };
    const auto borne_y = [&](int y) { return std::clamp(y, 0, toile.height()); };
    if (coin == Coin::Haut_gauche || coin == Coin::Bas_gauche) gauche = borne_x(gauche + decalage.x());
    if (coin == Coin::Haut_droit || coin == Coin::Bas_droit) droite = borne_x(droite + decalage.x());
    if (coin == Coin::Haut_gauche || coin == Coin::Haut_droit) haut = borne_y(haut + decalage.y());
    if (coin == Coin::Bas_gauche || coin == Coin::Bas_droit) bas = borne_y(bas + decalage.y());
    QRect r = avant;
    if (droite - gauche > 0) {
        r.setX(gauche);
        // setX moves the left edge and leaves the right one, which changes the width, so the width
        // is set after it.
        r.setWidth(droite - gauche);
    }
    if (bas - haut > 0) {
        r.setY(haut);
        r.setHeight(bas - haut);
    }
    return r;
}

Resultat_proportions Applique_proportions(double largeur, double hauteur) {
    if (hauteur == 0) return {Refus_proportions::Hauteur_nulle, 0};
    if (largeur == 0) return {Refus_proportions::Largeur_nulle, 0};
    factories::Type_masque& m = masque_courant;
    const double rapport = largeur / hauteur;
    // The canvas keeps its width: its height, and so every percentage of it, changes by this.
    const double facteur = rapport / Rapport_ou_a4(m.rapport_xy);
    // Every test comes before the first change, so a refusal leaves the mask whole. From A4 to a
    // square the factor is 1.414: an object ending at 80 % would end at 113 % and is counted.
    int caches = 0;
    for (const auto& t : textes_masque) caches += Depasse_le_bas(t, facteur);
    for (const auto& l : logos_masque) caches += Depasse_le_bas(l, facteur);
    if (caches > 0) return {Refus_proportions::Objets_caches, caches};
    if (Depasse_le_bas(m, facteur)) return {Refus_proportions::Corps_coupe, 0};
    m.rapport_xy = rapport;
    // The body and the objects take the same factor as the ratio; applying one without the others
    // would shift them against each other.
    Etire_en_hauteur(m, facteur);
    for (auto& t : textes_masque) Etire_en_hauteur(t, facteur);
    for (auto& l : logos_masque) Etire_en_hauteur(l, facteur);
    return {};
}

QString Message_refus(Refus_proportions refus) {
    switch (refus) {
        case Refus_proportions::Aucun: return {};
        case Refus_proportions::Hauteur_nulle: return QStringLiteral("La hauteur ne peut être nulle !");
        case Refus_proportions::Largeur_nulle: return QStringLiteral("La largeur ne peut être nulle !");
        case Refus_proportions::Objets_caches: return QStringLiteral("Impossible, car vous allez cacher des objets !");
        case Refus_proportions::Corps_coupe:
            return QStringLiteral("Impossible, commencez par réduire la taille du corps sinon il sera coupé !");
    }
    return {};
}

QString Hauteur_affichee(double rapport_xy) {
    return platform::Format(largeur_a4 / Rapport_ou_a4(rapport_xy), QStringLiteral("0.0#"));
}

QString Nom_masque_normalise(const QString& saisi) { return saisi.trimmed().toUpper(); }

// The comparison is exact, so the name must already be normalized. A mask that exists is not
// searched for, or it would clash with itself.
QString Refus_nom_masque(const QString& nom, bool nouveau, const factories::Masques& masques) {
    if (nom.isEmpty()) return QStringLiteral("Vous devez indiquer un nom pour ce masque !");
    if (nouveau)
        for (const auto& m : masques)
            if (m.nom_masque == nom) return QStringLiteral("Ce nom de masque existe déjà !");
    return {};
}

bool Enregistre_masque(int code_usine, int16_t& no_masque, const QString& nom) {
    // Set before the mask is copied into the list, so that the copy carries the name.
    masque_courant.nom_masque = nom;
    if (no_masque == 0) {
        const int16_t libre = factories::Renvoie_no_masque_libre();
        if (libre == 0) {
            platform::MsgBox(
                QStringLiteral("Le masque n'a pas pu être enregistré : la table des masques est illisible."),
                platform::Boutons::Ok, platform::Icone::Critique);
            return false;
        }
        // The number reaches the caller before the parts are written. If a write fails, the next
        // attempt finds it set and does not add the mask to the list twice.
        no_masque = libre;
        factories::masques.push_back(masque_courant);
    }
    std::erase_if(textes_masque, [](const auto& t) { return t.texte.trimmed().isEmpty(); });
    std::erase_if(logos_masque, [](const auto& l) { return l.chemin.isEmpty(); });
    // The three parts are written whatever the others return, and the results are tested
    // afterwards.
    const bool textes = factories::Ecrit_textes_masque(code_usine, no_masque);
    const bool logos = factories::Ecrit_logos_masque(code_usine, no_masque);
    const bool zone = factories::Ecrit_zone_masque(code_usine, no_masque);
    if (textes && logos && zone) return true;
    platform::MsgBox(QStringLiteral("Le masque ") + nom +
                         QStringLiteral(" n'a pas pu être enregistré entièrement, consultez le journal !"),
                     platform::Boutons::Ok, platform::Icone::Critique);
    return false;
}

// An index past the end is ignored.
void Supprime_texte_masque(size_t indice) {
    if (indice < textes_masque.size()) textes_masque.erase(textes_masque.begin() + std::ptrdiff_t(indice));
}

void Supprime_logo_masque(size_t indice) {
    if (indice < logos_masque.size()) logos_masque.erase(logos_masque.begin() + std::ptrdiff_t(indice));
}

QImage Image_texte_masque(const factories::Type_texte_masque& texte, QSize taille) {
    if (taille.isEmpty()) return {};
    const Dessin_texte_masque dessin = Dessin_texte_masque_de(Texte_montre(texte), 1);
    if (dessin.taille.isEmpty()) return {};
    QImage image(taille, QImage::Format_ARGB32_Premultiplied);
    // 96 dots per inch make 3780 dots per metre.
    const int points_par_metre = int(std::lround(resolution_ecran / 0.0254));
    image.setDotsPerMeterX(points_par_metre);
    image.setDotsPerMeterY(points_par_metre);
    // A new QImage holds undefined pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    const double mm_par_point = 25.4 / resolution_ecran;
    platform::Dessine_sur(&image);
    // The drawing takes millimetres: at 96 dots per inch, 100 pixels are 26.46 mm.
    Dessine_texte_masque(dessin, QRectF(0, 0, taille.width() * mm_par_point, taille.height() * mm_par_point));
    platform::Fin_dessin_appareil();
    return image;
}

QSizeF Taille_texte_masque(const factories::Type_texte_masque& texte) {
    const Dessin_texte_masque dessin = Dessin_texte_masque_de(Texte_montre(texte), 1);
    if (dessin.taille.isEmpty()) return {};
    // A barcode's size is already the printed one; a text's is brought back from its enlargement:
    // 80 by 20 becomes 20 by 5, then 5 by 20 when turned.
    QSizeF t = dessin.code_barre ? dessin.taille : dessin.taille / agrandissement_texte_masque;
    return dessin.tourne ? t.transposed() : t;
}

}  // namespace labels
