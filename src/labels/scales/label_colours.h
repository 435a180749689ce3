#pragma once
// The colours the label station shows for its labels: a word stored in the label scale table
// (label_scales.h), shown as a swatch and as the colour of a grid cell. These nine are the only
// words the program writes; an empty colour and "0" (the own database's answer for a label without
// row) show as white.
#include <QChar>
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace labels {

struct Couleur_etiquette {
    QString nom;
    QColor affichage;
};

inline const QString couleur_blanche = QStringLiteral("BLANCHE");

// The colours in the order a click goes through them: BLANCHE, CYAN, MAGENTA, BLEUE, JAUNE,
// VERTE, ROUGE, ORANGE, MARRON, then BLANCHE again.
const std::vector<Couleur_etiquette>& Couleurs_etiquettes();

// The word shown for a stored colour: "BLANCHE" for an empty colour or "0", else the word itself.
QString Couleur_montree(const QString& couleur);
// The colour a stored word is shown in: white for an empty colour or "0"; none for a word outside
// the nine, which leaves a swatch or a cell as it was.
std::optional<QColor> Couleur_affichee(const QString& couleur);
// A click: the next colour of the cycle; a word outside the nine stays as it is.
QString Couleur_suivante(const QString& couleur);
// A key typed on a colour: C cyan, M marron (magenta when it is marron already), B bleue (blanche
// when it is bleue already), J jaune, V verte, R rouge, O orange, in either case; nothing for any
// other key.
std::optional<QString> Couleur_touche(QChar touche, const QString& couleur);

// A label of the colour window, read from an entry of the label station's list: the code (its
// first 12 characters), the product name (the 40 from the 13th), each trimmed, and the language
// as the station reads it for the source `formulation` (Langue_entree), so that a colour is
// stored under the key the station reads it by.
struct Etiquette_couleur {
    QString code;
    QString nom;
    QString langue;
    bool operator==(const Etiquette_couleur&) const = default;
};
Etiquette_couleur Lit_entree_couleur(const QString& entree, const QString& formulation);

}  // namespace labels
