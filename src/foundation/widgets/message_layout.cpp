/*
 * Chooses a message's buttons and computes its layout by integer arithmetic alone, without any
 * widget.
 */
#include "foundation/widgets/message_layout.h"

#include <algorithm>

namespace foundation {

QStringList Legendes_message(int style) {
    switch (style) {
        case style_oui_non_abandon: return {QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("Abandon")};
        case style_oui_non: return {QStringLiteral("Oui"), QStringLiteral("Non")};
        default: return {QStringLiteral("OK")};
    }
}

Disposition_message Calcule_disposition_message(int largeur_texte, int nombre) {
    Disposition_message d;
    // A text of 1000 with 2 buttons gives max(1600, 3130) = 3130, and the text starts at 1065.
    d.largeur = std::max(largeur_texte + 600, nombre * 1315 + 500);
    d.gauche_texte = (d.largeur - largeur_texte) / 2;
    // In that window the middle is 1565, so the buttons start at 300 and 1615, 100 apart. Counts
    // other than 1 to 3 leave the list empty.
    const int w = largeur_bouton_message, milieu = d.largeur / 2;
    if (nombre == 1)
        d.gauches_boutons = {milieu - w / 2};
    else if (nombre == 2)
        d.gauches_boutons = {milieu - w - 50, milieu + 50};
    else if (nombre == 3)
        d.gauches_boutons = {milieu - 3 * w / 2 - 100, milieu - w / 2, milieu + w / 2 + 100};
    return d;
}

}  // namespace foundation
