/*
 * Keeps one ordered table of colour words with their screen colours and answers from it. The order
 * matters twice: Couleur_suivante steps through it and Couleur_touche picks by position, so moving
 * an entry changes both the click cycle and the letters.
 */
#include "labels/scales/label_colours.h"

#include "labels/station_list/station_list.h"

namespace labels {

// Built on the first call and kept until the program ends, so the reference returned stays valid.
const std::vector<Couleur_etiquette>& Couleurs_etiquettes() {
    static const std::vector<Couleur_etiquette> couleurs = {
        {couleur_blanche, QColor(0xFF, 0xFF, 0xFF)},           {QStringLiteral("CYAN"), QColor(0x00, 0xFF, 0xFF)},
        {QStringLiteral("MAGENTA"), QColor(0xFF, 0x00, 0xFF)}, {QStringLiteral("BLEUE"), QColor(0x00, 0x00, 0xFF)},
        {QStringLiteral("JAUNE"), QColor(0xFF, 0xFF, 0x00)},   {QStringLiteral("VERTE"), QColor(0x00, 0xFF, 0x00)},
        {QStringLiteral("ROUGE"), QColor(0xFF, 0x00, 0x00)},   {QStringLiteral("ORANGE"), QColor(0xFF, 0x80, 0x00)},
        {QStringLiteral("MARRON"), QColor(0xC0, 0x40, 0x00)},
    };
    return couleurs;
}

QString Couleur_montree(const QString& couleur) {
    return couleur.isEmpty() || couleur == QLatin1String("0") ? couleur_blanche : couleur;
}

std::optional<QColor> Couleur_affichee(const QString& couleur) {
    const QString montree = Couleur_montree(couleur);
    for (const auto& c : Couleurs_etiquettes())
        if (c.nom == montree) return c.affichage;
    return std::nullopt;
}

QString Couleur_suivante(const QString& couleur) {
    const QString montree = Couleur_montree(couleur);
    const auto& couleurs = Couleurs_etiquettes();
    // The remainder closes the cycle: MARRON is at 8, and (8 + 1) % 9 gives 0, BLANCHE.
    for (size_t i = 0; i < couleurs.size(); ++i)
        if (couleurs[i].nom == montree) return couleurs[(i + 1) % couleurs.size()].nom;
    return couleur;
}

// The numbers are positions in Couleurs_etiquettes(), from 0. Pressing M repeatedly alternates
// MARRON and MAGENTA.
std::optional<QString> Couleur_touche(QChar touche, const QString& couleur) {
    const auto Nom = [](size_t i) { return Couleurs_etiquettes()[i].nom; };
    switch (touche.toUpper().unicode()) {
        case 'C': return Nom(1);
        case 'M': return couleur == Nom(8) ? Nom(2) : Nom(8);
        case 'B': return couleur == Nom(3) ? Nom(0) : Nom(3);
        case 'J': return Nom(4);
        case 'V': return Nom(5);
        case 'R': return Nom(6);
        case 'O': return Nom(7);
        default: return std::nullopt;
    }
}

// Qt clips both cuts, so an entry of 12 characters or fewer gives an empty name.
Etiquette_couleur Lit_entree_couleur(const QString& entree, const QString& formulation) {
    return {entree.left(12).trimmed(), entree.mid(12, 40).trimmed(), Langue_entree(entree, formulation)};
}

}  // namespace labels
