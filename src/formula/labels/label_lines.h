#pragma once
// The two forms of a label line and the label state the readers share with the label composition,
// printing and delivery code.
//  - A detailed line is one line of a label stored in the formulation system, with its section,
//    values and font attributes; every line of a label repeats the label's identity (its first
//    thirteen fields).
//  - A simplified line is one printable line, the row of a .LLB label file.
// Both are declared here, with the formula data, because the label readers fill them; the label
// subsystems consume them.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/system/program_state.h"

namespace formula {

struct Type_ligne_etiquette_detaillee {
    // The label's identity, the same on every line.
    QString numero_formule;  // ST_LBL.SP_NR as text
    int32_t numero_etiquette = 0;
    QString nom_produit;
    QString code_produit;
    int16_t version_affichee = 0;
    int16_t version_formule = 0;    // internal version
    int16_t version_etiquette = 0;  // label release
    QString code_barre;
    QString langue;
    QString code_espece;
    QString texte_complementaire;
    QString type_etiquette;  // one character: the first of the label version's user text, or a blank
    QDateTime date_etiquette;
    // The stored line.
    double position_section = 0;
    double type_section = 0;
    double numero_texte = 0;
    double categorie_nutriment = 0;
    double numero_ingredient = 0;
    double numero_nutriment = 0;
    QString balise;
    QString texte;
    double valeur = 0;
    double valeur_haute = 0;
    double valeur_basse = 0;
    QString unite;
    QString police;
    double taille = 0;
    int16_t barre = 0;
    int16_t gras = 0;
    int16_t souligne = 0;
    int16_t italique = 0;
    int16_t alignement = 0;
    int16_t supprime_blancs = 0;
    QString separateur;
    int16_t meme_ligne = 0;
    int16_t virgule = 0;
    int16_t concatenation = 0;
    double largeur = 0;  // millimetres
    double valeur_br = 0;
    bool operator==(const Type_ligne_etiquette_detaillee&) const = default;
};

struct Type_ligne_etiquette_simplifiee {
    int32_t numero_etiquette = 0;
    QString nom_produit;
    QString code_produit;
    int16_t version_affichee = 0;
    int16_t version_interne = 0;
    int16_t version_etiquette = 0;
    QString texte;
    QString police;
    double taille = 0;
    bool barre = false;
    bool gras = false;
    bool souligne = false;
    bool italique = false;
    int16_t marge = 0;    // millimetres from the label's text origin
    int16_t largeur = 0;  // millimetres
    int16_t alignement = 0;
    QString numero_formule;
    QString balise;
    QString code_barre;
    QString langue;
    QString code_espece;
    QString texte_complementaire;
    QString type_etiquette;
    QDateTime date_etiquette;
    bool operator==(const Type_ligne_etiquette_simplifiee&) const = default;
};

// The label being worked on. lignes_etiquette: line i of the label is element i - 1, up to
// nb_lignes_etiquette. etiquette_recto_verso: a line holds "==========", the label has two sides.
// largeur_etiquette: the label's width in millimetres, set by the imported-label reader.
#define FORMULA_ETIQUETTE_VARIABLES(X)                                   \
    X(std::vector<Type_ligne_etiquette_detaillee>, lignes_etiquette, {}) \
    X(int16_t, nb_lignes_etiquette, 0)                                   \
    X(bool, etiquette_recto_verso, false)                                \
    X(double, largeur_etiquette, 0)
PIRANDEL_VARIABLES_PROGRAMME(FORMULA_ETIQUETTE_VARIABLES)

// The mark of a two-sided label in a line's text.
inline const QString marque_recto_verso = QStringLiteral("==========");

}  // namespace formula
