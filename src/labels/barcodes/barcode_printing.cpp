/*
 * Prints a text as a barcode at the pen of the printing layer. The text goes through a check that
 * only logs, is encoded into a font string, laid out in millimetres for the target's resolution
 * and painted; the pen then moves past it. Pen position and font belong to the platform layer, so
 * the result depends on what was set there before the call. The trial print relies on this to
 * stack text, barcode and caption.
 */
#include "labels/barcodes/barcode_printing.h"

#include <QPainter>
#include <cmath>

#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "labels/barcodes/barcode_symbols.h"
#include "platform/ui/printing.h"

namespace labels {

namespace {
constexpr int taille_defaut = 48;
constexpr int taille_minimale = 26;
// Far beyond any label, and small enough that the bars stay within the devices' coordinates.
constexpr int taille_maximale = 1000;
}  // namespace

int Taille_code_barre(Symbologie symbologie, const QString& police, double taille, double echelle) {
    if (symbologie == Symbologie::Code39 && police.isEmpty()) return taille_defaut;
    const double t = taille == 0 ? taille_defaut : taille;
    const double e = echelle == 0 ? 1 : echelle;
    // With a size of 75 and a scale of 0.5, 37.5 becomes 38; with 73, 36.5 becomes 36.
    const double arrondie = std::nearbyint(t * e);               // halves to even
    if (!(arrondie >= taille_minimale)) return taille_minimale;  // NaN included
    // The cap comes before the conversion to int, which has no defined result for infinity or a
    // value beyond int.
    return arrondie > taille_maximale ? taille_maximale : int(arrondie);
}

QPointF Imprime_code_barre(const QString& texte, const QString& type, const QString& police, double taille,
                           bool garder_position, double echelle) {
    const Symbologie symbologie = Symbologie_code_barre(type);
    if (const QString probleme = Controle_code_barre(symbologie, texte); !probleme.isEmpty())
        foundation::Ecrit_journal(probleme);
    // A text that cannot be drawn gives an empty string: no bars and a width of 0, but still a
    // line height, so the pen moves down as usual.
    const QString chaine = Code_barre_imprimable(symbologie, texte) ? Encode_code_barre(symbologie, texte) : QString();
    const Symbole_code_barre symbole = Trace_symbole(
        symbologie, chaine, Taille_code_barre(symbologie, police, taille, echelle), platform::Resolution_dessin());

    const QPointF debut(platform::Position_x(), platform::Position_y());
    if (!symbole.barres.empty())
        platform::Dessine_en_mm([&](QPainter& peintre) { Dessine_symbole(peintre, debut, symbole); });
    // The y returned is the bottom of the line even when garder_position leaves the pen at its
    // top.
    const QPointF fin(debut.x() + symbole.largeur, debut.y() + symbole.hauteur_ligne);
    if (garder_position)
        platform::Fixe_position(fin.x(), debut.y());
    else
        platform::Fixe_position(0, fin.y());
    return fin;
}

void Imprime_code_barre_essai(const QString& texte, const QString& legende) {
    const platform::Police avant = platform::Police_imprimante();
    platform::Police police;
    police.nom = QStringLiteral("Times New Roman");
    police.taille = 12;
    platform::Fixe_police(police);
    platform::Fixe_position(10, 0);
    platform::Imprime(texte);
    platform::Fixe_position(8, platform::Position_y() + 1);
    Imprime_code_barre(texte, foundation::configuration_site.TYPE_CODE_BARRE);
    police.taille = 10;
    platform::Fixe_police(police);
    // A caption 20 mm wide starts at x 20.
    platform::Fixe_position(30 - platform::Largeur_texte(legende) / 2, platform::Position_y());
    platform::Imprime(legende);
    platform::Fixe_police(avant);
}

}  // namespace labels
