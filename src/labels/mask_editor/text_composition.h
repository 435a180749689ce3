#pragma once
// Composing one fixed text of a mask: the choices of the text composition window, read from a
// text of the mask and written back into it, without a window.
#include <QString>
#include <QStringList>

#include "factories/masks/label_masks.h"

namespace labels {

// The lists the window offers.
QStringList Tailles_texte();          // 8 ... 72
QStringList Polices_code39();         // "BARCODES 12Pts" ... "CodeBarre39-72"
QStringList Tailles_code_barre();     // 12 ... 72
QString Police_code_barre(int type);  // the font stored for a barcode type other than Code 39

// Which barcodes can be composed. The bars are drawn by the program (labels/barcodes/), with no
// font to install, so all three always can.
struct Codes_barres_disponibles {
    bool code39 = true;
    bool code128 = true;
    bool ean13 = true;
};
Codes_barres_disponibles Polices_code_barre_installees();

struct Composition_texte {
    bool code_barre = false;
    bool rotation = false;
    // A normal text; its lines separated by CR LF.
    QString police = QStringLiteral("Arial");
    QString taille = QStringLiteral("10");
    bool gras = false;
    bool italique = false;
    bool souligne = false;
    QString texte;
    // A barcode: 0 Code 39, 1 Code 128, 2 EAN-13; the font matters for Code 39 only.
    int type_code_barre = 0;
    QString police_cb = QStringLiteral("CodeBarre39-48");
    QString taille_cb = QStringLiteral("48");
    QString texte_cb;
};

// The choices that show a text of the mask: the defaults (the site's barcode type TYPE_CODE_BARRE
// deciding Code 39 or Code 128), then what the text holds; a text just drawn, without a font,
// keeps the default font and size.
Composition_texte Composition_de(const factories::Type_texte_masque& texte, const QString& type_code_barre_site);
// The message that refuses the choices (no font, no size), empty when they are accepted.
QString Refus_composition(const Composition_texte& c);
// The text as the choices make it; with an empty text, the text as it was.
factories::Type_texte_masque Texte_compose(const Composition_texte& c, const factories::Type_texte_masque& avant);

// A text's lines as a multi-line box shows them ("\n") and as the mask stores them (CR LF).
QString Lignes_affichees(const QString& stocke);
QString Lignes_stockees(const QString& affiche);

}  // namespace labels
