#pragma once
// Key codes as the windows' key handlers expect them.
//
// Two kinds, as in the original controls:
// - the character code of a key press (`Code_caractere`): the character typed (its Unicode value,
//   the same as the Windows code for plain letters, digits and accented Latin letters), 8 for
//   backspace, 13 for Enter, 27 for Escape, Ctrl+A to Ctrl+Z as 1 to 26 (Ctrl+C 3, Ctrl+E 5,
//   Ctrl+V 22); 0 for keys that type nothing (arrows, Delete, F1...);
// - the key code of a key going down (`Code_touche`): letters 65-90, digits 48-57, 8 backspace,
//   9 tab, 13 Enter, 27 Escape, 32 space, 33-40 page/end/home/arrows, 45 Insert, 46 Delete,
//   112-123 F1-F12; 0 for keys without such a code. With it the state of the Shift, Ctrl and Alt
//   keys as 1, 2 and 4 added (`Etat_majuscules`).
// A handler refuses a key by setting the code it receives to 0.
#include <QKeyEvent>
#include <Qt>

namespace foundation {

constexpr int touche_retour_arriere = 8;
constexpr int touche_ctrl_c = 3;
constexpr int touche_tabulation = 9;
constexpr int touche_entree = 13;
constexpr int touche_echap = 27;
constexpr int touche_espace = 32;
constexpr int touche_ctrl_v = 22;
constexpr int touche_suppr = 46;
constexpr int touche_f1 = 112;
constexpr int majuscule_shift = 1;
constexpr int majuscule_ctrl = 2;
constexpr int majuscule_alt = 4;

int Code_caractere(const QKeyEvent& e);
int Code_touche(const QKeyEvent& e);
int Etat_majuscules(Qt::KeyboardModifiers m);
// Mouse buttons as 1 left, 2 right, 4 middle.
int Code_bouton(Qt::MouseButtons b);

}  // namespace foundation
