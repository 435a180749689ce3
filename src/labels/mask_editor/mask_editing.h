#pragma once
// Editing a label mask: the rules of the mask editor over the mask being edited (masque_courant,
// textes_masque, logos_masque of factories/masks/label_masks.h), without a window.
//
// The editor shows the label on a canvas of a fixed width, whose height follows the mask's
// proportions; objects live there in pixels while they are dragged and are stored in percent of
// the label (x and widths of its width, y and heights of its height) when they are released.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstdint>

#include "factories/masks/label_masks.h"

namespace labels {

// The proportions of an A4 page, those of a new mask.
inline constexpr double largeur_a4 = 21;
inline constexpr double hauteur_a4 = 29.7;

// The canvas: this many pixels wide, as high as the proportions make it, but no higher than
// hauteur_max_toile (a tall label is shown narrower instead, so the window fits the screen).
inline constexpr int largeur_toile = 317;
inline constexpr int hauteur_max_toile = 560;
QSize Taille_toile(double rapport_xy);

// A new mask's body zone: the whole label but a band at the top.
factories::Type_masque Masque_neuf();

// A rectangle in percent of the label (x, y, width, height) and its place on the canvas, and back.
QRect Rectangle_toile(double x, double y, double largeur, double hauteur, QSize toile);
QRectF Pourcentages(const QRect& rectangle, QSize toile);

// The corner of an object under the pointer (within `marge` pixels of it), which a drag resizes.
enum class Coin { Aucun, Haut_gauche, Haut_droit, Bas_gauche, Bas_droit };
Coin Coin_sous_pointeur(const QRect& objet, QPoint pointeur, int marge);

// One step of a drag: the object `avant` moved by `decalage` from where the drag started
// (`depart`). A text or logo moves only when its whole rectangle stays inside the canvas; the body
// zone (`par_axe`) moves along each axis that stays inside.
QRect Deplace(const QRect& depart, QPoint decalage, const QRect& avant, QSize toile, bool par_axe);
// One step of a resize: the grabbed corner of `depart` moved by `decalage`, the opposite corner
// kept, within the canvas; a width or height that would be 0 or less stays as it was in `avant`.
QRect Redimensionne(const QRect& depart, Coin coin, QPoint decalage, const QRect& avant, QSize toile);

// New proportions (label width by height, any unit). The body zone and the objects keep their
// place on the canvas, whose width does not change: their percentages of the height are
// recomputed. Refused, with nothing changed, when a size is 0, when an object would fall below the
// new bottom of the label (one refusal per such object), or else when the body zone would.
enum class Refus_proportions { Aucun, Hauteur_nulle, Largeur_nulle, Objets_caches, Corps_coupe };
struct Resultat_proportions {
    Refus_proportions refus = Refus_proportions::Aucun;
    int objets_caches = 0;
};
Resultat_proportions Applique_proportions(double largeur, double hauteur);
QString Message_refus(Refus_proportions refus);
// The height field for the proportions: 21 / rapport_xy with one or two decimals ("29.7", "10.0").
QString Hauteur_affichee(double rapport_xy);

// The name a mask is stored under (trimmed, in capitals), or the message that refuses it: empty,
// or, for a new mask, already the name of one of `masques`.
QString Nom_masque_normalise(const QString& saisi);
QString Refus_nom_masque(const QString& nom, bool nouveau, const factories::Masques& masques);

// Stores the mask being edited for the factory under `no_masque` (0: a new mask, which gets the
// next free number, set in no_masque, and joins `masques`), its name set to `nom`. Texts without a
// text and logos without a picture are dropped first. False after a message when the number cannot
// be drawn or the database refuses a part (what was written stays, as each part is replaced whole).
[[nodiscard]] bool Enregistre_masque(int code_usine, int16_t& no_masque, const QString& nom);

// Removes an object of the mask being edited (the following ones move down one place).
void Supprime_texte_masque(size_t indice);
void Supprime_logo_masque(size_t indice);

// A fixed text as the label prints it, drawn to fill a picture of `taille` pixels (transparent
// where there is no ink) with the label printing's own drawing; a null picture when there is
// nothing to draw (empty text, unknown barcode type). A barcode whose text holds a field filled at
// print time is drawn from the characters it can encode (an EAN-13 from a sample number).
QImage Image_texte_masque(const factories::Type_texte_masque& texte, QSize taille);
// The size of the text printed at scale 1 (mm), turned when the text is: what the composition
// window previews. Empty when there is nothing to draw.
QSizeF Taille_texte_masque(const factories::Type_texte_masque& texte);

}  // namespace labels
