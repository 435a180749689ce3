#pragma once
// Label masks: the page designs on which a factory's labels are printed, stored in the own
// database (MASQUE, MASQUE_TEXTE, MASQUE_LOGO). Positions and sizes are percentages of the label
// (x and widths of its width, y and heights of its height, from its top left corner); RAPPORTXY is
// the label's width over its height, so a mask fixes proportions, never an absolute size.
//
// The lists below hold one factory's masks, and the texts and logos of the mask being edited or
// printed. Every statement binds its values; an empty (Null) number or flag reads 0 or false.
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/system/program_state.h"

namespace factories {

struct Type_masque {
    double rapport_xy = 0;
    double x_pourcent = 0;
    double y_pourcent = 0;
    double largeur = 0;
    double hauteur = 0;
    QString nom_masque{};
    bool operator==(const Type_masque&) const = default;
};

struct Type_texte_masque {
    double x_pourcent = 0;
    double y_pourcent = 0;
    double largeur = 0;
    double hauteur = 0;
    int16_t angle = 0;  // 0, or 90: turned a quarter turn clockwise
    QString texte{};    // lines separated by CR
    QString police{};
    double taille = 0;
    bool gras = false;
    bool italique = false;
    bool souligne = false;
    bool code_barre = false;
    int16_t type_code_barre = 0;  // 0 Code 39, 1 Code 128, 2 EAN-13
    bool operator==(const Type_texte_masque&) const = default;
};

struct Type_logo_masque {
    double x_pourcent = 0;
    double y_pourcent = 0;
    double largeur = 0;
    double hauteur = 0;
    QString chemin{};
    bool operator==(const Type_logo_masque&) const = default;
};

using Masques = std::vector<Type_masque>;
using Textes_masque = std::vector<Type_texte_masque>;
using Logos_masque = std::vector<Type_logo_masque>;

// One factory's masks in name order (a mask created by the editor is appended at the end), and the
// mask being edited or printed with its texts and logos. no_masque_a_editer: the mask of the current
// factory that the mask editor opens on, set by whoever opens it through the window registry (used
// once; 0: the mask loaded in masque_courant, or a new one when none is).
#define FACTORIES_MASQUES(X)            \
    X(Masques, masques, {})             \
    X(Type_masque, masque_courant, {})  \
    X(Textes_masque, textes_masque, {}) \
    X(Logos_masque, logos_masque, {})   \
    X(int16_t, no_masque_a_editer, 0)
PIRANDEL_VARIABLES_PROGRAMME(FACTORIES_MASQUES)

// Readers. Lit_masques fills `masques`; the others the current mask. A failing statement is journaled
// and leaves what was read so far (Lit_zone_masque: `masque_courant` unchanged when there is no row).
void Lit_masques(int code_usine);
void Lit_zone_masque(int code_usine, int no_masque);
void Lit_textes_masque(int code_usine, int no_masque);
void Lit_logos_masque(int code_usine, int no_masque);
// The current factory's (CODE_USINE) mask of that name / number; 0 / "" when none.
int16_t Renvoie_no_masque(const QString& nom_masque);
QString Renvoie_nom_masque(int no_masque);
// The highest number of the whole table plus one (1 for an empty table); 0 when it cannot be read.
int16_t Renvoie_no_masque_libre();

// Writers: each replaces what is stored for the mask with the lists in memory, renumbered from 1
// (texts whose text is blank are left out), in one transaction. False, with the rows unchanged, when
// the database refuses.
[[nodiscard]] bool Ecrit_zone_masque(int code_usine, int no_masque);
[[nodiscard]] bool Ecrit_textes_masque(int code_usine, int no_masque);
[[nodiscard]] bool Ecrit_logos_masque(int code_usine, int no_masque);

// Deletes one mask of a factory with its texts and logos, in one transaction.
[[nodiscard]] bool Supprime_masque(int code_usine, int no_masque);

}  // namespace factories
